// The placement half of DisplayObject: conversions of points and directions between an
// object's space and its layer's space, turning towards points, billboard modes, pivot codes,
// centring and the alignment codes relative to a reference object.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Matrix4.h"
#include "engine/display/DisplayObject.h"

#include <algorithm>
#include <vector>

namespace {

// A component whose scale is 0 maps to 0 instead of dividing by it.
float divideOrZero(float value, float scale)
{
    return scale != 0.0f ? value / scale : 0.0f;
}

bool hasRotation(const Object3D& object)
{
    return object.rotationX != 0.0f || object.rotationY != 0.0f || object.rotationZ != 0.0f;
}

// Row vector times the 3x3 rotation matrix.
Vector3 rotate(const std::array<float, 9>& r, const Vector3& p)
{
    return { p.x * r[0] + p.y * r[3] + p.z * r[6], p.x * r[1] + p.y * r[4] + p.z * r[7],
        p.x * r[2] + p.y * r[5] + p.z * r[8] };
}

// Row vector times the transposed rotation matrix (its inverse).
Vector3 rotateBack(const std::array<float, 9>& r, const Vector3& p)
{
    return { p.x * r[0] + p.y * r[1] + p.z * r[2], p.x * r[3] + p.y * r[4] + p.z * r[5],
        p.x * r[6] + p.y * r[7] + p.z * r[8] };
}

// x offsets by horizontal code and y offsets by vertical code of each alignment code; the
// factor of the own width (height) added to the caller's x (y) offset.
struct Placement {
    int horizontal;
    int vertical;
    float widthFactor;
    float heightFactor;
};

// The negative horizontal code marks alignment codes that place nothing; placeByAlignment tests
// for it.
constexpr Placement noPlacement { -1, -1, 0.0f, 0.0f };
// The alignment code is the index, so the order of the rows matters. The placement codes put the
// object outside the reference, and the factors shift it back: row 0 goes left and below, then one
// width right and one height up, which ends inside the bottom left corner. Row 11 has the same
// codes with zero factors and stays outside.
constexpr std::array<Placement, AlignCode::lastPlacement + 1> placements { {
    { AlignCode::left, AlignCode::bottom, 1, -1 },
    { AlignCode::centre, AlignCode::bottom, 0, -1 },
    { AlignCode::right, AlignCode::bottom, -1, -1 },
    { AlignCode::left, AlignCode::centre, 1, 0 },
    { AlignCode::centre, AlignCode::centre, 0, 0 },
    { AlignCode::right, AlignCode::centre, -1, 0 },
    { AlignCode::left, AlignCode::top, 1, 1 },
    { AlignCode::centre, AlignCode::top, 0, 1 },
    { AlignCode::right, AlignCode::top, -1, 1 },
    noPlacement,
    noPlacement,
    { AlignCode::left, AlignCode::bottom, 0, 0 },
    { AlignCode::centre, AlignCode::bottom, 0, 0 },
    { AlignCode::right, AlignCode::bottom, 0, 0 },
    { AlignCode::left, AlignCode::centre, 0, 0 },
    { AlignCode::right, AlignCode::centre, 0, 0 },
    { AlignCode::left, AlignCode::top, 0, 0 },
    { AlignCode::centre, AlignCode::top, 0, 0 },
    { AlignCode::right, AlignCode::top, 0, 0 },
    { AlignCode::left, AlignCode::bottom, 1, 0 },
    { AlignCode::right, AlignCode::bottom, -1, 0 },
    { AlignCode::left, AlignCode::top, 1, 0 },
    { AlignCode::right, AlignCode::top, -1, 0 },
    { AlignCode::left, AlignCode::bottom, 0, -1 },
    { AlignCode::left, AlignCode::top, 0, 1 },
    { AlignCode::right, AlignCode::bottom, 0, -1 },
    { AlignCode::right, AlignCode::top, 0, 1 },
} };

} // namespace

// ---- Conversions ----------------------------------------------------------------------------

// One step from an object's space into its parent's space; `pivotShare` is 1 to measure from
// the pivot, 0 to ignore it.
static Vector3 toParentSpace(DisplayObject& object, Vector3 p, float pivotShare)
{
    // A custom matrix replaces the whole step: position, scale, rotation, pivot and pivotShare are
    // not used.
    if ((object.flags & ObjectFlag::customMatrix) != 0) {
        Vector3 out {};
        transformPoint(out, p, object.getCustomMatrix());
        return out;
    }
    // The order is pivot, scale, rotation, position, and fromParentSpace undoes it in reverse.
    // With pivot 10, scale 2, x 100 and no rotation, a local 15 becomes (15 - 10) * 2 + 100 = 110.
    p = { (p.x - object.pivot.x * pivotShare) * object.scaleX, (p.y - object.pivot.y * pivotShare) * object.scaleY,
        (p.z - object.pivot.z * pivotShare) * object.scaleZ };
    if (hasRotation(object)) {
        // Brings the matrix up to date with the angles before it is read.
        object.updateRotationMatrix();
        p = rotate(object.rotationMatrix, p);
    }
    return { p.x + object.x, p.y + object.y, p.z + object.z };
}

// One step from the parent's space into the object's own space.
static Vector3 fromParentSpace(DisplayObject& object, Vector3 p, bool addPivot)
{
    if ((object.flags & ObjectFlag::customMatrix) != 0) {
        Matrix4 inverse = Matrix4::identity();
        // A matrix without an inverse leaves the point as it came, with no pivot added.
        if (!matrixInverse(inverse, object.getCustomMatrix()))
            return p;
        Vector3 out {};
        transformPoint(out, p, inverse);
        p = out;
    } else {
        // Undoes position, then rotation, then scale. The 110 from the example in toParentSpace
        // gives 10, then 5, and adding the pivot of 10 restores 15.
        p = { p.x - object.x, p.y - object.y, p.z - object.z };
        if (hasRotation(object)) {
            object.updateRotationMatrix();
            p = rotateBack(object.rotationMatrix, p);
        }
        p = { divideOrZero(p.x, object.scaleX), divideOrZero(p.y, object.scaleY), divideOrZero(p.z, object.scaleZ) };
    }
    if (addPivot)
        p = { p.x + object.pivot.x, p.y + object.pivot.y, p.z + object.pivot.z };
    return p;
}

// A layer-space point taken into `object`'s space: the root contributes its scale and x, y.
static Vector3 fromLayerSpace(DisplayObject& object, const Vector3& p, bool addPivot)
{
    DisplayObject* parent = object.getParent();
    // The root ends the recursion. Its z, rotation and pivot play no part, which matches the last
    // step of localToAncestor3D.
    if (parent == nullptr)
        return { divideOrZero(p.x - object.x, object.scaleX), divideOrZero(p.y - object.y, object.scaleY),
            divideOrZero(p.z, object.scaleZ) };
    // Recurses to the root first and converts on the way back down, so each object receives the
    // point in its parent's space. Parents between the root and this object add their pivot only
    // when their pivotFactor is positive.
    const Vector3 inParent = fromLayerSpace(*parent, p, parent->getParent() != nullptr && parent->pivotFactor > 0.0f);
    return fromParentSpace(object, inParent, addPivot);
}

// Climbs the parent chain one step at a time until it meets `ancestor` or the root. A null
// ancestor means layer space. An ancestor that is not on the chain never matches, so the result is
// then in the root's own space.
Vector3 DisplayObject::localToAncestor3D(
    const DisplayObject* ancestor, bool relativeToPivot, float px, float py, float pz)
{
    Vector3 p { px, py, pz };
    DisplayObject* object = this;
    // The caller's choice governs only the first step; from there on each object's pivotFactor
    // decides how much of its pivot counts.
    float share = relativeToPivot ? 1.0f : 0.0f;
    while (object != ancestor && object->parent != nullptr) {
        p = toParentSpace(*object, p, share);
        object = object->parent;
        share = object->pivotFactor;
    }
    // The root's scale and x, y are applied only on the way to layer space; stopping at a given
    // ancestor leaves them out.
    if (ancestor == nullptr && object->parent == nullptr)
        p = { p.x * object->scaleX + object->x, p.y * object->scaleY + object->y, p.z * object->scaleZ };
    return p;
}

Vector3 DisplayObject::localToGlobal3D(bool relativeToPivot, float px, float py, float pz)
{
    return localToAncestor3D(nullptr, relativeToPivot, px, py, pz);
}

std::array<float, 2> DisplayObject::localToGlobal(bool relativeToPivot, float px, float py)
{
    // The point is taken at z 0 and the resulting depth is dropped.
    const Vector3 p = localToAncestor3D(nullptr, relativeToPivot, px, py, 0.0f);
    return { p.x, p.y };
}

// Converts a direction, so positions and pivots are ignored. Scale still applies and the result is
// not normalised: a length of 1 under a scale of 2 comes out as 2. The loop stops before the root,
// whose scale is therefore left out.
Vector3 DisplayObject::localToGlobalVector(float vx, float vy, float vz)
{
    Vector3 v { vx, vy, vz };
    for (DisplayObject* object = this; object != nullptr && object->parent != nullptr; object = object->parent) {
        if ((object->flags & ObjectFlag::customMatrix) != 0) {
            Vector3 out {};
            transformDirection(out, v, object->getCustomMatrix());
            v = out;
            continue;
        }
        v = { v.x * object->scaleX, v.y * object->scaleY, v.z * object->scaleZ };
        if (hasRotation(*object)) {
            object->updateRotationMatrix();
            v = rotate(object->rotationMatrix, v);
        }
    }
    return v;
}

Vector3 DisplayObject::globalToLocal3D(bool relativeToPivot, float px, float py, float pz)
{
    return fromLayerSpace(*this, { px, py, pz }, relativeToPivot && parent != nullptr);
}

std::array<float, 2> DisplayObject::globalToLocal(bool relativeToPivot, float px, float py)
{
    const Vector3 p = globalToLocal3D(relativeToPivot, px, py, 0.0f);
    return { p.x, p.y };
}

Vector3 DisplayObject::globalToLocalVector(float vx, float vy, float vz)
{
    // The root passes directions through unchanged, as localToGlobalVector also leaves it out.
    if (parent == nullptr)
        return { vx, vy, vz };
    // The ancestors are undone first, outermost to innermost, and this object's own step comes
    // last.
    Vector3 v = parent->globalToLocalVector(vx, vy, vz);
    if ((flags & ObjectFlag::customMatrix) != 0) {
        Matrix4 inverse = Matrix4::identity();
        // Without an inverse the direction stays in the parent's space.
        if (!matrixInverse(inverse, getCustomMatrix()))
            return v;
        Vector3 out {};
        transformDirection(out, v, inverse);
        return out;
    }
    if (hasRotation(*this)) {
        updateRotationMatrix();
        v = rotateBack(rotationMatrix, v);
    }
    return { divideOrZero(v.x, scaleX), divideOrZero(v.y, scaleY), divideOrZero(v.z, scaleZ) };
}

// Creates an identity matrix on first use and keeps ownership of it. This does not set the
// customMatrix flag, and the conversions ignore the matrix until that flag is set.
Matrix4& DisplayObject::getCustomMatrix()
{
    if (!customMatrix)
        customMatrix = std::make_unique<Matrix4>(Matrix4::identity());
    return *customMatrix;
}

// ---- Turning --------------------------------------------------------------------------------

void DisplayObject::lookAt(float pointX, float pointY, float pointZ)
{
    Vector3 from { x, y, z };
    // The object's x, y, z are in its parent's space, so they are converted to layer space to be
    // compared with the target point. A root uses them directly.
    if (parent != nullptr)
        from = parent->localToGlobal3D(parent->pivotFactor > 0.0f, x, y, z);
    lookFromTo(from, { pointX, pointY, pointZ });
    float sumX = 0.0f;
    float sumY = 0.0f;
    float sumZ = 0.0f;
    // Sums the angles of all ancestors, the root included, axis by axis. They are then taken off
    // this object's own: a rotationY of 90 under ancestors totalling 30 becomes 60.
    for (const DisplayObject* object = parent; object != nullptr; object = object->parent) {
        sumX += object->rotationX;
        sumY += object->rotationY;
        sumZ += object->rotationZ;
    }
    rotationX -= sumX;
    rotationY -= sumY;
    rotationZ -= sumZ;
    flags |= ObjectFlag::localTransform;
    markRotationChanged(ObjectFlag::allRotationDirty);
}

void DisplayObject::lookAtPoint(const Vector3& point)
{
    lookAt(point.x, point.y, point.z);
}

void DisplayObject::setBillboardMode(std::int32_t mode)
{
    // Setting the current mode again changes neither the flags nor the angles.
    if (mode == billboardMode)
        return;
    billboardMode = mode;
    if (mode == 0) {
        flags &= ~ObjectFlag::billboard;
        billboardObjects().remove(this);
        return;
    }
    // Mode 1 keeps the present angles. Any other nonzero mode clears the x and y rotation, keeps
    // z, and marks the affected rotation data for rebuilding.
    if (mode == 1) {
        flags |= ObjectFlag::billboard | ObjectFlag::billboardVertical;
    } else {
        rotationX = 0.0f;
        rotationY = 0.0f;
        flags &= ~ObjectFlag::billboardVertical;
        flags |= ObjectFlag::billboard | ObjectFlag::localTransform;
        markRotationChanged(ObjectFlag::rotationMatrixDirty | ObjectFlag::rotationXDirty | ObjectFlag::rotationYDirty);
    }
    // A change from one nonzero mode to another finds the object already listed; appending again
    // would leave a duplicate behind after the single remove.
    if (!billboardObjects().contains(this))
        billboardObjects().append(this);
}

// ---- Placement ------------------------------------------------------------------------------

void DisplayObject::alignPivot(int xCode, int yCode, int zCode)
{
    // Starts from the current pivot so that an axis whose code matches no case keeps its value.
    // Sizes are unscaled and y runs downwards: top is 0, bottom is the height, and a width of 200
    // centred gives 100.
    Vector3 wanted = pivot;
    if (xCode == AlignCode::left)
        wanted.x = 0.0f;
    else if (xCode == AlignCode::right)
        wanted.x = width;
    else if (xCode == AlignCode::centre)
        wanted.x = width / 2.0f;
    if (yCode == AlignCode::top)
        wanted.y = 0.0f;
    else if (yCode == AlignCode::bottom)
        wanted.y = height;
    else if (yCode == AlignCode::centre)
        wanted.y = height / 2.0f;
    if (zCode == AlignCode::nearSide)
        wanted.z = 0.0f;
    else if (zCode == AlignCode::farSide)
        wanted.z = extentDepth;
    else if (zCode == AlignCode::centre)
        wanted.z = extentDepth / 2.0f;
    // An unchanged pivot returns early, so the transform is not marked for nothing.
    if (wanted.x == pivot.x && wanted.y == pivot.y && wanted.z == pivot.z)
        return;
    setPivot(wanted.x, wanted.y, wanted.z);
    flags |= ObjectFlag::localTransform;
}

// Moves the object so that its centre meets the reference's centre on all three axes. `asSibling`
// says whether the two share a parent; otherwise the object is placed in the reference's own
// space.
void DisplayObject::centerOn(DisplayObject* reference, bool asSibling)
{
    if (reference == nullptr)
        return;
    const Vector3 ownSize { width, height, extentDepth };
    const Vector3 refSize { reference->width, reference->height, reference->extentDepth };
    const Vector3 scale { scaleX, scaleY, scaleZ };
    const Vector3 refScale { reference->scaleX, reference->scaleY, reference->scaleZ };
    const Vector3 refPosition { reference->x, reference->y, reference->z };
    auto axis = [&](float Vector3::*c) {
        // The distance from the object's centre to its pivot, since the position places the pivot.
        // A size of 40 at scale 2 with pivot 0 gives -40; in a parent 200 wide, x becomes 100 - 40
        // = 60.
        const float inside = -ownSize.*c * scale.*c / 2.0f + pivot.*c * scale.*c;
        if (!asSibling)
            return refSize.*c / 2.0f + inside;
        // A sibling's centre also depends on its position, scale and pivot: at 50, 200 wide, with
        // scale 1 and pivot 0, the same object lands at 50 + 100 - 40 = 110.
        return refPosition.*c + refSize.*c * refScale.*c / 2.0f - reference->pivot.*c * refScale.*c + inside;
    };
    x = axis(&Vector3::x);
    y = axis(&Vector3::y);
    z = axis(&Vector3::z);
    // The coordinates were written directly, so the transform has to be flagged here.
    flags |= ObjectFlag::localTransform;
}

// Puts the object beside or centred on the reference in the space of its own parent. Left and top
// place it wholly outside the reference, right and bottom start at the far edge, and any other
// code lines up with the left or top edge.
void DisplayObject::placeRelativeTo(
    DisplayObject* reference, int horizontal, int vertical, float offsetX, float offsetY)
{
    if (reference == nullptr)
        return;
    const float ownWidth = width * scaleX;
    const float ownHeight = height * scaleY;
    // Inside a parent the reference area starts at 0 with the unscaled size and depth 0. Any other
    // reference is treated as a sibling, so its corner comes from its position, pivot and scale: x
    // 100, pivot 10 and scale 2 put the left edge at 80.
    const bool isParent = reference == parent;
    float left = 0.0f;
    float top = 0.0f;
    float refWidth = reference->width;
    float refHeight = reference->height;
    float depth = 0.0f;
    if (!isParent) {
        left = reference->x - reference->pivot.x * reference->scaleX;
        top = reference->y - reference->pivot.y * reference->scaleY;
        refWidth *= reference->scaleX;
        refHeight *= reference->scaleY;
        depth = reference->z;
    }
    // The position places the pivot rather than the corner, so the object's own scaled pivot is
    // added once for every code.
    left += pivot.x * scaleX;
    top += pivot.y * scaleY;
    float px = left;
    if (horizontal == AlignCode::left)
        px = left - ownWidth;
    else if (horizontal == AlignCode::right)
        px = left + refWidth;
    else if (horizontal == AlignCode::centre)
        px = left + (refWidth - ownWidth) / 2.0f;
    float py = top;
    if (vertical == AlignCode::bottom)
        py = top + refHeight;
    else if (vertical == AlignCode::top)
        py = top - ownHeight;
    else if (vertical == AlignCode::centre)
        py = top + (refHeight - ownHeight) / 2.0f;
    setPositionVector({ px + offsetX, py + offsetY, depth });
}

void DisplayObject::placeByAlignment(DisplayObject* reference, int code, float offsetX, float offsetY)
{
    // This range check must come before the table is indexed; codes outside it leave the object
    // where it is.
    if (code < 0 || code > AlignCode::lastPlacement)
        return;
    const Placement& placement = placements[static_cast<std::size_t>(code)];
    if (placement.horizontal < 0)
        return;
    const float ownWidth = width * scaleX;
    const float ownHeight = height * scaleY;
    // For code 0, an unscaled 20 by 10 object with pivot 0 in a 100 by 50 parent gets x = -20 + 20
    // = 0 and y = 50 - 10 = 40, plus the caller's offsets.
    placeRelativeTo(reference, placement.horizontal, placement.vertical, offsetX + placement.widthFactor * ownWidth,
        offsetY + placement.heightFactor * ownHeight);
}

// Starts an animation of `field` that follows the reference's running animation of its own
// field: same easing, remaining time, delay and group, moving by the same distance.
static void followReferenceAnimation(
    DisplayObject& object, DisplayObject& reference, float& field, float& referenceField, bool horizontal)
{
    AnimatorObject& animator = defaultAnimator();
    Animation* running = animator.findFieldAnimation(&reference, &referenceField, true);
    if (running == nullptr)
        return;
    // This is the distance the reference still has to go. The object was just placed against the
    // reference's current position, so the same distance keeps them together: a reference at 40
    // heading for 100 sends an object at 10 to 70.
    const float distance = running->endValue - referenceField;
    if (distance == 0.0f)
        return;
    const float delay = running->delay * running->frameTime;
    const float remaining = running->getTimeRemaining();
    Animation* follow = horizontal
        ? AnimatorObject::animateX(animator, &object, running->easing, &field, 0, remaining, field + distance, delay)
        : AnimatorObject::animateY(animator, &object, running->easing, &field, 0, remaining, field + distance, delay);
    if (follow != nullptr)
        follow->group = running->group;
}

void DisplayObject::alignTo(DisplayObject* reference, int code, bool animated, float offsetX, float offsetY)
{
    // Code, offsets and reference are remembered even when nothing is placed, because
    // updateAlignments repeats the alignment from them.
    alignmentReference.set(reference);
    alignmentCode = code;
    alignmentOffsetX = offsetX;
    alignmentOffsetY = offsetY;
    placeByAlignment(reference, code, offsetX, offsetY);
    // Must follow the placement, as it takes the new x and y as the resting position of the
    // transitions.
    updateTransitionStartPositions();
    if (!animated || reference == nullptr)
        return;
    followReferenceAnimation(*this, *reference, x, reference->x, true);
    followReferenceAnimation(*this, *reference, y, reference->y, false);
}

// Repeats the stored alignments of the whole subtree. Children aligned to this object are placed
// at once; those aligned to anything else are collected and placed after the walk, in order of
// dependence.
void DisplayObject::updateAlignments()
{
    std::vector<DisplayObject*> pending;
    {
        ChildWalk walk(children);
        for (DisplayObject* child : walk.children()) {
            // Descends first, so a child's own subtree is aligned before the child itself.
            child->updateAlignments();
            DisplayObject* reference = child->alignmentReference.get();
            if (reference == nullptr)
                continue;
            // This object is not among the children being placed, so there is nothing to wait for.
            if (reference == this)
                child->alignTo(reference, child->alignmentCode, true, child->alignmentOffsetX, child->alignmentOffsetY);
            else
                pending.push_back(child);
        }
    }
    // A child waits while another pending child bears the name of its reference, so chains of
    // references are placed in order; a pass that places nothing ends it (cycles stay put).
    bool placed = true;
    // Each successful pass removes one entry, so the loop ends. With C aligned to B and B to A,
    // and only C and B pending, the first pass skips C and places B, and the second places C.
    while (placed && !pending.empty()) {
        placed = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            DisplayObject* child = *it;
            DisplayObject* reference = child->alignmentReference.get();
            const std::string referenceName = reference != nullptr ? reference->getName() : std::string();
            // An empty name matches nothing, so unnamed references are compared by pointer only.
            // The child itself is left out; otherwise sharing its reference's name would make it
            // wait forever.
            const bool waits = std::any_of(pending.begin(), pending.end(), [&](DisplayObject* other) {
                return other != child
                    && (other == reference || (!referenceName.empty() && other->getName() == referenceName));
            });
            if (waits)
                continue;
            // Erasing invalidates the iterators, so the search breaks off after one placement and
            // starts again from the front. `child` and `reference` were copied beforehand and stay
            // usable.
            pending.erase(it);
            child->alignTo(reference, child->alignmentCode, true, child->alignmentOffsetX, child->alignmentOffsetY);
            placed = true;
            break;
        }
    }
}
