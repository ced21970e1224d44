// Turn messages, acknowledgements and control messages: the bytes written into the frame's
// packet, the reader's rules and its handling of damaged payloads, and two peers exchanging
// a few hundred turns over a lossy queue.
#include "game/multiplayer/MatchMessages.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/Event.h"
#include "engine/online/ByteBuffer.h"
#include "game/multiplayer/LockstepQueue.h"
#include "tests/engine/online/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The lockstep's network stand-in with the frame's packet in reach and a settable size limit.
class PayloadNetwork : public FakeGameNetwork {
public:
    int32_t getMaxUnreliablePacketSize() const override { return unreliableLimit; }
    // Keeps each packet instead of sending it and reports success, so a test can compare the exact
    // bytes and the reliable flag the base class passed on.
    bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable) override
    {
        sent.push_back(SentPacket { "", {}, Bytes(bytes, bytes + size), reliable });
        return true;
    }
    // Copies only the first packetLength bytes, since the packet buffer itself says nothing about
    // where the frame's data ends.
    Bytes written() const { return Bytes(packet.begin(), packet.begin() + packetLength); }
    // The payload of the frame, taken out as the service step would send it.
    Bytes take(bool* reliable = nullptr)
    {
        // The bytes and the flag are read before both are cleared. Clearing the length lets the
        // next message start at offset 0, so consecutive calls return separate payloads.
        Bytes payload = written();
        if (reliable != nullptr) {
            *reliable = packetReliable;
        }
        packetLength = 0;
        packetReliable = false;
        return payload;
    }
    int32_t unreliableLimit = MAX_UNRELIABLE_PACKET_BYTES;
    std::vector<SentPacket> sent;
};

// Writes a chat-like body for control messages and records what it receives.
class ControlRecorder : public RecordingController {
public:
    void sendControlMessage(int32_t code) override
    {
        // Every code gets the same 64-byte text body, so the tests can tell the header written by
        // sendMatchMessage from the body written here. A test that expects a different body
        // changes bodyText first.
        ByteComposer body;
        body.text(bodyText, 64);
        (void)code;
        getGameNetwork().writePacketBytes(body.bytes.data(), static_cast<int32_t>(body.bytes.size()), false);
    }
    void onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body) override
    {
        // The body is a span that owns nothing, so its bytes are copied to stay valid after the
        // payload being read is gone.
        received.push_back({ sender, code, Bytes(body.begin(), body.end()) });
    }
    struct Received {
        int32_t sender;
        int32_t code;
        Bytes body;
    };
    std::string bodyText = "hi";
    std::vector<Received> received;
};

// The five parameters are fixed, so records in the tests differ only by turn, player and action
// type, and the type serves as the mark by which a filed record is recognised.
ActionRecord recordOf(int32_t turn, uint8_t player, uint8_t type)
{
    ActionRecord record = ActionRecord::forPlayer(turn, player, type, { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f });
    return record;
}

Bytes bytesOf(const ActionRecord& record)
{
    const auto bytes = record.toBytes();
    return Bytes(bytes.begin(), bytes.end());
}

// Sets this device up as player 1 in a started match with remote players 2 and 3. Hence a reliable
// message needs two acknowledgements, and blocks naming player 1 are the device's own.
class MatchMessagesTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        net = &installGameNetwork<PayloadNetwork>();
        net->matchActive = true;
        net->matchStarted = true;
        net->localPlayer = 1;
        net->addRemote(2);
        net->addRemote(3);
        // The raw pointer is taken before ownership moves to the lockstep, so it is valid only as
        // long as this controller stays installed.
        auto owned = std::make_unique<ControlRecorder>();
        controller = owned.get();
        installLockstepController(std::move(owned));
        // syncLogHas searches these lines, so the log is switched on with room for 600.
        lockstepState().syncLogEnabled = true;
        lockstepState().syncLogLimit = 600;
    }

    // Uses at(), which throws for a player without a turn record instead of quietly creating one.
    // Tests that add a player therefore reset the lockstep before asking for it.
    PlayerTurnRecord& player(int32_t number) { return lockstepState().playerTurnRecords.at(number); }

    static void read(const Bytes& payload, int32_t sender) { readMatchPayload(payload, sender); }

    static bool syncLogHas(const std::string& line)
    {
        for (const std::string& kept : lockstepState().syncLog) {
            if (kept.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static bool logHas(const std::string& text) { return Log::text().find(text) != std::string::npos; }

    PayloadNetwork* net = nullptr;
    ControlRecorder* controller = nullptr;
};

// --- Golden bytes ------------------------------------------------------------------------------

TEST_F(MatchMessagesTest, AGameDataPacketWithTwoAcknowledgementsARelayAndAnOwnBlock)
{
    // Own actions are queued for turns 1 and 2, and the third openUntil opens turn 3. The own
    // block therefore ends at turn 2, the last turn before the open one, and carries both records.
    openUntil(1);
    ActionRecord* first = queueLockstepAction(5, 0, { 1, 2, 3, 4, 5 });
    ActionRecord* second = queueLockstepAction(6, 0, { 6, 7, 8, 9, 10 });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Copied by value, so the expected bytes do not depend on what the later steps do with the
    // records behind the pointers.
    const ActionRecord ownA = *first;
    const ActionRecord ownB = *second;
    openUntil(2);
    const ActionRecord relayed = recordOf(2, 3, 9);
    ASSERT_TRUE(insertReceivedAction(relayed));
    // A relay block is written only about a player marked lost. The single entry in relayReports
    // becomes the reporters field of 1, and turn 2 fills both lastTurnIncluded and
    // lastTurnReceived.
    player(3).lastTurnReceived = 2;
    player(3).state = PlayerTurnState::lost;
    player(3).relayReports[2] = 1;
    openUntil(3);
    // The acknowledgements come first (the reader of a reliable message writes them).
    sendAcknowledgement(5, 2);
    sendAcknowledgement(7, 3);
    sendMatchMessage(TURN_MESSAGE_CODE, true);
    // The layout adds up to 248 bytes: two acknowledgements of 16, the code of 4, a relay header
    // of 28 with one record of 52, and an own header of 28 with two records.
    const Bytes payload = ByteComposer()
                              .i32(6797).i32(1).i32(5).i32(2)
                              .i32(6797).i32(1).i32(7).i32(3)
                              .i32(6795)
                              // relay: player, count, reporters, lastTurnIncluded, lastTurnReceived, sums
                              .i32(3).i32(1).i32(1).i32(2).i32(2).i32(9).i32(9)
                              .raw(bytesOf(relayed))
                              // own: player, count, checksumTurn, lastTurnIncluded, complete, executed, checksum
                              .i32(1).i32(2).i32(-1).i32(2).i32(-1).i32(-1).i32(0)
                              .raw(bytesOf(ownA))
                              .raw(bytesOf(ownB))
                              .bytes;
    EXPECT_EQ(net->written(), payload);
    EXPECT_TRUE(syncLogHas(">> player 1: send action 5 for turn 1 (latest turn = 2)"));
    // One step is counted and the counter hooked into the network before sending, so the header's
    // second field has to match the running frame counter.
    countUpdateStep(1.0f / 30.0f);
    IGameNetwork::hooks().frameCounter = &frameCounter;
    net->sendKeepAlive();
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].bytes,
        ByteComposer().header(static_cast<int32_t>(payload.size()), frameCounter(), 0, -1).raw(payload).bytes);
    EXPECT_FALSE(net->sent[0].reliable) << "turn messages repeat what was lost: unreliable";
}

// An unreliable message has sequence 0, flag 0 and no length, because its body runs to the end of
// the payload. A reliable one has a sequence, flag 1 and the body length, here 64. The first
// reliable sequence is 2, and it stays in pendingControlMessages with its code until acknowledged.
TEST_F(MatchMessagesTest, ChatLinesUnreliableAndReliable)
{
    sendMatchMessage(GameActionController::CHAT_LINE_CODE, false);
    EXPECT_EQ(net->take(), ByteComposer().i32(6798).i32(1).i32(0).i32(0).text("hi", 64).bytes);
    sendMatchMessage(GameActionController::CHAT_LINE_CODE, true);
    EXPECT_EQ(net->take(), ByteComposer().i32(6798).i32(1).i32(2).i32(1).i32(64).text("hi", 64).bytes);
    EXPECT_EQ(lockstepState().pendingControlMessages, (std::map<int32_t, int32_t> { { 2, 6798 } }));
}

// --- Writing ---------------------------------------------------------------------------------------

TEST_F(MatchMessagesTest, TheFirstTurnMessageIsTheBareCodeAndNothingIsWrittenOutsideAMatch)
{
    // With no turns opened there is no block to write, so the message is just its four-byte code.
    // Once the match is inactive, even a reliable message is neither written nor kept as pending.
    sendMatchMessage(TURN_MESSAGE_CODE, true);
    EXPECT_EQ(net->take(), ByteComposer().i32(6795).bytes);
    net->matchActive = false;
    sendMatchMessage(TURN_MESSAGE_CODE, true);
    sendMatchMessage(GameActionController::CHAT_LINE_CODE, true);
    EXPECT_TRUE(net->take().empty());
    EXPECT_TRUE(lockstepState().pendingControlMessages.empty());
}

// Two lost players are relayed over three frames. The frame counter picks which block comes first:
// player 2 at frame 0, player 4 at frame 1. Player 4's counter goes 2, 1, 0 with the first two
// messages, so the third holds only player 2, whose counter of 10 does not move.
TEST_F(MatchMessagesTest, RelayBlocksStartAtTheFrameCounterAndCountTheirRelaysDown)
{
    net->addRemote(4);
    // The reset follows the change to the player table so that the queue has a turn record for
    // player 4, which player(4) needs.
    resetLockstep();
    openUntil(2);
    struct Case {
        int32_t frames; // frame counter when written
        std::vector<int32_t> order; // relayed players in block order
    };
    for (const int32_t lost : { 2, 4 }) {
        player(lost).state = PlayerTurnState::lost;
        // Each lost player's last turn is set to its own number, so a lastTurnIncluded copied from
        // the wrong block would show.
        player(lost).lastTurnReceived = lost;
    }
    player(2).relayCounter = 10;
    player(4).relayCounter = 2;
    const Case cases[] = { { 0, { 2, 4 } }, { 1, { 4, 2 } }, { 2, { 2 } } };
    std::vector<int32_t> counters;
    for (const Case& c : cases) {
        while (frameCounter() < c.frames) {
            countUpdateStep(1.0f / 30.0f);
        }
        sendMatchMessage(TURN_MESSAGE_CODE, true);
        const Bytes payload = net->take();
        std::vector<int32_t> order;
        // Starts behind the four-byte message code. Relay and own headers differ in meaning but
        // share the positions used here: player at 0, record count at 4 and lastTurnIncluded at
        // 12.
        int64_t at = 4;
        int32_t p = 0;
        int32_t count = 0;
        int32_t lastIncluded = 0;
        while (readInt32At(payload, at, p) && readInt32At(payload, at + 4, count) && readInt32At(payload, at + 12, lastIncluded)) {
            if (p != 1) {
                order.push_back(p);
                EXPECT_EQ(lastIncluded, p) << "each block carries its own lastTurnIncluded";
            }
            // Moves past the 28-byte header and 52 bytes per record. The loop ends when a header
            // can no longer be read at the new offset, which is the end of the payload.
            at += 28 + 52 * int64_t { count };
        }
        EXPECT_EQ(order, c.order) << "frame " << c.frames;
        counters.push_back(player(4).relayCounter);
    }
    EXPECT_EQ(counters, (std::vector<int32_t> { 1, 0, 0 })) << "9 to 1 count down; 0 is not relayed";
    EXPECT_EQ(player(2).relayCounter, 10) << "10 stays";
}

// The limit of 187 bytes is one short of the 188 that three records need. The first record of turn
// 2 is still sent but the second is not, so turn 2 must not be announced as complete.
TEST_F(MatchMessagesTest, AFullPacketCutsTheOwnBlockAtAWholeRecordAndSaysSoInLastTurnIncluded)
{
    openUntil(1);
    queueLockstepAction(5, 0);
    openUntil(2);
    queueLockstepAction(6, 0);
    queueLockstepAction(7, 0);
    openUntil(3);
    // Code, header and two records fit; the third does not.
    net->unreliableLimit = 4 + 28 + 2 * 52 + 51;
    sendMatchMessage(TURN_MESSAGE_CODE, true);
    const Bytes payload = net->take();
    ASSERT_EQ(payload.size(), static_cast<std::size_t>(4 + 28 + 2 * 52));
    int32_t count = 0;
    int32_t lastIncluded = 0;
    // Offset 8 is the code plus the player field, which leads to the count. Offset 16 is the code
    // plus twelve header bytes, which leads to lastTurnIncluded.
    ASSERT_TRUE(readInt32At(payload, 8, count));
    ASSERT_TRUE(readInt32At(payload, 16, lastIncluded));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lastIncluded, 1) << "the record of turn 2 that did not fit: turn 1 is the last whole one";
    EXPECT_TRUE(syncLogHas(">> overflow sending actions for turn 2"));
}

// The messages get sequences 2 and 3. Both are pending at once, but 3 is not written while 2 lacks
// an acknowledgement from either remote player. The acknowledgement fields are code, acknowledging
// player, sequence and the message's sender.
TEST_F(MatchMessagesTest, ANewerReliableMessageWaitsUntilTheOlderIsAcknowledgedByEveryone)
{
    sendMatchMessage(3451, true);
    sendMatchMessage(3452, true);
    const Bytes firstFrame = net->take();
    EXPECT_EQ(firstFrame.size(), static_cast<std::size_t>(20 + 64)) << "only the first is written";
    EXPECT_EQ(lockstepState().pendingControlMessages.size(), 2u);
    // One acknowledgement of two: still pending.
    read(ByteComposer().i32(6797).i32(2).i32(2).i32(1).bytes, 2);
    EXPECT_EQ(lockstepState().pendingControlMessages.count(2), 1u);
    read(ByteComposer().i32(6797).i32(3).i32(2).i32(1).bytes, 3);
    EXPECT_EQ(lockstepState().pendingControlMessages.count(2), 0u);
    EXPECT_TRUE(net->take().empty()) << "an acknowledgement alone writes nothing";
    // The frame hook's re-send (frame 0 is a whole second) sends the waiting one, alone.
    lockstepFrameHook(nullptr);
    EXPECT_EQ(net->take(), ByteComposer().i32(3452).i32(1).i32(3).i32(1).i32(64).text("hi", 64).bytes);
    // Zero means that no control message is being written, so the value must be back at zero once
    // the re-send has finished.
    EXPECT_EQ(controlSequenceBeingWritten(), 0);
}

TEST_F(MatchMessagesTest, AcknowledgementsAreNeverAddressedToThisDevice)
{
    // The arguments are the sequence and the player whose message is acknowledged. Naming the
    // local player 1 writes nothing, while naming player 2 writes the four integers.
    sendAcknowledgement(4, 1);
    EXPECT_TRUE(net->take().empty());
    sendAcknowledgement(4, 2);
    EXPECT_EQ(net->take(), ByteComposer().i32(6797).i32(1).i32(4).i32(2).bytes);
}

// --- Reading -----------------------------------------------------------------------------------------

Bytes ownBlock(int32_t player, int32_t lastIncluded, const std::vector<ActionRecord>& records, int32_t complete = 0,
    int32_t executed = 0, int32_t checksumTurn = -1, int32_t checksum = 0)
{
    // The header order differs from the parameter order: checksumTurn is third on the wire but
    // sixth here. The count comes from the records, so damaged counts have to be composed by hand.
    ByteComposer block;
    block.i32(player).i32(static_cast<int32_t>(records.size())).i32(checksumTurn).i32(lastIncluded).i32(complete).i32(executed).i32(checksum);
    for (const ActionRecord& record : records) {
        block.raw(bytesOf(record));
    }
    return block.bytes;
}

// A block about a present player is accepted only from that player, and one about a lost player
// only from somebody else. The cases reuse the own layout for relays: the seven integers then read
// as reporters -1, included 2, received 3 and sums 3 and 0, and the block is still taken.
TEST_F(MatchMessagesTest, BlocksAreReadOnlyFromTheirOwnPlayerOrAsRelaysFromOthers)
{
    openUntil(4);
    player(3).state = PlayerTurnState::lost;
    struct Case {
        const char* what;
        int32_t sender;
        int32_t blockPlayer;
        bool taken;
    };
    const Case cases[] = {
        { "own block of player 2 from player 2", 2, 2, true },
        { "own block for player 2 from player 3", 3, 2, false },
        { "relay about lost player 3 from player 2", 2, 3, true },
        { "relay about player 3 from player 3 itself", 3, 3, false },
        { "block of an unknown player 7", 2, 7, false },
    };
    for (const Case& c : cases) {
        // Back to -1 before each case, because the check below looks for turn 2. Left as it was,
        // the value from the first case would make the second look accepted.
        player(2).lastTurnReceived = -1;
        player(3).lastTurnReceived = -1;
        player(2).peerCompleteTurn = -1;
        const Bytes payload = ByteComposer()
                                  .i32(6795)
                                  .raw(ownBlock(c.blockPlayer, 2, { recordOf(1, static_cast<uint8_t>(c.blockPlayer), 8) }, 3, 3))
                                  .bytes;
        read(payload, c.sender);
        // Uses find instead of player(), since the unknown player 7 must be reported as not taken
        // and at() would throw.
        const auto found = lockstepState().playerTurnRecords.find(c.blockPlayer);
        const bool taken = found != lockstepState().playerTurnRecords.end() && found->second.lastTurnReceived == 2;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// Player 2 was last received at turn 1 and the block includes up to 4, so turns 2 to 4 are new.
// Record 11 is too old and 16 too late, while 13 and 14 name other players. That leaves 12 and 15.
TEST_F(MatchMessagesTest, RecordsAreFiledWithinTheNewTurnsAndOnlyInTheBlocksPlayersName)
{
    openUntil(5);
    player(2).lastTurnReceived = 1;
    const Bytes payload = ByteComposer()
                              .i32(6795)
                              .raw(ownBlock(2, 4,
                                  { recordOf(1, 2, 11), recordOf(2, 2, 12), recordOf(3, 3, 13), recordOf(3, 1, 14),
                                      recordOf(4, 2, 15), recordOf(5, 2, 16) },
                                  4, 3))
                              .bytes;
    read(payload, 2);
    std::vector<int32_t> filed;
    for (const TurnList& list : lockstepState().turnLists) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            filed.push_back(list.at(i).actionType);
        }
    }
    EXPECT_EQ(filed, (std::vector<int32_t> { 12, 15 })) << "turns 2-4, player 2's only";
    EXPECT_EQ(player(2).lastTurnReceived, 4);
    EXPECT_EQ(player(2).peerCompleteTurn, 4);
    EXPECT_EQ(player(2).peerExecutedTurn, 3);
    EXPECT_TRUE(logHas("dropped a record of player 3 in the block of player 2"));
    EXPECT_TRUE(logHas("dropped a record of player 1 in the block of player 2"));
    // The log says "got" for a record that was read but not filed, and "added" for one that went
    // into a turn.
    EXPECT_TRUE(syncLogHas(">> got action 11 from player 2 for turn 1 (latest player turn = 1)"));
    EXPECT_TRUE(syncLogHas(">> added action 12 from player 2 for turn 2 (latest player turn = 1)"));
    // The same block again adds nothing, and a block that is not newer still raises the reports.
    read(ByteComposer().i32(6795).raw(ownBlock(2, 4, { recordOf(3, 2, 17) }, 5, 4)).bytes, 2);
    filed.clear();
    for (const TurnList& list : lockstepState().turnLists) {
        // Now the sizes are collected per turn, from 0 to 5. Turn 3 staying at 0 shows that record
        // 17 was not filed, although the complete and executed turns of the same block were taken.
        filed.push_back(static_cast<int32_t>(list.size()));
    }
    EXPECT_EQ(filed, (std::vector<int32_t> { 0, 0, 1, 0, 1, 0 }));
    EXPECT_EQ(player(2).peerCompleteTurn, 5);
    EXPECT_EQ(player(2).peerExecutedTurn, 4);
}

TEST_F(MatchMessagesTest, AnOwnBlocksChecksumIsComparedOnlyWhenItBringsNewTurns)
{
    // Two executed turns: history [c0, c1].
    openUntil(3);
    // Both remote players count as received up to turn 2, which lets the two executions below
    // succeed and leave a checksum for turns 0 and 1.
    player(2).lastTurnReceived = 2;
    player(3).lastTurnReceived = 2;
    ASSERT_TRUE(executeTurnActions());
    addToChecksum(5);
    ASSERT_TRUE(executeTurnActions());
    const int32_t checksumOfTurn1 = lockstepState().checksumHistory.back();
    // Not newer: no comparison even with a wrong checksum.
    read(ByteComposer().i32(6795).raw(ownBlock(2, 2, {}, 2, 1, 1, checksumOfTurn1 + 1)).bytes, 2);
    EXPECT_EQ(lockstepState().outOfSyncTurn, -1);
    // Newer and equal: in sync.
    openUntil(4);
    read(ByteComposer().i32(6795).raw(ownBlock(2, 3, {}, 3, 1, 1, checksumOfTurn1)).bytes, 2);
    EXPECT_EQ(lockstepState().outOfSyncTurn, -1);
    // Newer and different: diverged at turn 1.
    openUntil(5);
    // The block before raised player 2's last received turn to 3, so this one must include turn 4
    // to count as newer and have its checksum compared.
    read(ByteComposer().i32(6795).raw(ownBlock(2, 4, {}, 4, 1, 1, checksumOfTurn1 + 1)).bytes, 2);
    EXPECT_EQ(lockstepState().outOfSyncTurn, 1);
}

// Player 4's relay counter stays at 10 until both survivors have sent a complete relay, with
// lastTurnIncluded equal to lastTurnReceived, that also names two reporters. Only then does it
// drop to 9 and start the countdown tested above.
TEST_F(MatchMessagesTest, TheSurvivorsAgreeOnALostPlayerOnceEveryoneReportedEveryone)
{
    net->addRemote(4);
    resetLockstep();
    // Player 4 left: players 2 and 3 remain remote to this device.
    net->known.erase(4);
    player(4).state = PlayerTurnState::lost;
    openUntil(3);
    auto relay = [](int32_t reporters, int32_t lastIncluded, int32_t lastReceived) {
        return ByteComposer().i32(6795).i32(4).i32(0).i32(reporters).i32(lastIncluded).i32(lastReceived).i32(0).i32(0).bytes;
    };
    read(relay(1, 2, 2), 2);
    EXPECT_EQ(player(4).relayCounter, 10) << "player 3 has not reported";
    read(relay(1, 2, 1), 3);
    EXPECT_EQ(player(4).relayCounter, 10) << "an incomplete relay is not a report";
    read(relay(1, 2, 2), 3);
    EXPECT_EQ(player(4).relayCounter, 10) << "player 3 had heard from one peer only";
    read(relay(2, 2, 2), 3);
    // Player 2's first relay named only one reporter, so it has to report again with 2 before the
    // agreement is reached.
    read(relay(2, 2, 2), 2);
    EXPECT_EQ(player(4).relayCounter, 9);
    EXPECT_EQ(player(4).lastTurnReceived, 2);
}

// The sender repeats a message until it sees an acknowledgement, and that can be lost too. The
// second copy is therefore acknowledged again, but its sequence 5 is already known and the
// controller does not get it twice.
TEST_F(MatchMessagesTest, ReliableControlMessagesAreAcknowledgedEveryTimeAndDeliveredOnce)
{
    const Bytes message = ByteComposer().i32(3451).i32(2).i32(5).i32(1).i32(3).raw({ 7, 8, 9 }).bytes;
    read(message, 2);
    read(message, 2);
    ASSERT_EQ(controller->received.size(), 1u);
    EXPECT_EQ(controller->received[0].sender, 2);
    EXPECT_EQ(controller->received[0].body, (Bytes { 7, 8, 9 }));
    const Bytes ack = ByteComposer().i32(6797).i32(1).i32(5).i32(2).bytes;
    EXPECT_EQ(net->take(), ByteComposer().raw(ack).raw(ack).bytes);
}

// The stored lengths 3 and 2 tell the reader where the next message begins. The unreliable message
// has no length and takes the rest of the payload, so it can only come last. The acknowledgement
// for sequence 9, which is not pending, does not stop the reading.
TEST_F(MatchMessagesTest, AReliableMessagesBodyIsExactlyItsLengthAndWhatFollowsIsReadOnInALoop)
{
    // Acknowledgement, reliable (3 bytes), reliable (2 bytes), unreliable running to the end.
    const Bytes payload = ByteComposer()
                              .i32(6797).i32(2).i32(9).i32(1)
                              .i32(3451).i32(2).i32(2).i32(1).i32(3).raw({ 1, 2, 3 })
                              .i32(6798).i32(2).i32(3).i32(1).i32(2).raw({ 4, 5 })
                              .i32(6798).i32(2).i32(0).i32(0).raw({ 6, 7, 8 })
                              .bytes;
    read(payload, 2);
    ASSERT_EQ(controller->received.size(), 3u);
    EXPECT_EQ(controller->received[0].body, (Bytes { 1, 2, 3 }));
    EXPECT_EQ(controller->received[1].body, (Bytes { 4, 5 }));
    EXPECT_EQ(controller->received[2].body, (Bytes { 6, 7, 8 }));
}

TEST_F(MatchMessagesTest, TenThousandChainedReliableMessagesAreEachDeliveredOnce)
{
    ByteComposer chain;
    for (int32_t i = 0; i < 10000; ++i) {
        // Each message takes 21 bytes, with sequences from 2 to 10001. The body is the low byte of
        // the index, so the last one, 9999, gives 15.
        chain.i32(6798).i32(3).i32(2 + i).i32(1).i32(1).raw({ static_cast<uint8_t>(i & 0xFF) });
    }
    read(chain.bytes, 3);
    ASSERT_EQ(controller->received.size(), 10000u);
    EXPECT_EQ(controller->received.back().body, (Bytes { static_cast<uint8_t>(9999 & 0xFF) }));
    EXPECT_EQ(player(3).receivedSequence, 10001);
}

// --- Damaged payloads ------------------------------------------------------------------------------

struct Damaged {
    // Names the case in failure output; logLine is the part of the log text that this case must
    // produce.
    const char* what;
    Bytes payload;
    int32_t sender;
    const char* logLine;
};

TEST_F(MatchMessagesTest, DamagedPayloadsEndTheReadingWithALogLineAndFileNothing)
{
    // The counts and lengths sit at the edges of the signed range. INT_MAX records of 52 bytes do
    // not fit in 32 bits, so the bounds check has to hold without a product that wraps. The last
    // two cases are well formed but name player 3 while coming from player 2.
    openUntil(3);
    const Damaged cases[] = {
        { "negative count", ByteComposer().i32(6795).i32(2).i32(-1).i32(0).i32(2).i32(0).i32(0).i32(0).bytes, 2,
            "claims -1 records beyond the payload" },
        { "huge count", ByteComposer().i32(6795).i32(2).i32(INT_MAX).i32(0).i32(2).i32(0).i32(0).i32(0).raw(bytesOf(recordOf(1, 2, 3))).bytes,
            2, "claims 2147483647 records beyond the payload" },
        { "body length -1", ByteComposer().i32(3451).i32(2).i32(2).i32(1).i32(-1).raw({ 1 }).bytes, 2,
            "claims -1 body bytes" },
        { "body length 2^31-1", ByteComposer().i32(3451).i32(2).i32(2).i32(1).i32(INT_MAX).raw({ 1 }).bytes, 2,
            "claims 2147483647 body bytes" },
        { "control message in another player's name", ByteComposer().i32(6798).i32(3).i32(0).i32(0).text("hi", 64).bytes, 2,
            "dropped control message 6798 naming player 3 from player 2" },
        { "reliable message in another player's name", ByteComposer().i32(3451).i32(3).i32(2).i32(1).i32(1).raw({ 1 }).bytes, 2,
            "naming player 3 from player 2" },
    };
    for (const Damaged& c : cases) {
        // The log is emptied for each case, since some expected texts are alike and an earlier
        // line could otherwise satisfy a later case.
        Log::resetForTests();
        Log::setLogToFile(false);
        read(c.payload, c.sender);
        EXPECT_TRUE(logHas(c.logLine)) << c.what;
        EXPECT_TRUE(controller->received.empty()) << c.what;
        EXPECT_EQ(player(2).lastTurnReceived, -1) << c.what;
        EXPECT_TRUE(net->take().empty()) << c.what << ": nothing acknowledged";
    }
}

// Every cut of each kind of payload: only the whole messages before the cut take effect.
TEST_F(MatchMessagesTest, EveryTruncationOfEveryMessageKindIsReadWithinThePayload)
{
    struct Kind {
        const char* what;
        Bytes whole;
        std::vector<std::size_t> boundaries; // cuts there are whole messages: no log line
        std::size_t effectFrom; // from this size on the message takes effect
        bool turn; // a turn message (else a control message)
    };
    // The sizes give the table's numbers. The acknowledgement ends at 16, the turn code at 20, and
    // a 28-byte header with two records at 152. An unreliable message is delivered from its
    // 16-byte header on, with whatever body is left. A reliable one needs all 20 + 64 = 84 bytes.
    const Bytes ack = ByteComposer().i32(6797).i32(2).i32(2).i32(1).bytes;
    const Kind kinds[] = {
        { "acknowledgement and turn message",
            ByteComposer().raw(ack).i32(6795).raw(ownBlock(2, 2, { recordOf(1, 2, 3), recordOf(2, 2, 4) })).bytes,
            { 0, 16, 20 }, 152, true },
        { "unreliable control message", ByteComposer().i32(6798).i32(2).i32(0).i32(0).text("hi", 64).bytes, { 0 }, 16,
            false },
        { "reliable control message", ByteComposer().i32(6798).i32(2).i32(2).i32(1).i32(64).text("hi", 64).bytes, { 0 },
            84, false },
    };
    for (const Kind& kind : kinds) {
        for (std::size_t size = 0; size <= kind.whole.size(); ++size) {
            // Every cut starts from a fresh queue. Otherwise sequence 2 would count as already
            // delivered and turn 2 as already received, and later sizes would show no effect.
            resetLockstep();
            openUntil(3);
            controller->received.clear();
            net->take();
            Log::resetForTests();
            Log::setLogToFile(false);
            const Bytes cut(kind.whole.begin(), kind.whole.begin() + static_cast<std::ptrdiff_t>(size));
            read(cut, 2);
            SCOPED_TRACE(std::string(kind.what) + " cut to " + std::to_string(size));
            const bool boundary = size == kind.whole.size()
                || std::find(kind.boundaries.begin(), kind.boundaries.end(), size) != kind.boundaries.end();
            // A log line is expected only where the cut falls inside a message. At 20 bytes the
            // turn message is a bare code, which is valid, so there is neither a line nor an
            // effect.
            EXPECT_EQ(logHas("receiveMatchMessage - "), !boundary && size < kind.effectFrom);
            const bool effect = size >= kind.effectFrom;
            if (kind.turn) {
                EXPECT_EQ(player(2).lastTurnReceived, effect ? 2 : -1);
            } else {
                EXPECT_EQ(controller->received.size(), effect ? 1u : 0u);
            }
        }
    }
}

// --- Two peers over a lossy queue ------------------------------------------------------------------

// Each peer has its own turn queue (swapped into the process-wide one while it runs) and its
// own view of the network; their payloads cross through inboxes, unreliable ones lost at 10 %.
class TwoPeerLockstep : public MatchMessagesTest {
protected:
    struct Peer {
        int32_t number = 0;
        int32_t other = 0;
        // Holds the peer's queue while the peer is idle; during its step the process-wide state
        // lies here instead.
        LockstepState parked;
        ControlRecorder* recorder = nullptr;
        std::vector<Bytes> inbox;
        std::mt19937 rng;
        // Per executed turn, the records applied in it (in order).
        std::vector<std::vector<ActionRecord>> turns;
    };

    void setUpPeer(Peer& peer, int32_t number, int32_t other, uint32_t seed)
    {
        peer.number = number;
        peer.other = other;
        peer.rng.seed(seed);
        activate(peer);
        net->known.clear();
        net->addRemote(other);
        auto owned = std::make_unique<ControlRecorder>();
        peer.recorder = owned.get();
        // Installed while the peer is active, so that each peer keeps its own controller and
        // recorder points at the one that receives its actions.
        installLockstepController(std::move(owned));
        deactivate(peer);
    }

    void activate(Peer& peer)
    {
        // Both peers share one network object, so the local number and the player table are
        // rewritten on each switch. The swap undoes itself when repeated, so every activate needs
        // its deactivate before the other peer runs.
        std::swap(lockstepState(), peer.parked);
        net->localPlayer = peer.number;
        net->known.clear();
        net->addRemote(peer.other);
    }
    void deactivate(Peer& peer) { std::swap(lockstepState(), peer.parked); }

    // One frame of a peer: read what arrived, perhaps queue an action, execute a turn if possible,
    // open the next turn, then send. The payload goes into the other peer's inbox and is read at
    // the start of that peer's next step.
    void step(Peer& peer, Peer& remote, std::mt19937& wire)
    {
        activate(peer);
        for (const Bytes& payload : peer.inbox) {
            read(payload, peer.other);
        }
        peer.inbox.clear();
        if (std::uniform_int_distribution<int>(0, 2)(peer.rng) == 0) {
            const auto type = static_cast<int32_t>(std::uniform_int_distribution<int>(1, 200)(peer.rng));
            queueLockstepAction(type, 0, { static_cast<float>(type), 0.5f, 0, 0, 0 });
        }
        // The recorder's list keeps growing, so the records applied from this position on are
        // those of the turn executed now. A turn without records still adds an empty entry, which
        // keeps the index equal to the turn number on both peers.
        const std::size_t before = peer.recorder->applied.size();
        if (executeTurnActions()) {
            peer.turns.emplace_back(peer.recorder->applied.begin() + static_cast<std::ptrdiff_t>(before),
                peer.recorder->applied.end());
        }
        LockstepState& s = lockstepState();
        // No further turn is opened after turn 1 until a complete turn exists, nor once the open
        // turn is getTurnDelay() ahead of the executing one. This keeps a peer from running away
        // while payloads are being lost.
        if (!(s.latestTurn >= 1 && getCompleteTurn() < 0) && s.latestTurn - s.executingTurn < getTurnDelay()) {
            advanceLatestTurn();
        }
        sendMatchMessage(TURN_MESSAGE_CODE, true);
        pruneExecutedTurns();
        bool reliable = false;
        Bytes payload = net->take(&reliable);
        deactivate(peer);
        // A reliable payload is never dropped and draws no random number; an unreliable one is
        // lost for one value in ten.
        const bool lost = !reliable && std::uniform_int_distribution<int>(0, 9)(wire) == 0;
        lostPayloads += lost ? 1 : 0;
        if (!lost && !payload.empty()) {
            remote.inbox.push_back(std::move(payload));
        }
    }
    int lostPayloads = 0;
};

TEST_F(TwoPeerLockstep, TwoPeersExecuteTheSameRecordsInEveryTurnDespiteLostPayloads)
{
    Peer one;
    Peer two;
    // The fixture's own queue state is parked away while the peers run.
    setUpPeer(one, 1, 2, 11);
    setUpPeer(two, 2, 1, 22);
    std::mt19937 wire(7);
    // The frame limit ends the loop if the peers stall, and the assertions below then report it.
    // Peer one steps first, so two can read its payload in the same frame, while one reads two's
    // answer a frame later.
    for (int frame = 0; frame < 3000 && (one.turns.size() < 400 || two.turns.size() < 400); ++frame) {
        countUpdateStep(1.0f / 30.0f);
        step(one, two, wire);
        step(two, one, wire);
    }
    ASSERT_GE(one.turns.size(), 400u);
    ASSERT_GE(two.turns.size(), 400u);
    std::size_t records = 0;
    for (std::size_t t = 0; t < 400; ++t) {
        // Compares whole records and their order, since peers that apply the same actions in a
        // different order would diverge.
        ASSERT_EQ(one.turns[t], two.turns[t]) << "turn " << t;
        records += one.turns[t].size();
    }
    EXPECT_GT(records, 100u) << "both peers filed records throughout";
    // A step executes at most one turn, so 400 turns take at least 800 payloads, of which about 80
    // are lost. The limit of 40 leaves room for standard libraries whose distributions draw
    // differently from the same seed.
    EXPECT_GT(lostPayloads, 40) << "about one payload in ten was lost";
}

} // namespace
