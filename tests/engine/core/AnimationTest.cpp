/*
 * Checks the state of a single Animation: its defaults, its lazily made dispatcher, its conversion
 * between frames and seconds, its yoyo settings, retargeting and cloning. Some tests set the
 * fields of a free-standing animation directly, others start it through the default animator and
 * step that by hand. Times are given in seconds but held in frames, at 30 frames per second after
 * the reset, so one second is 30 updates.
 */
#include "engine/core/Animation.h"

#include "AnimationTestKinds.h"
#include "engine/core/FrameRate.h"

#include <gtest/gtest.h>

namespace {

class AnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetFrameRateForTests();
        AnimatorObject::resetForTests();
    }
    void TearDown() override
    {
        AnimatorObject::resetForTests();
        resetFrameRateForTests();
    }
    TweenTarget target;
};

TEST_F(AnimationTest, AFreshAnimationIsNotStartedAndHasNoDispatcher)
{
    // Built without an animator, so nothing has started it. The dispatcher stays null until a
    // listener is added.
    FloatAnimation a(&target, &target.x);
    EXPECT_EQ(a.kind, Animation::KIND_NOT_STARTED);
    EXPECT_EQ(a.getDispatcher(), nullptr);
    EXPECT_FALSE(a.isFinished());
    EXPECT_EQ(a.target, &target);
    EXPECT_FLOAT_EQ(a.frameTime, 1.0f / 30.0f);
}

TEST_F(AnimationTest, AddingListenersCreatesTheDispatcherOnce)
{
    FloatAnimation a(&target, &target.x);
    // Set before the first listener, because the dispatcher takes its tag from the name when it is
    // created.
    a.name = "sdk";
    EventLog log;
    a.addEventListener(Animation::ANIMATION_UPDATE, Functor(&log, &EventLog::onEvent));
    EventDispatcher* first = a.getDispatcher();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, "sdk");
    a.addEventListener(Animation::ANIMATION_COMPLETE, Functor(&log, &EventLog::onEvent));
    EXPECT_EQ(a.getDispatcher(), first);
}

TEST_F(AnimationTest, TimeRemainingCountsTheFramesLeft)
{
    FloatAnimation a(&target, &target.x);
    // Both fields count frames: (30 - 10) / 30 leaves two thirds of a second.
    a.duration = 30.0f;
    a.elapsed = 10.0f;
    EXPECT_FLOAT_EQ(a.getTimeRemaining(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(a.getDuration(), 1.0f);
}

TEST_F(AnimationTest, YoyoWithANegativeEasingKeepsTheForwardEasing)
{
    Animation* a = animateFloat(defaultAnimator(), &target, &target.x, 17, 0, 1.0f, 10.0f, 0.0f);
    // -1 stands for "same easing as the forward leg", here 17. The return value is the field's
    // value at the start call, 0.0, unless setYoyoTo gives another.
    a->setYoyo(2, -1, 0.5f, 0.25f);
    EXPECT_TRUE(a->yoyo);
    EXPECT_EQ(a->yoyoLegs, 2);
    EXPECT_EQ(a->returnEasing, 17);
    EXPECT_EQ(a->returnDuration, 0.5f);
    EXPECT_EQ(a->returnDelay, 0.25f);
    EXPECT_EQ(a->returnValue, 0.0f);
    a->setYoyoTo(1, 3, 1.0f, 4.0f, 0.0f);
    EXPECT_EQ(a->returnEasing, 3);
    EXPECT_EQ(a->returnValue, 4.0f);
}

TEST_F(AnimationTest, ADelayedAnimationReturnsToTheValueAtItsStartCall)
{
    target.x = 2.0f;
    Animation* a = animateFloat(defaultAnimator(), &target, &target.x, 0, 0, 1.0f, 10.0f, 1.0f);
    // Changed during the delay to tell two readings apart: the return value was taken in the start
    // call (2.0), while the start value is taken when the tween really begins (5.0). The delay
    // uses up 30 updates and the 31st begins the tween.
    target.x = 5.0f;
    EXPECT_EQ(a->returnValue, 2.0f);
    for (int i = 0; i < 31; ++i) {
        defaultAnimator().update(0);
    }
    EXPECT_EQ(a->startValue, 5.0f);
    EXPECT_EQ(a->returnValue, 2.0f);
}

TEST_F(AnimationTest, SetEndValueRetargetsWithoutRestarting)
{
    Animation* a = animateFloat(defaultAnimator(), &target, &target.x, 0, 0, 1.0f, 30.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        defaultAnimator().update(0);
    }
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    // The progress is kept and the span is measured again from the original start value 0, not
    // from the current 10. The next update is frame 11 of 30, so the field jumps to 60 * 11 / 30 =
    // 22.
    a->setEndValue(60.0f);
    EXPECT_EQ(a->elapsed, 10.0f);
    EXPECT_EQ(a->change, 60.0f);
    defaultAnimator().update(0);
    EXPECT_FLOAT_EQ(target.x, 22.0f);
}

TEST_F(AnimationTest, CloneIsANewUnstartedAnimationOfTheSameField)
{
    FloatAnimation templateAnimation(&target, &target.y);
    templateAnimation.startValue = 3.0f;
    std::unique_ptr<Animation> copy = templateAnimation.clone();
    EXPECT_EQ(copy->kind, Animation::KIND_NOT_STARTED);
    EXPECT_EQ(copy->field, &target.y);
    EXPECT_EQ(copy->target, &target);
    // Writing through the copy changes target.y, which shows that both animations share the field.
    copy->setValue(templateAnimation.startValue);
    EXPECT_EQ(target.y, 3.0f);
}

} // namespace
