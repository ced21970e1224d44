// Whole frames on llvmpipe: the coloured-quad scene through its queue, the shared frame
// buffers and the forward lighting pass; with bloom, with multisampling alone, with the fog
// clear colour; the buffer-pair rotation and the reserved vertex bytes of an empty frame.
#include "GlTestSupport.h"
#include "GlslValidation.h"
#include "GoldenImage.h"
#include "engine/graphics/ColoredQuadScene.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderQueueObscuredObjects.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/CvShader_Gl.h"

#include <memory>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// What the capture point of the lighting pass saw (the screen after the scene and the bloom).
std::vector<std::uint8_t>& captured()
{
    // The capture hook is a plain function and cannot carry state, so it and the tests share this
    // one vector. Each capture replaces the pixels of the one before.
    static std::vector<std::uint8_t> pixels;
    return pixels;
}

void capture()
{
    std::vector<std::uint8_t>& pixels = captured();
    // Zeroing first means that a read that fails shows up as black and transparent, not as the
    // previous frame. The size is 64 x 48 pixels of four bytes, 12288 in all.
    pixels.assign(static_cast<std::size_t>(64 * 48 * 4), 0);
    getGraphicsDriver()->readPixels(0, 0, 64, 48, 4, pixels.data());
}

// Fixture that renders whole frames through the main render pass and picks up the screen through
// the capture hook. TearDown checks the generated GLSL of everything a test compiled, so a frame
// with the right pixels can still fail on an invalid shader.
class ForwardFrameGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        ASSERT_NE(graphics_->mainRenderPass(), nullptr);
        scene_ = std::make_unique<ColoredQuadScene>();
        RenderPassForwardLighting::setCaptureHook(&capture);
    }
    void TearDown() override
    {
        // The hook is removed before anything is torn down, so no later frame calls it.
        RenderPassForwardLighting::setCaptureHook(nullptr);
        scene_.reset();
        // Runs before endMaterialShaders, while the compiled shaders are still in their slots.
        if (!IsSkipped())
            validateEveryBuiltShader();
        endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

    // Runs one frame with the scene and returns the screen's pixels.
    std::vector<std::uint8_t> frame(bool withScene = true)
    {
        if (withScene)
            scene_->submit(graphics_->mainRenderPass());
        // finalRender reaches the capture hook, which fills the vector returned below.
        graphics_->finalRender();
        graphics_->flushReleases();
        // The quads would otherwise still be queued when the next frame submits them again.
        scene_->queue()->clear();
        return captured();
    }

    // Every program a frame built (the blur stages included) passes glslangValidator too.
    static void validateEveryBuiltShader()
    {
        for (int slot = 0; slot < 4096; ++slot) {
            // An empty slot gives a null pointer, which dynamic_cast passes through, so the test
            // below covers empty slots and other shader types alike.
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
        // An unchecked cast, which holds as long as the main render pass is the forward lighting
        // pass.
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
    // Column 32 is the middle of the 64-pixel screen, in the gap between the quads. Nothing is
    // drawn there, so the clear colour is compared exactly.
    EXPECT_EQ(pixelAt(out, screenWidth, 32, 2), (Rgba { 0, 0, 0, 255 }));
}

TEST_P(ForwardFrameGl, TheFiveQuadsShareOneRecordAndOneDraw)
{
    scene_->submit(graphics_->mainRenderPass());
    const auto [indexBytes, vertexBytes] = scene_->queue()->countGeometry();
    // Five quads of two triangles, each with three 16-bit indices of 6 bytes together: 60 bytes.
    EXPECT_EQ(indexBytes, 5 * 2 * 6);
    // Positions (12 bytes) and colours (4) of 20 vertices.
    EXPECT_EQ(vertexBytes, 20 * 16);
    ASSERT_NE(scene_->queue()->records(), nullptr);
    EXPECT_EQ(scene_->queue()->records()->itemCount, 5);
    EXPECT_EQ(scene_->queue()->records()->next, nullptr);
    // No frame is rendered here, so the test has to give back the records that countGeometry
    // built.
    scene_->queue()->releaseRecords();
    scene_->queue()->clear();
}

TEST_P(ForwardFrameGl, AMergedDrawOfPositionInterpolatingItemsTakesThePipelineOfTheProgramItsVerticesAreLaidOutFor)
{
    scene_->submit(graphics_->mainRenderPass());
    RenderQueue* queue = scene_->queue();
    // Called for its side effect: it builds the records that the next line reads.
    queue->countGeometry();
    DrawRecord* record = queue->records();
    ASSERT_NE(record, nullptr);
    // With a single item there would be no merging and the test would prove nothing.
    ASSERT_GT(record->itemCount, 1);
    // The quads draw through the variant of their program that interpolates keyed positions;
    // their merged vertices are written at their frame for the variant without it.
    CvShader* own = record->state->resolveProgram();
    ASSERT_NE(own, nullptr);
    ShaderKey key = own->key();
    key.w0 |= 1ull << KeyBit::POSITION_INTERPOLATE_ENABLED;
    // Variants are requested from the base shader. If own has no base it is the base itself.
    CvShader* interpolating = (own->baseShader() != nullptr ? own->baseShader() : own)->variant(key);
    ASSERT_NE(interpolating, nullptr);
    // The program is changed in every item after merging, so recordProgram has to work out the
    // layout's program from items that all name the interpolating one.
    for (RenderItem* item = record->firstItem; item != nullptr; item = item->recordNext)
        item->state.program = interpolating;
    CvShader* laidOut = RenderQueue::recordProgram(*record);
    ASSERT_NE(laidOut, nullptr);
    EXPECT_NE(laidOut, interpolating);
    // No frame has run, so nothing else has compiled these programs. Both are compiled so that a
    // wrong choice would still draw and show up in the final comparison.
    for (CvShader* program : { laidOut, interpolating }) {
        if (!program->compiled())
            program->compile();
    }
    std::int32_t indexAt = 0;
    std::int32_t vertexAt = 0;
    // The vertices have to be in the frame's buffer before drawRecord uses them. Both positions
    // start at zero because this is the only queue written.
    queue->writeGeometry(nullptr, graphics_->getFrameVertexBuffer(), nullptr, nullptr, indexAt, vertexAt);
    queue->drawRecord(record, false);
    auto* shared = static_cast<CvRenderableObject_Gl*>(getGraphicsDriver()->getSharedRenderable());
    ASSERT_NE(shared->currentPipeline(), nullptr);
    // The shared renderable remembers the pipeline it last drew with, which reveals the choice
    // made inside drawRecord.
    EXPECT_EQ(shared->currentPipeline()->shader(), laidOut);
    queue->releaseRecords();
    queue->clear();
}

TEST_P(ForwardFrameGl, AFrameWithoutDrawablesStillMapsTheReservedBytesAndMovesToTheNextBufferPair)
{
    std::vector<std::int32_t> slots;
    for (int i = 0; i < 4; ++i) {
        // Read before the frame, since rendering moves on to the next pair. Four frames over three
        // pairs give 0, 1, 2 and then 0 again.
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
    // The gap shows the clear colour, and 0xC0 is the blue byte of the fog colour 0x4080C0.
    EXPECT_NEAR(pixelAt(out, screenWidth, 32, 2)[2], 0xC0, 2);
    // Takes back the layer set above, so that nothing keeps pointing at it.
    graphics_->resetFrameValues();
    graphics_->disableFog();
}

TEST_P(ForwardFrameGl, FogWithoutA3DLayerClearsToBlack)
{
    // The same fog as in the test before but with no layer set: fog alone must not colour the
    // clear.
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
    // The total is compared exactly, so a stage that stayed uncompiled fails the test just as a
    // surplus one does.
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
    // The inside of a flat quad has the same colour in every sample, so resolving must leave its
    // red unchanged.
    EXPECT_NEAR(pixelAt(out, screenWidth, 8, 40)[0], 0xE0, 3);
    lighting().disableMultisample();
}

TEST_P(ForwardFrameGl, MultisamplingOnOpenGlEs2DoesNothing)
{
    if (es3())
        GTEST_SKIP() << "OpenGL ES 2 only";
    lighting().enableMultisample();
    // The request is refused outright and not stored for later.
    EXPECT_FALSE(lighting().multisampleEnabled);
}

// An object that hides others; what it hides is filled with its colour.
class Occluder : public RenderOwner {
public:
    explicit Occluder(std::uint32_t rgba)
        : color_(rgba)
    {
    }
    // The colour is packed with red in the top byte and alpha in the lowest, as the test below
    // builds it.
    std::int32_t occlusionColor() const override { return static_cast<std::int32_t>(color_); }

private:
    std::uint32_t color_;
};

// A grey quad in clip space over columns [x0, x1], owned by an occluder.
struct HiddenQuad {
    HiddenQuad(float x0, float x1, RenderOwner* owner, CvIndexBuffer* indices)
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        // The order is lower left, lower right, upper left, upper right, which the shared indices
        // 0, 1, 2 and 2, 1, 3 turn into two triangles.
        for (auto [x, y] :
            { std::pair { x0, -0.5f }, std::pair { x1, -0.5f }, std::pair { x0, 0.5f }, std::pair { x1, 0.5f } })
            positions.append3f(x, y, 0);
        geometry.addStream(&positions);
        range.set(indices, 0, 2, IndexRange::indexType16);
        item.owner = owner;
        item.setGeometry(1, &geometry, &range, nullptr, false, 0);
        item.sharedBuffer = 1;
        item.batchLimit = 4;
        // The positions are already in clip space, so a transform would move the quad out of its
        // columns.
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.setColor(static_cast<std::int32_t>(0x404040FFu));
        item.state.setShaderType(ColoredQuadScene::layerTag + 1);
        // Comes after the feature, colour and shader type are set, so that the key reflects them.
        item.state.rebuildKey();
        item.state.updateTextureUnits();
    }
    VertexStream positions;
    Geometry geometry;
    IndexRange range;
    RenderItem item;
};

TEST_P(ForwardFrameGl, MoreOccludersThanMaskLevelsFillEveryHiddenObjectWithItsOccludersColour)
{
    constexpr int groups = 10;
    RenderQueueObscuredObjects queue("obscured", 0);
    queue.shader = builtinShader(0);
    queue.controller = shaderStateController(0);
    queue.depthTest = false;
    queue.depthWrite = false;
    registerRenderQueue(ColoredQuadScene::layerTag + 1, &queue);
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    const std::uint16_t quad[6] = { 0, 1, 2, 2, 1, 3 };
    std::memcpy(indices->allocCpuData(sizeof quad, false), quad, sizeof quad);
    std::vector<std::unique_ptr<Occluder>> occluders;
    std::vector<std::unique_ptr<HiddenQuad>> quads;
    for (int g = 0; g < groups; ++g) {
        // Gives red values from 20 to 200, which fit in a byte and lie far enough apart to tell
        // the groups from one another with a tolerance of 2.
        const auto level = static_cast<std::uint32_t>(20 * (g + 1));
        occluders.push_back(std::make_unique<Occluder>((level << 24) | (0x80u << 16) | 0xFFu));
        // Ten columns of 0.2 fill clip space from -1 to 1. The inset of 0.02 on each side leaves a
        // gap between neighbours: group 0 covers -0.98 to -0.82.
        const float x0 = -1.0f + 0.2f * static_cast<float>(g);
        quads.push_back(std::make_unique<HiddenQuad>(x0 + 0.02f, x0 + 0.18f, occluders.back().get(), indices.get()));
        queue.addItem(&quads.back()->item);
    }
    graphics_->mainRenderPass()->addQueue(0, &queue);
    graphics_->finalRender();
    // The queue is a local object, so the pass and the registered list must both let go of it
    // before the test ends.
    graphics_->mainRenderPass()->removeQueue(&queue);
    clearRenderQueueList(ColoredQuadScene::layerTag + 1);
    const std::vector<std::uint8_t> out = captured();
    expectMatchesGolden(es3() ? "frame_obscured" : "frame_obscured_es2", screenWidth, screenHeight, out, 2, 8);
    for (int g = 0; g < groups; ++g) {
        // The column centre in pixels: group 0 gives 0.1 * 0.5 * 64 = 3.2, so column 3, and group
        // 9 gives 60.8, so column 60. The middle row lies inside every quad, as they span -0.5 to
        // 0.5 in height.
        const int x = static_cast<int>((0.1f + 0.2f * static_cast<float>(g)) * 0.5f * screenWidth);
        const Rgba seen = pixelAt(out, screenWidth, x, screenHeight / 2);
        EXPECT_NEAR(seen[0], 20 * (g + 1), 2) << "group " << g;
        EXPECT_NEAR(seen[1], 0x80, 2) << "group " << g;
    }
    graphics_->flushReleases();
}

INSTANTIATE_TEST_SUITE_P(Contexts, ForwardFrameGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
