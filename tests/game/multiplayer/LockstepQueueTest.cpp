/*
 * Exercises the lockstep queue from filing an action to executing its turn, together with the
 * bookkeeping that keeps devices in step. Local actions go into the latest open turn and received
 * ones into the turn they name; executing a turn hands its records to the installed controller and
 * stores the checksum. The tests share one global LockstepState and steer it through the fixture's
 * fake network, often by writing a player's turn record directly. Remote players have to be added
 * before the controller is installed, because installing resets the queue and builds the player
 * records from the network.
 */
#include "game/multiplayer/LockstepQueue.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/Event.h"
#include "game/multiplayer/LockstepSyncLog.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds received records and condenses applied ones into player and type pairs, so that a test
// can compare a whole execution order in one expression.
class LockstepQueueTest : public LockstepTest {
protected:
    // A record of a remote player for a turn.
    static ActionRecord remote(uint8_t player, int32_t turn, uint8_t type)
    {
        return ActionRecord::forPlayer(turn, player, type, {});
    }
    static std::vector<std::pair<int, int>> playersAndTypes(const std::vector<ActionRecord>& records)
    {
        std::vector<std::pair<int, int>> out;
        for (const ActionRecord& record : records) {
            out.emplace_back(record.player, record.actionType);
        }
        return out;
    }
    // Marks every remote player's records as held up to the turn (as the turn-message reader
    // does after each block).
    void holdAllUpTo(int32_t turn)
    {
        // Filing a record does not raise lastTurnReceived; the caller does so once a turn's block
        // is complete. Tests that skip the reader have to set it themselves, or the turn counts as
        // not yet held.
        for (auto& [number, record] : lockstepState().playerTurnRecords) {
            record.lastTurnReceived = turn;
        }
    }
};

TEST_F(LockstepQueueTest, AResetBuildsOneTurnRecordPerRemotePlayerAndOneEmptyTurn)
{
    network.addRemote(4);
    network.addRemote(2);
    RecordingController& controller = installRecorder();
    (void)controller;
    const LockstepState& s = lockstepState();
    ASSERT_EQ(s.turnLists.size(), 1u);
    EXPECT_EQ(s.turnLists.front().turn, 0);
    std::vector<int32_t> numbers;
    for (const auto& [number, record] : s.playerTurnRecords) {
        numbers.push_back(number);
        EXPECT_EQ(record.playerNumber, number);
        EXPECT_EQ(record.state, PlayerTurnState::connected);
        EXPECT_EQ(record.relayCounter, PlayerTurnRecord::RELAY_ALWAYS);
        // Turn 0 is a real turn, so "nothing held yet" has to be -1. With 0 the player would seem
        // to have delivered the first turn already.
        EXPECT_EQ(record.lastTurnReceived, -1);
    }
    // The players were added as 4, 2 and come back as 2, 4: the records are ordered by player
    // number and not by arrival, so the order is the same on each device.
    EXPECT_EQ(numbers, (std::vector<int32_t> { 2, 4 }));
}

TEST_F(LockstepQueueTest, TheWindowRefusesUnforcedRecordsAndOpensOneTurnBeyondIt)
{
    installRecorder();
    openUntil(9);
    // The executing turn stays 0 in this test, so the distance to the latest turn equals the
    // latest turn itself.
    EXPECT_NE(queueLockstepAction(1, 0), nullptr) << "9 ahead: still room";
    advanceLatestTurn();
    ASSERT_EQ(getLatestTurn(), 10);
    // At a distance of 10 an ordinary action is refused with a null result, which callers have to
    // expect; QUEUE_FORCED gets past the limit.
    EXPECT_EQ(queueLockstepAction(1, 0), nullptr);
    EXPECT_NE(queueLockstepAction(1, QUEUE_FORCED), nullptr);
    advanceLatestTurn();
    EXPECT_EQ(getLatestTurn(), 11) << "opening refuses only beyond the window";
    advanceLatestTurn();
    EXPECT_EQ(getLatestTurn(), 11);
    // Turns 0 to 11 are held. The second advance at turn 11 added no list, so a refused opening
    // leaves the queue unchanged.
    EXPECT_EQ(lockstepState().turnLists.size(), 12u);
}

TEST_F(LockstepQueueTest, RecordsRunByPlayerNumberThenInQueueingOrderWithDeparturesLast)
{
    network.addRemote(3);
    network.addRemote(4);
    network.localPlayer = 2;
    RecordingController& controller = installRecorder();
    openUntil(3);
    // Player 4 is lost and has not delivered turn 0. Executing that turn therefore produces a
    // departure record in place of the player's actions and moves the player from lost to removed.
    lockstepState().playerTurnRecords[4].state = PlayerTurnState::lost;
    lockstepState().playerTurnRecords[4].lastTurnReceived = -1;
    // Turn 0 is executed with the latest turn at 3: the departure must name turn 0.
    ASSERT_TRUE(insertReceivedAction(remote(3, 0, 31)));
    ASSERT_TRUE(insertReceivedAction(remote(1, 0, 11)) == false) << "player 1 has no turn record";
    // The network has remotes 3 and 4 and the local player is 2, so player 1 gets its record by
    // hand. It then sorts before the local player, which shows that local actions get no special
    // place in the order.
    lockstepState().playerTurnRecords[1] = PlayerTurnRecord {};
    lockstepState().playerTurnRecords[1].playerNumber = 1;
    ASSERT_TRUE(insertReceivedAction(remote(3, 0, 32)));
    ASSERT_TRUE(insertReceivedAction(remote(1, 0, 11)));
    ASSERT_TRUE(insertReceivedAction(remote(1, 0, 12)));
    // Player 3's records arrive around those of player 1, yet run as 31, 32, 33 after them: the
    // player number decides first, and the queueing order within one player is kept.
    ASSERT_TRUE(insertReceivedAction(remote(3, 0, 33)));
    // The local records were filed in turn 3; these go into turn 0 as a local player would have.
    lockstepState().turnLists.front().insert(ActionRecord::forPlayer(0, 2, 21, {}));
    lockstepState().turnLists.front().insert(ActionRecord::forPlayer(0, 2, 22, {}));
    ASSERT_TRUE(executeTurnActions());
    EXPECT_EQ(playersAndTypes(controller.applied),
        (std::vector<std::pair<int, int>> { { 1, 11 }, { 1, 12 }, { 2, 21 }, { 2, 22 }, { 3, 31 }, { 3, 32 }, { 3, 33 },
            { 4, 255 } }));
    const ActionRecord& departure = controller.applied.back();
    EXPECT_TRUE(departure.isDeparture());
    EXPECT_EQ(departure.turn, 0) << "the executing turn, which every device shares";
    EXPECT_EQ(departure.subjectId, 4);
    EXPECT_EQ(departure.objectId, -1);
    EXPECT_EQ(departure.objectKind, ActionKind::none);
    // The departure carries the lost player in subjectId and neutral values elsewhere, so devices
    // that create it on their own end up with the same record.
    EXPECT_EQ(departure.params, (ActionParams {}));
    EXPECT_EQ(lockstepState().playerTurnRecords[4].state, PlayerTurnState::removed);
    EXPECT_EQ(getExecutingTurn(), 1);
}

TEST_F(LockstepQueueTest, ReceivedRecordsAreCheckedBeforeTheyAreFiled)
{
    network.addRemote(2);
    network.localPlayer = 1;
    installRecorder();
    openUntil(4);
    LockstepState& s = lockstepState();
    s.executingTurn = 1;
    // With turn 1 executing, turn 4 the latest and turn 2 already held, just turns 3 and 4 remain
    // acceptable for player 2. The extreme turn numbers check that the range test also holds at
    // the ends of int32_t.
    s.playerTurnRecords[2].lastTurnReceived = 2;
    struct Case {
        const char* what;
        ActionRecord record;
        bool filed;
    };
    const Case cases[] = {
        { "before the executing turn", remote(2, 0, 1), false },
        { "after the latest turn", remote(2, 5, 1), false },
        { "far after the latest turn", remote(2, std::numeric_limits<int32_t>::max(), 1), false },
        { "a negative turn", remote(2, std::numeric_limits<int32_t>::min(), 1), false },
        { "already held", remote(2, 2, 1), false },
        { "the local player's", remote(1, 3, 1), false },
        { "a player without a record", remote(9, 3, 1), false },
        { "above the last turn held", remote(2, 3, 7), true },
        { "the latest turn", remote(2, 4, 8), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insertReceivedAction(c.record), c.filed) << c.what;
    }
    // The sum covers filed records only: 7 + 8 = 15. The refused records all have type 1, so
    // counting even one of them would show here.
    EXPECT_EQ(s.playerTurnRecords[2].actionTypeSum, 15);
}

TEST_F(LockstepQueueTest, ARecordReceivedTwiceIsFiledOnce)
{
    network.addRemote(2);
    installRecorder();
    openUntil(2);
    ASSERT_TRUE(insertReceivedAction(remote(2, 1, 5)));
    // The turn-message reader raises the last turn held after the block.
    lockstepState().playerTurnRecords[2].lastTurnReceived = 1;
    // The same turn message can arrive again through resending. Once the turn is marked as held,
    // the copy is refused, otherwise the action would run twice on this device.
    EXPECT_FALSE(insertReceivedAction(remote(2, 1, 5)));
    EXPECT_EQ(lockstepState().turnLists[1].size(), 1u);
}

TEST_F(LockstepQueueTest, OfflineEveryHeldTurnIsReady)
{
    RecordingController& controller = installRecorder();
    ASSERT_TRUE(isNextTurnReady()) << "turn 0 is held";
    ASSERT_NE(queueLockstepAction(3, 0), nullptr);
    ASSERT_TRUE(executeTurnActions());
    EXPECT_EQ(controller.applied.size(), 1u);
    // Offline the open turn itself may run, so turn 0 is executed while it is still the latest.
    // Afterwards turn 1 has to be opened by advanceLatestTurn() before anything is ready again.
    EXPECT_FALSE(isNextTurnReady()) << "turn 1 is not open yet";
    EXPECT_FALSE(executeTurnActions());
    advanceLatestTurn();
    resetGameNetwork();
    EXPECT_TRUE(isNextTurnReady()) << "the default network plays offline";
}

TEST_F(LockstepQueueTest, InAMatchATurnIsReadyOnceEveryRelevantPlayerHoldsIt)
{
    network.addRemote(2);
    network.addRemote(3);
    network.matchActive = true;
    installRecorder();
    openUntil(3);
    LockstepState& s = lockstepState();
    // Both remote records still stand at -1, and the complete turn is the lowest value among the
    // players waited for.
    EXPECT_EQ(getCompleteTurn(), -1);
    EXPECT_FALSE(isNextTurnReady());
    s.playerTurnRecords[2].lastTurnReceived = 5;
    s.playerTurnRecords[3].lastTurnReceived = 1;
    // The latest turn 3 is still open, so this device counts as holding turn 2. The result is the
    // minimum of 2, 5 and 1.
    EXPECT_EQ(getCompleteTurn(), 1) << "lowered to player 3";
    EXPECT_TRUE(isNextTurnReady());
    // A relay counter of 0 takes player 3 out of the minimum. Player 2 holds turn 5, so the limit
    // is now the local turn 2.
    s.playerTurnRecords[3].relayCounter = 0;
    EXPECT_EQ(getCompleteTurn(), 2) << "a player no longer waited for does not count; the open turn never";
    s.executingTurn = 3;
    EXPECT_FALSE(isNextTurnReady());
    EXPECT_FALSE(executeTurnActions());
}

TEST_F(LockstepQueueTest, TheAgreedTurnIsLoweredToConnectedPeersReports)
{
    network.addRemote(2);
    network.addRemote(3);
    installRecorder();
    openUntil(8);
    holdAllUpTo(7);
    LockstepState& s = lockstepState();
    // lastTurnReceived says what this device holds from a peer, peerCompleteTurn what the peer
    // says it holds from everybody. The agreed turn needs both: the local 7 is lowered to 5 and
    // then to 3.
    s.playerTurnRecords[2].peerCompleteTurn = 5;
    s.playerTurnRecords[3].peerCompleteTurn = 3;
    EXPECT_EQ(getAgreedTurn(), 3);
    s.playerTurnRecords[3].state = PlayerTurnState::lost;
    EXPECT_EQ(getAgreedTurn(), 5) << "a lost player's reports do not count";
}

TEST_F(LockstepQueueTest, TheTurnDelayIsTruncated)
{
    installRecorder();
    LockstepState& s = lockstepState();
    // The base delay is 3 and the sum is cut, not rounded: 3 + 0.95 gives 3 and 3 + 6.99 gives 9.
    const std::pair<float, int32_t> cases[] = { { 0.0f, 3 }, { 0.95f, 3 }, { 1.0f, 4 }, { 6.99f, 9 } };
    for (const auto& [extra, delay] : cases) {
        s.extraTurnDelay = extra;
        EXPECT_EQ(getTurnDelay(), delay) << extra;
    }
}

TEST_F(LockstepQueueTest, BehindPeersOnlyWithAConnectedPeerMoreThanHalfAWindowAhead)
{
    installRecorder();
    EXPECT_FALSE(isBehindPeers()) << "no player records";
    network.addRemote(2);
    network.addRemote(3);
    // Installing again rebuilds the player records, since the two players joined after the first
    // installation.
    installRecorder();
    LockstepState& s = lockstepState();
    s.executingTurn = 10;
    struct Case {
        const char* what;
        int32_t state2;
        int32_t executed2;
        int32_t state3;
        int32_t executed3;
        bool behind;
    };
    // executingTurn - 1 + int(10 * 0.5) = 14.
    const Case cases[] = {
        { "both at 15", PlayerTurnState::connected, 15, PlayerTurnState::connected, 15, true },
        { "slowest at 14", PlayerTurnState::connected, 20, PlayerTurnState::connected, 14, false },
        { "the slow one lost", PlayerTurnState::connected, 20, PlayerTurnState::lost, 0, true },
        { "every peer lost", PlayerTurnState::lost, 0, PlayerTurnState::lost, 0, false },
        { "every peer lost or removed", PlayerTurnState::removed, 0, PlayerTurnState::lost, 0, false },
    };
    for (const Case& c : cases) {
        s.playerTurnRecords[2].state = c.state2;
        s.playerTurnRecords[2].peerExecutedTurn = c.executed2;
        s.playerTurnRecords[3].state = c.state3;
        s.playerTurnRecords[3].peerExecutedTurn = c.executed3;
        EXPECT_EQ(isBehindPeers(), c.behind) << c.what;
    }
    // The threshold becomes -10 - 1 + 5 = -6, which a peer at 0 would exceed. A peer still at 0 is
    // excluded explicitly, so the comparison alone does not decide.
    s.executingTurn = -10;
    s.playerTurnRecords[2].state = PlayerTurnState::connected;
    s.playerTurnRecords[2].peerExecutedTurn = 0;
    EXPECT_FALSE(isBehindPeers()) << "a peer that executed nothing is never ahead";
}

TEST_F(LockstepQueueTest, ATurnIsKeptUntilExecutedHereAndHeldByEveryConnectedPeer)
{
    network.addRemote(2);
    network.addRemote(3);
    installRecorder();
    openUntil(6);
    LockstepState& s = lockstepState();
    // A turn may go once it is below the executing turn and each connected peer has it, because a
    // peer that lacks it may still need it resent. Player 3 holds up to turn 2, so turns 0 to 2
    // are dropped.
    s.executingTurn = 5;
    s.playerTurnRecords[2].peerCompleteTurn = 4;
    s.playerTurnRecords[3].peerCompleteTurn = 2;
    pruneExecutedTurns();
    EXPECT_EQ(s.turnLists.front().turn, 3) << "player 3 still lacks turn 3";
    s.playerTurnRecords[3].state = PlayerTurnState::lost;
    pruneExecutedTurns();
    // Player 2 holds up to turn 4 and turn 5 has not been executed, so both limits meet at 5.
    EXPECT_EQ(s.turnLists.front().turn, 5);
    // Both limits now lie beyond the latest turn 6. Its list has to survive all the same, because
    // new local actions are filed there.
    s.executingTurn = 7;
    s.playerTurnRecords[2].peerCompleteTurn = 10;
    pruneExecutedTurns();
    ASSERT_EQ(s.turnLists.size(), 1u) << "the open turn keeps its list";
    EXPECT_EQ(s.turnLists.front().turn, 6);
    EXPECT_NE(queueLockstepAction(1, QUEUE_FORCED), nullptr);
}

TEST_F(LockstepQueueTest, APeerThatReportsNoProgressCannotMakeTheTurnListsGrowForever)
{
    network.addRemote(2);
    RecordingController& controller = installRecorder();
    const int32_t turns = MAX_TURNS_HELD_FOR_PEERS + 200;
    // Player 2 stays connected but its reported turn does not move, which would hold back pruning
    // from the first turn on. The loop runs 200 turns past the cap so that the cap has to take
    // over.
    for (int32_t i = 0; i < turns; ++i) {
        advanceLatestTurn();
        ASSERT_TRUE(executeTurnActions());
        pruneExecutedTurns();
    }
    EXPECT_EQ(controller.applied.size(), 0u);
    const LockstepState& s = lockstepState();
    EXPECT_EQ(s.turnLists.front().turn, getExecutingTurn() - MAX_TURNS_HELD_FOR_PEERS);
    EXPECT_LE(s.turnLists.size(), static_cast<std::size_t>(MAX_TURNS_HELD_FOR_PEERS) + 2);
    const std::string log = Log::text();
    EXPECT_NE(log.find("LockstepQueue::pruneExecutedTurns - player 2 trails"), std::string::npos) << log;
    // The second search starts behind the first hit. A warning for each pruned turn would flood
    // the log, so one per trailing player is expected.
    EXPECT_EQ(log.find("trails", log.find("trails") + 1), std::string::npos) << "logged once";
}

TEST_F(LockstepQueueTest, DisconnectedPlayersBecomeLostAndLostOnesAreRelayedAgain)
{
    network.addRemote(2);
    network.addRemote(3);
    network.addRemote(4);
    network.addRemote(5);
    installRecorder();
    LockstepState& s = lockstepState();
    s.playerTurnRecords[4].state = PlayerTurnState::lost;
    s.playerTurnRecords[4].relayCounter = 5;
    s.playerTurnRecords[4].relayReports = { { 2, 1 } };
    // Player 5 is still known to the network but was given up earlier. It must not return to being
    // waited for, or the match would stall on it again.
    s.playerTurnRecords[5].state = PlayerTurnState::lost;
    s.playerTurnRecords[5].relayCounter = 0;
    // The network forgets one connected and one already lost player. Player 3 becomes lost; player
    // 4 goes back from a counter of 5 to relaying without limit, and its old relay reports are
    // dropped.
    network.known.erase(3);
    network.known.erase(4);
    updateLockstepPlayers();
    EXPECT_EQ(s.playerTurnRecords[2].state, PlayerTurnState::connected);
    EXPECT_EQ(s.playerTurnRecords[3].state, PlayerTurnState::lost);
    EXPECT_EQ(s.playerTurnRecords[3].relayCounter, PlayerTurnRecord::RELAY_ALWAYS);
    EXPECT_EQ(s.playerTurnRecords[4].relayCounter, PlayerTurnRecord::RELAY_ALWAYS);
    EXPECT_TRUE(s.playerTurnRecords[4].relayReports.empty());
    EXPECT_EQ(s.playerTurnRecords[5].relayCounter, 0) << "no longer waited for stays so";
}

TEST_F(LockstepQueueTest, TheChecksumWrapsAndEachExecutedTurnKeepsItInAHistoryOfThirty)
{
    installRecorder();
    addToChecksum(std::numeric_limits<int32_t>::max());
    addToChecksum(2);
    // The maximum plus 2 wraps round to the minimum plus 1. Devices compare this value, so it has
    // to wrap the same way everywhere.
    EXPECT_EQ(lockstepState().checksum, std::numeric_limits<int32_t>::min() + 1);
    for (int32_t turn = 0; turn < 40; ++turn) {
        advanceLatestTurn();
        addToChecksum(1);
        ASSERT_TRUE(executeTurnActions());
    }
    const LockstepState& s = lockstepState();
    ASSERT_EQ(s.checksumHistory.size(), LockstepState::CHECKSUM_HISTORY_SIZE);
    EXPECT_EQ(s.checksumHistory.back(), s.checksum);
    // Each turn adds 1 before it runs, so the value after turn t is the start value plus t + 1. Of
    // turns 0 to 39 the last thirty are kept, which makes turn 10 the oldest, with 11 added.
    EXPECT_EQ(s.checksumHistory.front(), std::numeric_limits<int32_t>::min() + 1 + 11) << "after turn 10";
}

TEST_F(LockstepQueueTest, ADifferingPeerChecksumWithinTheHistoryMarksTheTurnAndDumpsTheHistory)
{
    installRecorder();
    for (int32_t turn = 0; turn < 40; ++turn) {
        advanceLatestTurn();
        addToChecksum(100);
        executeTurnActions();
    }
    // The history holds turns 10 to 39; the checksum after turn t is 100 (t + 1).
    LockstepState& s = lockstepState();
    struct Case {
        const char* what;
        int32_t turn;
        int32_t checksum;
    };
    // Turns outside 10 to 39 cannot be judged, so a differing value for them is ignored instead of
    // being taken as a divergence. Turn 20 is in range, and 100 * 21 = 2100 matches.
    const Case ignored[] = {
        { "equal", 20, 2100 },
        { "older than the history", 9, 1 },
        { "negative", std::numeric_limits<int32_t>::min(), 1 },
        { "not executed yet", 40, 1 },
        { "far ahead", std::numeric_limits<int32_t>::max(), 1 },
    };
    for (const Case& c : ignored) {
        EXPECT_FALSE(comparePeerChecksum(c.turn, c.checksum)) << c.what;
        EXPECT_EQ(s.outOfSyncTurn, -1) << c.what;
    }
    // The divergence prints the history to standard output; capturing it allows the check and
    // keeps it out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(comparePeerChecksum(12, 7));
    const std::string dumped = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.outOfSyncTurn, 12);
    std::string expected;
    for (int32_t turn = 10; turn < 40; ++turn) {
        expected += std::to_string(100 * (turn + 1)) + " ";
    }
    EXPECT_EQ(dumped, expected);
    EXPECT_FALSE(comparePeerChecksum(13, 7)) << "only the first divergence counts";
    EXPECT_EQ(s.outOfSyncTurn, 12);
}

TEST_F(LockstepQueueTest, ADivergenceDisconnectsOnceEveryPeerIsTheMarginPastIt)
{
    network.addRemote(2);
    network.matchActive = true;
    installRecorder();
    LockstepState& s = lockstepState();
    s.executingTurn = 35;
    openUntil(40);
    holdAllUpTo(39);
    s.outOfSyncTurn = 12;
    // The local side is complete up to turn 39, so the peer's report alone sets the agreed turn.
    // The margin is strict: 22 equals 12 + 10 and still waits, 23 disconnects.
    s.playerTurnRecords[2].peerCompleteTurn = 22;
    checkOutOfSyncDisconnect();
    EXPECT_TRUE(network.disconnects.empty()) << "the agreed turn 22 is not past 12 + 10";
    s.playerTurnRecords[2].peerCompleteTurn = 23;
    checkOutOfSyncDisconnect();
    EXPECT_EQ(network.disconnects, std::vector<int32_t> { IGameNetwork::REASON_OUT_OF_SYNC });
    EXPECT_TRUE(isOutOfSync());

    network.disconnects.clear();
    network.matchActive = false;
    checkOutOfSyncDisconnect();
    EXPECT_TRUE(network.disconnects.empty()) << "2250 only while a match is active";

    // For turn 5 the limit is 15, so an agreed turn of 16 is past it. An early divergence uses its
    // own reason, disconnects even though matchActive is false, and does not count as out of sync
    // for isOutOfSync().
    s.outOfSyncTurn = 5;
    s.playerTurnRecords[2].peerCompleteTurn = 16;
    checkOutOfSyncDisconnect();
    EXPECT_EQ(network.disconnects, std::vector<int32_t> { IGameNetwork::REASON_OUT_OF_SYNC_EARLY });
    EXPECT_FALSE(isOutOfSync());
}

TEST_F(LockstepQueueTest, InstallingAControllerDestroysThePreviousOneAndListensToTheMatchStart)
{
    int destroyed = 0;
    installLockstepController(std::make_unique<RecordingController>(&destroyed));
    openUntil(4);
    installLockstepController(std::make_unique<RecordingController>(&destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(getLatestTurn(), 0) << "installing resets the queue";
    openUntil(4);
    addToChecksum(9);
    // The player joins after the installation, so a record for 7 can only come from the reset
    // triggered by the match start event.
    network.addRemote(7);
    Event started(IGameNetwork::MATCH_STARTED);
    IGameNetwork::events().dispatchEvent(&started);
    EXPECT_EQ(getLatestTurn(), 0);
    EXPECT_EQ(lockstepState().checksum, 0);
    EXPECT_EQ(lockstepState().playerTurnRecords.count(7), 1u) << "the records come from the agreed players";
    // Passing null destroys the current controller and also ends the listening. The queue then
    // keeps its latest turn 2 when the event arrives again.
    installLockstepController(nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(lockstepController(), nullptr);
    openUntil(2);
    IGameNetwork::events().dispatchEvent(&started);
    EXPECT_EQ(getLatestTurn(), 2) << "without a controller nothing listens";
}

TEST_F(LockstepQueueTest, ChatGoesToTheControllerAndNowhereWithoutOne)
{
    struct ChatController : GameActionController {
        void sendChatMessage(const std::string& text, bool reliable) override { sent.emplace_back(text, reliable); }
        std::vector<std::pair<std::string, bool>> sent;
    };
    sendChat("lost", true);
    auto owned = std::make_unique<ChatController>();
    // The reference is taken before the move, since owned is empty afterwards. It stays valid
    // while the controller is installed.
    ChatController& controller = *owned;
    installLockstepController(std::move(owned));
    sendChat("hello", true);
    EXPECT_EQ(controller.sent, (std::vector<std::pair<std::string, bool>> { { "hello", true } }));
}

TEST_F(LockstepQueueTest, TheFrameHookRunsOnTheSecondUpdatePhaseUntilTheLastRegistrationIsRemoved)
{
    installRecorder();
    LockstepState& s = lockstepState();
    s.syncLogLimit = 3;
    // Whether the hook ran in one broadcast of the phase: it trims the sync log to its limit.
    const auto hookRuns = [&s] {
        s.syncLog = { "a", "b", "c", "d", "e" };
        GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo);
        if (s.syncLog == std::deque<std::string> { "c", "d", "e" }) {
            return true;
        }
        // A hook that did not run must leave all five lines; any other size would mean a partly
        // trimmed log and not a plain no.
        EXPECT_EQ(s.syncLog.size(), 5u);
        return false;
    };
    EXPECT_FALSE(hookRuns());
    registerLockstepFrameHook();
    registerLockstepFrameHook();
    EXPECT_TRUE(hookRuns());
    unregisterLockstepFrameHook();
    EXPECT_TRUE(hookRuns()) << "one registration is left";
    unregisterLockstepFrameHook();
    EXPECT_FALSE(hookRuns());
    // The count is already zero here. If this removal took it to -1, the next registration would
    // bring it back to 0 and the hook would stay off.
    unregisterLockstepFrameHook();
    registerLockstepFrameHook();
    EXPECT_TRUE(hookRuns()) << "an extra removal is not counted";
}

} // namespace
