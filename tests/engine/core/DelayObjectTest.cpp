/*
 * Covers a scheduler that turns a delay in seconds into a number of ticks and then calls a
 * function or an object's method, optionally with an event that it owns. The free functions work
 * on a process-wide default manager driven by global events, while most tests build a local
 * manager and tick it by hand. Callbacks write to one shared log, so the order and number of
 * entries show what fired and when. Many tests change the schedule from inside a callback, because
 * calls and managers may come and go in the middle of a tick.
 */
#include "engine/core/DelayObject.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A function-local static, because the scheduled callbacks take no argument through which a log
// could be passed.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

class DelayObjectTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Runs before and after each test, since the managers, the event listeners and the frame rate
    // outlive a single test. The log is emptied last, so nothing written during the earlier steps
    // is left in it.
    static void reset()
    {
        DelayObject::resetForTests();
        GlobalEvents::resetForTests();
        resetFrameRateForTests();
        Object::runPendingDeletions();
        calls().clear();
    }

    // Ticks until `label` was called; returns the number of ticks (or -1 after 100).
    static int ticksUntil(DelayObject& manager, const std::string& label)
    {
        for (int tick = 1; tick <= 100; ++tick) {
            manager.tick();
            for (const std::string& call : calls()) {
                if (call == label) {
                    return tick;
                }
            }
        }
        return -1;
    }
};

void callA()
{
    calls().push_back("A");
}
void callB()
{
    calls().push_back("B");
}
void callC()
{
    calls().push_back("C");
}
// Logs -1 when the call was scheduled without an event.
void withEvent(Event* event)
{
    calls().push_back("event " + std::to_string(event != nullptr ? event->type : -1));
}

class Target : public Object {
public:
    void hit() { calls().push_back("hit " + std::to_string(getId())); }
    // Reads the event without a null check, so this method has to be scheduled together with one.
    void hitWith(Event* event) { calls().push_back("hitWith " + std::to_string(event->type)); }
};

// An event that reports its deletion.
class CountedEvent : public Event {
public:
    explicit CountedEvent(int32_t type)
        : Event(type)
    {
        ++alive;
    }
    ~CountedEvent() override { --alive; }
    // Shared by all tests and not touched by reset(), so an event leaked in one test would upset
    // the counts in later ones.
    static inline int alive = 0;
};

// At the default 30 ticks per second, 0.05 s is 1.5 steps and rounds up to 2. 0.01 s is 0.3 steps
// and would round to 0, but is raised to 1, as are zero and negative delays.
TEST_F(DelayObjectTest, SecondsBecomeRoundedStepsOfAtLeastOne)
{
    struct Case {
        float seconds;
        int ticks;
    };
    const Case cases[] = { { 0.05f, 2 }, { 0.01f, 1 }, { -1.0f, 1 }, { 0.0f, 1 }, { 1.0f, 30 }, { 0.1f, 3 } };
    for (const Case& c : cases) {
        DelayObject manager;
        calls().clear();
        manager.addCall(Functor(&callA), nullptr, c.seconds);
        EXPECT_EQ(ticksUntil(manager, "A"), c.ticks) << c.seconds;
    }
    setFrameRate(60);
    DelayObject manager;
    calls().clear();
    manager.addCall(Functor(&callA), nullptr, 1.0f);
    EXPECT_EQ(ticksUntil(manager, "A"), 60);
}

TEST_F(DelayObjectTest, DueCallsFireInSchedulingOrder)
{
    DelayObject manager;
    // Scheduled first but three steps long, so it fires alone on the third tick, after the three
    // calls that are due on the first.
    manager.addCall(Functor(&callC), nullptr, 0.1f);
    manager.addCall(Functor(&callA), nullptr, 0.0f);
    manager.addCall(Functor(&callB), nullptr, 0.0f);
    manager.addCall(Functor(&callC), nullptr, 0.0f);
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "A", "B", "C" }));
    manager.tick();
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "A", "B", "C", "C" }));
    EXPECT_EQ(manager.pendingCount(), 0U);
}

// Set by the test before ticking, because the callback has no other way to reach its manager.
DelayObject* cancellingManager = nullptr;
void cancelB()
{
    calls().push_back("canceller");
    cancellingManager->cancelCall(Functor(&callB), -1);
}

// All three calls are due in the same tick, so a cancellation has to reach calls already found
// due, without disturbing the one after them.
TEST_F(DelayObjectTest, CallCancelledEarlierInTheSameTickDoesNotFire)
{
    DelayObject manager;
    cancellingManager = &manager;
    manager.addCall(Functor(&cancelB), nullptr, 0.0f);
    manager.addCall(Functor(&callB), nullptr, 0.0f);
    manager.addCall(Functor(&callA), nullptr, 0.0f);
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "canceller", "A" }));
}

TEST_F(DelayObjectTest, PausedCallKeepsItsStepsLeft)
{
    DelayObject manager;
    manager.addCall(Functor(&callA), nullptr, 0.1f); // 3 steps
    manager.tick();
    manager.pauseCall(Functor(&callA), -1);
    for (int i = 0; i < 10; ++i) {
        manager.tick();
    }
    EXPECT_TRUE(calls().empty());
    // One of the three steps was used before the pause, and the ten paused ticks used none.
    EXPECT_FLOAT_EQ(manager.getCallTimeLeft(Functor(&callA), -1), 2.0f / 30.0f);
    manager.resumeCall(Functor(&callA), -1);
    EXPECT_EQ(ticksUntil(manager, "A"), 2);
}

// Event type -1 means any type when cancelling or when looking up by functor. The time left by
// target takes it literally, so it finds nothing, even though one of the two calls has no event.
TEST_F(DelayObjectTest, TimeLeftByTargetNeedsAnExactEventTypeWhileCancelTakesAll)
{
    DelayObject manager;
    auto* target = new Target;
    manager.addCall(Functor(target, &Target::hitWith), std::make_unique<Event>(5), 1.0f);
    manager.addCall(Functor(target, &Target::hit), nullptr, 2.0f);
    EXPECT_FLOAT_EQ(manager.getTimeLeft(target, 5), 1.0f);
    EXPECT_EQ(manager.getTimeLeft(target, -1), 0.0f);
    EXPECT_EQ(manager.getTimeLeft(target, 6), 0.0f);
    EXPECT_FLOAT_EQ(manager.getCallTimeLeft(Functor(target, &Target::hit), -1), 2.0f);
    EXPECT_TRUE(manager.hasCall(Functor(target, &Target::hitWith), 5));
    EXPECT_FALSE(manager.hasCall(Functor(target, &Target::hitWith), 6));

    manager.cancelCallsTo(target, 6);
    EXPECT_TRUE(manager.hasCall(Functor(target, &Target::hitWith), -1));
    manager.cancelCallsTo(target, -1);
    EXPECT_FALSE(manager.hasCall(Functor(target, &Target::hitWith), -1));
    EXPECT_FALSE(manager.hasCall(Functor(target, &Target::hit), -1));
    // The longer call needed 60 ticks, so 70 would have fired it had the cancellation missed it.
    for (int i = 0; i < 70; ++i) {
        manager.tick();
    }
    EXPECT_TRUE(calls().empty());
    target->destroy(false);
}

TEST_F(DelayObjectTest, PauseAndResumeByTargetAndEventType)
{
    DelayObject manager;
    auto* target = new Target;
    // Both calls share target and method, so the event type alone separates the paused one from
    // the other.
    manager.addCall(Functor(target, &Target::hitWith), std::make_unique<Event>(3), 0.0f);
    manager.addCall(Functor(target, &Target::hitWith), std::make_unique<Event>(4), 0.0f);
    manager.pauseCallsTo(target, 3);
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "hitWith 4" }));
    manager.resumeCallsTo(target, 3);
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "hitWith 4", "hitWith 3" }));
    target->destroy(false);
}

DelayObject* rescheduling = nullptr;
void reschedule()
{
    calls().push_back("again");
    rescheduling->addCall(Functor(&reschedule), nullptr, 0.0f);
}

// A call added during a tick takes its first step in that same tick, so the original and its
// successor both run. The call added by the successor waits for the next tick, which is what keeps
// a tick from going on forever.
TEST_F(DelayObjectTest, SelfReschedulingCallRunsTwicePerTick)
{
    DelayObject manager;
    rescheduling = &manager;
    manager.addCall(Functor(&reschedule), nullptr, 0.0f);
    manager.tick();
    EXPECT_EQ(calls().size(), 2U);
    manager.tick();
    EXPECT_EQ(calls().size(), 4U);
    manager.cancelCall(Functor(&reschedule), -1);
    manager.tick();
    EXPECT_EQ(calls().size(), 4U);
}

void scheduleTwoSteps()
{
    calls().push_back("scheduler");
    rescheduling->addCall(Functor(&callB), nullptr, 2.0f / 30.0f);
}

// Two steps are asked for. The first is used up in the tick that schedules the call, so B fires
// one tick later instead of two.
TEST_F(DelayObjectTest, CallOfNStepsScheduledInACallbackFiresNMinusOneTicksLater)
{
    DelayObject manager;
    rescheduling = &manager;
    manager.addCall(Functor(&scheduleTwoSteps), nullptr, 0.0f);
    manager.tick(); // the scheduled call takes its first step now
    EXPECT_EQ(calls(), (std::vector<std::string> { "scheduler" }));
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "scheduler", "B" }));
}

// The manager takes ownership through the unique_ptr. The event has to live through the callback
// and is gone by the end of the tick.
TEST_F(DelayObjectTest, CallsFireWithTheirEventWhichIsThenDeleted)
{
    DelayObject manager;
    manager.addCall(Functor(&withEvent), std::make_unique<CountedEvent>(9), 0.0f);
    EXPECT_EQ(CountedEvent::alive, 1);
    manager.tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "event 9" }));
    EXPECT_EQ(CountedEvent::alive, 0);
}

TEST_F(DelayObjectTest, DestroyingAManagerDeletesPendingEventsWithoutCalling)
{
    auto* manager = new DelayObject;
    manager->addCall(Functor(&withEvent), std::make_unique<CountedEvent>(1), 0.0f);
    manager->addCall(Functor(&callA), nullptr, 0.0f);
    manager->destroy(false);
    EXPECT_EQ(CountedEvent::alive, 0);
    EXPECT_TRUE(calls().empty());
}

DelayObject* selfDestroying = nullptr;
void destroyManager()
{
    calls().push_back("destroyer");
    selfDestroying->destroy(false);
}

// The manager disappears while its own tick is running. The tick must then leave the second due
// call alone, yet the event of that call still has to be freed.
TEST_F(DelayObjectTest, CallbackMayDestroyItsOwnManager)
{
    selfDestroying = new DelayObject;
    selfDestroying->addCall(Functor(&destroyManager), nullptr, 0.0f);
    selfDestroying->addCall(Functor(&withEvent), std::make_unique<CountedEvent>(2), 0.0f);
    selfDestroying->tick();
    EXPECT_EQ(calls(), (std::vector<std::string> { "destroyer" }));
    EXPECT_EQ(CountedEvent::alive, 0);
}

// The call stays with a local manager after its target dies, and is recognised as dead and
// discarded once it falls due.
TEST_F(DelayObjectTest, CallOfADeadObjectIsDroppedAndItsEventDeleted)
{
    DelayObject manager;
    auto* target = new Target;
    manager.addCall(Functor(target, &Target::hitWith), std::make_unique<CountedEvent>(3), 0.0f);
    target->destroy(false);
    manager.tick();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(CountedEvent::alive, 0);
    EXPECT_EQ(manager.pendingCount(), 0U);
}

TEST_F(DelayObjectTest, DyingObjectCancelsItsCallsOnBothProcessWideManagers)
{
    auto* target = new Target;
    auto* other = new Target;
    callLater(Functor(target, &Target::hit), 0.0f);
    DelayObject::secondManager().addCall(Functor(target, &Target::hit), nullptr, 0.0f);
    callLater(Functor(other, &Target::hit), 0.0f);
    EXPECT_TRUE(hasDelayedCall(Functor(target, &Target::hit), -1));
    target->destroy(false);
    // The call carries no event, so asking for type 7 finds nothing, while -1 matches it.
    EXPECT_FALSE(hasDelayedCall(Functor(other, &Target::hit), 7));
    EXPECT_TRUE(hasDelayedCall(Functor(other, &Target::hit), -1));
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(calls(), (std::vector<std::string> { "hit " + std::to_string(other->getId()) }));
    other->destroy(false);
}

// The constructor flag decides who drives a manager. One created with true is ticked by the global
// event, after the default manager, and ignores tickIfManual. One created with false moves only
// through tickIfManual.
TEST_F(DelayObjectTest, GlobalEventFifteenTicksTheTickedManagersOnly)
{
    DelayObject ticked(true);
    DelayObject manual(false);
    ticked.addCall(Functor(&callA), nullptr, 0.0f);
    manual.addCall(Functor(&callB), nullptr, 0.0f);
    callLater(Functor(&callC), 0.0f);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(calls(), (std::vector<std::string> { "C", "A" }));
    ticked.tickIfManual();
    manual.tickIfManual();
    EXPECT_EQ(calls(), (std::vector<std::string> { "C", "A", "B" }));
}

TEST_F(DelayObjectTest, DefaultManagerFunctionsFollowTheMembers)
{
    auto* target = new Target;
    callLater(Functor(target, &Target::hitWith), std::make_unique<Event>(8), 0.5f);
    EXPECT_FLOAT_EQ(getDelayedCallTimeLeft(target, 8), 0.5f);
    EXPECT_FLOAT_EQ(getDelayedCallTimeLeftFor(Functor(target, &Target::hitWith), 8), 0.5f);
    pauseDelayedCallsTo(target, -1);
    // Half a second is 15 steps, so 20 updates would have fired the call if it were not paused.
    for (int i = 0; i < 20; ++i) {
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    }
    EXPECT_TRUE(calls().empty());
    resumeDelayedCallsTo(target, -1);
    pauseDelayedCall(Functor(target, &Target::hitWith), 8);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    resumeDelayedCall(Functor(target, &Target::hitWith), 8);
    // Still the full delay, because each update so far fell within one of the two pauses.
    EXPECT_FLOAT_EQ(getDelayedCallTimeLeft(target, 8), 0.5f);
    cancelDelayedCall(Functor(target, &Target::hitWith), 8);
    EXPECT_FALSE(hasDelayedCall(Functor(target, &Target::hitWith), -1));
    callLater(Functor(target, &Target::hit), 0.0f);
    cancelDelayedCallsTo(target, -1);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_TRUE(calls().empty());
    target->destroy(false);
}

TEST_F(DelayObjectTest, TeardownDestroysOtherManagersAndEmptiesTheProcessWideOnes)
{
    auto* own = new DelayObject(true);
    own->addCall(Functor(&withEvent), std::make_unique<CountedEvent>(4), 0.0f);
    callLater(Functor(&withEvent), std::make_unique<CountedEvent>(5), 0.0f);
    GlobalEvents::dispatch(GlobalEvent::pluginsTeardown);
    // The manager is marked as destroyed but not yet deleted, so it may be read here, before
    // runPendingDeletions frees it.
    EXPECT_TRUE(own->isDestroyed());
    // The default manager loses its calls but is not itself destroyed, so it can take new ones
    // below.
    EXPECT_EQ(DelayObject::defaultManager().pendingCount(), 0U);
    Object::runPendingDeletions(); // deletes `own` only
    EXPECT_EQ(CountedEvent::alive, 0);
    EXPECT_TRUE(calls().empty());
    // The default manager still works afterwards.
    callLater(Functor(&callA), 0.0f);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(calls(), (std::vector<std::string> { "A" }));
}

// The callback adds a manager and removes it again while the update is still going through the
// managers. The call to B would be due at once, so its absence from the log shows that the
// short-lived manager was not ticked.
TEST_F(DelayObjectTest, ManagersCreatedAndDestroyedDuringATickAreSafe)
{
    struct Local {
        static void create()
        {
            calls().push_back("create");
            auto* manager = new DelayObject(true);
            manager->addCall(Functor(&callB), nullptr, 0.0f);
            manager->destroy(true);
        }
    };
    callLater(Functor(&Local::create), 0.0f);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    Object::runPendingDeletions();
    EXPECT_EQ(calls(), (std::vector<std::string> { "create" }));
}

} // namespace
