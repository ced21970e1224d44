/*
 * Turns position, scale, rotation and pivot into the world matrix of a display node. Setters store
 * values and set bits in flags; rotation and scale changes also queue the object on a process-wide
 * list that processInvalidationLists drains. updateRotationMatrix refreshes rotationMatrix, and
 * computeWorldMatrix combines it with the parent's world and childBasePoint. So the rotation pass
 * must run before the world matrices are computed, and a parent's world must be ready before its
 * children's.
 */
#include "engine/display/Object3D.h"

#include "engine/core/FastMath.h"
#include "engine/core/Matrix4.h"
#include "engine/display/DisplayObject.h"
#include "engine/resources/Data.h"

#include <algorithm>
#include <cmath>

namespace {

Object3D::RotationList& rotationListStorage()
{
    static Object3D::RotationList list;
    return list;
}

Object3D::CumulativeList& cumulativeListStorage()
{
    static Object3D::CumulativeList list;
    return list;
}

using Matrix3 = std::array<float, 9>;

// Row-major product. Vectors are rows multiplied from the left, so the rotation a acts first and b
// second.
Matrix3 multiply3(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out {};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sum = a[row * 3] * b[column];
            sum += a[row * 3 + 1] * b[3 + column];
            sum += a[row * 3 + 2] * b[6 + column];
            out[row * 3 + column] = sum;
        }
    }
    return out;
}

// asin with its argument kept inside its domain (rounding can push a ratio past 1).
float clampedAsin(float value)
{
    return std::asin(std::clamp(value, -1.0f, 1.0f));
}

} // namespace

void quarterTurnSinCos(float degrees, float& sine, float& cosine)
{
    const SinCos values = fastSinCos(std::isfinite(degrees) ? degrees : 0.0f);
    sine = values.sin;
    cosine = values.cos;
}

Object3D::Object3D() = default;
Object3D::~Object3D() = default;

Object3D::RotationList& Object3D::rotationInvalidatedObjects()
{
    return rotationListStorage();
}

Object3D::CumulativeList& Object3D::cumulativeInvalidatedList()
{
    return cumulativeListStorage();
}

void Object3D::setPosition(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
    flags |= ObjectFlag::localTransform;
}

void Object3D::setPositionVector(const Vector3& position)
{
    setPosition(position.x, position.y, position.z);
}

void Object3D::setPosition2D(float newX, float newY)
{
    setPosition(newX, newY, 0.0f);
}

void Object3D::setPositionFrom(const Object3D& other)
{
    setPosition(other.x, other.y, other.z);
}

void Object3D::moveBy(float dx, float dy, float dz)
{
    setPosition(x + dx, y + dy, z + dz);
}

void Object3D::moveByVector(const Vector3& delta)
{
    moveBy(delta.x, delta.y, delta.z);
}

// Steps along the unit vector to the target. The distance is not limited to what remains: from the
// origin towards (3, 4, 0) the length is 5, so a distance of 10 lands on (6, 8, 0), past the
// target.
void Object3D::moveTowards(float targetX, float targetY, float targetZ, float distance)
{
    if (x == targetX && y == targetY && z == targetZ)
        return;
    const float dx = targetX - x;
    const float dy = targetY - y;
    const float dz = targetZ - z;
    float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length == 0.0f)
        length = 1.0f;
    setPosition(x + dx / length * distance, y + dy / length * distance, z + dz / length * distance);
}

void Object3D::setScale(float newScaleX, float newScaleY, float newScaleZ)
{
    scaleX = newScaleX;
    scaleY = newScaleY;
    scaleZ = newScaleZ;
    flags |= ObjectFlag::localTransform;
    cumulativeInvalidatedList().append(this);
}

void Object3D::setScaleFrom(const Object3D& other)
{
    setScale(other.scaleX, other.scaleY, other.scaleZ);
}

void Object3D::markRotationChanged(std::uint32_t bits)
{
    flags |= bits | ObjectFlag::localTransform;
    rotationInvalidatedObjects().append(this);
}

void Object3D::setRotation(float newRotationX, float newRotationY, float newRotationZ)
{
    rotationX = newRotationX;
    rotationY = newRotationY;
    rotationZ = newRotationZ;
    markRotationChanged(ObjectFlag::allRotationDirty);
}

void Object3D::setRotationVector(const Vector3& rotation)
{
    setRotation(rotation.x, rotation.y, rotation.z);
}

void Object3D::setRotationZHandle(float degrees)
{
    *rotationZHandle = degrees;
    markRotationChanged(ObjectFlag::rotationMatrixDirty | ObjectFlag::rotationZDirty);
}

// The pivot is stored in any case, but the world step applies it only while hasPivot is set, which
// takes at least one component beyond pivotEpsilon: (0, 0.0005, 0) clears the flag.
void Object3D::setPivot(float pivotX, float pivotY, float pivotZ)
{
    pivot = { pivotX, pivotY, pivotZ };
    const bool some
        = std::fabs(pivotX) > pivotEpsilon || std::fabs(pivotY) > pivotEpsilon || std::fabs(pivotZ) > pivotEpsilon;
    if (some)
        flags |= ObjectFlag::hasPivot;
    else
        flags &= ~ObjectFlag::hasPivot;
}

Vector3 Object3D::getPosition() const
{
    return { x, y, z };
}

void Object3D::lookFromTo(const Vector3& from, const Vector3& to)
{
    setDirection(to.x - from.x, to.y - from.y, to.z - from.z);
}

void Object3D::lookAtPoint(const Vector3& point)
{
    lookAt(point.x, point.y, point.z);
}

void Object3D::lookAt(float pointX, float pointY, float pointZ)
{
    setDirection(pointX - x, pointY - y, pointZ - z);
}

float Object3D::setDirectionVector(const Vector3& direction)
{
    return setDirection(direction.x, direction.y, direction.z);
}

// Pitch comes from the asin of the vertical share, yaw from the horizontal part. Along (1, 0, 0)
// the angles are 0 and 90; along (1, 0, 1) the asin gives 45, which the backward half turns into
// 135.
bool directionToAngles(float dx, float dy, float dz, float& aroundX, float& aroundY)
{
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The negated comparison refuses a NaN length too.
    if (!(std::fabs(length) >= Object3D::minimumDirectionLength))
        return false;
    const float ny = dy / length;
    aroundX = clampedAsin(ny) * -Object3D::degreesPerRadian;
    // Straight up or down leaves no horizontal part, and h below would be zero. Yaw is fixed at 0
    // instead, so (0, 1, 0) gives -90 and 0.
    if (!(ny > -1.0f && ny < 1.0f)) {
        aroundY = 0.0f;
        return true;
    }
    const float hx = dx / length;
    const float hz = dz / length;
    const float h = std::sqrt(hx * hx + hz * hz);
    const float a = clampedAsin(hx / h) * Object3D::degreesPerRadian;
    // asin only covers -90 to 90, the half facing -z. A positive z lies in the other half, so the
    // angle is mirrored: an a of -45 becomes -135.
    if (hz / h >= 1.0f)
        aroundY = 180.0f;
    else if (hz / h > 0.0f)
        aroundY = a >= 0.0f ? 180.0f - a : -180.0f - a;
    else
        aroundY = a;
    return true;
}

float Object3D::setDirection(float dx, float dy, float dz)
{
    if (!directionToAngles(dx, dy, dz, rotationX, rotationY))
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    rotationZ = 0.0f;
    markRotationChanged(ObjectFlag::allRotationDirty);
    return rotationY;
}

Vector3 Object3D::getLookAtRotationForPoint(const Vector3& point)
{
    return getLookAtRotation(point.x, point.y, point.z);
}

// Finds the angles by really turning the object through the virtual lookAt and then putting the
// old rotation back. The angles end up unchanged, but the object is marked dirty and queued for a
// rebuild.
Vector3 Object3D::getLookAtRotation(float pointX, float pointY, float pointZ)
{
    const Vector3 old { rotationX, rotationY, rotationZ };
    lookAt(pointX, pointY, pointZ);
    const Vector3 result { rotationX, rotationY, rotationZ };
    setRotation(old.x, old.y, old.z);
    return result;
}

void Object3D::applyData(Data* node)
{
    EventDispatcher::applyData(node);
    if (node == nullptr)
        return;
    auto read = [node](const char* key, float& out) {
        const Data* child = node->findChild(key);
        if (child == nullptr || child->text.empty())
            return false;
        out = child->floatValue;
        return true;
    };
    float value = 0.0f;
    static constexpr const char* positionKeys[] = { "x", "y", "z" };
    float* positions[] = { &x, &y, &z };
    for (int axis = 0; axis < 3; ++axis) {
        if (read(positionKeys[axis], value)) {
            *positions[axis] = value;
            flags |= ObjectFlag::localTransform;
        }
    }
    if (read("rotationX", value)) {
        rotationX = value;
        markRotationChanged(ObjectFlag::rotationMatrixDirty | ObjectFlag::rotationXDirty);
    }
    if (read("rotationY", value)) {
        rotationY = value;
        markRotationChanged(ObjectFlag::rotationMatrixDirty | ObjectFlag::rotationYDirty);
    }
    if (read("rotationZ", value)) {
        rotationZ = value;
        markRotationChanged(ObjectFlag::rotationMatrixDirty | ObjectFlag::rotationZDirty);
    }
    static constexpr const char* scaleKeys[] = { "scaleX", "scaleY", "scaleZ" };
    float* scales[] = { &scaleX, &scaleY, &scaleZ };
    for (int axis = 0; axis < 3; ++axis) {
        if (read(scaleKeys[axis], value)) {
            *scales[axis] = value;
            flags |= ObjectFlag::localTransform;
            cumulativeInvalidatedList().append(this);
        }
    }
    // Read last, so it overrides the single-axis scales.
    if (read("scaleAll", value))
        setScale(value, value, value);
}

void Object3D::updateRotationMatrix()
{
    // Goes first because angles it changes must be seen by the dirty test below.
    applyBillboardTurn();
    const float* angles[] = { &rotationX, &rotationY, &rotationZ };
    for (int axis = 0; axis < 3; ++axis) {
        if ((flags & (ObjectFlag::rotationXDirty << axis)) != 0)
            quarterTurnSinCos(*angles[axis], sines[axis], cosines[axis]);
    }
    const float sx = sines[0], cx = cosines[0];
    const float sy = sines[1], cy = cosines[1];
    const float sz = sines[2], cz = cosines[2];
    const Matrix3 rx { 1, 0, 0, 0, cx, -sx, 0, sx, cx };
    const Matrix3 ry { cy, 0, sy, 0, 1, 0, -sy, 0, cy };
    const Matrix3 rz { cz, -sz, 0, sz, cz, 0, 0, 0, 1 };
    // The leftmost factor acts first. The default, which 0 and unlisted values reach, turns about
    // z, then x, then y; case 5 turns about y, then x, then z.
    switch (rotationOrder) {
    case 1:
        rotationMatrix = multiply3(multiply3(ry, rz), rx);
        break;
    case 2:
        rotationMatrix = multiply3(multiply3(rx, ry), rz);
        break;
    case 3:
        rotationMatrix = multiply3(multiply3(rx, rz), ry);
        break;
    case 4:
        rotationMatrix = multiply3(multiply3(rz, ry), rx);
        break;
    case 5:
        rotationMatrix = multiply3(multiply3(ry, rx), rz);
        break;
    default:
        rotationMatrix = multiply3(multiply3(rz, rx), ry);
        break;
    }
    flags &= ~ObjectFlag::allRotationDirty;
}

// The order matters: what a handler queues on a later list is still handled in this call, while an
// entry for a list already drained waits for the next one. Entries added to the list being drained
// are taken by the same loop, so a handler that kept requeuing its object would never let it end.
void Object3D::processInvalidationLists()
{
    CumulativeList& cumulative = cumulativeInvalidatedList();
    while (Object3D* object = cumulative.popFront())
        object->onCumulativeInvalidated();
    RotationList& rotation = rotationInvalidatedObjects();
    while (Object3D* object = rotation.popFront())
        object->updateRotationMatrix();
    DisplayObject::DimensionsList& dimensions = DisplayObject::dimensionsInvalidatedList();
    while (DisplayObject* object = dimensions.popFront())
        object->updateBorderSize();
    // Billboards are walked, not popped, so they are rebuilt on every call. The next link is read
    // after the rebuild, which therefore must not unlink the object.
    for (DisplayObject* object = DisplayObject::billboardObjects().head; object != nullptr;
         object = object->billboardListLink.next)
        object->updateRotationMatrix();
}

void Object3D::resetInvalidationListsForTests()
{
    cumulativeInvalidatedList().clear();
    rotationInvalidatedObjects().clear();
}

namespace {

Vector3 row(const std::array<float, 16>& m, int i)
{
    return { m[i * 4], m[i * 4 + 1], m[i * 4 + 2] };
}

void setRow(std::array<float, 16>& m, int i, const Vector3& v)
{
    m[i * 4] = v.x;
    m[i * 4 + 1] = v.y;
    m[i * 4 + 2] = v.z;
    m[i * 4 + 3] = 0.0f;
}

Vector3 scaled(const Vector3& v, float f)
{
    return { v.x * f, v.y * f, v.z * f };
}

Vector3 added(const Vector3& a, const Vector3& b)
{
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}

Vector3 axisSum(const std::array<float, 16>& m)
{
    return added(added(row(m, 0), row(m, 1)), row(m, 2));
}

float component(const Vector3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

} // namespace

// Needs the three axis rows of world already set, then fills in the translation and
// childBasePoint. compose is true when the rows already contain a parent's transform; the pivot
// shift then leaves out axisFactors.
void Object3D::finishLocalWorld(bool compose, const Vector3& translation, bool inLayer, const Vector3* cameraPosition)
{
    const bool billboardPivot
        = (flags & (ObjectFlag::billboard | ObjectFlag::hasPivot)) == (ObjectFlag::billboard | ObjectFlag::hasPivot)
        && inLayer;
    Vector3 pivoted = translation;
    if ((flags & ObjectFlag::hasPivot) != 0) {
        // Moves the origin back so that the pivot lands on translation. With unit axes and
        // factors, pivot (2, 0, 0) and translation (5, 0, 0) put the origin at (3, 0, 0), and
        // local x 2 lands on 5.
        for (int i = 0; i < 3; ++i) {
            float p = component(pivot, i);
            // A layer billboard's pivot depth is applied along the line to the camera further
            // down, not along its own z axis.
            if (i == 2 && billboardPivot)
                p = 0.0f;
            const float factor = compose ? 1.0f : component(axisFactors, i);
            pivoted = added(pivoted, scaled(row(world, i), -p * inverseContentScale * factor));
        }
    }
    const std::uint32_t placesRelative = ObjectFlag::hasChildren | ObjectFlag::childrenRelativeToPivot;
    // Taken before the content offset is added, so the offset shifts this object's content but not
    // its children.
    childBasePoint = (flags & placesRelative) == placesRelative ? pivoted : translation;
    if ((flags & ObjectFlag::contentOffset) != 0)
        pivoted = added(pivoted, scaled(axisSum(world), contentOffsetValue));
    if (billboardPivot && cameraPosition != nullptr) {
        Vector3 toCamera { cameraPosition->x - childBasePoint.x, cameraPosition->y - childBasePoint.y,
            cameraPosition->z - childBasePoint.z };
        const float squared = toCamera.x * toCamera.x + toCamera.y * toCamera.y + toCamera.z * toCamera.z;
        if (squared > 1.0000001e-6f)
            toCamera = scaled(toCamera, 1.0f / std::sqrt(squared));
        // A pivot.z of -2 moves the object 2 units towards the camera, a positive one away from
        // it.
        const Vector3 shift = scaled(toCamera, -pivot.z);
        childBasePoint = added(childBasePoint, shift);
        pivoted = added(pivoted, shift);
    }
    world[12] = pivoted.x;
    world[13] = pivoted.y;
    world[14] = pivoted.z;
    world[15] = 1.0f;
    flags |= ObjectFlag::worldNotIdentity;
}

// Picks one of five cases: custom matrix, parent with own transform, parent only, own transform
// only, or neither. A parent whose worldNotIdentity flag is clear counts as no parent, except in
// the custom case, which multiplies by its world regardless.
void Object3D::computeWorldMatrix(
    const Object3D* parent, const float* customLocal, const Vector3* cameraPosition, bool inLayer)
{
    const float s[3] = { scaleX, scaleY, scaleZ };
    const float c = contentScale;
    if ((flags & ObjectFlag::customMatrix) != 0 && customLocal != nullptr && parent != nullptr) {
        std::array<float, 16> local {};
        std::copy(customLocal, customLocal + 16, local.begin());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                local[i * 4 + j] *= s[i];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                local[i * 4 + j] *= parent->inverseContentScale * component(parent->axisFactors, j);
        // The parent's world translation includes its content offset along its axes; taking the
        // same amount off here cancels it. With an offset of 4, a local x of 10 becomes 6, and the
        // multiplication adds the 4 back.
        for (int j = 0; j < 3; ++j)
            local[12 + j] -= parent->contentOffsetValue;
        matrixMultiply(world.data(), local.data(), parent->world.data());
        // Saved before the object's own content scale and offset go in, so children do not pick
        // them up.
        childBasePoint = row(world, 3);
        for (int i = 0; i < 3; ++i)
            setRow(world, i, scaled(row(world, i), c));
        const Vector3 t = added(row(world, 3), scaled(axisSum(world), contentOffsetValue));
        world[12] = t.x;
        world[13] = t.y;
        world[14] = t.z;
        flags |= ObjectFlag::worldNotIdentity;
        return;
    }
    const bool parentTransforms = parent != nullptr && (parent->flags & ObjectFlag::worldNotIdentity) != 0;
    const bool local = (flags & ObjectFlag::localTransform) != 0;
    if (parentTransforms && local) {
        Vector3 q[3];
        for (int j = 0; j < 3; ++j)
            q[j] = scaled(row(parent->world, j), component(parent->axisFactors, j));
        // Replaces the parent's content scale with this object's: a parent scale of 2 with an
        // inverse of 0.5 and a c of 3 give 1.5, so parent axes of length 2 come out at length 3.
        const float g = parent->inverseContentScale * c;
        for (int i = 0; i < 3; ++i) {
            Vector3 w = added(added(scaled(q[0], rotationMatrix[i * 3]), scaled(q[1], rotationMatrix[i * 3 + 1])),
                scaled(q[2], rotationMatrix[i * 3 + 2]));
            setRow(world, i, scaled(w, s[i] * component(axisFactors, i) * g));
        }
        // Placed from childBasePoint, not from the parent's world translation, which can carry a
        // content offset or pivot shift meant for the parent alone.
        const Vector3 offset = added(added(scaled(q[0], x), scaled(q[1], y)), scaled(q[2], z));
        finishLocalWorld(
            true, added(parent->childBasePoint, scaled(offset, parent->inverseContentScale)), inLayer, cameraPosition);
        return;
    }
    if (parentTransforms) {
        childBasePoint = parent->childBasePoint;
        const bool parentOffset = (parent->flags & ObjectFlag::contentOffset) != 0;
        const bool ownOffset = (flags & ObjectFlag::contentOffset) != 0;
        // A parent with a content offset has its content scale swapped for this object's; if only
        // this object has one, its scale is multiplied in; with neither, the parent's axes are
        // copied as they are.
        for (int i = 0; i < 3; ++i) {
            float factor = 1.0f;
            if (parentOffset)
                factor
                    = parent->inverseContentScale * component(parent->axisFactors, i) * component(axisFactors, i) * c;
            else if (ownOffset)
                factor = c * component(axisFactors, i);
            setRow(world, i, scaled(row(parent->world, i), factor));
        }
        Vector3 t = childBasePoint;
        if (ownOffset)
            t = added(t, scaled(axisSum(world), contentOffsetValue));
        world[12] = t.x;
        world[13] = t.y;
        world[14] = t.z;
        world[15] = 1.0f;
        flags |= ObjectFlag::worldNotIdentity;
        return;
    }
    if (local) {
        for (int i = 0; i < 3; ++i) {
            const Vector3 r { rotationMatrix[i * 3], rotationMatrix[i * 3 + 1], rotationMatrix[i * 3 + 2] };
            setRow(world, i, scaled(r, s[i] * component(axisFactors, i) * c));
        }
        finishLocalWorld(false, { x, y, z }, inLayer, cameraPosition);
        return;
    }
    matrixIdentity(world.data());
    if ((flags & ObjectFlag::contentOffset) != 0) {
        world[0] = c * axisFactors.x;
        world[5] = c * axisFactors.y;
        world[10] = c * axisFactors.z;
        // Equals the scaled axes times the offset: with unit axis factors, a c of 2 and an offset
        // of 3 give a translation of 6.
        world[12] = c * contentOffsetValue * axisFactors.x;
        world[13] = c * contentOffsetValue * axisFactors.y;
        world[14] = c * contentOffsetValue * axisFactors.z;
    }
    childBasePoint = { 0.0f, 0.0f, 0.0f };
    // Cleared even when a content scale and offset were written above, so children without a
    // custom matrix compute as if they had no parent, and those values stay with this object.
    flags &= ~ObjectFlag::worldNotIdentity;
}
