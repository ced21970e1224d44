#include "engine/core/ThreadLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(ThreadLock, SerialisesThreadsThatIncrementTogether)
{
    ThreadLock lock;
    int counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.lock();
                const int seen = counter;
                std::this_thread::yield();
                counter = seen + 1;
                lock.unlock();
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(counter, 8000);
}

TEST(ThreadLock, OtherThreadCanTakeItOnlyAfterEveryLevelIsGivenBack)
{
    ThreadLock lock;
    ASSERT_TRUE(lock.tryLock());
    ASSERT_TRUE(lock.tryLock()); // re-entrant on the owner
    lock.lock();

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
    bool entered = false;
    std::thread other([&] {
        lock.lock();
        entered = true;
        lock.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool enteredEarly = entered;
    lock.unlock();
    other.join();
    EXPECT_FALSE(enteredEarly);
    EXPECT_TRUE(entered);
}

} // namespace
