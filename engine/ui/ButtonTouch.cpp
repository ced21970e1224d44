// The button's input handling by phase, its hit test, hold repeat, frame update, pressed-look
// setters, modal cancel and the walks over the button list.
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a pointer may stray from the press point before followTooltip hides the tooltip; a
// distance of exactly 10 still keeps it.
constexpr float tooltipMoveSlack = 10.0f;

bool padConnected()
{
    return IGamePad::instance()->isConnected(0);
}

bool isPadPhase(std::uint16_t phase)
{
    return phase == InputEvent::GAMEPAD_PRESSED || phase == InputEvent::GAMEPAD_RELEASED;
}

bool isKeyPhase(std::uint16_t phase)
{
    return phase == InputEvent::KEY_DOWN || phase == InputEvent::KEY_UP;
}

} // namespace

// Lets a mouse record skip the region test for the buttons whose flag is set. Callers ask it
// before isInTouchRegion, so a touch or pad record still has to hit the button.
bool Button::mouseAnywhere(const InputEvent& record) const
{
    return record.kind == InputEvent::MOUSE
        && ((record.index == leftMouseButton && leftMouseAnywhere)
            || (record.index == rightMouseButton && rightMouseAnywhere));
}

bool Button::isStill(const InputEvent& record) const
{
    if (!clickRequiresStillness)
        return true;
    const float ddx = record.x - pressX;
    const float ddy = record.y - pressY;
    // Squared lengths are compared, which spares a square root. The distance limit is exclusive
    // and the time limit inclusive: with a tolerance of 10, a move of 6 by 8 gives 100 < 100 and
    // is no longer still.
    return ddx * ddx + ddy * ddy < clickTolerance * clickTolerance && buttonClockNow() - pressTime <= maxClickTime;
}

// Callers must ask this before they reset the press, since it depends on the press point, the
// press time and the repeat count. handleTap and handleKeyUp pass false for stillness, so for them
// distance does not matter.
bool Button::clickAllowed(const InputEvent& record, bool stillness) const
{
    if (stillness && !isStill(record))
        return false;
    if (isTooltipShown() && tooltipCancelsClick)
        return false;
    return !(repeatCount > 0 && repeatCancelsClick);
}

bool Button::keysUsable(const InputEvent& record) const
{
    const bool padBound = padButton != noCode && padConnected();
    // A hot key counts only while a keyboard is attached. Without one, the answer rests on the pad
    // alone.
    if (hotKey != noCode && KeyTable::keyboardAttached())
        return isKeyPhase(record.phase) || (padBound && isPadPhase(record.phase));
    if (padBound)
        return isPadPhase(record.phase);
    return false;
}

bool Button::handleTouch(InputEvent* record)
{
    if (record == nullptr || !isVisible())
        return true;
    // A keys-only button drops other input only while a bound key or pad button can really be
    // used. With neither device present it falls through, so that touch and mouse can still work
    // it.
    if (keysOnly && !keysUsable(*record)) {
        const bool anyBound
            = (hotKey != noCode && KeyTable::keyboardAttached()) || (padButton != noCode && padConnected());
        if (anyBound)
            return true;
    }
    // A disabled button can still be dragged if dragsWhenDisabled is set, but no press handling is
    // reached.
    if (!isEnabled()) {
        if (dragsWhenDisabled)
            handleDragTouch(record);
        return true;
    }
    if (childrenFirst) {
        // A child's handler may destroy this button, so the weak pointer is checked before another
        // member is read. A false result from the children ends the handling here.
        const WeakPointer<Button> self(this);
        if (!UIComponent::handleTouch(record))
            return false;
        if (!alive(self))
            return true;
    }
    if (record->kind == InputEvent::GAMEPAD && !padConnected())
        return true;
    // Dragging sees the record before the phase handlers do, including records that they go on to
    // ignore.
    handleDragTouch(record);
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        return handleDown(record);
    case InputEvent::TOUCH_TAPPED:
        return handleTap(record);
    case InputEvent::TOUCH_MOVED:
    case InputEvent::POINTER_HOVER:
        return handleMove(record);
    case InputEvent::TOUCH_ENDED:
        return handleUp(record);
    case InputEvent::TOUCH_PRESSURE_CHANGED:
        return handleForce(record);
    case InputEvent::POINTER_WHEEL:
        return handleScroll(record);
    case InputEvent::KEY_DOWN:
    case InputEvent::GAMEPAD_PRESSED:
        return handleKeyDown(record);
    case InputEvent::KEY_UP:
    case InputEvent::GAMEPAD_RELEASED:
        return handleKeyUp(record);
    default:
        return true;
    }
}

bool Button::handleDown(InputEvent* record)
{
    if (!mouseAnywhere(*record) && !isInTouchRegion(record))
        return true;
    if (pressed) {
        // A hovering mouse shows the press look without a press; its button going down over the
        // button is the press itself, timed and placed there, so that a slow or slightly moved
        // click still counts from its own start rather than from a press that never happened.
        if (heldByHover && record->kind == InputEvent::MOUSE && record->index == touchId)
            return beginHoveredPress(record);
        // A further touch on a button that is already held does not take over the press; touchId
        // stays with the first one.
        return passTouchBegan;
    }
    touchId = record->index;
    pressed = true;
    // A threshold of 0 turns force handling off. Reaching the threshold is enough: with 0.5, a
    // force of 0.5 counts as forced.
    forcePressed = forceThreshold > 0.0f && forceThreshold <= record->force;
    enteredBySlide = false;
    pressTime = buttonClockNow();
    pressX = touchX = record->x;
    pressY = touchY = record->y;
    heldTime = 0.0f;
    // The flag is copied before any listener runs. After sendEvents returns false the handler
    // returns this copy and touches no member, and the other handlers follow the same pattern.
    const bool passes = passTouchBegan;
    animatePress(record, false);
    if (!sendEvents({ ButtonEventType::press }, record))
        return passes;
    if (forcePressed)
        sendEvents({ ButtonEventType::forcePressBegan }, record);
    return passes;
}

// Turns the look left by a hover into a real press. slideIn has already set touchId and pressed
// and played the press animation, so only the press point, times and force are taken afresh.
// Clearing enteredBySlide lets fireHoldRepeat treat the press as still.
bool Button::beginHoveredPress(InputEvent* record)
{
    heldByHover = false;
    enteredBySlide = false;
    forcePressed = forceThreshold > 0.0f && forceThreshold <= record->force;
    pressTime = buttonClockNow();
    pressX = touchX = record->x;
    pressY = touchY = record->y;
    heldTime = 0.0f;
    const bool passes = passTouchBegan;
    if (!sendEvents({ ButtonEventType::press }, record))
        return passes;
    if (forcePressed)
        sendEvents({ ButtonEventType::forcePressBegan }, record);
    return passes;
}

bool Button::handleTap(InputEvent* record)
{
    // Only a tap from a different finger than the one holding the button is turned away. A tap
    // with no press before it goes on and can click by itself.
    if (pressed && touchId != record->index)
        return true;
    if (!mouseAnywhere(*record) && !isInTouchRegion(record)) {
        if (pressed) {
            resetPressState();
            animateClick(record);
            sendEvents({ ButtonEventType::left }, record);
        }
        return true;
    }
    const bool passes = passTap;
    // The tap phase is not measured again for distance or duration, but a shown tooltip or an
    // earlier hold repeat can still cancel the click. The press then ends with a release and no
    // click.
    if (!clickAllowed(*record, false)) {
        const bool wasForced = forcePressed;
        resetPressState();
        animateRelease(record, false);
        if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded }, record))
            return passes;
        sendEvents({ ButtonEventType::release }, record);
        return passes;
    }
    // Saved before the reset, because the events sent afterwards depend on whether the press was
    // forced.
    const bool wasForced = forcePressed;
    resetPressState();
    animateClick(record);
    if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded, ButtonEventType::forceClick }, record))
        return passes;
    if (!sendEvents({ ButtonEventType::release, ButtonEventType::click }, record))
        return passes;
    // The double tap comes on top of release and click, not in their place. The test is for
    // equality, so a higher count in the same run of taps does not report it again.
    if (record->count == doubleTapCount)
        sendEvents({ ButtonEventType::doubleTap }, record);
    return passes;
}

bool Button::handleUp(InputEvent* record)
{
    if (!pressed || touchId != record->index)
        return true;
    if (!staysPressedOutside && !mouseAnywhere(*record) && !isInTouchRegion(record))
        return true;
    // Decided before endPress, which resets the press state that the decision is based on.
    const bool click = clickAllowed(*record, true);
    const bool passes = passTouchEnded;
    endPress(record, record, click);
    return passes;
}

// Ends a press in a fixed order: state, look, then events. A forced press that clicks sends
// forcePressEnded, forceClick, release and click; a plain one that does not click sends release
// alone. A false from sendEvents stops the rest. Listeners get record, while the animation gets
// lookRecord, which handleKeyUp passes as null.
void Button::endPress(InputEvent* record, InputEvent* lookRecord, bool click)
{
    const bool wasForced = forcePressed;
    resetPressState();
    if (click)
        animateClick(lookRecord);
    else
        animateRelease(lookRecord, false);
    if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded }, record))
        return;
    if (wasForced && click && !sendEvents({ ButtonEventType::forceClick }, record))
        return;
    if (sendEvents({ ButtonEventType::release }, record) && click)
        sendEvents({ ButtonEventType::click }, record);
}

bool Button::handleForce(InputEvent* record)
{
    if (!pressed || touchId != record->index)
        return true;
    // Events are sent on crossing the threshold, not on each change. With a threshold of 0.5,
    // forces of 0.25, 0.5, 0.75 and 0.25 send forcePressBegan at the second and forcePressEnded at
    // the fourth, followed by forceClick if the press is still.
    if (forceThreshold > 0.0f && !forcePressed && record->force >= forceThreshold) {
        forcePressed = true;
        sendEvents({ ButtonEventType::forcePressBegan }, record);
    } else if (forcePressed && !(forceThreshold > 0.0f && record->force >= forceThreshold)) {
        forcePressed = false;
        if (sendEvents({ ButtonEventType::forcePressEnded }, record) && isStill(*record))
            sendEvents({ ButtonEventType::forceClick }, record);
    }
    return true;
}

bool Button::handleMove(InputEvent* record)
{
    const bool hover = record->phase == InputEvent::POINTER_HOVER;
    // Without a press, a move matters only to a button that can be pressed by sliding in, and
    // cancelsOnMove rules that out.
    if (!pressed && (!slideInPresses || cancelsOnMove))
        return true;
    bool tracked = false;
    if (pressed) {
        // isStill measures time as well as distance, so a move that arrives after maxClickTime
        // ends the press even if the pointer has hardly shifted.
        if (cancelsOnMove && record->index == touchId && clickRequiresStillness && !isStill(*record)) {
            const bool wasForced = forcePressed;
            resetPressState();
            animateRelease(record, false);
            if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded }, record))
                return true;
            if (sendEvents({ ButtonEventType::release }, record) && hover && tooltipShowsOnPress())
                hideTooltip(restartDuration, tooltipHideDelay);
            return true;
        }
        // A tracked move counts as inside wherever the pointer is, so it cannot end the press by
        // leaving the region.
        tracked = ignoresRegionWhilePressed || mouseAnywhere(*record);
    }
    const bool passes = passTouchMoved;
    if (tracked) {
        touchX = record->x;
        touchY = record->y;
        if ((holdRepeat || reportsMoves) && !sendEvents({ ButtonEventType::moved }, record))
            return passes;
    } else if (!isInTouchRegion(record)) {
        // Leaving ends the press only for the finger that holds it. Listeners hear left first,
        // then forcePressEnded if it was forced, then release; no click follows.
        if (pressed && touchId == record->index && !staysPressedOutside) {
            const bool wasForced = forcePressed;
            resetPressState();
            animateRelease(record, false);
            if (!sendEvents({ ButtonEventType::left }, record))
                return true;
            if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded }, record))
                return true;
            if (sendEvents({ ButtonEventType::release }, record) && hover && tooltipShowsOnPress()
                && !tooltipClickable())
                hideTooltip(restartDuration, tooltipHideDelay);
        }
        return true;
    } else {
        touchX = record->x;
        touchY = record->y;
        if (!pressed) {
            // A false result can mean that the button is gone, so the tooltip step below is
            // skipped.
            if (!slideIn(record))
                return passes;
        } else if ((holdRepeat || reportsMoves) && !sendEvents({ ButtonEventType::moved }, record)) {
            return passes;
        }
    }
    followTooltip(*record, hover);
    return passes;
}

void Button::followTooltip(const InputEvent& record, bool hover)
{
    if (!tooltipShowsOnPress())
        return;
    if (hover || padPoints(record)) {
        // While hovering, the tooltip waits twice the usual delay.
        showTooltip(tooltipFadeIn, 2.0f * tooltipDelay);
        return;
    }
    const float ddx = record.x - pressX;
    const float ddy = record.y - pressY;
    // An offset of 6 by 8 is a distance of 10 and keeps the tooltip; 9 by 8 is about 12 and hides
    // it, unless it can be clicked.
    if (std::sqrt(ddx * ddx + ddy * ddy) > tooltipMoveSlack && !tooltipClickable())
        hideTooltip(restartDuration, -1.0f);
}

bool Button::slideIn(InputEvent* record)
{
    pressed = true;
    forcePressed = forceThreshold > 0.0f && forceThreshold <= record->force;
    enteredBySlide = true;
    touchId = record->index;
    heldTime = 0.0f;
    animatePress(record, false);
    // Telling the other buttons can run code that destroys this one, so it is checked before the
    // events are sent.
    const WeakPointer<Button> self(this);
    notifyOtherButtonsTouchTaken(this, touchId);
    if (!alive(self))
        return false;
    // A hovering pointer shows the pressed look without reporting a press.
    const bool mouseUp = record->kind == InputEvent::MOUSE && record->phase == InputEvent::POINTER_HOVER;
    // Remembered so that handleDown can turn this look into a press when the mouse button goes
    // down.
    heldByHover = mouseUp;
    if (!sendEvents({ ButtonEventType::entered }, record))
        return false;
    if (!mouseUp && !sendEvents({ ButtonEventType::press }, record))
        return false;
    return !forcePressed || sendEvents({ ButtonEventType::forcePressBegan }, record);
}

bool Button::handleScroll(InputEvent* record)
{
    // A dy of 0 matches neither direction, so the record is passed on.
    if (!((scrollUpPresses && record->dy > 0.0f) || (scrollDownPresses && record->dy < 0.0f)))
        return true;
    touchId = record->index;
    pressed = true;
    pressTime = buttonClockNow();
    pressX = touchX = record->x;
    pressY = touchY = record->y;
    animatePress(record, false);
    if (!sendEvents({ ButtonEventType::press }, record))
        return false;
    // One wheel record makes a complete press: release and click follow in the same call, with no
    // later record to wait for. Whatever the listeners answer, the result is false.
    const bool wasForced = forcePressed;
    resetPressState();
    animateClick(record);
    if (wasForced && !sendEvents({ ButtonEventType::forcePressEnded }, record))
        return false;
    sendEvents({ ButtonEventType::release, ButtonEventType::click }, record);
    return false;
}

// Key codes and pad codes both arrive in index, so the caller's phase decides which set to search;
// the same number may be bound in both.
bool Button::codeMatches(const InputEvent& record, bool keys) const
{
    const std::int32_t code = record.index;
    if (keys)
        return code == hotKey || extraHotKeys.count(code) != 0;
    return code == padButton || extraPadButtons.count(code) != 0;
}

bool Button::handleKeyDown(InputEvent* record)
{
    const bool keys = record->phase == InputEvent::KEY_DOWN;
    // The pressed test also drops repeated key-down records while the key is held, as well as a
    // second bound key.
    if (!keysEnabled || pressed || !codeMatches(*record, keys))
        return true;
    touchId = record->index;
    pressed = true;
    forcePressed = false;
    enteredBySlide = false;
    pressTime = buttonClockNow();
    heldTime = 0.0f;
    // A key has no position. With both points at zero, fireHoldRepeat finds no movement and treats
    // the press as still.
    pressX = pressY = touchX = touchY = 0.0f;
    const bool passes = passTouchBegan;
    animatePress(record, false);
    sendEvents({ ButtonEventType::press }, record);
    return passes;
}

bool Button::handleKeyUp(InputEvent* record)
{
    const bool keys = record->phase == InputEvent::KEY_UP;
    if (!pressed || touchId != record->index || !codeMatches(*record, keys))
        return true;
    // The time limit is tested here because clickAllowed is asked without stillness, which would
    // compare positions that a key does not have. A key held longer than maxClickTime gives a
    // release without a click.
    const bool click = buttonClockNow() - pressTime <= maxClickTime && clickAllowed(*record, false);
    const bool passes = click ? passTap : passTouchEnded;
    endPress(record, nullptr, click);
    return passes;
}

bool Button::isInTouchRegion(InputEvent* record)
{
    // Stands before the null check, so a button that accepts input anywhere says yes even without
    // a record.
    if (acceptsAnywhere)
        return true;
    if (record == nullptr)
        return false;
    if (hasTouchRegion) {
        const TouchRegion& r = touchRegion;
        // The kind tells which point of the rectangle x and y name. By default x is the right
        // edge: with x 100 and width 40, left is 60, against 100 for the left kinds and 80 for
        // centred.
        float left = r.x - r.width;
        if (r.kind == TouchRegionKind::topLeft || r.kind == TouchRegionKind::bottomLeft)
            left = r.x;
        else if (r.kind == TouchRegionKind::centred)
            left = r.x - r.width / 2.0f;
        // By default y is the top edge, with y growing upwards: y 50 and height 20 give a bottom
        // of 30, against 50 for the bottom kinds and 40 for centred. Points on the edges count as
        // inside.
        float bottom = r.y - r.height;
        if (r.kind == TouchRegionKind::bottomLeft || r.kind == TouchRegionKind::bottomRight)
            bottom = r.y;
        else if (r.kind == TouchRegionKind::centred)
            bottom = r.y - r.height / 2.0f;
        if (record->x >= left && record->x <= left + r.width && record->y >= bottom && record->y <= bottom + r.height)
            return true;
    }
    // Missing the region is not final. With hitTestsBounds set, the button's own shape is tried as
    // well, so the region adds to it.
    return hitTestsBounds && hitTest(record, hitTestIncludesHidden, record->x, record->y) != 0;
}

void Button::setTouchRegion(float threshold, float rx, float ry, float rw, float rh)
{
    // The force threshold is set along with the rectangle, while the region's kind is left as it
    // was.
    forceThreshold = threshold;
    hasTouchRegion = true;
    touchRegion.x = rx;
    touchRegion.y = ry;
    touchRegion.width = rw;
    touchRegion.height = rh;
}

void Button::clearTouchRegion()
{
    // Zero turns force handling off. If a forced press is under way, the next pressure record
    // makes handleForce end it.
    forceThreshold = 0.0f;
    hasTouchRegion = false;
}

void Button::releaseOnTouchBegan(std::int32_t finger)
{
    if (touchId == finger)
        release();
}

void Button::releaseOnTouchEnded(std::int32_t finger)
{
    if (touchId == finger)
        release();
}

void Button::releaseOnTouchTaken(std::int32_t finger)
{
    if (pressed && touchId == finger)
        release();
}

void Button::cancelPressForModal(Event* event)
{
    (void)event;
    // Nothing happens unless a cover service is installed and reports a cover.
    if (!buttonServices().modalCoverShown || !buttonServices().modalCoverShown() || !cancelsOnModal || !pressed)
        return;
    release();
    if (tooltipShowsOnPress())
        hideTooltip(restartDuration, -1.0f);
    // No input caused this release, so listeners receive a null record and must cope with it. No
    // click is sent.
    sendEvents({ ButtonEventType::release }, nullptr);
}

void Button::setVisible(bool on, float delay)
{
    UIComponent::setVisible(on, delay);
    // Asks for the resulting state instead of trusting the argument, so the press is released only
    // if the button is hidden once the base call returns. disable() does the same.
    if (!isVisible())
        release();
}

void Button::disable()
{
    UIComponent::disable();
    if (!isEnabled())
        release();
}

// ---- Hold repeat and the frame update -------------------------------------------------------

void Button::setHoldRepeat(float interval, bool constantRate)
{
    holdRepeat = true;
    // The countdown starts full, so the first repeat comes a whole interval into the hold. It is
    // run down by onFrameUpdate, which is why updating has to be started here.
    repeatInterval = repeatCountdown = interval;
    constantRepeatRate = constantRate;
    startUpdatingIfNeeded();
}

void Button::fireHoldRepeat()
{
    const float ddx = touchX - pressX;
    const float ddy = touchY - pressY;
    const bool still = !enteredBySlide && ddx * ddx + ddy * ddy < clickTolerance * clickTolerance;
    const WeakPointer<Button> self(this);
    // A long press is reported only before the first repeat is counted, and not for a press that
    // slid in or moved away.
    if (still && repeatCount == 0 && !sendEvents({ ButtonEventType::longPress }, nullptr))
        return;
    if (!(repeatsOnlyWhenStill && !still) && !sendEvents({ ButtonEventType::holdRepeat }, nullptr))
        return;
    // A listener may have ended the press. Counting a repeat now would carry over into the next
    // press, where clickAllowed could refuse the click.
    if (!pressed)
        return;
    ++repeatCount;
    // Unless the rate is constant, each wait is half the one before: an interval of 0.8 gives
    // waits of 0.8, 0.4, 0.2 and so on.
    repeatCountdown
        = constantRepeatRate ? repeatInterval : std::max(0.0f, repeatInterval * std::ldexp(1.0f, -repeatCount));
}

void Button::startUpdatingIfNeeded()
{
    if (updating)
        return;
    if (hasTooltip() || (animatesBackgroundFrames && backgroundLastFrame() > 1) || holdRepeat)
        startUpdating();
}

void Button::startUpdating()
{
    // The flag keeps the frame listener from being added twice, which would advance the hold time
    // and the background twice per frame.
    if (updating)
        return;
    updating = true;
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &Button::onFrameUpdate));
}

void Button::setBackgroundFrame(std::int32_t frame)
{
    backgroundFrame = frame;
    // While updating, the frame is just a target that onFrameUpdate walks towards, one frame per
    // update. Otherwise the background jumps there at once.
    if (!updating && animatesBackgroundFrames)
        if (Sprite* background = getBackground(); background != nullptr)
            background->gotoFrame(static_cast<float>(frame));
}

void Button::onFrameUpdate(Event* event)
{
    (void)event;
    if (hasTooltip() && tooltipShowsOnPress() && isTooltipShown()
        && (alpha <= 0.0f || culled || (touchId == noCode && !tooltipClickable())))
        hideTooltip(restartDuration, tooltipHideDelay);
    if (Sprite* background = getBackground(); animatesBackgroundFrames && background != nullptr) {
        const float at = background->framePosition;
        if (at < static_cast<float>(backgroundFrame))
            background->nextFrame();
        else if (at > static_cast<float>(backgroundFrame))
            background->prevFrame();
    }
    // The target falls back to 0 on each update and is raised to the last frame further down while
    // the hold counts. The background thus plays forwards during a hold and backwards after it.
    if (holdRepeat)
        setBackgroundFrame(0);
    if (touchId == noCode)
        return;
    const float step = frameTime();
    heldTime += step;
    // heldTime has already grown by now, so a focused button or one that was slid into still
    // measures its hold even though it does not repeat.
    if ((enteredBySlide && !repeatsAfterSlideIn) || !holdRepeat || isFocused())
        return;
    setBackgroundFrame(backgroundLastFrame());
    repeatCountdown -= step;
    // At most one repeat fires per update, however long the frame took.
    if (repeatCountdown <= 0.0f)
        fireHoldRepeat();
}

// ---- Pressed-look setters --------------------------------------------------------------------

void Button::setPressedScale(float pressedValue, float normalValue)
{
    scalesOnPress = true;
    pressedScale = pressedValue;
    // A negative normal value means the current one is kept as normal, a rule the setters below
    // share. Here scaleX stands for both axes, so a different y scale is lost.
    normalScale = normalValue < 0.0f ? scaleX : normalValue;
    const float value = pressed ? pressedScale : normalScale;
    setScale(value, value, scaleZ);
}

void Button::setPressedRotation(float pressedValue, float normalValue)
{
    rotatesOnPress = true;
    pressedRotation = pressedValue;
    normalRotation = normalValue < 0.0f ? rotationZ : normalValue;
    setRotation(rotationX, rotationY, pressed ? pressedRotation : normalRotation);
}

void Button::setPressedAlpha(float pressedValue, float normalValue)
{
    fadesOnPress = true;
    // The two fades share pressedAlpha and normalAlpha, so turning one on turns the other off.
    fadesBackgroundOnPress = false;
    pressedAlpha = pressedValue;
    normalAlpha = normalValue < 0.0f ? alpha : normalValue;
    setAlpha(pressed ? pressedAlpha : normalAlpha);
}

void Button::setPressedBackgroundAlpha(float pressedValue, float normalValue)
{
    fadesBackgroundOnPress = true;
    fadesOnPress = false;
    Sprite* background = getBackground();
    pressedAlpha = pressedValue;
    normalAlpha = normalValue < 0.0f ? (background != nullptr ? background->alpha : 1.0f) : normalValue;
    if (background != nullptr)
        background->setAlpha(pressed ? pressedAlpha : normalAlpha);
}

void Button::setPressedColor(std::int32_t pressedValue, std::int32_t normalValue)
{
    tintsOnPress = true;
    Sprite* background = getBackground();
    pressedColor = pressedValue;
    normalColor = normalValue < 0 ? (background != nullptr ? background->getColor() : white) : normalValue;
    if (background != nullptr)
        background->setColorRecursive(pressed ? pressedColor : normalColor);
}

void Button::setPressedDarken(float factor)
{
    if (factor < 0.0f)
        factor = defaultDarkenFactor;
    const Sprite* background = getBackground();
    const std::int32_t base = background != nullptr ? background->getColor() : white;
    std::int32_t darkened = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        // Each colour channel is darkened separately: 0x804020 with a factor of 0.5 becomes
        // 0x402010.
        const std::int32_t channel = (base >> shift) & 0xFF;
        // A factor above 1 would push a channel below 0: each channel stays in 0..255.
        const auto moved
            = static_cast<std::int32_t>(static_cast<float>(channel) - static_cast<float>(channel) * factor);
        darkened |= std::clamp(moved, 0, 0xFF) << shift;
    }
    // The -1 makes setPressedColor keep the background's current colour as the normal one.
    setPressedColor(darkened, -1);
}

void Button::restoreColor()
{
    if (!tintsOnPress)
        return;
    if (Sprite* background = getBackground(); background != nullptr)
        background->setColor(normalColor, background->alpha);
    tintsOnPress = false;
}

void Button::restoreBackgroundAlpha()
{
    if (!fadesBackgroundOnPress)
        return;
    if (Sprite* background = getBackground(); background != nullptr)
        background->setAlpha(normalAlpha);
    fadesBackgroundOnPress = false;
}

DisplayObject* Button::setOverlay(DisplayObject* shown, bool replacesBackground, float ox, float oy)
{
    // Passing the overlay already in place moves it without destroying it. Passing null destroys
    // the old one and leaves none.
    if (DisplayObject* old = overlay.get(); old != nullptr && old != shown)
        old->destroy(true);
    overlay.set(shown);
    overlayReplacesBackground = replacesBackground;
    if (shown == nullptr)
        return nullptr;
    shown->setPosition2D(ox, oy);
    Sprite* background = getBackground();
    // Places the overlay directly above the background: a background at index 2 puts it at 3.
    // Without a background it goes to the bottom.
    const int at = background != nullptr ? getChildIndex(background) + 1 : 0;
    addChildAt(shown, std::max(at, 0));
    // Matches the present state, so an overlay set in the middle of a press shows at once.
    shown->setRenderEnabled(pressed ? 1 : 0);
    return shown;
}
