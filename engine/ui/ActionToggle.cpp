/*
 * Adds a highlight sprite to a toggle and fades it as the selection changes. The constructor gives
 * it the dim look directly; later changes pass through one helper that sets the colour and tweens
 * the alpha.
 */
#include "engine/ui/ActionToggle.h"

#include "engine/core/AnimatorObject.h"
#include "engine/display/Sprite.h"
#include "engine/ui/UIGameObjects.h"

namespace {

constexpr int replaceFlags = 0;

} // namespace

ActionToggle::ActionToggle()
{
    className = "ActionToggle";
    applySlotButtonLook(*this);
    auto* highlight = new Sprite(highlightImage, 0.0f, 0.0f);
    highlight->setPosition2D(highlightOffset, highlightOffset);
    highlight->setColor(highlightDimColor, -1.0f);
    highlight->setAlpha(highlightDimAlpha);
    slotHighlight = highlight;
    // Drawn beneath everything else of the toggle.
    addChildAt(highlight, 0);
}

ActionToggle::~ActionToggle() = default;

void ActionToggle::tweenAlpha(DisplayObject* target, float value, float seconds, std::int32_t easing)
{
    if (target == nullptr)
        return;
    // The tween writes to the target's own alpha field, through the address passed here.
    AnimatorObject::animateAlpha(defaultAnimator(), target, easing, &target->alpha, replaceFlags, seconds, value, 0.0f);
}

void ActionToggle::lightSlot(bool lit, float seconds)
{
    Sprite* highlight = slotHighlight.get();
    if (highlight == nullptr)
        return;
    // The colour switches at once; only the alpha takes the given seconds.
    highlight->setColor(lit ? highlightLitColor : highlightDimColor, -1.0f);
    tweenAlpha(highlight, lit ? highlightLitAlpha : highlightDimAlpha, seconds);
}

void ActionToggle::setSelected(bool on)
{
    ToggleButton::setSelected(on);
    // Reads the state back after the base call, so the highlight follows what the toggle holds and
    // not what was asked for.
    lightSlot(isSelected(), highlightFadeSeconds);
}
