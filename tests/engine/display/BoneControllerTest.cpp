/*
 * Checks how a controller plays clips through a queue of poses and how bone rotations are read
 * from it. The fixture turns a text description into two registered animations; the tests then
 * play or queue clips, advance time and compare the queue and the sampled values with results
 * worked out from the key frames. Later tests cover bone masks, which select the nodes a pose may
 * write, and collections, where a child's bones can follow its parent's controller. The animation
 * registry and the bone name table are shared between tests, so they are emptied before and after
 * each one.
 */
#include "engine/display/BoneController.h"

#include "engine/display/BoneControllerCollection.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"
#include "tools/AnimGenerator.h"

#include <gtest/gtest.h>

namespace {

// One animation "unit" of 31 frames with clips a (0-30, 1.0 s), b (0-15), blink (0-0) and
// "all", and a second file "other"; bone Bone0 turns about x by one degree a frame.
class BoneControllerTest : public ::testing::Test {
protected:
    // Registration hands back the pointers that finishing needs, and the bone ids are looked up
    // last, once the names exist. A failed ASSERT here makes GoogleTest skip the test body, so no
    // test runs with unit or other still null.
    void SetUp() override
    {
        reset();
        // Values run evenly over 30 frames, which keeps expected results easy to work out: at
        // frame 15 the root and the gun both have x = 15, and Bone1 turns about z by minus two
        // degrees a frame. Clip blink covers frame 0 alone, where every key is zero.
        const char* text = "anim unit\nversion 2\nframes 31\nbone Bone0 -\nbone Bone1 Bone0\ntrack gun\n"
                           "key 0 Bone0 0 0 0\nkey 30 Bone0 30 0 0\nkey 0 Bone1 0 0 0\nkey 30 Bone1 0 0 -60\n"
                           "key 0 gun 0 0 0\nkey 30 gun 30 0 0\nroot 0 0 0 0\nroot 30 30 0 0\n"
                           "clip a 0 30\nclip b 0 15\nclip blink 0 0\nclip all 0 30\n";
        AnimDescription d;
        std::string error;
        ASSERT_TRUE(AnimGenerator::parse(text, d, error)) << error;
        Data clips;
        clips.parseXml(AnimGenerator::clipList(d));
        SkeletalAnimation a;
        ASSERT_TRUE(parseSkeletalAnimation(AnimGenerator::encode(AnimGenerator::build(d)), &clips, a));
        unit = registerSkeletalAnimation("unit", std::move(a));
        // The same description is built a second time under another name, so both animations hold
        // clips called a, b, blink and all.
        d.name = "other";
        SkeletalAnimation b;
        ASSERT_TRUE(parseSkeletalAnimation(AnimGenerator::encode(AnimGenerator::build(d)), &clips, b));
        other = registerSkeletalAnimation("other", std::move(b));
        finishSkeletalAnimation(*unit);
        finishSkeletalAnimation(*other);
        // The registry holds what the test registered; no bundle files are loaded.
        loadAllSkeletalAnimations();
        bone0 = findBoneNameId("Bone0");
        bone1 = findBoneNameId("Bone1");
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Animations and bone names are cleared together, so ids given out for one test's bones do
        // not carry over into the next.
        resetSkeletalAnimationsForTests();
        BoneNames::resetForTest();
    }
    // Writes the queue from front to back, for example "fade b blink". A fade has two input poses
    // instead of a clip name, so it appears as one word and its inputs are not listed.
    static std::string queueText(const BoneController& c)
    {
        std::string out;
        for (const BlendPoseRef& n : c.queue())
            out += (out.empty() ? "" : " ") + (n->isFade() ? std::string("fade") : n->clipName());
        return out;
    }

    SkeletalAnimation* unit = nullptr;
    SkeletalAnimation* other = nullptr;
    std::int32_t bone0 = -1;
    std::int32_t bone1 = -1;
    // Constructed with the fixture, before SetUp registers anything, so these tests also rely on
    // the controller finding its animation by name when a clip is played, not when it is created.
    BoneController c { nullptr, "unit.pmb2" };
};

// The fade freezes clip a at 0.5 s, and b waits at time 0 until the whole 0.2 s have passed, so
// b's own time starts after the fade. sampleClipRotation takes a fraction of the clip's length,
// which is why the 0.5 s are divided by the duration.
TEST_F(BoneControllerTest, PlayingWithAFadeCrossFadesIntoTheNewClipAtItsStart)
{
    c.playAnimation("a", 0.2f);
    c.advance(0.5f);
    c.playAnimation("b", 0.2f);
    EXPECT_EQ(queueText(c), "fade b");
    EXPECT_EQ(c.getCurrentAnimationName(), "b");
    c.advance(0.1f);
    // Halfway through the fade: the blend of a's pose at 0.5 s and b's first pose.
    const Quaternion expected = blendRotations(
        sampleClipRotation(*unit, unit->clipIndex("a"), bone0, 0.5f / unit->clip(unit->clipIndex("a"))->duration),
        sampleClipRotation(*unit, unit->clipIndex("b"), bone0, 0.0f), 0.5f);
    EXPECT_EQ(c.sampleBoneRotation(bone0), expected);
    c.advance(0.1f);
    EXPECT_EQ(queueText(c), "b");
    EXPECT_EQ(c.queue().front()->time, 0.0f);
}

TEST_F(BoneControllerTest, FadesDecideHowAClipStarts)
{
    struct Case {
        const char* first;
        float fade;
        const char* queue;
    };
    const Case cases[] = {
        { "a", 0.005f, "b" }, // below 0.01 s: replaced at once
        { "all", 0.2f, "b" }, // the clip "all" at time 0: no fade
        { "a", 0.2f, "fade b" }, { "", 0.2f, "b" }, // an empty queue
    };
    // The queue is read right after b is played, with no time advanced, so it shows the choice
    // between a fade and an immediate start.
    for (const Case& k : cases) {
        BoneController controller(nullptr, "unit.pmb2");
        if (*k.first != 0)
            controller.playAnimation(k.first, 0.0f);
        controller.playAnimation("b", k.fade);
        EXPECT_EQ(queueText(controller), k.queue) << k.first << " " << k.fade;
    }
}

TEST_F(BoneControllerTest, PlayingDuringAFadeFadesFromTheBlendedPose)
{
    c.playAnimation("a", 0.0f);
    c.playAnimation("b", 0.2f);
    // Kept for comparing addresses. The running fade is not flattened or copied: it becomes the
    // first input of the new fade, so the pose on screen does not jump. The poses then form a
    // tree, in which the old fade's second input is still b.
    const SkeletonBlendPose* oldFade = c.queue().front().get();
    c.advance(0.1f);
    c.playAnimation("blink", 0.2f);
    EXPECT_EQ(queueText(c), "fade blink");
    EXPECT_EQ(c.queue().front()->first.get(), oldFade);
    EXPECT_EQ(c.queue().front()->first->second->clipName(), "b");
}

// The step is 0.25 s longer than b, and that excess must go to a. Dropping it would make a start
// at 0 and lose time at every clip change.
TEST_F(BoneControllerTest, QueuedClipsPlayBackToBackAndCarryTheStepLeftOver)
{
    c.playAnimation("b", 0.0f);
    c.queueAnimation("a", 0.0f);
    EXPECT_EQ(c.getQueuedClipCount(), 2);
    const float bDuration = unit->clip(unit->clipIndex("b"))->duration;
    c.advance(bDuration + 0.25f);
    EXPECT_EQ(queueText(c), "a");
    EXPECT_NEAR(c.queue().front()->time, 0.25f, 1e-6f);
}

TEST_F(BoneControllerTest, LoopingClipsStartAgainWithTheRemainder)
{
    struct Case {
        float step;
        float time;
    };
    // Clip a lasts 30 x 0.03333 s; steps of several whole loops keep only the remainder.
    const float d = unit->clip(unit->clipIndex("a"))->duration;
    // With d close to 1 s, the second case steps about 3.125 s: three whole loops are taken off
    // and 0.125 s remains. The last case stays within the first loop.
    const Case cases[] = { { d + 0.25f, 0.25f }, { 3 * d + 0.125f, 0.125f }, { 0.5f, 0.5f } };
    for (const Case& k : cases) {
        BoneController controller(nullptr, "unit.pmb2");
        controller.loop = true;
        controller.playAnimation("a", 0.0f);
        controller.advance(k.step);
        EXPECT_EQ(controller.getQueuedClipCount(), 1) << k.step;
        EXPECT_NEAR(controller.queue().front()->time, k.time, 1e-4f) << k.step;
    }
    // Blink starts and ends on the same frame, so there is no length to take off the step again
    // and again. Advancing must still return, with the clip left in the queue.
    BoneController blink(nullptr, "unit.pmb2");
    blink.loop = true;
    blink.playAnimation("blink", 0.0f);
    blink.advance(1.0f);
    EXPECT_EQ(blink.getQueuedClipCount(), 1);
}

TEST_F(BoneControllerTest, AFinishedClipHoldsItsLastFrame)
{
    // Without loop set, a step far past the end stops at the clip's duration, and the pose is the
    // one at fraction 1.0. The clip stays queued, so the bones do not drop back to a neutral pose.
    c.playAnimation("b", 0.0f);
    c.advance(10.0f);
    EXPECT_EQ(c.getQueuedClipCount(), 1);
    EXPECT_EQ(c.queue().front()->time, c.queue().front()->duration);
    EXPECT_EQ(c.sampleBoneRotation(bone0), sampleClipRotation(*unit, unit->clipIndex("b"), bone0, 1.0f));
}

TEST_F(BoneControllerTest, ClearingTheQueueKeepsTheHeadUpToTheFirstClip)
{
    c.playAnimation("a", 0.0f);
    c.playAnimation("b", 0.2f);
    c.queueAnimation("blink", 0.0f);
    EXPECT_EQ(queueText(c), "fade b blink");
    // The name reported belongs to the clip that the fade at the head leads into, not to blink
    // behind it.
    EXPECT_EQ(c.getQueuedAnimationName(), "b");
    // The fade cannot stand alone, since b is what it blends into. Clearing therefore keeps both
    // and drops blink.
    c.clearQueue();
    EXPECT_EQ(queueText(c), "fade b");
}

TEST_F(BoneControllerTest, NamesThatResolveToNothingLeaveTheQueueAlone)
{
    // A model without an animation of its own has no "all" clip to fall back on.
    BoneController plain(nullptr, "plain.pmb2");
    plain.playAnimation("unit#a", 0.0f);
    // In order: an unknown animation, an unknown clip in a known animation, and a bare name with
    // no animation registered under it. None may disturb a, even though a fade is asked for.
    for (const char* name : { "nothing#x", "unit#nope", "plain" }) {
        plain.playAnimation(name, 0.2f);
        plain.queueAnimation(name, 0.2f);
        EXPECT_EQ(queueText(plain), "a") << name;
        EXPECT_EQ(plain.getAnimationDuration(name), 0.0f) << name;
        EXPECT_FALSE(plain.hasAnimation(name)) << name;
    }
    EXPECT_TRUE(plain.hasAnimation("other"));
    EXPECT_FLOAT_EQ(plain.getAnimationDuration("unit#b"), 15 * 0.03333f);
}

TEST_F(BoneControllerTest, EmptyQueuesSampleNeutralValues)
{
    EXPECT_EQ(c.sampleBoneRotation(bone0), (Quaternion { 0, 0, 0, 1 }));
    // The odd starting values show that an empty queue leaves the caller's triple untouched
    // instead of zeroing it. A rotation is returned by value, so there the neutral result is the
    // identity.
    AngleTriple root { 7, 8, 9 };
    c.sampleRootOffset(root);
    EXPECT_EQ(root, (AngleTriple { 7, 8, 9 }));
    EXPECT_EQ(c.getCurrentAnimationName(), "");
    EXPECT_EQ(c.getQueuedAnimationName(), "");
}

TEST_F(BoneControllerTest, RootOffsetsAndNodeTracksBlendThroughFades)
{
    c.playAnimation("a", 0.0f);
    // Half of a is frame 15, so the root x is 15. Blink holds 0, and 0.1 s into the 0.2 s fade the
    // two are mixed equally, giving 7.5; the gun track has the same keys and the same result.
    c.advance(unit->clip(0)->duration * 0.5f);
    AngleTriple root {};
    c.sampleRootOffset(root);
    EXPECT_NEAR(root[0], 15.0f, 1e-3f);
    c.playAnimation("blink", 0.2f);
    c.advance(0.1f);
    c.sampleRootOffset(root);
    EXPECT_NEAR(root[0], 7.5f, 1e-3f);
    BoneMask mask;
    // Mask bits are indexed by bone name id, so the table needs one entry per registered name.
    // With the bone's bit unset, the track is refused even though it exists.
    mask.bits.assign(static_cast<std::size_t>(BoneNames::count()), false);
    AngleTriple track {};
    EXPECT_FALSE(c.sampleNodeTrack("gun", bone0, mask, track));
    mask.bits[static_cast<std::size_t>(bone0)] = true;
    ASSERT_TRUE(c.sampleNodeTrack("gun", bone0, mask, track));
    EXPECT_NEAR(track[0], 7.5f, 1e-3f);
    EXPECT_FALSE(c.sampleNodeTrack("barrel", bone0, mask, track));
}

TEST_F(BoneControllerTest, WholePosesMatchTheSingleBoneBlendAndRespectStamps)
{
    const std::vector<SkeletonNode> nodes { { 0, -1, "Bone0" }, { 1, 0, "Bone1" }, { 2, -1, "Loose" } };
    registerBoneName("Loose");
    BoneMask mask;
    // Loose has no parent, so it lies outside Bone0's subtree and gets no entry. That is why its
    // slot in out keeps its initial value below.
    buildBoneMask(mask, nodes, "Bone0");
    ASSERT_EQ(mask.entries.size(), 2u);
    c.playAnimation("a", 0.0f);
    c.advance(0.3f);
    c.playAnimation("b", 0.2f);
    c.advance(0.05f);
    std::vector<Quaternion> out(256, Quaternion {});
    std::vector<std::int32_t> stamps(256, 0);
    // The last argument is the number of the pass. A node whose stamp already equals it is
    // skipped, so an earlier writer in the same pass wins; a new number lets the node be written
    // again.
    c.samplePose(mask, out, stamps, 1);
    EXPECT_EQ(out[0], c.sampleBoneRotation(bone0));
    EXPECT_EQ(out[1], c.sampleBoneRotation(bone1));
    EXPECT_EQ(out[2], (Quaternion {}));
    // A node stamped in this pass is left alone.
    out[0] = { 1, 2, 3, 4 };
    c.samplePose(mask, out, stamps, 1);
    EXPECT_EQ(out[0], (Quaternion { 1, 2, 3, 4 }));
    c.samplePose(mask, out, stamps, 2);
    EXPECT_EQ(out[0], c.sampleBoneRotation(bone0));
}

TEST_F(BoneControllerTest, MasksSkipNodesBeyondThePoseBuffers)
{
    // Node 300 lies past the 256 slots of the pose buffers. An entry for it would make sampling
    // write out of range, so the mask leaves it out and keeps Bone0.
    std::vector<SkeletonNode> nodes { { 0, -1, "Bone0" }, { 300, 0, "Bone1" } };
    BoneMask mask;
    buildBoneMask(mask, nodes, "Bone0");
    ASSERT_EQ(mask.entries.size(), 1u);
    EXPECT_EQ(BoneMask::nodeOf(mask.entries[0]), 0);
    EXPECT_EQ(mask.rootNodeIndex, 0);
}

class BoneControllerCollectionTest : public BoneControllerTest { };

TEST_F(BoneControllerCollectionTest, AttachedCollectionsFollowTheRootController)
{
    BoneControllerCollection parent("unit.pmb2", { { 0, -1, "Bone0" }, { 1, 0, "Bone1" } });
    registerBoneName("Hat");
    // The child's bones sit at other node indices than the parent's: Bone0 is node 1 here and node
    // 0 there. They are matched by name, so controllingBone gives 1 and the moved nodes are 1 and
    // 2.
    BoneControllerCollection child("other.pmb2", { { 0, -1, "Hat" }, { 1, -1, "Bone0" }, { 2, 1, "Bone1" } });
    child.setParentCollection(&parent);
    ASSERT_EQ(child.masks().size(), 1u);
    EXPECT_EQ(child.masks()[0].controller, parent.controller());
    EXPECT_EQ(child.controllingBone(0), 1);
    const auto moved = child.movedBones(0);
    EXPECT_EQ(std::vector<std::int32_t>(moved.begin(), moved.end()), (std::vector<std::int32_t> { 1, 2 }));
    parent.controller()->playAnimation("a", 0.0f);
    child.controller()->playAnimation("b", 0.0f);
    parent.advance(0.2f);
    child.advance(0.2f);
    // While attached, the child's own controller does not run, so b is still at time 0 after the
    // advance.
    EXPECT_EQ(child.controller()->queue().front()->time, 0.0f);
    EXPECT_EQ(child.boneRotation(bone0), parent.controller()->sampleBoneRotation(bone0));
    std::vector<std::array<float, 4>> rotations(3, std::array<float, 4> { 9, 9, 9, 9 });
    child.evaluatePose(0, rotations);
    EXPECT_EQ(rotations[0], (std::array<float, 4> { 9, 9, 9, 9 })); // the hat is not posed
    EXPECT_EQ(rotations[2], parent.controller()->sampleBoneRotation(bone1));
    child.setParentCollection(nullptr);
    EXPECT_EQ(child.masks()[0].controller, child.controller());
    EXPECT_TRUE(parent.childCollections().empty());
}

TEST_F(BoneControllerCollectionTest, ACollectionBelowCannotBecomeTheParent)
{
    BoneControllerCollection top("unit.pmb2", { { 0, -1, "Bone0" } });
    BoneControllerCollection middle("unit.pmb2", { { 0, -1, "Bone0" } });
    BoneControllerCollection bottom("unit.pmb2", { { 0, -1, "Bone0" } });
    middle.setParentCollection(&top);
    bottom.setParentCollection(&middle);
    // Accepting this would close a loop of three collections in which none is the root. The call
    // is ignored and the existing chain stays as it was.
    top.setParentCollection(&bottom);
    EXPECT_EQ(top.parentCollection(), nullptr);
    EXPECT_EQ(bottom.rootCollection(), &top);
}

TEST_F(BoneControllerCollectionTest, DestroyingAParentDetachesItsChildren)
{
    BoneControllerCollection child("unit.pmb2", { { 0, -1, "Bone0" } });
    {
        BoneControllerCollection parent("unit.pmb2", { { 0, -1, "Bone0" } });
        child.setParentCollection(&parent);
        EXPECT_EQ(child.rootCollection(), &parent);
    }
    // The parent went out of scope first. The child must drop its pointer and also point its masks
    // back at its own controller, or both would refer to a destroyed object.
    EXPECT_EQ(child.parentCollection(), nullptr);
    EXPECT_EQ(child.masks()[0].controller, child.controller());
}

} // namespace
