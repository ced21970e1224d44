/*
 * Checks the broadcast of numbered event kinds, whose listeners are functors kept by kind, and the
 * Initializer objects whose init blocks register such listeners. Listener functions write to logs
 * held in function-local statics, and a test compares a log after a dispatch. Init blocks stay
 * pending until a use of the broadcast, or an explicit run, executes them; a reset drops the
 * listeners and makes the blocks run again at the next use. The fixture resets before and after a
 * test so that no listener crosses over. One test dispatches on separate threads and steers the
 * blocked one through atomic flags.
 */
#include "engine/core/GlobalEvents.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Initializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the plain-function listeners heard, in order.
std::vector<std::string>& heard()
{
    // A function-local static is built at the first call, so the log exists whenever a listener
    // writes to it, whatever the order in which file-scope objects are constructed.
    static std::vector<std::string> log;
    return log;
}

class GlobalEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset also makes finished init blocks run again, so a listener registered by a
        // static initializer is back for the next test.
        GlobalEvents::resetForTests();
        heard().clear();
    }
    void TearDown() override
    {
        GlobalEvents::resetForTests();
        heard().clear();
    }
};

void onKind(Event* event)
{
    heard().push_back("kind " + std::to_string(event->type));
}

// Records which dispatcher the event carried.
std::vector<void*>& dataSeen()
{
    static std::vector<void*> seen;
    return seen;
}

// For a global event, data carries the dispatcher that sends it; the test below casts it back.
void recordData(Event* event)
{
    dataSeen().push_back(event->data);
}

// A single dispatch of updateEvent, kind 18, is followed by afterUpdateEvent, kind 19, without a
// second call. Both kinds have two listeners: recordData collects the data pointers and onKind the
// numbers.
TEST_F(GlobalEventsTest, KindEighteenIsFollowedByNineteenEachWithItsOwnDispatcher)
{
    // The fixture clears heard() but not this log, so the test does it itself.
    dataSeen().clear();
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&recordData));
    GlobalEvents::addEventListener(GlobalEvent::afterUpdateEvent, Functor(&recordData));
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&onKind));
    GlobalEvents::addEventListener(GlobalEvent::afterUpdateEvent, Functor(&onKind));
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 18", "kind 19" }));
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(dataSeen().size(), 2U);
    EXPECT_NE(dataSeen()[0], nullptr);
    EXPECT_NE(dataSeen()[1], nullptr);
    EXPECT_NE(dataSeen()[0], dataSeen()[1]);
    // The first entry comes from kind 18. data is a bare void pointer, so the cast is right only
    // while the event carries an EventDispatcher; finding a listener for updateEvent confirms
    // which one it is.
    auto* dispatcher18 = static_cast<EventDispatcher*>(dataSeen()[0]);
    EXPECT_TRUE(dispatcher18->hasEventListener(GlobalEvent::updateEvent));
    dataSeen().clear();
}

// Adds to the very kind being sent, so the listeners change while they are being called.
void addAnotherFifteen(Event*)
{
    heard().push_back("adder");
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onKind));
}

TEST_F(GlobalEventsTest, ListenerAddedDuringADispatchWaitsForTheNextOne)
{
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&addAnotherFifteen));
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(heard(), (std::vector<std::string> { "adder" }));
    heard().clear();
    // Taken out before the second dispatch, or "adder" would be logged again. The adder ran once,
    // so exactly one onKind listener is left and "kind 15" appears once.
    GlobalEvents::removeEventListener(GlobalEvent::updatePhaseOne, Functor(&addAnotherFifteen));
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 15" }));
}

TEST_F(GlobalEventsTest, RemovedListenerIsNotCalledAgain)
{
    GlobalEvents::addEventListener(GlobalEvent::animationFrameBegin, Functor(&onKind));
    // Passes a newly built functor, not the one that was added, so the removal has to match by
    // what is bound.
    GlobalEvents::removeEventListener(GlobalEvent::animationFrameBegin, Functor(&onKind));
    GlobalEvents::dispatch(GlobalEvent::animationFrameBegin);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(GlobalEvents::hasEventListener(GlobalEvent::animationFrameBegin));
}

// Tries kindCount above the range and -1 below it. Adding and sending must have no effect, and
// asking about kindCount must answer false.
TEST_F(GlobalEventsTest, KindsOutsideTheRangeAreRefused)
{
    GlobalEvents::addEventListener(GlobalEvent::kindCount, Functor(&onKind));
    GlobalEvents::addEventListener(-1, Functor(&onKind));
    GlobalEvents::dispatch(GlobalEvent::kindCount);
    GlobalEvents::dispatch(-1);
    EXPECT_FALSE(GlobalEvents::hasEventListener(GlobalEvent::kindCount));
    EXPECT_TRUE(heard().empty());
}

// Keeps the numbers it heard in its own list, so its calls can be told from those of the plain
// functions, which write to heard().
class Listener : public EventDispatcher {
public:
    void onEvent(Event* event) { calls.push_back(event->type); }
    std::vector<int32_t> calls;
};

TEST_F(GlobalEventsTest, RemoveListenersOfDropsTheObjectFromEveryKind)
{
    auto* listener = new Listener;
    GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(listener, &Listener::onEvent));
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(listener, &Listener::onEvent));
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&onKind));
    GlobalEvents::dispatch(GlobalEvent::mainThreadTick);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    const std::vector<int32_t> bothKinds { GlobalEvent::mainThreadTick, GlobalEvent::layersUpdated };
    EXPECT_EQ(listener->calls, bothKinds);
    // Takes the object instead of a functor and covers both kinds it listens to. Its list then
    // stays at two entries, while onKind on layersUpdated hears both dispatches, so other
    // listeners of a shared kind are left in place.
    GlobalEvents::removeListenersOf(listener);
    GlobalEvents::dispatch(GlobalEvent::mainThreadTick);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_EQ(listener->calls, bothKinds);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 20", "kind 20" }));
    listener->destroy(false);
}

// Counts its calls in a counter that outlives it, so a call after its destruction shows.
std::atomic<int> callsOfCountingListeners { 0 };

// Instances share one counter, so the test below judges by the total which of its two objects ran.
class CountingListener : public EventDispatcher {
public:
    void onEvent(Event*) { ++callsOfCountingListeners; }
};

// The dead object is registered first, so the dispatch meets its binding before the other two and
// must carry on past it.
TEST_F(GlobalEventsTest, DeadListenerIsSkippedWhileTheOthersOfItsKindStillRun)
{
    callsOfCountingListeners = 0;
    auto* dead = new CountingListener;
    auto* alive = new CountingListener;
    GlobalEvents::addEventListener(GlobalEvent::animationFrameEnd, Functor(dead, &CountingListener::onEvent));
    GlobalEvents::addEventListener(GlobalEvent::animationFrameEnd, Functor(&onKind));
    GlobalEvents::addEventListener(GlobalEvent::animationFrameEnd, Functor(alive, &CountingListener::onEvent));
    // Destroyed without a call to removeEventListener: the dispatch has to cope with a binding
    // whose object is gone.
    dead->destroy(false);
    GlobalEvents::dispatch(GlobalEvent::animationFrameEnd);
    // One call is the live listener's; a total of 2 would mean the destroyed object was called as
    // well.
    EXPECT_EQ(callsOfCountingListeners.load(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 23" }));
    alive->destroy(false);
}

// Handshake between the test and the listener: the listener sets the first flag and then waits for
// the second. They are atomic because two threads use them.
std::atomic<bool> slowListenerEntered { false };
std::atomic<bool> slowListenerRelease { false };

void slowListener(Event*)
{
    slowListenerEntered = true;
    // Keeps the dispatch open until the test sets the flag. A test that uses this listener must
    // set it, or joining the thread would not return.
    while (!slowListenerRelease) {
        std::this_thread::sleep_for(1ms);
    }
}

std::atomic<int> tickCount { 0 };
void onTick(Event*)
{
    ++tickCount;
}

// While a listener of updatePhaseTwo runs, its dispatch holds the mutex. A mainThreadTick sent
// from another thread has to complete during that time, so it must not wait for the same lock.
TEST_F(GlobalEventsTest, MainThreadTickDoesNotWaitForALongDispatchOnAnotherThread)
{
    // The fixture does not touch these. A first flag left true by an earlier run would let the
    // test go on before the listener has entered.
    slowListenerEntered = false;
    slowListenerRelease = false;
    tickCount = 0;
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseTwo, Functor(&slowListener));
    GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&onTick));
    std::thread gameThread([] { GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo); });
    // Without this wait the tick could be sent before the slow dispatch holds the mutex, and the
    // test would prove nothing.
    while (!slowListenerEntered) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(GlobalEvents::mutex().isLocked());
    // Sent from a further thread and waited for with a time limit, so a tick that blocks shows up
    // as a failed check and not as a hanging test.
    auto tick = std::async(std::launch::async, [] { GlobalEvents::dispatch(GlobalEvent::mainThreadTick); });
    const bool finished = tick.wait_for(2s) == std::future_status::ready;
    // Comes before the join, which needs the slow listener to return. The future from std::async
    // also waits for its task when destroyed, so a blocked tick needs the release too.
    slowListenerRelease = true;
    gameThread.join();
    // The value was taken before the release, so a tick that got through only afterwards still
    // counts as a failure.
    EXPECT_TRUE(finished);
    EXPECT_EQ(tickCount.load(), 1);
    EXPECT_FALSE(GlobalEvents::mutex().isLocked());
}

void sendNested(Event*)
{
    heard().push_back("outer");
    GlobalEvents::dispatch(GlobalEvent::resumed);
}

// The nested dispatch runs on the thread that is still inside the outer one, so it must not wait
// for the outer one to finish. "outer" is logged first, and "kind 25" follows before sendNested
// returns.
TEST_F(GlobalEventsTest, ListenerMaySendAnotherKindOnItsThread)
{
    GlobalEvents::addEventListener(GlobalEvent::paused, Functor(&sendNested));
    GlobalEvents::addEventListener(GlobalEvent::resumed, Functor(&onKind));
    GlobalEvents::dispatch(GlobalEvent::paused);
    EXPECT_EQ(heard(), (std::vector<std::string> { "outer", "kind 25" }));
}

// ---- INITIALIZER ---------------------------------------------------------------------------

std::vector<std::string>& initLog()
{
    static std::vector<std::string> log;
    return log;
}

void onThirtyNine(Event*)
{
    heard().push_back("thirty-nine");
}

// Three objects share one name, so they count as one registration: init runs once, and teardown
// waits until the last of the three is destroyed.
TEST_F(GlobalEventsTest, InitializerOfThreeUnitsRegistersOnceAndTearsDownWithTheLast)
{
    initLog().clear();
    auto init = [] {
        initLog().push_back("init");
        GlobalEvents::addEventListener(GlobalEvent::unused39, Functor(&onThirtyNine));
    };
    auto teardown = [] {
        initLog().push_back("teardown");
        GlobalEvents::removeEventListener(GlobalEvent::unused39, Functor(&onThirtyNine));
    };
    auto first = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    auto second = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    auto third = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    // First use since the objects were made. The pending init block runs before the event is sent,
    // so the listener it adds already hears this event.
    GlobalEvents::dispatch(GlobalEvent::unused39);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-nine" }));
    EXPECT_EQ(initLog(), (std::vector<std::string> { "init" }));

    first.reset();
    second.reset();
    // Two of three objects are gone, and the remaining one still keeps the listener registered.
    EXPECT_TRUE(GlobalEvents::hasEventListener(GlobalEvent::unused39));
    third.reset();
    EXPECT_EQ(initLog(), (std::vector<std::string> { "init", "teardown" }));
    EXPECT_FALSE(GlobalEvents::hasEventListener(GlobalEvent::unused39));
}

// Empty on purpose of the test: the act of adding it matters, not its call.
void onOrderProbe(Event*) { }

// The number sorts first and the name second. Z has -1 and runs ahead of the others; A, B and C
// share 0 and follow by name, although the objects are built as C, A, Z, B.
TEST_F(GlobalEventsTest, InitBlocksRunInOrderThenNameWhateverTheConstructionOrder)
{
    initLog().clear();
    // Constructed in a scrambled order, as static construction across units would be.
    std::vector<std::unique_ptr<Initializer>> objects;
    objects.push_back(std::make_unique<Initializer>(
        "TestOrderC", 0, [] { initLog().push_back("C"); }, nullptr));
    objects.push_back(std::make_unique<Initializer>(
        "TestOrderA", 0, [] { initLog().push_back("A"); }, nullptr));
    objects.push_back(std::make_unique<Initializer>(
        "TestOrderZ", -1, [] { initLog().push_back("Z"); }, nullptr));
    objects.push_back(std::make_unique<Initializer>(
        "TestOrderB", 0, [] { initLog().push_back("B"); }, nullptr));
    EXPECT_TRUE(Initializer::hasPending());
    // Adding a listener from outside an init block runs the pending blocks first.
    GlobalEvents::addEventListener(GlobalEvent::unused33, Functor(&onOrderProbe));
    EXPECT_FALSE(Initializer::hasPending());
    EXPECT_EQ(initLog(), (std::vector<std::string> { "Z", "A", "B", "C" }));

    // The same order again after a reset, and in the order the registry reports.
    initLog().clear();
    // Turns the finished blocks back into pending ones, so the dispatch that follows runs them a
    // second time.
    GlobalEvents::resetForTests();
    GlobalEvents::dispatch(GlobalEvent::unused33);
    EXPECT_EQ(initLog(), (std::vector<std::string> { "Z", "A", "B", "C" }));
    std::vector<std::string> ours;
    for (const std::string& name : Initializer::ranNames()) {
        // The registry may report other objects too, such as the static one of this unit, so only
        // the TestOrder names are kept, in their reported order. rfind with position 0 can match
        // at index 0 alone, which makes it a prefix test.
        if (name.rfind("TestOrder", 0) == 0) {
            ours.push_back(name);
        }
    }
    EXPECT_EQ(ours, (std::vector<std::string> { "TestOrderZ", "TestOrderA", "TestOrderB", "TestOrderC" }));
}

// Registered by the init block of TestNestedOuter, as a function-local static would be.
std::unique_ptr<Initializer>& nestedObject()
{
    // Static storage keeps the inner object alive after the outer block returns. A local one would
    // be destroyed inside the block, before its own init could run.
    static std::unique_ptr<Initializer> object;
    return object;
}

// The inner object registers while the outer block is running. That must not wait on a lock held
// by the run, and the same runPending call must also reach the new entry.
TEST_F(GlobalEventsTest, InitBlockThatRegistersAnotherObjectDoesNotDeadlockAndBothRun)
{
    initLog().clear();
    auto outer = std::make_unique<Initializer>(
        "TestNestedOuter", 0,
        [] {
            initLog().push_back("outer");
            // Sorts before the outer entry, so the walk must restart to reach it.
            nestedObject() = std::make_unique<Initializer>(
                "TestNestedInner", -1, [] { initLog().push_back("inner"); }, nullptr);
            // Queries the registry from inside a running block, a second way to hang if the run
            // kept the registry locked. The returned names are not needed.
            Initializer::ranNames();
        },
        nullptr);
    Initializer::runPending();
    EXPECT_FALSE(Initializer::hasPending());
    EXPECT_EQ(initLog(), (std::vector<std::string> { "outer", "inner" }));
    // The static would otherwise keep the entry registered, and its block would run again in later
    // tests after their reset.
    nestedObject().reset();
}

// A static registration object of this unit, as units declare them.
void onThirtyOne(Event*)
{
    heard().push_back("thirty-one");
}

} // namespace

// The first braces hold the init block and the second the teardown, which removes the same
// binding. To the preprocessor, braces alone do not shield a comma; the commas here stand inside
// call parentheses and so do not split the macro's arguments.
INITIALIZER(
    GlobalEventsTestUnit, { GlobalEvents::addEventListener(GlobalEvent::particleSystemsLost, Functor(&onThirtyOne)); },
    { GlobalEvents::removeEventListener(GlobalEvent::particleSystemsLost, Functor(&onThirtyOne)); });

namespace {

// The test adds no listener itself. The one from the static object must hear the first dispatch
// after the reset in SetUp, and after another reset it must be back once, not twice.
TEST_F(GlobalEventsTest, StaticInitializerListenerIsThereBeforeTheFirstBroadcastAndAfterAReset)
{
    GlobalEvents::dispatch(GlobalEvent::particleSystemsLost);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-one" }));
    GlobalEvents::resetForTests();
    heard().clear();
    GlobalEvents::dispatch(GlobalEvent::particleSystemsLost);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-one" }));
}

} // namespace
