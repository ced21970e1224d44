// Mapped shadows through a whole frame on llvmpipe: a caster square drawn by the shadow-map
// pass into its depth texture and a lit receiver drawn over the whole target that samples
// it, compared with golden images. Both are given in the light's clip space (the main light's
// cascade matrix is identity), so the shadow falls exactly where the caster covers the map.
#include "GlTestSupport.h"
#include "GoldenImage.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int receiverTag = 211;
constexpr int casterTag = 212;
constexpr int size = 32;
constexpr std::int32_t lightId = 7;
// The caster's depth in the light's clip space, in front of the receiver at 0.
constexpr float casterDepth = -0.5f;

// A square from (x0, y0) to (x1, y1) at depth z + tilt * y in clip space with normals facing +z.
struct Square {
    Square(float x0, float y0, float x1, float y1, float z, int tag, bool lit, bool receives, float tilt = 0.0f)
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        normals.init(1, VERTEX_INT8, 3, 0, true);
        for (auto [x, y] : { std::pair { x0, y0 }, std::pair { x1, y0 }, std::pair { x0, y1 }, std::pair { x1, y1 } }) {
            positions.append3f(x, y, z + tilt * y);
            normals.append3b(0, 0, 127);
        }
        geometry.addStream(&positions);
        geometry.addStream(&normals);
        range.setNonIndexed(PRIMITIVE_TRIANGLE_STRIP, 4);
        item.owner = &owner;
        item.setGeometry(1, &geometry, &range, nullptr, false, 0);
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.setColor(static_cast<std::int32_t>(0xFFFFFFFFu));
        item.state.setShaderType(tag);
        item.state.setLightingEnabled(lit);
        item.state.setFeature(Feature::RECEIVES_SHADOWS, receives);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        if (lit) {
            item.state.addLight(lightId);
            item.state.updateLights();
        }
    }
    VertexStream positions;
    VertexStream normals;
    Geometry geometry;
    IndexRange range;
    RenderOwner owner;
    RenderItem item;
};

struct ShadowCase {
    const char* golden;
    std::int32_t shadowMode;
    bool receives;
    // Whether the left half (where the caster covers the map) is darker than the right.
    bool shadowed;
};

class MappedShadowsGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        queue_ = startItemDrawing(receiverTag, size, framebuffer_);
        RenderQueueUnorderedBatch* casters = graphics_->shadowMapQueue(0);
        ASSERT_NE(casters, nullptr);
        casters->shader = builtinShader(0);
        casters->controller = shaderStateController(0);
        registerRenderQueue(casterTag, casters);
        light_.id = lightId;
        for (ShadowCascadeRecord& cascade : light_.cascades) {
            cascade.matrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
            cascade.projection0 = { 1, 1, 1 };
        }
        SceneLightHooks hooks;
        hooks.findMainLight = [this](MainLightView& out) {
            out = light_;
            return true;
        };
        hooks.layerCamera = [this] { return &camera_; };
        setSceneLightHooks(hooks);
        entry_.id = lightId;
        entry_.castsShadows = true;
        // White light, a third ambient and two thirds diffuse, shining down -z.
        entry_.colors = { 1, 1, 1, 0.3f, 0.7f, 0, 0, 0, 0 };
        entry_.params = { 0, 0, -1, 0 };
        registerLight(&entry_);
    }
    void TearDown() override
    {
        resetSceneLightHooksForTests();
        if (savedHooks_.has_value())
            setGraphicsHostHooks(*savedHooks_);
        clearRenderQueueList(casterTag);
        endItemDrawing(receiverTag);
        resetLightTableForTests();
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        GlGraphicsTest::TearDown();
    }

    // One frame: the shadow-map pass draws the caster, then the receiver is drawn.
    std::vector<std::uint8_t> frame(const ShadowCase& c)
    {
        graphics_->shadowMode = c.shadowMode;
        graphics_->shadowMapCascaded = false;
        Square caster(-1.0f, -1.0f, 0.0f, 1.0f, casterDepth, casterTag, false, false);
        Square receiver(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, receiverTag, true, c.receives);
        caster.item.submit(-1, nullptr);
        camera_.addToCameraList();
        graphics_->finalRender();
        framebuffer_->bind();
        EXPECT_TRUE(receiver.item.draw()) << c.golden;
        std::vector<std::uint8_t> out = readPixels(size, size);
        graphics_->endFrame();
        graphics_->flushReleases();
        return out;
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<RenderQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    RenderCamera camera_;
    MainLightView light_;
    LightEntry entry_;
    std::optional<GraphicsHostHooks> savedHooks_;
};

TEST_P(MappedShadowsGl, TheCasterDarkensTheReceiverWhereItCoversTheMapAndNowhereWithoutShadows)
{
    const ShadowCase cases[] = {
        { "mapped_shadow_none", RenderPassShadowMap::shadowMappingMode, false, false },
        { "mapped_shadow_single", RenderPassShadowMap::shadowMappingMode, true, true },
    };
    for (const ShadowCase& c : cases) {
        const std::vector<std::uint8_t> out = frame(c);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(size * size * 4)) << c.golden;
        expectMatchesGolden(c.golden, size, size, out, 2, 4);
        const int left = pixelAt(out, size, 8, 16)[0];
        const int right = pixelAt(out, size, 24, 16)[0];
        EXPECT_GT(right, 200) << c.golden << ": the uncovered half is fully lit";
        if (c.shadowed)
            EXPECT_LT(left, right * 3 / 4) << c.golden;
        else
            EXPECT_NEAR(left, right, 2) << c.golden;
    }
}

// Four cascades, each map quadrant holding the caster over its left half. The receiver
// rises in depth from bottom to top through the four cascades' depth bands (window depths
// 0.3, 0.45 and 0.6 end the first three); each cascade's own matrix moves the lookup along x
// by its own distance in clip space, so the shadow's edge steps sideways from band to band.
TEST_P(MappedShadowsGl, EachDepthBandReadsItsOwnCascadeQuadrant)
{
    const std::array<float, 4> clipShift { 0.0f, 0.25f, 0.5f, 0.125f };
    for (std::size_t n = 0; n < 4; ++n) {
        light_.cascades[n].matrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, clipShift[n], 0, 0, 1 };
        light_.cascades[n].projection1 = {};
    }
    // With the camera's A = 0 and B = 1, a split distance d ends at window depth 0.5 / d + 0.5.
    savedHooks_ = graphicsHostHooks();
    GraphicsHostHooks hooks = *savedHooks_;
    hooks.mainLightSplits = [](std::array<float, 4>& splits) {
        splits = { -2.5f, -10.0f, 5.0f, 0.0f };
        return true;
    };
    setGraphicsHostHooks(hooks);
    graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
    graphics_->shadowMapCascaded = true;
    Square caster(-1.0f, -1.0f, 0.0f, 1.0f, -0.9f, casterTag, false, false);
    // Tilted: depth -0.8 along its bottom edge, 0.8 along its top.
    Square receiver(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, receiverTag, true, true, 0.8f);
    caster.item.submit(-1, nullptr);
    camera_.addToCameraList();
    graphics_->finalRender();
    camera_.projectionP = 0.0f;
    camera_.projectionQ = 1.0f;
    graphics_->currentCamera = &camera_;
    framebuffer_->bind();
    EXPECT_TRUE(receiver.item.draw());
    const std::vector<std::uint8_t> out = readPixels(size, size);
    graphics_->endFrame();
    graphics_->flushReleases();
    graphics_->shadowMapCascaded = false;
    ASSERT_EQ(out.size(), static_cast<std::size_t>(size * size * 4));
    expectMatchesGolden("mapped_shadow_cascades", size, size, out, 2, 8);
    // The first lit column of a row: where the shadow's edge lies in that band.
    const auto edge = [&out](int row) {
        int x = 0;
        while (x < size && pixelAt(out, size, x, row)[0] < 200)
            ++x;
        return x;
    };
    // A row inside each band (from the bottom): depth 0.4 y + 0.5 crosses 0.3, 0.45 and 0.6 at
    // rows 8, 14 and 20. The caster ends at clip x 0, which a receiver point at x - s reaches
    // through a shift s: the edge lies s x 16 columns left of the middle.
    const std::array<int, 4> bandRow { 3, 11, 17, 26 };
    const std::array<int, 4> edgeColumn { 16, 12, 8, 14 };
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_NEAR(edge(bandRow[n]), edgeColumn[n], 1) << "cascade " << n;
}

// Four cascades, each quadrant holding the caster over its left half (the caster is given in
// the map's clip space), cascade n moving the receiver's lookup right by 0.125 n. A flat
// receiver that the scene marks as lying in cascade n reads only cascade n's quadrant through
// cascade n's matrix: one shadow whose edge moves left by 2 n columns, the rest lit.
TEST_P(MappedShadowsGl, AnObjectMarkedInOneCascadeReadsThatCascadesQuadrant)
{
    for (std::size_t n = 0; n < 4; ++n) {
        light_.cascades[n].matrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.125f * static_cast<float>(n), 0, 0, 1 };
        light_.cascades[n].projection1 = {};
    }
    graphics_->shadowMode = RenderPassShadowMap::shadowMappingMode;
    graphics_->shadowMapCascaded = true;
    for (int marked = 1; marked <= 4; ++marked) {
        Square caster(-1.0f, -1.0f, 0.0f, 1.0f, casterDepth, casterTag, false, false);
        Square receiver(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, receiverTag, true, true);
        receiver.item.state.setShadowCascadeField(marked);
        receiver.item.state.updateLights();
        caster.item.submit(-1, nullptr);
        camera_.addToCameraList();
        graphics_->finalRender();
        framebuffer_->bind();
        EXPECT_TRUE(receiver.item.draw()) << marked;
        const std::vector<std::uint8_t> out = readPixels(size, size);
        graphics_->endFrame();
        graphics_->flushReleases();
        ASSERT_EQ(out.size(), static_cast<std::size_t>(size * size * 4)) << marked;
        if (marked == 3)
            expectMatchesGolden("mapped_shadow_marked_cascade", size, size, out, 2, 4);
        for (const int row : { 4, 16, 28 }) {
            int edge = 0;
            while (edge < size && pixelAt(out, size, edge, row)[0] < 200)
                ++edge;
            EXPECT_NEAR(edge, size / 2 - 2 * (marked - 1), 1) << "cascade " << marked << " row " << row;
            // Up to where the moved lookup leaves the cascade's quadrant.
            int shadowedAfter = 0;
            for (int x = edge; x < size - 2 * (marked - 1); ++x)
                shadowedAfter += pixelAt(out, size, x, row)[0] < 200 ? 1 : 0;
            EXPECT_EQ(shadowedAfter, 0) << "cascade " << marked << " row " << row;
        }
    }
    graphics_->shadowMapCascaded = false;
}

INSTANTIATE_TEST_SUITE_P(Contexts, MappedShadowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
