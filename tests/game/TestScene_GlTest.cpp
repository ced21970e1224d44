// The 3D test scene drawn on llvmpipe through the graphics object's whole frame (the forward
// path), without shadows and with the sun's shadow volumes, shadow map and cascaded shadow maps,
// compared with golden images.
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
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
#include "game/TestScene.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/display/ModelSceneReset.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::int32_t frameNumber = 0;
std::int32_t currentFrameNumber()
{
    return frameNumber;
}

class TestSceneGl : public GlGraphicsTest {
protected:
    static constexpr int width = 256;
    static constexpr int height = 192;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        // The cascade split distances come from the scene's main light, as in the program.
        GraphicsHostHooks hooks;
        hooks.mainLightSplits = &SceneLights::mainLightSplits;
        setGraphicsHostHooks(hooks);
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        // The passes read the scene's lights as the application's do.
        SceneLights::install();
        // The models and the block atlas the build generated for the program.
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        frameNumber = 0;
        displayHooks().frameCounter = &currentFrameNumber;
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            dropScene();
            graphics_->shadowMode = 0;
            graphics_->shadowMapCascaded = false;
        }
        displayHooks().frameCounter = nullptr;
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

    // The scene in the chosen shadow mode, framed for the screen.
    void makeScene(std::int32_t shadowMode, bool cascaded)
    {
        graphics_->shadowMode = shadowMode;
        graphics_->shadowMapCascaded = cascaded;
        scene_ = std::make_unique<TestScene>();
        scene_->submitRenderQueues(graphics_->mainRenderPass());
        scene_->frameCamera(static_cast<float>(width), static_cast<float>(height));
    }

    void dropScene()
    {
        clearAllRenderQueues();
        if (scene_ != nullptr)
            scene_->removeRenderQueuesFromPasses();
        scene_.reset();
        graphics_->flushReleases();
    }

    // One frame as the application draws it: the layer, its camera in the frame's list, the
    // graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        scene_->renderLayer();
        scene_->getCamera()->addToCameraList();
        graphics_->finalRender();
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(width, height);
        clearAllRenderQueues();
        scene_->releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        ++frameNumber;
        return out;
    }

    // The second frame: the first builds what the shadows need.
    std::vector<std::uint8_t> sceneFrame(std::int32_t shadowMode, bool cascaded)
    {
        makeScene(shadowMode, cascaded);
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

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<TestScene> scene_;
};

// Ground pixels (bottom row first) in the turret's shadow, and ground pixels in the open.
constexpr std::array<std::pair<int, int>, 3> shadowedGround { { { 85, 86 }, { 90, 81 }, { 95, 91 } } };
constexpr std::array<std::pair<int, int>, 3> openGround { { { 200, 31 }, { 30, 21 }, { 128, 11 } } };

TEST_P(TestSceneGl, TheSunCastsTheTurretsShadowOntoTheGroundByVolumesByOneMapAndByCascades)
{
    const std::vector<std::uint8_t> plain = sceneFrame(0, false);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(width * height * 4));
    expectMatchesGolden("scene_forward_no_shadows", width, height, plain, 3, 64);
    dropScene();
    struct Case {
        const char* golden;
        std::int32_t mode;
        bool cascaded;
    };
    constexpr std::int32_t volumes = RenderPassVolumetricShadows::volumetricMode;
    constexpr std::int32_t maps = RenderPassShadowMap::shadowMappingMode;
    for (const Case& c : { Case { "scene_forward_volumes", volumes, false },
             Case { "scene_forward_shadow_map", maps, false }, Case { "scene_forward_cascades", maps, true } }) {
        const std::vector<std::uint8_t> mapped = sceneFrame(c.mode, c.cascaded);
        ASSERT_EQ(mapped.size(), plain.size()) << c.golden;
        expectMatchesGolden(c.golden, width, height, mapped, 3, 64);
        for (const auto& [x, y] : shadowedGround)
            EXPECT_LT(sum(mapped, x, y), sum(plain, x, y) - 60) << c.golden << " " << x << "," << y << " in shadow";
        for (const auto& [x, y] : openGround)
            EXPECT_NEAR(sum(mapped, x, y), sum(plain, x, y), 6) << c.golden << " " << x << "," << y << " in the open";
        dropScene();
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
