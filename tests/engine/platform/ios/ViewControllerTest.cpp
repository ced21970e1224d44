#include "engine/platform/ios/ViewController.h"

#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatformForTests(); }
    void TearDown() override
    {
        Device::resetForTests();
        resetPlatformForTests();
    }
};

TEST_F(ViewControllerTest, CountsCoveringViewsAndNeverStaysBelowZero)
{
    HostLaunchSettings settings;
    settings.dataDir = testDataFolder();
    ViewController controller(settings);
    controller.loadView();
    EXPECT_NE(Device::instance(), nullptr);
    controller.addSubview();
    controller.presentViewController();
    EXPECT_EQ(controller.getViewCount(), 2);
    controller.dismissViewController();
    controller.removeSubview();
    controller.removeSubview();
    EXPECT_EQ(controller.getViewCount(), 0);
    EXPECT_TRUE(controller.isInteractive());
    EXPECT_EQ(controller.plugin(), nullptr) << "no plug-in before the first appearance";
}

TEST_F(ViewControllerTest, TheFirstAppearanceMakesOnePlugIn)
{
    // The launch insists on a boot-up interface before any view appears.
    static CountingBootUp bootUp;
    CorvaneApplication::setBootUpInterface(&bootUp);
    HostLaunchSettings settings;
    settings.dataDir = testDataFolder();
    ViewController controller(settings);
    controller.loadView();
    controller.viewDidAppear();
    IOSPlugin* plugin = controller.plugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->viewCreationEnabled);
    controller.viewDidAppear();
    EXPECT_EQ(controller.plugin(), plugin);
    controller.releasePlugin();
    EXPECT_EQ(controller.plugin(), nullptr);
    EXPECT_TRUE(applicationDestroyed());
}

} // namespace
