// LockContention: the counting test shared by every lock of the program (Mutex, ThreadLock,
// the realtime library's Spinlock). Each lock's test file instantiates it for its own type.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <vector>

template <typename Lock> class LockContention : public ::testing::Test {
};

TYPED_TEST_SUITE_P(LockContention);

// Read-modify-write with a yield in the middle: without the lock, threads interleave and lose
// increments almost every run.
TYPED_TEST_P(LockContention, SerialisesThreadsThatIncrementTogether)
{
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    TypeParam lock;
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
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(counter, threads * rounds);
}

REGISTER_TYPED_TEST_SUITE_P(LockContention, SerialisesThreadsThatIncrementTogether);
