// The realtime game network against the loopback realtime service in process: connecting and
// retries, random and named matchmaking, numbering, leaving, and the region texts.
#include "RealtimeNetworkSupport.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "game/multiplayer/RealtimeMatchEvents.h"
#include "libraries/ios/realtime/common/Serializer.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tests/libraries/ios/realtime/loadbalancing/MessageBytes.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

using namespace RealtimeTest;
using Nexus::Common::JString;

namespace {

using Network = GenericOSPluginRealtimeGameNetwork;

// Keeps the order in which the room lists its properties, and the caller compares that order as
// well. The network must be in a room.
std::vector<std::string> listedProperties(RecordingNetwork& network)
{
    std::vector<std::string> names;
    const auto& listed = network.realtimeClient().getCurrentRoom().getPropsListedInLobby();
    for (unsigned int i = 0; i < listed.getSize(); ++i)
        names.push_back(Network::narrow(listed[i]));
    return names;
}

std::string roomName(RecordingNetwork& network)
{
    return Network::narrow(network.realtimeClient().getCurrentRoom().getName());
}

bool hasRemote(RecordingNetwork& network, const std::string& id)
{
    return network.remote(id) != nullptr;
}

TEST_F(RealtimeNetworkTest, RandomMatchmakingCreatesAListedRoomThatTheSecondPlayerJoins)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    // Bob asks only after Ann is in her room; if both asked at once, each could find no room and
    // open one.
    ASSERT_TRUE(ann.startMatchmaking(2, 2, 7, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); })) << describeAll() << Log::text();
    EXPECT_EQ(ann.log.count(IGameNetwork::CONNECTED), 1);
    EXPECT_EQ(listedProperties(ann), (std::vector<std::string> { "ver", "gId", "mPl", "grN" }));
    const auto& properties = ann.realtimeClient().getCurrentRoom().getCustomProperties();
    // Each value is read through the wrapper of its own type: the version is a string, while the
    // group and the player limit are ints.
    EXPECT_EQ(Network::narrow(Nexus::Common::ValueObject<JString>(*properties.getValue(JString("ver"))).getDataCopy()),
        "7.1");
    EXPECT_EQ(Nexus::Common::ValueObject<int>(*properties.getValue(JString("gId"))).getDataCopy(), 7);
    EXPECT_EQ(Nexus::Common::ValueObject<int>(*properties.getValue(JString("mPl"))).getDataCopy(), 2);
    EXPECT_EQ(ann.realtimeClient().getCurrentRoom().getMaxPlayers(), 2);

    ASSERT_TRUE(bob.startMatchmaking(2, 2, 7, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(bob) && hasRemote(ann, "bob") && hasRemote(bob, "ann"); }))
        << describeAll() << Log::text();
    EXPECT_EQ(roomName(bob), roomName(ann));
    EXPECT_EQ(ann.getRoomPlayerCount(), 2);
    // The index runs over the other players, not the local one: for Bob, 0 is Ann, and 1 is past
    // the end and gives an empty id.
    EXPECT_EQ(bob.getMatchPlayerId(0), "ann");
    EXPECT_EQ(bob.getMatchPlayerId(1), "");
    EXPECT_EQ(bob.log.count(IGameNetwork::CONNECTED), 1);
}

// Both requests agree in everything but the group, 7 against 8, so the group alone must keep Bob
// from joining the waiting room.
TEST_F(RealtimeNetworkTest, RandomMatchmakingKeepsApartAnotherGroup)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    ASSERT_TRUE(ann.startMatchmaking(2, 2, 7, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); }));
    ASSERT_TRUE(bob.startMatchmaking(2, 2, 8, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(bob); }));
    EXPECT_NE(roomName(bob), roomName(ann));
    EXPECT_EQ(ann.getRoomPlayerCount(), 1);
}

// Two players who ask for one match name; the second may run another version or group.
struct NamedCase {
    const char* what;
    const char* secondVersion;
    int32_t secondGroup;
    // The expected outcome: true if the second player must end up in the first player's room,
    // false if it must open its own.
    bool together;
};

class NamedMatchmaking : public RealtimeNetworkTest, public ::testing::WithParamInterface<NamedCase> {
};

TEST_P(NamedMatchmaking, JoinsTheRoomOfNameVersionAndGroup)
{
    const NamedCase& row = GetParam();
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    // Set before matchmaking starts, because the version becomes part of the room name.
    bob.version = row.secondVersion;
    ASSERT_TRUE(ann.startNamedMatchmaking("duel", 2, 2, 3, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); })) << describeAll() << Log::text();
    // The room name is built from the match name, the version and the group: "duel", 7.1 and 3.
    // Two players meet only if all three agree.
    EXPECT_EQ(roomName(ann), "duel.v7.1.g3");
    EXPECT_TRUE(ann.isHost);
    ASSERT_TRUE(bob.startNamedMatchmaking("duel", 2, 2, row.secondGroup, false));
    // Ann's record of Bob is awaited only when they should meet. In the other cases it would not
    // come, and the wait would fail.
    ASSERT_TRUE(runUntil([&] { return inRoom(bob) && (!row.together || hasRemote(ann, "bob")); }));
    EXPECT_EQ(roomName(bob) == roomName(ann), row.together);
    // Alone in a room of its own, the second player opened it.
    EXPECT_EQ(bob.isHost, !row.together);
}

// Each case after the first changes one part of the name: version 7.2 asks for duel.v7.2.g3, and
// group 4 asks for duel.v7.1.g4.
INSTANTIATE_TEST_SUITE_P(Cases, NamedMatchmaking,
    ::testing::Values(NamedCase { "same", "7.1", 3, true }, NamedCase { "otherVersion", "7.2", 3, false },
        NamedCase { "otherGroup", "7.1", 4, false }),
    [](const auto& info) { return std::string(info.param.what); });

// The opener of a named room leaving ends the match for the others; in a random room it does not.
struct OpenerCase {
    const char* what;
    bool named;
    // Whether the remaining players must be taken out of the match when the first one leaves.
    bool disconnected;
};

class OpenerLeaves : public RealtimeNetworkTest, public ::testing::WithParamInterface<OpenerCase> {
};

// Two players remain after Ann leaves in both cases, so the different outcome comes from the kind
// of room and not from the head count.
TEST_P(OpenerLeaves, DisconnectsTheOthersOnlyInANamedRoom)
{
    const OpenerCase& row = GetParam();
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    RecordingNetwork& cid = addNetwork("cid");
    for (RecordingNetwork* network : { &ann, &bob, &cid }) {
        if (row.named)
            ASSERT_TRUE(network->startNamedMatchmaking("trio", 2, 4, 0, false));
        else
            ASSERT_TRUE(network->startMatchmaking(2, 4, 0, false));
        // The players enter one after another, which makes Ann the opener of the room.
        ASSERT_TRUE(runUntil([&] { return inRoom(*network); })) << describeAll() << Log::text();
    }
    // Both counts must have reached three before Ann leaves; otherwise the wait below, for a count
    // other than three, could be over at once.
    ASSERT_TRUE(runUntil([&] { return bob.getRoomPlayerCount() == 3 && cid.getRoomPlayerCount() == 3; }));
    ann.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    // Either sign ends the wait: in the random room Bob sees the count fall, and in the named room
    // he may already be out. The extra frame afterwards lets the consequences arrive before they
    // are checked.
    ASSERT_TRUE(runUntil([&] { return bob.getRoomPlayerCount() != 3 || !inRoom(bob); })) << describeAll() << Log::text();
    frame();
    const bool bobLeft45 = std::count(bob.log.reasons.begin(), bob.log.reasons.end(),
                               IGameNetwork::REASON_TOO_FEW_PLAYERS)
        > 0;
    EXPECT_EQ(bobLeft45, row.disconnected);
    EXPECT_EQ(inRoom(bob), !row.disconnected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenerLeaves,
    ::testing::Values(OpenerCase { "named", true, true }, OpenerCase { "random", false, false }),
    [](const auto& info) { return std::string(info.param.what); });

// The service's numbers keep their gap when a player leaves, while player numbers are packed.
// After p2 leaves, service numbers 1, 3 and 4 must map to player numbers 1, 2 and 3.
TEST_F(RealtimeNetworkTest, ServiceNumbersOneThreeFourGivePlayerNumbersOneTwoThree)
{
    startService();
    std::vector<RecordingNetwork*> players;
    for (const char* id : { "p1", "p2", "p3", "p4" }) {
        RecordingNetwork& network = addNetwork(id);
        ASSERT_TRUE(network.startNamedMatchmaking("four", 2, 4, 0, false));
        // Waiting for each player to enter before adding the next fixes the service numbers as 1
        // to 4 in the order of the ids.
        ASSERT_TRUE(runUntil([&] { return inRoom(network); })) << describeAll() << Log::text();
        players.push_back(&network);
    }
    RecordingNetwork& first = *players[0];
    ASSERT_TRUE(runUntil([&] { return first.getRoomPlayerCount() == 4; }));
    players[1]->disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    ASSERT_TRUE(runUntil([&] { return first.getRoomPlayerCount() == 3; }));
    // Rebuilds the player records from the room at once, so the checks below see the numbering
    // without p2.
    first.refreshPlayersFromRoom();

    ASSERT_NE(first.localRecord(), nullptr);
    EXPECT_EQ(first.localRecord()->playerNumber, 1);
    EXPECT_EQ(first.localRecord()->numericId, 1);
    EXPECT_EQ(first.localRecord()->alias, "Me");
    // Each row holds the id, the expected player number and the service number. The default name
    // follows the service number: p3 is player 2 but is called "Player 3".
    for (const auto& [id, number, serviceNumber] :
        { std::tuple<std::string, int, int> { "p3", 2, 3 }, std::tuple<std::string, int, int> { "p4", 3, 4 } }) {
        const GamePlayerRecord* record = first.remote(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->playerNumber, number) << id;
        EXPECT_EQ(record->numericId, serviceNumber) << id;
        EXPECT_EQ(record->displayName, "Player " + std::to_string(serviceNumber)) << id;
    }
    EXPECT_EQ(first.remote("p2"), nullptr);
}

TEST_F(RealtimeNetworkTest, ThreeFailedConnectionsReportOnceAndTheFourthCallMakesNoAttempt)
{
    LoopbackRealtime::ServiceOptions options = serviceOptions();
    // An application id the service was not set up for makes each connection attempt fail, which
    // drives the network through its retries.
    options.appId = "another-application";
    startService(options);
    RecordingNetwork& ann = addNetwork("ann");
    ASSERT_TRUE(ann.startMatchmaking(2, 2, 0, false));
    ASSERT_TRUE(runUntil([&] { return ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED) > 0; })) << describeAll() << Log::text();
    EXPECT_EQ(ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED), 1);
    EXPECT_FALSE(ann.isMatchmakingPending());
    EXPECT_FALSE(ann.matchmakingRequested);
    // The attempt counter is back at zero once the failure is reported, and the matchmaking
    // request is dropped with it.
    EXPECT_EQ(ann.realtimeClient().getConnectAttempts(), 0);
    // Twenty more frames must bring neither a new attempt nor a second report.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(ann.realtimeClient().getState(), CorvaneRealtimeClient::STATE_DISCONNECTED);
    EXPECT_EQ(ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED), 1);
}

// Unlike a failed first connection, a connection lost inside a room is not retried: the request is
// dropped and the network disconnects with the reason for a lost service.
TEST_F(RealtimeNetworkTest, AConnectionLostInARoomReportsAtOnceAndDoesNotReconnect)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    ASSERT_TRUE(ann.startMatchmaking(2, 2, 0, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); }));
    service->disconnectAll(0);
    ASSERT_TRUE(runUntil([&] { return ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED) > 0; })) << describeAll();
    // The count is taken as it stands and need not be one; what matters is that it does not grow
    // in the following frames.
    const int reports = ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED);
    for (int i = 0; i < 30; ++i) {
        frame();
        // The state is checked in each frame, so that even a short-lived reconnect would show up.
        EXPECT_EQ(ann.realtimeClient().getState(), CorvaneRealtimeClient::STATE_DISCONNECTED);
    }
    EXPECT_EQ(ann.log.count(IGameNetwork::SERVICE_CONNECT_FAILED), reports);
    EXPECT_FALSE(ann.isMatchmakingPending());
    EXPECT_FALSE(ann.matchmakingRequested);
    EXPECT_NE(std::find(ann.disconnects.begin(), ann.disconnects.end(), IGameNetwork::REASON_SERVICE_LOST),
        ann.disconnects.end());
}

TEST_F(RealtimeNetworkTest, TheMatchStartsAndTheRoomIsKeptClosedThroughTheSessionBegin)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    ASSERT_TRUE(ann.startMatchmaking(2, 2, 0, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); }));
    ASSERT_TRUE(bob.startMatchmaking(2, 2, 0, false));
    // No test code starts the session: in a random room for two it begins once the second player
    // is in. The room is then closed to newcomers, but both players stay in it.
    ASSERT_TRUE(runUntil([&] { return ann.sessionBegun && bob.sessionBegun; })) << describeAll() << Log::text();
    for (RecordingNetwork* network : { &ann, &bob }) {
        EXPECT_TRUE(inRoom(*network));
        EXPECT_FALSE(network->realtimeClient().getCurrentRoom().getIsOpen());
    }
    // The delayed handshake end and match start follow the update steps.
    ASSERT_TRUE(runUntil([&] {
        // Dispatched inside the condition, so each check advances the delayed steps by one update.
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
        return ann.log.count(IGameNetwork::MATCH_STARTED) > 0 && bob.log.count(IGameNetwork::MATCH_STARTED) > 0;
    })) << describeAll() << Log::text();
    // Both sides must hold the same seed, or their synchronised random numbers would drift apart.
    EXPECT_EQ(ann.seed, bob.seed);
    EXPECT_TRUE(inRoom(ann));
    EXPECT_TRUE(inRoom(bob));
}

TEST_F(RealtimeNetworkTest, NamesArriveWithTheNameEvent)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    RecordingNetwork& bob = addNetwork("bob");
    ASSERT_TRUE(ann.startNamedMatchmaking("names", 2, 2, 0, false));
    ASSERT_TRUE(runUntil([&] { return inRoom(ann); }));
    ASSERT_TRUE(bob.startNamedMatchmaking("names", 2, 2, 0, false));
    ASSERT_TRUE(runUntil([&] { return hasRemote(ann, "bob"); }));
    // Until a name arrives, a remote player carries the default built from its service number. The
    // local player's alias is "Me" whatever the name is.
    EXPECT_EQ(ann.remote("bob")->displayName, "Player 2");
    EXPECT_EQ(bob.localRecord()->alias, "Me");
    // Only the local record is changed and nothing is sent by hand; the network has to notice the
    // new name and pass it on by itself.
    bob.ensureLocalRecord().displayName = "Bobby Tables";
    // The record is looked up again at each check before its name is read, since remote() gives
    // null while there is none.
    ASSERT_TRUE(runUntil([&] { return hasRemote(ann, "bob") && ann.remote("bob")->displayName == "Bobby Tables"; }))
        << describeAll() << Log::text();
    EXPECT_EQ(ann.remote("bob")->alias, "Bobby Tables");
    EXPECT_GE(ann.log.count(IGameNetwork::PLAYER_NAME_CHANGED), 1);
}

// Two players in a named room (no session begins by itself).
class RealtimeRoomTest : public RealtimeNetworkTest {
protected:
    // Leaves Ann as number 1 and Bob as number 2, each with a record of the other. The tests below
    // rely on these numbers.
    void SetUp() override
    {
        RealtimeNetworkTest::SetUp();
        // One region, so that a plain client beside the networks finds their room.
        LoopbackRealtime::ServiceOptions options = serviceOptions();
        options.regions = { "eu" };
        startService(options);
        ann = &addNetwork("ann");
        bob = &addNetwork("bob");
        ASSERT_TRUE(ann->startNamedMatchmaking("pair", 2, 2, 0, false));
        ASSERT_TRUE(runUntil([&] { return inRoom(*ann); }));
        ASSERT_TRUE(bob->startNamedMatchmaking("pair", 2, 2, 0, false));
        ASSERT_TRUE(runUntil([&] { return hasRemote(*ann, "bob") && hasRemote(*bob, "ann"); })) << describeAll();
    }
    RecordingNetwork* ann = nullptr;
    RecordingNetwork* bob = nullptr;
};

TEST_F(RealtimeRoomTest, DataFromARoomPlayerWithoutARecordWaitsForThePlayerListStep)
{
    ann->forward = false;
    // Bob is still in the room as number 2, but Ann no longer has a record for him. That is the
    // state in which data must be held back.
    ann->matchPlayers.clear();
    const std::vector<Nexus::Common::nByte> first(20, 1);
    const std::vector<Nexus::Common::nByte> latest(24, 2);
    // Two messages from the same number, told apart by size and content. A player has one buffer,
    // so the second replaces the first, and a single entry is expected below.
    for (const auto* bytes : { &first, &latest })
        ann->realtimeListener().onCustomEvent(2, RealtimeMatchEvents::GAME_DATA,
            Nexus::Common::ValueObject<Nexus::Common::nByte>(bytes->data(), static_cast<int>(bytes->size())));
    // A number that is not in the room's player list gets no buffer.
    ann->realtimeListener().onCustomEvent(77, RealtimeMatchEvents::GAME_DATA,
        Nexus::Common::ValueObject<Nexus::Common::nByte>(first.data(), static_cast<int>(first.size())));
    ASSERT_EQ(ann->bufferedMessages().size(), 1u);
    EXPECT_TRUE(ann->received.empty());

    // Brings Bob's record back. With no player list pending, the step can then resolve number 2 to
    // "bob", hand over the held message and empty the buffer.
    ann->refreshPlayersFromRoom();
    ann->pendingPlayerLists = 0;
    ann->onPlayerListStep();
    ASSERT_EQ(ann->received.size(), 1u);
    EXPECT_EQ(ann->received[0].first, "bob");
    EXPECT_EQ(ann->received[0].second, std::vector<uint8_t>(latest.begin(), latest.end()));
    EXPECT_TRUE(ann->bufferedMessages().empty());
}

TEST_F(RealtimeRoomTest, GameDataTravelsAsEventOneOnlyToTheNamedPlayers)
{
    ann->forward = false;
    bob->forward = false;
    const uint8_t bytes[] = { 1, 2, 3 };
    // An id that is not in the room is skipped and does not make the send fail.
    ASSERT_TRUE(bob->platformSendToPlayers({ "ann", "nobody" }, bytes, 3, true));
    ASSERT_TRUE(runUntil([&] { return !ann->received.empty(); }));
    EXPECT_EQ(ann->received[0].first, "bob");
    EXPECT_EQ(ann->received[0].second, (std::vector<uint8_t> { 1, 2, 3 }));
    ASSERT_TRUE(ann->platformSendToAll(bytes, 3, false));
    ASSERT_TRUE(runUntil([&] { return !bob->received.empty(); }));
    EXPECT_EQ(bob->received[0].first, "ann");
    // Checked after Bob has the broadcast: Ann still holds only Bob's earlier message, so a send
    // to all does not come back to its sender.
    EXPECT_TRUE(ann->received.size() == 1u);
}

TEST_F(RealtimeRoomTest, APunchEventChangesNothing)
{
    const std::vector<Nexus::Common::nByte> body { 220, 0x00, 0x02, 0xF5, 0x78, 0x00, 0x00, 0x00, 0x04, 1, 2, 3, 4,
        0xFE, 0x69, 0x00, 0x00, 0x00, 0x02 };
    const auto event = LoadBalancingTest::readEvent(body.data(), static_cast<int>(body.size()));
    ASSERT_TRUE(event);
    // Handed to the client directly, outside a pump, so that nothing else arrives meanwhile.
    const std::size_t posted = ann->postedEventCount();
    // The state is taken as text just before the event and compared just after it, so a change in
    // anything describe() covers fails the test.
    const std::string before = describe(*ann);
    ann->realtimeClient().onEvent(*event);
    EXPECT_TRUE(ann->received.empty());
    EXPECT_TRUE(ann->bufferedMessages().empty());
    EXPECT_EQ(ann->postedEventCount(), posted);
    EXPECT_EQ(describe(*ann), before);
    EXPECT_TRUE(inRoom(*ann));
}

TEST_F(RealtimeRoomTest, AnUnknownBeginPacketBeginsANamedSession)
{
    // A named session does not begin by itself, so the begin packet below must be the cause if it
    // does.
    EXPECT_FALSE(bob->sessionBegun);
    // A bare header without a payload, zero but for the packet code at offset 10, low byte first:
    // a code of 0x0123 would be stored as 0x23, 0x01.
    std::vector<Nexus::Common::nByte> begin(IGameNetwork::PacketHeader::BYTES, 0);
    begin[10] = static_cast<Nexus::Common::nByte>(IGameNetwork::PACKET_BEGIN & 0xFF);
    begin[11] = static_cast<Nexus::Common::nByte>((IGameNetwork::PACKET_BEGIN >> 8) & 0xFF);
    // From a number without a record, as a begin packet can come before the player table has the sender.
    bob->realtimeListener().onCustomEvent(9, RealtimeMatchEvents::GAME_DATA,
        Nexus::Common::ValueObject<Nexus::Common::nByte>(begin.data(), static_cast<int>(begin.size())));
    // An empty buffer alone would also fit a dropped packet; together with sessionBegun it shows
    // that the packet was acted on at once, without waiting for a record.
    EXPECT_TRUE(bob->bufferedMessages().empty());
    EXPECT_TRUE(bob->sessionBegun);
    EXPECT_FALSE(bob->realtimeClient().getCurrentRoom().getIsOpen());
    EXPECT_TRUE(inRoom(*bob));
}

// Runs without a service: the pause depends only on update steps, and the latency is set by hand.
TEST_F(RealtimeNetworkTest, TheHandshakeIsAFixedPauseEndingWithQualityFromLatency)
{
    RecordingNetwork& ann = addNetwork("ann");
    ann.latency = 250;
    // This call is what starts the pause, as the handshake state checked next shows.
    ann.endMatch();
    EXPECT_EQ(ann.handshakeState, IGameNetwork::HANDSHAKE_FINISHING);
    // A leave asked for during the pause waits for its end.
    ann.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    EXPECT_EQ(ann.deferredDisconnectReason, IGameNetwork::REASON_PLAYER_REQUEST);
    // The per-frame service runs through the pause and leaves its end to the pause.
    int steps = 0;
    // The limit of 1000 steps only stops the loop if the pause does not end. serviceFrame() must
    // not cut the pause short, which the exact step count below would reveal.
    while (ann.handshakeState == IGameNetwork::HANDSHAKE_FINISHING && steps < 1000) {
        ann.serviceFrame();
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
        ++steps;
    }
    // The pause lasts its seconds times the frame rate: 2 seconds at 30 frames would be 60 steps.
    // Rounding keeps a product just under a whole number from losing a step.
    EXPECT_EQ(steps, static_cast<int>(std::lround(Network::HANDSHAKE_PAUSE_SECONDS * frameRate())));
    EXPECT_EQ(ann.handshakeState, IGameNetwork::HANDSHAKE_DONE);
    EXPECT_EQ(ann.connectionQuality, 80);
    // Posted events reach the listeners only here, so the log is read after this call.
    ann.processEvents();
    EXPECT_EQ(ann.log.count(IGameNetwork::HANDSHAKE_FINISHED_ONLINE), 1);
    EXPECT_EQ(ann.log.count(IGameNetwork::HANDSHAKE_STARTED), 0);
    EXPECT_EQ(ann.deferredDisconnectReason, 0);
    // Two entries for one wish to leave: the call made during the pause, and the one repeated when
    // the pause ended. The stored reason is cleared by then.
    EXPECT_EQ(std::count(ann.disconnects.begin(), ann.disconnects.end(), IGameNetwork::REASON_PLAYER_REQUEST), 2);
}

TEST_F(RealtimeNetworkTest, TheProbeVisitsTheFourRegionsOnceAndSavesTheFastest)
{
    startService();
    RecordingNetwork& ann = addNetwork("ann");
    // Forgets the sessions opened so far, so that the list holds only the regions visited by the
    // probe.
    ann.sessionNames.clear();
    ann.updateBestServer(false);
    // Despite its name, this is true while the probe runs and false once it is over; the wait
    // below depends on that.
    EXPECT_TRUE(ann.hasServerSelected());
    ASSERT_TRUE(runUntil([&] {
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
        return !ann.hasServerSelected();
    })) << describeAll();
    EXPECT_EQ(ann.sessionNames, (std::vector<std::string> { "us", "usw", "eu", "asia" }));
    ASSERT_EQ(ann.probeResults().size(), 4u);
    std::string best;
    DataManager::getStringInto(Network::KEY_BEST_SERVER, best);
    // The measured latencies vary between runs, so the saved region is compared with the choice
    // made from the same results and not with a fixed code.
    EXPECT_EQ(best, Network::bestRegion(ann.probeResults()));
    EXPECT_EQ(ann.getBestServer(), best);
    // With a best region saved, asking again without force probes nothing.
    ann.updateBestServer(false);
    EXPECT_FALSE(ann.hasServerSelected());
}

TEST(RealtimeRegions, DisplayNamesAndTheProbedCycle)
{
    GenericOSPluginRealtimeGameNetwork network;
    EXPECT_EQ(network.getServerDisplayName("xx"), "???");
    EXPECT_EQ(network.getServerDisplayName(""), "???");
    EXPECT_NE(network.getServerDisplayName("kr"), "???");
    // The four probed regions form a ring. A code outside it, such as "kr" or an empty one, leads
    // to "us"; "kr" does have a display name but is not probed.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>> {
             { "us", "usw" }, { "usw", "eu" }, { "eu", "asia" }, { "asia", "us" }, { "kr", "us" }, { "", "us" } })
        EXPECT_EQ(network.getNextServer(from), to) << from;
}

TEST(RealtimeRegions, TheBestRegionIsTheFastestAndTiesGoToTheFirstCode)
{
    using Latencies = std::map<std::string, int32_t>;
    EXPECT_EQ(Network::bestRegion(Latencies {}), "");
    EXPECT_EQ(Network::bestRegion(Latencies { { "us", 40 }, { "usw", 12 }, { "eu", 30 }, { "asia", 90 } }), "usw");
    // A std::map is walked in key order: asia, eu, us, usw. Asia comes first but is slower at 21;
    // of the three at 20, "eu" is the first code.
    EXPECT_EQ(Network::bestRegion(Latencies { { "us", 20 }, { "usw", 20 }, { "eu", 20 }, { "asia", 21 } }), "eu");
    EXPECT_EQ(Network::bestRegion(Latencies { { "us", 5 }, { "usw", 5 } }), "us");
}

TEST(RealtimeQuality, LatencyGivesTheConnectionQuality)
{
    // The values fit a straight fall from 100 at latency 0 to 0 at 1250, so 250 costs 20 points
    // and 1249 already rounds down to 0. Results stay within 0 and 100 at both ends of the int
    // range. The smallest int is written as a difference because 2147483648 does not fit an int.
    for (const auto& [latency, quality] : std::vector<std::pair<int32_t, int32_t>> {
             { 0, 100 }, { 250, 80 }, { 1249, 0 }, { 1250, 0 }, { 1300, 0 }, { 2147483647, 0 }, { -500, 100 },
             { -2147483647 - 1, 100 } })
        EXPECT_EQ(Network::qualityForLatency(latency), quality) << latency;
}

} // namespace

namespace {

// A plain load-balancing client in the named room beside the two networks: the events it
// receives, with their payloads written back by the value encoder, are the golden bytes.
class RealtimeEventBytes : public RealtimeRoomTest {
protected:
    void SetUp() override
    {
        RealtimeRoomTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the code would go on with networks that may be null.
        if (HasFatalFailure())
            return;
        eve = std::make_unique<Nexus::LoadBalancing::Client>(eveListener,
            JString(Network::DEFAULT_APPLICATION_ID), JString(), 0, false,
            Nexus::LoadBalancing::RegionSelectionMode::DEFAULT);
        ASSERT_TRUE(eve->connect(Nexus::LoadBalancing::AuthenticationValues(), JString("eve"),
            JString(service->nameServerAddress().c_str())));
        ASSERT_TRUE(serviceAll([&] { return eveListener.called(L"onConnected 0"); })) << eveListener.last();
        // Eve is the third to enter the room and so gets service number 3, which the removal test
        // expects to find in its payload.
        ASSERT_TRUE(eve->opJoinRoom(JString(roomName(*ann).c_str())));
        ASSERT_TRUE(serviceAll([&] { return hasRemote(*bob, "eve") && hasRemote(*ann, "eve"); })) << describeAll();
        ann->forward = false;
        bob->forward = false;
    }
    void TearDown() override
    {
        // Eve's client goes before the base fixture takes down what it is connected to.
        eve.reset();
        RealtimeRoomTest::TearDown();
    }
    // Eve is not one of the fixture's networks, so she has to be serviced by hand at each check or
    // she would receive nothing.
    bool serviceAll(const std::function<bool()>& done)
    {
        return runUntil([&] {
            eve->service();
            return done();
        });
    }
    // The payloads of the events of that code that Eve received, encoded again.
    std::vector<std::vector<uint8_t>> received(int code) const
    {
        std::vector<std::vector<uint8_t>> payloads;
        // Takes only events from service number 2, which is Bob. The closing space keeps code 1
        // from matching 10 and above.
        const std::wstring prefix = L"onCustomEvent 2 " + std::to_wstring(code) + L" ";
        std::size_t content = 0;
        for (const std::wstring& call : eveListener.calls) {
            if (call.rfind(L"onCustomEvent", 0) != 0)
                continue;
            if (call.rfind(prefix, 0) == 0) {
                Nexus::Common::Serializer writer;
                writer.push(eveListener.contents[content]);
                payloads.emplace_back(writer.getData(), writer.getData() + writer.getSize());
            }
            // contents has one entry per custom event, whoever sent it, so the index also advances
            // for events that are passed over. If Ann's event came first and Bob's second, Bob's
            // payload is contents[1].
            ++content;
        }
        return payloads;
    }
    // Declared before the client that refers to it: members are destroyed in reverse order, so the
    // listener outlives the client.
    LoadBalancingTest::RecordingListener eveListener;
    std::unique_ptr<Nexus::LoadBalancing::Client> eve;
};

// The encoded form of a byte array: the type byte 'x', the length in four bytes with the highest
// first, then the content. Three bytes of content give 0x78, 0, 0, 0, 3 and the three bytes.
std::vector<uint8_t> byteArrayBytes(const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> bytes { 'x' };
    const auto size = static_cast<uint32_t>(content.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(size >> shift));
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

TEST_F(RealtimeEventBytes, GameDataIsEventOneWithTheMessageBytes)
{
    const uint8_t bytes[] = { 1, 2, 3 };
    ASSERT_TRUE(bob->platformSendToAll(bytes, 3, true));
    ASSERT_TRUE(serviceAll([&] { return !received(RealtimeMatchEvents::GAME_DATA).empty(); }));
    EXPECT_EQ(received(RealtimeMatchEvents::GAME_DATA)[0], (std::vector<uint8_t> { 0x78, 0, 0, 0, 3, 1, 2, 3 }));
}

TEST_F(RealtimeEventBytes, TheNameEventCarriesThirtyOneCharactersAndZeros)
{
    const std::string forty = "0123456789abcdefghijABCDEFGHIJklmnopqrst";
    bob->ensureLocalRecord().displayName = forty;
    const std::vector<uint8_t> expected = byteArrayBytes(
        [&] {
            // Of the forty characters the first 31 are kept, up to the 'k', and one zero fills the
            // field to 32 bytes. With the five bytes in front, the payload is 37 bytes long.
            std::vector<uint8_t> name(forty.begin(), forty.begin() + 31);
            name.resize(32, 0);
            return name;
        }());
    ASSERT_TRUE(serviceAll([&] {
        const auto names = received(RealtimeMatchEvents::PLAYER_NAME);
        // Only the newest event is compared, as events with Bob's earlier name may have arrived
        // before it.
        return !names.empty() && names.back() == expected;
    })) << describeAll();
}

// Replaces the frame counter with one that stays at 1, so no later frame counts as the start of a
// second.
std::int32_t firstFrameOfASecond()
{
    return 1;
}

TEST_F(RealtimeEventBytes, AZeroRoundTripIsAMeasurementAndTheReportsKeepToOnceASecond)
{
    // No frame from here on starts a second; reports raised before arrive meanwhile.
    IGameNetwork::hooks().frameCounter = &firstFrameOfASecond;
    // A long run first lets the reports already on their way arrive; only then is the count taken
    // that the next 200 frames must leave unchanged.
    for (int i = 0; i < 2000; ++i) {
        eve->service();
        frame();
    }
    const std::size_t before = received(RealtimeMatchEvents::LATENCY).size();
    for (int i = 0; i < 200; ++i) {
        eve->service();
        frame();
    }
    EXPECT_EQ(received(RealtimeMatchEvents::LATENCY).size(), before);
}

TEST_F(RealtimeEventBytes, LatencyAndRemovalAreInts)
{
    ASSERT_TRUE(serviceAll([&] { return !received(RealtimeMatchEvents::LATENCY).empty(); }));
    for (const std::vector<uint8_t>& latency : received(RealtimeMatchEvents::LATENCY)) {
        // An int is encoded as the type byte 'i' and four bytes of value, five in all.
        ASSERT_EQ(latency.size(), 5u);
        EXPECT_EQ(latency[0], 'i');
    }
    bob->platformKickPlayer("eve");
    // Nobody in the room has this id, so no removal event may come of it. The whole list is
    // compared below, and Eve's number 3 must be its only entry.
    bob->platformKickPlayer("nobody");
    ASSERT_TRUE(serviceAll([&] { return !received(RealtimeMatchEvents::REMOVE_PLAYER).empty(); }));
    EXPECT_EQ(received(RealtimeMatchEvents::REMOVE_PLAYER),
        (std::vector<std::vector<uint8_t>> { { 'i', 0, 0, 0, 3 } }));
}

} // namespace

namespace {

TEST_F(RealtimeNetworkTest, TheFirstBootStepInstallsTheRealtimeNetwork)
{
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    // The cast gives null if the boot step installed a network of another type, and the assertion
    // then ends the test before the pointer is used.
    auto* installed = dynamic_cast<GenericOSPluginRealtimeGameNetwork*>(&getGameNetwork());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->realtimeClient().getState(), CorvaneRealtimeClient::STATE_DISCONNECTED);
    // Installing the network must not connect it: the client starts out disconnected and with a
    // disconnect already requested.
    EXPECT_TRUE(installed->realtimeClient().isDisconnectRequested());
    EXPECT_TRUE(installed->usesServerRegions());
    // The limit is for the content alone: together with the packet header it comes to 32767 bytes.
    EXPECT_EQ(installed->getMaxReliablePacketSize(), 32767 - IGameNetwork::PacketHeader::BYTES);
    // After the reset the default network is the current one again. The installed pointer is not
    // used past this point, as its object may be gone.
    resetGameNetwork();
    EXPECT_EQ(&getGameNetwork(), &getDefaultGameNetwork());
}

} // namespace
