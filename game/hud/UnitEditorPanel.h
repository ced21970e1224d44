// UnitEditorPanel: one card of the in-match pause window showing one of the local commander's
// unit types: the unit as a slowly turning, untextured model, whether the barracks is advanced
// enough to field it, its required level and spawn time, its equipment slots (a button per
// filled slot and the number of empty ones), and a tap area used while an item is equipped.
//
// The panel mode is the object state: 0 normal, 1 equipping (an item waits to be equipped),
// 2 level too low. While equipping, the item that equipping would replace is struck through.
// A tap on the card dispatches event 6382 (the pause window equips the pending item); a click
// on an item button removes that item through the commander's offered action 15, queued for
// the local player's next turn, so every peer removes it in lockstep.
//
// The card's model is a preview: a unit made without a terrain, which draws nothing from the
// synchronised generator and takes no simulation serial number. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Sprite.h"
#include "game/units/PlayerCommander.h"

#include <cstdint>
#include <vector>

class Button;
class DisplayObject;
class Event;
class Fill;
class Layout;
class NPCUnit;
class NPCUnitType;
class SolidButton;
class TextField;

class UnitEditorPanel : public Sprite {
public:
    static constexpr std::int32_t TAPPED = 6382;
    static constexpr std::int32_t MODE_NORMAL = 0;
    static constexpr std::int32_t MODE_EQUIPPING = 1;
    static constexpr std::int32_t MODE_LEVEL_TOO_LOW = 2;
    static constexpr std::int32_t REMOVE_ACTION_TYPE = CommanderActionType::takeEquipment;
    static constexpr float panelWidth = 150.0f;
    static constexpr float panelHeight = 220.0f;
    static constexpr float tapWidth = 150.0f;
    static constexpr float tapHeight = 115.0f;
    static constexpr const char* lineName = "line";

    UnitEditorPanel();
    ~UnitEditorPanel() override;

    bool setState(int16_t newState) override;

    virtual void setUnitType(NPCUnitType* type);
    virtual void refreshInfo();
    virtual void refresh();
    // Shows the description of the clicked button's item in a top-layer alert.
    virtual void showItemDescription(Event* event);
    virtual void onTapAreaClicked(Event* event);
    virtual void toggleInfo();
    virtual void onRemoveEquipment(Event* event);

    NPCUnitType* getUnitType() const { return unitType; }
    Button* getTapArea() const { return tapArea.get(); }
    TextField* getBarracksText() const { return barracksText.get(); }
    TextField* getSpawnText() const { return spawnText.get(); }
    TextField* getMessageText() const { return messageText.get(); }
    SolidButton* getInfoButton() const { return infoButton.get(); }
    Layout* getSlotLayout() const { return slotLayout.get(); }
    NPCUnit* getModel() const { return model.get(); }
    DisplayObject* getInfoPanel() const { return infoPanel.get(); }
    const std::vector<SolidButton*>& getEquipmentButtons() const { return equipmentButtons; }
    bool isInfoShown() const { return infoShown; }
    // The number of filled slots of the shown type (items at indices below its slot count).
    std::int32_t filledSlotCount() const;

    std::int32_t pendingEquipment = -1;
    std::int32_t previewEquipment = -1;

private:
    void onInfoClicked(Event* event);
    void onInfoFadedOut(Event* event);
    void onTextsFadedBack(Event* event);
    void placeInfoPanel(DisplayObject& panel, float scale) const;
    void strikeReplacedItems();

    bool infoShown = false;
    WeakPointer<Fill> background;
    WeakPointer<TextField> barracksText;
    WeakPointer<TextField> spawnText;
    WeakPointer<TextField> messageText;
    WeakPointer<Button> tapArea;
    WeakPointer<SolidButton> infoButton;
    WeakPointer<Layout> slotLayout;
    WeakPointer<NPCUnit> model;
    WeakPointer<DisplayObject> infoPanel;
    // The item buttons (children of the slot layout).
    std::vector<SolidButton*> equipmentButtons;
    NPCUnitType* unitType = nullptr;
};
