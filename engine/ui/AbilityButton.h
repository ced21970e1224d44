// AbilityButton: the in-match button of one hero ability: its icon, or the hero level it needs,
// on a slot background, dimmed while the hero cannot use it, with its tooltip.
#pragma once

#include "engine/ui/Button.h"

class UIHeroAbility;

class AbilityButton : public Button {
public:
    static constexpr float slotTooltipOffsetX = -16.0f;
    static constexpr const char* levelStyle = "tinyButtonText";
    static constexpr std::int32_t levelFontSize = 10;
    static constexpr std::int32_t levelGridRows = 8;
    static constexpr std::int32_t levelGridColumns = 9;
    static constexpr const char* levelPrefix = "L.";
    static constexpr float levelX = 1.0f;
    // The level text sits this much above the vertical centre.
    static constexpr float levelRise = 4.0f;
    static constexpr float notReadyAlpha = 0.4f;
    static constexpr std::int32_t noneSeen = -1;

    AbilityButton();
    ~AbilityButton() override;

    // The ability is not owned; null removes the tooltip. The indicator is built again.
    virtual void setAbility(const UIHeroAbility* shown);
    // Rebuilds the indicator for a new hero or level and dims the button while not ready.
    virtual void updateAbilityState();

    const UIHeroAbility* getAbility() const { return ability; }
    DisplayObject* getIndicator() const { return indicator.get(); }
    std::int32_t getSeenHeroSerial() const { return seenHeroSerial; }
    std::int32_t getSeenHeroLevel() const { return seenHeroLevel; }

private:
    void removeIndicator();
    DisplayObject* makeIndicator(std::int32_t commanderHeroLevel);

    const UIHeroAbility* ability = nullptr;
    std::int32_t seenHeroSerial = noneSeen;
    std::int32_t seenHeroLevel = noneSeen;
    WeakPointer<DisplayObject> indicator;
};
