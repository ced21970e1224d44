// The deferred lighting pass on llvmpipe: its mode, the targets' formats and sizes, the
// rebuild rules, and where each bucket is drawn in single-pass and multi-pass frames.
#include "GlTestSupport.h"
#include "GlslValidation.h"
#include "PassTestSupport.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderVocabulary.h"
#include "engine/graphics/gl/CvTexture_Gl.h"

#include <memory>
#include <vector>

namespace {

// Fixture that starts each test with ambient occlusion and shadow mapping off, so a pass has just
// the features the test turns on. Passes come from makePass, which also sets the driver's
// framebuffer fetch permission.
class DeferredLightingGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the graphics object is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        graphics_ = getGraphics();
        graphics_->ambientOcclusion = false;
        graphics_->shadowMode = 0;
    }
    void TearDown() override
    {
        // makePass changes this flag on the driver, not on the pass, so it is put back for
        // whatever runs next. The driver can be null if the set-up ended early.
        if (CvGraphicsDriver* driver = getGraphicsDriver())
            driver->allowFramebufferFetch = true;
        GlGraphicsTest::TearDown();
    }
    std::unique_ptr<RenderPassDeferredLighting> makePass(bool allowFetch)
    {
        // The permission is in place before the constructor runs, so the pass never sees the value
        // left by an earlier makePass. It stays on the driver until the next call or TearDown.
        getGraphicsDriver()->allowFramebufferFetch = allowFetch;
        return std::make_unique<RenderPassDeferredLighting>();
    }

    IGraphics* graphics_ = nullptr;
};

TEST_P(DeferredLightingGl, SinglePassNeedsBothTheDriversPermissionAndFramebufferFetch)
{
    const bool fetch = graphicsCapabilities().capFramebufferFetch;
    // Each pass dies at the end of its iteration, so there is one live pass at a time and livePass
    // can be compared with it directly.
    for (const bool allow : { true, false }) {
        auto pass = makePass(allow);
        EXPECT_EQ(pass->singlePass(), allow && fetch) << allow;
        EXPECT_EQ(RenderPassDeferredLighting::livePass(), pass.get());
        EXPECT_EQ(RenderPassDeferredLighting::singlePassActive(), allow && fetch);
    }
    // Both passes are gone by now, which shows that the destructor withdraws the pass from the
    // static pointer.
    EXPECT_EQ(RenderPassDeferredLighting::livePass(), nullptr);
}

TEST_P(DeferredLightingGl, HalfScaleOfA2048By1536ScreenGivesTargetsOf1024By768AndBloomOf512By384)
{
    setPendingScreenSize(2048, 1536);
    applyPendingScreenSize();
    auto pass = makePass(true);
    pass->setResolutionScale(0.5f);
    pass->enableBloom();
    // The setters above only record what is wanted; the textures get their sizes here, so they are
    // read afterwards.
    pass->prepareFrame();
    for (CvTexture* texture : { pass->gbufferTexture(0), pass->gbufferTexture(1), pass->depthTexture() }) {
        EXPECT_EQ(texture->width(), 1024);
        EXPECT_EQ(texture->height(), 768);
    }
    // Bloom halves the already scaled targets once more: 1024 / 2 = 512 and 768 / 2 = 384. One
    // axis is checked on each texture.
    EXPECT_EQ(pass->bloomTexture(0)->width(), 512);
    EXPECT_EQ(pass->bloomTexture(1)->height(), 384);
}

TEST_P(DeferredLightingGl, ScaleChangesUnderOneHundredthKeepTheTargets)
{
    auto pass = makePass(true);
    pass->setResolutionScale(0.75f);
    pass->prepareFrame();
    // A step of 0.005 is dropped altogether: no rebuild is requested and the stored scale stays
    // 0.75.
    pass->setResolutionScale(0.755f);
    EXPECT_FALSE(pass->rebuildTargets);
    EXPECT_FLOAT_EQ(pass->resolutionScale(), 0.75f);
    // The comparison is with the stored 0.75, not with the refused 0.755. From 0.755 this would be
    // another step of 0.005 and would be dropped too, so small steps add up until one takes
    // effect.
    pass->setResolutionScale(0.76f);
    EXPECT_TRUE(pass->rebuildTargets);
}

// One row of the format table: the mode, shadow setting and SSAO switch that go in, then the
// format and render-only roles expected of G-buffers 0 and 2.
struct LayoutCase {
    const char* name;
    bool allowFetch;
    int shadowMode;
    bool ssao;
    std::uint8_t gbuffer0Format;
    bool gbuffer0RenderOnly;
    bool gbuffer2RenderOnly;
};

TEST_P(DeferredLightingGl, GBufferFormatsAndRolesFollowTheModeShadowMappingAndSsao)
{
    if (!graphicsCapabilities().capFramebufferFetch)
        GTEST_SKIP() << "no framebuffer fetch";
    // Shadow mapping makes G-buffer 0 an integer texture in single-pass mode but not in
    // multi-pass. SSAO changes the role of G-buffer 2 alone, and multi-pass keeps both textures
    // readable because its lights sample them.
    const LayoutCase cases[] = {
        { "single-pass", true, 0, false, TEXTURE_FORMAT_RGBA8, true, true },
        { "single-pass with shadow mapping packs", true, 2, false, TEXTURE_FORMAT_RGBA8UI, true, true },
        { "single-pass with SSAO stores G-buffer 2", true, 0, true, TEXTURE_FORMAT_RGBA8, true, false },
        { "multi-pass with shadow mapping", false, 2, false, TEXTURE_FORMAT_RGBA8, false, false },
    };
    for (const LayoutCase& c : cases) {
        graphics_->shadowMode = c.shadowMode;
        auto pass = makePass(c.allowFetch);
        if (c.ssao)
            pass->enableAmbientOcclusion();
        pass->prepareFrame();
        EXPECT_EQ(pass->gbufferTexture(0)->format(), c.gbuffer0Format) << c.name;
        EXPECT_EQ(pass->gbufferTexture(0)->isRenderOnly(), c.gbuffer0RenderOnly) << c.name;
        EXPECT_EQ(pass->gbufferTexture(2)->isRenderOnly(), c.gbuffer2RenderOnly) << c.name;
        EXPECT_EQ(pass->depthTexture()->format(), TEXTURE_FORMAT_DEPTH24_STENCIL8) << c.name;
        // A framebuffer that is no longer dirty has been built with its new attachments, so
        // prepareFrame leaves nothing for the first draw to finish.
        EXPECT_FALSE(pass->gbufferFramebuffer()->dirty()) << c.name;
    }
}

TEST_P(DeferredLightingGl, TurningShadowMappingOnRebuildsGBufferZeroAsIntegersOnlyInSinglePass)
{
    for (const bool allowFetch : { true, false }) {
        graphics_->shadowMode = 0;
        auto pass = makePass(allowFetch);
        pass->prepareFrame();
        EXPECT_EQ(pass->gbufferTexture(0)->format(), TEXTURE_FORMAT_RGBA8);
        // The same pass stays alive and no rebuild is requested, so prepareFrame itself has to
        // notice the changed shadow mode.
        graphics_->shadowMode = 2;
        pass->prepareFrame();
        // Asked of the pass and not taken from allowFetch, since a context without framebuffer
        // fetch stays multi-pass even when fetch is allowed.
        const bool packed = pass->singlePass();
        EXPECT_EQ(pass->gbufferTexture(0)->format(), packed ? TEXTURE_FORMAT_RGBA8UI : TEXTURE_FORMAT_RGBA8);
        EXPECT_EQ(pass->packedGBuffer(), packed);
        EXPECT_EQ(pass->isActiveFor(), packed);
    }
}

TEST_P(DeferredLightingGl, TurningSsaoOffReleasesOnlyTheSsaoTexturesAtOnce)
{
    auto pass = makePass(true);
    pass->enableAmbientOcclusion();
    pass->prepareFrame();
    // Without this check the expectations below would also hold for a texture that was never
    // created.
    ASSERT_TRUE(hasGpuTexture(pass->ssaoTexture(0)));
    pass->disableAmbientOcclusion();
    // No prepareFrame lies between the call and these checks, so the SSAO textures are released by
    // disableAmbientOcclusion itself. The G-buffer keeps its storage until the pending rebuild
    // replaces it.
    EXPECT_FALSE(hasGpuTexture(pass->ssaoTexture(0)));
    EXPECT_FALSE(hasGpuTexture(pass->ssaoTexture(1)));
    EXPECT_TRUE(hasGpuTexture(pass->gbufferTexture(1)));
    EXPECT_TRUE(pass->rebuildTargets);
}

TEST_P(DeferredLightingGl, AResizeWhileARebuildIsPendingResizesNoTexture)
{
    auto pass = makePass(true);
    pass->prepareFrame();
    const std::uint16_t width = pass->gbufferTexture(1)->width();
    // With a rebuild pending, onScreenResize leaves the textures alone, as the next prepareFrame
    // creates them anew at the current screen size anyway.
    pass->requestRebuild();
    setPendingScreenSize(128, 96);
    applyPendingScreenSize();
    pass->onScreenResize();
    EXPECT_EQ(pass->gbufferTexture(1)->width(), width);
    // The rebuild picks up the new screen at full scale, hence a width of 128.
    pass->prepareFrame();
    EXPECT_EQ(pass->gbufferTexture(1)->width(), 128);
}

TEST_P(DeferredLightingGl, MultiPassAtFullScaleNeverBuildsTheDownScaledTarget)
{
    auto pass = makePass(false);
    // A scale this close to 1 counts as full scale. The intermediate framebuffer then stays dirty,
    // meaning it was not built, and its texture gets no GPU storage.
    pass->setResolutionScale(1.0005f);
    pass->prepareFrame();
    EXPECT_FALSE(pass->downscaled());
    EXPECT_TRUE(pass->intermediateFramebuffer()->dirty());
    EXPECT_FALSE(hasGpuTexture(pass->downscaledTexture()));
}

// One frame set-up and where its buckets should land. Bucket 0 has no letter because it goes to
// the G-buffer in every case, so bucket b is found at targets[b - 1].
struct FrameCase {
    const char* name;
    bool allowFetch;
    float scale;
    bool ssao;
    bool bloom;
    bool camera;
    // Where buckets 1, 2 and 3 are drawn: 'g' G-buffer, 'i' intermediate, 'c' SSAO
    // composition, 's' screen.
    const char* targets;
};

TEST_P(DeferredLightingGl, EachBucketIsDrawnIntoTheTargetOfItsStage)
{
    const bool fetch = graphicsCapabilities().capFramebufferFetch;
    // Bucket 3 reaches the screen in every row. In multi-pass, a scale below 1 sends buckets 1 and
    // 2 to the intermediate target, while at full scale they go straight to the screen. In
    // single-pass they stay in the G-buffer until SSAO or bloom moves the later drawing on.
    const FrameCase cases[] = {
        { "multi-pass at 0.75", false, 0.75f, false, false, true, "iis" },
        { "multi-pass at 1", false, 1.0f, false, false, true, "sss" },
        { "single-pass", true, 1.0f, false, false, true, "ggs" },
        { "single-pass with SSAO", true, 1.0f, true, false, true, "css" },
        { "single-pass with bloom", true, 1.0f, false, true, true, "gss" },
        { "single-pass with SSAO and bloom", true, 1.0f, true, true, true, "css" },
        // Bucket 0 has no camera: the SSAO stage is skipped and the lit image stays the source.
        { "single-pass with SSAO and no camera", true, 1.0f, true, false, false, "ggs" },
    };
    for (const FrameCase& c : cases) {
        // Skips the row and not the test, so the multi-pass rows still run on a context without
        // framebuffer fetch.
        if (c.allowFetch && !fetch)
            continue;
        auto pass = makePass(c.allowFetch);
        pass->setResolutionScale(c.scale);
        if (c.ssao)
            pass->enableAmbientOcclusion();
        if (c.bloom)
            pass->enableBloom();
        std::array<RecordingQueue, 4> queues;
        RenderCamera camera;
        // The camera is given to bucket 0 alone, since that is the one the SSAO stage depends on.
        if (c.camera)
            queues[0].camera = &camera;
        for (int b = 0; b < 4; ++b)
            pass->addQueue(b, &queues[static_cast<std::size_t>(b)]);
        pass->prepareFrame();
        pass->render();
        ASSERT_EQ(queues[0].seen.size(), 1u) << c.name;
        EXPECT_EQ(queues[0].seen[0].target, pass->gbufferFramebuffer()) << c.name;
        for (int b = 1; b < 4; ++b) {
            const auto& seen = queues[static_cast<std::size_t>(b)].seen;
            // Has to be an assertion that stops the test, because seen[0] is read below and an
            // empty vector has no such element. A size of 1 also rules out a bucket being drawn
            // twice.
            ASSERT_EQ(seen.size(), 1u) << c.name << " bucket " << b;
            const char expected = c.targets[b - 1];
            // The screen is the default, which covers 's' and any letter not matched below.
            CvFramebuffer* want = getScreenFramebuffer(0);
            if (expected == 'g')
                want = pass->gbufferFramebuffer();
            else if (expected == 'i')
                want = pass->intermediateFramebuffer();
            else if (expected == 'c')
                want = pass->ssaoCompositionFramebuffer();
            EXPECT_EQ(seen[0].target, want) << c.name << " bucket " << b;
        }
    }
}

TEST_P(DeferredLightingGl, WithNothingVisibleOnlyTheScreenAndTheOverlaysAreDrawn)
{
    auto pass = makePass(true);
    RecordingQueue overlays;
    // Buckets 0 to 2 get no queue at all, so render has to manage with empty buckets and still
    // draw the overlays exactly once.
    pass->addQueue(3, &overlays);
    pass->prepareFrame();
    pass->render();
    ASSERT_EQ(overlays.seen.size(), 1u);
    EXPECT_EQ(overlays.seen[0].target, getScreenFramebuffer(0));
}

// One call of a light's deferred draw function: which light it was, the first word of the base key
// and whether it was announced as the first light.
struct LightDraw {
    int id;
    std::uint64_t keyWord0;
    bool first;
};

TEST_P(DeferredLightingGl, MultiPassDrawsTheDirectionalLightsFirstAndSinglePassKeepsTheListOrder)
{
    const bool fetch = graphicsCapabilities().capFramebufferFetch;
    // Static, so that the lambdas below reach it without capturing it and the globally stored
    // hooks hold no reference to a local. It is cleared for each mode because it outlives an
    // iteration.
    static std::vector<LightDraw> draws;
    SceneLightHooks hooks;
    hooks.layerLights = [] {
        std::vector<MainLightView> lights(3);
        // Kind 0 is the directional light. It is given to id 2, in the middle of the list, so that
        // moving it to the front changes the order.
        const std::array<int, 3> kinds { 1, 0, 2 };
        for (std::size_t i = 0; i < lights.size(); ++i) {
            lights[i].id = static_cast<int>(i + 1);
            lights[i].kind = kinds[i];
            const int id = lights[i].id;
            lights[i].drawDeferred = [id](std::uint64_t w0, std::uint64_t, bool first) {
                draws.push_back({ id, w0, first });
            };
        }
        return lights;
    };
    setSceneLightHooks(hooks);
    for (const bool allowFetch : { false, true }) {
        if (allowFetch && !fetch)
            continue;
        draws.clear();
        auto pass = makePass(allowFetch);
        RecordingQueue scene;
        pass->addQueue(0, &scene);
        pass->prepareFrame();
        pass->render();
        ASSERT_EQ(draws.size(), 3u) << allowFetch;
        // In multi-pass, light 2 moves ahead and the others keep their relative order, giving 2,
        // 1, 3. In single-pass the list order 1, 2, 3 stands.
        const std::array<int, 3> order = allowFetch ? std::array<int, 3> { 1, 2, 3 } : std::array<int, 3> { 2, 1, 3 };
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(draws[i].id, order[i]) << allowFetch;
            // The flag follows the drawing order and not the list: in multi-pass it goes to light
            // 2.
            EXPECT_EQ(draws[i].first, i == 0) << allowFetch;
            // The base key asks for framebuffer fetch exactly in single-pass mode.
            EXPECT_EQ((draws[i].keyWord0 >> 8) & 1u, allowFetch ? 1u : 0u) << allowFetch;
        }
    }
    // The hooks are global, so later tests would otherwise draw these three lights as well.
    resetSceneLightHooksForTests();
}

TEST_P(DeferredLightingGl, EveryGBufferAndLightProgramVariantTranslatesValidatesAndLinks)
{
    // Starts from an empty shader state so that each variant below is built here and not found
    // from an earlier test.
    resetShadersForTests();
    // The family number sits in word 0 from bit 60 upwards, 1 for the G-buffer programs and 7 for
    // the light programs. The flags below belong to a fixed word: gbuffer, bones and packed go
    // into word 1, the others into word 0. In the wrong word a flag would select something else.
    constexpr std::uint64_t firstPassFamily = 1ull << 60;
    constexpr std::uint64_t lightFamily = 7ull << 60;
    constexpr std::uint64_t gbuffer = 1ull << KeyBit::DOING_DEFERRED_GBUFFER;
    constexpr std::uint64_t bones = 1ull << KeyBit::BONES_ENABLED;
    constexpr std::uint64_t gbufferFetch = 1ull << 59;
    constexpr std::uint64_t packed = 1ull << 4;
    constexpr std::uint64_t material = (1ull << KeyBit::TEXTURE_ENABLED) | (1ull << KeyBit::GLOBAL_COLOR);
    constexpr std::uint64_t lit = 1ull << KeyBit::LIGHTING_ENABLED;
    // The same bit 8 of word 0 that the light order test checks in the base key.
    constexpr std::uint64_t fetch = 1ull << 8;
    constexpr std::uint64_t depth24 = 1ull << 9;
    constexpr std::uint64_t ambient = 1ull;
    constexpr std::uint64_t positional = 1ull << 3;
    constexpr std::uint64_t spot = 1ull << 22;
    constexpr std::uint64_t specular = 1ull << 17;
    constexpr std::uint64_t bloom = 1ull << 23;
    constexpr std::uint64_t shadowMap = (1ull << 1) | (1ull << 24);
    constexpr std::uint64_t volumeShadows = 1ull << 2;
    constexpr std::uint64_t fog = 1ull << 16;
    constexpr std::uint64_t cascade0 = 1ull << 18;
    constexpr std::uint64_t cascade2 = 1ull << 20;
    const bool canFetch = graphicsCapabilities().capFramebufferFetch;
    struct Variant {
        const char* label;
        const char* name;
        ShaderKey key;
        // Set exactly for the rows whose key has the light fetch bit. The G-buffer rows with
        // gbufferFetch leave it false and are built on every context.
        bool needsFetch;
    };
    const Variant variants[] = {
        { "G-buffer sampled", "DL_FirstPass", { firstPassFamily | material | lit, gbuffer }, false },
        { "G-buffer untextured", "DL_FirstPass", { firstPassFamily, gbuffer }, false },
        { "G-buffer fetched", "DL_FirstPass", { firstPassFamily | material | lit | gbufferFetch, gbuffer }, false },
        { "G-buffer packed", "DL_FirstPass", { firstPassFamily | lit | gbufferFetch, gbuffer | packed }, false },
        { "G-buffer skinned", "DL_FirstPass", { firstPassFamily | lit, gbuffer | bones }, false },
        { "G-buffer skinned unlit", "DL_FirstPass", { firstPassFamily | material, gbuffer | bones }, false },
        { "light sampled directional", "DL_Lighting", { lightFamily | ambient, 0 }, false },
        { "light sampled point", "DL_Lighting", { lightFamily | positional | specular, 0 }, false },
        { "light sampled spot", "DL_Lighting", { lightFamily | positional | spot, 0 }, false },
        { "light fetched", "DL_Lighting", { lightFamily | fetch | ambient | specular, 0 }, true },
        { "light fetched packed", "DL_Lighting", { lightFamily | fetch | depth24 | positional, 0 }, true },
        { "light fetched bloom", "DL_Lighting", { lightFamily | fetch | bloom | positional | spot, 0 }, true },
        { "light sampled fog", "DL_Lighting", { lightFamily | ambient | fog, 0 }, false },
        { "light sampled one shadow map", "DL_Lighting", { lightFamily | ambient | shadowMap, 0 }, false },
        { "light sampled cascade 2", "DL_Lighting", { lightFamily | shadowMap | cascade2 | fog, 0 }, false },
        { "light sampled volume shadows", "DL_Lighting", { lightFamily | volumeShadows | specular, 0 }, false },
        { "light fetched cascade 0", "DL_Lighting", { lightFamily | fetch | depth24 | shadowMap | cascade0, 0 }, true },
    };
    for (const Variant& v : variants) {
        if (v.needsFetch && !canFetch)
            continue;
        CvShaderPipeline* pipeline = shaderPipelineByName(v.name, v.key, 1);
        // The label and not the program name identifies the row in a failure, since many rows
        // share one name.
        expectProgramBuilds(pipeline, v.label);
        // Skinned variants read the bone indices and weights of every vertex.
        if ((v.key.w1 & bones) != 0 && pipeline != nullptr && pipeline->shader() != nullptr) {
            // The order is 0 or more when the built program has the attribute. The null checks
            // above keep a failed build from crashing the test here.
            EXPECT_GE(pipeline->shader()->attributeOrder(vertexAttributeIdOf("boneIndices")), 0) << v.label;
            EXPECT_GE(pipeline->shader()->attributeOrder(vertexAttributeIdOf("boneWeights")), 0) << v.label;
        }
    }
    // Both caches are emptied so that the variants built here are not found by the tests that
    // follow.
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Contexts, DeferredLightingGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
