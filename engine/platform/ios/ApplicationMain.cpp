#include "engine/platform/ios/ApplicationMain.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/ios/AppController.h"

#include <cstdio>

namespace {

// The display's refresh period of a window; a headless run ticks the main thread often,
// so that its jobs and the frame count are served without holding the frames back.
constexpr float windowRefreshSeconds = 1.0f / 60.0f;
constexpr float headlessTickSeconds = 0.001f;

} // namespace

int applicationMain(const HostLaunchSettings& settings)
{
    AppController controller(settings);
    controller.didFinishLaunching();
    controller.viewDidAppear();
    controller.applicationDidBecomeActive();
    IOSPlugin* plugin = controller.plugin();
    const float tick = settings.headless ? headlessTickSeconds : windowRefreshSeconds;
    for (;;) {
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
    if (!screenshotOk) {
        std::fprintf(stderr, "applicationMain - could not write the screenshot %s\n", settings.screenshotPath.c_str());
        return 1;
    }
    return 0;
}
