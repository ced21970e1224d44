// Skeletal models: their bone controllers, the advance of both animation kinds, the bone
// palette and the skeleton a child model follows.
#include "ModelTestFixture.h"
#include "engine/display/BoneController.h"
#include "engine/display/BoneControllerCollection.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"
#include "tools/AnimGenerator.h"

#include <memory>

namespace {

// This is the frame number that the code under test sees through the frameCounter hook. SetUp puts
// it back to 0, and a test raises it by hand to begin a new frame.
std::int32_t frameNumber = 0;
std::int32_t currentFrameNumber()
{
    return frameNumber;
}

// "unit.pmb2" with the file's two bones, and the skeletal animation "unit" that turns "arm"
// a quarter turn about z over clip "wave" (0-30) and holds it still in "rest" (0-0).
class ModelSkeletonTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Animations and bone names live in registries outside the fixture, so they are cleared
        // before the new animation is registered as well as in TearDown.
        resetSkeletons();
        const char* text = "anim unit\nversion 2\nframes 31\nbone Root -\nbone arm Root\n"
                           "key 0 Root 0 0 0\nkey 30 Root 0 0 0\nkey 0 arm 0 0 0\nkey 30 arm 0 0 90\n"
                           "root 0 0 0 0\nroot 30 0 0 0\nclip wave 0 30\nclip rest 0 0\nclip all 0 30\n";
        registerAnimationText(text, "unit");
        // A failed ASSERT inside a helper leaves only that helper, so SetUp has to look for it
        // before it goes on.
        if (HasFatalFailure())
            return;
        // The last argument is what gives the model a skeleton: "walker.pmb2" is installed without
        // it and has no root controller.
        install("unit.pmb2", { "body" }, {}, true);
        install("walker.pmb2", { "body" });
        ready();
        frameNumber = 0;
        displayHooks().frameCounter = &currentFrameNumber;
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
    static std::array<float, 32> firstTwoMatrices(const Model& model)
    {
        // The zero fill is the answer for a model without a palette, and one test relies on it to
        // tell a computed palette from none.
        std::array<float, 32> out {};
        // Two matrices of 16 floats each make the 32 values copied.
        if (model.boneMatrices != nullptr)
            std::copy(model.boneMatrices->begin(), model.boneMatrices->begin() + 32, out.begin());
        return out;
    }
};

TEST_F(ModelSkeletonTest, ASkinnedModelPlaysItsClipsThroughTheRootController)
{
    Model model("unit.pmb2");
    ASSERT_TRUE(model.hasSkeleton());
    ASSERT_NE(model.rootController(), nullptr);
    EXPECT_TRUE(model.hasAnimation("wave"));
    EXPECT_FALSE(model.hasAnimation("walk"));
    model.playNamedAnimation("wave", 0.0f);
    EXPECT_EQ(model.rootController()->getCurrentAnimationName(), "wave");
    // The empty name asks about the current animation. "wave" spans 30 frames, which at 30 frames
    // a second is one second.
    EXPECT_NEAR(model.getAnimationDuration(""), 1.0f, 1e-3f);
    model.queueAnimation("rest", false, 0.0f);
    EXPECT_EQ(model.getQueuedAnimationCount(), model.rootController()->getQueuedClipCount());
    Model plain("walker.pmb2");
    EXPECT_FALSE(plain.hasSkeleton());
    EXPECT_EQ(plain.rootController(), nullptr);
}

TEST_F(ModelSkeletonTest, ThePaletteIsComputedOncePerFrameNumberAndFollowsThePose)
{
    Model model("unit.pmb2");
    model.playNamedAnimation("wave", 0.0f);
    model.updateSkeleton();
    ASSERT_NE(model.boneMatrices, nullptr);
    EXPECT_TRUE(model.hasBones());
    // This is a copy, so later updates of the palette cannot change what is compared.
    const std::array<float, 32> rest = firstTwoMatrices(model);
    // The pose moves, but within the same frame number the palette stays.
    model.advanceAnimation(false, 0.5f);
    model.updateSkeleton();
    EXPECT_EQ(firstTwoMatrices(model), rest);
    frameNumber = 1;
    model.updateSkeleton();
    EXPECT_NE(firstTwoMatrices(model), rest);
}

TEST_F(ModelSkeletonTest, APaletteIsComputedAtFrameNumberZeroToo)
{
    // The counter stands at 0 here. If the model took 0 as the number of a frame already computed,
    // the first update would be skipped and the palette would stay zero.
    Model model("unit.pmb2");
    model.updateSkeleton();
    const std::array<float, 32> palette = firstTwoMatrices(model);
    EXPECT_NE(palette, (std::array<float, 32> {}));
}

TEST_F(ModelSkeletonTest, TheBonePaletteNeverTakesMoreThanSixtyEightMatrices)
{
    Model model("unit.pmb2");
    CorvaneModelCollection* variant = model.getBoundVariant();
    ASSERT_NE(variant, nullptr);
    // A skeleton larger than the block (the file reader refuses such files; this one is
    // grown in memory) must leave the matrices past the block untouched.
    const ModelBone extra = variant->bones.back();
    // The name ids run parallel to the bones, so both lists grow by one in each round, up to 80
    // entries.
    while (variant->bones.size() < 80) {
        variant->bones.push_back(extra);
        variant->boneNameIds.push_back(variant->boneNameIds.back());
    }
    model.updateSkeleton();
    ASSERT_NE(model.boneMatrices, nullptr);
    EXPECT_EQ(model.boneMatrices->size(), Model::paletteMatrices * 16);
}

TEST_F(ModelSkeletonTest, ASyncedChildFollowsTheNearestSkinnedAncestor)
{
    DisplayObject holder;
    auto* parentModel = new Model("unit.pmb2");
    holder.addChild(parentModel);
    // The spacer is no model, so the search for a skeleton has to pass over it to reach the model
    // two levels up.
    auto* spacer = new DisplayObject();
    parentModel->addChild(spacer);
    auto* child = new Model("unit.pmb2");
    spacer->addChild(child);
    child->syncedToParent = true;
    child->updateSkeleton();
    EXPECT_EQ(child->getParentSkeleton(), parentModel->getBoneControllers());
    EXPECT_EQ(child->getBoneControllers()->parentCollection(), parentModel->getBoneControllers());
    // The child's animation calls go to the root of the chain.
    EXPECT_EQ(child->rootController(), parentModel->rootController());
}

TEST_F(ModelSkeletonTest, StopAtEndTurnsTheRootControllersLoopOff)
{
    Model model("unit.pmb2");
    model.setStopAtEnd(1);
    EXPECT_FALSE(model.rootController()->loop);
    model.setStopAtEnd(0);
    EXPECT_TRUE(model.rootController()->loop);
    EXPECT_FLOAT_EQ(model.rootController()->loopFadeTime, 0.0f);
}

// Frame models advancing through their ranges.
class ModelAdvanceTest : public ModelSkeletonTest {
protected:
    void SetUp() override
    {
        ModelSkeletonTest::SetUp();
        model = std::make_unique<Model>("walker.pmb2");
        CorvaneModelCollection* variant = model->getBoundVariant();
        ASSERT_NE(variant, nullptr);
        // The count is raised so that the clips added below, which reach frame 50, lie inside it.
        variant->frameCount = 61;
        variant->addClip("a", 10, 20);
        variant->addClip("b", 40, 50);
        variant->addClip("down", 30, 10);
    }
    void TearDown() override
    {
        // The model goes first, while the registries it uses are still filled.
        model.reset();
        ModelSkeletonTest::TearDown();
    }
    std::unique_ptr<Model> model;
};

TEST_F(ModelAdvanceTest, AQueuedAnimationStartsInsteadOfTheLoop)
{
    // Nine tenths of 10 to 20 is frame 19. The 0.1 seconds add three frames, so the range ends at
    // 20 and the queued clip takes over at its own start, although looping is on.
    model->playNamedAnimationLooped("a", true, 0.9f);
    model->queueAnimation("b", true, 0.0f);
    EXPECT_EQ(model->getQueuedAnimationCount(), 1);
    model->advanceAnimation(false, 0.1f);
    EXPECT_EQ(model->getAnimationName(), "b");
    EXPECT_FLOAT_EQ(model->framePosition, 40.0f);
    EXPECT_EQ(model->getQueuedAnimationCount(), 0);
}

TEST_F(ModelAdvanceTest, RangesFinishByDirectionAndStopOrWrap)
{
    struct Case {
        const char* name;
        float speed;
        bool loop;
        float position;
        float expected;
    };
    // The 0.2 seconds move six frames. "a" goes from 19 to 25, past 20, and wraps to 10 or holds
    // at 20; at speed -1 it goes from 11 to 5 and wraps to 20 or holds at 10. "down" goes from 12
    // to 6, past its end at 10. The overshoot is dropped on a wrap: 25 becomes 10, not 15.
    const Case cases[] = {
        { "a", 1.0f, true, 0.9f, 10.0f },
        { "a", 1.0f, false, 0.9f, 20.0f },
        { "a", -1.0f, true, 0.1f, 20.0f },
        { "a", -1.0f, false, 0.1f, 10.0f },
        // A backwards range counts down and, looping, jumps back to its start.
        { "down", 1.0f, true, 0.9f, 30.0f },
        { "down", 1.0f, false, 0.9f, 10.0f },
    };
    for (const Case& c : cases) {
        model->animationSpeed = c.speed;
        model->playNamedAnimationLooped(c.name, c.loop, c.position);
        // A case that does not loop leaves the model stopped, so each case switches playing on
        // again.
        model->playing = true;
        model->advanceAnimation(false, 0.2f);
        EXPECT_FLOAT_EQ(model->framePosition, c.expected) << c.name << " speed " << c.speed << " loop " << c.loop;
        EXPECT_EQ(model->playing, c.loop) << c.name;
    }
}

TEST_F(ModelAdvanceTest, ABackwardsRangeMovesDownWhileRunning)
{
    // Three frames in 0.1 seconds are taken off the start frame: 30 - 3 = 27.
    model->playNamedAnimationLooped("down", true, 0.0f);
    model->advanceAnimation(false, 0.1f);
    EXPECT_FLOAT_EQ(model->framePosition, 27.0f);
}

} // namespace
