/*
 * Tests the per-channel job queues, the registry of named threads and the conversion of sleep
 * times. Jobs and listeners here are plain functions without captures, so they report through
 * file-level variables: a log of names, two counters and two promise pointers. The fixture empties
 * the queues, the event listeners and the log around each of its tests, because that state
 * outlives a single test. The background test is the one that crosses threads through the queue,
 * and it waits on futures instead of sleeping.
 */
#include "engine/core/Threads.h"

#include "engine/core/GlobalEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::vector<std::string>& jobLog()
{
    static std::vector<std::string> entries;
    return entries;
}

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearThreadJobsForTests();
        GlobalEvents::resetForTests();
        jobLog().clear();
    }
    void TearDown() override
    {
        clearThreadJobsForTests();
        GlobalEvents::resetForTests();
    }
};

void jobA()
{
    jobLog().push_back("A");
}
void jobB()
{
    jobLog().push_back("B");
}

// Queues a job on the channel that is being run at that moment, so the queue grows while it is
// being worked through.
void jobThatAddsAnother()
{
    jobLog().push_back("adder");
    addThreadJob(GAME_THREAD_JOBS, Functor(&jobB));
}

TEST_F(ThreadsTest, JobsRunInOrderIncludingJobsAddedByAJob)
{
    addThreadJob(GAME_THREAD_JOBS, Functor(&jobA));
    addThreadJob(GAME_THREAD_JOBS, Functor(&jobThatAddsAnother));
    addThreadJob(MAIN_THREAD_JOBS, Functor(&jobA));
    EXPECT_TRUE(hasThreadJobs(GAME_THREAD_JOBS));
    // The queue starts as A, adder. Running the adder appends B, and the same call must still
    // reach it. The job on the main channel stays queued, as the checks below confirm.
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(jobLog(), (std::vector<std::string> { "A", "adder", "B" }));
    EXPECT_FALSE(hasThreadJobs(GAME_THREAD_JOBS));
    EXPECT_TRUE(hasThreadJobs(MAIN_THREAD_JOBS));
    EXPECT_FALSE(hasThreadJobs(7));
}

int deletedArguments = 0;
int argumentValueSeen = 0;

// The argument is really an int behind a Data pointer. It is never used as Data, and the deleter
// has to cast it back before freeing it.
void jobWithArgument(Data* node)
{
    argumentValueSeen = *reinterpret_cast<int*>(node);
}
void deleteFakeNode(Data* node)
{
    ++deletedArguments;
    delete reinterpret_cast<int*>(node);
}

TEST_F(ThreadsTest, JobArgumentIsPassedAndDeletedOnce)
{
    deletedArguments = 0;
    argumentValueSeen = 0;
    // The queue takes over the int: the deleter passed along frees it after the job, and the
    // counter shows that this happens exactly once.
    addThreadJobWithArgument(
        GAME_THREAD_JOBS, Functor(&jobWithArgument), reinterpret_cast<Data*>(new int(42)), &deleteFakeNode);
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(argumentValueSeen, 42);
    EXPECT_EQ(deletedArguments, 1);
}

TEST_F(ThreadsTest, JobsLeftInTheQueueAreFreedWithoutRunning)
{
    deletedArguments = 0;
    argumentValueSeen = 0;
    addThreadJobWithArgument(
        GAME_THREAD_JOBS, Functor(&jobWithArgument), reinterpret_cast<Data*>(new int(9)), &deleteFakeNode);
    // Clearing must call the deleter but not the job, so the count becomes 1 while the seen value
    // stays 0.
    clearThreadJobsForTests();
    EXPECT_EQ(argumentValueSeen, 0);
    EXPECT_EQ(deletedArguments, 1);
}

// These point at promises local to the background test, which sets them before it queues the job.
// A promise accepts one value, so a second run of the job or the listener would throw.
std::promise<std::thread::id>* jobThread = nullptr;
std::promise<std::thread::id>* endThread = nullptr;

void backgroundJob()
{
    jobThread->set_value(std::this_thread::get_id());
}
void onThreadEnded(Event*)
{
    endThread->set_value(std::this_thread::get_id());
}

TEST_F(ThreadsTest, BackgroundJobRunsOnItsOwnThreadFollowedByEventFortyOneThere)
{
    std::promise<std::thread::id> ran;
    std::promise<std::thread::id> ended;
    jobThread = &ran;
    endThread = &ended;
    // The listener goes in before the job starts; added later, it could miss the event.
    GlobalEvents::addEventListener(GlobalEvent::threadWorkEnded, Functor(&onThreadEnded));
    addThreadJob(BACKGROUND_JOBS, Functor(&backgroundJob));
    runThreadJobs(BACKGROUND_JOBS);
    // Taking the futures after the start is fine, because a promise keeps a value that was set
    // earlier.
    auto ranFuture = ran.get_future();
    auto endedFuture = ended.get_future();
    ASSERT_EQ(ranFuture.wait_for(5s), std::future_status::ready);
    ASSERT_EQ(endedFuture.wait_for(5s), std::future_status::ready);
    const std::thread::id worker = ranFuture.get();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(endedFuture.get(), worker);
    // The listener runs under the channel's lock: once this thread holds it, the detached
    // thread has left the dispatch and the listener may go.
    {
        const std::lock_guard<Mutex> leftTheDispatch(GlobalEvents::mutex());
    }
}

TEST_F(ThreadsTest, RegistryRemembersTheRegisteringThreads)
{
    registerGameThread();
    EXPECT_TRUE(isGameThread());
    EXPECT_EQ(gameThread(), std::this_thread::get_id());
    // The render thread registers itself and ends. Its stored id must outlive it, and the calling
    // thread must remain the game thread without becoming the render thread.
    std::thread([] {
        registerRenderThread();
        EXPECT_FALSE(isGameThread());
    }).join();
    EXPECT_FALSE(isRenderThread());
    EXPECT_NE(renderThread(), std::thread::id());
}

TEST(Sleep, ConvertsToWholeNanosecondsRoundedUp)
{
    // 0.0000001 ms is 0.1 ns and rounds up to 1, so a tiny positive wait does not turn into none.
    // Zero, negative and NaN inputs give 0, and products too large for 64 bits, such as 1e20 s,
    // stop at the maximum.
    EXPECT_EQ(sleepNanoseconds(0.0000001f, 1e6), 1);
    EXPECT_EQ(sleepNanoseconds(0.0f, 1e6), 0);
    EXPECT_EQ(sleepNanoseconds(-3.0f, 1e9), 0);
    EXPECT_EQ(sleepNanoseconds(std::numeric_limits<float>::quiet_NaN(), 1e9), 0);
    EXPECT_EQ(sleepNanoseconds(1.5f, 1e9), 1500000000);
    EXPECT_EQ(sleepNanoseconds(16.0f, 1e6), 16000000);
    EXPECT_EQ(sleepNanoseconds(1e20f, 1e9), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(sleepNanoseconds(std::numeric_limits<float>::infinity(), 1e3), std::numeric_limits<std::int64_t>::max());
    sleepMicroseconds(1.0f);
    sleepMilliseconds(-1.0f);
}

} // namespace
