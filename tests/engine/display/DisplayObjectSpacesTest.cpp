/*
 * Checks where objects end up relative to one another: alignment codes, centring, pivots,
 * billboard modes and conversion of points between local and global space. Most tests build a
 * parent on the stack, give it children of known size, make one call and compare the coordinates
 * with worked values. The y axis grows downwards in these numbers, so a bottom edge has the larger
 * y. Alignments are remembered by the object and can be replayed by the parent, and they can also
 * follow a reference that is being animated. The animator is shared state, so the fixture resets
 * it around the tests.
 */
#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/Matrix4.h"

#include <cmath>

namespace {

class DisplayObjectSpacesTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        AnimatorObject::resetForTests();
    }
    void TearDown() override
    {
        // Animations hold pointers into display objects, so they are dropped before the base
        // fixture tears down its part.
        AnimatorObject::resetForTests();
        DisplayTest::TearDown();
    }
    // The caller receives a bare pointer and is expected to pass it to addChild, which makes a
    // parent responsible for it.
    static DisplayObject* sized(const std::string& name, float w, float h)
    {
        DisplayObject* object = make(name);
        object->width = w;
        object->height = h;
        return object;
    }
};

// One row of an alignment table: the code given to alignTo and the position expected afterwards.
struct Placed {
    int code;
    float x;
    float y;
};

// A 20 x 10 object with offsets (10, -5) placed by every code inside its 200 x 100 parent.
TEST_F(DisplayObjectSpacesTest, AlignmentCodesPlaceInsideTheParentReference)
{
    // Codes 0 to 8 stay inside: code 2 gives x = 200 - 20 + 10 = 190 and y = 100 - 10 - 5 = 85.
    // Codes 11 to 18 go outside: code 11 gives x = -20 + 10 = -10 and y = 100 - 5 = 95. Codes 19
    // to 22 are outside in y only, flush with a side edge in x; 23 to 26 are outside in x only.
    const Placed cases[] = {
        { 0, 10, 85 },
        { 1, 100, 85 },
        { 2, 190, 85 },
        { 3, 10, 40 },
        { 4, 100, 40 },
        { 5, 190, 40 },
        { 6, 10, -5 },
        { 7, 100, -5 },
        { 8, 190, -5 },
        { 11, -10, 95 },
        { 12, 100, 95 },
        { 13, 210, 95 },
        { 14, -10, 40 },
        { 15, 210, 40 },
        { 16, -10, -15 },
        { 17, 100, -15 },
        { 18, 210, -15 },
        { 19, 10, 95 },
        { 20, 190, 95 },
        { 21, 10, -15 },
        { 22, 190, -15 },
        { 23, -10, 85 },
        { 24, -10, -5 },
        { 25, 210, 85 },
        { 26, 210, -5 },
        // Codes that place nothing leave the start position (-1, -1).
        { 9, -1, -1 },
        { 10, -1, -1 },
        { 27, -1, -1 },
        { -3, -1, -1 },
    };
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.code);
        DisplayObject parent;
        parent.width = 200;
        parent.height = 100;
        DisplayObject* object = parent.addChild(sized("o", 20, 10));
        // No placing code in the table yields (-1, -1), so an unchanged position is proof that the
        // code did nothing.
        object->setPosition(-1, -1, 0);
        object->alignTo(&parent, c.code, false, 10, -5);
        EXPECT_FLOAT_EQ(object->x, c.x);
        EXPECT_FLOAT_EQ(object->y, c.y);
    }
}

// The same object placed against a sibling at (50, 30), scale 2 (400 x 200 on screen), z 7.
TEST_F(DisplayObjectSpacesTest, AlignmentCodesPlaceAgainstAScaledSibling)
{
    // Worked with the sibling's scaled size and without offsets: code 1 gives x = 50 + (400 - 20)
    // / 2 = 240, code 0 gives y = 30 + 200 - 10 = 220, and code 16 gives (50 - 20, 30 - 10) = (30,
    // 20). Against a sibling its position is added, while inside a parent the corner is simply (0,
    // 0).
    const Placed cases[] = {
        { 0, 50, 220 },
        { 1, 240, 220 },
        { 2, 430, 220 },
        { 3, 50, 125 },
        { 4, 240, 125 },
        { 5, 430, 125 },
        { 6, 50, 30 },
        { 7, 240, 30 },
        { 8, 430, 30 },
        { 11, 30, 230 },
        { 12, 240, 230 },
        { 13, 450, 230 },
        { 14, 30, 125 },
        { 15, 450, 125 },
        { 16, 30, 20 },
        { 17, 240, 20 },
        { 18, 450, 20 },
        { 19, 50, 230 },
        { 20, 430, 230 },
        { 21, 50, 20 },
        { 22, 430, 20 },
        { 23, 30, 220 },
        { 24, 30, 30 },
        { 25, 450, 220 },
        { 26, 450, 30 },
    };
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.code);
        DisplayObject parent;
        DisplayObject* reference = parent.addChild(sized("r", 200, 100));
        reference->setPosition(50, 30, 7);
        reference->setScale(2, 2, 1);
        DisplayObject* object = parent.addChild(sized("o", 20, 10));
        object->alignTo(reference, c.code, false, 0, 0);
        EXPECT_FLOAT_EQ(object->x, c.x);
        EXPECT_FLOAT_EQ(object->y, c.y);
        // Aligning to a sibling also takes over its depth.
        EXPECT_FLOAT_EQ(object->z, 7.0f);
    }
}

TEST_F(DisplayObjectSpacesTest, LocalToGlobalAndBackReturnsTheStartingPoint)
{
    DisplayObject root;
    root.setPosition(15, -4, 5);
    root.setScale(2, 2, 2);
    DisplayObject* panel = root.addChild(sized("panel", 100, 50));
    panel->setPosition(30, 40, 0);
    panel->setRotation(0, 0, 30);
    // Unequal scales above a rotated child skew the space, so the way back only works if the steps
    // are undone in exactly the reverse order.
    panel->setScale(1.5f, 0.5f, 1);
    panel->setPivot(10, 5, 0);
    DisplayObject* leaf = panel->addChild(sized("leaf", 10, 10));
    leaf->setPosition(3, 4, 2);
    leaf->setRotation(10, 20, 45);
    leaf->setPivot(2, 1, 0);
    for (bool relative : { false, true }) {
        SCOPED_TRACE(relative);
        // Both values of the relative switch must be inverted with the same value; mixing them
        // would compare points of two different spaces.
        const Vector3 global = leaf->localToGlobal3D(relative, 7, -3, 1);
        const Vector3 back = leaf->globalToLocal3D(relative, global.x, global.y, global.z);
        // The tolerance allows for float rounding in the sines, cosines and divisions.
        EXPECT_NEAR(back.x, 7.0f, 1e-3f);
        EXPECT_NEAR(back.y, -3.0f, 1e-3f);
        EXPECT_NEAR(back.z, 1.0f, 1e-3f);
        // The flat pair is tried on the panel because it turns about z alone, so two coordinates
        // are enough to bring the point back.
        const std::array<float, 2> flat = panel->localToGlobal(relative, 8, 9);
        const std::array<float, 2> flatBack = panel->globalToLocal(relative, flat[0], flat[1]);
        EXPECT_NEAR(flatBack[0], 8.0f, 1e-3f);
        EXPECT_NEAR(flatBack[1], 9.0f, 1e-3f);
    }
}

TEST_F(DisplayObjectSpacesTest, RootAddsScaleAndXYButNotItsDepth)
{
    DisplayObject root;
    root.setPosition(100, 200, 5);
    root.setScale(2, 3, 4);
    DisplayObject* child = root.addChild(make("c"));
    child->setPosition(1, 1, 1);
    const Vector3 p = child->localToGlobal3D(false, 0, 0, 0);
    // x = 100 + 2 * 1 and y = 200 + 3 * 1. For z only the scale counts, 4 * 1 = 4; adding the
    // root's own depth of 5 would give 9.
    EXPECT_FLOAT_EQ(p.x, 102.0f);
    EXPECT_FLOAT_EQ(p.y, 203.0f);
    EXPECT_FLOAT_EQ(p.z, 4.0f);
}

TEST_F(DisplayObjectSpacesTest, InverseConversionsGiveZeroForZeroScaleAndKeepPointsForSingularMatrices)
{
    DisplayObject root;
    DisplayObject* flat = root.addChild(make("flat"));
    flat->setScale(0, 1, 1);
    const Vector3 p = flat->globalToLocal3D(false, 5, 6, 0);
    // Dividing by the zero scale would give infinity, so that axis answers 0, while y converts
    // normally.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 6.0f);
    DisplayObject* custom = root.addChild(make("custom"));
    Matrix4& m = custom->getCustomMatrix();
    m[0] = 0.0f; // the x axis collapses: no inverse
    custom->flags |= ObjectFlag::customMatrix;
    const Vector3 kept = custom->globalToLocal3D(false, 5, 6, 7);
    // A matrix without an inverse returns the whole point as given, y and z included, not just the
    // collapsed axis.
    EXPECT_EQ(kept.x, 5.0f);
    EXPECT_EQ(kept.y, 6.0f);
    EXPECT_EQ(kept.z, 7.0f);
}

TEST_F(DisplayObjectSpacesTest, AlignPivotChangesOnlyTheAxesWithKnownCodes)
{
    DisplayObject object;
    object.width = 40;
    object.height = 20;
    object.extentDepth = 8;
    object.setPivot(1, 2, 3);
    // Centre gives half the size, 40 / 2 = 20 and 20 / 2 = 10. The 9 is no known code, so z keeps
    // its 3.
    object.alignPivot(AlignCode::centre, AlignCode::centre, 9);
    EXPECT_EQ(object.pivot.x, 20.0f);
    EXPECT_EQ(object.pivot.y, 10.0f);
    EXPECT_EQ(object.pivot.z, 3.0f);
    // The far edges take the full size, including the depth of 8 for z.
    object.alignPivot(AlignCode::right, AlignCode::bottom, AlignCode::farSide);
    EXPECT_EQ(object.pivot.x, 40.0f);
    EXPECT_EQ(object.pivot.y, 20.0f);
    EXPECT_EQ(object.pivot.z, 8.0f);
}

TEST_F(DisplayObjectSpacesTest, BillboardModeOneKeepsTiltAndOtherModesTurnFully)
{
    DisplayObject vertical;
    vertical.setRotation(30, 40, 0);
    vertical.setBillboardMode(1);
    // Only the tilt about x is checked here; it must survive because this mode sets the vertical
    // flag.
    EXPECT_EQ(vertical.rotationX, 30.0f);
    EXPECT_NE(vertical.flags & ObjectFlag::billboardVertical, 0u);
    DisplayObject full;
    full.setRotation(30, 40, 0);
    full.setBillboardMode(2);
    // A full billboard clears both angles at once, when the mode is set.
    EXPECT_EQ(full.rotationX, 0.0f);
    EXPECT_EQ(full.rotationY, 0.0f);
    EXPECT_EQ(full.flags & ObjectFlag::billboardVertical, 0u);
    // The list is shared by all display objects, so switching the mode off must take the object
    // out again as well as clear its flag.
    EXPECT_TRUE(DisplayObject::billboardObjects().contains(&full));
    full.setBillboardMode(0);
    EXPECT_EQ(full.flags & ObjectFlag::billboard, 0u);
    EXPECT_FALSE(DisplayObject::billboardObjects().contains(&full));
}

TEST_F(DisplayObjectSpacesTest, CenterOnCentresInsideAParentAndOnASibling)
{
    DisplayObject parent;
    parent.width = 100;
    parent.height = 60;
    DisplayObject* box = parent.addChild(sized("box", 20, 10));
    box->centerOn(&parent, false);
    // (100 - 20) / 2 = 40 and (60 - 10) / 2 = 25.
    EXPECT_FLOAT_EQ(box->x, 40.0f);
    EXPECT_FLOAT_EQ(box->y, 25.0f);
    DisplayObject* other = parent.addChild(sized("other", 50, 50));
    other->setPosition(10, 10, 0);
    other->setScale(2, 2, 1);
    box->centerOn(other, true);
    // The sibling's position, plus half its scaled size of 100, minus half of the box: 50 in x and
    // 55 in y.
    EXPECT_FLOAT_EQ(box->x, 10 + 50 - 10);
    EXPECT_FLOAT_EQ(box->y, 10 + 50 - 5);
}

TEST_F(DisplayObjectSpacesTest, UpdateAlignmentsPlacesChainsByNameInOrder)
{
    DisplayObject parent;
    parent.width = 300;
    parent.height = 300;
    // Added in the reverse of the order in which they depend on each other, so a pass in plain
    // child order would read positions that are still out of date.
    DisplayObject* c = parent.addChild(sized("C", 10, 10));
    DisplayObject* b = parent.addChild(sized("B", 10, 10));
    DisplayObject* a = parent.addChild(sized("A", 10, 10));
    a->alignTo(&parent, 6, false, 5, 5); // inside, at the (0, 0) corner plus the offsets
    b->alignTo(a, 15, false, 0, 0); // right of A
    c->alignTo(b, 15, false, 0, 0); // right of B
    // Undoes the placing already done by alignTo, so the values below can only come from
    // updateAlignments.
    a->setPosition(0, 0, 0);
    b->setPosition(0, 0, 0);
    c->setPosition(0, 0, 0);
    parent.updateAlignments();
    // A lands at 0 + 5, B at 5 + 10 = 15 and C at 15 + 10 = 25. Placing C first would have read B
    // at 0 and left C at 10.
    EXPECT_FLOAT_EQ(a->x, 5.0f);
    EXPECT_FLOAT_EQ(b->x, 15.0f);
    EXPECT_FLOAT_EQ(c->x, 25.0f);
}

TEST_F(DisplayObjectSpacesTest, AnimatedAlignmentSlidesAlongWithTheReference)
{
    DisplayObject parent;
    DisplayObject* reference = parent.addChild(sized("r", 50, 50));
    DisplayObject* follower = parent.addChild(sized("f", 10, 10));
    AnimatorObject::animateX(defaultAnimator(), reference, 0, &reference->x, 0, 1.0f, 100.0f, 0.0f);
    follower->alignTo(reference, 15, true, 0, 0);
    // The follower is put at once where it belongs for the reference's present x: 0 + 50.
    EXPECT_FLOAT_EQ(follower->x, 50.0f);
    Animation* slide = defaultAnimator().findFieldAnimation(follower, &follower->x, true);
    ASSERT_NE(slide, nullptr);
    // The slide ends where the reference will be, not where it is now: its target 100 plus its
    // width 50.
    EXPECT_FLOAT_EQ(slide->endValue, 150.0f);
    // The reference moves in x only, so y gets no animation.
    EXPECT_EQ(defaultAnimator().findFieldAnimation(follower, &follower->y, true), nullptr);
}

} // namespace
