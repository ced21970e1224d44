/*
 * A flat coloured button whose background turns opaque on press and fades back to its own alpha on
 * release. Press and release run the LabelButton animation first, then share fadeBackground, where
 * zero seconds means at once.
 */
#include "engine/ui/SolidButton.h"

#include "engine/core/AnimatorObject.h"
#include "engine/display/Sprite.h"

namespace {

// The fade replaces a running fade of the same field.
constexpr int fadeFlags = 1;
constexpr int linearEasing = 0;

} // namespace

SolidButton::SolidButton(
    const std::string& text, std::int32_t rgb, float buttonWidth, float buttonHeight, float alphaValue)
    : backgroundAlpha(alphaValue)
{
    className = "SolidButton";
    clickSound = defaultClickSoundName;
    labelOffsetX = labelInsetX;
    labelOffsetY = labelInsetY;
    // The background starts with the same alpha that backgroundAlpha keeps for the way back.
    setChildColorAlpha(backgroundId, rgb, alphaValue, buttonWidth, buttonHeight);
    setChildText(labelId, text, labelStyleName, 0.0f, -1);
}

SolidButton::~SolidButton() = default;

void SolidButton::fadeBackground(float value, float seconds)
{
    Sprite* background = getBackground();
    if (background == nullptr)
        return;
    // A fade still running would go on writing alpha over the value set below, so it is ended
    // first.
    defaultAnimator().stopAnimation(background, &background->alpha, false);
    if (seconds <= 0.0f) {
        background->setAlpha(value);
        return;
    }
    AnimatorObject::animateAlpha(
        defaultAnimator(), background, linearEasing, &background->alpha, fadeFlags, seconds, value, 0.0f);
}

void SolidButton::animatePress(InputEvent* record, bool restart)
{
    LabelButton::animatePress(record, restart);
    fadeBackground(1.0f, 0.0f);
}

void SolidButton::animateRelease(InputEvent* record, bool restart)
{
    LabelButton::animateRelease(record, restart);
    fadeBackground(backgroundAlpha, fadeBackSeconds);
}
