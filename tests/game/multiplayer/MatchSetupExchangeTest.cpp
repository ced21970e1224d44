// The set-up exchange at the start of a networked match, one peer at a time over a recording
// network: each peer sends its own record, waits for the other's and for the acknowledgement
// of its own, and then builds the same commanders as the other peer; a record that never comes
// ends the match after the wait; a record from outside the match's table, or one received
// again, changes nothing.
#include "game/multiplayer/MatchSetupExchange.h"

#include "engine/online/ByteBuffer.h"
#include "game/data/UnitTypeIds.h"
#include "game/flow/GameStateFields.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"
#include "tests/game/flow/GameFlowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A match network that keeps the frame's packet bytes and the disconnect reasons.
class RecordingMatchNetwork : public PlayersNetwork {
public:
    bool writePacketBytes(const uint8_t* bytes, int32_t count, bool forceReliable) override
    {
        (void)forceReliable;
        packet.insert(packet.end(), bytes, bytes + count);
        return true;
    }
    bool writePacketBytesAt(const uint8_t* bytes, int32_t offset, int32_t count) override
    {
        if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > packet.size())
            return false;
        std::memcpy(packet.data() + offset, bytes, static_cast<std::size_t>(count));
        return true;
    }
    int32_t getPacketLength() const override { return static_cast<int32_t>(packet.size()); }
    void disconnect(int32_t reason) override { disconnects.push_back(reason); }

    std::vector<uint8_t> packet;
    std::vector<int32_t> disconnects;
};

// Every commander field of the state hash, one line each.
class FieldLines {
public:
    void beginObject(int32_t kind, int32_t id) { object = std::to_string(kind) + ":" + std::to_string(id) + " "; }
    void writeInt32(const char* name, int32_t value) { lines += object + name + "=" + std::to_string(value) + "\n"; }
    void writeFloat(const char* name, float value) { lines += object + name + "=" + std::to_string(value) + "\n"; }
    std::string object;
    std::string lines;
};

// One peer's own choices.
struct Peer {
    int32_t player;
    int32_t race;
    int32_t hero;
    // An item added to its first unit type.
    int32_t extraItem;
};

// Races whose squad limits differ (2 and 4), so a commander built without its race's set-up
// shows.
constexpr Peer firstPeer { 1, 1, HERO_DA_BOSS, 30 };
constexpr Peer secondPeer { 2, 3, HERO_OVERLORD, 56 };

void writeInt32At(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value)
{
    ASSERT_LE(offset + 4, bytes.size());
    storeInt32(bytes.data() + offset, value);
}

std::vector<int32_t> equipmentOf(const NPCUnitType& type)
{
    std::vector<int32_t> ids;
    for (const auto& item : type.equipment)
        ids.push_back(item->id);
    return ids;
}

class MatchSetupExchangeTest : public GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        match = &installGameNetwork<RecordingMatchNetwork>();
        network = match;
        resetLockstepForTests();
    }
    void TearDown() override
    {
        resetLockstepForTests();
        GameFlowTest::TearDown();
    }

    // The network of `peer` in a live match with `other`, the game's controller installed
    // and the peer's commander chosen as its lobby would.
    void joinMatch(const Peer& peer, int32_t other)
    {
        match->localPlayer = peer.player;
        match->matchActive = true;
        // The table holds the remote players, as the network's does.
        match->addNumberedPlayer(other, "peer " + std::to_string(other));
        installLockstepController(std::make_unique<KMGameActionController>());
        newGame(GAME_TYPE_COOP);
        PlayerCommander* local = getLocalCommander();
        ASSERT_NE(local, nullptr);
        for (int32_t race = 0; race < getRaceCount(); ++race)
            getGameRace(race)->unlocked = true;
        local->setRace(peer.race);
        local->setHeroType(peer.hero);
        ASSERT_FALSE(local->unitTypes.empty());
        ASSERT_NE(local->unitTypes.front()->addEquipment(peer.extraItem, false), nullptr);
    }

    // The peer's exchange begins; the bytes it sent.
    std::vector<uint8_t> begin()
    {
        match->packet.clear();
        EXPECT_TRUE(exchange.begin());
        std::vector<uint8_t> sent = match->packet;
        match->packet.clear();
        return sent;
    }

    // The acknowledgement `acking` sends for the control message `sent` of `sender`.
    static std::vector<uint8_t> acknowledgementOf(const std::vector<uint8_t>& sent, int32_t acking, int32_t sender)
    {
        int32_t sequence = 0;
        EXPECT_TRUE(readInt32At(sent, 8, sequence));
        std::vector<uint8_t> ack(ACKNOWLEDGEMENT_BYTES);
        writeInt32At(ack, 0, ACKNOWLEDGEMENT_CODE);
        writeInt32At(ack, 4, acking);
        writeInt32At(ack, 8, sequence);
        writeInt32At(ack, 12, sender);
        return ack;
    }

    // What `peer` builds when the other peer's set-up message is `received`: its commander
    // fields after the battle's rebuild.
    std::string playMatchStart(const Peer& peer, const Peer& other, const std::vector<uint8_t>& received)
    {
        joinMatch(peer, other.player);
        const std::vector<uint8_t> sent = begin();
        EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::waiting);
        readMatchPayload(received, other.player);
        EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::waiting) << "its own set-up is not acknowledged yet";
        readMatchPayload(acknowledgementOf(sent, other.player, peer.player), other.player);
        EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::complete);
        EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::idle);
        // The battle's start, as the application makes it.
        newGame(GAME_TYPE_COOP);
        startScenario(-1);
        FieldLines fields;
        writeCommanderFields(fields);
        return fields.lines;
    }

    // The message `peer` sends at the match start, as it would on its own device.
    std::vector<uint8_t> setupMessageOf(const Peer& peer, int32_t other)
    {
        joinMatch(peer, other);
        std::vector<uint8_t> sent = begin();
        nextDevice();
        return sent;
    }

    void nextDevice()
    {
        exchange = MatchSetupExchange();
        TearDown();
        SetUp();
    }

    RecordingMatchNetwork* match = nullptr;
    MatchSetupExchange exchange;
};

TEST_F(MatchSetupExchangeTest, BothPeersWaitForTheOthersSetUpAndBuildTheSameCommandersFromTheRecords)
{
    const std::vector<uint8_t> fromSecond = setupMessageOf(secondPeer, firstPeer.player);
    const std::string onFirst = playMatchStart(firstPeer, secondPeer, fromSecond);
    const PlayerCommander* remoteOnFirst = findCommander(secondPeer.player);
    ASSERT_NE(remoteOnFirst, nullptr);
    EXPECT_EQ(remoteOnFirst->race, secondPeer.race);
    ASSERT_EQ(remoteOnFirst->heroTypes.size(), 1u);
    EXPECT_EQ(remoteOnFirst->heroTypes.front()->id, secondPeer.hero);
    ASSERT_FALSE(remoteOnFirst->unitTypes.empty());
    EXPECT_EQ(remoteOnFirst->unitTypes.front()->id, getRaceBaseUnitTypeId(secondPeer.race));
    const std::vector<int32_t> secondsItems = equipmentOf(*remoteOnFirst->unitTypes.front());
    EXPECT_NE(std::find(secondsItems.begin(), secondsItems.end(), secondPeer.extraItem), secondsItems.end());
    const std::vector<uint8_t> fromFirst = setupMessageOf(firstPeer, secondPeer.player);

    nextDevice();
    const std::string onSecond = playMatchStart(secondPeer, firstPeer, fromFirst);
    const PlayerCommander* remoteOnSecond = findCommander(firstPeer.player);
    ASSERT_NE(remoteOnSecond, nullptr);
    EXPECT_EQ(remoteOnSecond->race, firstPeer.race);
    ASSERT_EQ(remoteOnSecond->heroTypes.size(), 1u);
    EXPECT_EQ(remoteOnSecond->heroTypes.front()->id, firstPeer.hero);
    ASSERT_FALSE(remoteOnSecond->unitTypes.empty());
    const std::vector<int32_t> firstsItems = equipmentOf(*remoteOnSecond->unitTypes.front());
    EXPECT_NE(std::find(firstsItems.begin(), firstsItems.end(), firstPeer.extraItem), firstsItems.end());

    // Every field of every commander in the state hash, in the same order on both.
    EXPECT_EQ(onFirst, onSecond);
    EXPECT_NE(onFirst.find("maxSquadsPerRank=4"), std::string::npos) << onFirst;
}

TEST_F(MatchSetupExchangeTest, ASetUpThatNeverArrivesEndsTheMatchAsATimedOutStartAfterTheWait)
{
    joinMatch(firstPeer, secondPeer.player);
    begin();
    const auto waitFrames = static_cast<int32_t>(std::lround(MatchSetupExchange::WAIT_SECONDS * frameRate()));
    int32_t frames = 0;
    MatchSetupExchange::Step step = MatchSetupExchange::Step::waiting;
    while (step == MatchSetupExchange::Step::waiting && frames <= waitFrames) {
        step = exchange.update();
        ++frames;
        if (frames < waitFrames) {
            ASSERT_TRUE(match->disconnects.empty()) << "frame " << frames;
        }
    }
    EXPECT_EQ(step, MatchSetupExchange::Step::failed);
    EXPECT_EQ(frames, waitFrames);
    EXPECT_EQ(match->disconnects, std::vector<int32_t> { IGameNetwork::REASON_TIMED_OUT });
    EXPECT_NE(Log::text().find("MatchSetupExchange::update - after 15 s no set-up from players 2"), std::string::npos)
        << Log::text();
    EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::idle);
}

TEST_F(MatchSetupExchangeTest, ASetUpFromAPlayerOutsideTheMatchsTableChangesNothing)
{
    const std::vector<uint8_t> fromSecond = setupMessageOf(secondPeer, firstPeer.player);
    // The same record as player 5 sends it: its number inside and in the control header.
    std::vector<uint8_t> fromStranger = fromSecond;
    writeInt32At(fromStranger, 4, 5);
    writeInt32At(fromStranger, 20 + MatchPlayerSetup::playerNumberOffset, 5);

    joinMatch(firstPeer, secondPeer.player);
    const std::vector<uint8_t> sent = begin();
    readMatchPayload(acknowledgementOf(sent, secondPeer.player, firstPeer.player), secondPeer.player);
    readMatchPayload(fromStranger, 5);
    EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::waiting);
    EXPECT_TRUE(receivedLobbySetups().empty());
    EXPECT_EQ(MatchSetupExchange::missingPlayers(), std::vector<int32_t> { secondPeer.player });
    newGame(GAME_TYPE_COOP);
    EXPECT_EQ(findCommander(5), nullptr);
    EXPECT_EQ(findCommander(secondPeer.player)->race, PlayerCommander(secondPeer.player).race);
}

TEST_F(MatchSetupExchangeTest, ASetUpReceivedAgainInTheBattleLeavesThePlayingCommanderAlone)
{
    const std::vector<uint8_t> fromSecond = setupMessageOf(secondPeer, firstPeer.player);
    playMatchStart(firstPeer, secondPeer, fromSecond);
    PlayerCommander* remote = findCommander(secondPeer.player);
    ASSERT_NE(remote, nullptr);
    remote->maxSquadsPerRank = 1;
    // The battle screen's lockstep reset forgets the sequences already delivered; the other
    // peer, still waiting for its acknowledgement, sends the same record again.
    resetLockstep();
    readMatchPayload(fromSecond, secondPeer.player);
    EXPECT_EQ(remote->maxSquadsPerRank, 1);
    EXPECT_NE(Log::text().find("set-up of player 2 received again: unchanged"), std::string::npos);
}

TEST_F(MatchSetupExchangeTest, OfflineOrAloneNothingIsSentAndTheBattleDoesNotWait)
{
    match->localPlayer = 1;
    installLockstepController(std::make_unique<KMGameActionController>());
    newGame(GAME_TYPE_COOP);
    match->matchActive = true;
    EXPECT_FALSE(exchange.begin()) << "a match without remote players";
    match->addNumberedPlayer(2, "two");
    match->matchActive = false;
    EXPECT_FALSE(exchange.begin()) << "no live match";
    EXPECT_TRUE(match->packet.empty());
    EXPECT_EQ(exchange.update(), MatchSetupExchange::Step::idle);
}

} // namespace
