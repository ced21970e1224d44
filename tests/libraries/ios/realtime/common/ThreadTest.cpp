/*
 * Checks that a detached thread runs its callback with the given argument and that a null callback
 * reports success.
 */
#include "libraries/ios/realtime/common/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Nexus::Common::Helpers;

namespace {
std::atomic<int> calls { 0 };
std::atomic<bool> otherThread { false };
Thread::ThreadID starter;

// Stores otherThread before it changes calls, so a test that sees the new count can read the flag.
void record(void* argument)
{
    otherThread = Thread::getLocalThreadID() != starter;
    calls += *static_cast<int*>(argument);
}
} // namespace

TEST(Thread, RunsTheCallbackOnADetachedThread)
{
    calls = 0;
    starter = Thread::getLocalThreadID();
    // Static, because the detached thread may outlive the test body.
    static int three = 3;
    EXPECT_EQ(Thread::startDetached(&record, &three), 0);
    for (int i = 0; i < 2000 && calls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(calls.load(), 3);
    EXPECT_TRUE(otherThread.load());
}

TEST(Thread, NullCallbackStartsNothing)
{
    EXPECT_EQ(Thread::startDetached(nullptr, nullptr), 0);
    EXPECT_EQ(Thread::getLocalThreadID(), std::this_thread::get_id());
}
