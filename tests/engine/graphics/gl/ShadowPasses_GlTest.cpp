// The shadow passes and the screenshot capture on llvmpipe: cascade set-up of the shadow-map
// pass, the release rules of both shadow passes, their sizes, and a captured picture.
#include "GlTestSupport.h"
#include "GlslValidation.h"
#include "GoldenImage.h"
#include "PassTestSupport.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ScreenshotCapture.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/CvTexture_Gl.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Fixture for tests that change shared state on the graphics object, such as the shadow mode and
// the screenshot request. The main light comes from the fixture's own fields through a hook, so a
// test can switch it off without a scene.
class ShadowPassesGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // Without a context there is no graphics object to fetch, so the hooks are not installed
        // either.
        if (IsSkipped() || HasFatalFailure())
            return;
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        SceneLightHooks hooks;
        // The lambda captures the fixture and reads both fields at each call, so a test that flips
        // hasLight_ halfway through takes effect at once without installing the hook again.
        hooks.findMainLight = [this](MainLightView& out) {
            out = light_;
            return hasLight_;
        };
        setSceneLightHooks(hooks);
    }
    void TearDown() override
    {
        // The hook points into this fixture, which is destroyed after the test, so it must not
        // stay installed.
        resetSceneLightHooksForTests();
        resetScreenshotCaptureForTests();
        GlGraphicsTest::TearDown();
    }

    IGraphics* graphics_ = nullptr;
    MainLightView light_;
    bool hasLight_ = true;
};

// One row of the cascade test. The two switches cascaded and onePass are inputs; cascades and
// repeated are what the queues should record. The list holds one cascade index per expected draw,
// so its length is also the number of times each queue is drawn.
struct CascadeCase {
    const char* name;
    bool cascaded;
    bool onePass;
    std::vector<int> cascades;
    bool repeated;
};

TEST_P(ShadowPassesGl, TheShadowMapDrawsBothQueuesPerCascadeAndLeavesTheCascadeIndexAtMinusOne)
{
    // With cascades off, each queue is drawn once over the whole 1536 map. Separate cascades draw
    // each queue four times, once per quadrant. In one pass, each queue is drawn once with index 0
    // in the first quadrant, and the repeated flag tells the renderable to cover the other
    // cascades itself.
    const std::vector<CascadeCase> cases {
        { "cascades off", false, true, { 0 }, false },
        { "separate cascades", true, false, { 0, 1, 2, 3 }, false },
        { "one pass repeated by the renderable", true, true, { 0 }, true },
    };
    for (const CascadeCase& c : cases) {
        // The pass and both recording queues are new for each row, so the counts below start at
        // zero and hold this row's draws alone.
        RenderPassShadowMap pass(1536);
        RecordingQueue first;
        RecordingQueue second;
        pass.addQueue(0, &first);
        pass.addQueue(1, &second);
        graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
        graphics_->shadowMapCascaded = c.cascaded;
        getGraphicsDriver()->allowSinglePassCascades = c.onePass;
        pass.prepareFrame();
        pass.render();
        // These two size checks are assertions because the loop below uses the same index for the
        // expected list and for both recordings.
        ASSERT_EQ(first.seen.size(), c.cascades.size()) << c.name;
        ASSERT_EQ(second.seen.size(), c.cascades.size()) << c.name;
        for (std::size_t i = 0; i < c.cascades.size(); ++i) {
            EXPECT_EQ(first.seen[i].cascade, c.cascades[i]) << c.name;
            EXPECT_EQ(second.seen[i].cascade, c.cascades[i]) << c.name;
            EXPECT_EQ(first.seen[i].repeated, c.repeated) << c.name;
            if (c.cascaded) {
                // This also holds for the one-pass row, where the expected viewport is quadrant 0
                // and not the whole map.
                EXPECT_EQ(first.seen[i].viewport, RenderPassShadowMap::quadrant(1536, c.cascades[i])) << c.name;
            } else {
                EXPECT_EQ(first.seen[i].viewport, (std::array<std::int32_t, 4> { 0, 0, 1536, 1536 })) << c.name;
            }
        }
        // Both values live outside the pass, on the graphics object and on the driver, so a value
        // left over from the last cascade would reach whatever is drawn next.
        EXPECT_EQ(graphics_->viewRecordOverride, -1) << c.name;
        EXPECT_FALSE(getGraphicsDriver()->drawCascadesRepeated) << c.name;
    }
    getGraphicsDriver()->allowSinglePassCascades = true;
}

// Renders once in shadow mapping first, so that there is a texture to release; otherwise the
// checks for the other modes would pass on a map that had never been allocated.
TEST_P(ShadowPassesGl, OutsideShadowMappingTheMapHoldsNoGpuMemoryAndDrawsNothing)
{
    RenderPassShadowMap pass(512);
    RecordingQueue first;
    pass.addQueue(0, &first);
    graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
    pass.prepareFrame();
    pass.render();
    EXPECT_TRUE(hasGpuTexture(pass.depthTexture()));
    for (const int mode : { 0, 1 }) {
        graphics_->shadowMode = mode;
        pass.prepareFrame();
        pass.render();
        EXPECT_FALSE(hasGpuTexture(pass.depthTexture())) << mode;
        EXPECT_FALSE(pass.isActive()) << mode;
    }
    // The single draw comes from the first frame; the two frames in the other modes added none.
    EXPECT_EQ(first.seen.size(), 1u);
    // The right mode is restored before the light is removed, which leaves the missing light as
    // the only reason for the answer to be false.
    graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
    hasLight_ = false;
    EXPECT_FALSE(pass.hasVisibleQueues()) << "no main light";
}

TEST_P(ShadowPassesGl, ANewMapSizeDropsTheFramebufferAndResizesTheTexture)
{
    RenderPassShadowMap pass(1024);
    RecordingQueue first;
    pass.addQueue(0, &first);
    graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
    pass.prepareFrame();
    ASSERT_FALSE(pass.framebuffer()->dirty());
    pass.setMapSize(1024);
    EXPECT_FALSE(pass.framebuffer()->dirty()) << "the same size changes nothing";
    // The two halves of a resize happen at different times: the texture reports its new width at
    // once, while the framebuffer is only marked dirty and waits for the next prepareFrame().
    pass.setMapSize(2048);
    EXPECT_TRUE(pass.framebuffer()->dirty());
    EXPECT_EQ(pass.depthTexture()->width(), 2048);
    pass.prepareFrame();
    EXPECT_FALSE(pass.framebuffer()->dirty()) << "rebuilt at the next frame";
}

// The order of the list is part of what is checked, since the passes are looked up by position.
// The casts to the concrete types then confirm which pass stands where.
TEST_P(ShadowPassesGl, TheGraphicsObjectListsTheVolumetricPassThenTheShadowMapThenTheLightingPass)
{
    const auto& passes = graphics_->renderPasses();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_NE(dynamic_cast<RenderPassVolumetricShadows*>(passes[0].get()), nullptr);
    auto* shadowMap = dynamic_cast<RenderPassShadowMap*>(passes[1].get());
    ASSERT_NE(shadowMap, nullptr);
    // Bucket 0 and bucket 1 must start with the graphics object's own queues of the same number,
    // which ties what is submitted there to what the map draws.
    EXPECT_EQ(shadowMap->bucket(0).front(), graphics_->shadowMapQueue(0));
    EXPECT_EQ(shadowMap->bucket(1).front(), graphics_->shadowMapQueue(1));
    EXPECT_EQ(graphics_->getShadowMapTexture(), shadowMap->depthTexture());
    EXPECT_STREQ(passes[2]->className(), "RenderPassForwardLighting");
    EXPECT_EQ(graphics_->getDeferredPass(), nullptr) << "the forward renderer is in use";
    std::vector<std::unique_ptr<RenderPass>> deferred;
    deferred.push_back(std::make_unique<RenderPassDeferredLighting>());
    // Replacing the list with one that has no shadow-map pass shows that the texture getter
    // depends on the current list and does not keep an earlier answer.
    graphics_->setRenderPasses(std::move(deferred));
    EXPECT_EQ(graphics_->getShadowMapTexture(), nullptr) << "no shadow-map pass in the list";
}

// Each release is checked against a texture known to exist: the targets are created, dropped by
// the mode, created again, and then dropped by the scale of 0.1. Nothing changes until render() is
// called, so every change of mode or scale is followed by one.
TEST_P(ShadowPassesGl, TheVolumetricPassReleasesItsTargetsOutsideVolumetricShadowsOrBelowTheSmallestScale)
{
    RenderPassVolumetricShadows* pass = graphics_->volumetricShadowsPass();
    ASSERT_NE(pass, nullptr);
    graphics_->shadowMode = RenderPassVolumetricShadows::volumetricMode;
    pass->setResolutionScale(1.0f);
    pass->render();
    EXPECT_TRUE(hasGpuTexture(pass->shadowTexture()));
    graphics_->shadowMode = 2;
    pass->render();
    EXPECT_FALSE(hasGpuTexture(pass->shadowTexture()));
    EXPECT_FALSE(pass->isActive());
    graphics_->shadowMode = RenderPassVolumetricShadows::volumetricMode;
    pass->render();
    EXPECT_TRUE(hasGpuTexture(pass->shadowTexture()));
    pass->setResolutionScale(0.1f);
    pass->render();
    EXPECT_FALSE(hasGpuTexture(pass->shadowTexture()));
    // Without a main light nothing is bound, cleared or released.
    pass->setResolutionScale(1.0f);
    // Renders once more with the light on, because the step before released the texture and the
    // check below needs one that can survive.
    pass->render();
    hasLight_ = false;
    pass->render();
    EXPECT_TRUE(hasGpuTexture(pass->shadowTexture()));
}

TEST_P(ShadowPassesGl, TheGameSquareIsCapturedAt256By256)
{
    CvFramebuffer* screen = getScreenFramebuffer(0);
    ASSERT_NE(screen, nullptr);
    screen->setClearColor(0, 0, 0, 1);
    screen->buildAttachments();
    screen->bind();
    // Left half red, right half green, a blue bar across the top.
    drawQuad(-1, -1, 0, 1, 0, false, { 1, 0, 0, 1 });
    drawQuad(0, -1, 1, 1, 0, false, { 0, 1, 0, 1 });
    drawQuad(-1, 0.5f, 1, 1, -0.5f, false, { 0, 0, 1, 1 });
    // As the application sets it: rows are flipped exactly when the screen texture is the
    // display surface (read back bottom row first), so the picture comes top row first.
    setFlipScreenshots(false);
    const bool topRowFirst = screen->colorTexture(0)->displaySurface();
    const ScreenMetrics& metrics = screenMetrics();
    // The largest centred square, in stage units. A stage of 480 by 320 gives a side of 320 with
    // its left edge at (480 - 320) * 0.5 = 80 and its top at 0. Centring keeps the border between
    // red and green in the middle of the picture.
    const float side = std::min(metrics.stageWidth, metrics.stageHeight);
    graphics_->requestScreenshot(
        256, 256, (metrics.stageWidth - side) * 0.5f, (metrics.stageHeight - side) * 0.5f, side, side);
    ASSERT_TRUE(graphics_->screenshotRequest.requested);
    captureScreenshotIfRequested();
    EXPECT_FALSE(graphics_->screenshotRequest.requested);
    const std::vector<std::uint8_t>& rgb = graphics_->screenshotPixels();
    ASSERT_EQ(rgb.size(), 256u * 256u * 3u);
    // Bottom row first for the comparison.
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < 256; ++row) {
        // Turns the rows over when the picture came top row first: row 0 then reads source row
        // 255, and its pixel at x = 10 starts at byte (255 * 256 + 10) * 3 = 195870. Rows are
        // tightly packed RGB, and an opaque alpha is added because the comparison takes four bytes
        // per pixel.
        const int source = topRowFirst ? 255 - row : row;
        for (int x = 0; x < 256; ++x) {
            const std::size_t i = static_cast<std::size_t>((source * 256 + x) * 3);
            rgba.insert(rgba.end(), { rgb[i], rgb[i + 1], rgb[i + 2], 255 });
        }
    }
    expectMatchesGolden("screenshot_square", 256, 256, rgba, 2, 64);
    // The points are counted from the bottom row. Where the square spans the full height of the
    // screen, the blue bar from 0.5 to 1 covers the rows from 192 up, so row 250 is blue while row
    // 10 still shows the two halves.
    EXPECT_EQ(pixelAt(rgba, 256, 10, 10), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(rgba, 256, 245, 10), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelAt(rgba, 256, 128, 250), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));
}

TEST_P(ShadowPassesGl, ACaptureOutsideTheAttachmentIsClampedAndAnEmptyOneIsDropped)
{
    CvFramebuffer* screen = getScreenFramebuffer(0);
    screen->buildAttachments();
    screen->bind();
    const ScreenMetrics& metrics = screenMetrics();
    // Half the crop lies right of the screen: the read keeps to the attachment.
    graphics_->requestScreenshot(
        16, 16, metrics.stageWidth * 0.75f, 0, metrics.stageHeight * 0.5f, metrics.stageHeight * 0.5f);
    captureScreenshotIfRequested();
    // Clamping reduces what is read, not what is delivered: the picture still has the requested 16
    // by 16 pixels, 768 bytes.
    EXPECT_EQ(graphics_->screenshotPixels().size(), 16u * 16u * 3u);
    graphics_->onScreenshotReady(nullptr);
    // Wholly outside: dropped with a logged error.
    graphics_->requestScreenshot(16, 16, metrics.stageWidth * 2.0f, 0, 10, 10);
    captureScreenshotIfRequested();
    EXPECT_TRUE(graphics_->screenshotPixels().empty());
    EXPECT_FALSE(graphics_->screenshotRequest.requested);
}

TEST_P(ShadowPassesGl, EveryShadowVolumeProgramThePassBuildsTranslatesValidatesAndLinks)
{
    resetShadersForTests();
    struct Variant {
        const char* name;
        std::uint64_t bits;
        int pipelineIndex;
    };
    constexpr std::uint64_t directional = 1ull << KeyBit::CUSTOM_STATE_1_ENABLED;
    constexpr std::uint64_t staticRing = 1ull << 13;
    // The two flags are independent, so the plain volume is built with neither, with each alone
    // and with both. The fading program is built with one key only.
    const Variant variants[] = {
        { "ShadowVolume", 0, 49 },
        { "ShadowVolume", directional, 49 },
        { "ShadowVolume", staticRing, 49 },
        { "ShadowVolume", directional | staticRing, 49 },
        { "ShadowVolumeFade", directional | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED), 1 },
    };
    for (const Variant& v : variants)
        expectProgramBuilds(shaderPipelineByName(v.name, ShaderKey { v.bits, 0 }, v.pipelineIndex), v.name);
    // Drops what was built here, so that later tests do not find these programs and sources in the
    // caches.
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}

TEST_P(ShadowPassesGl, TheMinimalBuiltInProgramsAndBothSsaoStagesBuild)
{
    resetShadersForTests();
    // A multi-bit value rather than a single flag: 4 shifted by 60 sets bit 62, and the 6 in the
    // bloom row sets bits 61 and 62. The two Ssao rows share the index and this value and differ
    // only in the custom state bit.
    constexpr std::uint64_t ssaoFamily = 4ull << 60;
    struct Builtin {
        const char* name;
        int index;
        std::uint64_t bits;
    };
    const Builtin builtins[] = {
        { "DL_NoLight", 2, 0 },
        { "ShadowMap", 3, 0 },
        { "Ssao main", 4, ssaoFamily },
        { "Ssao composition", 4, ssaoFamily | (1ull << KeyBit::CUSTOM_STATE_1_ENABLED) },
        { "PerPixelMultipleLights", 5, 0 },
        { "Blur bloom from alpha", 6, (6ull << 60) | (1ull << 8) | (1ull << 12) },
    };
    // The name is only a label for the failure message here; the index selects the pipeline,
    // unlike in the test above, where the name does.
    for (const Builtin& b : builtins)
        expectProgramBuilds(builtinPipeline(b.index, ShaderKey { b.bits, 0 }, 1), b.name);
    // The material program's shadow variants: casters, alpha-tested casters, map sampling and
    // the volumetric shadow texture.
    constexpr std::uint64_t caster = 1ull << 17;
    constexpr std::uint64_t alphaTested = (1ull << KeyBit::TEXTURE_ENABLED) | (1ull << 52);
    constexpr std::uint64_t shadowMap = (1ull << 34) | (1ull << 36);
    constexpr std::uint64_t cascadedMap = 1ull << 34;
    // A key has two words. The caster bit goes into the second, while the texture and map-sampling
    // bits go into the first, so swapping the two would ask for different variants.
    const std::array<ShaderKey, 8> materials { { { 0, caster }, { alphaTested, caster }, { shadowMap, 0 },
        { shadowMap | (1ull << 39) | (1ull << 40), 0 }, { 1ull << 45, 0 }, { shadowMap | (1ull << 45), 0 },
        { cascadedMap, 0 }, { cascadedMap | (1ull << 39) | (1ull << 40), 0 } } };
    // The comparison-sampler variants exist only where the driver has comparison samplers.
    constexpr std::uint64_t samplerBit = 1ull << 39;
    for (const ShaderKey& key : materials) {
        // Only the two keys with bit 39 depend on the driver; the other six are built in every
        // context.
        if ((key.w0 & samplerBit) == 0 || getGraphicsDriver()->supportsShadowSamplers)
            expectProgramBuilds(builtinPipeline(0, key, 1), "FL_PBR shadow variant");
    }
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}

// Goes through finalRender() instead of calling the capture directly, so it shows that the frame
// itself picks up a waiting request and clears it.
TEST_P(ShadowPassesGl, TheForwardFrameServesARequestBeforeTheOverlays)
{
    const ScreenMetrics& metrics = screenMetrics();
    graphics_->requestScreenshot(32, 24, 0, 0, metrics.stageWidth, metrics.stageHeight);
    ASSERT_TRUE(graphics_->screenshotRequest.requested);
    graphics_->finalRender();
    EXPECT_FALSE(graphics_->screenshotRequest.requested);
    EXPECT_EQ(graphics_->screenshotPixels().size(), 32u * 24u * 3u);
    graphics_->onScreenshotReady(nullptr);
}

TEST_P(ShadowPassesGl, AtNinetyDegreesTheCropAndBothSizesAreExchanged)
{
    CvFramebuffer* screen = getScreenFramebuffer(0);
    screen->buildAttachments();
    screen->bind();
    const ScreenMetrics& metrics = screenMetrics();
    // The last value tests the tolerance: 89.995 is 0.005 away from 90, within the 0.01 allowed,
    // so it counts as rotated. The sign does not matter, which is why -90 gives the same size as
    // 90.
    for (const float rotation : { 0.0f, 90.0f, -90.0f, 89.995f }) {
        ScreenshotHooks hooks;
        // The angle is captured by value, so the stored hook does not refer to the loop variable
        // after the iteration ends.
        hooks.deviceRotation = [rotation] { return rotation; };
        setScreenshotHooks(hooks);
        graphics_->requestScreenshot(24, 32, 0, 0, metrics.stageHeight * 0.5f, metrics.stageWidth * 0.5f);
        ASSERT_TRUE(graphics_->screenshotRequest.requested);
        captureScreenshotIfRequested();
        // Rotated, the picture keeps the device's native orientation.
        const bool rotated = std::fabs(std::fabs(rotation) - 90.0f) <= 0.01f;
        // A request for 24 by 32 is reported as 32 by 24 when rotated and unchanged at 0 degrees.
        EXPECT_EQ(graphics_->screenshotSize(),
            (rotated ? std::array<std::int32_t, 2> { 32, 24 } : std::array<std::int32_t, 2> { 24, 32 }))
            << rotation;
        graphics_->onScreenshotReady(nullptr);
    }
}

TEST_P(ShadowPassesGl, InvalidatedShadowsDropTheStaticVolumesAndAskForStaticCastersOnce)
{
    RenderPassVolumetricShadows* pass = graphics_->volumetricShadowsPass();
    // Applying the start-up options invalidates the shadows once; let that settle first.
    graphics_->update(0.0f);
    ShadowVolumeRecord record;
    // The list links to a record on this function's stack, so the record has to be out of the list
    // before the test returns; the invalidation below empties it.
    ShadowCasterList::pushFront(&record, pass->staticCasters);
    // The handler is passed as a plain function pointer and cannot capture, so the counter has to
    // be static. A static keeps its value between the runs for the two contexts, hence the
    // separate assignment to zero.
    static int asked = 0;
    asked = 0;
    graphics_->addEventListener(GRAPHICS_EVENT_SHADOWS_REBUILT, Functor(+[](Event*) { ++asked; }));
    // An update without an invalidation is the control case: no event is sent and the record stays
    // in the list.
    graphics_->update(0.0f);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(pass->staticCasters, &record);
    graphics_->invalidateShadows();
    graphics_->update(0.0f);
    // The second update must not send the event again, since one invalidation asks for the static
    // casters once.
    graphics_->update(0.0f);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pass->staticCasters, nullptr);
    // Without this the handler would stay registered on the graphics object and go on counting
    // after the test.
    graphics_->removeEventListeners(GRAPHICS_EVENT_SHADOWS_REBUILT);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Contexts, ShadowPassesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
