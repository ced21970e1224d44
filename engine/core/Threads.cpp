// Threads: the thread registry, the job queues and sleeping.
#include "engine/core/Threads.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

namespace {

// Atomic because one thread may register while another asks. Until then each holds a default id,
// which no running thread has, so the is...Thread tests answer false.
std::atomic<std::thread::id> mainThreadId {};
std::atomic<std::thread::id> renderThreadId {};
std::atomic<std::thread::id> gameThreadId {};

struct JobTable {
    Mutex mutex;
    std::map<std::int32_t, std::deque<ThreadJob>> queues;
};

JobTable& jobTable()
{
    // Built on the first call, which C++ makes thread-safe, so a job can be queued even while
    // other static objects are still being constructed.
    static JobTable table;
    return table;
}

void addJob(std::int32_t queue, ThreadJob job)
{
    JobTable& table = jobTable();
    const std::lock_guard lock(table.mutex);
    // operator[] creates a missing queue, and the move hands ownership of the argument to the
    // queued job.
    table.queues[queue].push_back(std::move(job));
}

} // namespace

void registerMainThread()
{
    mainThreadId.store(std::this_thread::get_id());
}
void registerRenderThread()
{
    renderThreadId.store(std::this_thread::get_id());
}
void registerGameThread()
{
    gameThreadId.store(std::this_thread::get_id());
}
std::thread::id mainThread()
{
    return mainThreadId.load();
}
std::thread::id renderThread()
{
    return renderThreadId.load();
}
std::thread::id gameThread()
{
    return gameThreadId.load();
}
bool isMainThread()
{
    return mainThreadId.load() == std::this_thread::get_id();
}
bool isRenderThread()
{
    return renderThreadId.load() == std::this_thread::get_id();
}
bool isGameThread()
{
    return gameThreadId.load() == std::this_thread::get_id();
}

ThreadJob::ThreadJob(const Functor& functor, Data* argument, ArgumentDeleter deleter)
    : functor_(functor)
    , argument_(argument)
    , deleter_(deleter)
{
}

ThreadJob::ThreadJob(ThreadJob&& other) noexcept
    : functor_(other.functor_)
    , argument_(other.argument_)
    , deleter_(other.deleter_)
{
    // Leaves one owner: the destructor of the moved-from job then finds nothing to delete.
    other.argument_ = nullptr;
}

ThreadJob& ThreadJob::operator=(ThreadJob&& other) noexcept
{
    // On self-assignment dropArgument would delete the very argument the job is meant to keep.
    if (this != &other) {
        dropArgument();
        functor_ = other.functor_;
        argument_ = other.argument_;
        deleter_ = other.deleter_;
        other.argument_ = nullptr;
    }
    return *this;
}

ThreadJob::~ThreadJob()
{
    dropArgument();
}

void ThreadJob::dropArgument()
{
    // With a null deleter the argument is forgotten here without being freed.
    if (argument_ != nullptr && deleter_ != nullptr) {
        deleter_(argument_);
    }
    argument_ = nullptr;
}

void ThreadJob::run()
{
    if (argument_ != nullptr) {
        functor_.callData(argument_);
        // Frees the argument as soon as the call returns, not when the job object dies. If
        // callData throws, the destructor does it instead.
        dropArgument();
    } else {
        functor_.callVoid();
    }
}

void addThreadJob(std::int32_t queue, const Functor& functor)
{
    addJob(queue, ThreadJob(functor, nullptr, nullptr));
}

void addThreadJobWithArgument(
    std::int32_t queue, const Functor& functor, Data* argument, ThreadJob::ArgumentDeleter deleter)
{
    addJob(queue, ThreadJob(functor, argument, deleter));
}

bool hasThreadJobs(std::int32_t queue)
{
    JobTable& table = jobTable();
    const std::lock_guard lock(table.mutex);
    // find, unlike operator[], does not create a queue just because someone asked about it.
    const auto found = table.queues.find(queue);
    return found != table.queues.end() && !found->second.empty();
}

ThreadJob popThreadJob(std::int32_t queue)
{
    JobTable& table = jobTable();
    const std::lock_guard lock(table.mutex);
    std::deque<ThreadJob>& jobs = table.queues[queue];
    if (jobs.empty()) {
        // Callers check hasThreadJobs first; an empty job does nothing when run.
        return ThreadJob(Functor(), nullptr, nullptr);
    }
    // Moved out under the lock, so two threads popping at once get different jobs; the caller runs
    // its job after the lock is released.
    ThreadJob job = std::move(jobs.front());
    jobs.pop_front();
    return job;
}

void runThreadJobs(std::int32_t queue)
{
    // The queue is tested again after each job, so a job that keeps adding another to this queue
    // keeps the loop going.
    while (hasThreadJobs(queue)) {
        ThreadJob job = popThreadJob(queue);
        if (queue == BACKGROUND_JOBS) {
            try {
                // The lambda is mutable because moving the job out of the capture changes it. If
                // the thread cannot start, destroying the lambda destroys the job.
                std::thread([job = std::move(job)]() mutable { runBackgroundJob(std::move(job)); }).detach();
            } catch (const std::system_error& error) {
                // Out of threads: the job is dropped (its argument freed) rather than ending the process.
                logMessage("Threads::runThreadJobs - Could not start a background thread: %s", error.what());
            }
        } else {
            job.run();
        }
    }
}

void runBackgroundJob(ThreadJob job)
{
    job.run();
    // Sent after run has returned, so the job's argument is already deleted when listeners hear of
    // it.
    GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
}

void startDetachedThread(void (*entry)(void*), void* argument)
{
    try {
        std::thread(entry, argument).detach();
    } catch (const std::system_error& error) {
        logMessage("Threads::startDetachedThread - Could not start a thread: %s", error.what());
    }
}

void clearThreadJobsForTests()
{
    JobTable& table = jobTable();
    // Declared outside the locked scope: the swap is quick, and the argument deleters run when
    // this map dies, after the lock is released.
    std::map<std::int32_t, std::deque<ThreadJob>> dropped;
    {
        const std::lock_guard lock(table.mutex);
        dropped.swap(table.queues);
    }
}

std::int64_t sleepNanoseconds(float value, double nanosecondsPerUnit)
{
    // Written as a negation so that NaN also means no sleep.
    if (!(value > 0.0f)) {
        return 0;
    }
    // Works in double because a float has too few digits for large nanosecond counts. 1.5 with a
    // factor of 1e6 gives 1500000; a product of 0.25 rounds up to 1.
    const double nanoseconds = std::ceil(static_cast<double>(value) * nanosecondsPerUnit);
    // 2^63 as a double: anything at or above it does not fit.
    if (!(nanoseconds < 9223372036854775808.0)) {
        // Converting a double that does not fit is undefined, so it is caught first: 1e10 seconds
        // would be 1e19 nanoseconds, above the limit of about 9.22e18.
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::max<std::int64_t>(static_cast<std::int64_t>(nanoseconds), 1);
}

namespace {

void sleepFor(std::int64_t nanoseconds)
{
    if (nanoseconds > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
    }
}

} // namespace

void sleepSeconds(float seconds)
{
    sleepFor(sleepNanoseconds(seconds, 1e9));
}
void sleepMilliseconds(float milliseconds)
{
    sleepFor(sleepNanoseconds(milliseconds, 1e6));
}
void sleepMicroseconds(float microseconds)
{
    sleepFor(sleepNanoseconds(microseconds, 1e3));
}
