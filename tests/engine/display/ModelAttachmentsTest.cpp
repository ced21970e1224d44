// Objects carried on a model's nodes, and the node transforms of skeletal models.
#include "ModelTestFixture.h"
#include "engine/display/BoneController.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"
#include "tools/AnimGenerator.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fixture for frame models, whose nodes carry one stored position and rotation per frame. The
// expected numbers in its tests come from the node "shoot" of this one model: (1, 2, 3) with 90
// degrees at frame 0 and (2, 4, 6) with 180 degrees at frame 2.
class ModelAttachmentsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        install("tower.pmb2", { "base" });
        ready();
    }
};

TEST_F(ModelAttachmentsTest, AnAttachedObjectSitsOnItsNodeAtTheFramePosition)
{
    Model model("tower.pmb2");
    auto* gun = new DisplayObject();
    model.attachToNode("shoot", gun);
    EXPECT_EQ(gun->getParent(), &model);
    EXPECT_TRUE(model.isAttachedToNode("shoot", gun));
    EXPECT_TRUE(model.isAttached(gun));
    EXPECT_FALSE(model.isAttachedToNode("other", gun));
    EXPECT_EQ(model.getAttachmentNode(gun), "shoot");
    EXPECT_FALSE(gun->layerTracked);
    // The file's node "shoot": (1, 2, 3) turned 90 degrees about y at frame 0.
    EXPECT_FLOAT_EQ(gun->x, 1.0f);
    EXPECT_FLOAT_EQ(gun->y, 2.0f);
    EXPECT_FLOAT_EQ(gun->z, 3.0f);
    EXPECT_FLOAT_EQ(gun->rotationY, 90.0f);
    // Frame 2 holds (2, 4, 6) and 180 degrees; the object follows the frame.
    model.gotoFrame(2.0f);
    EXPECT_FLOAT_EQ(gun->x, 2.0f);
    EXPECT_FLOAT_EQ(gun->z, 6.0f);
    EXPECT_FLOAT_EQ(gun->rotationY, 180.0f);
}

TEST_F(ModelAttachmentsTest, AFrameModelsRestNodeStaysAtFrameZeroWhateverFrameShows)
{
    Model model("tower.pmb2");
    for (const float frame : { 0.0f, 1.0f, 2.0f }) {
        model.gotoFrame(frame);
        EXPECT_EQ(model.getRestNodePosition("shoot", false), (std::array<float, 3> { 1.0f, 2.0f, 3.0f })) << frame;
    }
    // The loop leaves the model on frame 2, so the ordinary lookup now gives that frame's position
    // while the rest lookup above still gave frame 0's. Without this line a model that ignored
    // gotoFrame would pass too.
    EXPECT_EQ(model.getNodePosition("shoot", false), (std::array<float, 3> { 2.0f, 4.0f, 6.0f }));
}

TEST_F(ModelAttachmentsTest, ANodesWorldPositionFollowsTheModelsPlace)
{
    DisplayObject holder;
    auto* model = new Model("tower.pmb2");
    holder.addChild(model);
    model->x = 10.0f;
    // Writing x alone only changes the field. The flag marks the local transform as changed, so
    // that updateWorldTransform takes the new place into account before the node is looked up.
    model->flags |= ObjectFlag::localTransform;
    model->updateWorldTransform();
    Vector3 at {};
    ASSERT_TRUE(model->getNodeWorldPosition("shoot", at));
    // The expectation is the node's frame 0 position sent through the model's own conversion, so
    // the test pins the two calls to each other rather than to a fixed world coordinate.
    const Vector3 expected = model->localToGlobal3D(true, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.z, expected.z);
    EXPECT_FALSE(model->getNodeWorldPosition("nothing", at));
}

TEST_F(ModelAttachmentsTest, AnObjectAttachedBeforeTheDataLoadsIsPlacedOnceItHas)
{
    Model model("tower.pmb2");
    ModelData* data = model.getModelData();
    // The model exists already but its data is gone, so attachToNode finds no node position to
    // use. It still accepts the object and keeps it as pending, with its x left at 0.
    data->unload();
    auto* gun = new DisplayObject();
    model.attachToNode("shoot", gun);
    EXPECT_TRUE(model.hasPendingAttachments());
    EXPECT_FLOAT_EQ(gun->x, 0.0f);
    ASSERT_TRUE(data->load());
    // Nothing is called on the model between load() and these checks, so loading itself has to
    // reach the waiting model and place the object at (1, 2, 3).
    EXPECT_FALSE(model.hasPendingAttachments());
    EXPECT_FLOAT_EQ(gun->x, 1.0f);
    EXPECT_FLOAT_EQ(gun->z, 3.0f);
}

TEST_F(ModelAttachmentsTest, AnObjectWithAnotherParentIsNotAttached)
{
    Model model("tower.pmb2");
    DisplayObject other;
    auto* gun = new DisplayObject();
    other.addChild(gun);
    // The object already has a parent, and attaching does not take it away: the call leaves both
    // the model's node records and the old parent link as they were.
    model.attachToNode("shoot", gun);
    EXPECT_FALSE(model.isAttached(gun));
    EXPECT_EQ(gun->getParent(), &other);
}

TEST_F(ModelAttachmentsTest, RemovingDetachesAndDetachingAllFromANodeDestroysItsObjects)
{
    Model model("tower.pmb2");
    auto* first = new DisplayObject();
    auto* second = new DisplayObject();
    auto* kept = new DisplayObject();
    model.attachToNode("shoot", first);
    model.attachToNode("shoot", second);
    model.attachToNode("other", kept);
    model.removeChild(first);
    EXPECT_FALSE(model.isAttached(first));
    // removeChild only detaches, so the object is still alive and the test has to delete it. The
    // second object goes with detachAllFromNode and must not be touched after that call.
    delete first;
    model.detachAllFromNode("shoot");
    // Three objects were attached; one was removed by hand and one went with its node, which
    // leaves the one on "other".
    EXPECT_EQ(model.getNumChildren(), 1);
    EXPECT_TRUE(model.isAttached(kept));
    // Moving an object to another node leaves the first.
    model.attachToNode("shoot", kept);
    EXPECT_EQ(model.getAttachmentNode(kept), "shoot");
    EXPECT_FALSE(model.isAttachedToNode("other", kept));
    // Emptying the child list must clear the node records as well, or the model would go on
    // placing an object that is no longer its child.
    model.removeAllChildren();
    EXPECT_FALSE(model.isAttached(kept));
}

TEST_F(ModelAttachmentsTest, AnAttachedObjectThatIsDestroyedLeavesItsNode)
{
    Model model("tower.pmb2");
    auto* gun = new DisplayObject();
    auto* kept = new DisplayObject();
    model.attachToNode("shoot", gun);
    model.attachToNode("shoot", kept);
    // The model is not told separately: destroying the object has to take it out of both the child
    // list and the node's list, while its neighbour on the same node stays.
    gun->destroy(false);
    EXPECT_EQ(model.getNumChildren(), 1);
    EXPECT_TRUE(model.isAttachedToNode("shoot", kept));
    // Placing the node's objects again must not reach the destroyed one.
    model.gotoFrame(2.0f);
    EXPECT_FLOAT_EQ(kept->x, 2.0f);
}

TEST_F(ModelAttachmentsTest, AMirroredFrameModelTurnsItsNodesAndTheirObjectsHalfWayRound)
{
    Model model("tower.pmb2");
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
    model.getNodeTransform("shoot", position, rotation, false);
    EXPECT_EQ(position, (std::array<float, 3> { 1, 2, 3 }));
    EXPECT_FLOAT_EQ(rotation[1], 90.0f);
    // A negative x factor mirrors the model. The node's x changes sign, from 1 to -1, while y and
    // z stay, and its turn about y gains half a circle: 90 + 180 = 270.
    model.axisFactors.x = -1.0f;
    model.getNodeTransform("shoot", position, rotation, false);
    EXPECT_EQ(position, (std::array<float, 3> { -1, 2, 3 }));
    EXPECT_FLOAT_EQ(rotation[1], 270.0f);
    auto* gun = new DisplayObject();
    model.attachToNode("shoot", gun);
    EXPECT_FLOAT_EQ(gun->x, -1.0f);
    EXPECT_FLOAT_EQ(gun->rotationY, 270.0f);
    // Both arrays still hold the mirrored values from the call before, so the zeros show that an
    // unknown node overwrites the outputs instead of leaving them alone.
    model.getNodeTransform("nothing", position, rotation, false);
    EXPECT_EQ(position, (std::array<float, 3> { 0, 0, 0 }));
    EXPECT_EQ(rotation, (std::array<float, 3> { 0, 0, 0 }));
}

TEST_F(ModelAttachmentsTest, AWorldNodeTransformMovesThePositionAndTurnsTheRotationWithTheModel)
{
    DisplayObject holder;
    auto* model = new Model("tower.pmb2");
    holder.addChild(model);
    model->x = 10.0f;
    model->rotationY = 90.0f;
    // Both the place and the rotation were changed by hand, so both kinds of flag are needed
    // before the world transform is rebuilt.
    model->flags |= ObjectFlag::localTransform | ObjectFlag::allRotationDirty;
    model->updateWorldTransform();
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
    model->getNodeTransform("shoot", position, rotation, true);
    const Vector3 at = model->localToGlobal3D(false, 1.0f, 2.0f, 3.0f);
    // The node's angles (0, 90, 0) go through the model's transform together as one vector; they
    // are not simply added to the model's own 90 degrees.
    const Vector3 turned = model->localToGlobalVector(0.0f, 90.0f, 0.0f);
    EXPECT_FLOAT_EQ(position[0], at.x);
    EXPECT_FLOAT_EQ(position[2], at.z);
    EXPECT_FLOAT_EQ(rotation[0], turned.x);
    EXPECT_FLOAT_EQ(rotation[1], turned.y);
    EXPECT_FLOAT_EQ(rotation[2], turned.z);
}

// "unit.pmb2": bone "arm" at (1, 0, 0) under "Root", node "right hand" 0.5 along the arm;
// the animation turns the arm about z from 0 to 90 degrees over clip "wave".
class SkeletalNodeTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The animation and bone name registries are global and outlive a test, so they are
        // emptied before the text is registered and again in TearDown. Otherwise one test's
        // entries would still be there for the next.
        resetSkeletons();
        const char* text = "anim unit\nversion 2\nframes 31\nbone Root -\nbone arm Root\n"
                           "key 0 Root 0 0 0\nkey 30 Root 0 0 0\nkey 0 arm 0 0 0\nkey 30 arm 0 0 90\n"
                           "root 0 0 0 0\nroot 30 0 0 0\nclip wave 0 30\nclip all 0 30\n";
        registerAnimationText(text, "unit");
        // A fatal failure inside a helper only returns from that helper, so SetUp has to check for
        // it and stop before installing a model whose animation is not registered.
        if (HasFatalFailure())
            return;
        install("unit.pmb2", { "body" }, {}, true);
        ready();
    }
    void TearDown() override
    {
        ModelTest::TearDown();
        resetSkeletons();
    }
    static void resetSkeletons()
    {
        resetSkeletalAnimationsForTests();
        BoneNames::resetForTest();
    }
};

TEST_F(SkeletalNodeTest, NodePositionsFollowTheBonePose)
{
    Model model("unit.pmb2");
    ASSERT_TRUE(model.hasSkeleton());
    // With no fade time the clip's pose shows at once, rather than blended with the pose before
    // it, so the angles can be checked right after the play call.
    model.rootController()->defaultFadeTime = 0.0f;
    struct Case {
        float position;
        float angle;
    };
    // Positions are fractions of the clip. With keys at frames 0 and 30, position 0.5 is frame 15,
    // halfway from 0 to 90 degrees, hence 45.
    const Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 45.0f }, { 1.0f, 90.0f } };
    for (const Case& c : cases) {
        model.playNamedAnimation("wave", c.position);
        const std::array<float, 3> hand = model.getNodePosition("right hand", false);
        const float radians = c.angle * 3.14159265f / 180.0f;
        // The hand circles the arm's origin at (1, 0, 0) with radius 0.5. At 45 degrees that gives
        // x = 1 + 0.5 * 0.7071 = 1.354 and a y of size 0.354.
        EXPECT_NEAR(hand[0], 1.0f + 0.5f * std::cos(radians), 1e-3f) << c.angle;
        // Only the size of y is compared, so the test does not fix which way a positive angle
        // turns.
        EXPECT_NEAR(std::fabs(hand[1]), 0.5f * std::sin(radians), 1e-3f) << c.angle;
        EXPECT_NEAR(hand[2], 0.0f, 1e-4f) << c.angle;
        const std::array<float, 16> matrix = model.getNodeMatrix("right hand");
        // Elements 12 and 13 are the x and y of the matrix's translation, which must agree with
        // the position lookup.
        EXPECT_NEAR(matrix[12], hand[0], 1e-4f);
        EXPECT_NEAR(matrix[13], hand[1], 1e-4f);
    }
    EXPECT_EQ(model.getNodePosition("nothing", false), (std::array<float, 3> { 0, 0, 0 }));
}

TEST_F(SkeletalNodeTest, TheRestNodeIsThePoseBeforeAnyClipWhereverTheClipStands)
{
    Model model("unit.pmb2");
    model.rootController()->defaultFadeTime = 0.0f;
    model.playNamedAnimation("wave", 0.0f);
    // At position 0 the arm is turned by 0 degrees, so the animated pose equals the rest pose and
    // can serve as the reference for the loop.
    const std::array<float, 3> unturned = model.getNodePosition("right hand", false);
    const std::array<float, 16> unturnedMatrix = model.getNodeMatrix("right hand");
    for (const float position : { 0.0f, 0.5f, 1.0f }) {
        model.playNamedAnimation("wave", position);
        for (int step = 0; step < 3; ++step)
            model.advanceAnimation(false, 1.0f / 30.0f);
        // The comparison is exact, without a tolerance: neither the start position nor the three
        // steps may change the rest result at all.
        EXPECT_EQ(model.getRestNodePosition("right hand", false), unturned) << position;
        EXPECT_EQ(model.getRestNodeMatrix("right hand"), unturnedMatrix) << position;
    }
    EXPECT_GT(std::fabs(model.getNodePosition("right hand", false)[1]), 0.01f) << "the posed hand has moved";
    EXPECT_EQ(model.getRestNodeMatrix("nothing"), model.getNodeMatrix("nothing"));
}

TEST_F(SkeletalNodeTest, AMirroredModelTurnsItsNodeMatricesAboutTheVerticalAxis)
{
    Model model("unit.pmb2");
    model.rootController()->defaultFadeTime = 0.0f;
    model.playNamedAnimation("wave", 0.5f);
    const std::array<float, 16> plain = model.getNodeMatrix("arm");
    model.axisFactors.x = -1.0f;
    const std::array<float, 16> mirrored = model.getNodeMatrix("arm");
    for (std::size_t i = 0; i < 16; ++i) {
        // Each group of four elements holds x, y and z in its first three places. Negating x and z
        // is a half turn about y: elements 12 and 14 change sign, 13 does not.
        const bool turned = i % 4 == 0 || i % 4 == 2;
        EXPECT_FLOAT_EQ(mirrored[i], turned ? -plain[i] : plain[i]) << i;
    }
}

TEST_F(SkeletalNodeTest, ASkeletalAttachmentTakesTheNodeMatrixAsItsCustomMatrix)
{
    Model model("unit.pmb2");
    model.rootController()->defaultFadeTime = 0.0f;
    model.playNamedAnimation("wave", 1.0f);
    auto* sword = new DisplayObject();
    sword->scaleX = 2.0f;
    model.attachToNode("right hand", sword);
    const std::array<float, 16> node = model.getNodeMatrix("right hand");
    ASSERT_NE(sword->customMatrix, nullptr);
    EXPECT_NE(sword->flags & ObjectFlag::customMatrix, 0u);
    EXPECT_FLOAT_EQ(sword->x, node[12]);
    EXPECT_FLOAT_EQ(sword->y, node[13]);
    // The object's own scale is applied on top of the node's matrix: the x axis is doubled, and
    // the y axis, with no scale set, is taken over as it is.
    EXPECT_FLOAT_EQ(sword->world[0], node[0] * 2.0f);
    EXPECT_FLOAT_EQ(sword->world[5], node[5]);
}

TEST_F(SkeletalNodeTest, TwoModelsStepThroughTheSamePoseToTheSameBits)
{
    // The lockstep simulation reads node positions on every peer: equal steps give equal bits.
    std::array<std::array<float, 3>, 2> positions {};
    std::array<std::array<float, 16>, 2> matrices {};
    std::vector<std::unique_ptr<Model>> models;
    for (std::size_t k = 0; k < 2; ++k) {
        // A filler model in between puts the second at another address and heap neighbourhood.
        if (k == 1)
            models.push_back(std::make_unique<Model>("unit.pmb2"));
        auto model = std::make_unique<Model>("unit.pmb2");
        model->rootController()->defaultFadeTime = 0.0f;
        model->playNamedAnimation("wave", 0.0f);
        for (int step = 0; step < 7; ++step)
            model->advanceAnimation(false, 1.0f / 30.0f);
        positions[k] = model->getNodePosition("right hand", false);
        matrices[k] = model->getNodeMatrix("right hand");
        // Keeping the earlier models alive in the list prevents the second one from being given
        // the first one's freed memory, which would hide results that depend on the address.
        models.push_back(std::move(model));
    }
    // Bytes are compared instead of floats because a float comparison would accept 0.0 and -0.0 as
    // equal, though their bits differ.
    EXPECT_EQ(std::memcmp(positions[0].data(), positions[1].data(), sizeof(positions[0])), 0);
    EXPECT_EQ(std::memcmp(matrices[0].data(), matrices[1].data(), sizeof(matrices[0])), 0);
    // Two models that never moved would match as well, so this makes sure the steps really changed
    // the pose.
    EXPECT_GT(std::fabs(positions[0][1]), 0.01f) << "the arm has moved off its rest pose";
}

} // namespace
