// The cost of one headless frame: clearing the screen framebuffer, with and without reading
// it back (the screenshot path).

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/platform/host/EglContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;

template <bool ReadBack> void headlessFrame(benchmark::State& state)
{
    auto context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2);
    if (context == nullptr) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    EglContext* current = context.get();
    setGraphicsContextHooks({ [current] { current->makeCurrent(); }, [current] { current->release(); } });
    setGraphicsApi(GRAPHICS_API_GLES, context->majorVersion() >= 3 ? 30 : 20);
    registerGlGraphicsListeners();
    setPendingScreenSize(frameWidth, frameHeight);
    applyPendingScreenSize();
    lockGraphics();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    {
        CvGraphicsDriver* driver = getGraphicsDriver();
        CvFramebuffer* screen = getScreenFramebuffer(0);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
        float shade = 0.0f;
        for (auto _ : state) {
            shade = shade > 1.0f ? 0.0f : shade + 0.01f;
            driver->beginFrame();
            screen->setClearColor(shade, 0.2f, 0.3f, 1.0f);
            screen->buildAttachments();
            screen->bind();
            // Reading one pixel waits for the clear to finish, like the full read-back.
            driver->readPixels(0, 0, ReadBack ? frameWidth : 1, ReadBack ? frameHeight : 1, 4, pixels.data());
            benchmark::DoNotOptimize(pixels.data());
            driver->endFrame();
        }
        state.counters["fps"]
            = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    destroyGraphics();
    unlockGraphics();
    setGraphicsContextHooks({});
}

} // namespace

BENCHMARK(headlessFrame<false>)->Name("HeadlessFrame/ClearOnly")->Unit(benchmark::kMicrosecond);
BENCHMARK(headlessFrame<true>)->Name("HeadlessFrame/ClearAndReadBack")->Unit(benchmark::kMicrosecond);
