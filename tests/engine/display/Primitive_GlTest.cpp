// Primitives with the graphics object present: shadow modes and the index copy the draws read.
#include "DisplayTestFixture.h"
#include "engine/display/Box.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Sphere.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureData.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <cstring>

namespace {

class PrimitiveGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
    }
    void TearDown() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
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
    EXPECT_EQ(item->geometry.get(), box->mainRenderItem()->geometry.get());
    EXPECT_EQ(box->shadowItem(1), nullptr);
    Box loose("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    loose.castsShadows = true;
    graphics->shadowMode = 1;
    loose.updateShadows();
    EXPECT_FALSE(loose.hasShadowVolumeRecord()) << "outside a 3D layer nothing casts";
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
    EXPECT_EQ(range->primitiveCount, 12u);
    ASSERT_NE(range->indexBuffer->cpuData(), nullptr);
    EXPECT_EQ(std::memcmp(range->indexBuffer->cpuData(), box->indices().data(), box->indices().size() * 2), 0);
}

TEST_P(PrimitiveGl, TrianglesLeftNamingRemovedVerticesAreNotDrawn)
{
    Layer3D layer;
    auto* p = new Primitive();
    layer.addChild(p);
    for (int i = 0; i < 4; ++i)
        p->addVertex(
            { static_cast<float>(i % 2), static_cast<float>(i / 2), 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    p->addTriangle(0, 1, 2);
    p->addTriangle(1, 3, 2);
    p->removeVertices(3, 1);
    RenderItem* item = p->mainRenderItem();
    p->enqueueRenderItem(item);
    const IndexRange* range = item->indexRange.get();
    ASSERT_NE(range, nullptr);
    ASSERT_NE(range->indexBuffer, nullptr);
    EXPECT_EQ(range->primitiveCount, 1u);
    EXPECT_EQ(p->triangleCount(), 2) << "the stored triangles stay";
    ASSERT_NE(range->indexBuffer->cpuData(), nullptr);
    EXPECT_EQ(std::memcmp(range->indexBuffer->cpuData(), p->indices().data(), 3 * sizeof(std::uint16_t)), 0);
    // The vertex coming back makes the triangle drawable again.
    p->addVertex({ 1, 1, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    p->enqueueRenderItem(item);
    EXPECT_EQ(item->indexRange.get()->primitiveCount, 2u);
}

TEST_P(PrimitiveGl, ASphereDrawnAtOnceFillsItsDisc)
{
    constexpr int queueTag = 6;
    constexpr int size = 32;
    CvFramebuffer* framebuffer = nullptr;
    std::unique_ptr<RenderQueue> queue = startItemDrawing(queueTag, size, framebuffer);
    {
        // Clip-space geometry: the sphere's outline is a disc of radius 0.75 in the middle.
        Sphere sphere(16, 8, 0.75f);
        RenderItem* item = sphere.mainRenderItem();
        item->state.setLightingEnabled(false);
        item->state.setFeature(Feature::SKIP_TRANSFORM, true);
        item->state.setColor(static_cast<std::int32_t>(0xFF8000FFu));
        item->state.setShaderType(queueTag);
        item->state.rebuildKey();
        item->state.updateTextureUnits();
        sphere.renderImmediate(sphere.worldMatrix());
        const std::vector<std::uint8_t> out = readPixels(size, size);
        expectMatchesGolden("primitive_sphere_disc", size, size, out, 2, 4);
        EXPECT_EQ(pixelAt(out, size, 16, 16)[0], 255);
        EXPECT_EQ(pixelAt(out, size, 1, 1)[0], 0) << "outside the disc stays clear";
    }
    endItemDrawing(queueTag);
}

TEST_P(PrimitiveGl, ATextureWithItsFirstLevelUploadedIsTakenBeforeItIsComplete)
{
    std::unique_ptr<CvTexture> partial = getGraphicsFactory()->createTexture();
    partial->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 3, 0);
    const std::vector<std::uint8_t> texels(4 * 4 * 4, 255);
    partial->setLevelData(texels.data(), 0, 0, 0, static_cast<int>(texels.size()));
    ASSERT_FALSE(partial->isComplete());
    TextureData data("part.png");
    data.loaded = true;
    data.textureWidth = 4;
    data.textureHeight = 4;
    data.texture = partial.get();
    Box box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1);
    box.texture = &data;
    box.onImageLoaded(&data);
    EXPECT_EQ(box.mainRenderItem()->state.textures[TextureSlot::DIFFUSE], partial.get());
    EXPECT_TRUE(box.mainRenderItem()->state.feature(Feature::TEXTURE));
    box.texture = nullptr;
    data.texture = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Contexts, PrimitiveGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
