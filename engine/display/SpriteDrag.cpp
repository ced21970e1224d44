// The input side of Sprite: dragging by touch inside bounds with inertia after release, ray
// picking against the sprite's rectangle, and the rectangle in screen pixels.
#include "engine/core/GlobalEvents.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Triangle.h"
#include "engine/display/Layer.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this squared distance a hit counts as touching the ray's start.
constexpr float minimumHitDistance = 1e-4f;
// Projected corners closer than this (pixels) count as one edge.
constexpr float alignmentTolerance = 0.01f;

// The low and high end of one drag axis from the bounds' anchor kind.
std::array<float, 2> axisRange(const PointRect& bounds, bool horizontal)
{
    const float start = horizontal ? bounds.x : bounds.y;
    const float extent = horizontal ? bounds.width : bounds.height;
    // The anchor says which end of the range the bounds' x or y stands on. With y = 200 and height
    // = 50, a bottom anchor gives 150 to 200 and a top anchor 200 to 250. A right anchor runs from
    // start - extent up to start on the horizontal axis.
    switch (bounds.kind) {
    case DragAnchor::bottomLeft:
        return horizontal ? std::array<float, 2> { start, start + extent }
                          : std::array<float, 2> { start - extent, start };
    case DragAnchor::bottomRight:
        return { start - extent, start };
    case DragAnchor::topLeft:
        return { start, start + extent };
    case DragAnchor::topRight:
        return horizontal ? std::array<float, 2> { start - extent, start }
                          : std::array<float, 2> { start, start + extent };
    case DragAnchor::centred:
        // The start is the middle here: 100 with an extent of 40 gives 80 to 120.
        return { start - extent / 2.0f, start + extent / 2.0f };
    default:
        return { start, start + extent };
    }
}

// Nearest integer, halves away from zero.
int nearest(float value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// ---- Dragging ---------------------------------------------------------------------------------

void Sprite::setDraggable(bool on, const PointRect& bounds, bool withInertia)
{
    const Functor hook(this, &Sprite::updateDragInertia);
    // The per-frame listener is added or removed only when the draggable state really changes, so
    // repeated calls with the same value never register it twice.
    if (on && !draggable)
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, hook);
    else if (!on && draggable)
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, hook);
    // A repeated call also stops any glide still running from an earlier drag.
    dragVelocity = { 0.0f, 0.0f };
    dragTouchStart = { 0.0f, 0.0f };
    draggable = on;
    inertia = withInertia;
    dragBounds = bounds;
    if (!on)
        dragging = false;
}

// Goes through the full overload, so bounds set earlier are replaced by a default PointRect and
// inertia is switched off.
void Sprite::setDraggable(bool on)
{
    setDraggable(on, PointRect {}, false);
}

// Takes a snapshot of the sprite's position and the touch point, from which dragTo works out every
// later position. The point must be in the same space as x and y, which is the parent's. No event
// is dispatched here; handleDragTouch does that.
void Sprite::startDrag(std::int32_t touchId, const std::array<float, 2>& point)
{
    if (!draggable)
        return;
    dragging = true;
    dragTouchId = touchId;
    dragVelocity = { 0.0f, 0.0f };
    dragStartPosition = { x, y };
    // Starting from the current position keeps the first velocity sample in updateDragInertia from
    // measuring a jump from an older drag.
    lastDragPosition = { x, y };
    dragTouchStart = point;
}

void Sprite::beginDrag(std::int32_t touchId, float px, float py)
{
    startDrag(touchId, { px, py });
}

// Leaves dragVelocity alone on purpose of the glide: with inertia on, updateDragInertia carries on
// from the last sampled speed.
void Sprite::cancelDrag()
{
    dragging = false;
    dragTouchId = -1;
    dragStartPosition = { 0.0f, 0.0f };
    dragTouchStart = { 0.0f, 0.0f };
}

// Clamps each axis on its own and reports through hitX and hitY whether it had to be moved. A
// position exactly on an edge is unchanged and does not count as a hit.
std::array<float, 2> Sprite::clampToDragBounds(float px, float py, bool& hitX, bool& hitY) const
{
    const std::array<float, 2> xs = axisRange(dragBounds, true);
    const std::array<float, 2> ys = axisRange(dragBounds, false);
    // std::clamp needs low <= high. A negative extent would turn the range round, so the upper end
    // is raised to the lower one and the range shrinks to a single point.
    const float cx = std::clamp(px, xs[0], std::max(xs[0], xs[1]));
    const float cy = std::clamp(py, ys[0], std::max(ys[0], ys[1]));
    hitX = cx != px;
    hitY = cy != py;
    return { cx, cy };
}

// Adds the whole finger movement since the drag began to the starting position, so errors do not
// build up from move to move. With a start at x = 50, a touch start at 10 and a touch now at 25,
// the sprite goes to 65.
void Sprite::dragTo(float px, float py)
{
    float wantedX = dragStartPosition[0] + px - dragTouchStart[0];
    float wantedY = dragStartPosition[1] + py - dragTouchStart[1];
    // One positive extent is enough to turn clamping on for both axes. With width 200 and height 0
    // the sprite slides sideways only, as its y is held at the bounds' y.
    if (dragBounds.width > 0.0f || dragBounds.height > 0.0f) {
        bool hitX = false;
        bool hitY = false;
        const std::array<float, 2> clamped = clampToDragBounds(wantedX, wantedY, hitX, hitY);
        wantedX = clamped[0];
        wantedY = clamped[1];
    }
    x = wantedX;
    y = wantedY;
    flags |= ObjectFlag::localTransform;
}

bool Sprite::handleDragTouch(InputEvent* record)
{
    if (record == nullptr || !draggable)
        return false;
    // While one finger owns the drag, records of other fingers are passed over, so a second touch
    // can neither move the sprite nor end the drag.
    if (dragTouchId >= 0 && record->index != dragTouchId)
        return false;
    if (record->phase > InputEvent::TOUCH_ENDED)
        return false;
    // x and y are relative to the parent, so the touch is converted into the parent's space; a
    // sprite without a parent uses the record's coordinates directly.
    auto parentPoint = [this, record]() -> std::array<float, 2> {
        if (parent == nullptr)
            return { record->x, record->y };
        return parent->globalToLocal(parent->pivotFactor > 0.0f, record->x, record->y);
    };
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        if (dragging || hitTest(record, false, record->x, record->y) == 0)
            return false;
        startDrag(record->index, parentPoint());
        // Dispatched after startDrag, so listeners already see dragging set and the touch id
        // filled in.
        dispatch(SpriteEvent::dragStarted);
        return true;
    case InputEvent::TOUCH_MOVED: {
        if (!dragging)
            return false;
        const std::array<float, 2> point = parentPoint();
        dragTo(point[0], point[1]);
        return true;
    }
    default:
        if (!dragging)
            return false;
        // The drag state is cleared before the event, so a listener of dragEnded finds the sprite
        // free and may start another drag.
        cancelDrag();
        dispatch(SpriteEvent::dragEnded);
        return true;
    }
}

// Has two phases. During a drag it samples the speed as the distance moved since the last frame;
// after release it moves the sprite by that speed and slows it down. Speeds are therefore in units
// per frame, not per second. A finger held still before release leaves a speed of zero and no
// glide.
void Sprite::updateDragInertia(Event* event)
{
    (void)event;
    if (!inertia)
        return;
    if (dragging) {
        dragVelocity = { x - lastDragPosition[0], y - lastDragPosition[1] };
        lastDragPosition = { x, y };
        return;
    }
    if (dragVelocity[0] == 0.0f && dragVelocity[1] == 0.0f)
        return;
    for (float& component : dragVelocity) {
        // With the default friction of 0.2 a speed of 10 becomes 8, then 6.4. The shrinking alone
        // would never reach zero, so the cut-off below ends the glide.
        component -= component * dragFriction;
        if (std::fabs(component) < dragStopSpeed)
            component = 0.0f;
    }
    float nextX = x + dragVelocity[0];
    float nextY = y + dragVelocity[1];
    if (dragBounds.width != 0.0f || dragBounds.height != 0.0f) {
        bool hitX = false;
        bool hitY = false;
        const std::array<float, 2> clamped = clampToDragBounds(nextX, nextY, hitX, hitY);
        nextX = clamped[0];
        nextY = clamped[1];
        // Only the axis that met its edge stops; the other keeps gliding along the border.
        if (hitX)
            dragVelocity[0] = 0.0f;
        if (hitY)
            dragVelocity[1] = 0.0f;
    }
    x = nextX;
    y = nextY;
    flags |= ObjectFlag::localTransform;
}

bool Sprite::handleTouch(InputEvent* record)
{
    // The result is not used: the base class gets every record, including those the drag has
    // consumed.
    handleDragTouch(record);
    return DisplayObject::handleTouch(record);
}

// ---- Picking ----------------------------------------------------------------------------------

float Sprite::intersectRay(
    const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive)
{
    // The ray is brought into the sprite's own space, so the test runs against a plain rectangle
    // from (0, 0) to (width, height) at z = 0, whatever the sprite's transform.
    const Vector3 localStart = globalToLocal3D(true, start.x, start.y, start.z);
    Vector3 localDirection = globalToLocalVector(direction.x, direction.y, direction.z);
    const float length = std::sqrt(localDirection.x * localDirection.x + localDirection.y * localDirection.y
        + localDirection.z * localDirection.z);
    // Scaling changes the length of the direction, so it is made a unit vector again; a zero
    // vector stays as it is to avoid dividing by zero.
    if (length > 0.0f)
        localDirection = localDirection * (1.0f / length);
    float t = -1.0f;
    const bool hit = intersectRayQuad(
        t, { 0.0f, 0.0f, 0.0f }, { width, 0.0f, 0.0f }, { 0.0f, height, 0.0f }, localStart, localDirection);
    float answer = -1.0f;
    if (hit && hitPoint == nullptr) {
        // Without a hitPoint the caller only asks whether there is a hit, so 1 stands for yes and
        // is not a distance.
        answer = 1.0f;
    } else if (hit) {
        const Vector3 local = localStart + localDirection * t;
        *hitPoint = localToGlobal3D(true, local.x, local.y, local.z);
        // t is measured in local units and cannot be returned: on a sprite scaled by 2, a hit 10
        // units away has t = 5. The distance is taken again in the space of start.
        const Vector3 d = *hitPoint - start;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        // The lower limit keeps the answer above zero even when the ray starts on the sprite,
        // because callers read only positive values as a hit.
        answer = squared <= minimumHitDistance ? minimumHitDistance : std::sqrt(squared);
    }
    // Children are skipped when they were not asked for, or when a yes-or-no question is already
    // settled by the sprite itself.
    if (!recursive || (hit && hitPoint == nullptr))
        return answer;
    return nearerChildHit(start, direction, hitPoint, rayFlags, answer);
}

int Sprite::hitTest(InputEvent* record, bool recursive, float px, float py)
{
    if (layer == nullptr)
        return 0;
    const Ray ray = getPickRay(record, px, py);
    // The null hitPoint selects the yes-or-no form of intersectRay; a miss gives -1 and so 0 here.
    return intersectRay(ray.start, ray.direction, nullptr, 0, recursive) > 0.0f ? 1 : 0;
}

float Sprite::hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py)
{
    (void)anyHit;
    (void)px;
    (void)py;
    if (layer == nullptr)
        return -1.0f;
    Vector3 point {};
    // Passing a point makes intersectRay return a real distance instead of the plain 1.
    const float distance = intersectRay(ray.start, ray.direction, &point, 0, recursive);
    if (hit != nullptr && distance > 0.0f) {
        hit->object = this;
        hit->subIndex = 0;
    }
    return distance;
}

// ---- Screen rectangle -------------------------------------------------------------------------

// Two values of the four agree within the tolerance and so do the other two.
static bool pairsAgree(const std::array<float, 4>& v)
{
    // The corners come as (0,0), (width,0), (0,height), (width,height). Upright, the x values pair
    // as 0 with 2 and 1 with 3; after a quarter turn as 0 with 1 and 2 with 3. A square turned by
    // 45 degrees gives x values like 0, 7, -7, 0, where 7 and -7 disagree, so it fails.
    auto same = [](float a, float b) { return std::fabs(a - b) < alignmentTolerance; };
    return (same(v[0], v[1]) && same(v[2], v[3])) || (same(v[0], v[2]) && same(v[1], v[3]))
        || (same(v[0], v[3]) && same(v[1], v[2]));
}

// Rectangles that merely touch have no common pixel and count as empty. The result is then marked
// with fullyClipped rather than 0, since getScreenRect reads a scissor width of 0 as no scissor.
static PixelRect intersectOrEmpty(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max<int>(a.x, b.x);
    const int top = std::max<int>(a.y, b.y);
    const int right = std::min<int>(a.x + a.width, b.x + b.width);
    const int bottom = std::min<int>(a.y + a.height, b.y + b.height);
    PixelRect out;
    out.x = static_cast<std::int16_t>(left);
    out.y = static_cast<std::int16_t>(top);
    if (right - left < 1 || bottom - top < 1) {
        out.width = PixelRect::fullyClipped;
        out.height = PixelRect::fullyClipped;
    } else {
        out.width = static_cast<std::uint16_t>(right - left);
        out.height = static_cast<std::uint16_t>(bottom - top);
    }
    return out;
}

// Projects the four corners to pixels, requires them to form an upright rectangle, then cuts that
// to the screen and to the inherited scissor. out is written only when the result is true.
bool Sprite::getScreenRect(PixelRect& out) const
{
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return false;
    float clip[16] = {};
    matrixMultiply(clip, world.data(), camera->getViewProjectionMatrix().data());
    std::array<std::int32_t, 4> viewport { 0, 0, 0, 0 };
    if (CvGraphicsDriver* driver = getGraphicsDriver(); driver != nullptr) {
        viewport = driver->getViewport();
    } else {
        const std::array<std::int32_t, 2> screen = getScreenSize();
        viewport = { 0, 0, screen[0], screen[1] };
    }
    std::array<float, 4> xs {};
    std::array<float, 4> ys {};
    const float corners[4][2] = { { 0, 0 }, { width, 0 }, { 0, height }, { width, height } };
    for (int i = 0; i < 4; ++i) {
        const float point[4] = { corners[i][0], corners[i][1], 0.0f, 1.0f };
        float projected[4] = {};
        transformVector4(projected, point, clip);
        // A w of zero is replaced by 1 to avoid a division by zero.
        const float w = projected[3] != 0.0f ? projected[3] : 1.0f;
        // Maps -1..1 to the viewport: with a width of 800 and an offset of 0, a projected -0.5
        // becomes 0.25 and then pixel 200.
        xs[i] = (projected[0] / w * 0.5f + 0.5f) * static_cast<float>(viewport[2]) + static_cast<float>(viewport[0]);
        ys[i] = (projected[1] / w * 0.5f + 0.5f) * static_cast<float>(viewport[3]) + static_cast<float>(viewport[1]);
    }
    if (!pairsAgree(xs) || !pairsAgree(ys))
        return false;
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    int left = nearest(*minX);
    int top = nearest(*minY);
    // The size is rounded from the exact difference, not from rounded edges, so it stays steady
    // while the sprite moves by fractions. Edges at 10.4 and 20.6 give a width of 10, where
    // rounded edges would give 11.
    int rectWidth = nearest(*maxX - *minX);
    int rectHeight = nearest(*maxY - *minY);
    // The part beyond the edge is taken off the size: left = -30 and width 100 become 0 and 70.
    // With left = -150 the width turns to -50, which the check further down catches.
    if (left < 0) {
        rectWidth += left;
        left = 0;
    }
    if (top < 0) {
        rectHeight += top;
        top = 0;
    }
    const std::array<std::int32_t, 2> screen = getScreenSize();
    rectWidth = std::min(rectWidth, std::max(screen[0] - left, 0));
    rectHeight = std::min(rectHeight, std::max(screen[1] - top, 0));
    if (rectWidth < 0 || rectHeight < 0) {
        // Wholly left of or above the screen: nothing of it is on screen.
        out = { static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), PixelRect::fullyClipped,
            PixelRect::fullyClipped };
        return true;
    }
    PixelRect rect { static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
        static_cast<std::uint16_t>(rectWidth), static_cast<std::uint16_t>(rectHeight) };
    const PixelRect& inherited = effectiveScissor();
    if (rect.width == 0)
        out = inherited;
    else if (inherited.width != 0)
        out = intersectOrEmpty(rect, inherited);
    else
        out = rect;
    return true;
}

// Leaves out untouched when the pixel version fails.
bool Sprite::getScreenRect(ScreenRect& out) const
{
    PixelRect rect;
    if (!getScreenRect(rect))
        return false;
    out = { rect.x, rect.y, static_cast<std::int16_t>(rect.width), static_cast<std::int16_t>(rect.height) };
    return true;
}
