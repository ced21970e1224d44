/*
 * Turns and zooms one display object inside a box. Yaw is kept on the object and pitch on the
 * holder around it, while the object's scale is baseScale times zoom unless externalZoom is set.
 * Touch records enter at handleTouch, which sends pinches to setZoom and other phases to
 * handleDrag; a drag sets the angles and leaves velocities that onFrameUpdate wears down. Once
 * neither drag nor momentum is left, onFrameUpdate arms an idle delay, whose event sets spinning
 * for later frames to act on. Dragging, coasting and the spin buttons disarm that delay, so it
 * starts anew afterwards.
 */
#include "engine/ui/ModelViewer.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/PinchValues.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr std::uint16_t pinchInPhase = 23;
constexpr std::uint16_t pinchOutPhase = 24;
constexpr std::int32_t holdRepeatEvent = 1941;
constexpr std::int32_t white = 0xFFFFFF;

bool isKeyOrPadPhase(std::uint16_t phase)
{
    return phase == InputEvent::KEY_DOWN || phase == InputEvent::KEY_UP || phase == InputEvent::GAMEPAD_PRESSED
        || phase == InputEvent::GAMEPAD_RELEASED;
}

} // namespace

ModelViewer::ModelViewer()
{
    className = "ModelViewer";
    background = new Sprite();
    addChildWithId(ModelViewerChild::background, background);
    holder = new DisplayObject();
    addChild(holder);
    shadow = new Sprite();
    addChild(shadow);
    // The tilt turns the flat sprite about the x axis, so it lies like a floor instead of facing
    // the viewer.
    shadow->setRotation(shadowTilt, 0.0f, 0.0f);
    auto* fill = new Fill(0x000000, 0.0f, 0.0f, 0.0f, silhouetteSide, silhouetteSide);
    addChild(fill);
    // The fill is centred on its pivot, so its huge square reaches out to all sides of the
    // viewer's origin.
    fill->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    silhouette = fill;
    hint = new Sprite();
    addChildWithId(ModelViewerChild::hint, hint);
    hint->setVisible(false);
    hint->setAlpha(0.0f);
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &ModelViewer::onFrameUpdate));
}

ModelViewer::~ModelViewer()
{
    // The delayed event and the frame listener both hold a plain pointer to this viewer, so both
    // are taken back before the object goes.
    cancelDelayedCallsTo(this, -1);
    if (Fill* fill = silhouette.get(); fill != nullptr)
        fill->setMask(nullptr, silhouetteMaskOptions, 0);
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &ModelViewer::onFrameUpdate));
}

// Takes the new object in place of the old one, which is destroyed if it is a different object.
// Null empties the viewer: the shadow is switched off and neither size nor layout is touched.
void ModelViewer::setModel(DisplayObject* object)
{
    // Must come before updateLayout: a zero base makes layoutObject read the new object's scale
    // instead of forcing the previous model's scale on it.
    resetBaseScale();
    // The mask moves to the new object before the old one is destroyed, so the silhouette is not
    // left masked by a dead object.
    if (Fill* fill = silhouette.get(); fill != nullptr)
        fill->setMask(object, silhouetteMaskOptions, 0);
    if (DisplayObject* old = shownObject.get(); old != nullptr && old != object)
        holder->destroyChild(old);
    shownObject = object;
    if (object == nullptr) {
        shadow->setRenderEnabled(0);
        return;
    }
    if (object->getParent() != holder)
        holder->addChild(object);
    zoom = minimumZoom;
    if (sizeToObject) {
        // The box grows in whole steps of sizeGrid and is at least one step. With a scaled width
        // of 42 and no margin, ceil(4.2) is 5 and the box is 50 wide; a width of 0 gives 10.
        width = std::max(
            fitMargin + sizeGrid * std::ceil(object->width * object->scaleX * objectScaleFactor / sizeGrid), sizeGrid);
        height = std::max(
            fitMargin + sizeGrid * std::ceil(object->height * object->scaleY * objectScaleFactor / sizeGrid), sizeGrid);
    }
    shadow->setRenderEnabled(1);
    shadow->setImage(shadowImage, 0.0f, 0.0f);
    updateLayout();
    if (flashHintOnSet)
        flashHint(true);
}

void ModelViewer::updateLayout()
{
    // A background without a size yet leaves width and height alone. This runs after the fitting
    // in setModel, so a sized background overrides the fitted box.
    if (sizeFromBackground && background->width > 0.0f && background->height > 0.0f) {
        width = background->width;
        height = background->height;
    }
    UIComponent::updateLayout();
    // The object goes first because the shadow copies the position and scale that layoutObject has
    // just set.
    if (DisplayObject* object = shownObject.get(); object != nullptr) {
        layoutObject(*object);
        layoutShadow(*object);
    }
    // Pitch limits changed since the last turn take effect here, as setPitch applies them just to
    // new values.
    holder->setRotation(
        std::clamp(holder->rotationX, minimumPitch, maximumPitch), holder->rotationY, holder->rotationZ);
    layoutButtons();
    hint->setPosition(
        hintOffset[0] + (width - hint->width) / 2.0f, hintOffset[1] + (height - hint->height) / 2.0f, hint->z);
    onLayoutUpdated();
}

// Captures the base scale on the first layout after a reset and starts from it on later ones, so
// zoom never compounds. An object of scale 2 with factor 1.5 gets base 3; at zoom 2 it is shown at
// 6, and the next layout starts from 3 again.
void ModelViewer::layoutObject(DisplayObject& object)
{
    if (baseScale[0] == 0.0f) {
        object.setScale(
            object.scaleX * objectScaleFactor, object.scaleY * objectScaleFactor, object.scaleZ * objectScaleFactor);
        baseScale = { object.scaleX, object.scaleY, object.scaleZ };
    } else {
        object.setScale(baseScale[0], baseScale[1], baseScale[2]);
    }
    zoom = std::clamp(zoom, minimumZoom, std::max(minimumZoom, maximumZoom));
    // With externalZoom, zoom is just a clamped number here: the object keeps its base scale, and
    // neither holder nor object is positioned.
    if (!externalZoom) {
        object.setScale(object.scaleX * zoom, object.scaleY * zoom, object.scaleZ * zoom);
        holder->setPosition(width / 2.0f, height / 2.0f, 0.0f);
        object.setPosition(objectOffset[0], objectOffset[1], objectOffset[2]);
    }
}

// The shadow is a sibling of the holder, not its child, so the positions of holder and object are
// added and their scales multiplied to put it where the object appears. It does not take over
// their rotations.
void ModelViewer::layoutShadow(DisplayObject& object)
{
    shadow->setAlpha(shadowAlpha);
    shadow->setPosition(holder->x + object.x, holder->y + object.y, holder->z + object.z);
    shadow->setScale(holder->scaleX * object.scaleX, holder->scaleY * object.scaleY, holder->scaleZ * object.scaleZ);
    // Without a set size the shadow is a square as wide as the larger of the object's width and
    // depth, so it still covers the model's footprint when the yaw changes by a quarter turn.
    const float side = shadowSize == unsetShadowSize ? std::max(object.width, object.extentDepth) : shadowSize;
    shadow->width = side;
    shadow->height = side;
    shadow->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    shadow->moveBy(shadowOffset[0], shadowOffset[1], shadowOffset[2]);
}

// Puts the buttons at the side edges, centred vertically. In a 200 by 100 box with 30-wide
// buttons, margin 5 and pivots at 0, the left one sits at x 5, the right one at 165, both at y 35.
void ModelViewer::layoutButtons()
{
    const float middle = height;
    if (Button* left = spinLeftButton_.get(); left != nullptr)
        left->setPosition(buttonMargin + left->pivot.x, (middle - left->height) / 2.0f + left->pivot.y, 0.0f);
    if (Button* right = spinRightButton_.get(); right != nullptr)
        right->setPosition(width - right->width - buttonMargin + right->pivot.x,
            (middle - right->height) / 2.0f + right->pivot.y, 0.0f);
}

void ModelViewer::setZoom(float value)
{
    // std::clamp needs its lower bound not to exceed the upper one. If minimumZoom is set above
    // maximumZoom, the minimum wins and is the one zoom allowed.
    const float clamped = std::clamp(value, minimumZoom, std::max(minimumZoom, maximumZoom));
    if (clamped == zoom)
        return;
    zoom = clamped;
    DisplayObject* object = shownObject.get();
    if (object == nullptr)
        return;
    // The object's scale is not tweened in this mode; the layout runs again and ends in
    // onLayoutUpdated, where a subclass can apply the new zoom.
    if (externalZoom) {
        updateLayout();
        return;
    }
    // Earlier scale tweens are stopped first, since they would write to the same three fields. The
    // targets come from baseScale and not from the present scale, so a pinch that interrupts a
    // tween still ends at the exact zoom.
    AnimatorObject& animator = defaultAnimator();
    animator.stopAnimation(object, &object->scaleX, true);
    animator.stopAnimation(object, &object->scaleY, true);
    animator.stopAnimation(object, &object->scaleZ, true);
    AnimatorObject::animateScaleX(animator, object, easing, &object->scaleX, 0, zoomSeconds, baseScale[0] * zoom, 0.0f);
    AnimatorObject::animateScaleY(animator, object, easing, &object->scaleY, 0, zoomSeconds, baseScale[1] * zoom, 0.0f);
    AnimatorObject::animateScaleZ(animator, object, easing, &object->scaleZ, 0, zoomSeconds, baseScale[2] * zoom, 0.0f);
}

float ModelViewer::getYaw() const
{
    const DisplayObject* object = shownObject.get();
    return object != nullptr ? object->rotationY : 0.0f;
}

float ModelViewer::getPitch() const
{
    return shownObject.get() != nullptr ? holder->rotationX : 0.0f;
}

// Yaw turns the object inside the holder and has no limits. Because pitch sits on the outer
// holder, tilting stays about the viewer's horizontal axis whatever the yaw is. Without a model,
// or with yawLocked, the call does nothing.
void ModelViewer::setYaw(float yaw, float duration)
{
    DisplayObject* object = shownObject.get();
    if (object == nullptr || yawLocked)
        return;
    defaultAnimator().stopAnimation(object, &object->rotationY, true);
    if (duration > 0.0f)
        AnimatorObject::animateRotationY(defaultAnimator(), object, easing, &object->rotationY, 0, duration, yaw, 0.0f);
    else
        object->setRotation(object->rotationX, yaw, object->rotationZ);
}

// Clamps before setting or tweening, so the tween's target is within the limits too. A pitch of 45
// with the default limits becomes 30.
void ModelViewer::setPitch(float pitch, float duration)
{
    if (shownObject.get() == nullptr || pitchLocked)
        return;
    const float clamped = std::clamp(pitch, minimumPitch, std::max(minimumPitch, maximumPitch));
    defaultAnimator().stopAnimation(holder, &holder->rotationX, true);
    if (duration > 0.0f)
        AnimatorObject::animateRotationX(
            defaultAnimator(), holder, easing, &holder->rotationX, 0, duration, clamped, 0.0f);
    else
        holder->setRotation(clamped, holder->rotationY, holder->rotationZ);
}

// Adds to the angles as they stand now. During a running tween that is the angle reached so far,
// not the tween's target.
void ModelViewer::rotateBy(float dYaw, float dPitch, float duration)
{
    setRotation(getYaw() + dYaw, getPitch() + dPitch, duration);
}

void ModelViewer::setRotation(float yaw, float pitch, float duration)
{
    setYaw(yaw, duration);
    setPitch(pitch, duration);
}

void ModelViewer::stopSpinMomentum()
{
    yawVelocity = 0.0f;
    pitchVelocity = 0.0f;
}

// Queues two tweens at once: a fade-in now and a fade-out delayed by the fade and the hold.
// Animated, the hint is full at 0.6 seconds, starts to fade at 2.2 and is gone at 2.8. Without
// animation it appears at once and goes after 1.6.
void ModelViewer::flashHint(bool animated)
{
    AnimatorObject& animator = defaultAnimator();
    animator.stopAnimationsOf(hint, true);
    const float d = animated ? hintFadeSeconds : 0.0f;
    AnimatorObject::animateAlpha(animator, hint, easing, &hint->alpha, 0, d, 1.0f, 0.0f);
    AnimatorObject::animateAlpha(animator, hint, easing, &hint->alpha, 0, d, 0.0f, d + hintHoldSeconds);
}

void ModelViewer::hideHint(bool animated)
{
    AnimatorObject& animator = defaultAnimator();
    // This also drops the delayed fade-out that flashHint may have queued, which would otherwise
    // act on the next flash.
    animator.stopAnimationsOf(hint, true);
    if (animated)
        AnimatorObject::animateAlpha(animator, hint, easing, &hint->alpha, 0, hintHideSeconds, 0.0f, 0.0f);
    else
        hint->setAlpha(0.0f);
}

// Returns the idle cycle to its start. The next frame without drag or momentum finds idleArmed
// false and schedules the spin again, with the full delay.
void ModelViewer::disarmIdleTimer()
{
    cancelDelayedCallsTo(this, -1);
    idleArmed = false;
    spinning = false;
}

void ModelViewer::scheduleAutoSpin()
{
    // Set even when automatic spin is off: it keeps onFrameUpdate from coming back here on each
    // idle frame, and lets a later setAutoSpin(true) start its delay at once.
    idleArmed = true;
    if (!autoSpinOn)
        return;
    cancelDelayedCallsTo(this, -1);
    if (autoSpinDelay <= 0.0f) {
        spinning = true;
        return;
    }
    spinning = false;
    // The event carries this viewer as its data, which onEvent compares before it starts the spin.
    callLater(Functor(this, &ModelViewer::onEvent), std::make_unique<Event>(autoSpinEvent, this), autoSpinDelay);
}

void ModelViewer::setAutoSpin(bool on, float delay)
{
    if (on) {
        autoSpinDelay = delay;
        // Must be set before scheduleAutoSpin, which returns early while it is false. If the idle
        // timer is not armed, as during a drag, the new delay is just stored until onFrameUpdate
        // arms it.
        autoSpinOn = true;
        if (idleArmed)
            scheduleAutoSpin();
    } else {
        spinning = false;
        cancelDelayedCallsTo(this, -1);
    }
    autoSpinOn = on;
}

void ModelViewer::onEvent(Event* event)
{
    UIComponent::onEvent(event);
    if (event != nullptr && event->type == autoSpinEvent && event->data == this)
        spinning = true;
}

// False means the record was consumed, true that it may go on to others. Children are asked first,
// so a spin button that takes a touch keeps it from turning the model.
bool ModelViewer::handleTouch(InputEvent* record)
{
    if (record == nullptr || !isEnabled())
        return true;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (DisplayObject* child = getChildAt(i); child != nullptr && !child->handleTouch(record))
            return false;
    if (shownObject.get() == nullptr)
        return true;
    const float pinchDistance = PinchValues::instance().pinchDistance;
    // The step is the zoom change per unit of pinch distance. Normally a distance of 200 changes
    // zoom by 0.1. With externalZoom and limits 1 and 3 the span factor is 1.6, so the same pinch
    // changes it by 0.16; the factor never drops below 1.
    const float step
        = externalZoom ? std::max((maximumZoom - minimumZoom) * externalZoomSpanFactor, 1.0f) * zoomStep : zoomStep;
    if (record->kind == InputEvent::TOUCH || record->kind == InputEvent::MOUSE) {
        if (record->phase == pinchInPhase || record->phase == pinchOutPhase) {
            if (record->phase == pinchInPhase)
                setZoom(std::max(minimumZoom, zoom - step * pinchDistance));
            else
                setZoom(std::min(maximumZoom, zoom + step * pinchDistance));
            if (externalZoom)
                return false;
        } else {
            // The result is not used: a drag does not consume the record, so handleTouch still
            // returns true for it unless the last line stops it.
            handleDrag(record);
        }
    }
    // The component's own handling: key and pad records stop here while it captures keys.
    return !(capturesKeys && isKeyOrPadPhase(record->phase));
}

bool ModelViewer::handleDrag(InputEvent* record)
{
    if (!touchTurning)
        return false;
    const bool sameFinger = record->index == static_cast<std::int16_t>(dragFinger);
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN: {
        // Local coordinates serve just for the test against the box. The drag itself works in the
        // record's own coordinates, for the start point as well as for the moves.
        const std::array<float, 2> local = globalToLocal(false, record->x, record->y);
        if (local[0] < 0.0f || local[1] < 0.0f || local[0] > width || local[1] > height)
            return false;
        disarmIdleTimer();
        dragFinger = static_cast<std::uint8_t>(record->index);
        dragging = true;
        dragStart = { record->x, record->y };
        dragStartYaw = getYaw();
        dragStartPitch = getPitch();
        hideHint(true);
        return true;
    }
    case InputEvent::TOUCH_TAPPED:
    case InputEvent::TOUCH_ENDED:
        // The velocities are left as they are, so the model coasts on after release.
        if (dragging && sameFinger)
            dragging = false;
        return true;
    case InputEvent::TOUCH_MOVED: {
        if (!dragging || !sameFinger || PinchValues::instance().pinchActive)
            return false;
        disarmIdleTimer();
        const float y0 = getYaw();
        const float p0 = getPitch();
        // Angles are worked out from the start of the drag, so rounding does not pile up over many
        // moves. With sensitivity 1, a drag from x 100 to 130 takes a start yaw of 10 to -20;
        // moving down raises the pitch.
        setRotation(dragStartYaw + (dragStart[0] - record->x) * dragSensitivity,
            dragStartPitch + dragSensitivity * (record->y - dragStart[1]), 0.0f);
        // Measured after the turn, so locks and limits count: a pitch already held at its limit
        // leaves no pitch momentum.
        yawVelocity = getYaw() - y0;
        pitchVelocity = getPitch() - p0;
        return true;
    }
    default:
        return false;
    }
}

void ModelViewer::onFrameUpdate(Event* event)
{
    (void)event;
    // Friction works during a drag as well, so a finger that rests before lifting leaves little
    // momentum. With friction 0.1 a velocity of 5 goes to 4.5, then 4.05, and is cut to zero on
    // the 38th frame.
    if (yawVelocity != 0.0f || pitchVelocity != 0.0f) {
        yawVelocity -= friction * yawVelocity;
        pitchVelocity -= friction * pitchVelocity;
        if (std::fabs(yawVelocity) < stopVelocity)
            yawVelocity = 0.0f;
        if (std::fabs(pitchVelocity) < stopVelocity)
            pitchVelocity = 0.0f;
    }
    if (dragging)
        return;
    if (yawVelocity != 0.0f || pitchVelocity != 0.0f) {
        // Disarming on each coasting frame makes the idle delay count from the moment the model
        // comes to rest.
        disarmIdleTimer();
        rotateBy(yawVelocity, pitchVelocity, 0.0f);
        return;
    }
    if (!idleArmed) {
        scheduleAutoSpin();
        return;
    }
    if (!spinning)
        return;
    const float newYaw = getYaw() + spinSpeed * stepScale30();
    float newPitch = getPitch();
    // Within one step of the rest pitch it snaps, since a full step would overshoot and swing back
    // and forth. From 2.5 towards 0 it goes 1.5, 0.5, 0. Only the yaw step is scaled by
    // stepScale30(); the pitch step is fixed per frame.
    if (std::fabs(newPitch - restPitch) < pitchReturnStep)
        newPitch = restPitch;
    else
        newPitch += newPitch > restPitch ? -pitchReturnStep : pitchReturnStep;
    setRotation(newYaw, newPitch, 0.0f);
}

void ModelViewer::addSpinButtons()
{
    // A repeated call replaces the earlier pair instead of adding a second one.
    for (WeakPointer<Button>* slot : { &spinLeftButton_, &spinRightButton_ })
        if (Button* old = slot->get(); old != nullptr)
            old->destroy(false);
    auto makeButton = [this](void (ModelViewer::*handler)(Event*)) {
        auto* button = new LabelButton();
        button->setHoldRepeat(0.0f, true);
        button->setChildColorAlpha(ModelViewerChild::background, white, 1.0f, spinButtonSide, spinButtonSide);
        button->width = spinButtonSide;
        button->height = spinButtonSide;
        button->addEventListener(ButtonEventType::press, Functor(this, handler));
        // The same handler serves the press and the hold repeat, so a held button goes on turning
        // the model step by step.
        button->addEventListener(holdRepeatEvent, Functor(this, handler));
        addChild(button);
        return button;
    };
    spinLeftButton_ = makeButton(&ModelViewer::onSpinLeft);
    spinRightButton_ = makeButton(&ModelViewer::onSpinRight);
    // From here on the buttons take over from dragging: handleDrag returns at once, while pinches
    // still zoom.
    touchTurning = false;
    updateLayout();
}

void ModelViewer::onSpinLeft(Event* event)
{
    (void)event;
    spinLeft();
}

void ModelViewer::onSpinRight(Event* event)
{
    (void)event;
    spinRight();
}

// Turns one step and restarts the idle delay straight away, so repeated steps keep pushing the
// automatic spin back. With a delay of 0 the spin resumes immediately.
void ModelViewer::spinLeft()
{
    if (shownObject.get() == nullptr)
        return;
    disarmIdleTimer();
    rotateBy(buttonSpinStep * stepScale30(), 0.0f, 0.0f);
    scheduleAutoSpin();
}

void ModelViewer::spinRight()
{
    if (shownObject.get() == nullptr)
        return;
    disarmIdleTimer();
    rotateBy(-buttonSpinStep * stepScale30(), 0.0f, 0.0f);
    scheduleAutoSpin();
}

// Works on the silhouette fill, not on the background child. The colour changes at once while the
// alpha is kept, so the fade to opaque starts from what is visible now.
void ModelViewer::showBackground(std::int32_t rgb, float duration)
{
    Fill* fill = silhouette.get();
    if (fill == nullptr)
        return;
    fill->setColor(rgb, fill->alpha);
    AnimatorObject::animateAlpha(defaultAnimator(), fill, easing, &fill->alpha, 0, duration, 1.0f, 0.0f);
}

// Fades the same silhouette fill to transparent; the fill and its colour stay for the next
// showBackground.
void ModelViewer::hideBackground(float duration)
{
    Fill* fill = silhouette.get();
    if (fill == nullptr)
        return;
    AnimatorObject::animateAlpha(defaultAnimator(), fill, easing, &fill->alpha, 0, duration, 0.0f, 0.0f);
}
