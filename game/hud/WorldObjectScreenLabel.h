// WorldObjectScreenLabel: a label box on the HUD that follows a world object (or a fixed world
// point): each frame, after the world's updates, it projects the point onto the screen, centres
// itself there, shrinks and fades with the distance from the camera, and moves out of sight
// while the point is off screen or the object is not drawn. A label made for an object fades
// out and destroys itself once the object is gone.
#pragma once

#include "engine/core/Vector3.h"
#include "engine/core/WeakReference.h"
#include "engine/ui/LabelBox.h"

#include <array>
#include <string>

class Camera;
class Event;

class WorldObjectScreenLabel : public LabelBox {
public:
    // Where a hidden label waits.
    static constexpr float hiddenPosition = -10000.0f;
    static constexpr float defaultScaleNear = 400.0f;
    static constexpr float defaultScaleFar = 1000.0f;
    // Below this size factor the label fades with it.
    static constexpr float fadeFactor = 1.5f;
    static constexpr float goneFadeSeconds = 0.1f;

    explicit WorldObjectScreenLabel(DisplayObject* followed);
    ~WorldObjectScreenLabel() override;
    WorldObjectScreenLabel(const WorldObjectScreenLabel&) = delete;
    WorldObjectScreenLabel& operator=(const WorldObjectScreenLabel&) = delete;

    virtual void setTarget(DisplayObject* object);
    virtual DisplayObject* getTarget() const;
    // The followed point in world coordinates, plus worldOffset when asked.
    virtual Vector3 getTargetPosition(bool withOffset) const;
    virtual bool isOffScreen() const { return offScreen; }
    // The late-frame update: visibility, size, alpha and place.
    virtual void updateScreenPosition(Event* event);

    bool offScreen = false;
    WeakPointer<DisplayObject> target;
    bool hadTarget = false;
    Vector3 fixedPosition { 0.0f, 0.0f, 0.0f };
    Vector3 worldOffset { 0.0f, 0.0f, 0.0f };
    Vector3 projectionOffset { 0.0f, 0.0f, 0.0f };
    std::array<float, 2> screenOffset { 0.0f, 0.0f };
    float baseAlpha = 1.0f;
    // -1 leaves the scale alone.
    float baseScale = 1.0f;
    // Negative: no distance scaling.
    float scaleNear = defaultScaleNear;
    float scaleFar = defaultScaleFar;

protected:
    // A text of the "subheader" style centred over the label that fades in, rises, fades out
    // and goes; the label's kinds show new levels and captures with it.
    void riseFloatingText(const std::string& text);
    // The battle's camera, or none outside a match.
    static Camera* worldCamera();
    void hide();
    void stopListening();

private:
    bool listening_ = false;
};
