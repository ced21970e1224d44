#include "engine/ui/Button.h"

#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/ui/FocusManager.h"

#include <algorithm>

KeyMappingHooks& keyMappingHooks()
{
    static KeyMappingHooks hooks;
    return hooks;
}

Button::Button()
{
    className = "Button";
    kindCode = displayKind;
    options = releaseOnWindowOpen | keyHandling;
    // A button takes the confirm of its focus.
    passActivation = false;
}

Button::~Button()
{
    if (!actionId.empty() && keyMappingHooks().dispatcher)
        if (EventDispatcher* table = keyMappingHooks().dispatcher(); table != nullptr)
            table->removeListenersOf(this);
    if (listensToPadConnection)
        IGamePad::instance()->dispatcher().removeListenersOf(this);
}

void Button::release()
{
    if (!pressed)
        return;
    resetPressState();
    animateRelease(nullptr, false);
}

void Button::resetPressState()
{
    pressed = false;
    enteredBySlide = false;
    touchId = noCode;
}

void Button::animatePress(InputEvent* record, bool restart)
{
    (void)record;
    (void)restart;
}

void Button::animateRelease(InputEvent* record, bool restart)
{
    (void)record;
    (void)restart;
}

void Button::animateClick(InputEvent* record)
{
    (void)record;
}

void Button::dispatchButtonEvent(std::int32_t type, InputEvent* record)
{
    InputEvent blank;
    const InputEvent* source = record != nullptr ? record : &blank;
    ButtonEvent event(type, this);
    event.touchId = source->index;
    event.position = { source->x, source->y };
    event.touch = record;
    dispatchEvent(&event);
}

void Button::setFocused(bool on)
{
    if (on == isFocused())
        return;
    UIComponent::setFocused(on);
    InputEvent blank;
    if (on && isVisible() && !pressed) {
        pressed = true;
        enteredBySlide = true;
        touchId = focusTouchId;
        animatePress(&blank, false);
        dispatchButtonEvent(ButtonEventType::entered, &blank);
        dispatchButtonEvent(ButtonEventType::press, &blank);
    } else if ((!on || !isVisible()) && pressed) {
        resetPressState();
        animateRelease(&blank, false);
        dispatchButtonEvent(ButtonEventType::left, &blank);
        dispatchButtonEvent(ButtonEventType::release, &blank);
    }
}

bool Button::activate()
{
    if (!isVisible() || !isEnabled() || alpha <= 0.0f)
        return true;
    InputEvent blank;
    animateClick(&blank);
    dispatchButtonEvent(ButtonEventType::release, &blank);
    dispatchButtonEvent(ButtonEventType::click, &blank);
    dispatch(FocusEvent::confirmedUnfocused);
    return passActivation;
}

void Button::clearActionId()
{
    if (!actionId.empty()) {
        actionId.clear();
        if (keyMappingHooks().dispatcher)
            if (EventDispatcher* table = keyMappingHooks().dispatcher(); table != nullptr)
                table->removeEventListener(
                    KeyMappingHooks::mappingChanged, Functor(this, &Button::onKeyMappingChanged));
    }
    setHotKey(noCode, false, false, false);
    setPadButton(noCode, false, false, false);
}

void Button::setActionId(const std::string& name)
{
    if (name == actionId)
        return;
    if (name.empty()) {
        clearActionId();
        return;
    }
    if (!keyMappingHooks().find || !keyMappingHooks().find(name).has_value())
        return;
    const bool hadAction = !actionId.empty();
    actionId = name;
    applyKeyMapping();
    if (!hadAction && keyMappingHooks().dispatcher)
        if (EventDispatcher* table = keyMappingHooks().dispatcher(); table != nullptr)
            table->addEventListener(KeyMappingHooks::mappingChanged, Functor(this, &Button::onKeyMappingChanged));
}

void Button::applyKeyMapping()
{
    if (!keyMappingHooks().find)
        return;
    const std::optional<InputActionBinding> binding = keyMappingHooks().find(actionId);
    if (!binding.has_value())
        return;
    setHotKey(binding->key, binding->showsHint, binding->hidesButton, binding->keysOnly);
    setPadButton(binding->padButton, binding->showsHint, binding->hidesButton, binding->keysOnly);
    extraHotKeys = binding->extraKeys;
    extraPadButtons = binding->extraPadButtons;
}

void Button::onKeyMappingChanged(Event* event)
{
    (void)event;
    applyKeyMapping();
}

void Button::setHotKey(std::int32_t key, bool showHint, bool hideButton, bool onlyKeys)
{
    if (!KeyTable::keyboardAttached() || key == hotKey)
        return;
    if (hideButton)
        decrementRenderEnabled();
    if (onlyKeys)
        keysOnly = true;
    hotKey = key;
    hotKeyHint = showHint;
    if (key == noCode)
        extraHotKeys.clear();
    updateKeyHint();
    listenToPadConnection();
}

void Button::addHotKey(std::int32_t key)
{
    extraHotKeys.insert(key);
}

bool Button::removeHotKey(std::int32_t key)
{
    return extraHotKeys.erase(key) != 0;
}

void Button::setPadButton(std::int32_t button, bool showHint, bool hideWhilePadConnected, bool onlyKeys)
{
    IGamePad* pad = IGamePad::instance();
    if (!pad->enabled || button == padButton)
        return;
    hidesWithPad = hideWhilePadConnected;
    if (hideWhilePadConnected && pad->isConnected(0))
        decrementRenderEnabled();
    if (onlyKeys)
        keysOnly = true;
    padButton = button;
    padButtonHint = showHint;
    if (button == noCode)
        extraPadButtons.clear();
    updateKeyHint();
    listenToPadConnection();
}

void Button::addPadButton(std::int32_t button)
{
    extraPadButtons.insert(button);
}

bool Button::removePadButton(std::int32_t button)
{
    return extraPadButtons.erase(button) != 0;
}

void Button::listenToPadConnection()
{
    if (listensToPadConnection)
        return;
    EventDispatcher& padEvents = IGamePad::instance()->dispatcher();
    padEvents.addEventListener(IGamePad::NOTICE_AVAILABLE, Functor(this, &Button::onPadConnectionChanged));
    padEvents.addEventListener(IGamePad::NOTICE_UNAVAILABLE, Functor(this, &Button::onPadConnectionChanged));
    listensToPadConnection = true;
}

void Button::setKeyHintsVisible(bool on)
{
    setKeyHintVisibility(on, on);
}

void Button::setKeyHintVisibility(bool keys, bool hintShown)
{
    if (keys == keysEnabled && hintShown == keyHintShown)
        return;
    keysEnabled = keys;
    keyHintShown = hintShown;
    updateKeyHint();
}

void Button::setKeyHintPlacement(
    std::int32_t alignH, std::int32_t alignV, float offsetX, float offsetY, bool alignsPivot)
{
    keyHintAlignH = alignH;
    keyHintAlignV = alignV;
    keyHintOffsetX = offsetX;
    keyHintOffsetY = offsetY;
    keyHintAlignsPivot = alignsPivot;
}

void Button::setHotKeyHintStyle(std::int32_t keyCode)
{
    hintKeyCode = keyCode;
    updateKeyHint();
}

void Button::setPadHintStyle(std::int32_t code)
{
    hintPadCode = code;
    updateKeyHint();
}

void Button::updateKeyHint()
{
    // The glyph box is built from the application's hint template, which the buttons' own
    // look provides; without it no hint is ever shown.
}

void Button::onPadConnectionChanged(Event* event)
{
    if (hidesWithPad && event != nullptr) {
        if (event->type == IGamePad::NOTICE_AVAILABLE)
            decrementRenderEnabled();
        else if (event->type == IGamePad::NOTICE_UNAVAILABLE)
            incrementRenderEnabled();
    }
    updateKeyHint();
}
