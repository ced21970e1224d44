/*
 * Tests the base object for game behaviours: its order value, its membership in the shared
 * collection and its pausing. A behaviour can be paused directly or by the global pause, which
 * reaches only those marked pausable. Delayed calls aimed at a behaviour wait with it and are
 * dropped when it is deleted.
 */
#include "game/data/GameBehavior.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Counter : public ReferenceObject {
public:
    void hit(Event*) { ++hits; }
    int hits = 0;
};

class GameBehaviorTest : public GameDataTest {
protected:
    void TearDown() override
    {
        // The global pause is process-wide, so a test that ended while paused would otherwise
        // affect the ones after it.
        resetGamePausedForTests();
        GameDataTest::TearDown();
    }
};

} // namespace

TEST_F(GameBehaviorTest, OrderIsNeverNegative)
{
    GameBehaviorObject behaviour;
    behaviour.setOrder(-5);
    EXPECT_EQ(behaviour.order, 0);
    behaviour.setOrder(7);
    EXPECT_EQ(behaviour.order, 7);
}

TEST_F(GameBehaviorTest, BehavioursJoinTheCollectionAndLeaveItWhenDeleted)
{
    auto* behaviour = new GameBehaviorObject();
    EXPECT_TRUE(behaviourCollection().contains(behaviour));
    EXPECT_TRUE(behaviour->hasProperty("deleted"));
    delete behaviour;
    EXPECT_TRUE(behaviourCollection().isEmpty());
}

TEST_F(GameBehaviorTest, GlobalPauseReachesOnlyPausableBehavioursAndIsAFlag)
{
    GameBehaviorObject pausable;
    pausable.setPausable();
    GameBehaviorObject plain;
    Counter counter;
    callLater(Functor(&counter, &Counter::hit), std::make_unique<Event>(1), 0.1f);
    // Pausing twice and then resuming twice has to end in the same state as doing each once, with
    // the game no longer paused.
    pausePausables();
    pausePausables();
    EXPECT_TRUE(pausable.isPaused());
    EXPECT_FALSE(plain.isPaused());
    resumePausables();
    resumePausables();
    EXPECT_FALSE(pausable.isPaused());
    EXPECT_FALSE(isGamePaused());

    pausable.pause();
    pausePausables();
    resumePausables();
    EXPECT_FALSE(pausable.isPaused()) << "a direct pause is undone by the next global resume";
}

TEST_F(GameBehaviorTest, APausedBehavioursCallsWaitAndDeletionCancelsThem)
{
    // The class derives from the behaviour so that the target of the delayed call is itself the
    // object being paused and deleted.
    class Timed : public GameBehaviorObject {
    public:
        void fire(Event*) { ++fired; }
        int fired = 0;
    };
    auto* timed = new Timed();
    callLater(Functor(timed, &Timed::fire), std::make_unique<Event>(3), 0.1f);
    timed->pause();
    // At 30 frames a second, 0.1 seconds is 3 steps, so 10 steps would be ample for the call if
    // the pause did not hold it back.
    runSteps(10);
    EXPECT_EQ(timed->fired, 0);
    timed->resume();
    runSteps(10);
    EXPECT_EQ(timed->fired, 1);

    callLater(Functor(timed, &Timed::fire), std::make_unique<Event>(3), 0.1f);
    timed->pause();
    // A paused call stays in the queue. The deletion must therefore cancel it, or the steps below
    // would call into a dead object.
    EXPECT_EQ(DelayObject::defaultManager().pendingCount(), 1u);
    delete timed;
    runSteps(10);
    EXPECT_EQ(DelayObject::defaultManager().pendingCount(), 0u);
}

TEST_F(GameBehaviorTest, ThePauseCollectionsComeInTheirWalkingOrder)
{
    const std::array<DataCollection*, 4> collections = pauseCollections();
    // Addresses are compared, because the order of the collections matters and not their contents.
    EXPECT_EQ(collections[0], &behaviourCollection());
    EXPECT_EQ(collections[1], &animatedObjectCollection());
    EXPECT_EQ(collections[2], &effectCollection());
    EXPECT_EQ(collections[3], &soundCollection());
    EXPECT_NE(&achievementCollection(), &refreshedObjectCollection());
}
