/*
 * Handles two ways of stopping from outside. A signal leaves its number in an atomic for the main
 * loop to poll, while a lost display runs the registered work on the calling thread and ends the
 * process there. The two share no state, and a lost display does not record a signal.
 */
#include "engine/platform/host/HostStopRequest.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int stopSignals[] = { SIGTERM, SIGINT };

// Written by the signal handler: it must be a lock-free atomic.
std::atomic<int> requestedSignalNumber { 0 };
// A lock inside the atomic could deadlock if the signal interrupted its holder, so such a platform
// fails to compile.
static_assert(std::atomic<int>::is_always_lock_free);

struct DisplayLostState {
    std::mutex lock;
    std::function<void()> stop;
    std::atomic<bool> stopping { false };
};

DisplayLostState& displayLostState()
{
    static DisplayLostState state;
    return state;
}

// Only the first stop signal is kept; nothing here may lock, allocate or print.
void onStopSignal(int signalNumber)
{
    // The exchange succeeds only while the stored number is 0: SIGTERM followed by SIGINT leaves
    // SIGTERM.
    int none = 0;
    requestedSignalNumber.compare_exchange_strong(none, signalNumber);
}

} // namespace

void HostStopRequest::installSignalHandlers()
{
    for (const int signalNumber : stopSignals) {
        struct sigaction current { };
        // The current action is queried first, since installing ours would override an inherited
        // ignore.
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = &onStopSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND restores the default action on delivery, and SA_RESTART lets restartable
        // system calls resume instead of failing with EINTR.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            appendLog("HostStopRequest::installSignalHandlers - cannot handle signal %d", signalNumber);
    }
}

int HostStopRequest::requestedSignal()
{
    return requestedSignalNumber.load();
}

void HostStopRequest::setDisplayLostStop(std::function<void()> stop)
{
    DisplayLostState& state = displayLostState();
    std::lock_guard lock(state.lock);
    state.stop = std::move(stop);
}

void HostStopRequest::displayLost(const char* displayName)
{
    DisplayLostState& state = displayLostState();
    // The exchange picks one thread to do the stop; later arrivals must not return, as the
    // function is declared noreturn.
    if (state.stopping.exchange(true)) {
        // Another thread is stopping the process; it ends this one too.
        for (;;)
            ::pause();
    }
    const char* name = displayName != nullptr ? displayName : "(unnamed)";
    std::fprintf(stderr, "HostStopRequest::displayLost - the connection to the display %s was lost\n", name);
    appendLog("HostStopRequest::displayLost - the connection to the display %s was lost, stopping", name);
    std::function<void()> stop;
    {
        std::lock_guard lock(state.lock);
        // Copied so that the work runs without holding the lock.
        stop = state.stop;
    }
    if (stop)
        stop();
    appendLog("HostStopRequest::displayLost - stopped");
    // `_Exit` runs no exit handlers and need not flush stdio buffers, so pending standard output
    // is written first.
    std::fflush(stdout);
    std::_Exit(displayLostExitStatus);
}

void HostStopRequest::resetForTests()
{
    // Needed for reinstalling as well: a handler that has fired is already back to default, one
    // that has not is still installed.
    for (const int signalNumber : stopSignals)
        std::signal(signalNumber, SIG_DFL);
    requestedSignalNumber.store(0);
    DisplayLostState& state = displayLostState();
    std::lock_guard lock(state.lock);
    state.stop = {};
    state.stopping.store(false);
}
