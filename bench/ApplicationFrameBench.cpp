// The frame overhead of the empty application in the headless mode: the game thread's step
// and recording, the hand-over to the render thread and its execution and present, in
// frames a second, against a bare loop that clears, ends and finishes the same frame on one
// thread. Target: the empty application frame within 2x of the bare finished clear (measured
// about 1.3x).

#include "bench/HeadlessGraphics.h"
#include "engine/core/Threads.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/ios/AppController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

namespace {

constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;

// One pixel is read after each frame, which waits for the clear to be done, as the
// application's frames finish when the graphics lock releases the context.
void bareClearLoop(benchmark::State& state)
{
    HeadlessGraphics graphics(frameWidth, frameHeight);
    if (!graphics.ready()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    CvGraphicsDriver* driver = graphics.driver();
    CvFramebuffer* screen = graphics.screen();
    for (auto _ : state) {
        driver->beginFrame();
        screen->setClearColor(0.09f, 0.16f, 0.24f, 1.0f);
        screen->buildAttachments();
        screen->bind();
        driver->beginCommandBuffer();
        driver->endFrame();
        std::uint8_t pixel[4] = {};
        driver->readPixels(0, 0, 1, 1, 4, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void emptyApplicationFrame(benchmark::State& state)
{
    if (!CorvaneApplication::findBootUpInterface()) {
        state.SkipWithError("no boot-up interface");
        return;
    }
    // The platform layer chooses the back-end for its view; an earlier benchmark's choice
    // must not stand in for it.
    setGraphicsApi(GRAPHICS_API_NONE, 0);
    HostLaunchSettings settings;
    settings.headless = true;
    settings.width = frameWidth;
    settings.height = frameHeight;
    settings.dataDir = (std::filesystem::temp_directory_path() / "km-application-frame-bench").string();
    std::filesystem::create_directories(settings.dataDir);
    AppController controller(settings);
    controller.viewDidAppear();
    controller.applicationDidBecomeActive();
    IOSPlugin* plugin = controller.plugin();
    // Boot: the main thread's tick makes the view.
    for (int i = 0; i < 10000 && plugin->presentedFrames() < 3; ++i) {
        plugin->onDisplayRefresh();
        sleepMilliseconds(1.0f);
    }
    if (plugin->presentedFrames() < 3) {
        state.SkipWithError("the application did not boot");
        controller.applicationWillTerminate();
        return;
    }
    for (auto _ : state) {
        const long target = plugin->presentedFrames() + 1;
        while (plugin->presentedFrames() < target)
            std::this_thread::yield();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    controller.applicationWillTerminate();
    resetThreadStateForTests();
    setGraphicsApi(GRAPHICS_API_NONE, 0);
}

} // namespace

BENCHMARK(bareClearLoop)
    ->Name("ApplicationFrame/BareClearFinishedBaseline")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(emptyApplicationFrame)
    ->Name("ApplicationFrame/EmptyApplication")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
