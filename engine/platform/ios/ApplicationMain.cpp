#include "engine/platform/ios/ApplicationMain.h"

#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Threads.h"
#include "engine/platform/host/HostStopRequest.h"
#include "engine/platform/ios/AppController.h"
#include "engine/resources/DataManager.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// The display's refresh period of a window, and of a headless run that keeps real time; any
// other headless run ticks the main thread often, so that its jobs and the frame count are
// served without holding the frames back.
constexpr float displayRefreshSeconds = 1.0f / 60.0f;
constexpr float headlessTickSeconds = 0.001f;

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

// Hands a lifecycle change of the script to the delegate as the system would. False once the
// program was asked to end.
bool applyLifecycleChange(AppController& controller, InputScriptTarget::Lifecycle change)
{
    using Lifecycle = InputScriptTarget::Lifecycle;
    switch (change) {
    case Lifecycle::Resign:
        controller.applicationWillResignActive();
        break;
    case Lifecycle::Background:
        controller.applicationDidEnterBackground();
        break;
    case Lifecycle::Foreground:
        controller.applicationWillEnterForeground();
        break;
    case Lifecycle::Active:
        controller.applicationDidBecomeActive();
        break;
    case Lifecycle::Terminate:
        return false;
    }
    return true;
}

// The refresh ticks on the real clock: each tick waits for its own deadline, so late ticks do
// not drift the rate.
class RefreshTimer {
public:
    explicit RefreshTimer(float seconds)
        : period_(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)))
        , next_(std::chrono::steady_clock::now() + period_)
    {
    }

    void wait()
    {
        const auto now = std::chrono::steady_clock::now();
        // After a stall the ticks start again from now instead of rushing to catch up.
        if (next_ + period_ < now)
            next_ = now;
        std::this_thread::sleep_until(next_);
        next_ += period_;
    }

private:
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point next_;
};

} // namespace

int applicationMain(const HostLaunchSettings& settings)
{
    HostStopRequest::installSignalHandlers();
    // With the display gone only the save store's shutdown still runs (it waits for the
    // writer thread and stops further saves); see HostStopRequest.
    HostStopRequest::setDisplayLostStop([] { DataManager::onApplicationDestroyed(); });
    // Before any thread of the engine draws from generator A.
    setRunSeed(settings.seed);
    AppController controller(settings);
    controller.didFinishLaunching();
    controller.viewDidAppear();
    controller.applicationDidBecomeActive();
    IOSPlugin* plugin = controller.plugin();
    const bool fastTicks = settings.headless && !settings.paceToDisplay;
    RefreshTimer refresh(displayRefreshSeconds);
    int stopSignal = 0;
    bool terminatedByScript = false;
    for (;;) {
        stopSignal = HostStopRequest::requestedSignal();
        if (stopSignal != 0) {
            appendLog("applicationMain - %s received, stopping", signalName(stopSignal));
            break;
        }
        if (!plugin->pumpViewEvents())
            break;
        for (const InputScriptTarget::Lifecycle change : plugin->takeScriptedLifecycleChanges()) {
            if (!applyLifecycleChange(controller, change)) {
                terminatedByScript = true;
                break;
            }
        }
        if (terminatedByScript) {
            appendLog("applicationMain - the script ends the program");
            break;
        }
        if (plugin->frameDriverFinished()) {
            appendLog("applicationMain - the frame driver ends the program");
            break;
        }
        plugin->onDisplayRefresh();
        if (settings.frames > 0 && plugin->presentedFrames() >= settings.frames)
            break;
        if (fastTicks)
            sleepSeconds(headlessTickSeconds);
        else
            refresh.wait();
    }
    const long shown = plugin->presentedFrames();
    const bool screenshotOk = plugin->screenshotWritten();
    controller.applicationWillTerminate();
    logMessage("applicationMain - showed %ld frames", shown);
    // A stop asked for by a signal ends the run as a closed window does: with status 0.
    if (stopSignal != 0)
        appendLog("applicationMain - stopped after %s", signalName(stopSignal));
    if (!screenshotOk) {
        std::fprintf(stderr, "applicationMain - could not write the screenshot %s\n", settings.screenshotPath.c_str());
        return 1;
    }
    return 0;
}
