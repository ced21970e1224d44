/*
 * Drives the notification service against the host's notification centre, with a clock that the
 * tests move by hand. Scheduling, cancelling and badge work wait in the service until
 * processCommands runs, so a test calls it before reading the centre's pending list or badge
 * history. The INotificationServices singleton owns the service while the fixture keeps a plain
 * pointer to it. The lifecycle state at the moment a notification falls due decides whether it is
 * presented or handled as opened.
 */
#include "engine/platform/ios/IOSPluginNotificationServices.h"

#include "engine/platform/host/HostNotificationCenter.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    // Kept in order of arrival, so back() is the latest event and a comparison of the whole list
    // also catches an unwanted extra one.
    std::vector<int> types;
};

class IOSPluginNotificationServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        HostNotificationCenter::resetForTests();
        // The lambda reads the fixture's member at each call, so adding to clock moves the
        // centre's time. It captures this and must not be called once the fixture is gone.
        HostNotificationCenter::instance().setClock([this] { return clock; });
        // The permission answer reaches the current service.
        auto owned = std::make_unique<IOSPluginNotificationServices>();
        // Taken before the move, which leaves owned null. The pointer is good until resetInstance
        // in TearDown.
        service = owned.get();
        INotificationServices::setInstance(std::move(owned));
        service->addAnyEventListener(Functor(&listener, &Listener::heard));
    }
    void TearDown() override
    {
        INotificationServices::resetInstance();
        setLifecycleState(LIFECYCLE_BACKGROUND);
        HostNotificationCenter::resetForTests();
        resetPlatformForTests();
    }

    double clock = 1000.0;
    Listener listener;
    IOSPluginNotificationServices* service = nullptr;
};

TEST_F(IOSPluginNotificationServicesTest, AScheduledNotificationOpenedLaterCarriesItsIdentifierOnly)
{
    service->scheduleLocalNotification("daily_bonus", 3600, "Bonus", "Come back", true, "Open");
    EXPECT_TRUE(service->permissionRequested()) << "scheduling without permission asks for it";
    EXPECT_EQ(service->queuedCount(), 1u);
    // One pass both answers the permission request and hands the queued notification to the
    // centre.
    service->processCommands();
    EXPECT_TRUE(service->isAuthorized());
    ASSERT_EQ(HostNotificationCenter::instance().pending().size(), 1u);
    setLifecycleState(LIFECYCLE_BACKGROUND);
    // Scheduled at 1000 with a delay of 3600, the notification is due at 4600. This step reaches
    // 4599 and nothing arrives; one more second reaches 4600 exactly, which already counts as due.
    clock += 3599.0;
    service->processCommands();
    EXPECT_FALSE(service->notificationReceived);
    clock += 1.0;
    service->processCommands();
    EXPECT_TRUE(service->notificationReceived);
    EXPECT_TRUE(service->openedFromNotification);
    EXPECT_EQ(service->getNotificationId(), "daily_bonus");
    EXPECT_EQ(service->getNotificationData().children.size(), 1u);
}

TEST_F(IOSPluginNotificationServicesTest, ANotificationDueWhileActiveIsPresentedAndNotHandled)
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    service->scheduleLocalNotification("soon", 1, "", "", false, "");
    service->processCommands();
    // Due at 1001 and looked at at 1002, with the application active.
    clock += 2.0;
    testing::internal::CaptureStdout();
    service->processCommands();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("presented while active"), std::string::npos);
    EXPECT_FALSE(service->notificationReceived);
    // A presented notification leaves the pending list even though notificationReceived stays
    // false.
    EXPECT_TRUE(HostNotificationCenter::instance().pending().empty());
}

TEST_F(IOSPluginNotificationServicesTest, CancellingRemovesPendingRequestsAndAnUnknownOneChangesNothing)
{
    service->scheduleLocalNotification("a", 60, "", "", false, "");
    service->scheduleLocalNotification("b", 60, "", "", false, "");
    service->cancelLocalNotification("never");
    service->processCommands();
    EXPECT_EQ(HostNotificationCenter::instance().pending().size(), 2u);
    service->cancelLocalNotification("a");
    service->processCommands();
    ASSERT_EQ(HostNotificationCenter::instance().pending().size(), 1u);
    EXPECT_EQ(HostNotificationCenter::instance().pending()[0].identifier, "b");
    service->cancelAllLocalNotifications();
    service->processCommands();
    EXPECT_TRUE(HostNotificationCenter::instance().pending().empty());
}

TEST_F(IOSPluginNotificationServicesTest, RefreshingTheBadgeBouncesItUnlessItIsZero)
{
    service->refreshBadge();
    service->processCommands();
    EXPECT_TRUE(HostNotificationCenter::instance().badgeHistory().empty());
    // This call writes the first 2 of the history. The refresh then adds 3, 0 and 2, so the badge
    // ends on the number it started from.
    HostNotificationCenter::instance().setBadge(2);
    service->refreshBadge();
    service->processCommands();
    EXPECT_EQ(HostNotificationCenter::instance().badgeHistory(), (std::vector<int> { 2, 3, 0, 2 }));
}

TEST_F(IOSPluginNotificationServicesTest, RemoteRegistrationFailsHereUnlessATestGivesAToken)
{
    service->requestPermission();
    testing::internal::CaptureStdout();
    // Two passes leave room for the permission answer and for the remote registration that follows
    // it.
    service->processCommands();
    service->processCommands();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("remote registration failed"), std::string::npos);
    EXPECT_EQ(listener.types, (std::vector<int> { 6729 }));
    HostNotificationCenter::instance().setRemoteToken("beef01");
    // Asking again after permission was granted repeats the registration, which now finds a token
    // and reports 6728 instead of 6729.
    service->requestPermission();
    service->processCommands();
    service->processCommands();
    EXPECT_EQ(service->getDeviceToken(), "beef01");
    EXPECT_EQ(listener.types.back(), 6728);
}

TEST_F(IOSPluginNotificationServicesTest, ARefusedPermissionClearsTheAuthorisation)
{
    HostNotificationCenter::instance().setRefusesPermission(true);
    service->requestPermission();
    service->processCommands();
    EXPECT_FALSE(service->isAuthorized());
    // Registration for remote notifications depends on a granted permission, so a refusal must not
    // start it.
    EXPECT_FALSE(service->remoteRegistrationRequested());
}

} // namespace
