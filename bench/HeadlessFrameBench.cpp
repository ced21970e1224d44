// The cost of one headless frame that is read back whole (the screenshot path).

#include "bench/HeadlessGraphics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;

// The bare clear with a one-pixel read, the baseline of this one, is the application frame
// benchmark's "BareClearFinishedBaseline" (both in real time: the wait is in the GPU's
// threads). Target: the whole-frame read back within 2x of that one-pixel frame (measured
// about 1.4x).
void clearAndReadBack(benchmark::State& state)
{
    HeadlessGraphics graphics(frameWidth, frameHeight);
    if (!graphics.ready()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    CvGraphicsDriver* driver = graphics.driver();
    CvFramebuffer* screen = graphics.screen();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
    float shade = 0.0f;
    for (auto _ : state) {
        shade = shade > 1.0f ? 0.0f : shade + 0.01f;
        driver->beginFrame();
        screen->setClearColor(shade, 0.2f, 0.3f, 1.0f);
        screen->buildAttachments();
        screen->bind();
        driver->readPixels(0, 0, frameWidth, frameHeight, 4, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        driver->endFrame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(clearAndReadBack)->Name("HeadlessFrame/ClearAndReadBack")->Unit(benchmark::kMicrosecond)->UseRealTime();
