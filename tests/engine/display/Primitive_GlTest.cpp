// Primitives with the graphics object present: shadow modes and the index copy the draws read.
#include "DisplayTestFixture.h"
#include "ModelFrameSupport.h"
#include "engine/display/Box.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/SceneLights.h"
#include "engine/display/Sphere.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureData.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Runs primitives against a live graphics object and checks both the records they build and the
// pixels they produce. This fixture empties the shared display, layer and light tables around each
// test and covers two GL versions; the second fixture further down draws a complete scene with
// shadow maps. A typical test sets shadowMode on the graphics object, calls updateShadows(), then
// renders or enqueues the primitive and inspects its items, queues or index range. The mode
// belongs to the graphics object rather than to a box, so the tests that change it set it back to
// 0 at their end.
class PrimitiveGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        Light::resetLightsForTests();
        GlGraphicsTest::SetUp();
    }
    void TearDown() override
    {
        // The tables are emptied while the base fixture's graphics are still up, so the base
        // teardown has to come last.
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        Light::resetLightsForTests();
        GlGraphicsTest::TearDown();
    }
};

TEST_P(PrimitiveGl, ShadowModesGiveTheVolumeRecordOrShadowItemsOfTheFirstBuiltInProgram)
{
    IGraphics* graphics = getGraphics();
    ASSERT_NE(graphics, nullptr);
    Layer3D layer;
    auto* box = new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    layer.addChild(box);
    box->castsShadows = true;
    struct Case {
        std::int32_t mode;
        bool receives;
        bool record;
        std::size_t items;
    };
    // Mode 1 gives a record whether or not the box receives, and receiving adds one item; mode 2
    // gives one item either way and no record. The rows run in order on the same box, so they also
    // check that updateShadows() withdraws earlier results: from the third row to the fourth the
    // record must disappear.
    const Case cases[] = {
        { 0, true, false, 0 },
        { 1, false, true, 0 },
        { 1, true, true, 1 },
        { 2, true, false, 1 },
        { 2, false, false, 1 },
    };
    for (const Case& c : cases) {
        graphics->shadowMode = c.mode;
        box->receivesShadows = c.receives;
        box->updateShadows();
        EXPECT_EQ(box->hasShadowVolumeRecord(), c.record) << c.mode << " " << c.receives;
        EXPECT_EQ(box->shadowItemCount(), c.items) << c.mode << " " << c.receives;
    }
    // A shadow-map item draws the primitive's own geometry with the first built-in program.
    graphics->shadowMode = 2;
    box->updateShadows();
    const RenderItem* item = box->shadowItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->owner, box);
    EXPECT_FLOAT_EQ(item->sortKey, 0.0f);
    EXPECT_EQ(item->state.shader, builtinShader(0));
    // Compares the pointers, so an equal copy of the geometry would fail: the shadow item has to
    // share the main item's.
    EXPECT_EQ(item->geometry.get(), box->mainRenderItem()->geometry.get());
    // One item exists in this mode, so index 1 is just past the end and must answer null.
    EXPECT_EQ(box->shadowItem(1), nullptr);
    // Set up like the mode 1 rows above, which yield a record whatever receivesShadows holds. The
    // missing layer is the difference that matters.
    Box loose("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    loose.castsShadows = true;
    graphics->shadowMode = 1;
    loose.updateShadows();
    EXPECT_FALSE(loose.hasShadowVolumeRecord()) << "outside a 3D layer nothing casts";
    graphics->shadowMode = 0;
}

TEST_P(PrimitiveGl, AShadowMapCasterQueuesOneItemPerShadowViewIntoTheOpaqueOrTheAlphaTestedQueue)
{
    IGraphics* graphics = getGraphics();
    ASSERT_NE(graphics, nullptr);
    RenderQueueUnorderedBatch* opaque = graphics->shadowMapQueue(0);
    RenderQueueUnorderedBatch* alphaTested = graphics->shadowMapQueue(1);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(alphaTested, nullptr);
    Layer3D layer;
    auto* box = new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    layer.addChild(box);
    box->castsShadows = true;
    graphics->shadowMode = Primitive::mappedShadowMode;
    box->updateShadows();
    ASSERT_EQ(box->shadowItemCount(), static_cast<std::size_t>(Primitive::shadowViewCount));
    // The cast is needed because shadowItem() hands out a const item, while a later step adds a
    // class flag to its state.
    RenderItem* caster = const_cast<RenderItem*>(box->shadowItem(0));
    // Collects the queued pointers in full, so the comparisons below also catch an item queued
    // twice, which a test for a non-empty queue would miss.
    const auto queued = [](RenderQueueUnorderedBatch* queue) {
        std::vector<const RenderItem*> items;
        std::unique_ptr<RenderQueueIterator> it = queue->newIterator();
        for (; it->current != nullptr; queue->advanceIterator(*it))
            items.push_back(it->current);
        return items;
    };
    // Nothing in this test draws the queues, so they are emptied by hand between steps; otherwise
    // an item from the previous render() could be mistaken for a new one.
    const auto clearQueues = [&] {
        opaque->clear();
        alphaTested->clear();
    };
    // Without a main light there is nothing to cast from.
    box->render();
    EXPECT_TRUE(opaque->empty());
    // Declared after the layer, so it is destroyed before the layer it is attached to.
    Light light(LightKind::directional);
    light.setCastsShadows(true);
    light.setLayer(&layer);
    light.on = true;
    // Stops here if the settings above did not make this the main light, since the queue checks
    // below would then fail for an unrelated reason.
    ASSERT_EQ(Light::findMainLight(), &light);
    box->render();
    EXPECT_EQ(queued(opaque), (std::vector<const RenderItem*> { caster }));
    EXPECT_TRUE(alphaTested->empty());
    EXPECT_TRUE(caster->state.feature(Feature::SHADOW_MAP_CASTER));
    clearQueues();
    // No updateShadows() follows, so this expects render() itself to choose the queue from the
    // flags the item holds at that moment.
    caster->state.addClassFlags(ClassFlag::DISCRETE_ALPHA);
    box->render();
    EXPECT_TRUE(opaque->empty());
    EXPECT_EQ(queued(alphaTested), (std::vector<const RenderItem*> { caster }));
    clearQueues();
    // A box that stops casting queues nothing.
    box->castsShadows = false;
    // The light is still on, so empty queues after this must come from the box no longer casting.
    // The caster pointer is not used past this call, as the box's shadow items may change here.
    box->updateShadows();
    box->render();
    EXPECT_TRUE(opaque->empty() && alphaTested->empty());
    clearQueues();
    graphics->shadowMode = 0;
}

TEST_P(PrimitiveGl, TheDrawnItemReadsTheTrianglesAsStored)
{
    Layer3D layer;
    auto* box = new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    layer.addChild(box);
    RenderItem* item = box->mainRenderItem();
    box->enqueueRenderItem(item);
    const IndexRange* range = item->indexRange.get();
    ASSERT_NE(range, nullptr);
    ASSERT_NE(range->indexBuffer, nullptr);
    // Six faces of two triangles each.
    EXPECT_EQ(range->primitiveCount, 12u);
    ASSERT_NE(range->indexBuffer->cpuData(), nullptr);
    // Indices are 16 bits wide, hence two bytes each: 12 triangles of 3 indices make 72 bytes to
    // compare.
    EXPECT_EQ(std::memcmp(range->indexBuffer->cpuData(), box->indices().data(), box->indices().size() * 2), 0);
}

// The index range counts the triangles that can be drawn, while the primitive keeps the ones it
// was given. The two counts part when a vertex goes and meet again when it returns.
TEST_P(PrimitiveGl, TrianglesLeftNamingRemovedVerticesAreNotDrawn)
{
    Layer3D layer;
    auto* p = new Primitive();
    layer.addChild(p);
    // Integer division and remainder lay the four vertices out as a unit square: 0 at (0,0), 1 at
    // (1,0), 2 at (0,1) and 3 at (1,1).
    for (int i = 0; i < 4; ++i)
        p->addVertex(
            { static_cast<float>(i % 2), static_cast<float>(i / 2), 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    p->addTriangle(0, 1, 2);
    p->addTriangle(1, 3, 2);
    // Removes one vertex, starting at index 3. Only the second triangle names it, so the first
    // stays drawable.
    p->removeVertices(3, 1);
    RenderItem* item = p->mainRenderItem();
    p->enqueueRenderItem(item);
    const IndexRange* range = item->indexRange.get();
    ASSERT_NE(range, nullptr);
    ASSERT_NE(range->indexBuffer, nullptr);
    EXPECT_EQ(range->primitiveCount, 1u);
    EXPECT_EQ(p->triangleCount(), 2) << "the stored triangles stay";
    ASSERT_NE(range->indexBuffer->cpuData(), nullptr);
    // Compares just the three indices of the surviving triangle, which comes first in the stored
    // list too.
    EXPECT_EQ(std::memcmp(range->indexBuffer->cpuData(), p->indices().data(), 3 * sizeof(std::uint16_t)), 0);
    // The vertex coming back makes the triangle drawable again.
    p->addVertex({ 1, 1, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Three vertices were left, so the added one takes index 3 again and the stored triangle 1, 3,
    // 2 becomes valid. The item is enqueued again to bring its range up to date, and the range is
    // then fetched afresh because the earlier pointer may no longer be the current one.
    p->enqueueRenderItem(item);
    EXPECT_EQ(item->indexRange.get()->primitiveCount, 2u);
}

TEST_P(PrimitiveGl, ASphereDrawnAtOnceFillsItsDisc)
{
    constexpr int queueTag = 6;
    constexpr int size = 32;
    CvFramebuffer* framebuffer = nullptr;
    // The queue stays alive until the test returns, while the sphere lives in the inner block so
    // that it is gone before endItemDrawing() runs. The same tag is given to both calls and to the
    // item's shader type.
    std::unique_ptr<RenderQueue> queue = startItemDrawing(queueTag, size, framebuffer);
    {
        // Clip-space geometry: the sphere's outline is a disc of radius 0.75 in the middle.
        Sphere sphere(16, 8, 0.75f);
        RenderItem* item = sphere.mainRenderItem();
        item->state.setLightingEnabled(false);
        item->state.setFeature(Feature::SKIP_TRANSFORM, true);
        // The literal is too large for a positive 32-bit signed value, so it is written unsigned
        // and cast.
        item->state.setColor(static_cast<std::int32_t>(0xFF8000FFu));
        item->state.setShaderType(queueTag);
        // Done after the state changes above, so the key is built from the final state before the
        // sphere is drawn.
        item->state.rebuildKey();
        item->state.updateTextureUnits();
        sphere.renderImmediate();
        const std::vector<std::uint8_t> out = readPixels(size, size);
        expectMatchesGolden("primitive_sphere_disc", size, size, out, 2, 4);
        // A radius of 0.75 in clip space covers 0.75 * 16 = 12 pixels here. Pixel (16,16) is at
        // the middle, and (1,1) is about 20 pixels away from it, well outside.
        EXPECT_EQ(pixelAt(out, size, 16, 16)[0], 255);
        EXPECT_EQ(pixelAt(out, size, 1, 1)[0], 0) << "outside the disc stays clear";
    }
    endItemDrawing(queueTag);
}

TEST_P(PrimitiveGl, ATextureWithItsFirstLevelUploadedIsTakenBeforeItIsComplete)
{
    std::unique_ptr<CvTexture> partial = getGraphicsFactory()->createTexture();
    partial->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 3, 0);
    // Sixteen texels of four bytes, 64 bytes in all, fill the 4 by 4 level.
    const std::vector<std::uint8_t> texels(4 * 4 * 4, 255);
    partial->setLevelData(texels.data(), 0, 0, 0, static_cast<int>(texels.size()));
    // Guards the premise: if this one upload completed the texture, the checks below would prove
    // nothing about a partial one.
    ASSERT_FALSE(partial->isComplete());
    TextureData data("part.png");
    data.loaded = true;
    data.textureWidth = 4;
    data.textureHeight = 4;
    data.texture = partial.get();
    Box box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    // The box must already refer to this image data when onImageLoaded() reports it.
    box.texture = &data;
    box.onImageLoaded(&data);
    EXPECT_EQ(box.mainRenderItem()->state.textures[TextureSlot::DIFFUSE], partial.get());
    EXPECT_TRUE(box.mainRenderItem()->state.feature(Feature::TEXTURE));
    // Both links are plain borrowed pointers, with the texture owned by partial, so they are cut
    // before the objects go out of scope.
    box.texture = nullptr;
    data.texture = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Contexts, PrimitiveGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

// A 3D layer drawn through the graphics object's whole frame with shadow maps: a ground box
// that receives shadows, a block floating above it that casts them, and a low directional sun.
class PrimitiveShadowGl : public GlGraphicsTest {
protected:
    static constexpr int width = 96;
    static constexpr int height = 72;
    // A hundred units a block, as the world is shown: the shadow ranges and bias are made for it.
    static constexpr float block = 100.0f;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GraphicsHostHooks hooks;
        // Installed before the base SetUp(), so the hook is already in place when the graphics
        // start.
        hooks.mainLightSplits = &SceneLights::mainLightSplits;
        setGraphicsHostHooks(hooks);
        GlGraphicsTest::SetUp();
        // The base may skip the test or fail. Returning here leaves graphics_ null, which tells
        // TearDown() to leave out the steps that need it.
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        SceneLights::install();
        installTestFrameCounter();
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            // sceneFrame() drops its layer on the normal path, so one found here comes from a
            // frame that was cut short. Its queues leave the passes before it is destroyed, and
            // the releases are flushed while the graphics object still exists.
            if (layer_ != nullptr)
                layer_->removeRenderQueuesFromPasses();
            layer_.reset();
            graphics_->flushReleases();
            graphics_->shadowMode = 0;
        }
        removeTestFrameCounter();
        resetModelSceneRegistries();
        resetSceneLightHooksForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
        setGraphicsHostHooks({});
    }

    // The scene's second frame in the given shadow mode: the first builds what shadows need.
    std::vector<std::uint8_t> sceneFrame(std::int32_t shadowMode)
    {
        graphics_->shadowMode = shadowMode;
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(width), static_cast<float>(height));
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(0.5f * block);
        camera->setFarDistance(60.0f * block);
        camera->setPosition(0.0f, -7.0f * block, 5.0f * block);
        // The direction is not of unit length. From height 500 it meets the ground after 500 /
        // 4.2, about 119 steps, at y = -700 + 7 * 119 = 133, slightly behind the centre.
        camera->setDirection(0.0f, 7.0f, -4.2f);
        // Box corners run from the origin: the ground's top centre is the origin.
        constexpr float groundSize = 8.0f * block;
        constexpr float groundDepth = 0.2f * block;
        auto* ground = new Box("", Box::halvesLayout, false, groundSize, groundSize, groundDepth, 1, 1, 1);
        layer_->addChild(ground);
        // The ground then spans -400 to 400 in x and y, and -20 to 0 in z.
        ground->setPosition(-groundSize / 2.0f, -groundSize / 2.0f, -groundDepth);
        ground->setColor(0x507838, 1.0f);
        ground->setReceivesShadows(true, false);
        auto* caster = new Box("", Box::halvesLayout, false, block, block, block, 1, 1, 1);
        layer_->addChild(caster);
        // The block spans -50 to 50 in x and y and 100 to 200 in z, leaving a gap of one block
        // beneath it.
        caster->setPosition(-block / 2.0f, -block / 2.0f, block);
        caster->setColor(0xC04030, 1.0f);
        caster->setCastsShadows(true, false);
        auto* sun = new Light(LightKind::directional);
        layer_->addLight(sun);
        sun->setColor(255, 244, 224);
        // From the front right and low: the shadow falls to the left and back, on open ground.
        sun->dirX = -0.6f;
        sun->dirY = 0.3f;
        // For each unit of fall, light moves one unit towards negative x and half a unit towards
        // positive y. The block's underside at 100 shifts by (-100, 50) and its top at 200 by
        // (-200, 100), so the shadow covers x from -250 to -50 and y from 0 to 150, all on the
        // ground.
        sun->dirZ = -0.6f;
        sun->setCastsShadows(true);
        sun->on = true;
        const auto read = [this] { return readPixels(width, height); };
        // The pixels of this first frame are dropped; only those of the second are returned.
        drawWholeFrame(*layer_, *graphics_, read);
        std::vector<std::uint8_t> out = drawWholeFrame(*layer_, *graphics_, read);
        // Same order as in TearDown(), so the next call can build a new layer with nothing of this
        // one still queued.
        clearAllRenderQueues();
        layer_->removeRenderQueuesFromPasses();
        layer_.reset();
        graphics_->flushReleases();
        return out;
    }

    // Adds red, green and blue into a brightness from 0 to 765, leaving alpha out.
    static int sum(const std::vector<std::uint8_t>& out, int x, int y)
    {
        const std::array<std::uint8_t, 4> p = pixelAt(out, width, x, y);
        return p[0] + p[1] + p[2];
    }

    // Stays null until SetUp() gets past the base fixture, and TearDown() relies on that.
    IGraphics* graphics_ = nullptr;
    std::unique_ptr<Layer3D> layer_;
};

TEST_P(PrimitiveShadowGl, ABoxCastsItsShadowOntoTheGroundWithShadowMaps)
{
    // The same scene without shadows serves as the baseline for the last check.
    const std::vector<std::uint8_t> plain = sceneFrame(0);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(width * height * 4));
    const std::vector<std::uint8_t> shaded = sceneFrame(RenderPassShadowMap::shadowMappingMode);
    ASSERT_EQ(shaded.size(), plain.size());
    expectMatchesGolden("primitive_box_shadow_map", width, height, shaded, 3, 16);
    // Bottom row first: the ground behind the block to the left lies in its shadow, the ground
    // to the right in the open.
    EXPECT_LT(sum(shaded, 33, 32), sum(shaded, 70, 21) - 60) << "the block's shadow on the ground";
    // Comparing one pixel across the two frames rules out differences in position or surface
    // colour, which the check between two ground points cannot do.
    EXPECT_LT(sum(shaded, 33, 32), sum(plain, 33, 32) - 30) << "darker than without shadows";
}

INSTANTIATE_TEST_SUITE_P(Contexts, PrimitiveShadowGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
