// Object3D: the transform half of every display-tree node - position, scale, rotation, pivot,
// the lazily rebuilt rotation and world matrices - and the process-wide invalidation lists.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Vector3.h"
#include "engine/display/IntrusiveList.h"

#include <array>
#include <cstdint>
#include <memory>

class Data;
class DisplayObject;

// Bits of the flags word shared with DisplayObject.
namespace ObjectFlag {
inline constexpr std::uint32_t hasPivot = 0x1;
inline constexpr std::uint32_t inDrawChain = 0x2;
inline constexpr std::uint32_t drawable = 0x4;
inline constexpr std::uint32_t hasChildren = 0x8;
inline constexpr std::uint32_t billboard = 0x10;
inline constexpr std::uint32_t billboardVertical = 0x20;
inline constexpr std::uint32_t inLayer3D = 0x40;
inline constexpr std::uint32_t rotationMatrixDirty = 0x80;
inline constexpr std::uint32_t rotationXDirty = 0x100;
inline constexpr std::uint32_t rotationYDirty = 0x200;
inline constexpr std::uint32_t rotationZDirty = 0x400;
inline constexpr std::uint32_t allRotationDirty = 0x780;
inline constexpr std::uint32_t localTransform = 0x1000;
inline constexpr std::uint32_t worldNotIdentity = 0x2000;
inline constexpr std::uint32_t contentOffset = 0x4000;
inline constexpr std::uint32_t childrenRelativeToPivot = 0x8000;
inline constexpr std::uint32_t scissorTest = 0x10000;
inline constexpr std::uint32_t extraPass = 0x20000;
inline constexpr std::uint32_t renderVariant = 0x40000;
inline constexpr std::uint32_t customMatrix = 0x80000;
inline constexpr std::uint32_t initial = inDrawChain;
} // namespace ObjectFlag

// Setters only store values and mark what is stale; the rotation matrix is rebuilt by the
// rotation list (or by a conversion that needs it) and the world matrix when the object is
// prepared for drawing. Matrices are row-major and used with row vectors.
class Object3D : public EventDispatcher {
public:
    // A pivot component counts when it is not within this of 0.
    static constexpr float pivotEpsilon = 0.001f;
    // Direction vectors shorter than this leave the rotation unchanged.
    static constexpr float minimumDirectionLength = 0.0001f;
    static constexpr float degreesPerRadian = 57.29578f;

    Object3D();
    ~Object3D() override;

    void setPosition(float newX, float newY, float newZ);
    void setPositionVector(const Vector3& position);
    void setPosition2D(float newX, float newY);
    void setPositionFrom(const Object3D& other);
    void moveBy(float dx, float dy, float dz);
    void moveByVector(const Vector3& delta);
    void moveTowards(float targetX, float targetY, float targetZ, float distance);
    void setScale(float newScaleX, float newScaleY, float newScaleZ);
    void setScaleFrom(const Object3D& other);
    void setRotation(float newRotationX, float newRotationY, float newRotationZ);
    void setRotationVector(const Vector3& rotation);
    void setPivot(float pivotX, float pivotY, float pivotZ);
    // Through the in-plane angle handle: stores rotationZ and queues the rotation rebuild.
    void setRotationZHandle(float degrees);

    virtual Vector3 getPosition() const;
    virtual void lookFromTo(const Vector3& from, const Vector3& to);
    virtual void lookAtPoint(const Vector3& point);
    virtual void lookAt(float pointX, float pointY, float pointZ);
    virtual float setDirectionVector(const Vector3& direction);
    // Turns the object to face along the vector (the unrotated object faces -z); returns the
    // new rotationY, or the vector's length when it is too short to give a direction.
    virtual float setDirection(float dx, float dy, float dz);
    virtual Vector3 getLookAtRotationForPoint(const Vector3& point);
    virtual Vector3 getLookAtRotation(float pointX, float pointY, float pointZ);

    void applyData(Data* node) override;

    // Rebuilds the cached sines, cosines and the rotation matrix (see the source file).
    void updateRotationMatrix();
    // Rebuilds the world matrix and child base point from the parent (null for a root).
    // `cameraPosition` is the layer camera's position, or null outside a layer.
    void computeWorldMatrix(
        const Object3D* parent, const float* customLocal, const Vector3* cameraPosition, bool inLayer);

    // Drains the three invalidation lists and turns the billboards; once per frame.
    static void processInvalidationLists();
    // Empties the rotation and cumulative lists. For tests.
    static void resetInvalidationListsForTests();

    ListLink<Object3D> rotationInvalidatedListObject;
    ListLink<Object3D> cumulativeInvalidatedListObject;
    using RotationList = IntrusiveList<Object3D, &Object3D::rotationInvalidatedListObject>;
    using CumulativeList = IntrusiveList<Object3D, &Object3D::cumulativeInvalidatedListObject>;
    static RotationList& rotationInvalidatedObjects();
    static CumulativeList& cumulativeInvalidatedList();

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleZ = 1.0f;
    std::uint32_t flags = ObjectFlag::initial;
    Vector3 pivot { 0.0f, 0.0f, 0.0f };
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    std::array<float, 3> sines { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> cosines { 1.0f, 1.0f, 1.0f };
    std::array<float, 9> rotationMatrix { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    std::unique_ptr<std::array<float, 16 * 68>> boneMatrices;
    std::array<float, 16> world { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::array<float, 16> secondMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    Vector3 childBasePoint { 0.0f, 0.0f, 0.0f };
    float inverseContentScale = 1.0f;
    float contentScale = 1.0f;
    float contentOffsetValue = 0.0f;
    Vector3 axisFactors { 1.0f, 1.0f, 1.0f };
    float pivotFactor = 1.0f;
    float pivotFactorComplement = 0.0f;
    float* rotationZHandle = &rotationZ;
    std::int32_t rotationOrder = 0;

protected:
    // The billboard turn of the rotation rebuild; display objects inside a layer fill it in.
    virtual void applyBillboardTurn() { }
    // The cumulative pass and the dimension pass of one list member.
    virtual void onCumulativeInvalidated() { }
    void markRotationChanged(std::uint32_t bits);

private:
    void finishLocalWorld(bool compose, const Vector3& translation, bool inLayer, const Vector3* cameraPosition);
};

// The angles that turn an object (or camera) facing -z to look along the vector: rotation
// about x (looking up is negative) and about y. False, with the angles untouched, for a vector
// shorter than Object3D::minimumDirectionLength.
bool directionToAngles(float dx, float dy, float dz, float& aroundX, float& aroundY);

// The sine and cosine of an angle in degrees from the quarter-turn cosine table; a non-finite
// angle reads the entry of 0 degrees.
void quarterTurnSinCos(float degrees, float& sine, float& cosine);
