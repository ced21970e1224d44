// UnitEditorPanel: one card of the in-match pause window showing one of the local commander's
// unit types, with a tap area used while an item is being equipped.
//
// Only what the pause window uses is here: the unit type, the panel mode (the object state:
// 0 normal, 1 equipping, 2 level too low), the pending equipment and the tap area, whose
// click dispatches event 6382; the card's looks are filled by the match lobby.
#pragma once

#include "engine/display/Sprite.h"

#include <cstdint>

class Button;
class Event;
class NPCUnitType;

class UnitEditorPanel : public Sprite {
public:
    static constexpr std::int32_t TAPPED = 6382;
    static constexpr std::int32_t MODE_NORMAL = 0;
    static constexpr std::int32_t MODE_EQUIPPING = 1;
    static constexpr std::int32_t MODE_LEVEL_TOO_LOW = 2;
    static constexpr float panelWidth = 150.0f;
    static constexpr float panelHeight = 220.0f;

    UnitEditorPanel();
    ~UnitEditorPanel() override;

    virtual void setUnitType(NPCUnitType* type);
    NPCUnitType* getUnitType() const { return unitType; }
    virtual void onTapAreaClicked(Event* event);
    Button* getTapArea() const { return tapArea; }

    std::int32_t pendingEquipment = -1;

private:
    NPCUnitType* unitType = nullptr;
    Button* tapArea = nullptr;
};
