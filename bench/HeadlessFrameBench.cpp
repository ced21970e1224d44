// The cost of one headless frame: clearing the off-screen target, with and without reading
// it back (the screenshot path).

#include "engine/graphics/gl/GlOffscreenTarget.h"
#include "engine/platform/host/EglContext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;

template <bool ReadBack>
void headlessFrame(benchmark::State& state)
{
    auto context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2);
    if (context == nullptr || !context->makeCurrent()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    {
        GlOffscreenTarget target(frameWidth, frameHeight);
        target.bind();
        float shade = 0.0f;
        for (auto _ : state) {
            shade = shade > 1.0f ? 0.0f : shade + 0.01f;
            GlOffscreenTarget::clear(shade, 0.2f, 0.3f, 1.0f);
            if constexpr (ReadBack) {
                auto pixels = GlOffscreenTarget::readPixels(frameWidth, frameHeight);
                benchmark::DoNotOptimize(pixels.data());
            } else {
                // Reading one pixel waits for the clear to finish, like the full read-back.
                auto pixel = GlOffscreenTarget::readPixels(1, 1);
                benchmark::DoNotOptimize(pixel.data());
            }
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    context->release();
}

} // namespace

BENCHMARK(headlessFrame<false>)->Name("HeadlessFrame/ClearOnly")->Unit(benchmark::kMicrosecond);
BENCHMARK(headlessFrame<true>)->Name("HeadlessFrame/ClearAndReadBack")->Unit(benchmark::kMicrosecond);
