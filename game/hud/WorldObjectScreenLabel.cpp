/*
 * Places a label on the screen from a world point each time the layersUpdated event fires, setting
 * its position, scale and alpha. The constructor registers the update and stopListening takes it
 * back, with listening_ making sure that happens once, whether the followed object dies first or
 * the label does. The weak target and hadTarget together separate three cases: an object that
 * lives, an object that is gone, and a label that only ever had a fixed point. Subclasses extend
 * the virtual update and use riseFloatingText for short messages.
 */
#include "game/hud/WorldObjectScreenLabel.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/text/TextField.h"
#include "game/world/Environment.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int linearEasing = 0;
constexpr int quadraticOut = 2;
constexpr const char* floatingStyle = "subheader";
constexpr std::int32_t floatingSize = 10;
constexpr std::int32_t floatingGridRows = 8;
constexpr std::int32_t floatingGridColumns = 9;
constexpr std::int32_t centred = 6;
// The text starts this far under the label's top, rises this far and fades at these times.
constexpr float floatingDrop = 12.0f;
constexpr float floatingRise = 10.0f;
constexpr float floatingInSeconds = 0.25f;
constexpr float floatingRiseSeconds = 1.2f;
constexpr float floatingHoldSeconds = 1.0f;
constexpr float floatingOutSeconds = 0.6f;

} // namespace

WorldObjectScreenLabel::WorldObjectScreenLabel(DisplayObject* followed)
    : target(followed)
    , hadTarget(followed != nullptr)
{
    className = "WorldObjectScreenLabel";
    // The pointer names a virtual method, so a subclass's override is what runs. Removal has to
    // pass the same object and method pair to match this entry.
    GlobalEvents::addEventListener(
        GlobalEvent::layersUpdated, Functor(this, &WorldObjectScreenLabel::updateScreenPosition));
    listening_ = true;
}

WorldObjectScreenLabel::~WorldObjectScreenLabel()
{
    // The listener was built from this object, so it must be gone before the object is.
    stopListening();
    target.set(nullptr);
}

void WorldObjectScreenLabel::stopListening()
{
    if (!listening_)
        return;
    GlobalEvents::removeEventListener(
        GlobalEvent::layersUpdated, Functor(this, &WorldObjectScreenLabel::updateScreenPosition));
    listening_ = false;
}

void WorldObjectScreenLabel::setTarget(DisplayObject* object)
{
    // hadTarget keeps its value from construction. Clearing the target of a label made for an
    // object therefore starts the fade out at the next update, while a label made without one goes
    // back to fixedPosition.
    target.set(object);
}

DisplayObject* WorldObjectScreenLabel::getTarget() const
{
    return target.get();
}

Vector3 WorldObjectScreenLabel::getTargetPosition(bool withOffset) const
{
    Vector3 point = fixedPosition;
    if (DisplayObject* object = target.get(); object != nullptr) {
        // An object's position is in its parent's space, so the parent converts it; an object
        // without a parent is taken to be in world coordinates already.
        point = object->getPosition();
        if (DisplayObject* parent = object->getParent(); parent != nullptr)
            point = parent->localToGlobal3D(false, point.x, point.y, point.z);
    }
    if (withOffset) {
        point.x += worldOffset.x;
        point.y += worldOffset.y;
        point.z += worldOffset.z;
    }
    return point;
}

Camera* WorldObjectScreenLabel::worldCamera()
{
    Environment* environment = Environment::current();
    if (environment == nullptr || environment->isDestroyed())
        return nullptr;
    return environment->getCamera();
}

void WorldObjectScreenLabel::hide()
{
    // Hiding only moves the label away and leaves scale and alpha alone; the next update that
    // finds the point in view brings it back.
    setPosition(hiddenPosition, hiddenPosition, z);
}

void WorldObjectScreenLabel::updateScreenPosition(Event* event)
{
    (void)event;
    // Set only when the point lies outside the view. A label hidden for a missing camera or an
    // undrawn object still reports false.
    offScreen = false;
    Camera* camera = worldCamera();
    if (DisplayObject* object = target.get(); object != nullptr) {
        if (camera == nullptr || object->alpha <= 0.0f || object->renderEnableCount == 0) {
            hide();
            return;
        }
    } else if (hadTarget) {
        // The followed object died: fade out and go, once.
        stopListening();
        // With the updates stopped, nothing rewrites alpha any more, so this fade can run on alpha
        // directly. Still listening, the label would start the fade again every frame.
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), this, linearEasing, &alpha,
            AnimatorObject::START_CANCEL_NOW, goneFadeSeconds, 0.0f, 0.0f);
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        return;
    } else if (camera == nullptr) {
        hide();
        return;
    }

    const Vector3 point = getTargetPosition(true);
    if (!camera->isPointInView(point.x, point.y, point.z)) {
        offScreen = true;
        hide();
        return;
    }
    const Vector3 eye = camera->getPosition();
    // The world offset is taken off again, so the distance is measured to the object and not to
    // the raised point.
    const float distance = distance3D(
        eye.x, eye.y, eye.z, point.x - worldOffset.x, point.y - worldOffset.y, point.z - worldOffset.z);

    float factor = 1.0f;
    // Between the two distances the label shrinks linearly. With 400 and 1000, a distance of 700
    // gives factor 0.5 and alpha 0.5 * 1.5 = 0.75. Fading starts only below factor 2/3, past a
    // distance of 600. A negative distance setting skips all this and keeps full size.
    if (scaleNear >= 0.0f && scaleFar >= 0.0f && distance >= scaleNear) {
        // With equal distances there is no band to shrink in: the label is whole up to that
        // distance and invisible from it on. The branch also keeps the division below from
        // dividing by zero.
        if (scaleNear >= scaleFar) {
            setAlpha(0.0f);
        } else {
            factor = 1.0f - (distance - scaleNear) / (scaleFar - scaleNear);
            if (baseScale != -1.0f)
                setScale(factor * baseScale, factor * baseScale, factor * baseScale);
            // Beyond the far distance the factor is negative; the alpha stays at 0 there.
            setAlpha(std::max(0.0f, std::min(baseAlpha, factor * fadeFactor * baseAlpha)));
        }
    } else {
        if (baseScale != -1.0f)
            setScale(baseScale, baseScale, baseScale);
        setAlpha(baseAlpha);
    }

    // projectionOffset shifts only the projected point; the view test and the distance above
    // ignore it.
    const std::array<float, 2> screen = camera->worldToScreen(
        point.x + projectionOffset.x, point.y + projectionOffset.y, point.z + projectionOffset.z, true);
    // Half the scaled size is subtracted to centre the label, so the scale must be set before
    // this. A width of 80 at scale 0.5 around screen x 300 puts x at 280, with no offset or pivot.
    setPosition(screen[0] + screenOffset[0] * factor - 0.5f * width * scaleX + scaleX * pivot.x,
        screen[1] + screenOffset[1] * factor - 0.5f * height * scaleY + scaleY * pivot.y, 0.0f);
}

void WorldObjectScreenLabel::riseFloatingText(const std::string& text)
{
    auto field = std::make_unique<TextField>(floatingStyle, floatingSize, floatingGridRows, floatingGridColumns);
    field->setText(text);
    field->setAlignment(centred, -1);
    // Centred across the label's width.
    field->setWidth(width);
    // In a label 20 high the text starts at y = 8 and ends its rise at 18.
    field->setPosition((width - field->width) / 2.0f, height - floatingDrop, 0.0f);
    TextField* shown = static_cast<TextField*>(addChild(field.release()));
    AnimatorObject::animateAlphaFrom(defaultAnimator(), shown, linearEasing, &shown->alpha,
        AnimatorObject::START_CANCEL_NOW, floatingInSeconds, 0.0f, 0.0f);
    AnimatorObject::animateY(defaultAnimator(), shown, quadraticOut, &shown->y, AnimatorObject::START_CANCEL_NOW,
        floatingRiseSeconds, shown->y + floatingRise, 0.0f);
    // The fade out starts at 1.0 s, while the rise still has 0.2 s to go, and ends at 1.6 s. It
    // removes the text only; the label stays.
    Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), shown, linearEasing, &shown->alpha, 0,
        floatingOutSeconds, 0.0f, floatingHoldSeconds);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}
