#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Nexus::LoadBalancing;
using LoadBalancingTest::wide;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;

namespace {

constexpr int FLOW_LIMIT_MS = 15000;

// Two clients against a loopback service with the load-balancing roles, over the protocol of the parameter.
class LoopbackFlow : public ::testing::TestWithParam<nByte> {
protected:
    void SetUp() override
    {
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us" };
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        ASSERT_TRUE(service->start());
        address = JString(service->nameServerAddress().c_str());
        for (int i = 0; i < 2; ++i)
            clients[i]
                = std::make_unique<Client>(listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"), GetParam());
    }
    void TearDown() override
    {
        for (auto& client : clients)
            client.reset();
        service->stop();
    }
    // Services both clients until `done` holds; false when the real-time limit passed first.
    bool serviceUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLOW_LIMIT_MS);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto& client : clients)
                client->service();
            std::this_thread::yield();
        }
        return true;
    }
    bool both(const std::wstring& call) { return listeners[0].called(call) && listeners[1].called(call); }

    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    JString address;
    LoadBalancingTest::RecordingListener listeners[2];
    std::unique_ptr<Client> clients[2];
};

} // namespace

TEST_P(LoopbackFlow, TwoClientsMeetInARandomRoomTalkAndReturnToTheLobby)
{
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
    ASSERT_TRUE(serviceUntil([&] { return both(L"onConnected 0 [] us"); })) << listeners[0].last();
    EXPECT_EQ(clients[0]->getState(), ClientState::IN_LOBBY);

    Hashtable match;
    match.put(JString(L"mode"), 2);
    ASSERT_TRUE(clients[0]->opJoinRandomRoom(match, 2));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onJoinRandomRoomResult"); }));
    EXPECT_EQ(listeners[0].last(), L"onJoinRandomRoomResult 0 {} {} 32760 []");
    JVector<JString> listed;
    listed.addElement(JString(L"mode"));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(), RoomOptions(true, true, 2, match, listed)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << listeners[0].last();
    EXPECT_EQ(clients[0]->getState(), ClientState::JOINED);

    ASSERT_TRUE(clients[1]->opJoinRandomRoom(match, 2));
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRandomRoomResult 2"); })) << listeners[1].last();
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerJoined 2 [1, 2] Bob"); }));
    EXPECT_TRUE(listeners[1].called(L"onPlayerJoined 2 [1, 2] Bob"));
    EXPECT_EQ(wide(clients[1]->getCurrentRoom().getPlayerForNumber(1)->getName()), L"Ann");
    EXPECT_TRUE(clients[0]->getLocalPlayer().getIsMasterClient());

    Hashtable ready;
    ready.put(JString(L"ready"), true);
    ASSERT_TRUE(clients[1]->opSetPropertiesOfPlayer(2, ready));
    ASSERT_TRUE(serviceUntil([&] { return both(L"onPlayerPropertiesChange 2 {\"ready\"=true}"); }));

    const nByte bytes[] = { 1, 2, 3 };
    ASSERT_TRUE(clients[0]->opRaiseEvent(true, bytes, 3, 1));
    ASSERT_TRUE(clients[1]->opRaiseEvent(false, 77, 2));
    ASSERT_TRUE(serviceUntil([&] {
        return listeners[1].called(L"onCustomEvent 1 1 [1, 2, 3]") && listeners[0].called(L"onCustomEvent 2 2 77");
    }));
    const int toSelf[] = { 1 };
    ASSERT_TRUE(clients[0]->opRaiseEvent(true, 5, 3, RaiseEventOptions(0, 0, toSelf, 1)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCustomEvent 1 3 5"); }));
    EXPECT_FALSE(listeners[1].called(L"onCustomEvent 1 3"));

    ASSERT_TRUE(clients[1]->opLeaveRoom());
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onLeaveRoomResult 0 []"); })) << listeners[1].last();
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerLeft 2 gone"); }));
    ASSERT_TRUE(clients[0]->opLeaveRoom());
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onLeaveRoomResult 0 []"); }));
    EXPECT_EQ(clients[0]->getState(), ClientState::IN_LOBBY);
    EXPECT_EQ(clients[1]->getState(), ClientState::IN_LOBBY);
    EXPECT_FALSE(listeners[0].logged(L"v1:us:"));
}

TEST_P(LoopbackFlow, AFullRoomOnTheGameServerIsReportedAfterTheReturnToTheMaster)
{
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
    ASSERT_TRUE(serviceUntil([&] { return both(L"onConnected 0 [] us"); }));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"solo"), RoomOptions(true, true, 1)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); }));
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"solo")));
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRoomResult"); })) << listeners[1].last();
    EXPECT_EQ(listeners[1].last(), L"onJoinRoomResult 0 {} {} 102 [refused]");
    EXPECT_EQ(clients[1]->getState(), ClientState::IN_LOBBY);
}

INSTANTIATE_TEST_SUITE_P(Protocols, LoopbackFlow, ::testing::Values(nByte(0), nByte(1)),
    [](const auto& info) { return info.param ? "Tcp" : "Udp"; });
