/*
 * Checks rotation, direction, scale, pivot and world matrices of display objects against values
 * worked out separately in double precision. Reference rotations are built from library sines and
 * multiplied as 3x3 matrices, and the world test reuses them to compose a child's matrix with its
 * parent's. Setters leave pending work in static invalidation lists and in flag bits, so tests
 * call the update methods before reading results that depend on them. Several tests compare exact
 * list counts, which holds only if the shared lists are empty when the test starts.
 */
#include "engine/display/Object3D.h"

#include "DisplayTestFixture.h"
#include "engine/resources/Data.h"

#include <cmath>
#include <memory>

namespace {

using Object3DTest = DisplayTest;

constexpr double pi = 3.14159265358979323846;

// Row-major: element (row, column) is at m[row * 3 + column], the same layout as the object's
// rotationMatrix, so the two can be compared index by index.
struct Mat3d {
    double m[9];
};

Mat3d multiply(const Mat3d& a, const Mat3d& b)
{
    // The result goes to a separate matrix because each output element needs a whole row of a and
    // a whole column of b.
    Mat3d out {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r * 3 + c] = a.m[r * 3] * b.m[c] + a.m[r * 3 + 1] * b.m[3 + c] + a.m[r * 3 + 2] * b.m[6 + c];
    return out;
}

// The rotation product for an order, computed in double precision from exact sines.
Mat3d referenceRotation(double ax, double ay, double az, int order)
{
    // Angles come in degrees, while the library functions take radians.
    const double sx = std::sin(ax * pi / 180), cx = std::cos(ax * pi / 180);
    const double sy = std::sin(ay * pi / 180), cy = std::cos(ay * pi / 180);
    const double sz = std::sin(az * pi / 180), cz = std::cos(az * pi / 180);
    const Mat3d rx { { 1, 0, 0, 0, cx, -sx, 0, sx, cx } };
    const Mat3d ry { { cy, 0, sy, 0, 1, 0, -sy, 0, cy } };
    const Mat3d rz { { cz, -sz, 0, sz, cz, 0, 0, 0, 1 } };
    // Order 0 has no case of its own. It shares the default, Rz * Rx * Ry, with any number outside
    // 1 to 5, which is how 7 and -1 get their expected matrices.
    switch (order) {
    case 1:
        return multiply(multiply(ry, rz), rx);
    case 2:
        return multiply(multiply(rx, ry), rz);
    case 3:
        return multiply(multiply(rx, rz), ry);
    case 4:
        return multiply(multiply(rz, ry), rx);
    case 5:
        return multiply(multiply(ry, rx), rz);
    default:
        return multiply(multiply(rz, rx), ry);
    }
}

TEST_F(Object3DTest, RotationMatrixFollowsEachOrderWithUnknownOrdersActingAsZero)
{
    for (int order : { 0, 1, 2, 3, 4, 5, 7, -1 }) {
        DisplayObject object;
        object.rotationOrder = order;
        object.setRotation(30.0f, -50.0f, 110.0f);
        object.updateRotationMatrix();
        const Mat3d expected = referenceRotation(30, -50, 110, order);
        // The tolerance is wide because the object works in single precision with sines read from
        // a table, while the reference uses library sines in double.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(object.rotationMatrix[i], expected.m[i], 1e-3) << "order " << order << " element " << i;
        // Updating the matrix must also clear every rotation dirty bit, or the object would still
        // count as out of date.
        EXPECT_EQ(object.flags & ObjectFlag::allRotationDirty, 0u);
    }
}

TEST_F(Object3DTest, OrderZeroHasTheDocumentedFirstRow)
{
    DisplayObject object;
    object.setRotation(20.0f, 40.0f, 60.0f);
    object.updateRotationMatrix();
    const double sx = std::sin(20 * pi / 180), cx = std::cos(20 * pi / 180);
    const double sy = std::sin(40 * pi / 180), cy = std::cos(40 * pi / 180);
    const double sz = std::sin(60 * pi / 180), cz = std::cos(60 * pi / 180);
    // These are elements of Rz * Rx * Ry multiplied out by hand, so this check does not depend on
    // multiply or referenceRotation. Index 7 is row 2, column 1, where the product leaves just the
    // sine of the x angle.
    EXPECT_NEAR(object.rotationMatrix[0], cy * cz - sy * sx * sz, 1e-3);
    EXPECT_NEAR(object.rotationMatrix[1], -cx * sz, 1e-3);
    EXPECT_NEAR(object.rotationMatrix[2], sy * cz + cy * sx * sz, 1e-3);
    EXPECT_NEAR(object.rotationMatrix[7], sx, 1e-3);
}

TEST_F(Object3DTest, TableSinesCoverTheQuadrantsAndTheMinusFullTurnEdge)
{
    struct Case {
        float degrees;
        double sine;
        double cosine;
    };
    const Case cases[] = { { 0, 0, 1 }, { 90, 1, 0 }, { 180, 0, -1 }, { 270, -1, 0 }, { -90, -1, 0 },
        { 45, 0.70711, 0.70711 }, { 135, 0.70711, -0.70711 }, { 225, -0.70711, -0.70711 }, { 315, -0.70711, 0.70711 },
        { 720 + 30, 0.5, 0.86603 } };
    for (const Case& c : cases) {
        // 9 lies outside the range of a sine or cosine, so an output that is not written fails the
        // comparison.
        float sine = 9.0f, cosine = 9.0f;
        quarterTurnSinCos(c.degrees, sine, cosine);
        EXPECT_NEAR(sine, c.sine, 1e-3) << c.degrees;
        EXPECT_NEAR(cosine, c.cosine, 1e-3) << c.degrees;
    }
    // A full negative turn does not read the exact zero of 0 degrees: the sine must be strictly
    // below zero yet above -0.001. The strict comparison also fails if the output keeps its
    // starting value of 0.
    float sine = 0.0f, cosine = 0.0f;
    quarterTurnSinCos(-360.0f, sine, cosine);
    EXPECT_LT(sine, 0.0f);
    EXPECT_GT(sine, -0.001f);
    EXPECT_NEAR(cosine, 1.0, 1e-6);
}

TEST_F(Object3DTest, NonFiniteAnglesReadTheEntryOfZeroDegrees)
{
    // The results must be exactly those of 0 degrees, so a NaN or infinite angle neither spreads
    // into a matrix nor becomes a table index out of range.
    for (float angle : { NAN, INFINITY, -INFINITY }) {
        float sine = 9.0f, cosine = 9.0f;
        quarterTurnSinCos(angle, sine, cosine);
        EXPECT_FLOAT_EQ(sine, 0.0f);
        EXPECT_FLOAT_EQ(cosine, 1.0f);
    }
}

struct DirectionCase {
    float dx, dy, dz;
    float rotationX, rotationY;
};

TEST_F(Object3DTest, SetDirectionGivesTheDocumentedAngles)
{
    // Forward is -z, so (0, 0, -1) needs no rotation. The expected y angle is atan2(dx, -dz): (1,
    // 0, 1) gives atan2(1, -1) = 135. An upward direction needs a negative x angle, and a purely
    // vertical one leaves the y angle at 0.
    const DirectionCase cases[] = { { 0, 0, -1, 0, 0 }, { 0, 0, 1, 0, 180 }, { 0, 5, 0, -90, 0 }, { 0, -2, 0, 90, 0 },
        { 1, 0, 0, 0, 90 }, { -1, 0, 0, 0, -90 }, { 1, 0, 1, 0, 135 }, { -1, 0, 1, 0, -135 } };
    for (const DirectionCase& c : cases) {
        DisplayObject object;
        object.setDirection(c.dx, c.dy, c.dz);
        EXPECT_NEAR(object.rotationX, c.rotationX, 1e-3) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_NEAR(object.rotationY, c.rotationY, 1e-3) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_FLOAT_EQ(object.rotationZ, 0.0f);
        // The new angles must also queue the object for a rotation update.
        EXPECT_TRUE(Object3D::rotationInvalidatedObjects().contains(&object));
    }
}

TEST_F(Object3DTest, ShortDirectionLeavesTheRotationAndReturnsTheLength)
{
    DisplayObject object;
    object.setRotation(10.0f, 20.0f, 30.0f);
    // The vector is too short to give a usable direction. Had it been followed, the y angle would
    // have become 90 instead of staying 20.
    EXPECT_NEAR(object.setDirection(0.00005f, 0.0f, 0.0f), 0.00005f, 1e-9);
    EXPECT_FLOAT_EQ(object.rotationY, 20.0f);
}

TEST_F(Object3DTest, NearlyVerticalDirectionsNeverGiveNaNAngles)
{
    DisplayObject object;
    // Rounding makes dy / length land a hair outside [-1, 1] for such vectors.
    object.setDirection(1e-20f, 3.0f, 1e-20f);
    EXPECT_FALSE(std::isnan(object.rotationX));
    EXPECT_FALSE(std::isnan(object.rotationY));
    // The square of 1e-30 underflows to zero in single precision, so here the y part is lost from
    // a length computed that way.
    object.setDirection(1e-4f, 1e-30f, 0.0f);
    EXPECT_FALSE(std::isnan(object.rotationY));
}

TEST_F(Object3DTest, GetLookAtRotationRestoresTheOldAngles)
{
    DisplayObject object;
    object.setRotation(5.0f, 6.0f, 7.0f);
    // The target lies on +z, behind the default forward direction, hence 180 about y. The object's
    // own angles must read as before the call.
    const Vector3 angles = object.getLookAtRotation(0.0f, 0.0f, 10.0f);
    EXPECT_NEAR(angles.y, 180.0f, 1e-3);
    EXPECT_FLOAT_EQ(object.rotationX, 5.0f);
    EXPECT_FLOAT_EQ(object.rotationY, 6.0f);
    EXPECT_FLOAT_EQ(object.rotationZ, 7.0f);
}

TEST_F(Object3DTest, ListMembershipIsSingleAndPositionsJoinNoList)
{
    DisplayObject a;
    DisplayObject b;
    a.setScale(2.0f, 2.0f, 2.0f);
    b.setScale(3.0f, 3.0f, 3.0f);
    // a is already in the list but is not its tail, so this checks that membership is recognised
    // away from the end too. The count stays at 2 and a stays the head.
    a.setScale(4.0f, 4.0f, 4.0f);
    b.setScale(5.0f, 5.0f, 5.0f); // b is the tail: appending it again changes nothing
    EXPECT_EQ(Object3D::cumulativeInvalidatedList().count, 2);
    EXPECT_EQ(Object3D::cumulativeInvalidatedList().head, &a);
    DisplayObject c;
    c.setPosition(1.0f, 2.0f, 3.0f);
    c.moveBy(1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Object3D::cumulativeInvalidatedList().contains(&c));
    EXPECT_FALSE(Object3D::rotationInvalidatedObjects().contains(&c));
    // Moving an object is recorded just as a flag on the object itself.
    EXPECT_NE(c.flags & ObjectFlag::localTransform, 0u);
    Object3D::processInvalidationLists();
    EXPECT_EQ(Object3D::cumulativeInvalidatedList().count, 0);
    // The combined scale comes from the last value set, 4, not from the 2 that first put a in the
    // list.
    EXPECT_FLOAT_EQ(a.combinedScale, 4.0f);
}

TEST_F(Object3DTest, DestroyedObjectsLeaveTheLists)
{
    auto object = std::make_unique<DisplayObject>();
    // Each of the three setters puts the object in a different list, so the destructor has to
    // unlink it from all of them.
    object->setScale(2.0f, 1.0f, 1.0f);
    object->setRotation(1.0f, 2.0f, 3.0f);
    object->setWidth(10.0f);
    object.reset();
    EXPECT_EQ(Object3D::cumulativeInvalidatedList().count, 0);
    EXPECT_EQ(Object3D::rotationInvalidatedObjects().count, 0);
    EXPECT_EQ(DisplayObject::dimensionsInvalidatedList().count, 0);
    // Processing after the destruction would reach freed memory if a list still linked the object.
    Object3D::processInvalidationLists();
}

TEST_F(Object3DTest, ApplyDataReadsTheTransformKeysWithScaleAllLast)
{
    Data node;
    node.child("x").setText("12.5");
    node.child("rotationZ").setText("90");
    node.child("scaleX").setText("3");
    node.child("scaleAll").setText("2");
    node.child("y"); // present without text: ignored
    DisplayObject object;
    // A value other than the default, so that a key without text would show if it were read as
    // zero.
    object.y = 7.0f;
    object.applyData(&node);
    EXPECT_FLOAT_EQ(object.x, 12.5f);
    EXPECT_FLOAT_EQ(object.y, 7.0f);
    EXPECT_FLOAT_EQ(object.rotationZ, 90.0f);
    // scaleX was given as 3 and scaleAll as 2. The result is 2 on every axis, so scaleAll must be
    // applied after the single axes, whatever the order of the keys.
    EXPECT_FLOAT_EQ(object.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(object.scaleZ, 2.0f);
    // Comparing with the mask itself requires all three of its bits; a test for non-zero would
    // pass with one.
    EXPECT_EQ(object.flags & 0x1480u, 0x1480u);
    EXPECT_TRUE(Object3D::rotationInvalidatedObjects().contains(&object));
    EXPECT_TRUE(Object3D::cumulativeInvalidatedList().contains(&object));
}

TEST_F(Object3DTest, ForwardVectorIsTheNegatedThirdRow)
{
    DisplayObject object;
    const Vector3 ahead = object.getForwardVector();
    EXPECT_FLOAT_EQ(ahead.z, -1.0f);
    object.setDirection(1.0f, 0.0f, 0.0f);
    // No update is called after setDirection, so the vector must already reflect the new angles.
    const Vector3 turned = object.getForwardVector();
    EXPECT_NEAR(turned.x, 1.0f, 1e-3);
    EXPECT_NEAR(turned.z, 0.0f, 1e-3);
}

TEST_F(Object3DTest, TinyPivotLeavesThePivotBitClear)
{
    DisplayObject object;
    object.setPivot(0.0005f, 0.0f, 0.0f);
    EXPECT_EQ(object.flags & ObjectFlag::hasPivot, 0u);
    // This call replaces the whole pivot, so y alone has to raise the bit. The threshold lies
    // between 0.0005 and 0.002.
    object.setPivot(0.0f, 0.002f, 0.0f);
    EXPECT_NE(object.flags & ObjectFlag::hasPivot, 0u);
}

TEST_F(Object3DTest, MoveTowardsMovesAlongTheDirectionWithoutClamping)
{
    DisplayObject object;
    // The target is 5 away, so its unit direction is (0.6, 0.8, 0). Ten units along it end at (6,
    // 8), twice as far as the target.
    object.moveTowards(3.0f, 4.0f, 0.0f, 10.0f);
    EXPECT_NEAR(object.x, 6.0f, 1e-5);
    EXPECT_NEAR(object.y, 8.0f, 1e-5);
    object.setPosition(1.0f, 1.0f, 1.0f);
    // setPosition has raised the flag, so it is cleared by hand to show that the next move, to the
    // object's own position, changes nothing. That direction has length zero and cannot be
    // normalised.
    object.flags &= ~ObjectFlag::localTransform;
    object.moveTowards(1.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(object.flags & ObjectFlag::localTransform, 0u);
}

// ---- World matrices against a double-precision composition -----------------------------------

struct WorldCase {
    const char* name;
    // The parent's position, its rotation in degrees and its scale; the next line holds the same
    // for the child.
    float px, py, pz, prx, pry, prz, psx, psy, psz;
    float cx, cy, cz, crx, cry, crz, csx, csy, csz;
    // This pivot belongs to the child; the parent is composed with a zero pivot.
    float pivotX, pivotY, pivotZ;
};

// The child's world matrix as local x parent, with local = scale x rotation, translated by the
// position minus the scaled and rotated pivot.
void referenceWorld(const WorldCase& c, double out[16])
{
    // Builds one object's 4x4 local matrix for row vectors: the translation is in elements 12 to
    // 14 and each row of the rotation is multiplied by the scale of its axis.
    auto local = [](double x, double y, double z, double rx, double ry, double rz, double sx, double sy, double sz,
                     double qx, double qy, double qz, double m[16]) {
        const Mat3d r = referenceRotation(rx, ry, rz, 0);
        const double s[3] = { sx, sy, sz };
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i * 4 + j] = r.m[i * 3 + j] * s[i];
            m[i * 4 + 3] = 0;
        }
        const double p[3] = { qx, qy, qz };
        const double t[3] = { x, y, z };
        // Subtracts the pivot after it has passed through scale and rotation. In the "child pivot"
        // case the first rows are (0, -2, 0) and (2, 0, 0), so position (10, 10, 0) and pivot (5,
        // 5, 0) give a translation of (0, 20, 0).
        for (int j = 0; j < 3; ++j)
            m[12 + j] = t[j] - p[0] * m[j] - p[1] * m[4 + j] - p[2] * m[8 + j];
        m[15] = 1;
    };
    double parent[16];
    double child[16];
    local(c.px, c.py, c.pz, c.prx, c.pry, c.prz, c.psx, c.psy, c.psz, 0, 0, 0, parent);
    local(c.cx, c.cy, c.cz, c.crx, c.cry, c.crz, c.csx, c.csy, c.csz, c.pivotX, c.pivotY, c.pivotZ, child);
    // With row vectors the child's matrix stands on the left. In the "parent rotated" case the
    // child's offset (5, 0, 0) passes through a 90 degree y rotation and ends at (0, 0, 5).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += child[i * 4 + k] * parent[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

TEST_F(Object3DTest, WorldMatricesComposeAsLocalTimesParent)
{
    const WorldCase cases[] = {
        { "translation only", 10, 20, 30, 0, 0, 0, 1, 1, 1, 1, 2, 3, 0, 0, 0, 1, 1, 1, 0, 0, 0 },
        { "parent rotated", 0, 0, 0, 0, 90, 0, 1, 1, 1, 5, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0 },
        { "parent scaled", 0, 0, 0, 0, 0, 0, 2, 3, 4, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0 },
        { "both rotated and scaled", 3, -4, 5, 30, 45, 60, 2, 1, 0.5f, 7, 8, -9, -20, 10, 80, 0.5f, 2, 3, 0, 0, 0 },
        { "child pivot", 0, 0, 0, 0, 0, 0, 1, 1, 1, 10, 10, 0, 0, 0, 90, 2, 2, 2, 5, 5, 0 },
        { "mirrored parent", 1, 2, 3, 0, 0, 0, -1, 1, 1, 4, 5, 6, 10, 20, 30, 1, 1, 1, 1, 0, 0 },
    };
    for (const WorldCase& c : cases) {
        DisplayObject parent;
        DisplayObject child;
        parent.addChild(&child);
        parent.setPosition(c.px, c.py, c.pz);
        parent.setRotation(c.prx, c.pry, c.prz);
        parent.setScale(c.psx, c.psy, c.psz);
        child.setPosition(c.cx, c.cy, c.cz);
        child.setRotation(c.crx, c.cry, c.crz);
        child.setScale(c.csx, c.csy, c.csz);
        child.setPivot(c.pivotX, c.pivotY, c.pivotZ);
        Object3D::processInvalidationLists();
        // The parent goes first, since the child's world matrix is built from the parent's.
        parent.updateWorldTransform();
        child.updateWorldTransform();
        double expected[16];
        referenceWorld(c, expected);
        // The tolerance grows with the expected value: 0.002 near zero, 0.02 for an element of 9.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(child.world[i], expected[i], 2e-3 * (1 + std::fabs(expected[i]))) << c.name << " element " << i;
        EXPECT_NE(child.flags & ObjectFlag::worldNotIdentity, 0u) << c.name;
        parent.removeChild(&child);
    }
}

TEST_F(Object3DTest, ObjectsWithoutLocalTransformTakeTheParentMatrix)
{
    DisplayObject parent;
    DisplayObject child;
    parent.addChild(&child);
    parent.setPosition(5.0f, 6.0f, 7.0f);
    parent.setRotation(0.0f, 0.0f, 90.0f);
    Object3D::processInvalidationLists();
    parent.updateWorldTransform();
    // With this bit cleared the child counts as having no placement of its own, so its world
    // matrix must equal the parent's exactly.
    child.flags &= ~ObjectFlag::localTransform;
    child.updateWorldTransform();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(child.world[i], parent.world[i]) << i;
    DisplayObject root;
    root.flags &= ~ObjectFlag::localTransform;
    root.updateWorldTransform();
    // Without a parent or a local transform the world matrix is the identity, and the flag must
    // say so.
    EXPECT_EQ(root.flags & ObjectFlag::worldNotIdentity, 0u);
    EXPECT_FLOAT_EQ(root.world[0], 1.0f);
}

TEST_F(Object3DTest, ChildrenArePlacedFromThePivotWhenAskedTo)
{
    DisplayObject parent;
    DisplayObject child;
    parent.addChild(&child);
    parent.setPosition(100.0f, 0.0f, 0.0f);
    parent.setPivot(10.0f, 0.0f, 0.0f);
    child.setPosition(1.0f, 0.0f, 0.0f);
    parent.updateWorldTransform();
    child.updateWorldTransform();
    // The pivot moves the parent's origin to 100 - 10 = 90, and the child's offset of 1 is added
    // to that.
    EXPECT_FLOAT_EQ(parent.world[12], 90.0f);
    EXPECT_FLOAT_EQ(child.world[12], 91.0f);
    parent.setChildrenRelativeToPivot(false);
    parent.updateWorldTransform();
    child.updateWorldTransform();
    // Children are now placed from the parent's position instead, so the pivot drops out: 100 + 1.
    EXPECT_FLOAT_EQ(child.world[12], 101.0f);
}

} // namespace
