#include "engine/ui/ToggleButton.h"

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

void ToggleButton::setSelected(bool on)
{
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
    if (!selectable)
        return;
    dispatch(ToggleEvent::toggled, this);
    dispatch(selected ? ToggleEvent::selected : ToggleEvent::deselected, this);
}

void ToggleButton::updateAppearance()
{
    // The press previews the state a click gives; a focused toggle shows its state directly.
    const bool showsOn = isFocused() ? (selected || pressed) : (selected != pressed);
    const float stateAlpha = showsOn ? onAlpha : offAlpha;
    if (stateAlpha > 0.0f) {
        normalAlpha = stateAlpha;
        setAlpha(stateAlpha);
    }
}

void ToggleButton::setFocused(bool on)
{
    if (on == isFocused())
        return;
    Button::setFocused(on);
    if (!selectsOnFocus || isDestroyed() || isSelected() == on)
        return;
    toggle();
}

bool ToggleButton::activate()
{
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
    if (togglesOnClick && !togglesOnPress && !groupLocked && !(selectsOnFocus && isFocused()))
        toggle();
    else
        updateAppearance();
}

void ToggleButton::resetPressState()
{
    const bool wasPressed = pressed;
    Button::resetPressState();
    if (groupLocked && wasPressed)
        updateAppearance();
}
