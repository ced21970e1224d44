#include "engine/platform/ios/AppController.h"

#include "engine/online/IAds.h"
#include "engine/platform/Device.h"
#include "engine/sound/ISoundEngine.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AppControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        settings.dataDir = testDataFolder();
    }
    void TearDown() override
    {
        while (ISoundEngine::instance().pauseCounter() > 0)
            ISoundEngine::instance().resumeAllSounds();
        Device::resetForTests();
        resetPlatformForTests();
    }

    HostLaunchSettings settings;
};

TEST_F(AppControllerTest, LifecycleNoticesSetTheStateEvenWithoutThePlugIn)
{
    AppController controller(settings);
    EXPECT_EQ(lifecycleState(), 2) << "background at load";
    ASSERT_TRUE(controller.didFinishLaunching());
    EXPECT_TRUE(IAds::instance().freshLaunch());
    EXPECT_NE(Device::instance(), nullptr) << "the launch creates the device object";
    controller.applicationDidBecomeActive();
    EXPECT_EQ(lifecycleState(), 0);
    controller.applicationWillResignActive();
    EXPECT_EQ(lifecycleState(), 1);
    controller.applicationDidResignActive();
    EXPECT_EQ(lifecycleState(), 1);
    controller.applicationDidEnterBackground();
    EXPECT_EQ(lifecycleState(), 2);
    controller.applicationWillEnterForeground();
    EXPECT_EQ(lifecycleState(), 2);
    EXPECT_FALSE(IAds::instance().freshLaunch());
    controller.applicationDidBecomeActive();
    EXPECT_EQ(lifecycleState(), 0);
    controller.applicationWillTerminate();
    EXPECT_EQ(lifecycleState(), 2);
}

TEST_F(AppControllerTest, BecomingActiveRestoresAPausedSoundContext)
{
    AppController controller(settings);
    ISoundEngine::instance().pauseAllSounds();
    controller.applicationDidBecomeActive();
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 0);
    controller.applicationDidBecomeActive();
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 0) << "never below 0";
}

} // namespace
