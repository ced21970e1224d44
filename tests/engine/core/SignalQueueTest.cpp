/*
 * Checks a blocking queue of ints in which a push stores a value and raises one signal, and a wait
 * uses up that signal to take the oldest value. Because signals are not counted, values and signal
 * can drift apart, and most cases here pin down what happens then. Blocking waits run through
 * popAsync on a second thread, so a test can see that a wait has not returned yet and then release
 * it with a push.
 */
#include "engine/core/SignalQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Starts a waitAndPop on another thread and reports whether it returned within `wait`.
struct PendingPop {
    std::future<int> result;
    bool returnedWithin(std::chrono::milliseconds wait) { return result.wait_for(wait) == std::future_status::ready; }
};

PendingPop popAsync(SignalQueue& queue, bool discardPending)
{
    // The future from std::async joins its thread when destroyed, so a test has to push a value
    // before its PendingPop goes out of scope or it hangs. The queue is captured by reference and
    // must be declared before the PendingPop.
    return PendingPop { std::async(
        std::launch::async, [&queue, discardPending] { return queue.waitAndPop(discardPending); }) };
}

void waitUntilWaiting(const SignalQueue& queue)
{
    while (!queue.isWaiting()) {
        std::this_thread::yield();
    }
}

TEST(SignalQueue, OneSignalForTwoPushesWakesOneWaitWhichTakesTheOldest)
{
    SignalQueue queue;
    queue.push(5);
    queue.push(7);
    EXPECT_EQ(queue.waitAndPop(false), 5);
    EXPECT_TRUE(queue.contains(7));

    PendingPop second = popAsync(queue, false);
    EXPECT_FALSE(second.returnedWithin(30ms)); // 7 is queued but nothing signalled
    queue.push(9);
    ASSERT_TRUE(second.returnedWithin(2000ms));
    EXPECT_EQ(second.result.get(), 7);
    EXPECT_TRUE(queue.contains(9));
}

TEST(SignalQueue, DiscardingWaitIgnoresAnEarlierSignal)
{
    SignalQueue queue;
    queue.push(1);
    PendingPop pop = popAsync(queue, true);
    EXPECT_FALSE(pop.returnedWithin(30ms));
    // Without this the push of 2 could come before the wait begins, and its signal would be
    // discarded along with the first one.
    waitUntilWaiting(queue);
    queue.push(2);
    ASSERT_TRUE(pop.returnedWithin(2000ms));
    EXPECT_EQ(pop.result.get(), 1); // the oldest value, kept although its signal was dropped
}

TEST(SignalQueue, RemovedOnlyValueLeavesTheSignalSoTheWaitReturnsZero)
{
    SignalQueue queue;
    queue.push(4);
    queue.remove(4);
    EXPECT_FALSE(queue.contains(4));
    // The signal of the removed 4 still wakes the wait, which finds no value and returns 0. A
    // caller therefore can't tell this from a pushed 0.
    EXPECT_EQ(queue.waitAndPop(false), 0);
}

TEST(SignalQueue, ClearDropsValuesAndSignal)
{
    SignalQueue queue;
    queue.push(3);
    queue.push(3);
    queue.clear();
    EXPECT_FALSE(queue.contains(3));
    PendingPop pop = popAsync(queue, false);
    EXPECT_FALSE(pop.returnedWithin(30ms));
    queue.push(8);
    EXPECT_EQ(pop.result.get(), 8);
}

TEST(SignalQueue, RemoveTakesEveryOccurrence)
{
    SignalQueue queue;
    queue.push(2);
    queue.push(6);
    queue.push(2);
    queue.remove(2);
    EXPECT_FALSE(queue.contains(2));
    EXPECT_EQ(queue.waitAndPop(false), 6);
}

TEST(SignalQueue, ReportsItsWaiter)
{
    SignalQueue queue;
    EXPECT_FALSE(queue.isWaiting());
    PendingPop pop = popAsync(queue, false);
    waitUntilWaiting(queue);
    EXPECT_TRUE(queue.isWaiting());
    queue.push(1);
    EXPECT_EQ(pop.result.get(), 1);
    EXPECT_FALSE(queue.isWaiting());
}

TEST(SignalQueue, HandsOverEveryValueBetweenTwoThreadsInStep)
{
    // The frame hand-over: one push per value, one wait per value, acknowledged back.
    SignalQueue toWorker;
    SignalQueue toMain;
    long long sum = 0;
    std::thread worker([&] {
        for (int i = 1; i <= 500; ++i) {
            sum += toWorker.waitAndPop(false);
            toMain.push(i);
        }
    });
    // Waiting for each acknowledgement keeps two pushes from merging into one signal.
    for (int i = 1; i <= 500; ++i) {
        toWorker.push(i);
        EXPECT_EQ(toMain.waitAndPop(false), i);
    }
    worker.join();
    // Read only after the join, so the worker's writes are visible; 1 to 500 add up to 125250.
    EXPECT_EQ(sum, 500LL * 501 / 2);
}

} // namespace
