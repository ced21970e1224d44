// The input half of DisplayObject: the top-down touch walk with its capture pass, the base hit
// tests that drawables refine, the picking ray and the focus flag.
#include "engine/core/Event.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"

// Carries touches, pointer events and picking rays down the display tree. The touch and pointer
// walks go from the last child to the first and stop at the first consumer; handlers return true
// when nothing consumed the event, so callers invert the answer. captureTouch repeats the touch
// walk with a shared flag on, which restricts who may take the touch. The distance tests visit
// children in list order, treat results of 0 or less as misses and keep the nearest hit unless any
// hit will do.
bool& DisplayObject::touchCaptureActive()
{
    static bool active = false;
    return active;
}

bool DisplayObject::captureTouch(InputEvent* record)
{
    // With nothing rendered on top the walk is skipped, and true reports the touch as unconsumed.
    if (renderOnTopCount() <= 0)
        return true;
    touchCaptureActive() = true;
    const bool result = handleTouch(record);
    touchCaptureActive() = false;
    return result;
}

// The top-down walk over the children shared by touches and pointer events: `offer` gives one
// child the event and answers true when the child consumed it. Answers 1 (true) when nothing did.
template <typename Offer> static bool walkTopDown(ChildList& children, bool visible, Offer offer)
{
    if (children.get().empty() || !visible)
        return true;
    bool consumed = false;
    // Handlers may change the children; the walk keeps the list it started on.
    ChildWalk walk(children);
    const ChildList::List& list = walk.children();
    for (auto it = list.rbegin(); it != list.rend() && !consumed; ++it)
        consumed = offer(*it);
    return !consumed;
}

bool DisplayObject::handleTouch(InputEvent* record)
{
    // In the capture pass the qualified DisplayObject::handleTouch call bypasses the child's own
    // override, so the child does not react itself while its descendants are still searched.
    return walkTopDown(children, visible, [record](DisplayObject* child) {
        // In the capture pass only render-on-top objects below this child may take the touch.
        if (touchCaptureActive() && !child->effectiveRenderOnTop)
            return !child->DisplayObject::handleTouch(record);
        // A hidden or fully transparent child is skipped together with its subtree.
        return child->visible && child->alpha > 0.0f && !child->handleTouch(record);
    });
}

bool DisplayObject::dispatchInputToChildren(MouseEvent* event)
{
    return walkTopDown(children, visible, [event](DisplayObject* child) {
        return child->visible && child->alpha > 0.0f && !child->dispatchInputToChildren(event);
    });
}

void DisplayObject::setFocused(bool on)
{
    if (focused == on)
        return;
    focused = on;
    dispatch(on ? DisplayEvent::focused : DisplayEvent::unfocused);
}

// A ray record already carries its ray, so px and py are ignored for it. Otherwise they are turned
// into a ray by the layer's camera, or into a default Ray when there is none.
Ray DisplayObject::getPickRay(InputEvent* record, float px, float py)
{
    if (record != nullptr && record->kind == InputEvent::RAY)
        return static_cast<RayInputEvent*>(record)->ray;
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return Ray {};
    return camera->screenToRay(px, py, false, true);
}

// The base has no shape of its own, so it answers 0 unless a child gives a nonzero answer; the
// first one wins.
int DisplayObject::hitTest(InputEvent* record, bool recursive, float px, float py)
{
    if (!recursive)
        return 0;
    ChildWalk walk(children);
    for (DisplayObject* child : walk.children()) {
        const int answer = child->hitTest(record, true, px, py);
        if (answer != 0)
            return answer;
    }
    return 0;
}

float DisplayObject::hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py)
{
    if (!recursive)
        return -1.0f;
    float best = -1.0f;
    HitRecord bestRecord;
    ChildWalk walk(children);
    for (DisplayObject* child : walk.children()) {
        HitRecord childRecord;
        const float distance = child->hitTestDistance(&childRecord, ray, true, anyHit, px, py);
        // Written as a negation so that NaN is rejected along with zero and negative distances.
        if (!(distance > 0.0f))
            continue;
        // Here 1 means only "something was hit": it is not a distance, and `hit` is left
        // unwritten.
        if (anyHit)
            return 1.0f;
        if (best < 0.0f || distance < best) {
            best = distance;
            bestRecord = childRecord;
        }
    }
    // A miss also writes the record, overwriting it with a default one.
    if (hit != nullptr)
        *hit = bestRecord;
    return best;
}

// Combines the caller's own hit distance with those of the children. The qualified intersectRay
// call tests children only: own 5 with a child at 3 gives 3 and the child's point, while own -1
// with a child at 7 gives 7.
float DisplayObject::nearerChildHit(
    const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, float own)
{
    Vector3 childPoint {};
    const float below
        = DisplayObject::intersectRay(start, direction, hitPoint != nullptr ? &childPoint : nullptr, rayFlags, true);
    if (below > 0.0f && (own <= 0.0f || below < own)) {
        if (hitPoint != nullptr)
            *hitPoint = childPoint;
        return below;
    }
    return own;
}

float DisplayObject::intersectRay(
    const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive)
{
    if (!recursive || children.get().empty())
        return -1.0f;
    float best = -1.0f;
    Vector3 bestPoint {};
    ChildWalk walk(children);
    for (DisplayObject* child : walk.children()) {
        Vector3 point {};
        const float distance
            = child->intersectRay(start, direction, hitPoint != nullptr ? &point : nullptr, rayFlags, true);
        if (!(distance > 0.0f))
            continue;
        // Without a hitPoint the caller wants a yes or no, so the first hit ends the search with 1
        // instead of a distance.
        if (hitPoint == nullptr)
            return 1.0f;
        if (best < 0.0f || distance < best) {
            best = distance;
            bestPoint = point;
        }
    }
    // On a miss the caller's point stays untouched.
    if (hitPoint != nullptr && best > 0.0f)
        *hitPoint = bestPoint;
    return best;
}
