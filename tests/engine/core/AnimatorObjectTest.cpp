/*
 * Checks how AnimatorObject starts, advances, replaces, pauses, finishes and drops animations, and
 * which events it sends on the way. Animations are either running or waiting in a delayed list;
 * update moves them along for one group, and finished ones stay listed until a cleanup. Most tests
 * start tweens on the default animator and step it by hand at 30 frames per second, so a
 * one-second tween to 30 moves its field by 1.0 per update. The default and camera animators are
 * shared by the process, which is why the fixture resets them before and after its tests.
 */
#include "engine/core/AnimatorObject.h"

#include "AnimationTestKinds.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

class AnimatorObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetFrameRateForTests();
        AnimatorObject::resetForTests();
        AnimatorObject::setRemoveTargetHandler(nullptr);
    }
    // Runs while `target` and `log` still exist, so the shared animators are reset before the
    // objects their tweens point at are destroyed.
    void TearDown() override
    {
        AnimatorObject::resetForTests();
        AnimatorObject::setRemoveTargetHandler(nullptr);
        resetFrameRateForTests();
    }

    AnimatorObject& animator = defaultAnimator();
    TweenTarget target;
    EventLog log;

    // Delay, flags and easing come last here so they can be left out; animateFloat takes easing
    // and flags before the times.
    Animation* tween(float* field, float seconds, float end, float delay = 0.0f, int flags = 0, int easing = 0)
    {
        return animateFloat(animator, &target, field, easing, flags, seconds, end, delay);
    }
    void updates(int n, uint8_t group = 0)
    {
        for (int i = 0; i < n; ++i) {
            animator.update(group);
        }
    }
};

TEST_F(AnimatorObjectTest, GlobalAnimatorsComeFirstAndUseTheClock)
{
    // Registered after the global pair, so it is expected at the back. The size check is a lower
    // bound because only the positions matter.
    AnimatorObject own(false);
    const std::vector<AnimatorObject*> all = AnimatorObject::allAnimators();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], &defaultAnimator());
    EXPECT_EQ(all[1], &cameraAnimator());
    EXPECT_EQ(all.back(), &own);
    EXPECT_TRUE(defaultAnimator().usesGlobalClock());
    EXPECT_FALSE(own.usesGlobalClock());
    EXPECT_EQ(own.getClassName(), "Object");
}

TEST_F(AnimatorObjectTest, AThirtyFrameTweenSendsTwentyNineUpdatesThenUpdateAndComplete)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    log.listenTo(a);
    updates(29);
    EXPECT_EQ(log.count(Animation::ANIMATION_UPDATE), 29);
    EXPECT_EQ(log.count(Animation::ANIMATION_COMPLETE), 0);
    EXPECT_FLOAT_EQ(target.x, 29.0f);
    updates(1);
    // 30 updates send 30 update events, the last at index 29, followed by the completion at index
    // 30.
    ASSERT_EQ(log.types.size(), 31u);
    EXPECT_EQ(log.types[29], Animation::ANIMATION_UPDATE);
    EXPECT_EQ(log.types[30], Animation::ANIMATION_COMPLETE);
    EXPECT_EQ(log.senders[30], a);
    // Compared exactly: the last frame has to land on the end value without rounding error.
    EXPECT_EQ(target.x, 30.0f);
    EXPECT_TRUE(a->isFinished());
    // A finished animation stays in the animator until cleanup but sends nothing more.
    updates(5);
    EXPECT_EQ(log.types.size(), 31u);
    animator.cleanup();
    EXPECT_EQ(animator.runningCount(), 0);
    EXPECT_EQ(animator.finishedCount(), 0);
}

TEST_F(AnimatorObjectTest, AZeroDurationTweenWritesAtOnceAndCompletesOnTheNextUpdate)
{
    Animation* a = tween(&target.x, 0.0f, 7.0f);
    // The end value is written inside the start call. The duration is raised to one frame, so a
    // listener added after the start still receives the update and the completion.
    EXPECT_EQ(target.x, 7.0f);
    EXPECT_EQ(a->duration, 1.0f);
    log.listenTo(a);
    updates(1);
    EXPECT_EQ(log.types, (std::vector<int32_t> { Animation::ANIMATION_UPDATE, Animation::ANIMATION_COMPLETE }));
    EXPECT_EQ(target.x, 7.0f);
}

TEST_F(AnimatorObjectTest, ANewTweenOfTheSameFieldStopsTheOldOneSilently)
{
    Animation* first = tween(&target.x, 1.0f, 30.0f);
    Animation* other = tween(&target.y, 1.0f, 30.0f);
    log.listenTo(first);
    updates(3);
    // The log is attached to the replaced tween only, so an unchanged size means it was stopped
    // without a completion event.
    const size_t eventsBefore = log.types.size();
    tween(&target.x, 1.0f, -30.0f);
    EXPECT_TRUE(first->isFinished());
    EXPECT_FALSE(other->isFinished());
    EXPECT_FLOAT_EQ(target.x, 3.0f);
    EXPECT_EQ(log.types.size(), eventsBefore);
    updates(1);
    EXPECT_FLOAT_EQ(target.y, 4.0f);
    // The new tween starts from the 3.0 the old one had reached: its span is -30 - 3 = -33, and
    // one of 30 frames is done.
    EXPECT_FLOAT_EQ(target.x, 3.0f - 33.0f / 30.0f);
}

TEST_F(AnimatorObjectTest, ADelayedTweenReplacesTheOldOneOnlyWhenItsDelayRunsOut)
{
    Animation* old = tween(&target.x, 10.0f, 300.0f);
    tween(&target.x, 1.0f, 0.0f, 0.1f); // 3 frames of delay, flag 0
    // These three updates only run down the delay. The old tween is replaced in the fourth, when
    // the new one really starts, so the field keeps moving in the meantime.
    updates(3);
    EXPECT_FALSE(old->isFinished());
    updates(1);
    EXPECT_TRUE(old->isFinished());

    Animation* old2 = tween(&target.y, 10.0f, 300.0f);
    // With this flag the old tween is stopped in the start call, although the new one is still
    // waiting.
    tween(&target.y, 1.0f, 0.0f, 0.1f, AnimatorObject::START_CANCEL_NOW);
    EXPECT_TRUE(old2->isFinished());
}

TEST_F(AnimatorObjectTest, TheDelayElapsesOneUpdateBeforeTheFirstAdvance)
{
    target.x = 1.0f;
    Animation* a = tween(&target.x, 1.0f, 31.0f, 0.1f);
    log.listenTo(a);
    EXPECT_EQ(animator.delayedCount(), 1);
    updates(2);
    EXPECT_TRUE(log.types.empty());
    target.x = 1.0f;
    // The third update ends the delay of 3 frames and sends the event but writes nothing. The
    // fourth starts the tween and already advances it one frame, from 1.0 to 1 + 30 / 30 = 2.0.
    updates(1);
    EXPECT_EQ(log.types, (std::vector<int32_t> { Animation::ANIMATION_DELAY_ELAPSED }));
    EXPECT_EQ(target.x, 1.0f);
    target.x = 1.0f; // the start value is read when the animation really starts
    updates(1);
    EXPECT_EQ(animator.delayedCount(), 0);
    EXPECT_EQ(a->startValue, 1.0f);
    EXPECT_FLOAT_EQ(target.x, 2.0f);
    EXPECT_EQ(log.types.back(), Animation::ANIMATION_UPDATE);
}

TEST_F(AnimatorObjectTest, ANegativeDelayStartsInTheFirstUpdateWithoutDelayEvent)
{
    // A negative delay still goes through the delayed list, so nothing starts within the call. The
    // first update starts the tween and advances it too, with only an update event.
    Animation* a = tween(&target.x, 1.0f, 30.0f, -1.0f);
    log.listenTo(a);
    EXPECT_FALSE(a->started);
    EXPECT_EQ(animator.delayedCount(), 1);
    updates(1);
    EXPECT_TRUE(a->started);
    EXPECT_EQ(log.types, (std::vector<int32_t> { Animation::ANIMATION_UPDATE }));
    EXPECT_FLOAT_EQ(target.x, 1.0f);
}

TEST_F(AnimatorObjectTest, YoyoWithOneLegGoesThereAndBackThenCompletes)
{
    target.x = 0.0f;
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    // One leg means one way back. The duration is replaced when the forward leg ends: 0.5 seconds
    // become 15 frames, so the tween completes after 30 + 15 updates, and only once.
    a->setYoyo(1, -1, 0.5f, 0.0f);
    log.listenTo(a);
    updates(30);
    EXPECT_EQ(target.x, 30.0f);
    EXPECT_FALSE(a->isFinished());
    EXPECT_EQ(a->duration, 15.0f);
    updates(14);
    EXPECT_FALSE(a->isFinished());
    updates(1);
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_TRUE(a->isFinished());
    EXPECT_EQ(log.count(Animation::ANIMATION_COMPLETE), 1);
    // 29 + 1 (end of the first leg, the leg-begin update) + 15 of the return leg.
    EXPECT_EQ(log.count(Animation::ANIMATION_UPDATE), 45);
}

TEST_F(AnimatorObjectTest, YoyoWithoutLegCountNeverCompletes)
{
    Animation* a = tween(&target.x, 0.1f, 3.0f);
    // A leg count of 0 repeats without end. Each leg lasts 3 frames, so 300 updates cover 100
    // legs, and the extremes must be exactly 0 and 3, with no overshoot where the direction turns.
    a->setYoyo(0, -1, 0.1f, 0.0f);
    float lowest = 100.0f, highest = -100.0f;
    for (int i = 0; i < 300; ++i) {
        animator.update(0);
        lowest = std::min(lowest, target.x);
        highest = std::max(highest, target.x);
    }
    EXPECT_FALSE(a->isFinished());
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 3.0f);
}

TEST_F(AnimatorObjectTest, YoyoToAndReturnDelayShapeTheLegs)
{
    Animation* a = tween(&target.x, 0.1f, 3.0f); // 3 frames
    a->setYoyoTo(2, -1, 0.1f, -6.0f, 0.1f); // back to -6 after 3 frames, then to 3 again
    log.listenTo(a);
    updates(3);
    EXPECT_EQ(target.x, 3.0f);
    updates(3); // the return delay
    EXPECT_EQ(target.x, 3.0f);
    EXPECT_EQ(log.count(Animation::ANIMATION_DELAY_ELAPSED), 1);
    updates(3);
    EXPECT_EQ(target.x, -6.0f);
    // Three updates of return delay and three of movement. The second leg runs forward again, so
    // the tween ends at 3.0 rather than at -6.0.
    updates(6);
    EXPECT_EQ(target.x, 3.0f);
    EXPECT_TRUE(a->isFinished());
}

TEST_F(AnimatorObjectTest, AYoyoLegOfZeroSecondsLastsOneFrameInsteadOfWritingNaN)
{
    Animation* a = tween(&target.x, 0.1f, 3.0f);
    a->setYoyo(1, -1, 0.0f, 0.0f);
    // Three frames forward plus one for the return leg, whose zero length is raised to a single
    // frame so that nothing is divided by zero.
    updates(4);
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_TRUE(a->isFinished());
}

TEST_F(AnimatorObjectTest, NegativeOrNaNDurationsFinishOnTheFirstUpdateWithTheEndValue)
{
    // -0.01 s rounds to a duration of -0 frames and NaN stays NaN: the eased value would
    // divide by them. Durations of half a frame or more below zero already end this way.
    for (const float seconds : { -0.01f, -1.0f, std::numeric_limits<float>::quiet_NaN() }) {
        // Differs from the end value, so the check below proves that the single update wrote the
        // field.
        target.x = 1.0f;
        Animation* a = tween(&target.x, seconds, 4.0f);
        updates(1);
        EXPECT_EQ(target.x, 4.0f) << seconds;
        EXPECT_TRUE(a->isFinished()) << seconds;
        animator.cleanup();
    }
}

TEST_F(AnimatorObjectTest, TimeScaleAndTargetRateChangeTheSpeed)
{
    // The frames advanced per update are the animator's time scale times the target's rate. At 2.0
    // a 30-frame tween takes 15 updates; with a rate of 0.5 on top it is back to one frame per
    // update and takes 30.
    animator.timeScale = 2.0f;
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    updates(14);
    EXPECT_FALSE(a->isFinished());
    updates(1);
    EXPECT_TRUE(a->isFinished());

    Animation* b = tween(&target.y, 1.0f, 30.0f);
    animator.setRateOf(&target, 0.5f);
    updates(29);
    EXPECT_FALSE(b->isFinished());
    updates(1);
    EXPECT_TRUE(b->isFinished());
    // New animations of the target take the remembered rate.
    Animation* c = tween(&target.alpha, 1.0f, 0.0f);
    EXPECT_EQ(c->rate, 0.5f);
}

TEST_F(AnimatorObjectTest, StopAnimationsOfForgetsTheRateButStopAnimationKeepsIt)
{
    // Set before the target has any animation: the rate is remembered for the target itself and
    // given to tweens started later. Stopping a single field keeps it, while stopping everything
    // of the target drops it, so the last tween starts at 1.0 again.
    animator.setRateOf(&target, 0.25f);
    tween(&target.x, 1.0f, 1.0f);
    animator.stopAnimation(&target, &target.x, true);
    EXPECT_EQ(tween(&target.y, 1.0f, 1.0f)->rate, 0.25f);
    animator.stopAnimationsOf(&target, true);
    EXPECT_EQ(tween(&target.y, 1.0f, 1.0f)->rate, 1.0f);
}

TEST_F(AnimatorObjectTest, TheGlobalUpdateAdvancesOnlyGroupZero)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    a->group = 5;
    // The global clock steps group 0 only, so a tween in group 5 stands still until its own group
    // or ALL_GROUPS is updated.
    GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo);
    EXPECT_EQ(target.x, 0.0f);
    animator.update(5);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    animator.update(AnimatorObject::ALL_GROUPS);
    EXPECT_FLOAT_EQ(target.x, 2.0f);
    // The top bit is no wildcard here, unlike in finishGroup: update(200) leaves group 5 alone.
    animator.update(200);
    EXPECT_FLOAT_EQ(target.x, 2.0f);
}

TEST_F(AnimatorObjectTest, FinishGroupWithTheTopBitFinishesEveryGroup)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    Animation* b = tween(&target.y, 1.0f, 20.0f, 0.5f);
    a->group = 3;
    b->group = 200;
    log.listenTo(a);
    EXPECT_FALSE(animator.finishGroup(7, true));
    // 200 has the top bit (128) set, so it matches group 3 as well. The second argument says
    // whether delayed animations count; with false `b` is passed over even though 200 is its own
    // group.
    EXPECT_TRUE(animator.finishGroup(200, false));
    EXPECT_FALSE(b->isFinished());
    EXPECT_TRUE(a->isFinished());
    EXPECT_EQ(target.x, 30.0f);
    EXPECT_EQ(log.types, (std::vector<int32_t> { Animation::ANIMATION_UPDATE, Animation::ANIMATION_COMPLETE }));
    EXPECT_TRUE(animator.finishGroup(129, true));
    EXPECT_TRUE(b->isFinished());
    EXPECT_EQ(target.y, 20.0f);
}

TEST_F(AnimatorObjectTest, FinishByTargetAndNameJumpsToTheEnd)
{
    Animation* a = tween(&target.x, 1.0f, 10.0f);
    Animation* b = tween(&target.y, 1.0f, 20.0f, 1.0f);
    b->name = "fade";
    // `b` is still in its delay, so it is found only when the last argument includes delayed
    // animations. The result tells whether anything was finished.
    EXPECT_FALSE(animator.finishAnimationNamedOf(&target, "fade", false));
    EXPECT_TRUE(animator.finishAnimationNamedOf(&target, "fade", true));
    EXPECT_EQ(target.y, 20.0f);
    EXPECT_FALSE(a->isFinished());
    EXPECT_TRUE(animator.finishAnimationsOf(&target, false));
    EXPECT_EQ(target.x, 10.0f);
    // Nothing is left to finish, even with delayed animations included, so the result is false.
    EXPECT_FALSE(animator.finishAnimationsOf(&target, true));
}

TEST_F(AnimatorObjectTest, FinishingDoesNotChaseAnimationsStartedByItsListeners)
{
    Animation* a = tween(&target.x, 1.0f, 10.0f);
    // Starts a new tween of the same field from the completion event and listens to that one too.
    // If a finishing pass also took in animations added while it runs, it would never end.
    struct Restarter : Object {
        AnimatorObject* animator = nullptr;
        TweenTarget* target = nullptr;
        int restarts = 0;
        void onComplete(Event*)
        {
            ++restarts;
            Animation* next = animateFloat(*animator, target, &target->x, 0, 0, 1.0f, 0.0f, 0.0f);
            next->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Restarter::onComplete));
        }
    } restarter;
    restarter.animator = &animator;
    restarter.target = &target;
    a->addEventListener(Animation::ANIMATION_COMPLETE, Functor(&restarter, &Restarter::onComplete));
    EXPECT_TRUE(animator.finishAnimationsOf(&target, true));
    EXPECT_EQ(restarter.restarts, 1);
    // A second pass finishes the tween that the first pass's listener started, and again leaves
    // the one this starts alone.
    EXPECT_TRUE(animator.finishAnimationsNamed("", true));
    EXPECT_EQ(restarter.restarts, 2);
    // The last restarted tween still has a listener on the local `restarter`, so it is dropped
    // before that object goes away.
    animator.clear();
}

TEST_F(AnimatorObjectTest, PauseAndResumeByTargetAndName)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    a->name = "move";
    animator.pauseAnimationsOf(&target);
    // Paused animations stay in the animator but do not advance, and after resuming they continue
    // from where they were.
    updates(3);
    EXPECT_EQ(target.x, 0.0f);
    animator.resumeAnimationsOf(&target);
    updates(1);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    animator.pauseAnimationsNamed("move");
    updates(1);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    // Names are compared whole: the prefix "mov" resumes nothing.
    animator.resumeAnimationsNamed("mov");
    updates(1);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    animator.resumeAnimationsNamed("move");
    updates(1);
    EXPECT_FLOAT_EQ(target.x, 2.0f);
}

TEST_F(AnimatorObjectTest, HeldCleanupKeepsFinishedAnimationsVisible)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    a->name = "spin";
    Animation* d = tween(&target.y, 1.0f, 30.0f, 2.0f);
    d->group = 4;
    EXPECT_TRUE(animator.isAnimatingNamed(&target, "spin", false));
    // `d` is waiting out its delay, so the group query sees it only when delayed animations are
    // included.
    EXPECT_FALSE(animator.hasGroupAnimation(&target, 4, false));
    EXPECT_TRUE(animator.hasGroupAnimation(&target, 4, true));
    GlobalEvents::dispatch(GlobalEvent::animationHold);
    EXPECT_EQ(animator.holdCount, 1);
    animator.stopAnimationsOf(&target, true);
    // This event normally triggers the cleanup. While the hold count is above zero it drops
    // nothing, so the stopped animations can still be found by queries.
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_TRUE(animator.isAnimatingNamed(&target, "spin", false));
    EXPECT_EQ(animator.finishedCount(), 2);
    GlobalEvents::dispatch(GlobalEvent::animationRelease);
    // A release without a matching hold: the count must stop at 0, because a negative one would
    // cancel out a later hold.
    GlobalEvents::dispatch(GlobalEvent::animationRelease);
    EXPECT_EQ(animator.holdCount, 0);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_FALSE(animator.isAnimatingNamed(&target, "spin", true));
    EXPECT_EQ(animator.animationCountOf(&target), 0);
    EXPECT_EQ(animator.finishedCount(), 0);
}

TEST_F(AnimatorObjectTest, TeardownStageSevenClearsTheGlobalAnimators)
{
    // One running and one delayed tween on different animators, so both lists and both global
    // animators are covered.
    tween(&target.x, 1.0f, 30.0f);
    animateFloat(cameraAnimator(), &target, &target.y, 0, 0, 1.0f, 3.0f, 1.0f);
    GlobalEvents::dispatch(GlobalEvent::graphicsReleased);
    EXPECT_EQ(defaultAnimator().runningCount(), 0);
    EXPECT_EQ(cameraAnimator().delayedCount(), 0);
    EXPECT_EQ(defaultAnimator().animationCountOf(&target), 0);
}

// Shared by the tests that install countRemoval, so each sets it to 0 first. The handler is a
// plain function and has no object to count in.
int removals = 0;
void countRemoval(Object*)
{
    ++removals;
}

TEST_F(AnimatorObjectTest, RemoveTargetOnFinishAsksTheDisplayTreeOnlyForLiveTargets)
{
    removals = 0;
    AnimatorObject::setRemoveTargetHandler(&countRemoval);
    Animation* a = tween(&target.x, 0.1f, 1.0f);
    a->removeTargetOnFinish = true;
    // 0.1 seconds are 3 frames, so the tween finishes in the third update and the handler is
    // called once.
    updates(3);
    EXPECT_EQ(removals, 1);

    auto* queued = new TweenTarget;
    Animation* b = animateFloat(animator, queued, &queued->y, 0, 0, 0.1f, 1.0f, 0.0f);
    b->removeTargetOnFinish = true;
    // Only queues the deletion: the object exists until runPendingDeletions, so the tween can
    // still finish on it, but the handler must not be called for an object already on its way out.
    queued->destroy(true);
    updates(3);
    EXPECT_EQ(removals, 1);
    Object::runPendingDeletions();
}

TEST_F(AnimatorObjectTest, ATargetDeletedByAListenerIsNotHandedOn)
{
    removals = 0;
    AnimatorObject::setRemoveTargetHandler(&countRemoval);
    AnimatorObject own(false);
    auto* doomed = new TweenTarget;
    Animation* a = animateFloat(own, doomed, &doomed->x, 0, 0, 0.1f, 1.0f, 0.0f);
    a->removeTargetOnFinish = true;
    // Deletes the target at once, from within the completion event. The animator handles
    // removeTargetOnFinish after that event, so it has to notice that the target is gone instead
    // of passing on a dangling pointer.
    struct Killer : Object {
        Object* victim = nullptr;
        void onComplete(Event*) { victim->destroy(false); }
    } killer;
    killer.victim = doomed;
    a->addEventListener(Animation::ANIMATION_COMPLETE, Functor(&killer, &Killer::onComplete));
    for (int i = 0; i < 3; ++i) {
        own.update(0);
    }
    EXPECT_EQ(removals, 0);
}

TEST_F(AnimatorObjectTest, DurationsKeepTheFrameRateOfTheirStart)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    a->setYoyo(1, -1, 1.0f, 0.0f);
    // The running leg keeps the 30 frames worked out at its start. The return leg is converted
    // when it begins, so its one second becomes 60 frames at the new rate.
    setFrameRate(60);
    updates(29);
    EXPECT_FALSE(a->yoyoLegsDone > 0);
    updates(1);
    EXPECT_EQ(a->yoyoLegsDone, 1);
    EXPECT_EQ(a->duration, 60.0f);
}

TEST_F(AnimatorObjectTest, DyingObjectsLeaveTheGlobalAnimators)
{
    auto* dying = new TweenTarget;
    Animation* a = animateFloat(defaultAnimator(), dying, &dying->x, 0, 0, 1.0f, 3.0f, 0.0f);
    animateFloat(cameraAnimator(), dying, &dying->y, 0, 0, 1.0f, 3.0f, 2.0f);
    log.listenTo(a);
    // Deleting the target has to mark its animations finished in both global animators, the
    // delayed one included; otherwise the next update would write into freed memory. `a` remains
    // readable because no cleanup has run yet.
    delete dying;
    EXPECT_TRUE(a->isFinished());
    // The deleted pointer serves only as a lookup key here and is not dereferenced.
    EXPECT_EQ(defaultAnimator().animationCountOf(dying), 0);
    EXPECT_EQ(cameraAnimator().animationCountOf(dying), 0);
    EXPECT_EQ(cameraAnimator().finishedCount(), 1);
    updates(2);
    EXPECT_TRUE(log.types.empty());
    AnimatorObject::cleanupAllAnimators();
    EXPECT_EQ(cameraAnimator().finishedCount(), 0);
    EXPECT_EQ(defaultAnimator().runningCount(), 0);
}

TEST_F(AnimatorObjectTest, AnObjectBornAtADeadObjectsAddressStartsClean)
{
    // Placement into one buffer guarantees the same address for both objects.
    alignas(TweenTarget) unsigned char storage[sizeof(TweenTarget)];
    auto* first = new (storage) TweenTarget;
    Animation* a = animateFloat(defaultAnimator(), first, &first->x, 0, 0, 1.0f, 3.0f, 0.0f);
    a->name = "glow";
    // The explicit destructor call ends the object but keeps the buffer. Its finished tween is
    // still listed and holds the same address, yet it must not be taken for one of the second
    // object.
    first->~TweenTarget();
    auto* second = new (storage) TweenTarget;
    EXPECT_FALSE(defaultAnimator().isAnimatingNamed(second, "glow", true));
    EXPECT_EQ(defaultAnimator().animationCountOf(second), 0);
    animateFloat(defaultAnimator(), second, &second->x, 0, 0, 1.0f, 3.0f, 0.0f);
    EXPECT_EQ(defaultAnimator().animationCountOf(second), 1);
    // Drops the finished tween of the first object. The entry of the second has to survive
    // although both share one address.
    defaultAnimator().cleanup();
    EXPECT_EQ(defaultAnimator().animationCountOf(second), 1);
    // Objects placed into a buffer need an explicit destructor call; the cleanup after it drops
    // the tween this finishes.
    second->~TweenTarget();
    defaultAnimator().cleanup();
}

TEST_F(AnimatorObjectTest, CompletionOrderFollowsStartOrderNotAddresses)
{
    // Targets allocated in one array, started from the highest address down.
    std::vector<TweenTarget> targets(8);
    std::vector<Animation*> started;
    for (int i = 7; i >= 0; --i) {
        // Even indices start at once, odd ones get a negative delay and join the delayed list.
        // Both kinds advance from the first update on, so all eight complete within the third and
        // their order can be compared.
        Animation* a = animateFloat(animator, &targets[static_cast<size_t>(i)], &targets[static_cast<size_t>(i)].x, 0,
            0, 0.1f, 1.0f, i % 2 == 0 ? 0.0f : -1.0f); // odd targets wait in the delayed list
        log.listenTo(a);
        started.push_back(a);
    }
    updates(3);
    std::vector<Animation*> completed;
    for (size_t i = 0; i < log.types.size(); ++i) {
        if (log.types[i] == Animation::ANIMATION_COMPLETE) {
            completed.push_back(log.senders[i]);
        }
    }
    // Running ones in start order, then the delayed ones in the order they joined.
    std::vector<Animation*> expected;
    // started[k] belongs to target 7 - k, so the expected order of targets is 6, 4, 2, 0 and then
    // 7, 5, 3, 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < started.size(); ++k) {
            const bool delayedOne = (7 - k) % 2 == 1;
            if (delayedOne == (pass == 1)) {
                expected.push_back(started[k]);
            }
        }
    }
    EXPECT_EQ(completed, expected);
    // The targets are local to this test, so their animations are dropped before the vector is
    // destroyed.
    animator.clear();
}

TEST_F(AnimatorObjectTest, ClearFromAListenerWaitsForTheUpdateToReturn)
{
    struct Clearer : Object {
        AnimatorObject* animator = nullptr;
        // Called while the animator walks its running list, so the animations cannot be removed on
        // the spot without breaking that walk.
        void onUpdate(Event*) { animator->clear(); }
    } clearer;
    clearer.animator = &animator;
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    tween(&target.y, 1.0f, 30.0f);
    a->addEventListener(Animation::ANIMATION_UPDATE, Functor(&clearer, &Clearer::onUpdate));
    updates(1);
    EXPECT_EQ(animator.runningCount(), 0);
    EXPECT_EQ(animator.animationCountOf(&target), 0);
    // The second tween was next in line, but after the clear it is no longer advanced, so y keeps
    // its 0.0.
    EXPECT_FLOAT_EQ(target.y, 0.0f);
}

TEST_F(AnimatorObjectTest, EvaluateWritesTheCurrentValueWithoutAdvancing)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    updates(3);
    // An outside write, which evaluate replaces with the value for the 3 frames already elapsed.
    target.x = 100.0f;
    animator.evaluate(a);
    EXPECT_FLOAT_EQ(target.x, 3.0f);
    EXPECT_EQ(a->elapsed, 3.0f);
}

TEST_F(AnimatorObjectTest, EasingKindsOutsideTheTableFallBackToLinear)
{
    Animation* a = tween(&target.x, 1.0f, 30.0f, 0.0f, 0, 99);
    updates(15);
    EXPECT_FLOAT_EQ(target.x, 15.0f);
    // The return easing may be outside the table too. No update follows, so only the call itself
    // is exercised.
    a->setYoyo(1, 250, 1.0f, 0.0f);
}

TEST_F(AnimatorObjectTest, ShorthandsActOnTheDefaultAnimator)
{
    // Started on the fixture's animator, which is the default one, so the free functions below
    // must find it without being given an animator.
    Animation* a = tween(&target.x, 1.0f, 30.0f);
    a->name = "n";
    setAnimationRateOf(&target, 3.0f);
    EXPECT_EQ(a->rate, 3.0f);
    EXPECT_TRUE(isAnimatingNamed(&target, "n", false));
    pauseAnimationsOf(&target);
    EXPECT_TRUE(a->paused);
    resumeAnimationsOf(&target);
    pauseAnimationsNamed("n");
    EXPECT_TRUE(a->paused);
    resumeAnimationsNamed("n");
    EXPECT_FALSE(a->paused);
    EXPECT_TRUE(finishAnimationNamedOf(&target, "n", true));
    // The tween has already been finished by name, so the later finish calls report false, and the
    // stop calls must leave the 30.0 it wrote in place.
    EXPECT_FALSE(finishAnimationsOf(&target, true));
    EXPECT_FALSE(finishAnimationsNamed("n", true));
    stopAnimationNamedOf(&target, "n", true);
    stopAnimationsOf(&target, true);
    EXPECT_EQ(target.x, 30.0f);
}

// Threads that ask for the global animators at the same moment (in a fresh process, the first
// to ask) all get the one pair, built once and first in the registry.
TEST(GlobalAnimators, ThreadsAskingTogetherGetOnePairBuiltOnce)
{
    // Zero when no earlier code in the process has asked for an animator. This is a plain TEST
    // because the AnimatorObjectTest fixture would itself create the pair first.
    const size_t before = AnimatorObject::allAnimators().size();
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<AnimatorObject*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&start, &seen, i] {
            // Holds the threads until all eight have arrived, so that their first calls overlap as
            // closely as possible.
            start.arrive_and_wait();
            // Every thread writes only its own slot of a vector sized beforehand, so no lock is
            // needed; the results are read after the joins.
            seen[size_t(i)] = &defaultAnimator();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (AnimatorObject* animator : seen) {
        EXPECT_EQ(animator, &defaultAnimator());
    }
    const std::vector<AnimatorObject*> all = AnimatorObject::allAnimators();
    EXPECT_EQ(all.size(), before == 0 ? 2u : before) << "no second pair was built";
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], &defaultAnimator());
    EXPECT_EQ(all[1], &cameraAnimator());
}

} // namespace

namespace {

TEST_F(AnimatorObjectTest, AnimationsKeyedByARecordInsideTheTargetStopByThatKeyOnly)
{
    struct Record {
        float value = 0.0f;
    };
    Record first;
    Record second;
    auto keyed = [&](Record& record) {
        auto animation = std::make_unique<AnimationTemplated<float>>(&target, &record.value);
        // Set before start, because the animator files the animation under its key when it takes
        // it over.
        animation->key = &record;
        return animator.start(std::move(animation), 0, 0, 1.0f, 10.0f, 0.0f);
    };
    Animation* a = keyed(first);
    Animation* b = keyed(second);
    EXPECT_EQ(animator.animationCountOfKey(&first), 1);
    EXPECT_EQ(animator.animationCountOf(&target), 0) << "a keyed tween is not listed under its target";
    // Both tweens share one target, so only the key separates them: the second goes on and reaches
    // 10 * 3 / 30 = 1.0 after three updates.
    animator.stopAnimationsOfKey(&first, true);
    EXPECT_TRUE(a->isFinished());
    EXPECT_FALSE(b->isFinished());
    updates(3);
    EXPECT_EQ(first.value, 0.0f) << "a stopped tween writes its record no more";
    EXPECT_GT(second.value, 0.0f);
}

} // namespace
