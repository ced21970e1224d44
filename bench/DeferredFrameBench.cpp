// A deferred frame (G-buffer, two light draws, copy to the screen) against a forward frame of
// the same scene in the same run. Target: the deferred frame within 2x of the forward frame on
// llvmpipe; the counter "ratio" of the deferred benchmark reports the measured factor.
#include "HeadlessGraphics.h"
#include "engine/graphics/ColoredQuadScene.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GlApi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int frameWidth = 512;
constexpr int frameHeight = 384;

// A light's deferred draw as the scene's lights make it: one fullscreen quad of the material
// program over the current target.
void drawLightQuad(std::uint64_t, std::uint64_t, bool)
{
    ShaderKey key;
    key.w0 |= (1ull << KeyBit::GLOBAL_COLOR) | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED);
    const CvFramebuffer* current = getCurrentFramebuffer();
    const int layout = current != nullptr ? current->attachmentLayoutCode() : 0;
    if (CvShaderPipeline* pipeline = builtinPipeline(0, key, layout * 64 + 1))
        getGraphics()->drawFullscreenQuad(IGraphics::QUAD_NEAR, pipeline, defaultFullscreenRecord());
}

struct LitScene {
    explicit LitScene(bool deferred)
        : graphics(frameWidth, frameHeight)
    {
        if (!graphics.ready())
            return;
        registerGlShaderModule();
        createShaderStateControllers();
        setLightingKeyMaskOnce();
        IGraphics* g = getGraphics();
        if (deferred) {
            std::vector<std::unique_ptr<RenderPass>> passes;
            passes.push_back(std::make_unique<RenderPassVolumetricShadows>());
            passes.push_back(std::make_unique<RenderPassShadowMap>(g->shadowMapSize));
            passes.push_back(std::make_unique<RenderPassDeferredLighting>());
            g->setRenderPasses(std::move(passes));
        }
        SceneLightHooks hooks;
        hooks.layerLights = [] {
            std::vector<MainLightView> lights(2);
            lights[0].kind = 0;
            lights[1].kind = 1;
            for (MainLightView& light : lights)
                light.drawDeferred = &drawLightQuad;
            return lights;
        };
        setSceneLightHooks(hooks);
        scene = std::make_unique<ColoredQuadScene>();
        ok = true;
    }
    ~LitScene()
    {
        scene.reset();
        resetSceneLightHooksForTests();
        destroyShaderStateControllers();
        resetShaderCacheForTests();
    }
    LitScene(const LitScene&) = delete;
    LitScene& operator=(const LitScene&) = delete;

    double frame()
    {
        const auto start = std::chrono::steady_clock::now();
        scene->submit(getGraphics()->mainRenderPass());
        getGraphics()->finalRender();
        getGraphics()->flushReleases();
        scene->queue()->clear();
        glApi().Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    HeadlessGraphics graphics;
    std::unique_ptr<ColoredQuadScene> scene;
    bool ok = false;
};

double& forwardSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

// Seconds per frame of the scene, or a negative value when there is no context.
double runFrames(benchmark::State& state, bool deferred)
{
    LitScene scene(deferred);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return -1.0;
    }
    double total = 0.0;
    for (auto _ : state)
        total += scene.frame();
    return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_LightingFrame_Forward(benchmark::State& state)
{
    forwardSeconds() = runFrames(state, false);
}

void BM_LightingFrame_Deferred(benchmark::State& state)
{
    const double perFrame = runFrames(state, true);
    if (perFrame > 0.0 && forwardSeconds() > 0.0)
        state.counters["ratio"] = perFrame / forwardSeconds();
}

} // namespace

BENCHMARK(BM_LightingFrame_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightingFrame_Deferred)->Unit(benchmark::kMillisecond);
