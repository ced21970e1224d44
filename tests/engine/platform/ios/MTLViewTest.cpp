#include "engine/platform/ios/MTLView.h"

#include "engine/core/EngineGlobals.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/graphics/metal/GraphicsFactory_Mtl.h"
#include "engine/platform/host/MetalDevice.h"
#include "engine/platform/host/MetalLayer.h"
#include "engine/platform/ios/AppController.h"
#include "engine/platform/ios/IOSPlugin.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class MTLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGraphicsBootstrapForTests();
        resetScreenMetricsForTests();
        mtl::requestStandInDevice(true);
        setPlatformMetalDevice(mtl::createSystemDefaultDevice());
        setGraphicsApi(GRAPHICS_API_METAL, 10);
        registerMtlGraphicsListeners();
    }
    void TearDown() override
    {
        view.reset();
        {
            GraphicsLock lock;
            // The built-in textures made when the graphics became ready go first.
            TextureData::resetForTests();
            destroyGraphics();
        }
        setPlatformMetalDevice(nullptr);
        mtl::resetStandInDeviceForTests();
        resetGraphicsBootstrapForTests();
        resetScreenMetricsForTests();
    }
    std::unique_ptr<MTLView> view;
};

TEST_F(MTLViewTest, StartsTheMetalGraphicsAndHandsTheLayerToTheDriver)
{
    EXPECT_EQ(MTLView::layerClass(), typeid(mtl::Layer));
    view = MTLView::initWithFrame({ 0, 0, 320.7, 240.2 }, MTLView::layerPixelFormat, false);
    ASSERT_NE(view, nullptr);
    GraphicsDriver_Mtl* driver = getMtlDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->layer, view->layer());
    const mtl::Layer& layer = *view->layer();
    EXPECT_EQ(layer.device, platformMetalDevice());
    EXPECT_EQ(layer.pixelFormat, mtl::PixelFormat::BGRA8Unorm);
    EXPECT_TRUE(layer.framebufferOnly);
    EXPECT_EQ(layer.drawableWidth, 320u);
    EXPECT_EQ(layer.drawableHeight, 240u);
    EXPECT_TRUE(view->opaque);
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 320, 240 }));
    EXPECT_GT(uiScale(), 0.0f);
}

TEST_F(MTLViewTest, DimensionsFollowTheScreenScaleWhenTheScreenAnswersIt)
{
    view = MTLView::initWithFrame({ 0, 0, 100.9, 50.5 }, MTLView::layerPixelFormat, false);
    ASSERT_NE(view, nullptr);
    view->mainScreenScale = 1.5;
    EXPECT_EQ(view->getDims(), (std::array<std::int32_t, 2> { 150, 75 }));
    EXPECT_FLOAT_EQ(view->contentScale, 1.5f);
    view->screenAnswersScale = false;
    EXPECT_EQ(view->getDims(), (std::array<std::int32_t, 2> { 100, 50 }));
    view->screenAnswersScale = true;
    view->bounds.width = 200;
    view->_resizeSurface();
    EXPECT_EQ(view->layer()->drawableWidth, 300u);
    EXPECT_EQ(view->layer()->drawableHeight, 75u);
}

// A boot-up that offers Metal first, then OpenGL ES 3, then OpenGL ES 2, as the game does.
class MetalFirstBootUp : public CountingBootUp {
public:
    void getGraphicsBackends(std::vector<int>& list) override { list = { 1, 4, 2 }; }
};

class MetalRunTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        CorvaneApplication::setBootUpInterface(&bootUp);
        settings.headless = true;
        settings.width = 64;
        settings.height = 48;
        settings.dataDir = testDataFolder();
        settings.frames = 6;
        settings.screenshotPath = settings.dataDir + "/shot.png";
        settings.metalStandIn = GetParam();
    }
    void TearDown() override
    {
        controller.reset();
        mtl::resetStandInDeviceForTests();
        resetPlatformForTests();
    }

    MetalFirstBootUp bootUp;
    HostLaunchSettings settings;
    std::unique_ptr<AppController> controller;
};

TEST_P(MetalRunTest, TheStandInRequestChoosesMetalElseTheListFallsThroughToOpenGlEs)
{
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    ASSERT_NE(plugin, nullptr);
    for (int i = 0; i < 10000 && plugin->presentedFrames() < settings.frames; ++i) {
        plugin->onDisplayRefresh();
        sleepMilliseconds(1.0f);
    }
    ASSERT_EQ(plugin->presentedFrames(), settings.frames);
    EXPECT_EQ(getGraphicsApiKind(), GetParam() ? GRAPHICS_API_METAL : GRAPHICS_API_GLES);
    EXPECT_EQ(getMtlDriver() != nullptr, GetParam());
    EXPECT_EQ(plugin->metalView() != nullptr, GetParam());
    EXPECT_TRUE(plugin->screenshotWritten());
    controller->applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Requests, MetalRunTest, testing::Values(true, false),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "StandIn" : "NoStandIn"; });

} // namespace
