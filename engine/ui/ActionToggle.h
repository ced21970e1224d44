// ActionToggle: a toggle of the in-match build list drawn as a square slot with a highlight that
// lights up while selected.
#pragma once

#include "engine/ui/ToggleButton.h"

class ActionToggle : public ToggleButton {
public:
    // Spelled as the atlas names it.
    static constexpr const char* highlightImage = "ui_controls_slot_hightlight";
    static constexpr float highlightOffset = -2.0f;
    static constexpr float highlightDimAlpha = 0.2f;
    static constexpr float highlightLitAlpha = 1.0f;
    static constexpr float highlightFadeSeconds = 0.1f;
    static constexpr std::int32_t highlightLitColor = 0xFFFFFF;
    static constexpr std::int32_t highlightDimColor = 0x000000;
    static constexpr std::int32_t linearEasing = 0;

    ActionToggle();
    ~ActionToggle() override;

    // The state, then the highlight fades to its lit or dim look.
    void setSelected(bool on) override;

    Sprite* getSlotHighlight() const { return slotHighlight.get(); }

protected:
    // Tweens the alpha of a child (at once for 0 seconds), replacing a running alpha tween.
    static void tweenAlpha(DisplayObject* target, float value, float seconds, std::int32_t easing = linearEasing);
    // The highlight white and lit or black and dim, over the seconds.
    void lightSlot(bool lit, float seconds);

    WeakPointer<Sprite> slotHighlight;
};
