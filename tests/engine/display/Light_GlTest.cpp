// Lights drawn on llvmpipe: a surface lit by one light of each kind through the records the
// light registers in the graphics light table, compared with golden images.
#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/display/SceneLights.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/VertexStream.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int queueTag = 5;
constexpr int size = 32;

// A square facing +z over the whole target (a triangle strip in clip space) with normals.
struct LitSurface {
    LitSurface()
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        normals.init(1, VERTEX_INT8, 3, 0, true);
        for (auto [x, y] : { std::pair { -1.0f, -1.0f }, std::pair { 1.0f, -1.0f }, std::pair { -1.0f, 1.0f },
                 std::pair { 1.0f, 1.0f } }) {
            positions.append3f(x, y, 0);
            normals.append3b(0, 0, 127);
        }
        coords.init(5, VERTEX_FLOAT, 2, 0, false);
        for (auto [u, v] :
            { std::pair { 0.0f, 0.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 1.0f } })
            coords.append2f(u, v);
        geometry.addStream(&positions);
        geometry.addStream(&normals);
        geometry.addStream(&coords);
        range.setNonIndexed(PRIMITIVE_TRIANGLE_STRIP, 4);
        item.owner = &owner;
        item.setGeometry(1, &geometry, &range, nullptr, false, 0);
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.setColor(static_cast<std::int32_t>(0xFFFFFFFFu));
        item.state.setLightingEnabled(true);
        item.state.setShaderType(queueTag);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
    }
    VertexStream positions;
    VertexStream normals;
    VertexStream coords;
    Geometry geometry;
    IndexRange range;
    RenderOwner owner;
    RenderItem item;
};

class LightGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Light::resetLightsForTests();
        resetLightTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        queue_ = startItemDrawing(queueTag, size, framebuffer_);
    }
    void TearDown() override
    {
        endItemDrawing(queueTag);
        Light::resetLightsForTests();
        resetLightTableForTests();
        DisplayTest::resetAll();
        GlGraphicsTest::TearDown();
    }

    std::unique_ptr<RenderQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
};

struct KindCase {
    const char* golden;
    std::int32_t kind;
    Vector3 position;
    Vector3 direction;
    // The bounded light's area turns with it: at 90 degrees it fades along +y.
    float rotationX;
    // A pixel nearer the light and one farther away (columns and rows from the bottom left),
    // and how much brighter in red the first is at least (0: the light is even).
    std::array<int, 4> nearFar;
    int brighter;
};

TEST_P(LightGl, EachKindOfLightLightsTheSurfaceInItsOwnShape)
{
    const std::vector<KindCase> cases {
        { "light_directional", LightKind::directional, { 0, 0, 0 }, { -0.4f, -0.3f, -1.0f }, 0, { 4, 4, 28, 28 }, 0 },
        { "light_point", LightKind::point, { 0.5f, 0.5f, 0.4f }, { 0, 0, 1 }, 0, { 28, 28, 4, 4 }, 30 },
        { "light_spot", LightKind::spot, { -0.6f, 0.0f, 0.5f }, { 0, 0, -1 }, 0, { 2, 16, 30, 16 }, 10 },
        { "light_bounded_directional", LightKind::boundedDirectional, { 0, 0, 0 }, { 0, 0, -1 }, 90, { 16, 2, 16, 30 },
            20 },
    };
    for (const KindCase& c : cases) {
        Light light(c.kind);
        light.setColor(160, 120, 80);
        light.setPosition(c.position.x, c.position.y, c.position.z);
        light.dirX = c.direction.x, light.dirY = c.direction.y, light.dirZ = c.direction.z;
        light.rotationX = c.rotationX;
        light.spotInnerAngle = 120.0f;
        light.spotOuterAngle = 170.0f;
        light.setFadeDistances(0.3f, 1.6f);
        light.activate();
        ASSERT_TRUE(light.updateFrame()) << c.golden;
        light.updateGeometryRecord();
        LitSurface surface;
        surface.item.state.addLight(light.getId());
        surface.item.state.updateLights();
        framebuffer_->bind();
        ASSERT_TRUE(surface.item.draw()) << c.golden;
        const std::vector<std::uint8_t> out = readPixels(size, size);
        expectMatchesGolden(c.golden, size, size, out, 2, 4);
        const int nearRed = pixelAt(out, size, c.nearFar[0], c.nearFar[1])[0];
        const int farRed = pixelAt(out, size, c.nearFar[2], c.nearFar[3])[0];
        if (c.brighter == 0)
            EXPECT_NEAR(nearRed, farRed, 2) << c.golden;
        else
            EXPECT_GE(nearRed, farRed + c.brighter) << c.golden;
        EXPECT_GT(farRed, 0) << c.golden << ": the ambient share lights every pixel";
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, LightGl, testing::Values(GlVersion::Es3), glVersionName);

struct DeferredCase {
    const char* name;
    std::int32_t kind;
    bool on;
    // How far the framebuffer's mask level moves (one level per masked pass).
    int maskLevels;
    // The w of the light record (0 shines along a direction, 1 from a position); -1: untouched.
    float recordW;
};

TEST_P(LightGl, DeferredLightsMaskPointAndSpotVolumesAndLeaveOthersUnmasked)
{
    const std::vector<DeferredCase> cases {
        { "point", LightKind::point, true, 1, 1.0f },
        { "spot", LightKind::spot, true, 1, 1.0f },
        { "directional without shadows", LightKind::directional, true, 0, 0.0f },
        { "point turned off", LightKind::point, false, 0, -1.0f },
    };
    LightVolumeGeometry::create();
    ASSERT_TRUE(LightVolumeGeometry::isCreated());
    IGraphics* graphics = getGraphics();
    for (const DeferredCase& c : cases) {
        Layer3D world;
        Camera camera(&world);
        world.setCameraPointer(&camera);
        camera.setPosition(0, 0, 500);
        camera.setDirection(0, 0, -1);
        camera.update();
        auto* light = new Light(c.kind);
        world.addLight(light);
        light->setPosition(0, 0, 0);
        light->dirX = 0, light->dirY = 0, light->dirZ = -1;
        light->setFadeDistances(50.0f, 200.0f);
        light->updateFrame();
        light->on = c.on;
        graphics->shaderValues.deferredLightPosition = { 0, 0, 0, -1.0f };
        framebuffer_->bind();
        const int before = framebuffer_->getMaskLevel();
        Light::drawDeferred(*light, {}, nullptr, { 0, 0 }, true, 0);
        EXPECT_EQ(framebuffer_->getMaskLevel() - before, c.maskLevels) << c.name;
        EXPECT_EQ(graphics->shaderValues.deferredLightPosition[3], c.recordW) << c.name;
        world.setCameraPointer(nullptr);
    }
    LightVolumeGeometry::release();
}

// Bucket 0 of the deferred frame: a white surface facing +z over the whole G-buffer, at the
// near plane, through the G-buffer program.
class SurfaceQueue : public RenderQueue {
public:
    explicit SurfaceQueue(bool fetch)
        : RenderQueue("surface", 0)
        , fetch_(fetch)
    {
        markFilled();
    }
    void render(bool& /*maskReset*/, bool /*recycle*/) override
    {
        constexpr std::uint64_t family = 1ull << 60;
        constexpr std::uint64_t fetchBit = 1ull << 59;
        constexpr std::uint64_t gbuffer = 1ull << KeyBit::DOING_DEFERRED_GBUFFER;
        const ShaderKey key { family | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED) | (fetch_ ? fetchBit : 0), gbuffer };
        CvFramebuffer* target = getCurrentFramebuffer();
        CvShaderPipeline* pipeline = builtinPipeline(1, key, target->attachmentLayoutCode() * 64 + 1);
        PipelineStateRecord record = defaultFullscreenRecord();
        record.state |= PipelineState::DEPTH_TEST | PipelineState::DEPTH_WRITE
            | PipelineState::depthCompare(PipelineState::COMPARE_ALWAYS);
        getGraphics()->drawFullscreenQuad(IGraphics::QUAD_NEAR, pipeline, record);
    }
    void clear() override { }

private:
    bool fetch_;
};

// The overlay bucket: reads the screen as the lit frame left it.
class ReadbackQueue : public RenderQueue {
public:
    ReadbackQueue(int width, int height)
        : RenderQueue("readback", 0)
        , width_(width)
        , height_(height)
    {
        markFilled();
    }
    void render(bool& /*maskReset*/, bool /*recycle*/) override
    {
        pixels.assign(static_cast<std::size_t>(width_ * height_ * 4), 0);
        getGraphicsDriver()->readPixels(0, 0, width_, height_, 4, pixels.data());
    }
    void clear() override { }
    std::vector<std::uint8_t> pixels;

private:
    int width_;
    int height_;
};

TEST_P(LightGl, TheDeferredFrameAddsADirectionalAndAPointLightOverTheGBuffer)
{
    // Without SSAO the single-pass G-buffer keeps its unpacked layout, which SurfaceQueue writes.
    getGraphics()->ambientOcclusion = false;
    LightVolumeGeometry::create();
    Layer3D world;
    Camera camera(&world);
    world.setCameraPointer(&camera);
    // The G-buffer surface lies at window depth 0.5: 2nf / (f + n), about 182 units ahead.
    camera.setNearDistance(100.0f);
    camera.setFarDistance(1000.0f);
    camera.setPosition(0, 0, 500);
    camera.setDirection(0, 0, -1);
    camera.update();
    auto* sun = new Light(LightKind::directional);
    auto* lamp = new Light(LightKind::point);
    world.addLight(sun);
    world.addLight(lamp);
    sun->setColor(60, 60, 140);
    sun->dirX = 0.3f, sun->dirY = 0.2f, sun->dirZ = -1.0f;
    lamp->setColor(255, 140, 40);
    lamp->setPosition(60.0f, 40.0f, 400.0f);
    lamp->setFadeDistances(20.0f, 200.0f);
    for (Light* light : { sun, lamp }) {
        light->updateFrame();
        light->on = true;
    }
    SceneLightHooks hooks;
    hooks.layerLights = [&world] { return SceneLights::lightsOf(&world); };
    setSceneLightHooks(hooks);
    // Multi-pass: the lights read the sampled G-buffer and add to the screen. Single-pass: they
    // fetch it and add to the lit image.
    std::vector<std::uint8_t> multiPass;
    for (const bool single : { false, true }) {
        if (single && !graphicsCapabilities().capFramebufferFetch)
            continue;
        getGraphicsDriver()->allowFramebufferFetch = single;
        auto pass = std::make_unique<RenderPassDeferredLighting>();
        SurfaceQueue surface(single);
        ReadbackQueue overlay(screenWidth, screenHeight);
        pass->addQueue(0, &surface);
        pass->addQueue(3, &overlay);
        camera.addToCameraList();
        getGraphics()->writeViewRecords();
        pass->prepareFrame();
        pass->render();
        const std::vector<std::uint8_t>& out = overlay.pixels;
        ASSERT_EQ(out.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4)) << single;
        expectMatchesGolden(
            single ? "deferred_two_lights_single" : "deferred_two_lights_multi", screenWidth, screenHeight, out, 3, 8);
        // The surface takes both lights: blue from the sun everywhere, orange towards the lamp
        // (up and to the right).
        EXPECT_GT(pixelAt(out, screenWidth, 2, 2)[2], 10) << single;
        EXPECT_GT(
            pixelAt(out, screenWidth, screenWidth - 8, screenHeight - 8)[0], pixelAt(out, screenWidth, 2, 2)[0] + 20)
            << single;
        if (!single) {
            multiPass = out;
            continue;
        }
        // Both modes light the same G-buffer with the same lights: the colours agree (the
        // single-pass alpha holds the bloom share instead).
        int differing = 0;
        for (std::size_t i = 0; i < out.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c)
                differing += std::abs(out[i + c] - multiPass[i + c]) > 3 ? 1 : 0;
        }
        EXPECT_LE(differing, 8);
    }
    getGraphicsDriver()->allowFramebufferFetch = true;
    Camera::clearCameraList();
    resetSceneLightHooksForTests();
    world.setCameraPointer(nullptr);
    LightVolumeGeometry::release();
}

} // namespace
