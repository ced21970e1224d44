#include "engine/platform/ios/AppController.h"

#include "engine/core/ISoundEngine.h"
#include "engine/online/IAds.h"
#include "engine/platform/Device.h"
#include "engine/platform/INotificationServices.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {

class RecordingNotifications : public INotificationServices {
public:
    void refreshBadge() override { ++badgeRefreshes; }
    void requestPermission() override { ++permissionRequests; }
    void handleNotification(const Data& userInfo) override { setNotificationData(flattenNotification(userInfo)); }
    int badgeRefreshes = 0;
    int permissionRequests = 0;
};

class AppControllerNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        settings.dataDir = testDataFolder();
        auto owned = std::make_unique<RecordingNotifications>();
        notifications = owned.get();
        INotificationServices::setInstance(std::move(owned));
        // The reset above took the recorder out.
        IAnalytics::setInstance(&analytics);
    }
    void TearDown() override
    {
        INotificationServices::resetInstance();
        Device::resetForTests();
        resetPlatformForTests();
    }

    HostLaunchSettings settings;
    RecordingNotifications* notifications = nullptr;
    RecordingAnalytics analytics;
    std::vector<std::string>& events = analytics.events;
};

TEST_F(AppControllerNotificationTest, TheDeviceTokenLosesItsBracketsAndBlanks)
{
    AppController controller(settings);
    controller.didRegisterForRemoteNotifications("<0a1b2c3d 4e5f6a7b 8c9d0e1f>");
    EXPECT_EQ(notifications->getDeviceToken(), "0a1b2c3d4e5f6a7b8c9d0e1f");
}

TEST_F(AppControllerNotificationTest, TheBadgeIsRefreshedAtLaunchBackgroundAndForeground)
{
    AppController controller(settings);
    controller.didFinishLaunching();
    controller.applicationDidEnterBackground();
    EXPECT_EQ(notifications->badgeRefreshes, 2);
    controller.applicationWillEnterForeground();
    EXPECT_EQ(notifications->badgeRefreshes, 3);
    EXPECT_EQ(notifications->permissionRequests, 0) << "permission is asked again only once given";
    notifications->authorized = true;
    controller.applicationWillEnterForeground();
    EXPECT_EQ(notifications->permissionRequests, 1);
    EXPECT_TRUE(events.empty()) << "a launch without a payload logs nothing";
}

TEST_F(AppControllerNotificationTest, ALocalNotificationOpenedFromOutsideLogsItsKey)
{
    AppController controller(settings);
    Data userInfo;
    userInfo.child("corvaneData").setText("daily_bonus");
    setLifecycleState(LIFECYCLE_ACTIVE);
    controller.didReceiveLocalNotification(userInfo);
    EXPECT_FALSE(notifications->openedFromNotification);
    EXPECT_TRUE(events.empty());
    setLifecycleState(LIFECYCLE_INACTIVE);
    controller.didReceiveLocalNotification(userInfo);
    EXPECT_TRUE(notifications->openedFromNotification);
    EXPECT_EQ(events, (std::vector<std::string> { "Launched From Local Notification Key=daily_bonus" }));
    setLifecycleState(LIFECYCLE_BACKGROUND);
}

TEST_F(AppControllerNotificationTest, ARemotePayloadAtLaunchIsHandled)
{
    AppController controller(settings);
    Data payload;
    payload.parseJson(R"({"aps":{"alert":"Welcome back"}})");
    controller.didFinishLaunching(&payload);
    EXPECT_EQ(*notifications->getNotificationData().findChildText("message"), "Welcome back");
}

TEST_F(AppControllerNotificationTest, TabletsTurnEveryWayAndPhonesNotUpsideDown)
{
    AppController controller(settings);
    Device::setFormFactor(true, false, false);
    EXPECT_EQ(controller.supportedInterfaceOrientationsForWindow(), AppController::ORIENTATION_MASK_ALL);
    Device::setFormFactor(false, true, false);
    EXPECT_EQ(
        controller.supportedInterfaceOrientationsForWindow(), AppController::ORIENTATION_MASK_ALL_BUT_UPSIDE_DOWN);
}

} // namespace
