/*
 * Runs real load-balancing clients against an in-process service and checks what they report, once
 * for each of two protocols. The fixture starts a service and two clients, and each test issues
 * operations and then calls serviceUntil, which services both clients until an expected callback
 * text or state appears. Callbacks are kept as text by the listeners, so most checks match the
 * start of a recorded line or the whole last one. Operations only take effect while the clients
 * are serviced, so a wait has to stand between a request and any check of its outcome. Tests that
 * need other regions or another region mode call start again, which replaces the service, the
 * clients and the recorded calls.
 */
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// Two minutes of real time for a single wait, not for a whole test: serviceUntil works out a new
// deadline on each call.
constexpr int FLOW_LIMIT_MS = 120000;

// Two clients against a loopback service with the load-balancing roles, over the protocol of the parameter.
class LoopbackFlow : public ::testing::TestWithParam<nByte> {
protected:
    void SetUp() override { start(options()); }
    static LoopbackRealtime::ServiceOptions options()
    {
        // With "us" as the sole region, tests can expect it by name in callbacks and in registry
        // dumps such as "us/named: 1 2".
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us" };
        return options;
    }
    // Can be called again inside a test, after SetUp has already run it with the default options.
    // The protocol comes from the test parameter; the region mode is fixed when a client is
    // constructed, so changing it takes new clients.
    void start(const LoopbackRealtime::ServiceOptions& options, nByte regionMode = RegionSelectionMode::DEFAULT)
    {
        stopAll();
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        ASSERT_TRUE(service->start());
        address = JString(service->nameServerAddress().c_str());
        for (int i = 0; i < 2; ++i) {
            // Cleared after stopAll has destroyed the old clients, so nothing can still report
            // into the listener. Without the fresh listener, a line recorded before a restart
            // would satisfy the next wait at once.
            listeners[i] = LoadBalancingTest::RecordingListener();
            clients[i] = std::make_unique<Client>(
                listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"), GetParam(), false, regionMode);
        }
    }
    // Clients go first, while the service they talk to is still running. The null check covers the
    // first start, when no service has been made yet; resetting an empty client pointer does
    // nothing.
    void stopAll()
    {
        for (auto& client : clients)
            client.reset();
        if (service)
            service->stop();
    }
    void TearDown() override { stopAll(); }
    void connectBoth()
    {
        ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
        ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
        // The text stops before the region name, so this wait accepts a successful connect to
        // whichever region the options offer.
        ASSERT_TRUE(serviceUntil([&] { return both(L"onConnected 0 [] "); })) << listeners[0].last();
    }
    // Services both clients until `done` holds; false when the real-time limit passed first.
    bool serviceUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLOW_LIMIT_MS);
        // The condition is tested before the deadline and before any servicing, so a condition
        // that already holds returns true without advancing the clients.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto& client : clients)
                client->service();
            // Only the clients are driven here; the service makes progress on its own after start,
            // so the loop gives up its time slice instead of pumping it.
            std::this_thread::yield();
        }
        return true;
    }
    std::wstring history(int i) const { return listeners[i].history(clients[i]->getState()); }
    bool both(const std::wstring& call) { return listeners[0].called(call) && listeners[1].called(call); }

    // The whole meeting, from the name server to the lobby after leaving.
    void meetTalkAndLeave()
    {
        ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
        ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
        ASSERT_TRUE(serviceUntil([&] { return both(L"onConnected 0 [] us"); })) << history(0) << history(1);
        EXPECT_EQ(clients[0]->getState(), ClientState::IN_LOBBY);

        // The same table is used as the filter of the random joins and as the properties of the
        // created room, so the second client can match the room without knowing its name.
        Hashtable match;
        match.put(JString(L"mode"), 2);
        // No room exists yet, so this join has to fail: actor number 0, empty properties and
        // return code 32760. The client stays usable and creates the room itself next.
        ASSERT_TRUE(clients[0]->opJoinRandomRoom(match, 2));
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onJoinRandomRoomResult"); }));
        EXPECT_EQ(listeners[0].last(), L"onJoinRandomRoomResult 0 {} {} 32760 []");
        JVector<JString> listed;
        listed.addElement(JString(L"mode"));
        ASSERT_TRUE(clients[0]->opCreateRoom(JString(), RoomOptions(true, true, 2, match, listed)));
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
        EXPECT_EQ(clients[0]->getState(), ClientState::JOINED);

        ASSERT_TRUE(clients[1]->opJoinRandomRoom(match, 2));
        // The 2 is the actor number given to the joiner; the creator got 1. With a limit of two
        // players the room is now full.
        ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRandomRoomResult 2"); }))
            << listeners[1].last();
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerJoined 2 [1, 2] Bob"); }));
        EXPECT_TRUE(listeners[1].called(L"onPlayerJoined 2 [1, 2] Bob"));
        EXPECT_EQ(wide(clients[1]->getCurrentRoom().getPlayerForNumber(1)->getName()), L"Ann");
        EXPECT_TRUE(clients[0]->getLocalPlayer().getIsMasterClient());

        Hashtable ready;
        ready.put(JString(L"ready"), true);
        ASSERT_TRUE(clients[1]->opSetPropertiesOfPlayer(2, ready));
        // The change must come back to the client that made it as well as to the other one, hence
        // the check on both listeners.
        ASSERT_TRUE(serviceUntil([&] { return both(L"onPlayerPropertiesChange 2 {\"ready\"=true}"); }));

        // One event carries an array and the other a plain integer. The recorded text reads
        // sender, event code, payload, so "2 2 77" is actor 2 sending code 2 with the value 77.
        const nByte bytes[] = { 1, 2, 3 };
        ASSERT_TRUE(clients[0]->opRaiseEvent(true, bytes, 3, 1));
        ASSERT_TRUE(clients[1]->opRaiseEvent(false, 77, 2));
        ASSERT_TRUE(serviceUntil([&] {
            return listeners[1].called(L"onCustomEvent 1 1 [1, 2, 3]") && listeners[0].called(L"onCustomEvent 2 2 77");
        }));
        // Names actor 1, the sender itself, as the sole receiver. The event has to come back to
        // the first client and must not show up at the second.
        const int toSelf[] = { 1 };
        ASSERT_TRUE(clients[0]->opRaiseEvent(true, 5, 3, RaiseEventOptions(0, 0, toSelf, 1)));
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCustomEvent 1 3 5"); }));
        EXPECT_FALSE(listeners[1].called(L"onCustomEvent 1 3"));

        // The second client leaves first so that the first is still in the room to be told "gone".
        // Leaving brings a client back to the lobby, not to a disconnected state.
        ASSERT_TRUE(clients[1]->opLeaveRoom());
        ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onLeaveRoomResult 0 []"); }))
            << listeners[1].last();
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerLeft 2 gone"); }));
        ASSERT_TRUE(clients[0]->opLeaveRoom());
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onLeaveRoomResult 0 []"); }));
        EXPECT_EQ(clients[0]->getState(), ClientState::IN_LOBBY);
        EXPECT_EQ(clients[1]->getState(), ClientState::IN_LOBBY);
        EXPECT_FALSE(listeners[0].logged(L"v1:us:"));
    }

    // Declared ahead of the listeners and clients, so it is destroyed after them: members are torn
    // down in reverse order, and clients must not outlive the listeners they report to.
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    JString address;
    LoadBalancingTest::RecordingListener listeners[2];
    std::unique_ptr<Client> clients[2];
};

} // namespace

TEST_P(LoopbackFlow, TwoClientsMeetInARandomRoomTalkAndReturnToTheLobby)
{
    meetTalkAndLeave();
}

// The room holds one player and its creator fills it, so the second client's join has to be
// refused.
TEST_P(LoopbackFlow, AFullRoomOnTheGameServerIsReportedAfterTheReturnToTheMaster)
{
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
    ASSERT_TRUE(serviceUntil([&] { return both(L"onConnected 0 [] us"); }));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"solo"), RoomOptions(true, true, 1)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); }));
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"solo")));
    // When the result is seen, the client is expected to be in the lobby already. The failure with
    // code 102 is thus reported at the end of the way back, and the caller may start another
    // operation from there.
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRoomResult"); })) << listeners[1].last();
    EXPECT_EQ(listeners[1].last(), L"onJoinRoomResult 0 {} {} 102 [refused]");
    EXPECT_EQ(clients[1]->getState(), ClientState::IN_LOBBY);
}

// Applies to every TEST_P of this fixture, including those further down, since GoogleTest expands
// the suite only after all tests are registered. Value 0 is labelled "Udp" and value 1 "Tcp" in
// the test names.
INSTANTIATE_TEST_SUITE_P(Protocols, LoopbackFlow, ::testing::Values(nByte(0), nByte(1)),
    [](const auto& info) { return info.param ? "Tcp" : "Udp"; });

TEST_P(LoopbackFlow, JoinOrCreateByTwoClientsAtOnceMakesTheFirstToArriveActorOne)
{
    connectBoth();
    const RoomOptions options(true, true, 4);
    // Both requests are issued before either client is serviced again, so their order of arrival
    // is open. The checks therefore accept either client as actor 1, but require that the numbers
    // 1 and 2 are both given out in one room.
    ASSERT_TRUE(clients[0]->opJoinOrCreateRoom(JString(L"named"), options));
    ASSERT_TRUE(clients[1]->opJoinOrCreateRoom(JString(L"named"), options));
    ASSERT_TRUE(serviceUntil([&] { return both(L"onJoinOrCreateRoomResult"); }));
    EXPECT_TRUE(
        listeners[0].called(L"onJoinOrCreateRoomResult 1") || listeners[1].called(L"onJoinOrCreateRoomResult 1"));
    EXPECT_TRUE(
        listeners[0].called(L"onJoinOrCreateRoomResult 2") || listeners[1].called(L"onJoinOrCreateRoomResult 2"));
    EXPECT_EQ(service->dumpRegistry(), "us/named: 1 2\n");
}

TEST_P(LoopbackFlow, FailedAuthenticationOnTheMasterEndsTheFlowThroughOnConnected)
{
    // Set before connecting and for the master alone, so the name server still lets the client
    // through and the refusal comes at the second server.
    service->setRoleReturnCode(LoopbackRealtime::Role::MASTER, OperationCode::AUTHENTICATE, 111);
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onConnected"); }));
    // Comparing the last line also proves that no other callback followed. The region text that
    // follows the brackets on success is empty here.
    EXPECT_EQ(listeners[0].last(), L"onConnected 111 [refused]  ");
}

TEST_P(LoopbackFlow, FailedAuthenticationOnTheGameServerReachesTheJoinCallback)
{
    connectBoth();
    // Applied once both clients are in the lobby, so that connecting is over and the refusal can
    // only hit the move to the game server.
    service->setRoleReturnCode(LoopbackRealtime::Role::GAME, OperationCode::AUTHENTICATE, 111);
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"r")));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult"); }));
    // The refused authentication has no callback of its own: its code 111 comes out through the
    // result of the pending create, with actor number 0.
    EXPECT_TRUE(listeners[0].called(L"onCreateRoomResult 0 {} {} 111 [refused]"));
    EXPECT_EQ(clients[0]->getState(), ClientState::IN_LOBBY);
}

TEST_P(LoopbackFlow, ReconnectAndRejoinKeepsTheActorNumberWithAPlayerTimeToLive)
{
    connectBoth();
    // The closing 0 and -1 matter here: with them a player whose connection drops is reported as
    // "inactive", and the actor number stays reserved for a rejoin. Rooms made without them report
    // "gone" instead.
    ASSERT_TRUE(
        clients[0]->opCreateRoom(JString(L"ttl"), RoomOptions(true, true, 4, {}, JVector<JString>(), {}, 0, -1)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); }));
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"ttl")));
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRoomResult 2"); }));
    // Cuts the connection without leaving the room, unlike opLeaveRoom, so the room keeps the
    // place. The client must then reach DISCONNECTED before it is asked to reconnect.
    clients[1]->getPeer().disconnect();
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerLeft 2 inactive"); }));
    ASSERT_TRUE(serviceUntil([&] { return clients[1]->getState() == ClientState::DISCONNECTED; }));
    ASSERT_TRUE(clients[1]->reconnectAndRejoin());
    // The first join already recorded "onJoinRoomResult 2", so a plain called() would hold at
    // once. Only lines from this index on count as the rejoin; with 5 earlier calls the scan
    // starts at index 5.
    const std::size_t before = listeners[1].calls.size();
    ASSERT_TRUE(serviceUntil([&] {
        for (std::size_t i = before; i < listeners[1].calls.size(); ++i)
            if (listeners[1].calls[i].rfind(L"onJoinRoomResult 2", 0) == 0)
                return true;
        return false;
    })) << history(1);
    // Still two actors: a rejoin treated as a new join would have shown up as number 3.
    EXPECT_EQ(service->dumpRegistry(), "us/ttl: 1 2\n");
}

TEST_P(LoopbackFlow, SelectedAndBestRegionsOverThreeRegions)
{
    LoopbackRealtime::ServiceOptions three = options();
    three.regions = { "us", "eu", "jp" };
    start(three, RegionSelectionMode::SELECT);
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    // In this mode the connect pauses after the list arrives and goes on only when selectRegion
    // names an entry.
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onAvailableRegions [\"us\", \"eu\", \"jp\"]"); }));
    ASSERT_TRUE(clients[0]->selectRegion(JString(L"eu")));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onConnected"); }));
    EXPECT_TRUE(listeners[0].called(L"onConnected 0 [] eu "));
    start(three, RegionSelectionMode::BEST);
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onConnected"); }));
    // Which region wins is not fixed, so any of the three is accepted, and the callback must then
    // name that same one. For "jp" the expected start is "onConnected 0 [] jp ".
    const std::wstring best = wide(clients[0]->getBestRegion());
    EXPECT_TRUE(best == L"us" || best == L"eu" || best == L"jp") << best;
    EXPECT_TRUE(listeners[0].called(L"onConnected 0 [] " + best + L" "));
}

TEST_P(LoopbackFlow, ARandomJoinWaitsForAReservedRoomToBecomeActive)
{
    connectBoth();
    Hashtable match;
    match.put(JString(L"mode"), 1);
    JVector<JString> listed;
    listed.addElement(JString(L"mode"));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(), RoomOptions(true, true, 2, match, listed)));
    // The master has reserved the room; its game server has not made it yet (that takes an authentication first).
    ASSERT_TRUE(serviceUntil([&] {
        // Relies on the numeric order of the states between leaving the master and being connected
        // to the game server. The wait ends inside that span, before the room has been created
        // there.
        const int state = clients[0]->getState();
        return state >= ClientState::LEAVING_MASTER && state <= ClientState::CONNECTED_TO_GAME_SERVER;
    }));
    ASSERT_TRUE(clients[1]->opJoinRandomRoom(match, 2));
    ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRandomRoomResult"); })) << history(1);
    EXPECT_TRUE(listeners[1].called(L"onJoinRandomRoomResult 2")) << history(1);
    // Checked without another wait: once the second client has joined as actor 2, the creator must
    // already have its own result.
    EXPECT_TRUE(listeners[0].called(L"onCreateRoomResult 1"));
}

TEST_P(LoopbackFlow, TheLobbyLearnsOfRoomsThatOpenAndClose)
{
    connectBoth();
    ASSERT_TRUE(clients[1]->opCreateRoom(JString(L"listed"), RoomOptions(true, true, 3)));
    ASSERT_TRUE(serviceUntil([&] { return clients[0]->getRoomNameList().contains(JString(L"listed")); }));
    // The name list and the room list share their order, so the index of a name finds its room.
    // The pointer is read at once, before the clients are serviced again and the list can change.
    const Room* room
        = clients[0]
              ->getRoomList()[static_cast<unsigned int>(clients[0]->getRoomNameList().getIndexOf(JString(L"listed")))];
    EXPECT_EQ(room->getMaxPlayers(), 3);
    EXPECT_EQ(room->getPlayerCount(), 1);
    // The lobby may list the room before its creator has finished entering it, and leaving needs
    // the joined state.
    ASSERT_TRUE(serviceUntil([&] { return clients[1]->getState() == ClientState::JOINED; }));
    ASSERT_TRUE(clients[1]->opLeaveRoom());
    ASSERT_TRUE(serviceUntil([&] { return !clients[0]->getRoomNameList().contains(JString(L"listed")); }));
}

TEST_P(LoopbackFlow, AMemberTheServiceDisconnectsLeavesTheRoomOfTheOther)
{
    connectBoth();
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"cut"), RoomOptions(true, true, 2)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); }));
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"cut")));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerJoined 2"); })) << history(0);
    // Bob arrived last at the game server (the name server opens first, then the region's master and game server).
    const std::string gameServer = "endpoint 2 connection ";
    // Takes the highest connection number logged for the game server. A line starting "endpoint 2
    // connection 7" yields 7, as atoi stops at the first character that is not a digit; 0 means no
    // line matched.
    int bob = 0;
    for (const std::string& line : service->decodedLog())
        if (line.rfind(gameServer, 0) == 0)
            bob = std::max(bob, std::atoi(line.c_str() + gameServer.size()));
    ASSERT_GT(bob, 0);
    // The service ends the connection, so the second client never asks to leave. The other member
    // must still see it go, and the registry must keep actor 1 alone.
    service->control().disconnect(bob, 0);
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onPlayerLeft 2 gone"); })) << history(0);
    EXPECT_EQ(service->dumpRegistry(), "us/cut: 1\n");
}

TEST_P(LoopbackFlow, AnEmptyRegionListEndsTheConnectWithAFailureAndADisconnect)
{
    LoopbackRealtime::ServiceOptions none = options();
    none.regions = {};
    // The outcome must be the same in each mode, so each round restarts everything and the mode
    // number is added to the failure text.
    for (const nByte mode : { RegionSelectionMode::DEFAULT, RegionSelectionMode::SELECT, RegionSelectionMode::BEST }) {
        start(none, mode);
        ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
        // Waits for the disconnect, the last step, so that the failed onConnected with code 1023
        // is already recorded. An empty list must not be offered for selection either.
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onDisconnected"); }))
            << "mode " << int(mode) << ": " << history(0);
        EXPECT_TRUE(listeners[0].called(L"onConnected 1023 [the name server returned no region]  ")) << history(0);
        EXPECT_FALSE(listeners[0].called(L"onAvailableRegions")) << history(0);
        EXPECT_EQ(clients[0]->getState(), ClientState::DISCONNECTED);
    }
}
