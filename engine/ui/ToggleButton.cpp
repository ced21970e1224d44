/*
 * Keeps the selected flag of a button and redraws its on or off look. Press, release, click and
 * focus changes lead to toggle() or updateAppearance(); toggle() flips through setSelected and
 * then sends the events, while setSelected itself sends none, so a group can correct its members
 * without being called back. Each redraw runs showLook with the answer of showsOnLook, which
 * combines the flag with the press state. A groupLocked toggle does not flip on presses and clicks
 * but still redraws.
 */
#include "engine/ui/ToggleButton.h"

#include "engine/core/AnimatorObject.h"
#include "engine/display/Sprite.h"
#include "engine/ui/ButtonServices.h"

ToggleButton::ToggleButton()
{
    className = "ToggleButton";
    kindCode = displayKind;
}

ToggleButton::~ToggleButton() = default;

void ToggleButton::setOnOffAlpha(float onValue, float offValue)
{
    onAlpha = onValue;
    offAlpha = offValue;
    updateAppearance();
}

void ToggleButton::setOnOffColor(std::int32_t onValue, std::int32_t offValue)
{
    onColor = onValue;
    offColor = offValue;
    updateAppearance();
}

void ToggleButton::setOnOffScale(float onValue, float offValue)
{
    onScale = onValue;
    offScale = offValue;
    updateAppearance();
}

void ToggleButton::setOnOffTextures(const std::string& onImage, const std::string& offImage)
{
    onTexture = onImage;
    offTexture = offImage;
    updateAppearance();
}

void ToggleButton::setOnOffBackgroundAlpha(float onValue, float offValue)
{
    onBackgroundAlpha = onValue;
    offBackgroundAlpha = offValue;
    updateAppearance();
}

void ToggleButton::setSelected(bool on)
{
    // An unchanged state is not redrawn. Deselecting works even when the toggle is not selectable;
    // the refusal covers selecting alone.
    if (on == selected || (on && !selectable))
        return;
    selected = on;
    updateAppearance();
}

void ToggleButton::select()
{
    setSelected(true);
}

void ToggleButton::deselect()
{
    setSelected(false);
}

void ToggleButton::toggle()
{
    setSelected(!selected);
    // A toggle that is not selectable may just have been switched off by the line above, yet it
    // reports nothing.
    if (!selectable)
        return;
    dispatch(ToggleEvent::toggled, this);
    dispatch(selected ? ToggleEvent::selected : ToggleEvent::deselected, this);
}

bool ToggleButton::showsOnLook() const
{
    // A focus-navigated device and a focused toggle show the state; a finger previews the
    // state a click gives. A pointer hovering over the toggle also holds it pressed, and a
    // hover is no preview: under a mouse the toggle shows its state too, whatever the device
    // class.
    if (buttonServices().deviceClass == ButtonServices::pointerDeviceClass || isFocused()
        || (pressed && pressedByPointer))
        return selected || pressed;
    // Held by a finger, a selected toggle shows off and an unselected one shows on; released
    // without a click, each returns to its own state.
    return selected != pressed;
}

void ToggleButton::updateAppearance()
{
    showLook(showsOnLook());
}

void ToggleButton::tweenScale(float value)
{
    if (value <= 0.0f)
        return;
    normalScale = value;
    AnimatorObject::animateScaleX(defaultAnimator(), this, scaleEasing, &scaleX, 0, scaleSeconds, value, 0.0f);
    AnimatorObject::animateScaleY(defaultAnimator(), this, scaleEasing, &scaleY, 0, scaleSeconds, value, 0.0f);
}

void ToggleButton::showLook(bool on)
{
    Sprite* background = getBackground();
    const std::string& image = on ? onTexture : offTexture;
    if (!image.empty() && background != nullptr && background->getImageName() != image)
        setChildTexture(backgroundId, image, 0.0f, 0.0f);
    background = getBackground();
    // The on look is the last frame: with 2 frames that is frame 1, and with a single frame both
    // looks use frame 0.
    setBackgroundFrame(on && background != nullptr ? background->frameCount - 1 : 0);
    const float stateAlpha = on ? onAlpha : offAlpha;
    // A value at 0 or below means that the state has no alpha of its own, so an alpha of 0 does
    // not hide the toggle here.
    if (stateAlpha > 0.0f) {
        normalAlpha = stateAlpha;
        setAlpha(stateAlpha);
    }
    if (background != nullptr) {
        const float stateBackgroundAlpha = on ? onBackgroundAlpha : offBackgroundAlpha;
        if (fadesBackgroundOnPress && pressed)
            background->setAlpha(pressedAlpha);
        else if (stateBackgroundAlpha >= 0.0f)
            background->setAlpha(stateBackgroundAlpha);
        else if (!on && fadesBackgroundOnPress)
            background->setAlpha(normalAlpha);
        const std::int32_t stateColor = on ? onColor : offColor;
        // The on colour goes on first and the pressed colour then covers it; in the off look a
        // press takes the place of the off colour.
        if (on && stateColor >= 0)
            background->setColorRecursive(stateColor);
        if (tintsOnPress && pressed)
            background->setColorRecursive(pressedColor);
        else if (!on && stateColor >= 0)
            background->setColorRecursive(stateColor);
        else if (!on && tintsOnPress)
            background->setColorRecursive(normalColor);
    }
    tweenScale(on ? onScale : offScale);
    if (DisplayObject* shown = overlay.get(); shown != nullptr) {
        shown->setRenderEnabled(on ? 1 : 0);
        if (overlayReplacesBackground && background != nullptr)
            background->setRenderEnabled(on ? 0 : 1);
    }
}

void ToggleButton::setFocused(bool on)
{
    if (on == isFocused())
        return;
    Button::setFocused(on);
    if (!selectsOnFocus || isDestroyed())
        return;
    hideTooltip(restartDuration, -1.0f);
    // A toggle already in the wanted state must not flip: gaining the focus while selected would
    // otherwise deselect it.
    if (isSelected() == on)
        return;
    if (!togglesOnPress && on)
        playInterfaceSound(clickSound.empty() && usesDefaultSounds ? defaultClickSound : clickSound);
    toggle();
}

bool ToggleButton::activate()
{
    // Gaining the focus has already selected the toggle, so the activation is reported as handled
    // and the base activation is skipped.
    if (selectsOnFocus && isFocused())
        return true;
    return Button::activate();
}

void ToggleButton::animatePress(InputEvent* record, bool restart)
{
    Button::animatePress(record, restart);
    updateAppearance();
    if (togglesOnPress && !groupLocked)
        toggle();
}

void ToggleButton::animateRelease(InputEvent* record, bool restart)
{
    Button::animateRelease(record, restart);
    updateAppearance();
}

void ToggleButton::animateClick(InputEvent* record)
{
    Button::animateClick(record);
    // With togglesOnPress the flip already happened in animatePress; a second one here would undo
    // it.
    if (togglesOnClick && !togglesOnPress && !groupLocked && !(selectsOnFocus && isFocused()))
        toggle();
    else
        updateAppearance();
}

void ToggleButton::resetPressState()
{
    // Read before the base call, which may clear it.
    const bool wasPressed = pressed;
    Button::resetPressState();
    if (groupLocked && wasPressed)
        updateAppearance();
}
