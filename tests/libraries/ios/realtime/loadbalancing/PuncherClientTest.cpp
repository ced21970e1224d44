#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "tests/libraries/ios/realtime/loadbalancing/PunchSupport.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"

#include <gtest/gtest.h>

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;

namespace {

class PuncherClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PunchTest::resetPunchSettings(stun.text());
        client.setDebugOutputLevel(Nexus::Common::DebugLevel::DEBUG);
    }
    void TearDown() override { Nexus::Realtime::Punchthrough::PunchSettings::resetForTests(); }

    PunchTest::RawSocket stun;
    LoadBalancingTest::RecordingListener listener;
    Client client { listener, JString(L"app"), JString(L"1.0") };
};

} // namespace

TEST_F(PuncherClientTest, WithoutAPuncherPunchesAndRelayedPackagesAreRefused)
{
    Internal::PuncherClient& punch = client.getPuncherClient();
    EXPECT_FALSE(punch.startPunch(2));
    EXPECT_TRUE(listener.logged(L"startPunch: puncher is not initialized"));
    EXPECT_FALSE(punch.processRelayPackage({ 3, 0x69, 0, 0, 0, 1 }, 2));
    EXPECT_FALSE(listener.called(L"onDirectMessage"));
}

TEST_F(PuncherClientTest, InitialisingAgainReplacesThePuncherAndItsConnections)
{
    Internal::PuncherClient& punch = client.getPuncherClient();
    EXPECT_TRUE(punch.initPuncher());
    EXPECT_TRUE(listener.logged(L"Puncher init OK"));
    ASSERT_TRUE(punch.startPunch(5));
    ASSERT_NE(punch.getPuncher()->getConnection(5), nullptr);
    EXPECT_TRUE(punch.initPuncher());
    EXPECT_EQ(punch.getPuncher()->getConnection(5), nullptr);
}

TEST_F(PuncherClientTest, RelayedUserDataReachesOnDirectMessageAndUnreadableDataIsLogged)
{
    Internal::PuncherClient& punch = client.getPuncherClient();
    punch.initPuncher();
    EXPECT_TRUE(punch.processRelayPackage({ 3, 0x69, 0, 0, 0, 7 }, 4));
    EXPECT_TRUE(listener.called(L"onDirectMessage 7 4 relayed"));
    EXPECT_TRUE(punch.processRelayPackage({ 3, 0x69, 0 }, 4));
    EXPECT_TRUE(listener.logged(L"holds no readable value"));
    EXPECT_FALSE(punch.sendRelay({}, Nexus::Common::JVector<int>()));
}
