/*
 * Checks that the spinlock counts nested locks of one thread, keeps other threads out until the
 * last unlock, and aborts on an unlock by a non-owner.
 */
#include "libraries/ios/realtime/common/Spinlock.h"

#include "tests/engine/core/LockContention.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Nexus::Common::Helpers;

TEST(Spinlock, IsRecursiveAndReleasedOnlyByTheLastUnlock)
{
    Spinlock lock;
    std::atomic<bool> acquired { false };
    lock.lock();
    lock.lock();
    lock.unlock();
    std::thread other([&] {
        SpinlockGuard guard(lock);
        acquired = true;
    });
    // Gives the other thread time to take the lock wrongly; it must still be spinning afterwards.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(acquired.load());
    lock.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
}

INSTANTIATE_TYPED_TEST_SUITE_P(Spinlock, LockContention, ::testing::Types<Spinlock>);

TEST(Spinlock, UnlockingWithoutOwningStopsTheProgram)
{
    // Reruns the test in a new process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Spinlock lock;
            lock.unlock();
        },
        "mLockOwner");
}
