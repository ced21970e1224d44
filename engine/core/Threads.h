// Threads: which thread is the main, render and game thread, the job queues that hand work to
// the main thread, the game thread or a new background thread, and sleeping.
//
// Job queues: queue 0 starts each job on a new detached thread, which sends GlobalEvent::threadWorkEnded
// when the job is done; queue 1 is drained on the main thread at each main-thread tick;
// queue 2 on the game thread after each update step. A job is a Functor with an optional
// data-tree node as its argument, which the job owns and deletes after the call. Adding,
// testing and popping each take the job lock for their own step only; a job runs without it,
// so a job may add jobs (to its own queue too: they run in the same drain).
#pragma once

#include "engine/core/Functor.h"

#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>

class Data;

// --- Thread registry -------------------------------------------------------------------------

// Each stores the calling thread as that thread. The platform layer registers the main thread
// at set-up and whenever the application becomes active; the render and game threads register
// themselves first thing.
void registerMainThread();
void registerRenderThread();
void registerGameThread();
// The registered threads (a default id until registered).
std::thread::id mainThread();
std::thread::id renderThread();
std::thread::id gameThread();
bool isMainThread();
bool isRenderThread();
bool isGameThread();

// --- Job queues --------------------------------------------------------------------------------

constexpr std::int32_t BACKGROUND_JOBS = 0;
constexpr std::int32_t MAIN_THREAD_JOBS = 1;
constexpr std::int32_t GAME_THREAD_JOBS = 2;

// A queued job. The argument (a data-tree node, or null) belongs to the job.
class ThreadJob {
public:
    using ArgumentDeleter = void (*)(Data*);

    ThreadJob(const Functor& functor, Data* argument, ArgumentDeleter deleter);
    ThreadJob(ThreadJob&& other) noexcept;
    ThreadJob& operator=(ThreadJob&& other) noexcept;
    ThreadJob(const ThreadJob&) = delete;
    ThreadJob& operator=(const ThreadJob&) = delete;
    ~ThreadJob();

    // Calls the functor (with the argument when there is one: Data kind functors only;
    // without: no-argument functors only; dead bindings are skipped), then deletes the
    // argument.
    void run();

    const Functor& functor() const { return functor_; }
    Data* argument() const { return argument_; }

private:
    void dropArgument();

    Functor functor_;
    Data* argument_ = nullptr;
    ArgumentDeleter deleter_ = nullptr;
};

// Appends a job without argument to the queue (creating the queue).
void addThreadJob(std::int32_t queue, const Functor& functor);
// Appends a job that owns `argument` (null allowed) and deletes it with `deleter`.
void addThreadJobWithArgument(
    std::int32_t queue, const Functor& functor, Data* argument, ThreadJob::ArgumentDeleter deleter);
// Appends a job that owns the node. Instantiated where Data is a complete type.
template <typename Node> void addThreadJob(std::int32_t queue, const Functor& functor, std::unique_ptr<Node> argument)
{
    static_assert(std::is_same_v<Node, Data>, "a job's argument is a data-tree node");
    addThreadJobWithArgument(queue, functor, argument.release(), [](Data* node) { delete node; });
}
bool hasThreadJobs(std::int32_t queue);
// Removes and returns the oldest job. Precondition: hasThreadJobs(queue).
ThreadJob popThreadJob(std::int32_t queue);
// Runs the queue's jobs until it is empty, jobs added meanwhile included: queue 0 each on a
// new detached thread (a job whose thread cannot be started is logged and dropped), any other
// queue on the calling thread.
void runThreadJobs(std::int32_t queue);
// Runs the job on the calling thread, then sends GlobalEvent::threadWorkEnded there (the body of a queue 0
// thread).
void runBackgroundJob(ThreadJob job);
// Starts a detached thread with default stack and priority that calls entry(argument). A
// thread that cannot be started is logged, and entry is not called.
void startDetachedThread(void (*entry)(void*), void* argument);
// Drops every queued job without running it. For tests.
void clearThreadJobsForTests();

// --- Sleeping --------------------------------------------------------------------------------

// A value not above 0 returns at once; otherwise the thread sleeps for the value in whole
// nanoseconds, rounded up (too long a value sleeps for the longest count).
void sleepSeconds(float seconds);
void sleepMilliseconds(float milliseconds);
void sleepMicroseconds(float microseconds);
// The nanoseconds those sleep for a value in units of `nanosecondsPerUnit`; 0 means no sleep.
std::int64_t sleepNanoseconds(float value, double nanosecondsPerUnit);
