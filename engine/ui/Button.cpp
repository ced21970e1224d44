/*
 * Runs the press life cycle of a button: looks, sounds, events, focus, key and pad bindings, and
 * finger notices sent to the live buttons. Press state is cleared by resetPressState, while
 * animatePress and animateRelease play the sound and drive the look, so a caller changes the state
 * first and animates afterwards. Events go out last through sendEvents, because a listener may
 * destroy the button. An input action feeds setHotKey and setPadButton through applyKeyMapping,
 * and a change of the mapping table runs that step again. Everything here shares one unlocked list
 * of live buttons.
 */
#include "engine/ui/Button.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelBox.h"

#include <algorithm>
#include <cmath>

// The table is built on first use, so it can be reached whatever the order of static
// initialisation. Both functions start empty, which is why callers test each one before calling
// it.
KeyMappingHooks& keyMappingHooks()
{
    static KeyMappingHooks hooks;
    return hooks;
}

std::string Button::defaultPressSound;
std::string Button::defaultReleaseSound;
std::string Button::defaultClickSound;

namespace {

// Game thread only; a button enters at construction and leaves at destruction.
std::vector<Button*>& liveButtons()
{
    static std::vector<Button*> list;
    return list;
}

bool padConnected()
{
    return IGamePad::instance()->isConnected(0);
}

// One manager in pointer mode anywhere on the stack is enough; it need not be the top one.
bool anyPointerModeManager()
{
    const std::vector<FocusManager*>& stack = FocusManager::activeFocusManagers();
    return std::any_of(stack.begin(), stack.end(), [](const FocusManager* m) { return m->isPointerMode(); });
}

} // namespace

namespace {

// The walks over the list: each visits the buttons present when it began, in creation order,
// and skips those that died meanwhile. The copies are kept per nesting depth so that a walk
// allocates nothing once warm.
struct ButtonWalks {
    // Number of walks now running inside one another; 0 means none.
    int depth = 0;
    // One snapshot per nesting level, kept between walks for its capacity.
    std::vector<std::vector<Button*>> copies;
    // Addresses of buttons destroyed while a walk runs. They serve for comparison only and must
    // not be dereferenced.
    std::vector<const Button*> died;
};

ButtonWalks& buttonWalks()
{
    static ButtonWalks walks;
    return walks;
}

// Visiting a button can run listeners that create or destroy buttons or begin another walk, so the
// live list itself is not iterated. The outermost walk uses copies[0], a walk started from inside
// a visit uses copies[1], and so on. Buttons created during a walk are missing from its snapshot
// and are not visited.
template <typename Visit> void walkButtons(Visit visit)
{
    ButtonWalks& walks = buttonWalks();
    if (walks.copies.size() <= static_cast<std::size_t>(walks.depth))
        walks.copies.emplace_back();
    std::vector<Button*>& copy = walks.copies[static_cast<std::size_t>(walks.depth)];
    copy.assign(liveButtons().begin(), liveButtons().end());
    ++walks.depth;
    // Index access: a nested walk may grow the list of copies.
    const std::size_t count = copy.size();
    // Taken before any visit. From here on the reference to the snapshot is not used, since
    // emplace_back in a nested walk can reallocate the outer vector and leave it dangling.
    const std::size_t level = static_cast<std::size_t>(walks.depth - 1);
    for (std::size_t i = 0; i < count; ++i) {
        Button* button = walks.copies[level][i];
        // This test has to come before isDestroyed(), which would read a freed object if the
        // button had been deleted.
        if (!walks.died.empty() && std::find(walks.died.begin(), walks.died.end(), button) != walks.died.end())
            continue;
        if (!button->isDestroyed())
            visit(button);
    }
    // Only the outermost walk may forget the dead buttons, because the snapshots of outer levels
    // can still hold their addresses.
    if (--walks.depth == 0)
        walks.died.clear();
}

} // namespace

void notifyButtonsTouchBegan(int finger)
{
    walkButtons([finger](Button* button) { button->releaseOnTouchBegan(finger); });
}

void notifyButtonsTouchEnded(int finger)
{
    walkButtons([finger](Button* button) { button->releaseOnTouchEnded(finger); });
}

// The taker keeps its press. With a null taker the parent is null too, so without a pointer device
// or pad only buttons that have no parent are released.
void notifyOtherButtonsTouchTaken(Button* taker, std::int32_t finger)
{
    const bool everyButton
        = buttonServices().deviceClass == ButtonServices::pointerDeviceClass || IGamePad::instance()->isConnected(0);
    const DisplayObject* parent = taker != nullptr ? taker->getParent() : nullptr;
    walkButtons([&](Button* button) {
        if (button != taker && (everyButton || button->getParent() == parent))
            button->releaseOnTouchTaken(finger);
    });
}

void cancelButtonPressesForModal(Event* event)
{
    walkButtons([event](Button* button) { button->cancelPressForModal(event); });
}

// The reference is to the live list itself, which changes with each button built or destroyed. A
// caller that may cause either while iterating needs a copy.
const std::vector<Button*>& Button::buttonList()
{
    return liveButtons();
}

// The background sprite is added under backgroundId, the id getBackground looks up later, so the
// look functions have a target from the start. The button joins the live list last.
Button::Button()
{
    className = "Button";
    kindCode = displayKind;
    options = releaseOnWindowOpen | keyHandling;
    // A button takes the confirm of its focus.
    passActivation = false;
    tooltipCancelsClick = buttonServices().deviceClass != ButtonServices::pointerDeviceClass;
    auto* background = new Sprite();
    background->setStopAtEnd(1);
    addChildWithId(backgroundId, background);
    liveButtons().push_back(this);
}

// Leaves the live list first, then cuts every registration that holds a pointer to this button:
// frame updates, the tooltip's click area, the key-mapping table and the pad.
Button::~Button()
{
    std::vector<Button*>& list = liveButtons();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Outside a walk there is no snapshot to protect, and an entry would stay until the next walk
    // ended.
    if (buttonWalks().depth > 0)
        buttonWalks().died.push_back(this);
    if (updating)
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &Button::onFrameUpdate));
    // An overlay that is still a child belongs to this button's tree; only one parented elsewhere
    // has to be destroyed here.
    if (DisplayObject* shown = overlay.get(); shown != nullptr && shown->getParent() != this)
        shown->destroy(true);
    // The click area stops reporting to this button before it goes with its tooltip.
    if (Button* area = tooltipClickArea.get(); area != nullptr) {
        area->removeListenersOf(this);
        area->destroy(true);
    }
    // The tooltip lives in the top layer, not under the button: a shown one fades out first
    // and leaves the tree when the fade ends.
    if (LabelBox* box = tooltip.get(); box != nullptr) {
        Animation* fade = tooltipShown && box->alpha > 0.0f
            ? AnimatorObject::animateAlpha(defaultAnimator(), box, 0, &box->alpha, 0, tooltipFadeOutSeconds, 0.0f, 0.0f)
            : nullptr;
        // The box then outlives the button for the 0.2 seconds of the fade. If no animation was
        // started, nothing would remove it later, so it is destroyed at once.
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        else
            box->destroy(true);
    }
    if (!actionId.empty() && keyMappingHooks().dispatcher)
        if (EventDispatcher* table = keyMappingHooks().dispatcher(); table != nullptr)
            table->removeListenersOf(this);
    if (listensToPadConnection)
        IGamePad::instance()->dispatcher().removeListenersOf(this);
}

// The state is reset before the animation, and the null record keeps animateRelease from turning
// the release into a new hover press.
void Button::release()
{
    if (!pressed)
        return;
    resetPressState();
    animateRelease(nullptr, false);
}

// Setting the current state again does nothing, so sounds and looks are not replayed. The null
// record leaves pressedByPointer as the caller set it.
void Button::setPressed(bool on)
{
    if (on == pressed)
        return;
    if (!on) {
        release();
        return;
    }
    pressed = true;
    pressTime = buttonClockNow();
    heldTime = 0.0f;
    pressX = pressY = touchX = touchY = 0.0f;
    animatePress(nullptr, false);
}

// Clears the data of the press without touching the look or sending events. The repeat countdown
// is refilled, so the next hold waits a full interval. A clickable tooltip stays up, since it is
// dismissed by its own touch.
void Button::resetPressState()
{
    pressed = false;
    forcePressed = false;
    enteredBySlide = false;
    pressedByPointer = false;
    heldByHover = false;
    repeatCount = 0;
    pressTime = 0.0f;
    pressX = pressY = touchX = touchY = 0.0f;
    touchId = noCode;
    repeatCountdown = repeatInterval;
    if (tooltipShowsOnPress() && !tooltipClickable())
        hideTooltip(restartDuration, tooltipHideDelay);
}

Sprite* Button::getBackground() const
{
    return dynamic_cast<Sprite*>(getChildById(backgroundId));
}

std::int32_t Button::backgroundLastFrame() const
{
    const Sprite* background = getBackground();
    return background != nullptr ? background->lastFrameIndex : 0;
}

// An own name wins. An empty one is replaced by the class-wide sound only under usesDefaultSounds;
// otherwise the empty name is returned.
const std::string& Button::soundOf(const std::string& own, const std::string& fallback) const
{
    return own.empty() && usesDefaultSounds ? fallback : own;
}

// Sets the look at once, without animation. A restart uses it to jump to the opposite end first,
// so that the following animation runs its whole way even if the button already looked that way.
void Button::jumpLook(bool toPressed)
{
    Sprite* background = getBackground();
    if (scalesOnPress) {
        const float value = toPressed ? pressedScale : normalScale;
        setScale(value, value, scaleZ);
    }
    if (rotatesOnPress)
        setRotation(rotationX, rotationY, toPressed ? pressedRotation : normalRotation);
    const float alphaValue = toPressed ? pressedAlpha : normalAlpha;
    if (fadesOnPress)
        setAlpha(alphaValue);
    if (fadesBackgroundOnPress && background != nullptr)
        background->setAlpha(alphaValue);
    if (tintsOnPress && background != nullptr)
        background->setColor(toPressed ? pressedColor : normalColor, background->alpha);
    if (animatesBackgroundFrames && background != nullptr)
        background->gotoFrame(static_cast<float>(toPressed ? backgroundLastFrame() : 0));
}

// Moves the enabled parts of the look to the pressed or normal values. Colour and overlay switch
// immediately; scale, rotation and alpha take the duration.
void Button::animateLook(bool toPressed, bool restart)
{
    float duration = toPressed ? pressDuration : releaseDuration;
    // A negative duration or easing means "use that of the other direction". By default the
    // release easing is -1, so a release takes the press easing 2; if both are negative, easing
    // becomes 0.
    if (duration < 0.0f)
        duration = toPressed ? releaseDuration : pressDuration;
    std::int32_t easing = toPressed ? pressEasing : releaseEasing;
    if (easing < 0)
        easing = toPressed ? releaseEasing : pressEasing;
    easing = std::max(easing, 0);
    // With the default press duration of 0, a plain press is set at once, while a restarted one
    // runs over 0.1 seconds so that it can be seen.
    if (duration == 0.0f && restart)
        duration = restartDuration;
    // An earlier look animation still running on this button would go on writing the same fields
    // against the new target values.
    defaultAnimator().stopAnimationNamedOf(this, animationName, false);
    Sprite* background = getBackground();
    // A duration of 0 sets the value at once, through the setter that marks it for drawing.
    using Setter = void (*)(DisplayObject&, float);
    const auto drive = [&](Animation* (*animate)(AnimatorObject&, Object*, int, float*, int, float, float, float),
                           DisplayObject& target, float* field, float value, Setter set) {
        // Also covers a duration that is still negative because both directions were negative.
        if (duration <= 0.0f) {
            set(target, value);
            return;
        }
        // The shared name is what lets the next call find and stop this animation.
        if (Animation* a = animate(defaultAnimator(), &target, easing, field, 0, duration, value, 0.0f); a != nullptr)
            a->name = animationName;
    };
    const Setter setScaleX = [](DisplayObject& o, float v) { o.setScale(v, o.scaleY, o.scaleZ); };
    const Setter setScaleY = [](DisplayObject& o, float v) { o.setScale(o.scaleX, v, o.scaleZ); };
    const Setter setRotationZ = [](DisplayObject& o, float v) { o.setRotation(o.rotationX, o.rotationY, v); };
    const Setter setAlphaOf = [](DisplayObject& o, float v) { o.setAlpha(v); };
    if (scalesOnPress && !isScaledUp()) {
        const float value = toPressed ? pressedScale : normalScale;
        drive(&AnimatorObject::animateScaleX, *this, &scaleX, value, setScaleX);
        drive(&AnimatorObject::animateScaleY, *this, &scaleY, value, setScaleY);
    }
    if (rotatesOnPress)
        drive(&AnimatorObject::animateRotationZ, *this, &rotationZ, toPressed ? pressedRotation : normalRotation,
            setRotationZ);
    const float alphaValue = toPressed ? pressedAlpha : normalAlpha;
    if (fadesOnPress)
        drive(&AnimatorObject::animateAlpha, *this, &alpha, alphaValue, setAlphaOf);
    else if (fadesBackgroundOnPress && background != nullptr)
        drive(&AnimatorObject::animateAlpha, *background, &background->alpha, alphaValue, setAlphaOf);
    if (tintsOnPress && background != nullptr)
        background->setColorRecursive(toPressed ? pressedColor : normalColor);
    if (DisplayObject* shown = overlay.get(); shown != nullptr) {
        shown->setRenderEnabled(toPressed ? 1 : 0);
        if (overlayReplacesBackground && background != nullptr)
            background->setRenderEnabled(toPressed ? 0 : 1);
    }
}

// With restart the look first jumps to normal and then animates to pressed.
void Button::animatePress(InputEvent* record, bool restart)
{
    if (record != nullptr)
        pressedByPointer = pointerHovers(*record);
    playInterfaceSound(soundOf(pressSound, defaultPressSound));
    if (restart)
        jumpLook(false);
    setBackgroundFrame(backgroundLastFrame());
    animateLook(true, restart);
    // A press made by code has no holder, so touchId is noCode and neither the tooltip nor the
    // highlight reacts. Focus presses pass because they use focusTouchId.
    if (touchId != noCode) {
        if (tooltipShowsOnPress())
            showTooltip(tooltipFadeIn, tooltipDelay);
        hideHighlight(restartDuration);
    }
}

// A pad record counts as pointing only if pad 0 is connected and some active focus manager is in
// pointer mode.
bool Button::padPoints(const InputEvent& record) const
{
    return record.kind == InputEvent::GAMEPAD && padConnected() && anyPointerModeManager();
}

bool Button::pointerHovers(const InputEvent& record) const
{
    return record.kind == InputEvent::MOUSE || padPoints(record);
}

void Button::animateRelease(InputEvent* record, bool restart)
{
    playInterfaceSound(soundOf(releaseSound, defaultReleaseSound));
    if (restart)
        jumpLook(true);
    setBackgroundFrame(0);
    animateLook(false, restart);
    // A pointer still over the button after the release holds it again as a hover. A finger does
    // not pass pointerHovers, so lifting it leaves the button released.
    if (record != nullptr && rehoversAfterRelease && slideInPresses && pointerHovers(*record)
        && isInTouchRegion(record)) {
        // Both fields must be set before setPressed: animatePress shows the tooltip only for a
        // known holder, and its null record does not fill in pressedByPointer.
        touchId = record->index;
        pressedByPointer = true;
        setPressed(true);
        // Only a mouse marks the hover, so that its button going down can begin the proper press;
        // a pad pointer leaves this false.
        heldByHover = record->kind == InputEvent::MOUSE;
    }
}

// animateRelease plays the release sound as part of its work; it is stopped right after so that
// the click sound stands alone.
void Button::animateClick(InputEvent* record)
{
    playInterfaceSound(soundOf(clickSound, defaultClickSound));
    animateRelease(record, true);
    stopInterfaceSound(soundOf(releaseSound, defaultReleaseSound));
}

// On false the caller must not touch the button again. Hold repeat, double tap and long press go
// out as plain events; the other types carry touch id, position and record.
bool Button::sendEvents(std::initializer_list<std::int32_t> types, InputEvent* record)
{
    const WeakPointer<Button> self(this);
    for (const std::int32_t type : types) {
        if (type == ButtonEventType::holdRepeat || type == ButtonEventType::doubleTap
            || type == ButtonEventType::longPress)
            dispatch(type, this);
        else
            dispatchButtonEvent(type, record);
        // The weak handle is asked first, since isDestroyed() may be called only while the object
        // still exists. The second test catches a button marked destroyed but not yet freed.
        if (!alive(self) || isDestroyed())
            return false;
    }
    return true;
}

// For a null record the id and position come from the blank one, while event.touch stays null, so
// a listener can tell that no real input lies behind the event.
void Button::dispatchButtonEvent(std::int32_t type, InputEvent* record)
{
    InputEvent blank;
    const InputEvent* source = record != nullptr ? record : &blank;
    if (record == nullptr)
        blank.kind = InputEvent::TOUCH;
    ButtonEvent event(type, this);
    event.touchId = source->index;
    event.position = { source->x, source->y };
    event.touch = record;
    dispatchEvent(&event);
}

void Button::dispatchTouchEvent(const ButtonEvent* event)
{
    if (event == nullptr)
        return;
    // A fresh event is built so that this button, not the original one, is its source.
    ButtonEvent copy(event->type, this);
    copy.touchId = event->touchId;
    copy.position = event->position;
    copy.touch = event->touch;
    dispatchEvent(&copy);
}

// Gaining focus presses a visible button that is not yet held; a press already under way is left
// to its holder. Losing focus ends whatever press is held, including one begun by a finger.
void Button::setFocused(bool on)
{
    if (on == isFocused())
        return;
    UIComponent::setFocused(on);
    InputEvent blank;
    if (on && isVisible() && !pressed) {
        pressed = true;
        forcePressed = false;
        enteredBySlide = true;
        // Must be set before animatePress, which ignores the tooltip while there is no holder.
        touchId = focusTouchId;
        heldTime = 0.0f;
        animatePress(&blank, false);
        // Shows the tooltip again with twice the delay, 0.8 seconds instead of 0.4 by default, and
        // only if no listener destroyed the button.
        if (sendEvents({ ButtonEventType::entered, ButtonEventType::press }, &blank) && tooltipShowsOnPress())
            showTooltip(tooltipFadeIn, 2.0f * tooltipDelay);
    } else if ((!on || !isVisible()) && pressed) {
        resetPressState();
        animateRelease(&blank, false);
        if (sendEvents({ ButtonEventType::left, ButtonEventType::release }, &blank) && tooltipShowsOnPress())
            hideTooltip(restartDuration, tooltipHideDelay);
    }
}

// Acts as a full click without a press event: look and sound first, then release and click, then
// the focus notice.
bool Button::activate()
{
    if (!isVisible() || !isEnabled() || alpha <= 0.0f)
        return true;
    InputEvent blank;
    // Read before the events go out, because the answer is still needed after a listener has
    // destroyed the button.
    const bool passes = passActivation;
    animateClick(&blank);
    if (!sendEvents({ ButtonEventType::release, ButtonEventType::click }, &blank))
        return passes;
    dispatch(FocusEvent::confirmedUnfocused);
    return passes;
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
    // Runs even when no action was set, so this call also drops a key or pad button bound
    // directly.
    setHotKey(noCode, false, false, false);
    setPadButton(noCode, false, false, false);
}

// An unknown name is ignored and the previous action stays in force.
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
    // A button changing from one action to another is already registered with the table; adding
    // the listener again is skipped.
    const bool hadAction = !actionId.empty();
    // Stored before applyKeyMapping, which looks the binding up by this member.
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
    // The extra codes come last: setHotKey and setPadButton empty them when the main code changes
    // to noCode, which would wipe an action bound to extra codes alone.
    extraHotKeys = binding->extraKeys;
    extraPadButtons = binding->extraPadButtons;
}

void Button::onKeyMappingChanged(Event* event)
{
    (void)event;
    applyKeyMapping();
}

// Ignored without a keyboard, and for the key already bound, in which case new hint or hide flags
// are not taken over either.
void Button::setHotKey(std::int32_t key, bool showHint, bool hideButton, bool onlyKeys)
{
    if (!KeyTable::keyboardAttached() || key == hotKey)
        return;
    if (hideButton)
        decrementRenderEnabled();
    // The flag is shared with the pad binding, so a false argument leaves it as it was.
    if (onlyKeys)
        keysOnly = true;
    hotKey = key;
    hotKeyHint = showHint;
    if (key == noCode)
        extraHotKeys.clear();
    if (!showBoundHint(key == noCode || !showHint || hideButton))
        return;
    // A key binding listens to the pad too, because the hint is refreshed whenever a pad comes or
    // goes.
    listenToPadConnection();
}

bool Button::showBoundHint(bool hidden)
{
    if (hidden) {
        if (LabelBox* box = keyHint.get(); box != nullptr)
            box->setAlpha(0.0f);
        return true;
    }
    // Without the template there is no hint, and nothing of the binding listens further.
    if (keyHintTemplate().get() == nullptr)
        return false;
    updateKeyHint();
    return true;
}

void Button::addHotKey(std::int32_t key)
{
    extraHotKeys.insert(key);
}

bool Button::removeHotKey(std::int32_t key)
{
    return extraHotKeys.erase(key) != 0;
}

// Ignored while the pad is disabled or when the button is already bound, in which case the flags
// do not change either.
void Button::setPadButton(std::int32_t button, bool showHint, bool hideWhilePadConnected, bool onlyKeys)
{
    IGamePad* pad = IGamePad::instance();
    if (!pad->enabled || button == padButton)
        return;
    hidesWithPad = hideWhilePadConnected;
    // Accounts for a pad that is already connected, for which no further notice would hide the
    // button. The later disconnection gives this decrement back.
    if (hideWhilePadConnected && pad->isConnected(0))
        decrementRenderEnabled();
    if (onlyKeys)
        keysOnly = true;
    padButton = button;
    padButtonHint = showHint;
    if (button == noCode)
        extraPadButtons.clear();
    // A button that hides with the pad counts as having a hidden hint, so this passes even without
    // a hint template. Listening is then still set up, which the hiding depends on.
    if (!showBoundHint(button == noCode || !showHint || hideWhilePadConnected))
        return;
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
    // The flag keeps a second binding from registering the same handlers twice; with two
    // registrations each notice would change the render count twice. The destructor also reads it
    // to know whether to unregister.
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

// The hint is rebuilt only if one of the two switches really changes.
void Button::setKeyHintVisibility(bool keys, bool hintShown)
{
    if (keys == keysEnabled && hintShown == keyHintShown)
        return;
    keysEnabled = keys;
    keyHintShown = hintShown;
    updateKeyHint();
}

// Only the position changes, so the layout is run again and the hint's content is left alone.
void Button::setKeyHintPlacement(
    std::int32_t alignH, std::int32_t alignV, float offsetX, float offsetY, bool alignsPivot)
{
    keyHintAlignH = alignH;
    keyHintAlignV = alignV;
    keyHintOffsetX = offsetX;
    keyHintOffsetY = offsetY;
    keyHintAlignsPivot = alignsPivot;
    updateLayout();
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

// Decrement on connection and increment on disconnection form a pair, so other reasons for hiding
// the button remain in force. A null event only refreshes the hint.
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
