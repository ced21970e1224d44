// Lights drawn on llvmpipe: a surface lit by one light of each kind through the records the
// light registers in the graphics light table, compared with golden images.
#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/display/SceneLights.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// An object that says it lies in shadow cascade 3.
class InThirdCascade : public DisplayObject {
public:
    std::int32_t getShadowData() override { return 3; }
};

TEST_P(LightGl, ApplyingLightsMarksTheCascadeOfAReceiverOfMappedShadows)
{
    struct Case {
        const char* name;
        std::int32_t shadowMode;
        bool receives;
        bool lightCasts;
        std::uint8_t field;
    };
    const Case cases[] = {
        { "mapped shadows from a casting light", 2, true, true, 3 },
        { "volume shadows", 1, true, true, 0 },
        { "not a receiver", 2, false, true, 0 },
        { "no light casts shadows", 2, true, false, 0 },
    };
    for (const Case& c : cases) {
        getGraphics()->shadowMode = c.shadowMode;
        Layer3D layer;
        auto* light = new Light(LightKind::directional);
        layer.addLight(light);
        light->setCastsShadows(c.lightCasts);
        InThirdCascade object;
        layer.addChild(&object);
        RenderState state;
        state.setFeature(Feature::LIGHTING, true);
        state.setFeature(Feature::RECEIVES_SHADOWS, c.receives);
        object.applyLights({ 0, 0, 0 }, 1, 0, state);
        EXPECT_EQ(state.shadowCascadeField, c.field) << c.name;
        layer.removeChild(&object);
        light->setCastsShadows(false);
    }
    getGraphics()->shadowMode = 0;
}

TEST_P(LightGl, TheChosenLightsStayOnAStateOfTheMaterialShader)
{
    // The material shader's controller clears a state's lights when it rebuilds the whole key,
    // so choosing lights must only update the light part of the key.
    Layer3D layer;
    auto* sun = new Light(LightKind::directional);
    auto* lamp = new Light(LightKind::point);
    layer.addLight(sun);
    layer.addLight(lamp);
    lamp->setFadeDistances(0, 1000);
    DisplayObject object;
    layer.addChild(&object);
    RenderState state;
    state.setFeature(Feature::LIGHTING, true);
    state.setShaderType(queueTag);
    state.rebuildKey();
    object.applyLights({ 0, 0, 0 }, 1, DisplayObject::testLightReach, state);
    std::vector<std::uint16_t> chosen;
    for (std::uint16_t id : state.lights) {
        if (id != 0)
            chosen.push_back(id);
    }
    std::vector<std::uint16_t> expected { static_cast<std::uint16_t>(sun->getId()),
        static_cast<std::uint16_t>(lamp->getId()) };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected);
    constexpr std::uint64_t countMask = 15;
    EXPECT_EQ((state.litKey.w0 >> KeyBit::NUM_LIGHTS) & countMask, 2u) << "the key counts both lights";
    layer.removeChild(&object);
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

// The two lights of the deferred frames, in this order: a bluish sun shining down and away,
// and an orange lamp at the given place reaching 200 units.
void addSunAndLamp(Layer3D& world, float x, float y, float z)
{
    auto* sun = new Light(LightKind::directional);
    auto* lamp = new Light(LightKind::point);
    world.addLight(sun);
    world.addLight(lamp);
    sun->setColor(60, 60, 140);
    sun->dirX = 0.3f, sun->dirY = 0.2f, sun->dirZ = -1.0f;
    lamp->setColor(255, 140, 40);
    lamp->setPosition(x, y, z);
    lamp->setFadeDistances(20.0f, 200.0f);
    for (Light* light : { sun, lamp }) {
        light->updateFrame();
        light->on = true;
    }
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

// Bucket 0 of the lit-box frames: a plane over the whole G-buffer (window depth 0.5) and the
// top of a box nearer the camera (window depth 0.35) in its lower left, in the layout the live
// pass asks for (fetched and packed or not).
class BoxOnPlaneQueue : public RenderQueue {
public:
    BoxOnPlaneQueue()
        : RenderQueue("box on plane", 0)
    {
        markFilled();
    }
    ~BoxOnPlaneQueue() override
    {
        if (IGraphics* graphics = getGraphics(); graphics != nullptr && vertices_ != nullptr)
            graphics->releaseVertexBuffer(std::move(vertices_));
    }
    void render(bool& /*maskReset*/, bool /*recycle*/) override
    {
        const RenderPassDeferredLighting* pass = RenderPassDeferredLighting::livePass();
        CvFramebuffer* target = getCurrentFramebuffer();
        CvGraphicsDriver* driver = getGraphicsDriver();
        if (pass == nullptr || target == nullptr || driver == nullptr || !upload())
            return;
        constexpr std::uint64_t family = 1ull << 60;
        constexpr std::uint64_t fetchBit = 1ull << 59;
        constexpr std::uint64_t packedBit = 1ull << 4;
        constexpr std::uint64_t gbuffer = 1ull << KeyBit::DOING_DEFERRED_GBUFFER;
        const ShaderKey key { family | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED) | (pass->singlePass() ? fetchBit : 0),
            gbuffer | (pass->packedGBuffer() ? packedBit : 0) };
        CvShaderPipeline* pipeline = builtinPipeline(1, key, target->attachmentLayoutCode() * 64 + 1);
        CvShader* shader = pipeline != nullptr ? pipeline->shader() : nullptr;
        if (shader == nullptr)
            return;
        if (!shader->compiled())
            shader->compile();
        PipelineStateRecord record;
        record.state = PipelineState::DEPTH_TEST | PipelineState::DEPTH_WRITE
            | PipelineState::depthCompare(PipelineState::COMPARE_LESS);
        CvRenderableObject* renderable = driver->getSharedRenderable();
        renderable->setPipeline(record, pipeline);
        renderable->bindVertexBuffer(
            shader->attributeOrder(0), shader->attributesById()[0].location, vertices_.get(), 0);
        renderable->drawArrays(PRIMITIVE_TRIANGLES, vertexCount);
    }
    void clear() override { }

private:
    static constexpr int vertexCount = 12;
    bool upload()
    {
        if (vertices_ != nullptr)
            return true;
        GraphicsFactory* factory = getGraphicsFactory();
        vertices_ = factory != nullptr ? factory->createBuffer(BUFFER_USAGE_STATIC) : nullptr;
        if (vertices_ == nullptr)
            return false;
        const auto quad = [](std::vector<float>& out, float x0, float y0, float x1, float y1, float z) {
            for (const auto& [x, y] : { std::pair { x0, y0 }, std::pair { x1, y0 }, std::pair { x1, y1 },
                     std::pair { x0, y0 }, std::pair { x1, y1 }, std::pair { x0, y1 } })
                out.insert(out.end(), { x, y, z });
        };
        std::vector<float> positions;
        quad(positions, -1, -1, 1, 1, 0);
        quad(positions, -0.6f, -0.7f, 0.1f, 0.0f, -0.3f);
        const auto bytes = static_cast<std::int32_t>(positions.size() * sizeof(float));
        void* target = vertices_->map(bytes);
        if (target == nullptr)
            return false;
        std::memcpy(target, positions.data(), static_cast<std::size_t>(bytes));
        vertices_->unmap();
        return true;
    }
    std::unique_ptr<CvBuffer> vertices_;
};

// The lit-box frames: the sun and the lamp over the box on the plane.
class DeferredBoxGl : public LightGl {
protected:
    void SetUp() override
    {
        LightGl::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        getGraphics()->ambientOcclusion = false;
        LightVolumeGeometry::create();
        world_ = std::make_unique<Layer3D>();
        camera_ = std::make_unique<Camera>(world_.get());
        world_->setCameraPointer(camera_.get());
        camera_->setNearDistance(100.0f);
        camera_->setFarDistance(1000.0f);
        camera_->setPosition(0, 0, 500);
        camera_->setDirection(0, 0, -1);
        camera_->update();
        addSunAndLamp(*world_, 40.0f, 30.0f, 380.0f);
        SceneLightHooks hooks;
        hooks.layerLights = [this] { return SceneLights::lightsOf(world_.get()); };
        setSceneLightHooks(hooks);
    }
    void TearDown() override
    {
        if (world_ != nullptr) {
            getGraphicsDriver()->allowFramebufferFetch = true;
            Camera::clearCameraList();
            resetSceneLightHooksForTests();
            world_->setCameraPointer(nullptr);
            camera_.reset();
            world_.reset();
            LightVolumeGeometry::release();
        }
        LightGl::TearDown();
    }

    struct FrameSetting {
        bool single = false;
        float scale = 1.0f;
        bool ssao = false;
        bool bloom = false;
        // Through the graphics object's whole frame rather than the pass alone.
        bool wholeFrame = false;
        // With the shadow passes before the deferred one (in the whole frame).
        bool shadowPasses = false;
        // Run once the frame's passes are in place (to submit what they draw).
        std::function<void()> beforeFrame {};
    };

    std::vector<std::uint8_t> frame(const FrameSetting& f)
    {
        getGraphicsDriver()->allowFramebufferFetch = f.single;
        auto owned = std::make_unique<RenderPassDeferredLighting>();
        RenderPassDeferredLighting* pass = owned.get();
        pass->setResolutionScale(f.scale);
        if (f.ssao)
            pass->enableAmbientOcclusion();
        if (f.bloom)
            pass->enableBloom();
        getGraphics()->ambientOcclusion = f.ssao;
        BoxOnPlaneQueue scene;
        scene.camera = &camera_->renderCamera();
        ReadbackQueue overlay(screenWidth, screenHeight);
        pass->addQueue(0, &scene);
        pass->addQueue(3, &overlay);
        camera_->addToCameraList();
        if (f.wholeFrame) {
            std::vector<std::unique_ptr<RenderPass>> passes;
            if (f.shadowPasses) {
                auto volumetric = std::make_unique<RenderPassVolumetricShadows>();
                volumetric->setResolutionScale(1.0f);
                passes.push_back(std::move(volumetric));
                auto shadowMap = std::make_unique<RenderPassShadowMap>(getGraphics()->shadowMapSize);
                for (int i = 0; i < 2; ++i)
                    shadowMap->addQueue(i, getGraphics()->shadowMapQueue(i));
                passes.push_back(std::move(shadowMap));
            }
            passes.push_back(std::move(owned));
            getGraphics()->setRenderPasses(std::move(passes));
            if (f.beforeFrame)
                f.beforeFrame();
            getGraphics()->finalRender();
            getGraphics()->setRenderPasses({});
        } else {
            getGraphics()->writeViewRecords();
            pass->prepareFrame();
            pass->render();
        }
        return overlay.pixels;
    }
    static int red(const std::vector<std::uint8_t>& out, int x, int y) { return pixelAt(out, screenWidth, x, y)[0]; }
    static int sum(const std::vector<std::uint8_t>& out, int x, int y)
    {
        const std::array<std::uint8_t, 4> p = pixelAt(out, screenWidth, x, y);
        return p[0] + p[1] + p[2];
    }

    Light* light(std::size_t index) const { return world_->getLights()[index]; }

    std::unique_ptr<Layer3D> world_;
    std::unique_ptr<Camera> camera_;
};

// The sun alone, all ambient without a highlight (so shadow sampling cannot change it), drawn
// once unmasked and once as a cascaded shadow caster: its five passes each mark a mask level
// (the four cascade slabs and what lies beyond), and between them light every pixel once.
TEST_P(DeferredBoxGl, TheFivePassesOfACascadedCasterLightEveryPixelOnce)
{
    IGraphics* graphics = getGraphics();
    Light* sun = light(0);
    light(1)->on = false;
    sun->ambientStrength = 1.0f;
    sun->specularStrength = 0.0f;
    sun->updateFrame();
    // The cascade boxes reach far beyond the camera's far plane (1000) on the side away from
    // the light: their caps mark what the clipped box faces cannot.
    const std::vector<std::uint8_t> plain = frame({ true });
    ASSERT_GT(sum(plain, 30, 10), 30) << "the sun lights the box";
    graphics->shadowMode = 2;
    graphics->shadowMapCascaded = true;
    sun->setCastsShadows(true);
    sun->updateShadowCascades(*camera_, true, 1024);
    // The deferred pass itself fills the light's cascade volumes before the lights draw.
    ASSERT_FALSE(sun->hasCascadeVolumeBuffer());
    ASSERT_EQ(sun->deferredPassCount(graphics->shadowMode, graphics->shadowMapCascaded), Light::cascadedPassCount);
    int levels = 0;
    // Counted through the mask levels of the frame's G-buffer: one per marked pass.
    SceneLightHooks hooks;
    hooks.layerLights = [this, &levels] {
        std::vector<MainLightView> views = SceneLights::lightsOf(world_.get());
        for (MainLightView& view : views) {
            auto draw = view.drawDeferred;
            view.drawDeferred = [draw, &levels](std::uint64_t w0, std::uint64_t w1, bool first) {
                const int before = getCurrentFramebuffer()->getMaskLevel();
                draw(w0, w1, first);
                levels += getCurrentFramebuffer()->getMaskLevel() - before;
            };
        }
        return views;
    };
    setSceneLightHooks(hooks);
    const std::vector<std::uint8_t> cascaded = frame({ true });
    EXPECT_TRUE(sun->hasCascadeVolumeBuffer());
    sun->setCastsShadows(false);
    graphics->shadowMapCascaded = false;
    graphics->shadowMode = 0;
    EXPECT_EQ(levels, Light::cascadedPassCount);
    ASSERT_EQ(cascaded.size(), plain.size());
    // Slabs that overlapped would light a pixel twice, gaps not at all.
    int brighter = 0;
    int darker = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            brighter += cascaded[i + c] > plain[i + c] + 2 ? 1 : 0;
            darker += cascaded[i + c] + 2 < plain[i + c] ? 1 : 0;
        }
    }
    EXPECT_EQ(brighter, 0);
    EXPECT_EQ(darker, 0);
    EXPECT_GT(sum(cascaded, 30, 10), 30) << "the sun lights the box";
}

TEST_P(DeferredBoxGl, MultiPassAtThreeQuartersScaleShowsTheBoxUnderBothLights)
{
    const std::vector<std::uint8_t> full = frame({ false, 1.0f });
    const std::vector<std::uint8_t> scaled = frame({ false, 0.75f });
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4));
    expectMatchesGolden("deferred_box_multi_075", screenWidth, screenHeight, scaled, 3, 8);
    // The lamp (up and to the right) outshines the sun-only corner.
    EXPECT_GT(red(scaled, 50, 36), red(scaled, 2, 2) + 20);
    // The down-scaled picture is the full one at a coarser grain.
    int far = 0;
    for (std::size_t i = 0; i < full.size(); i += 4)
        far += std::abs(full[i] - scaled[i]) > 24 ? 1 : 0;
    EXPECT_LT(far, screenWidth * screenHeight / 10);
}

TEST_P(DeferredBoxGl, SinglePassSsaoDarkensThePlaneAlongTheBoxAndBloomSpreadsTheHighlight)
{
    if (!graphicsCapabilities().capFramebufferFetch)
        GTEST_SKIP() << "no framebuffer fetch";
    const std::vector<std::uint8_t> plain = frame({ true });
    const std::vector<std::uint8_t> out = frame({ true, 1.0f, true, true });
    ASSERT_EQ(out.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4));
    expectMatchesGolden("deferred_box_single_ssao_bloom", screenWidth, screenHeight, out, 3, 8);
    const std::vector<std::uint8_t> occluded = frame({ true, 1.0f, true, false });
    const std::vector<std::uint8_t> bloomed = frame({ true, 1.0f, false, true });
    // The plane just right of the box has the box's top among its neighbours; the far corner
    // and the box's top have none nearer.
    EXPECT_LT(sum(occluded, 36, 15), sum(plain, 36, 15) - 40);
    for (const auto& [x, y] : { std::pair { 60, 2 }, std::pair { 30, 10 } })
        EXPECT_NEAR(sum(occluded, x, y), sum(plain, x, y), 3) << x << "," << y;
    // Bloom spreads the saturated highlights to their surroundings, not to the dim corner.
    EXPECT_GT(sum(bloomed, 36, 15), sum(plain, 36, 15) + 20);
    EXPECT_NEAR(sum(bloomed, 60, 2), sum(plain, 60, 2), 3);
}

TEST_P(DeferredBoxGl, TheWholeFrameDrawsWhatThePassDrawsAlone)
{
    const std::vector<std::uint8_t> alone = frame({ true });
    const std::vector<std::uint8_t> whole = frame({ true, 1.0f, false, false, true });
    ASSERT_EQ(whole.size(), alone.size());
    expectMatchesGolden("deferred_box_frame", screenWidth, screenHeight, whole, 3, 8);
    int differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
        differing += std::abs(whole[i] - alone[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Triangles given in world space, drawn through a queue filed under `tag`.
struct TriangleItem {
    TriangleItem(const std::vector<Vector3>& corners, int tag)
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        for (const Vector3& p : corners)
            positions.append3f(p.x, p.y, p.z);
        geometry.addStream(&positions);
        range.setNonIndexed(PRIMITIVE_TRIANGLES, static_cast<std::int32_t>(corners.size()));
        item.owner = &owner;
        item.setGeometry(1, &geometry, &range, nullptr, false, 0);
        item.state.setColor(static_cast<std::int32_t>(0xFFFFFFFFu));
        item.state.setShaderType(tag);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
    }
    VertexStream positions;
    Geometry geometry;
    IndexRange range;
    RenderOwner owner;
    RenderItem item;
};

// The two triangles of a quad from four corners in order around it.
void appendQuad(std::vector<Vector3>& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    out.insert(out.end(), { a, b, c, a, c, d });
}

// The box of the lit-box frames in world space: its top is the G-buffer's box top, its base
// stands on the plane. The shadow passes draw it as the caster.
class DeferredShadowGl : public DeferredBoxGl {
protected:
    static constexpr int casterTag = 231;

    void SetUp() override
    {
        DeferredBoxGl::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        light(1)->on = false;
        Light* sun = light(0);
        // Low and from the lower left, so the shadow reaches past the box's top right.
        sun->dirX = 1.0f, sun->dirY = 0.6f, sun->dirZ = -1.0f;
        sun->specularStrength = 0.0f;
        sun->updateFrame();
        RenderQueueUnorderedBatch* casters = getGraphics()->shadowMapQueue(0);
        casters->shader = builtinShader(0);
        casters->controller = shaderStateController(0);
        registerRenderQueue(casterTag, casters);
        SceneLightHooks hooks = sceneLightHooks();
        hooks.findMainLight = [sun](MainLightView& out) {
            out = SceneLights::viewOf(*sun);
            return true;
        };
        hooks.layerCamera = [this] { return &camera_->renderCamera(); };
        setSceneLightHooks(hooks);
    }
    void TearDown() override
    {
        clearRenderQueueList(casterTag);
        if (world_ != nullptr) {
            light(0)->setCastsShadows(false);
            getGraphics()->shadowMode = 0;
            getGraphics()->shadowMapCascaded = false;
        }
        DeferredBoxGl::TearDown();
    }

    // The world point the camera (at z 500 looking down -z) sees at a clip-space position.
    Vector3 worldAt(float x, float y, float z) const
    {
        const std::array<float, 16>& p = camera_->getProjectionMatrix();
        const float d = (p[14] - z * p[15]) / (p[10] - z * p[11]);
        const float w = -d * p[11] + p[15];
        return { x * w / p[0], y * w / p[5], camera_->getPosition().z - d };
    }
    // The box: the top from the G-buffer's quad, the base on the plane.
    std::vector<Vector3> boxTriangles() const
    {
        const Vector3 plane = worldAt(0, 0, 0);
        std::array<Vector3, 4> top {};
        std::array<Vector3, 4> base {};
        const std::array<std::array<float, 2>, 4> corners { { { -0.6f, -0.7f }, { 0.1f, -0.7f }, { 0.1f, 0.0f },
            { -0.6f, 0.0f } } };
        for (std::size_t i = 0; i < 4; ++i) {
            top[i] = worldAt(corners[i][0], corners[i][1], -0.3f);
            base[i] = { top[i].x, top[i].y, plane.z };
        }
        std::vector<Vector3> out;
        appendQuad(out, top[0], top[1], top[2], top[3]);
        appendQuad(out, base[3], base[2], base[1], base[0]);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t j = (i + 1) % 4;
            appendQuad(out, base[i], base[j], top[j], top[i]);
        }
        return out;
    }

    // A multi-pass frame of the sun over the box on the plane through the shadow passes.
    std::vector<std::uint8_t> shadowFrame(std::int32_t shadowMode, bool cascaded)
    {
        IGraphics* graphics = getGraphics();
        Light* sun = light(0);
        graphics->shadowMode = shadowMode;
        graphics->shadowMapCascaded = cascaded;
        sun->setCastsShadows(shadowMode != 0);
        if (shadowMode == RenderPassShadowMap::shadowMappingMode) {
            const std::int32_t size = cascaded ? graphics->shadowMapSize / 2 : graphics->shadowMapSize;
            sun->updateShadowCascades(*camera_, cascaded, size);
            Light::updateCascadeVolumes(*sun);
        }
        TriangleItem caster(boxTriangles(), casterTag);
        FrameSetting f;
        f.wholeFrame = true;
        f.shadowPasses = true;
        f.beforeFrame = [&caster] { caster.item.submit(-1, nullptr); };
        std::vector<std::uint8_t> out = frame(f);
        getGraphics()->endFrame();
        getGraphics()->flushReleases();
        sun->setCastsShadows(false);
        return out;
    }
};

struct DeferredShadowCase {
    const char* golden;
    std::int32_t shadowMode;
    bool cascaded;
};

// The sun's shadow of the box on the plane, read by the light program from one shadow map: past
// the box's top right the plane is darker than without shadows, while the far corner and the
// box's top keep their light.
TEST_P(DeferredShadowGl, TheLightProgramDarkensThePlaneWhereTheBoxShadowsIt)
{
    const std::vector<std::uint8_t> plain = shadowFrame(0, false);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(screenWidth * screenHeight * 4));
    const DeferredShadowCase cases[] = {
        { "deferred_box_shadow_map", RenderPassShadowMap::shadowMappingMode, false },
        { "deferred_box_shadow_cascades", RenderPassShadowMap::shadowMappingMode, true },
    };
    for (const DeferredShadowCase& c : cases) {
        const std::vector<std::uint8_t> out = shadowFrame(c.shadowMode, c.cascaded);
        ASSERT_EQ(out.size(), plain.size()) << c.golden;
        expectMatchesGolden(c.golden, screenWidth, screenHeight, out, 3, 8);
        for (const auto& [x, y] : { std::pair { 38, 24 }, std::pair { 30, 28 } })
            EXPECT_LT(sum(out, x, y), sum(plain, x, y) - 30) << c.golden << " " << x << "," << y;
        for (const auto& [x, y] : { std::pair { 60, 44 }, std::pair { 4, 44 }, std::pair { 20, 8 } })
            EXPECT_NEAR(sum(out, x, y), sum(plain, x, y), 6) << c.golden << " " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, DeferredShadowGl, testing::Values(GlVersion::Es3), glVersionName);

INSTANTIATE_TEST_SUITE_P(Contexts, DeferredBoxGl, testing::Values(GlVersion::Es3), glVersionName);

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
    addSunAndLamp(world, 60.0f, 40.0f, 400.0f);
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
