#include "engine/platform/ios/ApplicationMain.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/host/HostStopRequest.h"
#include "engine/platform/ios/AppController.h"
#include "engine/resources/DataManager.h"

#include <csignal>
#include <cstdio>

namespace {

// The display's refresh period of a window; a headless run ticks the main thread often,
// so that its jobs and the frame count are served without holding the frames back.
constexpr float windowRefreshSeconds = 1.0f / 60.0f;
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

} // namespace

int applicationMain(const HostLaunchSettings& settings)
{
    HostStopRequest::installSignalHandlers();
    // With the display gone only the save store's shutdown still runs (it waits for the
    // writer thread and stops further saves); see HostStopRequest.
    HostStopRequest::setDisplayLostStop([] { DataManager::onApplicationDestroyed(); });
    AppController controller(settings);
    controller.didFinishLaunching();
    controller.viewDidAppear();
    controller.applicationDidBecomeActive();
    IOSPlugin* plugin = controller.plugin();
    const float tick = settings.headless ? headlessTickSeconds : windowRefreshSeconds;
    int stopSignal = 0;
    for (;;) {
        stopSignal = HostStopRequest::requestedSignal();
        if (stopSignal != 0) {
            appendLog("applicationMain - %s received, stopping", signalName(stopSignal));
            break;
        }
        if (!plugin->pumpViewEvents())
            break;
        plugin->onDisplayRefresh();
        if (settings.frames > 0 && plugin->presentedFrames() >= settings.frames)
            break;
        sleepSeconds(tick);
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
