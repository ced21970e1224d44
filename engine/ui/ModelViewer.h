// ModelViewer: a UI box that shows one 3D display object, turned by dragging with momentum,
// zoomed by pinches, spinning by itself after an idle delay, with a shadow and a silhouette.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/UIComponent.h"

#include <array>
#include <cstdint>
#include <string>

class Button;
class Fill;
class Sprite;

namespace ModelViewerChild {
// Child ids under which the viewer adds its background and hint; the spin buttons' own background
// is addressed with the same id.
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t hint = 1002;
} // namespace ModelViewerChild

class ModelViewer : public UIComponent {
public:
    // The delayed event that starts the automatic spin.
    static constexpr std::int32_t autoSpinEvent = 600;
    // Easing of the viewer's tweens (quadratic out).
    static constexpr std::int32_t easing = 2;
    static constexpr float zoomSeconds = 0.5f;
    static constexpr float zoomStep = 0.0005f;
    // Share of the zoom range that scales the pinch step when externalZoom is set.
    static constexpr float externalZoomSpanFactor = 0.8f;
    // A momentum below this stops.
    static constexpr float stopVelocity = 0.1f;
    // Pitch change per frame while spinning, and also the distance at which the pitch snaps to
    // restPitch.
    static constexpr float pitchReturnStep = 1.0f;
    static constexpr float hintFadeSeconds = 0.6f;
    static constexpr float hintHoldSeconds = 1.6f;
    static constexpr float hintHideSeconds = 0.4f;
    static constexpr float sizeGrid = 10.0f;
    static constexpr float spinButtonSide = 30.0f;
    static constexpr std::int32_t silhouetteMaskOptions = 0x100;
    // Far larger than a normal box, so the mask and not the fill's edge decides what shape is
    // seen.
    static constexpr float silhouetteSide = 999999.0f;
    static constexpr float shadowTilt = 90.0f;
    // Marks shadowSize as not set; layoutShadow compares for exact equality, so assign this
    // constant itself.
    static constexpr float unsetShadowSize = -1.0f;

    ModelViewer();
    ~ModelViewer() override;

    void updateLayout() override;
    bool handleTouch(InputEvent* record) override;
    void onEvent(Event* event) override;

    // The viewer destroys the previous object on replacement, so callers must not use it
    // afterwards.
    virtual void setModel(DisplayObject* object);
    virtual DisplayObject* getModel() const { return shownObject.get(); }
    virtual void flashHint(bool animated);
    virtual void hideHint(bool animated);
    virtual float getYaw() const;
    virtual float getPitch() const;
    virtual void setYaw(float yaw, float duration);
    virtual void setPitch(float pitch, float duration);
    virtual void rotateBy(float dYaw, float dPitch, float duration);
    virtual void setRotation(float yaw, float pitch, float duration);
    virtual void setAutoSpin(bool on, float delay);
    virtual bool isAutoSpinOn() const { return autoSpinOn; }
    virtual void setZoom(float value);
    virtual void stopSpinMomentum();
    // Zero in the first element means no base scale has been captured; the next updateLayout with
    // a model takes it from the object.
    virtual void resetBaseScale() { baseScale = { 0.0f, 0.0f, 0.0f }; }
    virtual void onFrameUpdate(Event* event);
    // Hook for subclasses, called last in updateLayout, when positions and sizes are already set.
    virtual void onLayoutUpdated() { }
    virtual void addSpinButtons();
    virtual void spinLeft();
    virtual void spinRight();
    virtual void showBackground(std::int32_t rgb, float duration);
    virtual void hideBackground(float duration);

    DisplayObject* holderObject() const { return holder; }
    Sprite* shadowSprite() const { return shadow; }
    Fill* silhouetteFill() const { return silhouette.get(); }
    Button* spinLeftButton() const { return spinLeftButton_.get(); }
    Button* spinRightButton() const { return spinRightButton_.get(); }
    bool isSpinning() const { return spinning; }
    bool isIdleArmed() const { return idleArmed; }
    bool isDragging() const { return dragging; }

    // Touch point and angles at the start of the drag; each move is measured against them.
    std::array<float, 2> dragStart { 0.0f, 0.0f };
    float dragStartYaw = 0.0f;
    float dragStartPitch = 0.0f;
    // Turn per frame left over from the last move, in the units of the angles.
    float yawVelocity = 0.0f;
    float pitchVelocity = 0.0f;
    std::uint8_t dragFinger = 1;
    bool autoSpinOn = true;
    float autoSpinDelay = 1.0f;
    float zoom = 1.0f;
    std::array<float, 3> baseScale { 0.0f, 0.0f, 0.0f };
    std::string shadowImage;
    // When true, zoom no longer scales the object or positions it, and a pinch is consumed by the
    // viewer.
    bool externalZoom = false;
    bool touchTurning = true;
    // Applied in updateLayout, so it wins over sizeToObject once the background has a size.
    bool sizeFromBackground = true;
    bool sizeToObject = false;
    float fitMargin = 0.0f;
    float buttonMargin = 5.0f;
    bool flashHintOnSet = true;
    std::array<float, 2> hintOffset { 0.0f, 0.0f };
    std::array<float, 3> objectOffset { 0.0f, 0.0f, 0.0f };
    // Multiplied into the base scale when it is captured, so a later change shows only after
    // resetBaseScale and a new layout.
    float objectScaleFactor = 1.0f;
    float spinSpeed = 1.0f;
    float restPitch = 0.0f;
    float maximumPitch = 30.0f;
    float minimumPitch = -30.0f;
    // The locks block setYaw and setPitch for all callers, including drags, buttons and the
    // automatic spin.
    bool yawLocked = false;
    bool pitchLocked = false;
    float maximumZoom = 3.0f;
    float minimumZoom = 1.0f;
    float shadowSize = unsetShadowSize;
    float shadowAlpha = 0.4f;
    std::array<float, 3> shadowOffset { 0.0f, 0.0f, 0.0f };
    // Share of the velocity lost per frame: 0 would let the model coast for ever, 1 stops it on
    // the next frame.
    float friction = 0.1f;
    float dragSensitivity = 1.0f;
    float buttonSpinStep = 6.0f;

private:
    void disarmIdleTimer();
    void scheduleAutoSpin();
    void layoutObject(DisplayObject& object);
    void layoutShadow(DisplayObject& object);
    void layoutButtons();
    bool handleDrag(InputEvent* record);
    void onSpinLeft(Event* event);
    void onSpinRight(Event* event);

    // Weak, so the pointer is tested for null before each use.
    WeakPointer<DisplayObject> shownObject;
    DisplayObject* holder = nullptr;
    Sprite* background = nullptr;
    Sprite* hint = nullptr;
    Sprite* shadow = nullptr;
    WeakPointer<Fill> silhouette;
    WeakPointer<Button> spinLeftButton_;
    WeakPointer<Button> spinRightButton_;
    bool dragging = false;
    // True once the idle delay has been dealt with since the last disturbance, even if automatic
    // spin is off; spinning tells whether the model really turns.
    bool idleArmed = false;
    bool spinning = false;
};
