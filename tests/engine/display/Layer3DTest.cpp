// The world layer: bucket resolution through its lookup entry, the depth and stencil settings of
// its buckets, what it hands to a render pass on each lighting path, its base keys and its
// per-frame preparation.
#include "engine/display/Layer3D.h"

#include "DisplayTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/display/Primitive.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Every test begins with an empty layer table, no lights and no deferred renderer. These are
// process-wide and reached through static calls, so a leftover layer would shift the slot numbers
// and a leftover renderer would switch the lighting path of the next test.
class Layer3DTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        Layer::resetLayerTableForTests();
        Light::resetLightsForTests();
        Layer3D::resetCurrentViewVolumeForTests();
        IGraphics::resetDeferredRendererForTests();
    }
    void TearDown() override
    {
        // The graphics object goes first, while the host hooks and the bootstrap state it was
        // built under are still in place. The base fixture is torn down last, the reverse of
        // SetUp.
        graphics_.reset();
        setGraphicsHostHooks({});
        IGraphics::resetDeferredRendererForTests();
        resetGraphicsBootstrapForTests();
        Light::resetLightsForTests();
        Layer::resetLayerTableForTests();
        DisplayTest::TearDown();
    }
    // Switches the process to the deferred lighting path through a graphics object of a device
    // that supports it.
    void useDeferredPath()
    {
        // The API version and the device facts are set before the graphics object is built, and
        // the pass list and the deferred pass factory before useDeferredRenderer() is called, so
        // the request finds all it needs.
        setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES3);
        GraphicsHostHooks hooks;
        hooks.deviceFacts = [] {
            GraphicsDeviceFacts facts;
            facts.score = 1024;
            facts.tier = 3;
            facts.limitedGpu = false;
            return facts;
        };
        setGraphicsHostHooks(hooks);
        graphics_ = std::make_unique<IGraphics>();
        std::vector<std::unique_ptr<RenderPass>> passes;
        passes.push_back(std::make_unique<RenderPass>());
        graphics_->setRenderPasses(std::move(passes));
        graphics_->createDeferredPass = [] { return std::make_unique<RenderPass>(); };
        // ASSERT_NE needs a function that returns void, and a failure ends this helper only, not
        // the test that called it.
        ASSERT_NE(graphics_->useDeferredRenderer(), nullptr);
    }
    // Looks a bucket up the way a drawable's key would: the layer's slot fills the high 16 bits
    // and the class flags the low 16. Slot 1 with flags 0x2060 gives 0x00012060. A key without an
    // entry comes back as "none", so a failed lookup can be compared like any other result.
    static std::string resolve(const Layer3D& layer, std::uint32_t classFlags)
    {
        RenderQueue* queue = findRenderQueue((static_cast<std::uint32_t>(layer.layerIndex()) << 16) | classFlags);
        return queue == nullptr ? "none" : queue->name();
    }
    // Comparing names instead of pointers checks content and order in one assertion, and a
    // mismatch prints readable lists.
    static std::vector<std::string> names(const std::vector<RenderQueue*>& queues)
    {
        std::vector<std::string> out;
        for (const RenderQueue* queue : queues)
            out.push_back(queue->name());
        return out;
    }
    // Held by the fixture rather than by useDeferredPath(), because the deferred path has to last
    // until the test body is done.
    std::unique_ptr<IGraphics> graphics_;
};

// Many flag words contain the bits of several buckets, so the result depends on which entry is
// tried first. 0x2060 also contains 0x0060, which alone gives l3dTop, yet it must resolve to
// l3dTopWithDepthSortedMasks: the narrower entry has to come earlier in the lookup.
TEST_F(Layer3DTest, ClassFlagsResolveToTheFirstBucketOfTheLookupOrderTheyContain)
{
    struct Case {
        std::uint32_t flags;
        const char* bucket;
    };
    // Rows with overlapping bits pin the order. 0x0080 alone is l3dTopUi but 0x00C0 is l3dTop, so
    // 0x0040 wins over 0x0080. 0x1000 is l3dManualShader, while adding 0x0010 makes it
    // l3dDiscreteAlpha and adding 0x0800 as well makes it l3dDiscreteAlphaIgnoreLighting. The
    // words 0x0000 and 0x0100 match nothing more specific and end in l3dOpaque.
    const Case cases[] = {
        { 0x0000, "l3dOpaque" },
        { 0x0100, "l3dOpaque" },
        { 0x0060, "l3dTop" },
        { 0x2060, "l3dTopWithDepthSortedMasks" },
        { 0x2020, "l3dAlpha" },
        { 0x0028, "l3dSkyboxAlpha" },
        { 0x0030, "l3dAlpha" },
        { 0x0021, "l3dBottom" },
        { 0x4020, "l3dAlpha" },
        { 0x0201, "l3dBottom" },
        { 0x1800, "l3dDlAfter" },
        { 0x1810, "l3dDiscreteAlphaIgnoreLighting" },
        { 0x0420, "l3dOpaqueObscured" },
        { 0x0008, "l3dSkybox" },
        { 0x4004, "l3dOpaqueNoDepthWrite" },
        { 0x0204, "l3dOrderedOpaque" },
        { 0x0210, "l3dOpaqueFirst" },
        { 0x00C0, "l3dTop" },
        { 0x0080, "l3dTopUi" },
        { 0x1010, "l3dDiscreteAlpha" },
        { 0x1000, "l3dManualShader" },
    };
    Layer3D layer;
    for (const Case& c : cases)
        EXPECT_EQ(resolve(layer, c.flags), c.bucket) << std::hex << c.flags;
}

TEST_F(Layer3DTest, ALayerWithoutASlotResolvesNothing)
{
    // The vector keeps all 254 layers alive, since a destroyed layer gives its slot back and the
    // extra one would then get a real index.
    std::vector<std::unique_ptr<Layer3D>> layers;
    for (int i = 1; i <= 254; ++i)
        layers.push_back(std::make_unique<Layer3D>());
    Layer3D extra;
    // Fatal on purpose: the lookups below only mean something if this layer really has no slot.
    ASSERT_EQ(extra.layerIndex(), 0);
    // With index 0 the key is just 0x00000020, which has no entry. The same flags under slot 1
    // give 0x00010020 and still find their bucket, so running out of slots does not disturb the
    // layers that have one.
    EXPECT_EQ(resolve(extra, 0x0020), "none");
    EXPECT_EQ(resolve(*layers.front(), 0x0020), "l3dAlpha");
}

// Each setting is stored twice, as separate fields of the queue and packed into its pipeline word.
// Both are checked against the same row, so a change made to one and not the other fails here.
TEST_F(Layer3DTest, BucketsCarryTheirDepthAndStencilSettings)
{
    namespace P = PipelineState;
    using B = Layer3D::Bucket;
    struct Case {
        B bucket;
        bool test;
        std::uint8_t compare;
        bool write;
        bool clearsDepth;
    };
    // Buckets that do not test depth still carry COMPARE_LESS as their comparison. Both sky box
    // buckets need LESS_EQUAL, which lets a fragment lying exactly at the cleared far depth pass.
    const Case cases[] = {
        { B::bottom, false, P::COMPARE_LESS, false, false },
        { B::opaque, true, P::COMPARE_LESS, true, false },
        { B::opaqueFirst, true, P::COMPARE_LESS, true, false },
        { B::discreteAlpha, true, P::COMPARE_LESS, true, false },
        { B::manualShader, true, P::COMPARE_LESS, true, false },
        { B::opaqueObscured, true, P::COMPARE_GREATER, false, false },
        { B::opaqueNoDepthWrite, true, P::COMPARE_LESS, false, false },
        { B::skybox, true, P::COMPARE_LESS_EQUAL, false, false },
        { B::skyboxAlpha, true, P::COMPARE_LESS_EQUAL, false, false },
        { B::alpha, true, P::COMPARE_LESS, false, false },
        { B::topWithDepthSortedMasks, false, P::COMPARE_LESS, false, true },
        { B::top, false, P::COMPARE_LESS, false, false },
        { B::topUi, false, P::COMPARE_LESS, false, true },
    };
    Layer3D layer;
    for (const Case& c : cases) {
        const RenderQueue& queue = *layer.bucket(c.bucket);
        EXPECT_EQ(queue.depthTest, c.test) << queue.name();
        EXPECT_EQ(queue.depthCompare, c.compare) << queue.name();
        // Depth is written only if depthWrite is set and the never-write flag is zero, so either
        // one is enough to stop it.
        EXPECT_EQ(queue.depthWrite && queue.noDepthWrite == 0, c.write) << queue.name();
        EXPECT_EQ(queue.maskReset != 0, c.clearsDepth) << queue.name();
        EXPECT_EQ((queue.pipelineWord & P::DEPTH_TEST) != 0, c.test) << queue.name();
        EXPECT_EQ(P::field(queue.pipelineWord, P::DEPTH_COMPARE_SHIFT, 7), c.compare) << queue.name();
        // Compared by address: a queue points at the render camera inside the layer's camera, so
        // replacing the camera means repointing every queue.
        EXPECT_EQ(queue.camera, &layer.getCamera()->renderCamera()) << queue.name();
    }
    // The never-write flag keeps the sky box with blending, blending and no-depth-write buckets
    // from writing depth even when a drawable forces depth testing.
    for (B b : { B::skyboxAlpha, B::alpha, B::opaqueNoDepthWrite, B::opaqueObscured })
        EXPECT_NE(layer.bucket(b)->noDepthWrite, 0) << layer.bucket(b)->name();
    // The plain sky box lacks the never-write flag. The table above expects no depth write from it
    // as well, so there it rests on depthWrite alone being false.
    EXPECT_EQ(layer.bucket(B::skybox)->noDepthWrite, 0);
    // With COMPARE_GREATER this bucket passes where something nearer has already been drawn. Those
    // pixels get the stencil reference 255, and pixels that fail the depth test keep the stencil
    // value they had. The reference sits in the low eight bits of pipelineStencil.
    const RenderQueue& obscured = *layer.bucket(B::opaqueObscured);
    EXPECT_NE(obscured.pipelineWord & P::STENCIL_TEST, 0u);
    EXPECT_EQ(P::field(obscured.pipelineWord, P::FRONT_PASS_SHIFT, 7), P::STENCIL_REPLACE);
    EXPECT_EQ(P::field(obscured.pipelineWord, P::BACK_PASS_SHIFT, 7), P::STENCIL_REPLACE);
    EXPECT_EQ(P::field(obscured.pipelineWord, P::FRONT_DEPTH_FAIL_SHIFT, 7), P::STENCIL_KEEP);
    EXPECT_EQ(obscured.pipelineStencil & 0xFFu, 255u) << "reference";
    EXPECT_EQ(obscured.optionByte, 1);
    // Both of these buckets clear depth, so the depth-sorted mask flag is what tells them apart.
    EXPECT_TRUE(layer.bucket(B::topWithDepthSortedMasks)->depthSortedMasks);
    EXPECT_FALSE(layer.bucket(B::topUi)->depthSortedMasks);
}

// An ordered queue's first item starts a sequence: its draw clears the stencil and the depth to
// the far plane. The sky box buckets are drawn over the scene's depth and never start one, so
// the sky stays behind what was drawn before it; the other ordered buckets, which test no depth,
// keep the ordered queue's start.
TEST_F(Layer3DTest, TheSkyBoxBucketsFirstItemStartsNoSequence)
{
    using B = Layer3D::Bucket;
    Layer3D layer;
    struct Case {
        B bucket;
        bool startsSequence;
    };
    const Case cases[] = { { B::skybox, false }, { B::skyboxAlpha, false }, { B::bottom, true }, { B::top, true } };
    for (const Case& c : cases) {
        RenderQueue& queue = *layer.bucket(c.bucket);
        // A fresh item has a frame stamp of -1, which is how the checks below tell an unstamped
        // item from one stamped with frame 0.
        RenderItem first;
        RenderItem second;
        queue.addItem(&first);
        queue.addItem(&second);
        // Without a graphics object the frame counter reads 0: a stamped item carries it.
        EXPECT_EQ(first.frameStamp == 0, c.startsSequence) << queue.name();
        // Only the first item can open a sequence by itself, so the second stays unstamped in
        // every bucket.
        EXPECT_EQ(second.frameStamp, -1) << queue.name();
        // The queue holds pointers to items on this stack frame, so it is emptied before they go
        // out of scope.
        queue.clear();
        // A sequence begun on purpose still stamps the next item.
        RenderItem begun;
        queue.beginSequence();
        queue.addItem(&begun);
        EXPECT_EQ(begun.frameStamp, 0) << queue.name();
        queue.clear();
    }
}

// The position in each list is the drawing order, so the whole list is compared and not just its
// members. Together the two lists hold all sixteen buckets, each one once.
TEST_F(Layer3DTest, TheForwardPathHandsFifteenBucketsToTheSceneListAndOneToTheOverlay)
{
    Layer3D layer;
    RenderPass pass;
    layer.submitRenderQueues(&pass);
    const std::vector<std::string> scene { "l3dBottom", "l3dOpaqueFirst", "l3dOpaqueObscured", "l3dOpaque",
        "l3dOpaqueNoDepthWrite", "l3dOrderedOpaque", "l3dDlAfter", "l3dManualShader", "l3dSkybox", "l3dDiscreteAlpha",
        "l3dDiscreteAlphaIgnoreLighting", "l3dSkyboxAlpha", "l3dAlpha", "l3dTopWithDepthSortedMasks", "l3dTop" };
    EXPECT_EQ(names(pass.bucket(0)), scene);
    // Lists 1 and 2 are filled only on the deferred path, where the scene is split further.
    EXPECT_TRUE(pass.bucket(1).empty());
    EXPECT_TRUE(pass.bucket(2).empty());
    EXPECT_EQ(names(pass.bucket(3)), std::vector<std::string> { "l3dTopUi" });
}

// The same sixteen buckets as on the forward path, divided 7 + 6 + 2 + 1. The order is not simply
// cut into pieces: l3dDiscreteAlpha moves up into the first list, ahead of l3dDlAfter and
// l3dManualShader, which it follows on the forward path.
TEST_F(Layer3DTest, TheDeferredPathSplitsTheBucketsSevenSixTwoAndOne)
{
    // Has to run before the queues are submitted, because submitRenderQueues() takes no path
    // argument and goes by the process state.
    useDeferredPath();
    Layer3D layer;
    RenderPass pass;
    layer.submitRenderQueues(&pass);
    EXPECT_EQ(names(pass.bucket(0)),
        (std::vector<std::string> { "l3dBottom", "l3dOpaqueFirst", "l3dOpaqueObscured", "l3dOpaque",
            "l3dOpaqueNoDepthWrite", "l3dOrderedOpaque", "l3dDiscreteAlpha" }));
    EXPECT_EQ(names(pass.bucket(1)),
        (std::vector<std::string> { "l3dDlAfter", "l3dDiscreteAlphaIgnoreLighting", "l3dManualShader", "l3dSkybox",
            "l3dSkyboxAlpha", "l3dAlpha" }));
    EXPECT_EQ(names(pass.bucket(2)), (std::vector<std::string> { "l3dTopWithDepthSortedMasks", "l3dTop" }));
    EXPECT_EQ(pass.bucket(3).size(), 1u);
}

// This order is separate from the drawing order. l3dDlAfter and l3dManualShader stand at the very
// end here, behind l3dTopUi, although both submission paths hand them over before the sky box.
TEST_F(Layer3DTest, TheLayerListReleasesEveryBucketInItsOwnOrder)
{
    Layer3D layer;
    std::vector<std::string> listed;
    for (const std::unique_ptr<RenderQueue>& queue : layer.getRenderQueues())
        listed.push_back(queue->name());
    EXPECT_EQ(listed,
        (std::vector<std::string> { "l3dBottom", "l3dOpaqueFirst", "l3dOpaqueObscured", "l3dOpaque",
            "l3dOpaqueNoDepthWrite", "l3dOrderedOpaque", "l3dSkybox", "l3dDiscreteAlpha",
            "l3dDiscreteAlphaIgnoreLighting", "l3dSkyboxAlpha", "l3dAlpha", "l3dTopWithDepthSortedMasks", "l3dTop",
            "l3dTopUi", "l3dDlAfter", "l3dManualShader" }));
}

TEST_F(Layer3DTest, SettingTheOwnCameraKeepsItAndANewOneReachesEveryBucket)
{
    Layer3D layer;
    Camera* own = layer.getCamera();
    // Setting the camera the layer already owns must be a no-op. If the old camera were released
    // without this comparison, the layer would be left with a deleted one.
    layer.setCamera(own);
    EXPECT_EQ(layer.getCamera(), own);
    // Ownership passes to the layer with setCamera(), so the test never deletes the replacement.
    auto* replacement = new Camera(&layer);
    layer.setCamera(replacement);
    EXPECT_EQ(layer.getCamera(), replacement);
    for (const std::unique_ptr<RenderQueue>& queue : layer.getRenderQueues())
        EXPECT_EQ(queue->camera, &replacement->renderCamera()) << queue->name();
}

// Counts the frames it was asked to prepare.
class CountingObject : public DisplayObject {
public:
    int prepareRender() override
    {
        ++prepared;
        // The base preparation still runs, so the object behaves like a plain display object apart
        // from the count.
        return DisplayObject::prepareRender();
    }
    int prepared = 0;
};

// renderLayer() has three reasons to skip a frame: no children, zero alpha and a zero render
// enable count. Each is set up alone, and the child's counter shows whether the frame's work was
// done.
TEST_F(Layer3DTest, AChildlessLayerDoesNoFrameWorkWhileOneWithAChildPreparesIt)
{
    Layer3D layer;
    auto* light = new Light();
    // A light is not a child. The layer has something attached here and must still count as empty.
    layer.addLight(light);
    layer.renderLayer();
    EXPECT_TRUE(layer.activeLights().empty()) << "no light update without children";
    auto* child = new CountingObject();
    layer.addChild(child);
    layer.renderLayer();
    EXPECT_EQ(child->prepared, 1);
    // The same light that was left out above becomes active now, since the only thing that changed
    // is the added child.
    EXPECT_EQ(layer.activeLights().size(), 1u);
    layer.alpha = 0.0f;
    layer.renderLayer();
    EXPECT_EQ(child->prepared, 1) << "a transparent layer prepares nothing";
    // Alpha goes back to 1 first, so that the enable count is the only thing that can stop the
    // next frame.
    layer.alpha = 1.0f;
    layer.renderEnableCount = 0;
    layer.renderLayer();
    EXPECT_EQ(child->prepared, 1) << "a disabled layer prepares nothing";
}

// Ambient occlusion adds 8 to the second word of the lit key. Reflection level 1 adds 2 and level
// 2 adds 6, so occlusion with level 2 gives 8 + 6 = 14. Level 3 adds nothing, which leaves 8 in
// the last row.
TEST_F(Layer3DTest, BaseKeysFollowTheAmbientOcclusionAndReflectionOptions)
{
    struct Case {
        bool occlusion;
        std::int32_t reflections;
        std::uint64_t litWord1;
    };
    const Case cases[] = {
        { false, 0, 0 },
        { true, 0, 8 },
        { false, 1, 2 },
        { false, 2, 6 },
        { true, 2, 14 },
        { true, 3, 8 },
    };
    IGraphics graphics;
    for (const Case& c : cases) {
        graphics.ambientOcclusion = c.occlusion;
        graphics.reflectionLevel = c.reflections;
        // Set in every case to show that an active shadow mode puts no bits into these keys on the
        // forward path.
        graphics.shadowMode = 2;
        const Layer3D::BaseKeys keys = Layer3D::baseKeys(&graphics, nullptr);
        EXPECT_EQ(keys.lit.w1, c.litWord1) << c.occlusion << " " << c.reflections;
        EXPECT_EQ(keys.lit.w0, 0u) << "forward path: no deferred bits";
        // The forward key stays empty whatever the options are; OR-ing the two words checks both
        // at once.
        EXPECT_EQ(keys.forward.w0 | keys.forward.w1, 0u);
    }
    // Without a graphics object there are no options to read, and the result is empty keys rather
    // than a failure.
    const Layer3D::BaseKeys none = Layer3D::baseKeys(nullptr, nullptr);
    EXPECT_EQ(none.lit.w0 | none.lit.w1 | none.forward.w0 | none.forward.w1, 0u);
}

// Two primitives sit inside a group and one directly under the layer, so a count of 3 proves that
// the walk goes down the tree and skips the group itself, which has no render state to resolve.
TEST_F(Layer3DTest, EachOptionChangeReResolvesEveryRenderStateOfTheLayerOnce)
{
    Layer3D layer;
    auto* group = new DisplayObject();
    layer.addChild(group);
    group->addChild(new Primitive());
    group->addChild(new Primitive());
    layer.addChild(new Primitive());
    // A primitive of another layer must not show up in this layer's count.
    Layer3D other;
    other.addChild(new Primitive());
    // Read after the tree is built, so anything counted while attaching children drops out of the
    // differences.
    const std::int32_t before = layer.reresolvedStates();
    layer.onAmbientOcclusionChanged(nullptr);
    EXPECT_EQ(layer.reresolvedStates() - before, 3);
    layer.onShadowModeChanged(nullptr);
    layer.onLightingChanged(nullptr);
    // Two more events over three primitives add 6 to the first 3.
    EXPECT_EQ(layer.reresolvedStates() - before, 9);
    layer.onDeferredRendererCreated(nullptr);
    // Creating the deferred renderer resets programs and keys, but each state may be counted once
    // only: 9 + 3 = 12, not 15.
    EXPECT_EQ(layer.reresolvedStates() - before, 12) << "programs reset, then keys once";
}

} // namespace
