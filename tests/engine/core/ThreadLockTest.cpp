/*
 * Checks that ThreadLock is re-entrant for its owner and exclusive between threads. A shared typed
 * suite runs against it first; the two tests here then use a second thread, because a lock its
 * owner can retake never refuses that owner.
 */
#include "engine/core/ThreadLock.h"

#include "tests/engine/core/LockContention.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(ThreadLock, LockContention, ::testing::Types<ThreadLock>);

TEST(ThreadLock, OtherThreadCanTakeItOnlyAfterEveryLevelIsGivenBack)
{
    ThreadLock lock;
    ASSERT_TRUE(lock.tryLock());
    ASSERT_TRUE(lock.tryLock()); // re-entrant on the owner
    lock.lock();

    // Each probe uses a new thread and gives back what it took, so probing leaves the owner's
    // count as it was.
    auto otherTries = [&] {
        bool got = false;
        std::thread([&] {
            got = lock.tryLock();
            if (got) {
                lock.unlock();
            }
        }).join();
        return got;
    };
    EXPECT_FALSE(otherTries());
    lock.unlock();
    EXPECT_FALSE(otherTries());
    lock.unlock();
    EXPECT_FALSE(otherTries());
    lock.unlock();
    EXPECT_TRUE(otherTries());
}

TEST(ThreadLock, LockWaitsForTheHolder)
{
    ThreadLock lock;
    lock.lock();
    std::atomic<bool> entered { false };
    std::thread other([&] {
        lock.lock();
        entered = true;
        lock.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Sampled before the unlock, since the other thread may enter at any moment afterwards.
    const bool enteredEarly = entered;
    lock.unlock();
    other.join();
    EXPECT_FALSE(enteredEarly);
    EXPECT_TRUE(entered);
}

} // namespace
