/*
 * Loads a small model file into a CorvaneModelCollection and checks what the collection derives
 * from it: frame lookups, dummy tracks, bounds, bone matrices, clips and the contents it gives
 * back. Tests alter the file before passing it to load, because the derived data is built when the
 * contents are set and loading is finished. Bone names, scene calls and graphics options are
 * global state, so the fixture resets them around each test. The skeleton tests supply their pose
 * through a small stand-alone pose source.
 */
#include "engine/graphics/CorvaneModelCollection.h"

#include "engine/graphics/ModelSceneHooks.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CorvaneModelCollectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        BoneNames::resetForTest();
        ModelSceneCalls::resetForTest();
        ModelGraphicsOptions::resetForTest();
    }
    // Resets again after the test, so that a hook installed in a test body cannot outlive the
    // locals it refers to.
    void TearDown() override { SetUp(); }

    // Takes the file by value and moves it on, so the collection gets its own copy unless the
    // caller moves too. A failed assertion returns from this helper alone, and the test body
    // carries on.
    void load(Pmb2File file)
    {
        ASSERT_TRUE(collection.setContents(std::move(file)));
        collection.finishLoading();
    }

    CorvaneModelCollection collection;
};

// A pose that keeps every bone at its bind rotation of zero and the root at an offset.
class RestPose : public BonePoseSource {
public:
    // Describes one controller that drives bone 0 and reports the given bones as moved. The span
    // handed out by movedBones views this object's vector, so the pose must outlive its use.
    explicit RestPose(std::vector<std::int32_t> moved, std::array<float, 3> root = {})
        : bones(std::move(moved))
        , root(root)
    {
    }
    std::array<float, 4> boneRotation(std::int32_t) const override { return { 0, 0, 0, 1 }; }
    std::array<float, 3> rootOffset() const override { return root; }
    std::int32_t controllerCount() const override { return 1; }
    std::int32_t controllingBone(std::int32_t) const override { return 0; }
    std::span<const std::int32_t> movedBones(std::int32_t) const override { return bones; }
    // Fills the whole span it is given with the identity quaternion, whose last element is the
    // real part.
    void evaluatePose(std::int32_t, std::span<std::array<float, 4>> rotations) const override
    {
        for (auto& q : rotations)
            q = { 0, 0, 0, 1 };
    }

private:
    std::vector<std::int32_t> bones;
    std::array<float, 3> root;
};

TEST_F(CorvaneModelCollectionTest, FrameLookupsClampToTheTimeline)
{
    load(smallCollection());
    // The two stored frames lie 2 time units apart: 1.9 still belongs to frame 0 and 2.0 starts
    // frame 1. A time that is not a number fails every ordered comparison, so it needs a defined
    // result, which is 0.
    EXPECT_EQ(collection.frameIndexAt(-5.0f), 0);
    EXPECT_EQ(collection.frameIndexAt(1.9f), 0);
    EXPECT_EQ(collection.frameIndexAt(2.0f), 1);
    EXPECT_EQ(collection.frameIndexAt(99.0f), 1);
    EXPECT_EQ(collection.frameIndexAt(std::nanf("")), 0);
}

TEST_F(CorvaneModelCollectionTest, DummyPositionsBlendBetweenStoredFrames)
{
    load(smallCollection());
    EXPECT_EQ(collection.getDummyPosition("shoot", 0.0f), (std::array<float, 3> { 1, 2, 3 }));
    // Time 1 is halfway between the frames: (1, 2, 3) and (2, 4, 6) average to (1.5, 3, 4.5).
    EXPECT_EQ(collection.getDummyPosition("shoot", 1.0f), (std::array<float, 3> { 1.5f, 3, 4.5f }));
    EXPECT_EQ(collection.getDummyPosition("shoot", 2.0f), (std::array<float, 3> { 2, 4, 6 }));
    EXPECT_EQ(collection.getDummyPosition("missing", 1.0f), (std::array<float, 3> {}));
}

TEST_F(CorvaneModelCollectionTest, DummyRotationsTurnTheShorterWayRound)
{
    Pmb2File file = smallCollection();
    // A track has six floats per frame, position first and then rotation, so elements 4 and 10 are
    // the same angle in frames 0 and 1. From 170 to -170 the short way is 20 degrees through 180,
    // where a plain average would give 0.
    file.dummies[0].track[4] = 170.0f;
    file.dummies[0].track[10] = -170.0f;
    load(std::move(file));
    std::array<float, 3> rotation { 7, 7, 7 };
    collection.getDummyRotation("shoot", 1.0f, rotation);
    // 180 and -180 are the same direction, so the sign is dropped before comparing.
    EXPECT_NEAR(std::fabs(rotation[1]), 180.0f, 0.01f);
    std::array<float, 3> untouched { 7, 7, 7 };
    // An unknown name leaves the caller's rotation as it was, unlike the position query, which
    // returns zeros.
    collection.getDummyRotation("missing", 1.0f, untouched);
    EXPECT_EQ(untouched, (std::array<float, 3> { 7, 7, 7 }));
}

TEST_F(CorvaneModelCollectionTest, FlatBoxesGetTheMinimumThickness)
{
    Pmb2File file = smallCollection();
    // Gives the second frame no depth in z. Loading widens it to 0.1, so its z range runs from 0.1
    // to 0.2, and the frame box below doubles that to 0.4.
    file.meshes[0].maximums[1][2] = file.meshes[0].minimums[1][2];
    load(std::move(file));
    EXPECT_NEAR(collection.model(0)->boundsMaxs[1][2] - collection.model(0)->boundsMins[1][2], 0.1f, 1e-6f);
    std::array<float, 3> low {}, high {};
    collection.getFrameBox(2.0f, 2.0f, low, high);
    EXPECT_NEAR(high[2], 2 * (0.1f + 0.1f), 1e-5f);
    EXPECT_FLOAT_EQ(high[0], 2.0f);
}

TEST_F(CorvaneModelCollectionTest, ScalingThereAndBackRestoresBoundsAndDummies)
{
    load(smallCollection());
    collection.setScale(2.0f);
    EXPECT_FLOAT_EQ(collection.model(0)->boundsSpheres[0][3], 1.4f);
    EXPECT_FLOAT_EQ(collection.getDummyPosition("shoot", 0.0f)[2], 6.0f);
    // The scale is absolute and not multiplied onto the last one, so 1 undoes the 2. Positions
    // follow it, while the angle in element 10 stays at 180 degrees throughout.
    collection.setScale(1.0f);
    EXPECT_NEAR(collection.model(0)->boundsSpheres[0][3], 0.7f, 1e-6f);
    EXPECT_NEAR(collection.dummyTracks[0][8], 6.0f, 1e-6f);
    EXPECT_FLOAT_EQ(collection.dummyTracks[0][10], 180.0f);
}

TEST_F(CorvaneModelCollectionTest, BindTimesInverseBindIsTheIdentity)
{
    Pmb2File file = smallCollection();
    // A third bone with a position and a turn about all three axes, two levels below the root. It
    // makes the inverse depend on a chain of rotated parents.
    file.bones.push_back(Pmb2Bone { "hand", "arm", { 0, 2, 1 }, { 30, 10, -20 } });
    load(std::move(file));
    for (const ModelBone& bone : collection.bones) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += bone.bind[std::size_t(4 * i + k)] * bone.inverseBind[std::size_t(4 * k + j)];
                EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-4f) << bone.name;
            }
        }
    }
    EXPECT_EQ(collection.bones[2].parent, 1);
    EXPECT_EQ(collection.bones[2].depth, 2);
    EXPECT_EQ(collection.bones[1].childCount, 1);
    EXPECT_EQ(collection.boneNameIds[1], findBoneNameId("arm"));
}

TEST_F(CorvaneModelCollectionTest, WorldTransformsChainPositionsFromTheRootOffset)
{
    load(smallCollection());
    const RestPose pose({ 1 }, { 5, 0, 0 });
    // The root offset moves the whole chain: 5 from the root plus 1 from the arm gives 6 in x.
    const Matrix4x4 arm = collection.computeBoneWorldTransform(1, pose, pose.rootOffset());
    EXPECT_FLOAT_EQ(arm[12], 6.0f);
    EXPECT_FLOAT_EQ(arm[13], 0.0f);
}

TEST_F(CorvaneModelCollectionTest, TheRestPoseOfAnUnrotatedSkeletonSkinsNothing)
{
    Pmb2File file = smallCollection();
    // The pose returns zero rotations, so a bone with a turn in its bind pose would be moved by
    // it. With the turn removed, pose and bind agree and each palette matrix is the identity.
    file.bones[1].rotation = { 0, 0, 0 };
    load(std::move(file));
    const RestPose pose({ 1 });
    std::vector<Matrix4x4> palette(2);
    collection.computeSkinPalette(pose, palette);
    for (const Matrix4x4& m : palette) {
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_NEAR(m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << k;
    }
}

TEST_F(CorvaneModelCollectionTest, BoneQueriesGiveNeutralResultsForUnknownNames)
{
    load(smallCollection());
    EXPECT_EQ(collection.findBone("arm"), 1);
    EXPECT_EQ(collection.findBone("leg"), -1);
    EXPECT_TRUE(collection.boneIsWithin(1, "Root"));
    EXPECT_FALSE(collection.boneIsWithin(0, "arm"));
    // Index 7 is beyond the skeleton and must give false instead of reading past the bones.
    EXPECT_FALSE(collection.boneIsWithin(7, "arm"));
    EXPECT_TRUE(collection.hasNode("right hand"));
    // The name exists, but as a dummy, and the node query does not look at dummies.
    EXPECT_FALSE(collection.hasNode("shoot"));
    std::array<float, 3> position { 1, 1, 1 }, rotation { 1, 1, 1 };
    collection.getAttachmentTransform("nothing", position, rotation);
    EXPECT_EQ(position, (std::array<float, 3> {}));
    EXPECT_EQ(collection.getAttachmentPosition("right hand")[0], 0.5f);
}

TEST_F(CorvaneModelCollectionTest, ClipsPackTheirFramesAndReachTheSkeletalAnimation)
{
    load(smallCollection());
    // The animation name passed to the hook is taken from this path, without folder and extension.
    collection.path = "models/walker.pmb2";
    std::string defined;
    ModelSceneCalls::instance().defineAnimationClip
        = [&](const std::string& animation, const std::string& clip, std::int32_t start, std::int32_t end) {
              defined = animation + ":" + clip + ":" + std::to_string(start) + "-" + std::to_string(end);
          };
    collection.addClip("run", 0, 20);
    // The end frame sits in the upper 16 bits: 20 is 0x14, which gives 0x00140000 with a start of
    // 0. An unknown clip returns 0.
    EXPECT_EQ(collection.getClip("run"), 0x00140000u);
    EXPECT_EQ(collection.getClip("fly"), 0u);
    EXPECT_EQ(defined, "walker:run:0-20");
}

TEST_F(CorvaneModelCollectionTest, ContentsGiveBackWhatWasSet)
{
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(Pmb2Writer::write(smallCollection(), before));
    load(smallCollection());
    Pmb2File out;
    ASSERT_TRUE(collection.contents(out));
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(Pmb2Writer::write(out, after));
    // Comparing the written bytes covers everything the writer stores, including the order of the
    // records.
    EXPECT_EQ(before, after);
}

TEST_F(CorvaneModelCollectionTest, BoxCullingFollowsTheVolumeRatio)
{
    Pmb2File file = smallCollection();
    // Record 0: a 1 x 1 x 0.5 box in a sphere of radius 0.7 (ratio 0.35); record 1: a thin
    // slab of 1 x 1 x 0.1 in a sphere of radius 5 (ratio below 0.1).
    file.meshes[0].spheres[1][3] = 5.0f;
    // The thickness is already 0.1, so the minimum does not change it. The volume ratio is about
    // 0.1 / 523.6, or 0.0002: the sphere is a very loose fit, and this frame is culled by its box.
    file.meshes[0].maximums[1][2] = 0.2f;
    load(std::move(file));
    EXPECT_EQ(collection.model(0)->frameUsesBox, (std::vector<std::uint8_t> { 0, 1 }));
}

} // namespace
