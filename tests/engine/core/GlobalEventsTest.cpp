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
    static std::vector<std::string> log;
    return log;
}

class GlobalEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

void recordData(Event* event)
{
    dataSeen().push_back(event->data);
}

TEST_F(GlobalEventsTest, KindEighteenIsFollowedByNineteenEachWithItsOwnDispatcher)
{
    dataSeen().clear();
    GlobalEvents::addEventListener(18, Functor(&recordData));
    GlobalEvents::addEventListener(19, Functor(&recordData));
    GlobalEvents::addEventListener(18, Functor(&onKind));
    GlobalEvents::addEventListener(19, Functor(&onKind));
    GlobalEvents::dispatch(18);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 18", "kind 19" }));
    ASSERT_EQ(dataSeen().size(), 2U);
    EXPECT_NE(dataSeen()[0], nullptr);
    EXPECT_NE(dataSeen()[1], nullptr);
    EXPECT_NE(dataSeen()[0], dataSeen()[1]);
    auto* dispatcher18 = static_cast<EventDispatcher*>(dataSeen()[0]);
    EXPECT_TRUE(dispatcher18->hasEventListener(18));
    dataSeen().clear();
}

void addAnotherFifteen(Event*)
{
    heard().push_back("adder");
    GlobalEvents::addEventListener(15, Functor(&onKind));
}

TEST_F(GlobalEventsTest, ListenerAddedDuringADispatchWaitsForTheNextOne)
{
    GlobalEvents::addEventListener(15, Functor(&addAnotherFifteen));
    GlobalEvents::dispatch(15);
    EXPECT_EQ(heard(), (std::vector<std::string> { "adder" }));
    heard().clear();
    GlobalEvents::removeEventListener(15, Functor(&addAnotherFifteen));
    GlobalEvents::dispatch(15);
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 15" }));
}

TEST_F(GlobalEventsTest, RemovedListenerIsNotCalledAgain)
{
    GlobalEvents::addEventListener(22, Functor(&onKind));
    GlobalEvents::removeEventListener(22, Functor(&onKind));
    GlobalEvents::dispatch(22);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(GlobalEvents::hasEventListener(22));
}

TEST_F(GlobalEventsTest, KindsOutsideTheRangeAreRefused)
{
    GlobalEvents::addEventListener(42, Functor(&onKind));
    GlobalEvents::addEventListener(-1, Functor(&onKind));
    GlobalEvents::dispatch(42);
    GlobalEvents::dispatch(-1);
    EXPECT_FALSE(GlobalEvents::hasEventListener(42));
    EXPECT_TRUE(heard().empty());
}

class Listener : public EventDispatcher {
public:
    void onEvent(Event* event) { calls.push_back(event->type); }
    std::vector<int32_t> calls;
};

TEST_F(GlobalEventsTest, RemoveListenersOfDropsTheObjectFromEveryKind)
{
    auto* listener = new Listener;
    GlobalEvents::addEventListener(11, Functor(listener, &Listener::onEvent));
    GlobalEvents::addEventListener(20, Functor(listener, &Listener::onEvent));
    GlobalEvents::addEventListener(20, Functor(&onKind));
    GlobalEvents::dispatch(11);
    GlobalEvents::dispatch(20);
    EXPECT_EQ(listener->calls, (std::vector<int32_t> { 11, 20 }));
    GlobalEvents::removeListenersOf(listener);
    GlobalEvents::dispatch(11);
    GlobalEvents::dispatch(20);
    EXPECT_EQ(listener->calls, (std::vector<int32_t> { 11, 20 }));
    EXPECT_EQ(heard(), (std::vector<std::string> { "kind 20", "kind 20" }));
    listener->destroy(false);
}

TEST_F(GlobalEventsTest, DeadListenerIsSkipped)
{
    auto* listener = new Listener;
    GlobalEvents::addEventListener(23, Functor(listener, &Listener::onEvent));
    listener->destroy(false);
    GlobalEvents::dispatch(23); // must not touch the dead object
    SUCCEED();
}

std::atomic<bool> slowListenerEntered { false };
std::atomic<bool> slowListenerRelease { false };

void slowListener(Event*)
{
    slowListenerEntered = true;
    while (!slowListenerRelease) {
        std::this_thread::sleep_for(1ms);
    }
}

std::atomic<int> tickCount { 0 };
void onTick(Event*)
{
    ++tickCount;
}

TEST_F(GlobalEventsTest, MainThreadTickDoesNotWaitForALongDispatchOnAnotherThread)
{
    slowListenerEntered = false;
    slowListenerRelease = false;
    tickCount = 0;
    GlobalEvents::addEventListener(16, Functor(&slowListener));
    GlobalEvents::addEventListener(11, Functor(&onTick));
    std::thread gameThread([] { GlobalEvents::dispatch(16); });
    while (!slowListenerEntered) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(GlobalEvents::mutex().isLocked());
    auto tick = std::async(std::launch::async, [] { GlobalEvents::dispatch(11); });
    const bool finished = tick.wait_for(2s) == std::future_status::ready;
    slowListenerRelease = true;
    gameThread.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(tickCount.load(), 1);
    EXPECT_FALSE(GlobalEvents::mutex().isLocked());
}

void sendNested(Event*)
{
    heard().push_back("outer");
    GlobalEvents::dispatch(25);
}

TEST_F(GlobalEventsTest, ListenerMaySendAnotherKindOnItsThread)
{
    GlobalEvents::addEventListener(24, Functor(&sendNested));
    GlobalEvents::addEventListener(25, Functor(&onKind));
    GlobalEvents::dispatch(24);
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

TEST_F(GlobalEventsTest, InitializerOfThreeUnitsRegistersOnceAndTearsDownWithTheLast)
{
    initLog().clear();
    auto init = [] {
        initLog().push_back("init");
        GlobalEvents::addEventListener(39, Functor(&onThirtyNine));
    };
    auto teardown = [] {
        initLog().push_back("teardown");
        GlobalEvents::removeEventListener(39, Functor(&onThirtyNine));
    };
    auto first = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    auto second = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    auto third = std::make_unique<Initializer>("TestThreeUnits", 0, init, teardown);
    GlobalEvents::dispatch(39);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-nine" }));
    EXPECT_EQ(initLog(), (std::vector<std::string> { "init" }));

    first.reset();
    second.reset();
    EXPECT_TRUE(GlobalEvents::hasEventListener(39));
    third.reset();
    EXPECT_EQ(initLog(), (std::vector<std::string> { "init", "teardown" }));
    EXPECT_FALSE(GlobalEvents::hasEventListener(39));
}

void onOrderProbe(Event*) { }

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
    GlobalEvents::addEventListener(33, Functor(&onOrderProbe));
    EXPECT_FALSE(Initializer::hasPending());
    EXPECT_EQ(initLog(), (std::vector<std::string> { "Z", "A", "B", "C" }));

    // The same order again after a reset, and in the order the registry reports.
    initLog().clear();
    GlobalEvents::resetForTests();
    GlobalEvents::dispatch(33);
    EXPECT_EQ(initLog(), (std::vector<std::string> { "Z", "A", "B", "C" }));
    std::vector<std::string> ours;
    for (const std::string& name : Initializer::ranNames()) {
        if (name.rfind("TestOrder", 0) == 0) {
            ours.push_back(name);
        }
    }
    EXPECT_EQ(ours, (std::vector<std::string> { "TestOrderZ", "TestOrderA", "TestOrderB", "TestOrderC" }));
}

// Registered by the init block of TestNestedOuter, as a function-local static would be.
std::unique_ptr<Initializer>& nestedObject()
{
    static std::unique_ptr<Initializer> object;
    return object;
}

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
            Initializer::ranNames();
        },
        nullptr);
    Initializer::runPending();
    EXPECT_FALSE(Initializer::hasPending());
    EXPECT_EQ(initLog(), (std::vector<std::string> { "outer", "inner" }));
    nestedObject().reset();
}

// A static registration object of this unit, as units declare them.
void onThirtyOne(Event*)
{
    heard().push_back("thirty-one");
}

} // namespace

INITIALIZER(
    GlobalEventsTestUnit, { GlobalEvents::addEventListener(31, Functor(&onThirtyOne)); },
    { GlobalEvents::removeEventListener(31, Functor(&onThirtyOne)); });

namespace {

TEST_F(GlobalEventsTest, StaticInitializerListenerIsThereBeforeTheFirstBroadcastAndAfterAReset)
{
    GlobalEvents::dispatch(31);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-one" }));
    GlobalEvents::resetForTests();
    heard().clear();
    GlobalEvents::dispatch(31);
    EXPECT_EQ(heard(), (std::vector<std::string> { "thirty-one" }));
}

} // namespace
