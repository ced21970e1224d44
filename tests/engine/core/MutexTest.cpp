/*
 * Checks that Mutex excludes other threads, through the shared contention suite, and that its
 * owner may lock it repeatedly. It is released only when each lock has its unlock, and an
 * unmatched unlock ends the process. Since the owner can lock again at will, whether it is held is
 * tested from a second thread.
 */
#include "engine/core/Mutex.h"

#include "tests/engine/core/LockContention.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Mutex, LockContention, ::testing::Types<Mutex>);

TEST(Mutex, LockedTwiceAndUnlockedOnceIsStillHeldAsSeenFromAnotherThread)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.isLocked());
    mutex.lock();
    mutex.lock();
    mutex.unlock();
    bool seenLocked = false;
    std::thread([&] { seenLocked = mutex.isLocked(); }).join();
    EXPECT_TRUE(seenLocked);

    std::atomic<bool> otherGotIt { false };
    std::thread other([&] {
        mutex.lock();
        otherGotIt = true;
        mutex.unlock();
    });
    // Gives the other thread time to reach lock(). If it starts late, the check below still
    // passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherGotIt.load());
    mutex.unlock();
    other.join();
    EXPECT_TRUE(otherGotIt.load());
    EXPECT_FALSE(mutex.isLocked());
}

TEST(Mutex, IsLockedAnswersWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    std::atomic<bool> holding { false };
    std::atomic<bool> release { false };
    std::thread holder([&] {
        mutex.lock();
        holding = true;
        while (!release) {
            std::this_thread::yield();
        }
        mutex.unlock();
    });
    while (!holding) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(mutex.isLocked());
    release = true;
    holder.join();
    EXPECT_FALSE(mutex.isLocked());
}

TEST(Mutex, UnlockingWithoutALockStopsTheProgram)
{
    // This style runs the death test in a freshly started process, which suits a program that also
    // creates threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Mutex mutex;
            mutex.unlock();
        },
        "Mutex::unlock - unlock without a matching lock");
}

} // namespace
