#include "engine/core/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Read-modify-write with a yield in the middle: without the lock, threads interleave and
// lose increments almost every run.
template <typename Lock> int countUnder(Lock& lock, int threads, int rounds)
{
    int counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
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
    return counter;
}

TEST(Mutex, SerialisesThreadsThatIncrementTogether)
{
    Mutex mutex;
    EXPECT_EQ(countUnder(mutex, 4, 2000), 8000);
}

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

} // namespace
