// Whole frames on llvmpipe: the coloured-quad scene through its queue, the shared frame
// buffers and the forward lighting pass; with bloom, with multisampling alone, with the fog
// clear colour; the buffer-pair rotation and the reserved vertex bytes of an empty frame.
#include "GlTestSupport.h"
#include "GlslValidation.h"
#include "GoldenImage.h"
#include "engine/graphics/ColoredQuadScene.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/gl/CvShader_Gl.h"

#include <memory>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// What the capture point of the lighting pass saw (the screen after the scene and the bloom).
std::vector<std::uint8_t>& captured()
{
    static std::vector<std::uint8_t> pixels;
    return pixels;
}

void capture()
{
    std::vector<std::uint8_t>& pixels = captured();
    pixels.assign(static_cast<std::size_t>(64 * 48 * 4), 0);
    getGraphicsDriver()->readPixels(0, 0, 64, 48, 4, pixels.data());
}

class ForwardFrameGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetShadersForTests();
        resetLightingKeyMaskForTests();
        setLightingKeyMaskOnce();
        createShaderStateControllers();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        ASSERT_NE(graphics_->mainRenderPass(), nullptr);
        scene_ = std::make_unique<ColoredQuadScene>();
        RenderPassForwardLighting::setCaptureHook(&capture);
    }
    void TearDown() override
    {
        RenderPassForwardLighting::setCaptureHook(nullptr);
        scene_.reset();
        if (!IsSkipped())
            validateEveryBuiltShader();
        destroyShaderStateControllers();
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        GlGraphicsTest::TearDown();
    }

    // Runs one frame with the scene and returns the screen's pixels.
    std::vector<std::uint8_t> frame(bool withScene = true)
    {
        if (withScene)
            scene_->submit(graphics_->mainRenderPass());
        graphics_->finalRender();
        graphics_->flushReleases();
        scene_->queue()->clear();
        return captured();
    }

    // Every program a frame built (the blur stages included) passes glslangValidator too.
    static void validateEveryBuiltShader()
    {
        for (int slot = 0; slot < 4096; ++slot) {
            const auto* shader = dynamic_cast<const CvShader_Gl*>(shaderInSlot(slot));
            if (shader == nullptr || !shader->compiled())
                continue;
            for (bool vertex : { true, false }) {
                const std::string failure
                    = validateGlslStage(shader->glslText(), shader->glslVersion(), vertex, shader->name());
                EXPECT_TRUE(failure.empty()) << failure;
            }
        }
    }

    RenderPassForwardLighting& lighting()
    {
        return *static_cast<RenderPassForwardLighting*>(graphics_->mainRenderPass());
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<ColoredQuadScene> scene_;
};

TEST_P(ForwardFrameGl, TheColouredQuadSceneIsDrawnThroughTheQueueIntoTheScreen)
{
    const std::vector<std::uint8_t> out = frame();
    expectMatchesGolden(es3() ? "frame_quads" : "frame_quads_es2", screenWidth, screenHeight, out, 2, 8);
    // The red quarter (top left) and the clear colour between the quads.
    EXPECT_NEAR(pixelAt(out, screenWidth, 8, 40)[0], 0xE0, 3);
    EXPECT_EQ(pixelAt(out, screenWidth, 32, 2), (Rgba { 0, 0, 0, 255 }));
}

TEST_P(ForwardFrameGl, TheFiveQuadsShareOneRecordAndOneDraw)
{
    scene_->submit(graphics_->mainRenderPass());
    const auto [indexBytes, vertexBytes] = scene_->queue()->countGeometry();
    EXPECT_EQ(indexBytes, 5 * 2 * 6);
    // Positions (12 bytes) and colours (4) of 20 vertices.
    EXPECT_EQ(vertexBytes, 20 * 16);
    ASSERT_NE(scene_->queue()->records(), nullptr);
    EXPECT_EQ(scene_->queue()->records()->itemCount, 5);
    EXPECT_EQ(scene_->queue()->records()->next, nullptr);
    scene_->queue()->releaseRecords();
    scene_->queue()->clear();
}

TEST_P(ForwardFrameGl, AFrameWithoutDrawablesStillMapsTheReservedBytesAndMovesToTheNextBufferPair)
{
    std::vector<std::int32_t> slots;
    for (int i = 0; i < 4; ++i) {
        slots.push_back(graphics_->frameSlot());
        frame(false);
        EXPECT_EQ(graphics_->lastMappedVertexBytes(), IGraphics::reservedVertexBytes);
        EXPECT_EQ(graphics_->frameGeometryCounts, (std::array<std::int32_t, 4> {}));
    }
    EXPECT_EQ(slots, (std::vector<std::int32_t> { 0, 1, 2, 0 }));
    EXPECT_NE(graphics_->getFrameVertexBuffer(), nullptr);
}

TEST_P(ForwardFrameGl, FogColoursTheClearWhenA3DLayerIsDrawn)
{
    static const int layer = 0;
    graphics_->setLinearFog(0x4080C0u, 10, 100);
    graphics_->setCurrentLayer3D(&layer);
    const std::vector<std::uint8_t> out = frame();
    expectMatchesGolden("frame_fog", screenWidth, screenHeight, out, 2, 8);
    EXPECT_NEAR(pixelAt(out, screenWidth, 32, 2)[2], 0xC0, 2);
    graphics_->resetFrameValues();
    graphics_->disableFog();
}

TEST_P(ForwardFrameGl, FogWithoutA3DLayerClearsToBlack)
{
    graphics_->setLinearFog(0x4080C0u, 10, 100);
    const std::vector<std::uint8_t> out = frame();
    EXPECT_EQ(pixelAt(out, screenWidth, 32, 2), (Rgba { 0, 0, 0, 255 }));
    graphics_->disableFog();
}

TEST_P(ForwardFrameGl, BloomBrightensTheSceneAroundItsBrightQuads)
{
    lighting().enableBloom();
    const std::vector<std::uint8_t> out = frame();
    expectMatchesGolden(es3() ? "frame_bloom" : "frame_bloom_es2", screenWidth, screenHeight, out, 3, 24);
    // The yellow quad's glow reaches into the black gap beside it.
    EXPECT_GT(pixelAt(out, screenWidth, 32, 12)[0], 0);
    // Extraction, then a horizontal and a vertical blur: the blend reads the last one.
    EXPECT_EQ(lighting().bloomIndex, 1);
    // Each stage of the blur shader was built and compiled.
    int stages = 0;
    for (int slot = 0; slot < 4096; ++slot) {
        const CvShader* shader = shaderInSlot(slot);
        if (shader != nullptr && shader->name() == "Blur" && shader->compiled())
            ++stages;
    }
    EXPECT_EQ(stages, 4);
    lighting().disableBloom();
}

TEST_P(ForwardFrameGl, MultisamplingWithoutBloomKeepsTheResolvedSceneOnTheScreen)
{
    if (!es3())
        GTEST_SKIP() << "multisampling is an OpenGL ES 3 feature";
    lighting().enableMultisample();
    const std::vector<std::uint8_t> out = frame();
    expectMatchesGolden("frame_multisample", screenWidth, screenHeight, out, 3, 24);
    EXPECT_NEAR(pixelAt(out, screenWidth, 8, 40)[0], 0xE0, 3);
    lighting().disableMultisample();
}

TEST_P(ForwardFrameGl, MultisamplingOnOpenGlEs2DoesNothing)
{
    if (es3())
        GTEST_SKIP() << "OpenGL ES 2 only";
    lighting().enableMultisample();
    EXPECT_FALSE(lighting().multisampleEnabled);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ForwardFrameGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
