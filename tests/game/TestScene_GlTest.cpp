// The 3D test scene drawn on llvmpipe through the graphics object's whole frame, on the forward
// and the deferred path, without shadows and with the sun's shadow volumes, shadow map and
// cascaded shadow maps, compared with golden images.
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/display/Model.h"
#include "engine/display/SceneLights.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/ModelData.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/resources/BundleIndex.h"
#include "game/world/TestScene.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/display/ModelFrameSupport.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class TestSceneGl : public GlGraphicsTest {
protected:
    static constexpr int width = 256;
    static constexpr int height = 192;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        // The cascade split distances come from the scene's main light, as in the program; the
        // device rates high enough for the deferred path.
        GraphicsHostHooks hooks;
        hooks.mainLightSplits = &SceneLights::mainLightSplits;
        hooks.deviceFacts = [] {
            GraphicsDeviceFacts facts;
            facts.score = deferredDeviceMemory;
            facts.tier = deferredDeviceTier;
            facts.limitedGpu = false;
            return facts;
        };
        setGraphicsHostHooks(hooks);
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        // The passes read the scene's lights, and the deferred lights draw their volumes, as the
        // application's do.
        SceneLights::install();
        LightVolumeGeometry::create();
        // The models and the block atlas the build generated for the program.
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        installTestFrameCounter();
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            dropScene();
            graphics_->shadowMode = 0;
            graphics_->shadowMapCascaded = false;
            graphics_->useForwardRenderer();
            LightVolumeGeometry::release();
        }
        IGraphics::resetDeferredRendererForTests();
        removeTestFrameCounter();
        resetModelSceneRegistries();
        setBundlePath("/");
        resetSceneLightHooksForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
        setGraphicsHostHooks({});
    }

    // Chooses and applies a "lighting" option value, as the options screen does: the test sets
    // it itself rather than take whatever a stored preferences file says.
    void applyLighting(const std::string& level)
    {
        graphics_->selectOptionValue("lighting", level);
        graphics_->applyOptions();
        OptionSet* lighting = graphics_->findOption("lighting");
        ASSERT_NE(lighting, nullptr);
        ASSERT_NE(lighting->getSelected(), nullptr);
        ASSERT_EQ(lighting->getSelected()->value, level);
    }

    // The scene on the chosen path, in the chosen shadow mode, framed for the screen.
    void makeScene(std::int32_t shadowMode, bool cascaded, bool deferred = false)
    {
        if (deferred) {
            ASSERT_NE(graphics_->useDeferredRenderer(), nullptr) << "the deferred path is on";
        } else {
            graphics_->useForwardRenderer();
        }
        graphics_->shadowMode = shadowMode;
        graphics_->shadowMapCascaded = cascaded;
        scene_ = std::make_unique<TestScene>();
        scene_->submitRenderQueues(graphics_->mainRenderPass());
        // The deferred path leaves its picture on the screen only until the frame ends.
        if (deferred)
            graphics_->mainRenderPass()->addQueue(RenderPass::overlayBucket, &readback_);
        scene_->frameCamera(static_cast<float>(width), static_cast<float>(height));
    }

    void dropScene()
    {
        clearAllRenderQueues();
        graphics_->mainRenderPass()->removeQueue(&readback_);
        if (scene_ != nullptr)
            scene_->removeRenderQueuesFromPasses();
        scene_.reset();
        graphics_->flushReleases();
    }

    // One frame as the application draws it: the layer, its camera in the frame's list, the
    // graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        return drawWholeFrame(*scene_, *graphics_,
            [this] { return IGraphics::deferredRendererActive() ? readback_.pixels : readPixels(width, height); });
    }

    // The second frame: the first builds what the shadows need.
    std::vector<std::uint8_t> sceneFrame(std::int32_t shadowMode, bool cascaded, bool deferred = false)
    {
        makeScene(shadowMode, cascaded, deferred);
        if (scene_ == nullptr)
            return {};
        frame();
        return frame();
    }

    static int sum(const std::vector<std::uint8_t>& out, int x, int y)
    {
        const std::array<std::uint8_t, 4> p = pixelAt(out, width, x, y);
        return p[0] + p[1] + p[2];
    }

    static constexpr const char* defaultLightingLevel = "1";
    static constexpr const char* lowLightingLevel = "0";
    static constexpr std::int32_t deferredDeviceMemory = 2048;
    static constexpr std::int32_t deferredDeviceTier = 5;

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<TestScene> scene_;
    ReadbackQueue readback_ { width, height };
};

// Ground pixels (bottom row first) in the turret's shadow, and ground pixels in the open.
constexpr std::array<std::pair<int, int>, 3> shadowedGround { { { 85, 86 }, { 90, 81 }, { 95, 91 } } };
constexpr std::array<std::pair<int, int>, 3> openGround { { { 200, 31 }, { 30, 21 }, { 128, 11 } } };

TEST_P(TestSceneGl, TheSunCastsTheTurretsShadowOntoTheGroundOnBothPathsInEveryShadowMode)
{
    struct Case {
        const char* golden;
        std::int32_t mode;
        bool cascaded;
    };
    constexpr std::int32_t volumes = RenderPassVolumetricShadows::volumetricMode;
    constexpr std::int32_t maps = RenderPassShadowMap::shadowMappingMode;
    // The default lighting level, then the low one: the scene has no extra material maps, so
    // both give the same pictures.
    for (const std::string level : { defaultLightingLevel, lowLightingLevel }) {
        SCOPED_TRACE("at lighting level " + level);
        applyLighting(level);
        if (HasFatalFailure())
            return;
        for (const bool deferred : { false, true }) {
            const std::string path = deferred ? "scene_deferred_" : "scene_forward_";
            const std::vector<std::uint8_t> plain = sceneFrame(0, false, deferred);
            ASSERT_EQ(plain.size(), static_cast<std::size_t>(width * height * 4)) << path;
            expectMatchesGolden(path + "no_shadows", width, height, plain, 3, 64);
            dropScene();
            for (const Case& c : { Case { "volumes", volumes, false }, Case { "shadow_map", maps, false },
                     Case { "cascades", maps, true } }) {
                const std::string name = path + c.golden;
                const std::vector<std::uint8_t> shaded = sceneFrame(c.mode, c.cascaded, deferred);
                ASSERT_EQ(shaded.size(), plain.size()) << name;
                expectMatchesGolden(name, width, height, shaded, 3, 64);
                for (const auto& [x, y] : shadowedGround)
                    EXPECT_LT(sum(shaded, x, y), sum(plain, x, y) - 60) << name << " " << x << "," << y << " in shadow";
                for (const auto& [x, y] : openGround)
                    EXPECT_NEAR(sum(shaded, x, y), sum(plain, x, y), 6)
                        << name << " " << x << "," << y << " in the open";
                dropScene();
            }
        }
    }
}

TEST_P(TestSceneGl, AskingForShadowsTurnsOnMappedShadowsOnlyWhileNoneAreDrawn)
{
    makeScene(0, false);
    ASSERT_NE(scene_, nullptr);
    const std::int32_t before = scene_->reresolvedStates();
    EXPECT_EQ(TestScene::askForShadows(), RenderPassShadowMap::shadowMappingMode);
    EXPECT_EQ(graphics_->shadowMode, RenderPassShadowMap::shadowMappingMode);
    EXPECT_GT(scene_->reresolvedStates(), before) << "the layer heard of the change";
    OptionSet* stored = graphics_->findOption("shadows_mode");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->getSelected(), nullptr);
    EXPECT_EQ(stored->getSelected()->value, "0") << "the chosen option stays";
    // A mode already chosen is kept.
    graphics_->shadowMode = RenderPassVolumetricShadows::volumetricMode;
    EXPECT_EQ(TestScene::askForShadows(), RenderPassVolumetricShadows::volumetricMode);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TestSceneGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
