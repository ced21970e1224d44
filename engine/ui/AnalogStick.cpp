/*
 * Turns touches, a hot key or pad input into a held stick, and the knob's distance from its base
 * into two axis values. Each input kind has its own handler; a press goes through one shared
 * routine that records who holds the stick, and a release puts the knob back. The axes are worked
 * out on demand from the sprites' positions, unless direction keys decide them first. The
 * per-frame update raises the intensity and sends the repeat event while held. A derived stick
 * publishes the result as properties of the application dispatcher.
 */
#include "engine/ui/AnalogStick.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero counts as positive.
float signOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// The application dispatcher, or null without an application.
EventDispatcher* applicationDispatcher()
{
    // The hook may be unset, and calling an empty one would fail.
    return windowHooks().globalDispatcher ? windowHooks().globalDispatcher() : nullptr;
}

} // namespace

AnalogStick::AnalogStick()
{
    className = "AnalogStick";
    knob = new Sprite();
    addChildWithId(AnalogStickChild::knob, knob);
    // A holding touch that moves off the stick keeps it; the hold repeat runs the button's
    // per-frame update (this stick's) on every frame while held.
    slideInPresses = false;
    staysPressedOutside = true;
    repeatCancelsClick = false;
    enableHoldRepeat(0.0f, true);
}

AnalogStick::~AnalogStick() = default;

// The button's background serves as the stick's base, so it can be null and callers test it.
Sprite* AnalogStick::base() const
{
    return getBackground();
}

float AnalogStick::radius() const
{
    // A negative stickRadius selects half the base's width as measured by the last layout. Zero is
    // taken as given and leaves the stick without a direction.
    return stickRadius >= 0.0f ? stickRadius : halfBaseWidth;
}

float AnalogStick::knobInset() const
{
    // Keeps the knob's edge, not its centre, within the radius: a knob 40 wide takes 20 off the
    // travel.
    return knobCentreReachesRadius || knob == nullptr ? 0.0f : knob->width * 0.5f;
}

float AnalogStick::knobTravel() const
{
    // Negative when the knob's half width exceeds the radius, so the placing methods raise it to
    // 0.
    return radius() - knobInset();
}

void AnalogStick::setAxisKeys(std::int32_t up, std::int32_t down, std::int32_t left, std::int32_t right)
{
    // The order must agree with the key constants that index this array when the axes are read.
    axisKeys = { up, down, left, right };
    applyKeyMapping();
}

void AnalogStick::applyKeyMapping()
{
    // One assigned key out of the four is enough. The hot key is cleared after the base call, so
    // whatever that call leaves in it does not remain.
    const bool ownKeys = std::any_of(axisKeys.begin(), axisKeys.end(), [](std::int32_t key) { return key != noCode; });
    Button::applyKeyMapping();
    // The axes read the action's own keys; the hot key would hold the stick as well.
    if (ownKeys)
        hotKey = noCode;
}

void AnalogStick::setStickArea(float areaWidth, float areaHeight)
{
    // The area is given in scaled units and stored unscaled: a width of 300 at scale 1.5 is stored
    // as 200. A scale of 0 is read as 1 to avoid dividing by it.
    const float sx = scaleX != 0.0f ? scaleX : 1.0f;
    const float sy = scaleY != 0.0f ? scaleY : 1.0f;
    Sprite* baseSprite = base();
    if (areaWidth > 0.0f && areaHeight > 0.0f) {
        stickArea = true;
        hiddenWhenIdle = true;
        sizeFromBackground = false;
        width = areaWidth / sx;
        height = areaHeight / sy;
        // A stick in use keeps its look; hiding it here would make it vanish under the finger.
        if (!isStickPressed()) {
            stopLookAnimations();
            setLookAlphas(0.0f, 0.0f);
        }
    } else {
        stickArea = false;
        hiddenWhenIdle = false;
        sizeFromBackground = true;
        if (baseSprite != nullptr) {
            width = baseSprite->width;
            height = baseSprite->height;
        }
    }
    // Runs last, since it centres the sprites in the size just chosen.
    updateLayout();
}

void AnalogStick::updateLayout()
{
    Button::updateLayout();
    Sprite* baseSprite = base();
    if (baseSprite == nullptr || knob == nullptr)
        return;
    if (sizeFromBackground && baseSprite->width > 0.0f && baseSprite->height > 0.0f) {
        width = baseSprite->width;
        height = baseSprite->height;
    }
    // Refreshes the default radius, so a new base image takes effect here.
    halfBaseWidth = baseSprite->width * 0.5f;
    baseSprite->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    knob->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    // While held, the sprites stay where the input put them; centring them would wipe out the
    // current direction.
    if (!isStickPressed()) {
        baseSprite->setPosition(width * 0.5f, height * 0.5f, 0.0f);
        knob->setPosition(baseSprite->x, baseSprite->y, 0.0f);
    }
}

void AnalogStick::disable()
{
    Button::disable();
    // Without this, a stick disabled while held would keep its holder and its direction.
    release();
}

void AnalogStick::setLookAlphas(float knobAlpha, float baseAlpha)
{
    if (knob != nullptr)
        knob->setAlpha(knobAlpha);
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        baseSprite->setAlpha(baseAlpha);
}

// Needed before an alpha is set directly or a new fade starts; otherwise a fade still running
// would go on writing the same field.
void AnalogStick::stopLookAnimations()
{
    if (knob != nullptr)
        defaultAnimator().stopAnimationsOf(knob, true);
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        defaultAnimator().stopAnimationsOf(baseSprite, true);
}

void AnalogStick::fadeIdleLookIn(float delay)
{
    // With neither idle mode on, the sprites stay as they are and need no fade.
    if (!dimmedWhenIdle && !hiddenWhenIdle)
        return;
    stopLookAnimations();
    if (knob != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), knob, 0, &knob->alpha, 0, fadeSeconds, 1.0f, delay);
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), baseSprite, 0, &baseSprite->alpha, 0, fadeSeconds, 1.0f, delay);
}

void AnalogStick::fadeIdleLookOut(float delay)
{
    float knobAlpha = 0.0f;
    // Hiding wins over dimming. The base fades to 0 in both modes; only the knob can remain
    // faintly visible.
    if (hiddenWhenIdle)
        knobAlpha = 0.0f;
    else if (dimmedWhenIdle)
        knobAlpha = dimmedKnobAlpha;
    else
        return;
    stopLookAnimations();
    if (knob != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), knob, 0, &knob->alpha, 0, fadeSeconds, knobAlpha, delay);
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), baseSprite, 0, &baseSprite->alpha, 0, fadeSeconds, 0.0f, delay);
}

void AnalogStick::setHiddenWhenIdle(bool on)
{
    if (on == hiddenWhenIdle)
        return;
    hiddenWhenIdle = on;
    stopLookAnimations();
    // A held stick stays fully visible when the mode is turned on, and the fade after its release
    // hides it.
    const float value = on && !isStickPressed() ? 0.0f : 1.0f;
    setLookAlphas(value, value);
}

void AnalogStick::setDimmedWhenIdle(bool on)
{
    if (on == dimmedWhenIdle)
        return;
    dimmedWhenIdle = on;
    stopLookAnimations();
    // When hiding is on as well, the knob goes to 0 instead of the dimmed value.
    if (on && !isStickPressed())
        setLookAlphas(hiddenWhenIdle ? 0.0f : dimmedKnobAlpha, 0.0f);
    else
        setLookAlphas(1.0f, 1.0f);
}

// Returns nothing despite its name: in area mode it moves the base to the knob, so the offset
// between them, and with it the knob's axis values, becomes 0.
void AnalogStick::getKnobOffset()
{
    if (!stickArea || knob == nullptr)
        return;
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        baseSprite->setPosition(knob->x, knob->y, 0.0f);
}

void AnalogStick::placeKnobToward(float targetX, float targetY)
{
    Sprite* baseSprite = base();
    if (baseSprite == nullptr || knob == nullptr)
        return;
    // Starting from the centre means the early returns below leave the knob at rest.
    knob->setPosition(baseSprite->x, baseSprite->y, 0.0f);
    const float r = radius();
    if (r <= 0.0f)
        return;
    if (knobFollowsTouch) {
        // Each axis is limited separately, so the knob can reach the corners of a square. The
        // lower bound of 0 keeps the clamp's limits in order.
        const float reach = std::max(0.0f, r - knobInset());
        knob->setPosition(std::clamp(targetX, baseSprite->x - reach, baseSprite->x + reach),
            std::clamp(targetY, baseSprite->y - reach, baseSprite->y + reach), 0.0f);
        return;
    }
    const float dx = targetX - baseSprite->x;
    const float dy = targetY - baseSprite->y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A target exactly on the centre has no direction, and the division below would be by zero.
    if (distance <= 0.0f)
        return;
    // The knob stops at the end of its travel but keeps its direction. With radius 60 and a knob
    // 40 wide, a target 30 and 40 away is 50 distant; the travel is 40 and the offset 24 and 32.
    const float travel = std::min(std::max(0.0f, knobTravel()), distance);
    knob->setPosition(baseSprite->x + dx / distance * travel, baseSprite->y + dy / distance * travel, 0.0f);
}

void AnalogStick::placeKnobByVector(float vx, float vy)
{
    Sprite* baseSprite = base();
    if (baseSprite == nullptr || knob == nullptr)
        return;
    if (knobFollowsTouch) {
        placeKnobToward(baseSprite->x + vx, baseSprite->y + vy);
        return;
    }
    knob->setPosition(baseSprite->x, baseSprite->y, 0.0f);
    const float r = radius();
    const float length = std::sqrt(vx * vx + vy * vy);
    if (r <= 0.0f || length <= 0.0f)
        return;
    // The vector's length is a share of the radius: with radius 60 and travel 40, (0.3, 0.4) has
    // length 0.5 and moves the knob 30, to an offset of 18 and 24. Longer vectors stop at 40.
    const float travel = std::min(std::max(0.0f, knobTravel()), r * length);
    knob->setPosition(baseSprite->x + vx / length * travel, baseSprite->y + vy / length * travel, 0.0f);
}

// The common start of a hold by touch, key or pad. The holder's id is what later records are
// compared with. The force flag is cleared here, so a caller that needs it must set it afterwards.
// With the countdown at 0, the next frame update already sends a repeat event.
void AnalogStick::holdBy(std::int32_t holder, float startIntensity)
{
    stickPressed = true;
    pressed = true;
    forcePressed = false;
    touchId = holder;
    intensity = startIntensity;
    heldTime = 0.0f;
    repeatCount = 0;
    repeatCountdown = 0.0f;
}

void AnalogStick::sendButtonEvent(std::int32_t type, InputEvent* record)
{
    dispatchButtonEvent(type, record);
}

void AnalogStick::animatePress(InputEvent* record, bool restart)
{
    (void)restart;
    if (record == nullptr)
        return;
    const std::array<float, 2> local = globalToLocal(false, record->x, record->y);
    Sprite* baseSprite = base();
    // In area mode the stick appears where the finger lands, so the press itself gives no
    // direction.
    if (stickArea && baseSprite != nullptr && knob != nullptr) {
        baseSprite->setPosition(local[0], local[1], 0.0f);
        knob->setPosition(local[0], local[1], 0.0f);
    }
    // A fixed stick starts at intensity 0 and is raised per frame, which softens the jump when it
    // is touched off centre. An area stick starts centred and needs no such ramp.
    holdBy(record->index, stickArea ? 1.0f : 0.0f);
    fadeIdleLookIn(stickArea ? areaFadeDelay : 0.0f);
    placeKnobToward(local[0], local[1]);
    hideTooltip(tooltipDismissSeconds, 0.0f);
    // Sent last, so a listener finds the hold recorded and the knob in place.
    sendButtonEvent(ButtonEventType::press, record);
}

void AnalogStick::release()
{
    stickPressed = false;
    forcePressed = false;
    resetPressState();
    touchId = noCode;
    heldTime = 0.0f;
    // Back on the base, wherever that is now: in area mode this is where the press put it, until
    // the next layout.
    if (Sprite* baseSprite = base(); baseSprite != nullptr && knob != nullptr)
        knob->setPosition(baseSprite->x, baseSprite->y, 0.0f);
    fadeIdleLookOut(stickArea ? areaFadeDelay : 0.0f);
}

void AnalogStick::releaseOnTouchBegan(std::int32_t finger)
{
    // Another finger's touch does not end the hold.
    if (isStickPressed() && touchId == finger)
        release();
}

void AnalogStick::releaseOnTouchEnded(std::int32_t finger)
{
    if (isStickPressed() && touchId == finger)
        release();
}

bool AnalogStick::inTouchRegion(float localX, float localY) const
{
    // Tests the full rectangle, edges included, not the circle of the base.
    return localX >= 0.0f && localY >= 0.0f && localX <= width && localY <= height;
}

bool AnalogStick::isStickPadButton(std::int32_t code) const
{
    // noCode is ruled out first, because an unset pad button could compare equal to it.
    return code != noCode && (code == padButton || extraPadButtons.count(code) != 0);
}

// False means the stick has used the record. Records its own handlers decline go on to the
// button's handling; null and a disabled stick return true at once.
bool AnalogStick::handleTouch(InputEvent* record)
{
    if (record == nullptr || !isEnabled())
        return true;
    if (record->kind == InputEvent::KEY)
        return handleKeyRecord(record) ? false : Button::handleTouch(record);
    if (record->kind == InputEvent::GAMEPAD)
        return handlePadRecord(record) ? false : Button::handleTouch(record);
    if (record->kind == InputEvent::TOUCH || record->kind == InputEvent::MOUSE)
        return handleTouchRecord(record) ? false : Button::handleTouch(record);
    return Button::handleTouch(record);
}

bool AnalogStick::handleTouchRecord(InputEvent* record)
{
    const std::array<float, 2> local = globalToLocal(false, record->x, record->y);
    const bool inside = inTouchRegion(local[0], local[1]);
    // Later phases count only for the touch that started the hold, so a second finger cannot move
    // or end it.
    const bool holding = isStickPressed() && touchId == record->index;
    const bool forceReached = forceThreshold > 0.0f && record->force >= forceThreshold;
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        if (isStickPressed() || !inside)
            return false;
        animatePress(record, false);
        // Set after the press, which clears it. It marks a hold that ends as soon as the force
        // drops.
        forcePressed = forceReached;
        return true;
    case InputEvent::TOUCH_MOVED:
    case InputEvent::TOUCH_PRESSURE_CHANGED:
        // A touch that did not start a hold can still take the stick by pressing hard enough
        // inside it.
        if (!isStickPressed() && forceReached && inside) {
            animatePress(record, false);
            forcePressed = true;
            return true;
        }
        if (!holding)
            return false;
        // A pressure change alone leaves the knob where it is.
        if (record->phase == InputEvent::TOUCH_MOVED)
            placeKnobToward(local[0], local[1]);
        // A hold by force ends when the force falls below the threshold or the finger leaves the
        // rectangle. An ordinary hold continues outside it.
        if (forcePressed && (!forceReached || !inside)) {
            release();
            sendButtonEvent(ButtonEventType::release, record);
        }
        return true;
    case InputEvent::TOUCH_TAPPED:
    case InputEvent::TOUCH_ENDED:
        if (!holding)
            return false;
        // The state is reset before the event goes out, so listeners find the knob back on its
        // base. There is no test of the position: lifting the finger outside ends the hold too.
        release();
        sendButtonEvent(ButtonEventType::release, record);
        return true;
    default:
        return false;
    }
}

bool AnalogStick::handleKeyRecord(InputEvent* record)
{
    if (hotKey == noCode || record->index != hotKey)
        return false;
    if (record->phase == InputEvent::KEY_DOWN) {
        // A repeated key-down during a hold is used up without a second press event.
        if (!isStickPressed()) {
            holdBy(keyTouchId, 1.0f);
            sendButtonEvent(ButtonEventType::press, record);
        }
        return true;
    }
    if (record->phase == InputEvent::KEY_UP) {
        release();
        sendButtonEvent(ButtonEventType::release, record);
        return true;
    }
    return false;
}

bool AnalogStick::handlePadRecord(InputEvent* record)
{
    const std::int32_t code = record->index;
    if (!isStickPadButton(code))
        return false;
    // Codes in this range carry a direction in x and y; other codes are plain buttons, which hold
    // the stick without moving the knob.
    const bool stickInput = code >= firstPadStick && code <= lastPadStick;
    if (record->phase == InputEvent::GAMEPAD_PRESSED && !isStickPressed()) {
        // A directional input on a fixed stick ramps up from 0 like a touch; plain buttons and
        // area sticks start at full intensity.
        holdBy(code, stickInput && !stickArea ? 0.0f : 1.0f);
        if (!stickInput) {
            sendButtonEvent(ButtonEventType::press, record);
            return true;
        }
        fadeIdleLookIn(stickArea ? areaFadeDelay : 0.0f);
        placeKnobByVector(record->x, record->y);
        sendButtonEvent(ButtonEventType::press, record);
        return true;
    }
    // A second pressed record from the holding input is treated as movement, so it sends no new
    // press event.
    if ((record->phase == InputEvent::GAMEPAD_HELD || record->phase == InputEvent::GAMEPAD_PRESSED) && stickInput
        && isStickPressed() && touchId == code) {
        placeKnobByVector(record->x, record->y);
        return true;
    }
    if (record->phase == InputEvent::GAMEPAD_RELEASED) {
        // Letting go of a directional input that does not hold the stick leaves the hold alone.
        if (stickInput && touchId != code)
            return false;
        release();
        sendButtonEvent(ButtonEventType::release, record);
        return true;
    }
    return false;
}

// True while an assigned direction key is down and also while the stick is held by other means.
// The axis methods use it as their test for activity.
bool AnalogStick::isKeyControlled() const
{
    if (KeyTable::keyboardAttached() && keysEnabled)
        for (const std::int32_t key : axisKeys)
            if (key != noCode && KeyTable::isDown(key))
                return true;
    return stickPressed;
}

// The flag separates "no key has a say" from a real value, so the caller knows when to read the
// knob instead. A connected pad 0 turns the keys off, and an axis needs both of its keys assigned.
float AnalogStick::keyAxis(std::int32_t negativeKey, std::int32_t positiveKey, bool& decided) const
{
    decided = false;
    if (!KeyTable::keyboardAttached() || IGamePad::instance()->isConnected(0))
        return 0.0f;
    if (negativeKey == noCode || positiveKey == noCode)
        return 0.0f;
    const bool negative = KeyTable::isDown(negativeKey);
    const bool positive = KeyTable::isDown(positiveKey);
    if (!negative && !positive)
        return 0.0f;
    decided = true;
    // The negative key wins a tie, as it is read first.
    return negative ? -1.0f : 1.0f;
}

float AnalogStick::knobAxis(float offset) const
{
    if (std::fabs(offset) <= deadZone)
        return 0.0f;
    // The dead zone is taken off the range as well as the offset, so values grow from 0 at its
    // edge. With radius 60, inset 20 and dead zone 5 the span is 35, and an offset of 22.5 gives
    // 17.5 / 35 = 0.5.
    const float span = radius() - knobInset() - deadZone;
    // No room to travel: the stick cannot report a direction.
    if (radius() <= 0.0f || span <= 0.0f)
        return 0.0f;
    float a = (offset - deadZone * signOf(offset)) / span;
    // Past the limit the value snaps to exactly 1 or -1, so full deflection does not depend on
    // rounding.
    if (std::fabs(a) > axisLimit)
        a = signOf(a);
    return a * intensity;
}

float AnalogStick::getAxisX() const
{
    // This is the stick's own alpha. The idle fades change the two sprites' alphas, so they do not
    // silence the axes.
    if (!isVisible() || !isKeyControlled() || alpha <= 0.0f)
        return 0.0f;
    bool decided = false;
    const float keyed = keyAxis(axisKeys[keyLeft], axisKeys[keyRight], decided);
    // A pressed key replaces the knob's value; the two are not added, and the intensity is not
    // applied to it.
    if (decided)
        return keyed;
    const Sprite* baseSprite = base();
    if (baseSprite == nullptr || knob == nullptr)
        return 0.0f;
    return knobAxis(knob->x - baseSprite->x);
}

float AnalogStick::getAxisY() const
{
    if (!isVisible() || !isKeyControlled() || alpha <= 0.0f)
        return 0.0f;
    bool decided = false;
    // Down is the negative key, so the up key gives 1.
    const float keyed = keyAxis(axisKeys[keyDown], axisKeys[keyUp], decided);
    if (decided)
        return keyed;
    const Sprite* baseSprite = base();
    if (baseSprite == nullptr || knob == nullptr)
        return 0.0f;
    return knobAxis(knob->y - baseSprite->y);
}

float AnalogStick::getMagnitude() const
{
    if (!isVisible() || !isKeyControlled())
        return 0.0f;
    const float ax = getAxisX();
    const float ay = getAxisY();
    return std::sqrt(ax * ax + ay * ay) * intensity;
}

std::int8_t AnalogStick::getPackedDirection(std::int32_t steps) const
{
    // Shifts each axis from -1..1 to 0..2n, so four bits can hold it without a sign. With n = 7, x
    // = 1 and y = 0 become 14 and 7, packed as 0xE7. A reader needs the same n to undo it.
    const float n = static_cast<float>(std::clamp(steps, 0, maxDirectionSteps));
    const auto packedX = static_cast<std::int32_t>(std::round(getAxisX() * n + n));
    const auto packedY = static_cast<std::int32_t>(std::round(getAxisY() * n + n));
    return static_cast<std::int8_t>(((packedX & 0xF) << 4) | (packedY & 0xF));
}

void AnalogStick::onFrameUpdate(Event* event)
{
    (void)event;
    if (Sprite* baseSprite = base(); baseSprite != nullptr && baseSprite->frameCount > 1) {
        // Moves the base's animation one frame per update towards the target, so it runs forwards
        // while held and backwards after release.
        if (baseSprite->currentFrame() < backgroundFrame)
            baseSprite->nextFrame();
        else if (baseSprite->currentFrame() > backgroundFrame)
            baseSprite->prevFrame();
    }
    // The target falls back to the first frame here and is set to the last one below while held;
    // the next update acts on it.
    backgroundFrame = 0;
    if (!isStickPressed())
        return;
    heldTime += frameTime();
    // At a rate of 4 and a frame of 0.05 seconds the intensity grows by 0.2 per update, and it
    // stops at 1.
    if (intensity < 1.0f)
        intensity = std::min(1.0f, intensity + intensityRate * frameTime());
    if (Sprite* baseSprite = base(); baseSprite != nullptr)
        backgroundFrame = std::max(0, baseSprite->frameCount - 1);
    repeatCountdown -= 1.0f;
    if (repeatCountdown <= 0.0f) {
        // Sent without an input record, so listeners must accept null.
        sendButtonEvent(AnalogStickEvent::holdRepeat, nullptr);
        ++repeatCount;
        // The interval is 0, so the countdown restarts at 0 and the event comes every update.
        repeatCountdown = 0.0f;
    }
}

// ---- GameMoveStick ----

GameMoveStick::GameMoveStick()
{
    className = "GameMoveStick";
    setChildColorAlpha(AnalogStickChild::base, baseColor, baseAlpha, baseSize, baseSize);
    setChildColorAlpha(AnalogStickChild::knob, knobColor, knobAlpha, knobSize, knobSize);
    // The layout follows the new sprite sizes, from which it takes the stick's size and default
    // radius.
    updateLayout();
    // Comes after the colours, because it replaces the alphas they set with the idle ones.
    setDimmedWhenIdle(true);
    if (EventDispatcher* global = applicationDispatcher(); global != nullptr) {
        global->addIntProperty("moved", 0);
        global->addIntProperty("moveFinger", noCode);
        global->addFloatProperty("moveX", 0.0f);
        global->addFloatProperty("moveY", 0.0f);
    }
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &GameMoveStick::publishStickState));
}

GameMoveStick::~GameMoveStick()
{
    // The event source outlives this stick; a listener left behind would be called on a destroyed
    // object.
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &GameMoveStick::publishStickState));
}

void GameMoveStick::publishStickState(Event* event)
{
    (void)event;
    EventDispatcher* global = applicationDispatcher();
    if (global == nullptr)
        return;
    const float ax = getAxisX();
    const float ay = getAxisY();
    // Once the stick rests, only "moved" is reset; moveX and moveY keep their last values, so a
    // reader must check "moved" first.
    if (isKeyControlled() && (ax != 0.0f || ay != 0.0f)) {
        global->setFloatProperty("moveX", ax);
        global->setFloatProperty("moveY", ay);
        global->setIntProperty("moved", 1);
    } else {
        global->setIntProperty("moved", 0);
    }
}

bool GameMoveStick::handleTouch(InputEvent* record)
{
    const bool passes = AnalogStick::handleTouch(record);
    if (EventDispatcher* global = applicationDispatcher(); global != nullptr)
        global->setIntProperty("moveFinger", touchId);
    return passes;
}

void GameMoveStick::release()
{
    // Repeated here because a release can also come from outside the input handling, for example
    // when the stick is disabled.
    AnalogStick::release();
    if (EventDispatcher* global = applicationDispatcher(); global != nullptr)
        global->setIntProperty("moveFinger", noCode);
}

void GameMoveStick::animateClick(InputEvent* record)
{
    AnalogStick::animateClick(record);
    // A click count of exactly 2 sends the event, so a third quick tap does not send it again.
    if (record != nullptr && record->count == 2)
        if (EventDispatcher* global = applicationDispatcher(); global != nullptr)
            global->dispatch(doubleTapEvent);
}
