/*
 * Turns a position, three angles in degrees and a viewport into view and projection matrices,
 * culling volumes and picking rays. The setters mostly store values; update() compares them with
 * cached copies and rebuilds what has changed, the projection first because the view's culling
 * volume uses its tangents. The const queries work from the last update(), so it has to run after
 * a move before they are asked. A shake tweens an offset that update() subtracts from the eye,
 * while position and culling stay at the unshaken place. Cameras enter a shared list together with
 * a record of their matrices for the renderer.
 */
#include "engine/display/Camera.h"

#include "engine/core/AnimationTemplated.h"
#include "engine/core/SaturatingCast.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/BoxVolume.h"
#include "engine/core/Matrix4.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"
#include "engine/display/Object3D.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float radiansPerDegree = 0.0174533f;
constexpr float verticalFieldDegrees = 45.0f;
constexpr float portraitAspectLimit = 0.66667f;
constexpr float portraitWidthRatio = 0.666667f;
constexpr float portraitHeightDivisor = 1.5f;
constexpr std::size_t reservedCameras = 16;

// Created on first use, so it does not depend on the order in which static objects are set up.
std::vector<Camera*>& cameraListStorage()
{
    static std::vector<Camera*> list = [] {
        std::vector<Camera*> reserved;
        reserved.reserve(reservedCameras);
        return reserved;
    }();
    return list;
}

// Weighted sum of three vectors, used to place points along the camera's axes.
Vector3 combine(const Vector3& a, float fa, const Vector3& b, float fb, const Vector3& c, float fc)
{
    return { a.x * fa + b.x * fb + c.x * fc, a.y * fa + b.y * fb + c.y * fc, a.z * fa + b.z * fb + c.z * fc };
}

// One component of the shake offset, tweened on the camera animator.
class ShakeTween : public Animation {
public:
    // Holds a pointer into the camera's shakeOffset_, so the tween has to be stopped before the
    // camera goes. The same address goes into field and is what the camera passes to
    // stopAnimation().
    ShakeTween(Object* owner, float* value)
        : Animation(owner)
        , value_(value)
    {
        field = value;
    }
    float getValue() const override { return *value_; }
    void setValue(float newValue) override { *value_ = newValue; }
    // The copy writes to the same float as the original.
    std::unique_ptr<Animation> clone() const override { return std::make_unique<ShakeTween>(target, value_); }

private:
    float* value_;
};

} // namespace

// Touching the list here makes sure it is created before a static camera is complete and is
// therefore destroyed after it, as the destructor needs the list. The last call fills in the
// tangents even when the viewport has no area, where update() leaves them alone.
Camera::Camera(Layer* owner)
    : layer_(owner)
{
    className = "Camera";
    (void)cameraListStorage();
    updateOrientation();
    update();
    updateProjectionParameters();
}

// The shake ends first because its tweens write into this object. The layer is told to let go only
// if it still holds this camera.
Camera::~Camera()
{
    stopShake();
    if (layer_ != nullptr && layer_->getCamera() == this)
        layer_->clearCamera();
    std::vector<Camera*>& list = cameraListStorage();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Stores the values without applying the move limits; the matrices follow at the next update().
void Camera::setPosition(float newX, float newY, float newZ)
{
    x_ = newX;
    y_ = newY;
    z_ = newZ;
}

// The bounds may come in either order: 5 and -5 are stored as -5 to 5, because std::clamp needs
// the lower one first. An axis outside the table is ignored.
void Camera::setMoveLimit(int axis, bool enabled, float minimum, float maximum)
{
    if (axis < 0 || axis >= static_cast<int>(moveLimits_.size())) {
        return;
    }
    moveLimits_[static_cast<std::size_t>(axis)] = { enabled, std::min(minimum, maximum), std::max(minimum, maximum) };
}

void Camera::clampMoveToLimits(float newX, float newY, float newZ)
{
    std::array<float, 3> wanted { newX, newY, newZ };
    for (std::size_t axis = 0; axis < wanted.size(); ++axis) {
        const AxisLimit& limit = moveLimits_[axis];
        if (!limit.enabled) {
            continue;
        }
        // std::clamp would let a value that is not a number through, since its comparisons are
        // false, so the minimum is used instead.
        wanted[axis] = std::isnan(wanted[axis]) ? limit.minimum : std::clamp(wanted[axis], limit.minimum, limit.maximum);
    }
    setPosition(wanted[0], wanted[1], wanted[2]);
}

void Camera::moveBy(float dx, float dy, float dz)
{
    setPosition(x_ + dx, y_ + dy, z_ + dz);
}

void Camera::setRotation(float newPitch, float newYaw, float newRoll)
{
    pitch_ = newPitch;
    yaw_ = newYaw;
    roll_ = newRoll;
}

// Roll is reset to 0 only when the direction gave usable angles; otherwise it keeps its value.
void Camera::setDirection(float dx, float dy, float dz)
{
    if (directionToAngles(dx, dy, dz, pitch_, yaw_))
        roll_ = 0.0f;
}

// Aims from the stored position, so a running shake does not disturb the angles.
void Camera::lookAt(float pointX, float pointY, float pointZ)
{
    setDirection(pointX - x_, pointY - y_, pointZ - z_);
}

void Camera::setNearDistance(float distance)
{
    near_ = distance;
}

void Camera::setPortraitFit(bool on)
{
    portraitFit_ = on;
    updateProjectionParameters();
}

void Camera::setViewportSize(float viewportWidth, float viewportHeight, float offsetX, float offsetY)
{
    viewportWidth_ = viewportWidth;
    viewportHeight_ = viewportHeight;
    // Without the portrait fit the camera is centred on the viewport: 800 by 600 puts it at (400,
    // 300, 300 / halfFieldTangent) before the offset is taken off. With the fit, the position
    // stays as the caller set it.
    if (!portraitFit_) {
        setPosition(viewportWidth / 2.0f, viewportHeight / 2.0f, (viewportHeight / 2.0f) / halfFieldTangent);
        moveBy(-offsetX, -offsetY, 0.0f);
    }
    update();
}

// The distance is also the far plane: far_ feeds the projection and the culling volumes at the
// next rebuild.
void Camera::setFogDistance(float distance)
{
    IGraphics* graphics = getGraphics();
    const bool overridden = layer_ != nullptr && layer_->hasFogOverride();
    const float fogOn = overridden || graphics == nullptr ? distance : far_;
    if (far_ == distance && fogOnDistance_ == fogOn)
        return;
    far_ = distance;
    fogOnDistance_ = fogOn;
    // Walks every live display object and picks those on this camera's layer; objects with a
    // custom fog distance keep it.
    for (DisplayObject* object = DisplayObject::liveDisplayObjects().head; object != nullptr;
         object = object->liveListLink.next) {
        if (layer_ != nullptr && object->getLayer() == layer_ && !object->customFogDistance)
            object->fogDistance = far_;
    }
}

// Repeats the call with the current distance, so that fogOnDistance_ is worked out again from the
// layer's present override.
void Camera::onFogSettingsChanged(Event* event)
{
    (void)event;
    setFogDistance(far_);
}

// The record copies the matrices as they stand, so update() has to come first. Adding a camera
// twice lists it twice and leaves it with the later index.
void Camera::addToCameraList()
{
    std::vector<Camera*>& list = cameraListStorage();
    cameraListIndex_ = static_cast<std::int16_t>(list.size());
    list.push_back(this);
    fillRenderCamera();
    renderCamera_.addToCameraList();
}

void Camera::fillRenderCamera()
{
    // Row-major matrices of row vectors have the bytes of the column-major matrices of
    // column vectors that the frame reads.
    RenderCamera& record = renderCamera_;
    record.projectionTransform = viewProjection_;
    record.secondMatrix = projection_;
    // The eye includes the shake offset, matching the view matrix.
    record.worldPosition = { eye_.x, eye_.y, eye_.z };
    const Vector3 r = right();
    const Vector3 u = up();
    const Vector3 b = back();
    record.right = { r.x, r.y, r.z };
    record.up = { u.x, u.y, u.z };
    // The field called forward receives the back axis, which points away from the view direction.
    record.forward = { b.x, b.y, b.z };
    record.nearDistance = near_;
    record.farDistance = far_;
    record.projectionP = projection_[10];
    record.projectionQ = projection_[14];
    record.halfExtentX = tangentH_;
    record.halfExtentY = tangentV_;
}

// Marks the listed cameras with -1 while the list can still be walked, then empties it. The
// leading colons on the last call pick the free function; without them this method would call
// itself.
void Camera::clearCameraList()
{
    for (Camera* camera : cameraListStorage())
        camera->cameraListIndex_ = -1;
    cameraListStorage().clear();
    ::clearCameraList();
}

const std::vector<Camera*>& Camera::cameraList()
{
    return cameraListStorage();
}

// Leaves the cameras' indices and the renderer's list as they are.
void Camera::resetCameraListForTests()
{
    cameraListStorage().clear();
}

// Recomputes the sine and cosine of an angle that differs from its cached copy, or of all three
// when the orientation is marked dirty, and then the rotation matrix.
void Camera::updateOrientation()
{
    const float angles[3] = { pitch_, yaw_, roll_ };
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        if (angles[i] != cachedAngles_[i] || orientationDirty_) {
            const float radians = angles[i] * -radiansPerDegree;
            angleSines_[i] = std::sin(radians);
            angleCosines_[i] = std::cos(radians);
            cachedAngles_[i] = angles[i];
            changed = true;
        }
    }
    if (!changed)
        return;
    const float sa = angleSines_[0], ca = angleCosines_[0];
    const float sb = angleSines_[1], cb = angleCosines_[1];
    const float sc = angleSines_[2], cc = angleCosines_[2];
    // A roll this close to 0 is treated as none. The short form is the full one with sine 0 and
    // cosine 1 put in.
    if (std::fabs(roll_) < 0.001f) {
        rotation_ = { cb, sa * sb, ca * sb, 0.0f, ca, -sa, -sb, sa * cb, ca * cb };
    } else {
        rotation_ = { cc * cb + sc * sa * sb, cc * sa * sb - sc * cb, ca * sb, sc * ca, cc * ca, -sa,
            sc * sa * cb - cc * sb, cc * sa * cb + sc * sb, ca * cb };
    }
    // Stays set until rebuildView() clears it. If getAxes() brings the angles up to date between
    // frames, the next update() still knows that the view matrix is behind.
    orientationDirty_ = true;
}

// Derives the half-field tangents and what depends on them. Zoom divides the field of view: at
// zoom 1 the vertical tangent is tan(22.5 degrees), about 0.414, and at zoom 2 tan(11.25 degrees),
// about 0.199.
void Camera::updateProjectionParameters()
{
    zoom_ = std::max(zoom_, minimumZoom);
    float tV = std::tan((verticalFieldDegrees / zoom_) * radiansPerDegree * 0.5f);
    // A viewport of height 0 counts as square, which avoids the division.
    const float aspect = viewportHeight_ != 0.0f ? viewportWidth_ / viewportHeight_ : 1.0f;
    float tH = aspect * tV;
    // On narrow portrait screens the width of the view is held and the height grows. At aspect 0.5
    // and zoom 1, tH is 0.667 * 0.414 = 0.276 and tV is 2 / 1.5 * 0.414 = 0.552, still in the
    // ratio 0.5.
    if (portraitFit_ && corvane::uiBounds().isScreenPortrait() && aspect < portraitAspectLimit) {
        tH = portraitWidthRatio * tV;
        tV = (1.0f / aspect) / portraitHeightDivisor * tV;
    }
    halfAngleH_ = std::atan(tH);
    halfAngleV_ = std::atan(tV);
    tangentH_ = tH;
    tangentV_ = tV;
    // The sphere test uses these to widen a radius to a slanted side plane.
    inverseCosH_ = 1.0f / std::cos(halfAngleH_);
    inverseCosV_ = 1.0f / std::cos(halfAngleV_);
    nearWidth_ = 2.0f * tH * near_;
    nearHeight_ = 2.0f * tV * near_;
}

// Returns true when the matrix was built again, which tells update() to renew the combined matrix.
bool Camera::rebuildProjection()
{
    IGraphics* graphics = getGraphics();
    if (graphics != nullptr && graphics->shadowMode == 1)
        infiniteFar_ = true;
    const std::array<int, 2> viewport { static_cast<int>(viewportWidth_), static_cast<int>(viewportHeight_) };
    // A viewport without area keeps the projection it had.
    if (viewport[0] == 0 || viewport[1] == 0)
        return false;
    // With a cascaded shadow map in mode 2 this is true on each call, so the projection is rebuilt
    // at every update().
    const bool changed = near_ != cachedNear_ || far_ != cachedFar_ || zoom_ != cachedZoom_
        || viewport != cachedViewport_
        || (graphics != nullptr && graphics->shadowMode == 2 && graphics->shadowMapCascaded);
    if (!changed && infiniteFar_ == cachedInfiniteFar_ && projectionBuilt_)
        return false;
    cachedNear_ = near_;
    cachedFar_ = far_;
    cachedViewport_ = viewport;
    cachedInfiniteFar_ = infiniteFar_;
    // Clamped before it is cached, so that the next comparison finds the two equal.
    zoom_ = std::max(zoom_, minimumZoom);
    cachedZoom_ = zoom_;
    updateProjectionParameters();
    const float f = far_, n = near_, tH = tangentH_, tV = tangentV_;
    // Camera space looks along negative z. The far corners come first and the near ones after, the
    // same order as in rebuildView().
    const float corners[8][3]
        = { { -f * tH, -f * tV, -f }, { -f * tH, f * tV, -f }, { f * tH, -f * tV, -f }, { f * tH, f * tV, -f },
              { -n * tH, -n * tV, -n }, { -n * tH, n * tV, -n }, { n * tH, -n * tV, -n }, { n * tH, n * tV, -n } };
    for (int i = 0; i < 8; ++i)
        cameraVolume_.corners[i] = { corners[i][0], corners[i][1], corners[i][2] };
    computeVolumeNormals(cameraVolume_.corners, cameraVolume_.normals);
    cullingNear_ = near_;
    setPerspective(projection_.data(), tH, tV, n, f);
    // These are the limits of the depth terms as the far distance grows. With near 1, a point at z
    // = -1 gets depth -1 and one at z = -1000 gets 998 / 1000 = 0.998. The volume above still ends
    // at far_.
    if (infiniteFar_) {
        projection_[10] = -1.0f;
        projection_[11] = -1.0f;
        projection_[14] = -2.0f * n;
        projection_[15] = 0.0f;
    }
    projectionBuilt_ = true;
    return true;
}

// Writes the three axes into the columns and the eye's negated offsets along them into the last
// row, to suit row vectors.
void Camera::rebuildView()
{
    const Vector3 r = right(), u = up(), b = back();
    view_ = { r.x, u.x, b.x, 0.0f, r.y, u.y, b.y, 0.0f, r.z, u.z, b.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
    view_[12] = -dot(eye_, r);
    view_[13] = -dot(eye_, u);
    view_[14] = -dot(eye_, b);
    // The volume starts from the stored position and not from the eye, so a shake does not change
    // what is culled.
    const Vector3 position { x_, y_, z_ };
    const float distances[2] = { far_, near_ };
    for (int plane = 0; plane < 2; ++plane) {
        const float d = distances[plane];
        const Vector3 centre = combine(position, 1.0f, b, -d, b, 0.0f);
        const float w = tangentH_ * d;
        const float h = tangentV_ * d;
        const float signs[4][2] = { { -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 } };
        for (int i = 0; i < 4; ++i)
            worldVolume_.corners[plane * 4 + i] = combine(centre, 1.0f, r, signs[i][0] * w, u, signs[i][1] * h);
    }
    computeVolumeNormals(worldVolume_.corners, worldVolume_.normals);
    orientationDirty_ = false;
}

// Order matters: the projection supplies the tangents, the angles supply the axes, and the view
// needs both. The combined matrix is renewed when either part was.
void Camera::update()
{
    const float zoomBefore = cachedZoom_;
    const bool projectionRebuilt = rebuildProjection();
    const bool zoomChanged = projectionRebuilt && zoomBefore != cachedZoom_;
    const Vector3 position { x_, y_, z_ };
    bool moved = false;
    // During a shake the offset changes while the position does not, so the eye is taken again on
    // each call.
    if (!(position == cachedPosition_) || shakeActive_ || orientationDirty_) {
        eye_ = position;
        if (shakeActive_)
            eye_ = { x_ - shakeOffset_[0], y_ - shakeOffset_[1], z_ - shakeOffset_[2] };
        cachedPosition_ = position;
        moved = true;
    }
    updateOrientation();
    // updateOrientation() may just have raised the dirty flag, so it is read again here.
    const bool viewRebuilt = moved || zoomChanged || orientationDirty_;
    if (viewRebuilt)
        rebuildView();
    if (projectionRebuilt || viewRebuilt)
        matrixMultiply(viewProjection_.data(), view_.data(), projection_.data());
}

// Returns the view direction, up and right, in that order. The angles are brought up to date, but
// the view matrix waits for update().
std::array<Vector3, 3> Camera::getAxes()
{
    updateOrientation();
    const Vector3 b = back();
    return { Vector3 { -b.x, -b.y, -b.z }, up(), right() };
}

Vector3 Camera::getViewDirection()
{
    return getAxes()[0];
}

Vector3 Camera::getUpVector()
{
    updateOrientation();
    return up();
}

// Builds a ray through a screen point by placing the point on the near plane. It starts from the
// stored position, without the shake offset.
Ray Camera::screenToRay(float screenX, float screenY, bool fromUI, bool updateFirst)
{
    if (fromUI) {
        screenX += corvane::uiBounds().getLeft();
        screenY += corvane::uiBounds().getTop();
    }
    if (updateFirst)
        update();
    const Vector3 b = back();
    // Without a viewport area there is nothing to scale by, so the ray runs straight along the
    // view direction.
    if (viewportWidth_ == 0.0f || viewportHeight_ == 0.0f)
        return { { x_, y_, z_ }, { -b.x, -b.y, -b.z } };
    const float layerX = layer_ != nullptr ? layer_->x : 0.0f;
    const float layerY = layer_ != nullptr ? layer_->y : 0.0f;
    const float dx = screenX - viewportWidth_ / 2.0f + layerX;
    const float dy = screenY - viewportHeight_ / 2.0f + layerY;
    // Scales the distance from the centre to the near plane. With a width of 800 and dx = 200 the
    // point lies at half of the half width, so cx is a quarter of nearWidth_.
    const float cx = dx / (viewportWidth_ / 2.0f) * nearWidth_ / 2.0f;
    const float cy = dy / (viewportHeight_ / 2.0f) * nearHeight_ / 2.0f;
    const Vector3 start { x_ + b.x * rayStartOffset_, y_ + b.y * rayStartOffset_, z_ + b.z * rayStartOffset_ };
    // The direction is not normalised; its part along the view direction is near_ long.
    return { start, combine(right(), cx, up(), cy, b, -near_) };
}

std::array<float, 2> Camera::worldToScreen(float worldX, float worldY, float worldZ, bool toUI)
{
    update();
    const float point[4] = { worldX, worldY, worldZ, 1.0f };
    float clip[4] = {};
    transformVector4(clip, point, viewProjection_.data());
    // A point on the camera's own plane has no projection. Points behind it have a negative w and
    // still give coordinates; isPointInFront() tells them apart.
    if (clip[3] == 0.0f)
        return { -1.0f, -1.0f };
    // Maps -1 to 1 onto the viewport: 0.5 in a width of 800 gives 0.75 * 800 = 600.
    const std::array<float, 2> screen { (clip[0] / clip[3] * 0.5f + 0.5f) * viewportWidth_,
        (clip[1] / clip[3] * 0.5f + 0.5f) * viewportHeight_ };
    return toUI ? corvane::uiBounds().toLocal(screen[0], screen[1]) : screen;
}

// Unlike worldToScreen() it does not call update(), so it answers for the last one.
std::array<int, 2> Camera::worldToPixel(float worldX, float worldY, float worldZ) const
{
    const float point[4] = { worldX, worldY, worldZ, 1.0f };
    float clip[4] = {};
    transformVector4(clip, point, viewProjection_.data());
    if (clip[3] == 0.0f)
        return { -1, -1 };
    const std::array<float, 4> pixels = pixelViewport();
    const float x = pixels[0] + (clip[0] / clip[3] * 0.5f + 0.5f) * pixels[2];
    const float y = pixels[1] + (clip[1] / clip[3] * 0.5f + 0.5f) * pixels[3];
    // A point far off screen lies beyond the int range: it saturates there. A point without a
    // usable projection (not a number) gets the same answer as one on the camera plane.
    if (std::isnan(x) || std::isnan(y))
        return { -1, -1 };
    return { saturatingTruncate(x), saturatingTruncate(y) };
}

std::array<float, 4> Camera::pixelViewport() const
{
    // The viewport's logical units through the screen's scale onto the drawable's pixels.
    return stageRectToPixels(0.0f, 0.0f, viewportWidth_, viewportHeight_);
}

// An empty viewport gives a scale of 1 instead of a division by zero.
std::array<float, 2> Camera::pixelsPerUnit() const
{
    if (viewportWidth_ == 0.0f || viewportHeight_ == 0.0f)
        return { 1.0f, 1.0f };
    const std::array<float, 4> pixels = pixelViewport();
    return { pixels[2] / viewportWidth_, pixels[3] / viewportHeight_ };
}

// View space looks along negative z; a point exactly on the camera plane is not in front.
bool Camera::isPointInFront(float pointX, float pointY, float pointZ) const
{
    const float point[4] = { pointX, pointY, pointZ, 1.0f };
    float viewPoint[4] = {};
    transformVector4(viewPoint, point, view_.data());
    return viewPoint[2] < 0.0f;
}

// Compares against w instead of dividing by it. Behind the camera w is negative and no value lies
// between -w and w, so such points fail.
bool Camera::isPointInView(float pointX, float pointY, float pointZ) const
{
    const float point[4] = { pointX, pointY, pointZ, 1.0f };
    float clip[4] = {};
    transformVector4(clip, point, viewProjection_.data());
    const float w = clip[3];
    return clip[0] >= -w && clip[0] <= w && clip[1] >= -w && clip[1] <= w && clip[2] >= -w && clip[2] <= w;
}

// Leaves out the depth test, so points nearer than the near plane or beyond the far one can still
// count.
bool Camera::isPointInViewXY(float pointX, float pointY, float pointZ) const
{
    const float point[4] = { pointX, pointY, pointZ, 1.0f };
    float clip[4] = {};
    transformVector4(clip, point, viewProjection_.data());
    const float w = clip[3];
    return clip[0] >= -w && clip[0] <= w && clip[1] >= -w && clip[1] <= w;
}

// Conservative test against the view volume. The matrix moves the centre alone, so the radius must
// already be in world scale.
bool Camera::isSphereOutside(
    const float* matrix, float centreX, float centreY, float centreZ, float radius, float farDistance) const
{
    const float point[4] = { centreX, centreY, centreZ, 1.0f };
    float centre[4] = { centreX, centreY, centreZ, 1.0f };
    if (matrix != nullptr)
        transformVector4(centre, point, matrix);
    const Vector3 v { centre[0] - x_, centre[1] - y_, centre[2] - z_ };
    const float d = -dot(back(), v);
    const float m = (cullingNear_ + farDistance) / 2.0f;
    // With near 1, far 101 and radius 5 the middle is 51 and the half length 50, so the sphere is
    // out when its depth is above 106 or below -4.
    if (std::fabs(d - m) > (m - cullingNear_) + radius)
        return true;
    // The side planes slant, so a radius reaches radius / cos(half angle) along the up axis; the
    // same holds for the right axis below.
    if (std::fabs(dot(up(), v)) > d * tangentV_ + radius * inverseCosV_)
        return true;
    return std::fabs(dot(right(), v)) > d * tangentH_ + radius * inverseCosH_;
}

// The whole sphere has to fit: with near 1, far 101 and radius 5 its depth must lie from 6 to 96.
// The sides are not tested.
bool Camera::isSphereInDepthRange(
    float centreX, float centreY, float centreZ, float radius, float nearDistance, float farDistance) const
{
    const Vector3 v { centreX - x_, centreY - y_, centreZ - z_ };
    const float d = -dot(back(), v);
    const float m = (nearDistance + farDistance) / 2.0f;
    return std::fabs(d - m) <= (m - nearDistance) - radius;
}

// Runs count random offsets and then one more step back to zero. A running shake is stopped first,
// even if the new one is refused.
void Camera::shake(int count, float intensity, float duration)
{
    stopShake();
    // Written as a negation so that an intensity that is not a number is refused too.
    if (count <= 0 || !(intensity > 0.0f))
        return;
    // A shake longer than the offset table would never end: it is refused.
    if (count > maxShakeSteps)
        return;
    if (duration / static_cast<float>(count) <= minimumStepSeconds)
        duration = static_cast<float>(count) / shortStepRate;
    shakeActive_ = true;
    shakeStep_ = 0;
    // A count of 4 over 1 second gives five steps of 0.2 seconds, numbered 0 to 4.
    shakeStepCount_ = count + 1;
    shakeIntensity_ = intensity;
    shakeDuration_ = duration;
    shakeStepTime_ = duration / static_cast<float>(count + 1);
    shakeOffset_ = { 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            shakeOffsets_[static_cast<std::size_t>(i)][static_cast<std::size_t>(axis)]
                = randomFloat(-intensity, intensity);
    }
    // The return step uses the entry after the random ones, so the table needs one more place than
    // the largest count.
    shakeOffsets_[static_cast<std::size_t>(count)] = { 0.0f, 0.0f, 0.0f };
    startShakeStep(0);
}

// Ends the previous step's tweens and starts one for each axis towards the step's offset.
void Camera::startShakeStep(int step)
{
    AnimatorObject& animator = cameraAnimator();
    for (int axis = 0; axis < 3; ++axis)
        animator.stopAnimation(this, &shakeOffset_[static_cast<std::size_t>(axis)], true);
    Animation* last = nullptr;
    for (int axis = 0; axis < 3; ++axis) {
        auto tween = std::make_unique<ShakeTween>(this, &shakeOffset_[static_cast<std::size_t>(axis)]);
        last = animator.start(std::move(tween), 0, 0, shakeStepTime_,
            shakeOffsets_[static_cast<std::size_t>(step)][static_cast<std::size_t>(axis)], 0.0f);
    }
    // The three tweens take the same time, so listening to the last one is enough to move on to
    // the next step.
    shakeTween_ = last;
    if (last != nullptr)
        last->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Camera::onShakeStepDone));
}

// Each finished step starts the next until the return step is done.
void Camera::onShakeStepDone(Event* event)
{
    (void)event;
    ++shakeStep_;
    if (shakeStep_ >= shakeStepCount_) {
        stopShake();
        return;
    }
    startShakeStep(shakeStep_);
}

// Can be called when no shake is running; it then just resets the fields.
void Camera::stopShake()
{
    shakeStepCount_ = 0;
    const bool wasActive = shakeActive_;
    shakeActive_ = false;
    shakeOffset_ = { 0.0f, 0.0f, 0.0f };
    // The listener goes before the tweens are stopped, so that stopping them cannot start another
    // step.
    if (shakeTween_ != nullptr) {
        if (EventDispatcher* dispatcher = shakeTween_->getDispatcher(); dispatcher != nullptr)
            dispatcher->removeListenersOf(this);
        AnimatorObject& animator = cameraAnimator();
        for (int axis = 0; axis < 3; ++axis)
            animator.stopAnimation(this, &shakeOffset_[static_cast<std::size_t>(axis)], true);
        shakeTween_ = nullptr;
    }
    // The position may not have changed, so the flag makes the next update() take the eye back to
    // it.
    if (wasActive)
        orientationDirty_ = true;
}
