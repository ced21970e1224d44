#include "game/hud/WorldObjectScreenLabel.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "game/world/Environment.h"

#include <algorithm>

namespace {

constexpr int linearEasing = 0;

} // namespace

WorldObjectScreenLabel::WorldObjectScreenLabel(DisplayObject* followed)
    : target(followed)
    , hadTarget(followed != nullptr)
{
    className = "WorldObjectScreenLabel";
    GlobalEvents::addEventListener(
        GlobalEvent::layersUpdated, Functor(this, &WorldObjectScreenLabel::updateScreenPosition));
    listening_ = true;
}

WorldObjectScreenLabel::~WorldObjectScreenLabel()
{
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
    setPosition(hiddenPosition, hiddenPosition, z);
}

void WorldObjectScreenLabel::updateScreenPosition(Event* event)
{
    (void)event;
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
    const float distance = distance3D(
        eye.x, eye.y, eye.z, point.x - worldOffset.x, point.y - worldOffset.y, point.z - worldOffset.z);

    float factor = 1.0f;
    if (scaleNear >= 0.0f && scaleFar >= 0.0f && distance >= scaleNear) {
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

    const std::array<float, 2> screen = camera->worldToScreen(
        point.x + projectionOffset.x, point.y + projectionOffset.y, point.z + projectionOffset.z, true);
    setPosition(screen[0] + screenOffset[0] * factor - 0.5f * width * scaleX + scaleX * pivot.x,
        screen[1] + screenOffset[1] * factor - 0.5f * height * scaleY + scaleY * pivot.y, 0.0f);
}
