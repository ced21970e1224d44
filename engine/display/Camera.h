// Camera: the view of one layer - position and Euler angles turned into a view matrix, zoom
// and viewport into a perspective projection, the view volume culling reads, screen and world
// conversions, visibility tests, the fog distance of its layer's objects, and the shake.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Vector3.h"
#include "engine/core/ViewRecord.h"
#include "engine/graphics/RenderCamera.h"

#include <array>
#include <cstdint>
#include <vector>

class Animation;
class Layer;

// A ray through a screen point: start and (not normalised) direction.
struct Ray {
    Vector3 start;
    Vector3 direction;
};

// Setters only store; `update` rebuilds what changed. Matrices are row-major with row
// vectors; camera space looks down its negative z axis; angles are degrees.
class Camera : public EventDispatcher {
public:
    static constexpr float minimumZoom = 0.55f;
    static constexpr float defaultNear = 6.0f;
    static constexpr float defaultFar = 3600.0f;
    // tan(22.5 degrees): at this distance the plane z = 0 shows the viewport one to one.
    static constexpr float halfFieldTangent = 0.4142135f;
    static constexpr int maxShakeSteps = 254;
    static constexpr float minimumStepSeconds = 1.0f / 30.0f;
    static constexpr float shortStepRate = 29.0f;

    explicit Camera(Layer* owner);
    ~Camera() override;

    void setPosition(float newX, float newY, float newZ);
    void moveBy(float dx, float dy, float dz);
    void setRotation(float newPitch, float newYaw, float newRoll);
    void setDirection(float dx, float dy, float dz);
    void lookAt(float pointX, float pointY, float pointZ);
    void setNearDistance(float distance);
    void setFarDistance(float distance) { far_ = distance; }
    void setZoom(float value) { zoom_ = value; }
    void setPortraitFit(bool on);
    void setViewportSize(float viewportWidth, float viewportHeight, float offsetX, float offsetY);
    void setFogDistance(float distance);
    // How far behind the camera picking rays start (0: at the camera).
    void setRayStartOffset(float offset) { rayStartOffset_ = offset; }
    void onFogSettingsChanged(Event* event);

    // Also fills the frame's record of this camera and lists it for the view records.
    void addToCameraList();
    static void clearCameraList();
    // What the frame's view records and draws read of this camera (filled when listed); the
    // layers' queues point at it.
    RenderCamera& renderCamera() { return renderCamera_; }
    static const std::vector<Camera*>& cameraList();
    // Empties the list without touching the cameras (they may be gone). For tests.
    static void resetCameraListForTests();

    void update();
    void updateOrientation();
    void updateProjectionParameters();
    // Forward (the negated back axis), up and right.
    std::array<Vector3, 3> getAxes();
    Vector3 getViewDirection();
    Vector3 getUpVector();
    Ray screenToRay(float screenX, float screenY, bool fromUI, bool updateFirst);
    std::array<float, 2> worldToScreen(float worldX, float worldY, float worldZ, bool toUI);
    // The drawn pixel of a world point: the viewport units mapped onto the drawable's pixels.
    std::array<int, 2> worldToPixel(float worldX, float worldY, float worldZ) const;
    // Drawable pixels per viewport unit across and up (1 without a drawable).
    std::array<float, 2> pixelsPerUnit() const;
    // The pixel rectangle the viewport covers (x, y, width, height): its logical units through
    // the screen's scale.
    std::array<float, 4> pixelViewport() const;
    bool isPointInFront(float pointX, float pointY, float pointZ) const;
    bool isPointInView(float pointX, float pointY, float pointZ) const;
    bool isPointInViewXY(float pointX, float pointY, float pointZ) const;
    bool isSphereOutside(
        const float* matrix, float centreX, float centreY, float centreZ, float radius, float farDistance) const;
    bool isSphereInDepthRange(
        float centreX, float centreY, float centreZ, float radius, float nearDistance, float farDistance) const;
    void shake(int count, float intensity, float duration);
    void stopShake();
    void onShakeStepDone(Event* event);

    Vector3 getPosition() const { return { x_, y_, z_ }; }
    float getPitch() const { return pitch_; }
    float getYaw() const { return yaw_; }
    float getRoll() const { return roll_; }
    float getZoom() const { return zoom_; }
    float getNearDistance() const { return near_; }
    float getFarDistance() const { return far_; }
    float getFogOnDistance() const { return fogOnDistance_; }
    float getViewportWidth() const { return viewportWidth_; }
    float getViewportHeight() const { return viewportHeight_; }
    float getTangentH() const { return tangentH_; }
    float getTangentV() const { return tangentV_; }
    bool isShaking() const { return shakeActive_; }
    Vector3 getShakeOffset() const { return { shakeOffset_[0], shakeOffset_[1], shakeOffset_[2] }; }
    Vector3 getEyePosition() const { return eye_; }
    std::int16_t getCameraListIndex() const { return cameraListIndex_; }
    const std::array<float, 16>& getViewMatrix() const { return view_; }
    const std::array<float, 16>& getProjectionMatrix() const { return projection_; }
    const std::array<float, 16>& getViewProjectionMatrix() const { return viewProjection_; }
    const ViewRecord& getCameraVolume() const { return cameraVolume_; }
    const ViewRecord& getWorldVolume() const { return worldVolume_; }
    Layer* getLayer() const { return layer_; }
    // Called by the layer's destructor.
    void forgetLayer() { layer_ = nullptr; }

    // ---- Move limits ----
    // One axis's limit: off unless set; when on, positions stay within min..max.
    struct AxisLimit {
        bool enabled = false;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };
    // Sets (or, with enabled false, lifts) the limit of an axis (0 x, 1 y, 2 z; others ignored).
    void setMoveLimit(int axis, bool enabled, float minimum, float maximum);
    const std::array<AxisLimit, 3>& getMoveLimits() const { return moveLimits_; }
    // Clamps the point per enabled axis limit and makes it the camera's position; a value
    // that is not a number takes the limit's minimum on a limited axis.
    void clampMoveToLimits(float newX, float newY, float newZ);

    // Cascaded and single-map shadow parameters (read by the shadow builder).
    float cascadedShadowNear = 20.0f;
    float cascadedShadowFar = 6000.0f;
    std::array<float, 4> cascadeFactors { 0.8f, 0.8f, 0.8f, 0.5f };
    float singleShadowNear = 20.0f;
    float singleShadowFar = 6000.0f;
    float singleShadowFactor = 0.5f;

private:
    Vector3 right() const { return { rotation_[0], rotation_[3], rotation_[6] }; }
    Vector3 up() const { return { rotation_[1], rotation_[4], rotation_[7] }; }
    Vector3 back() const { return { rotation_[2], rotation_[5], rotation_[8] }; }
    bool rebuildProjection();
    void rebuildView();
    void startShakeStep(int step);

    void fillRenderCamera();

    std::array<AxisLimit, 3> moveLimits_ {};
    RenderCamera renderCamera_;
    ViewRecord cameraVolume_ {};
    ViewRecord worldVolume_ {};
    std::array<float, 9> rotation_ { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    std::array<float, 16> view_ { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::array<float, 16> projection_ {};
    std::array<float, 16> viewProjection_ {};
    float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
    float pitch_ = 0.0f, yaw_ = 0.0f, roll_ = 0.0f;
    float zoom_ = 1.0f;
    float halfAngleH_ = 0.0f, halfAngleV_ = 0.0f;
    float tangentH_ = 0.0f, tangentV_ = 0.0f;
    float inverseCosH_ = 1.0f, inverseCosV_ = 1.0f;
    float cullingNear_ = defaultNear;
    float nearWidth_ = 0.0f, nearHeight_ = 0.0f;
    bool infiniteFar_ = false;
    Layer* layer_ = nullptr;
    float viewportWidth_ = 480.0f, viewportHeight_ = 320.0f;
    std::int16_t cameraListIndex_ = -1;
    float near_ = defaultNear;
    float far_ = defaultFar;
    float fogOnDistance_ = defaultFar;
    bool portraitFit_ = false;
    bool orientationDirty_ = false;
    Vector3 eye_ {};
    float rayStartOffset_ = 0.0f;
    // Caches of the inputs of the last update.
    float cachedNear_ = -1.0f, cachedFar_ = -1.0f, cachedZoom_ = -1.0f;
    std::array<int, 2> cachedViewport_ { -1, -1 };
    bool cachedInfiniteFar_ = false;
    std::array<float, 3> cachedAngles_ { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> angleSines_ { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> angleCosines_ { 1.0f, 1.0f, 1.0f };
    Vector3 cachedPosition_ {};
    bool projectionBuilt_ = false;
    // Shake.
    bool shakeActive_ = false;
    int shakeStepCount_ = 0;
    std::array<std::array<float, 3>, 255> shakeOffsets_ {};
    float shakeIntensity_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeStepTime_ = 0.0f;
    std::array<float, 3> shakeOffset_ { 0.0f, 0.0f, 0.0f };
    int shakeStep_ = 0;
    Animation* shakeTween_ = nullptr;
};
