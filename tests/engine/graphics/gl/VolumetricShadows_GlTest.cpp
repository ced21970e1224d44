// A whole frame of the volumetric-shadows pass on llvmpipe: a floor in the depth queue, a
// cube caster above it under a slanted directional light and a point light, static and
// dynamic; the shadow texture compared with golden images.
#include "GlTestSupport.h"
#include "GoldenImage.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "tests/engine/graphics/ShadowCasterMeshes.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr float nearPlane = 1.0f;
constexpr float farPlane = 2000.0f;
constexpr float floorZ = -600.0f;
// With the corners in the order that FloorItem appends them (lower left, lower right, upper left,
// upper right), both triangles wind counter-clockwise and share the edge between corners 1 and 2.
constexpr std::uint16_t quadIndices[6] = { 0, 1, 2, 2, 1, 3 };
// The layer tag the test files the depth queue under, so that the floor's state finds it.
constexpr int depthLayerTag = 201;

// Perspective down -z with a 90-degree field of view (column-major).
std::array<float, 16> perspective(float aspect)
{
    // a and b map z = -nearPlane to -1 and z = -farPlane to 1 after the divide. Here a is about
    // -1.001 and b about -2.001, so z = -1 gives (1.001 - 2.001) / 1 = -1.
    const float a = -(farPlane + nearPlane) / (farPlane - nearPlane);
    const float b = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // The -1 in the third column puts -z into w, and the y scale of 1 is what makes the vertical
    // field of view 90 degrees.
    return { 1.0f / aspect, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, -1, 0, 0, b, 0 };
}

// Repeats the depth row of perspective() for one eye-space z and must keep the same a and b, or
// the floor would sit at another depth than the camera's matrix gives it. z has to be negative.
// For floorZ = -600 it gives (600.600 - 2.001) / 600, about 0.99767.
float ndcDepth(float z)
{
    const float a = -(farPlane + nearPlane) / (farPlane - nearPlane);
    const float b = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return (a * z + b) / -z;
}

// The closed cube of edge 200 above the floor, as a caster.
struct CubeCaster {
    // Declared ahead of the record because members are initialised in declaration order and the
    // record is built from the mesh.
    CasterMesh mesh = cubeCaster(100);
    ShadowVolumeRecord record;

    CubeCaster()
        : record(mesh.record())
    {
        // Elements 12 and 14 are the x and z translation. The cube moves to x = -60 and z = -300,
        // halfway between the camera and the floor at -600.
        record.worldMatrix[12] = -60.0f;
        record.worldMatrix[14] = -300.0f;
    }
};

// A fullscreen quad at the floor's depth, drawn through the depth queue.
struct FloorItem {
    // The geometry and the item are handed the addresses of sibling members, so a FloorItem has to
    // stay where it was built. The fixture keeps it on the heap through a unique_ptr and never
    // moves the object itself.
    VertexStream positions;
    Geometry geometry;
    IndexRange range;
    RenderItem item;
    std::unique_ptr<CvIndexBuffer> indices;

    FloorItem()
    {
        indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
        std::memcpy(indices->allocCpuData(sizeof quadIndices, false), quadIndices, sizeof quadIndices);
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        // The corners are written directly in normalised device coordinates, which is why the item
        // sets SKIP_TRANSFORM below and why z is converted here instead of being left to the
        // projection.
        const float z = ndcDepth(floorZ);
        for (const auto& [x, y] : { std::pair { -1.0f, -1.0f }, std::pair { 1.0f, -1.0f }, std::pair { -1.0f, 1.0f },
                 std::pair { 1.0f, 1.0f } })
            positions.append3f(x, y, z);
        geometry.addStream(&positions);
        range.set(indices.get(), 0, 2, IndexRange::indexType16);
        item.setGeometry(1, &geometry, &range, nullptr, false, 0);
        item.sharedBuffer = 1;
        item.batchLimit = 4;
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.setShaderType(depthLayerTag);
        // Comes after the feature and shader type are set, so that the key is built from their
        // final values.
        item.state.rebuildKey();
        item.state.updateTextureUnits();
    }
};

// One row of the test: the golden image's name, the value for the light's kind (0 in the
// directional rows, 1 in the point rows) and which of the pass's two caster lists receives the
// cube.
struct FrameCase {
    const char* golden;
    std::int32_t kind;
    bool dynamic;
};

class VolumetricShadowsGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before any graphics object is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        resetShadersForTests();
        // The reset comes before the call that sets the mask once, so a mask from an earlier test
        // does not stay in force.
        resetLightingKeyMaskForTests();
        setLightingKeyMaskOnce();
        createShaderStateControllers();
        graphics_ = getGraphics();
        RenderQueueUnorderedBatch* depth = graphics_->volumetricShadowsPass()->depthQueue();
        depth->shader = builtinShader(0);
        depth->controller = shaderStateController(0);
        registerRenderQueue(depthLayerTag, depth);
        floor_ = std::make_unique<FloorItem>();
        camera_.projectionTransform = perspective(static_cast<float>(screenWidth) / screenHeight);
        SceneLightHooks hooks;
        // The hook copies light_ when it is called, so shadowFrame can change the light between
        // frames without installing the hooks again.
        hooks.findMainLight = [this](MainLightView& out) {
            out = light_;
            return true;
        };
        hooks.layerCamera = [this] { return &camera_; };
        setSceneLightHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they go first. googletest runs TearDown even after
        // SetUp returned early; floor_ is then null and resetting it does nothing.
        resetSceneLightHooksForTests();
        floor_.reset();
        clearRenderQueueList(depthLayerTag);
        destroyShaderStateControllers();
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        GlGraphicsTest::TearDown();
    }

    // Renders one case and returns the shadow texture's bytes. It relies on the queue, floor and
    // hooks from SetUp, and the caller resets the pass's caches between cases.
    std::vector<std::uint8_t> shadowFrame(const FrameCase& c)
    {
        RenderPassVolumetricShadows* pass = graphics_->volumetricShadowsPass();
        graphics_->shadowMode = RenderPassVolumetricShadows::volumetricMode;
        pass->setResolutionScale(1.0f);
        light_.kind = c.kind;
        // The light travels towards -z and drifts half as far towards +x. From the cube's centre
        // at (-60, -300) in x and z, the 300 units down to the floor shift the shadow by 150, to
        // about x = 90.
        light_.direction = { 0.5f, 0.0f, -1.0f };
        // Used by the point cases. The line from x = -400, z = 200 through the cube's centre meets
        // the floor at about x = 144.
        light_.position = { -400.0f, 0.0f, 200.0f };
        floor_->item.submit(-1, nullptr);
        ShadowCasterList::pushFront(&cube_.record, c.dynamic ? pass->dynamicCasters : pass->staticCasters);
        camera_.addToCameraList();
        graphics_->finalRender();
        graphics_->endFrame();
        graphics_->flushReleases();
        return getGraphicsDriver()->readTexturePixels(pass->shadowTexture());
    }

    IGraphics* graphics_ = nullptr;
    RenderCamera camera_;
    MainLightView light_;
    CubeCaster cube_;
    std::unique_ptr<FloorItem> floor_;
};

TEST_P(VolumetricShadowsGl, TheCubeShadowsTheFloorUnderDirectionalAndPointLights)
{
    // The suite is also instantiated for OpenGL ES 2, where this body stops before it draws.
    if (!es3())
        GTEST_SKIP() << "the goldens are taken on OpenGL ES 3";
    const FrameCase cases[] = {
        { "vshadow_directional_static", 0, false },
        { "vshadow_directional_dynamic", 0, true },
        { "vshadow_point_static", 1, false },
        { "vshadow_point_dynamic", 1, true },
    };
    for (const FrameCase& c : cases) {
        const std::vector<std::uint8_t> pixels = shadowFrame(c);
        // Four bytes per pixel over the whole screen: shadowFrame sets a resolution scale of 1, so
        // the shadow texture has the screen's size.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4)) << c.golden;
        expectMatchesGolden(c.golden, screenWidth, screenHeight, pixels, 2, 8);
        // Reads the first channel of each pixel and counts values under 200 as shadow. The two
        // bounds reject an empty frame and a mostly dark one independently of the golden image.
        int shadowed = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            shadowed += pixels[i] < 200 ? 1 : 0;
        EXPECT_GT(shadowed, 20) << c.golden;
        EXPECT_LT(shadowed, screenWidth * screenHeight / 2) << c.golden;
        // The cases share one pass, so its caches are dropped before the next light kind or caster
        // list is tried.
        graphics_->volumetricShadowsPass()->resetCaches();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Contexts, VolumetricShadowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
