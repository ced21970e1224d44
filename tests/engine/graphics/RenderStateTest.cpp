/*
 * Drives RenderState through its setters and compares the resulting queue, shader key, pipeline
 * bits, lights and draw decisions with expected values. The fixture resets the shared graphics
 * state around a test, and registers the queues it owns under one layer tag. A state finds its
 * queue from its class flags and that layer's list, so the order in which queues are added is part
 * of the input. Queues get their controllers or shaders before the state receives its tag, because
 * receiving the tag makes it look up a queue. The line width and specular tests need none of this
 * and run without the fixture.
 */
#include "engine/graphics/RenderState.h"

#include "GraphicsTestFakes.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Must not be zero, because a state whose tag is zero gets no queue.
constexpr int tag = 3;
// The layer tag shares the class flag word with the flags, so a test that assigns classFlags
// directly has to OR these bits in or the state would lose its layer.
constexpr std::uint32_t tagBits = static_cast<std::uint32_t>(tag) << ClassFlag::TAG_SHIFT;

// A shader that is never compiled.
class StubShader : public CvShader {
public:
    explicit StubShader(std::string name)
        : CvShader(std::move(name), ShaderKey {})
    {
    }
    void warmUp() override { }
    void compile() override { }
};

class RenderStateFixture : public testing::Test {
protected:
    void SetUp() override
    {
        resetGraphicsBootstrapForTests();
        resetLightTableForTests();
        resetMasksForTests();
        // The mask is global and filled once, so one left by a preceding test is emptied before
        // the next call fills it again.
        resetLightingKeyMaskForTests();
        setLightingKeyMaskOnce();
        createShaderStateControllers();
    }
    void TearDown() override
    {
        // The registered list works with pointers to queues that queues_ owns. They are destroyed
        // with the fixture, after TearDown, so the list is emptied while they still exist.
        clearRenderQueueList(tag);
        destroyShaderStateControllers();
        resetLightTableForTests();
        resetMasksForTests();
    }

    // Appends to the layer's list, so the order of calls is the lookup order. The returned pointer
    // stays valid when queues_ grows, since the vector moves the unique_ptr and not the queue.
    RenderQueue* addQueue(const std::string& name, std::uint32_t mask)
    {
        queues_.push_back(std::make_unique<RenderQueue>(name, mask));
        registerRenderQueue(tag, queues_.back().get());
        return queues_.back().get();
    }

    // The 3D layer's queues in its list order.
    void addLayer3DQueues()
    {
        // Combined masks stand before their parts: 8256 (8192 + 64) before 64, 40 (32 + 8) before
        // 8 and 32, and 2064 (2048 + 16) before 2048 and 16. With the parts first, a state
        // carrying both flags would stop at the more general queue. l3dOpaque is listed at both
        // ends, as the entry for no flags and as the fallback.
        const std::pair<const char*, std::uint32_t> list[]
            = { { "l3dOpaque", 0 }, { "l3dTopWithDepthSortedMasks", 8256 }, { "l3dTop", 64 }, { "l3dTopUi", 128 },
                  { "l3dBottom", 1 }, { "l3dOpaqueObscured", 1024 }, { "l3dSkyboxAlpha", 40 }, { "l3dSkybox", 8 },
                  { "l3dAlpha", 32 }, { "l3dOpaqueNoDepthWrite", 16384 }, { "l3dOrderedOpaque", 4 },
                  { "l3dOpaqueFirst", 512 }, { "l3dDiscreteAlphaIgnoreLighting", 2064 }, { "l3dDlAfter", 2048 },
                  { "l3dDiscreteAlpha", 16 }, { "l3dManualShader", 4096 }, { "l3dOpaque", 0 } };
        for (const auto& [name, mask] : list)
            addQueue(name, mask);
    }

    // Owns the queues; the registered list and the pointers returned by addQueue only borrow them.
    std::vector<std::unique_ptr<RenderQueue>> queues_;
};

struct QueueCase {
    std::uint32_t classFlags;
    const char* queue;
};

class RenderStateQueueLookup : public RenderStateFixture, public testing::WithParamInterface<QueueCase> { };

TEST_P(RenderStateQueueLookup, FindsTheQueueOfTheClassFlagsByTheLayersListOrder)
{
    addLayer3DQueues();
    RenderState state;
    state.init();
    state.classFlags = GetParam().classFlags | tagBits;
    // Assigning classFlags directly bypasses the setters, so the lookup has to be started by hand.
    state.updateQueue();
    ASSERT_NE(state.queue, nullptr);
    EXPECT_EQ(state.queue->name(), GetParam().queue);
}

// A queue matches when the state has all bits of its mask. Flags 32 | 64 fit both l3dTop and
// l3dAlpha, and l3dTop is listed earlier; 4096 | 2048 gives l3dDlAfter for the same reason. Flag 2
// alone fits no mask and ends at the closing l3dOpaque.
INSTANTIATE_TEST_SUITE_P(Layer3D, RenderStateQueueLookup,
    testing::Values(QueueCase { 0, "l3dOpaque" }, QueueCase { 2048, "l3dDlAfter" },
        QueueCase { 2048 | 16, "l3dDiscreteAlphaIgnoreLighting" }, QueueCase { 32, "l3dAlpha" },
        QueueCase { 32 | 64, "l3dTop" }, QueueCase { 8 | 32, "l3dSkyboxAlpha" }, QueueCase { 8, "l3dSkybox" },
        QueueCase { 8192 | 64, "l3dTopWithDepthSortedMasks" }, QueueCase { 4096 | 2048, "l3dDlAfter" },
        QueueCase { 4096, "l3dManualShader" }, QueueCase { 2, "l3dOpaque" }));

TEST_F(RenderStateFixture, TakesTheFirstMatchFromTheSecondEntryAndFallsBackToTheLast)
{
    RenderQueue* first = addQueue("first", 0);
    RenderQueue* second = addQueue("second", 32);
    RenderQueue* last = addQueue("last", 64);
    // Without flags the first entry is taken. Flags 96 contain both 32 and 64, and the earlier
    // entry wins. Flag 16 fits neither mask and falls to the last entry; it must not return to the
    // first, although a mask of 0 would fit anything.
    const std::pair<std::uint32_t, RenderQueue*> cases[]
        = { { 0, first }, { 32, second }, { 96, second }, { 16, last }, { 64, last } };
    for (const auto& [flags, expected] : cases) {
        RenderState state;
        state.init();
        state.classFlags = flags | tagBits;
        state.updateQueue();
        EXPECT_EQ(state.queue, expected) << "class flags " << flags;
    }
}

TEST_F(RenderStateFixture, ATagZeroStateHasNoQueueWhateverItsFlags)
{
    addQueue("only", 0);
    RenderState state;
    state.init();
    // The flags are set while the tag is still zero, so the lookup has no layer list to search.
    // Giving the state its tag afterwards repeats the lookup, and the single registered queue is
    // found.
    state.addClassFlags(ClassFlag::BLENDING | ClassFlag::TOP);
    EXPECT_EQ(state.queue, nullptr);
    state.setShaderType(tag);
    EXPECT_NE(state.queue, nullptr);
}

TEST_F(RenderStateFixture, AnOutOfTableLayerTagIsRefusedAndChangesNothing)
{
    RenderState state;
    state.init();
    state.setShaderType(tag);
    // 300 lies beyond the layer table. The preceding valid tag has to survive, which is why it is
    // set first.
    state.setShaderType(300);
    EXPECT_EQ(state.layerTag(), static_cast<std::uint32_t>(tag));
}

TEST_F(RenderStateFixture, TurningLightingOffMovesTheStateToTheUnlitQueue)
{
    addLayer3DQueues();
    RenderState state;
    state.init();
    state.setShaderType(tag);
    // A state starts unlit after init, so its first queue is the one for flag 2048. Enabling
    // lighting clears UNLIT, leaves no flag that selects a special queue and so leads to
    // l3dOpaque.
    EXPECT_EQ(state.queue->name(), "l3dDlAfter");
    state.setLightingEnabled(true);
    EXPECT_EQ(state.classFlags & ClassFlag::UNLIT, 0u);
    EXPECT_EQ(state.queue->name(), "l3dOpaque");
    state.setLightingEnabled(false);
    EXPECT_NE(state.classFlags & ClassFlag::UNLIT, 0u);
    EXPECT_EQ(state.queue->name(), "l3dDlAfter");
}

TEST(RenderStateLineWidth, StoresTwiceTheWidthClampedToItsField)
{
    // The stored value is the doubled width, truncated and held to 1-15: 2.75 doubles to 5.5 and
    // stores 5, 9.0 gives 18 and stores 15, and 0.3 gives 0.6, which would truncate to 0 and is
    // raised to 1.
    const std::pair<float, int> cases[] = { { 0.3f, 1 }, { 9.0f, 15 }, { 1.0f, 2 }, { 2.75f, 5 }, { -4.0f, 1 } };
    for (const auto& [width, stored] : cases) {
        RenderState state;
        state.init();
        state.setWireframe(true);
        state.setLineWidth(width);
        EXPECT_EQ(state.lineWidth(), stored) << width;
        EXPECT_TRUE(state.drawsLines()) << "the width leaves the other line bits alone";
    }
}

TEST(RenderStateSpecular, ClampsTheIntensityToItsEightBitField)
{
    // Values past 25.5 used to wrap (30 stored 44, that is 4.4).
    const std::pair<float, int> cases[]
        = { { 1.0f, 10 }, { 2.56f, 25 }, { 25.5f, 255 }, { 30.0f, 255 }, { 1000.0f, 255 }, { -2.0f, 0 } };
    for (const auto& [value, stored] : cases) {
        RenderState state;
        state.init();
        state.setSpecularIntensity(value);
        EXPECT_EQ(state.specular, stored) << value;
    }
}

TEST_F(RenderStateFixture, InsertsLightsInAscendingOrderAndDropsANinthLargerOne)
{
    RenderState state;
    state.init();
    state.addLight(5);
    EXPECT_EQ(state.lights[0], 0) << "nothing while lighting is off";
    state.setLightingEnabled(true);
    for (const int id : { 5, 2, 9 })
        state.addLight(id);
    // Zero marks a free slot, so the used ids form an ascending run followed by zeros.
    EXPECT_EQ((std::vector<std::uint16_t>(state.lights.begin(), state.lights.begin() + 4)),
        (std::vector<std::uint16_t> { 2, 5, 9, 0 }));
    // These five fill the eight slots: 2, 5, 9, 10, 11, 12, 13, 14.
    for (const int id : { 10, 11, 12, 13, 14 })
        state.addLight(id);
    state.addLight(100);
    EXPECT_EQ(state.lights[7], 14) << "a ninth id larger than the eight stored is dropped";
    // Inserting 1 at the front shifts the others up by one, and 14 falls off the end.
    state.addLight(1);
    EXPECT_EQ(state.lights[0], 1);
    EXPECT_EQ(state.lights[7], 13) << "a smaller id pushes the largest out";
    // 40000 would fit in a 16-bit slot, so it has to be refused by the table's range and not by
    // the type.
    state.addLight(40000);
    EXPECT_EQ(state.lights[0], 1) << "an id outside the light table is refused";
}

TEST_F(RenderStateFixture, SettingTheSameColourTwiceChangesNothingAndNoColourDropsBlending)
{
    addQueue("opaque", 0);
    addQueue("alpha", 32);
    RenderQueue* fallback = addQueue("opaque again", 0);
    // The colour changes the BLENDING flag, which can move the state to another queue. All three
    // queues therefore share one controller, so that the state keeps the same one wherever it
    // lands.
    fallback->controller = shaderStateController(0);
    queues_[0]->controller = shaderStateController(0);
    queues_[1]->controller = shaderStateController(0);
    RenderState state;
    state.init();
    state.setShaderType(tag);
    state.setColor(0x11223380);
    EXPECT_TRUE(state.feature(Feature::GLOBAL_COLOR));
    EXPECT_NE(state.classFlags & ClassFlag::BLENDING, 0u) << "a translucent colour blends";
    const ShaderKey key = state.baseKey;
    state.setColor(0x11223380);
    EXPECT_EQ(state.baseKey, key);
    // -1 stands for no colour, so both the colour feature and the blending it caused have to go.
    state.setColor(-1);
    EXPECT_FALSE(state.feature(Feature::GLOBAL_COLOR));
    EXPECT_EQ(state.classFlags & ClassFlag::BLENDING, 0u);
}

// Moving from one queue to the other changes the shader but not the controller. An update that
// rebuilt the key only on a controller change would lose the fog bit here.
TEST_F(RenderStateFixture, ANewShaderWithTheSameControllerKeepsTheFeatureBitsInTheKey)
{
    StubShader first("First");
    StubShader second("Second");
    RenderQueue* opaque = addQueue("opaque", 0);
    RenderQueue* top = addQueue("top", 64);
    for (RenderQueue* queue : { opaque, top }) {
        queue->controller = shaderStateController(0);
    }
    opaque->shader = &first;
    top->shader = &second;
    RenderState state;
    state.init();
    state.setShaderType(tag);
    state.setFogEnabled(true);
    ASSERT_TRUE(state.baseKey.bit0(KeyBit::FOG_ENABLED));
    state.setRenderOnTop(true);
    ASSERT_EQ(state.shader, &second);
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::FOG_ENABLED)) << "the key was cleared without being rebuilt";
}

TEST_F(RenderStateFixture, ACustomShaderOutsideTheTablesIsRefused)
{
    RenderState state;
    state.init();
    // The two indices have their own limits: 8 is already too large for the first and 9 for the
    // second. A refused call must also leave the CUSTOM_SHADER flag clear.
    EXPECT_FALSE(state.setCustomShader(8, 0));
    EXPECT_FALSE(state.setCustomShader(0, 9));
    EXPECT_EQ(state.classFlags & ClassFlag::CUSTOM_SHADER, 0u);
    // Slots 19 and -1 lie outside the texture table; these calls have no result to check and only
    // have to return without touching memory outside it.
    state.setTexture(19, nullptr);
    state.setTexture(-1, nullptr);
    state.setFillMode(4);
    EXPECT_EQ(state.fillMode(), 0);
}

TEST_F(RenderStateFixture, DepthAndCullBitsFollowTheQueueAndTheFeatures)
{
    RenderQueue* queue = addQueue("opaque", 0);
    // Set before the state receives its tag, because the compare value reaches the pipeline flags
    // when the state takes over the queue.
    queue->depthCompare = 3;
    RenderState state;
    state.init();
    state.setShaderType(tag);
    namespace P = PipelineState;
    EXPECT_EQ(state.pipelineFlags & (P::DEPTH_TEST | P::DEPTH_WRITE), P::DEPTH_TEST | P::DEPTH_WRITE);
    EXPECT_EQ(P::field(state.pipelineFlags, P::DEPTH_COMPARE_SHIFT, 7), 3u);
    state.setDepthWriteDisabled(true);
    EXPECT_EQ(state.pipelineFlags & P::DEPTH_WRITE, 0u);
    // Side 0 sets CULL alone and side 1 adds CULL_BACK, so CULL_BACK has a meaning only together
    // with CULL.
    state.setCullFace(0);
    EXPECT_EQ(state.pipelineFlags & (P::CULL | P::CULL_BACK), P::CULL);
    state.setCullFace(1);
    EXPECT_EQ(state.pipelineFlags & (P::CULL | P::CULL_BACK), P::CULL | P::CULL_BACK);
    state.disableCulling();
    EXPECT_EQ(state.pipelineFlags & P::CULL, 0u);
    EXPECT_NE(state.pipelineFlags & P::CULL_BACK, 0u) << "the side stays when culling goes off";
}

TEST_F(RenderStateFixture, AMaskWhoseObjectIsGoneDrawsNothing)
{
    RenderOwner mask;
    ASSERT_TRUE(setMaskById(7, &mask));
    RenderState state;
    state.init();
    state.setStencilMask(7, false, false);
    // The state holds the mask by id, so removing the object from the table is noticed at draw
    // time. The draw is refused and the pipeline pointer stays null, while isMaskedOut still
    // answers false: it reports on rectangles, not on lost masks.
    setMaskById(7, nullptr);
    PipelineStateRecord record;
    CvShaderPipeline* pipeline = nullptr;
    EXPECT_FALSE(state.prepareDraw(nullptr, 0, record, pipeline));
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_FALSE(state.isMaskedOut());
}

TEST_F(RenderStateFixture, AProgramWithoutPipelinesRefusesTheDraw)
{
    StubShader shader("NoPipelines");
    RenderState state;
    state.init();
    state.shader = &shader;
    state.program = &shader;
    PipelineStateRecord record;
    CvShaderPipeline* pipeline = nullptr;
    // The refusal is also logged to standard output. Reading the captured text ends the capture,
    // so it covers just the first call.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(state.prepareDraw(nullptr, 0, record, pipeline));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("RenderState::prepareDraw - "), std::string::npos);
    EXPECT_FALSE(state.prepareDraw(nullptr, 1024, record, pipeline)) << "an index outside 0-1023";
}

// A mask with a screen rectangle (a sprite on screen).
class RectMask : public RenderOwner {
public:
    explicit RectMask(ScreenRect rect)
        : rect_(rect)
    {
    }
    bool getScreenRect(ScreenRect& out) const override
    {
        out = rect_;
        return true;
    }

private:
    ScreenRect rect_;
};

TEST_F(RenderStateFixture, AScissorOutsideTheMaskRectangleIsMaskedOut)
{
    RectMask mask({ 10, 10, 20, 20 });
    setMaskById(3, &mask);
    // An all-zero scissor means no scissor and is never masked out. The one at 15, 15 lies inside
    // the mask, and the one at 40, 40 is clear of it. The last ends at 10, exactly where the mask
    // begins, so touching edges count as outside.
    const std::pair<std::array<std::int16_t, 4>, bool> cases[] = { { { 0, 0, 0, 0 }, false },
        { { 15, 15, 5, 5 }, false }, { { 40, 40, 5, 5 }, true }, { { 0, 0, 10, 10 }, true } };
    for (const auto& [scissor, out] : cases) {
        RenderState state;
        state.init();
        state.setStencilMask(3, false, false);
        state.scissor = scissor;
        EXPECT_EQ(state.isMaskedOut(), out) << scissor[0] << "," << scissor[1];
        // An inverted mask shows what lies outside its rectangle, so a scissor that misses the
        // rectangle may still draw and must not be skipped.
        state.setStencilMask(3, true, false);
        EXPECT_FALSE(state.isMaskedOut()) << "inverted masks go through the stencil";
    }
}

} // namespace
