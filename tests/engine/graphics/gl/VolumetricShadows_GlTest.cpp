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

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr float nearPlane = 1.0f;
constexpr float farPlane = 2000.0f;
constexpr float floorZ = -600.0f;
constexpr std::uint16_t quadIndices[6] = { 0, 1, 2, 2, 1, 3 };
// The layer tag the test files the depth queue under, so that the floor's state finds it.
constexpr int depthLayerTag = 201;

// Perspective down -z with a 90-degree field of view (column-major).
std::array<float, 16> perspective(float aspect)
{
    const float a = -(farPlane + nearPlane) / (farPlane - nearPlane);
    const float b = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return { 1.0f / aspect, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, -1, 0, 0, b, 0 };
}

float ndcDepth(float z)
{
    const float a = -(farPlane + nearPlane) / (farPlane - nearPlane);
    const float b = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return (a * z + b) / -z;
}

// The closed cube of edge 200 (outward winding, face normals, neighbours) as a caster.
struct CubeCaster {
    std::vector<std::int16_t> positions;
    std::vector<std::uint16_t> triangles { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4,
        2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
    std::vector<std::int8_t> normals;
    std::vector<std::int32_t> neighbours;
    ShadowVolumeRecord record;

    CubeCaster()
    {
        for (int v = 0; v < 8; ++v) {
            for (int axis = 0; axis < 3; ++axis)
                positions.push_back(static_cast<std::int16_t>((v >> axis) & 1 ? 100 : -100));
        }
        const std::size_t count = triangles.size() / 3;
        for (std::size_t t = 0; t < count; ++t) {
            std::array<std::array<float, 3>, 3> p {};
            for (std::size_t c = 0; c < 3; ++c) {
                for (std::size_t k = 0; k < 3; ++k)
                    p[c][k] = positions[triangles[t * 3 + c] * 3u + k];
            }
            const std::array<float, 3> u { p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2] };
            const std::array<float, 3> w { p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2] };
            std::array<float, 3> n { u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0] };
            const float centre = (p[0][0] + p[1][0] + p[2][0]) * n[0] + (p[0][1] + p[1][1] + p[2][1]) * n[1]
                + (p[0][2] + p[1][2] + p[2][2]) * n[2];
            if (centre < 0) {
                std::swap(triangles[t * 3 + 1], triangles[t * 3 + 2]);
                n = { -n[0], -n[1], -n[2] };
            }
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (const float c : n)
                normals.push_back(static_cast<std::int8_t>(std::lround(c / length * 127.0f)));
        }
        neighbours.assign(count * 3, -1);
        for (std::size_t t = 0; t < count; ++t) {
            for (std::size_t e = 0; e < 3; ++e) {
                for (std::size_t o = 0; o < count; ++o) {
                    for (std::size_t f = 0; f < 3; ++f) {
                        if (o != t && triangles[o * 3 + f] == triangles[t * 3 + (e + 1) % 3]
                            && triangles[o * 3 + (f + 1) % 3] == triangles[t * 3 + e])
                            neighbours[t * 3 + e] = static_cast<std::int32_t>(o);
                    }
                }
            }
        }
        record.vertexCount = 8;
        record.elementSize = 6;
        record.positionFormat = (3 << ShadowVolumeRecord::componentCountShift) | 4;
        record.positionData = { reinterpret_cast<const std::uint8_t*>(positions.data()), positions.size() * 2 };
        record.keyframeCount = 1;
        record.triangleCount = static_cast<std::int32_t>(count);
        record.triangles = triangles;
        record.faceNormals = normals;
        record.neighbours = neighbours;
        record.worldMatrix[12] = -60.0f;
        record.worldMatrix[14] = -300.0f;
    }
};

// A fullscreen quad at the floor's depth, drawn through the depth queue.
struct FloorItem {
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
        item.state.rebuildKey();
        item.state.updateTextureUnits();
    }
};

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
        if (IsSkipped() || HasFatalFailure())
            return;
        resetShadersForTests();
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
        hooks.findMainLight = [this](MainLightView& out) {
            out = light_;
            return true;
        };
        hooks.layerCamera = [this] { return &camera_; };
        setSceneLightHooks(hooks);
    }
    void TearDown() override
    {
        resetSceneLightHooksForTests();
        floor_.reset();
        clearRenderQueueList(depthLayerTag);
        destroyShaderStateControllers();
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        GlGraphicsTest::TearDown();
    }

    std::vector<std::uint8_t> shadowFrame(const FrameCase& c)
    {
        RenderPassVolumetricShadows* pass = graphics_->volumetricShadowsPass();
        graphics_->shadowMode = RenderPassVolumetricShadows::volumetricMode;
        pass->setResolutionScale(1.0f);
        light_.kind = c.kind;
        light_.direction = { 0.5f, 0.0f, -1.0f };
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
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4)) << c.golden;
        expectMatchesGolden(c.golden, screenWidth, screenHeight, pixels, 2, 8);
        int shadowed = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            shadowed += pixels[i] < 200 ? 1 : 0;
        EXPECT_GT(shadowed, 20) << c.golden;
        EXPECT_LT(shadowed, screenWidth * screenHeight / 2) << c.golden;
        graphics_->volumetricShadowsPass()->resetCaches();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Contexts, VolumetricShadowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
