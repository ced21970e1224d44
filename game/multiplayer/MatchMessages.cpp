/*
 * Writes and reads the match's packets: turn messages carrying action records, numbered control
 * messages whose bodies the action controller writes, and acknowledgements. Sending appends to the
 * packet the game network is building; counts and lengths unknown in advance go in as placeholders
 * and are patched afterwards. Receiving walks a payload through any leading acknowledgements to a
 * turn or control message and files new records in the turn lists. Both directions share
 * LockstepState: what is read raises the players' turn records, which decide what is relayed, kept
 * pending or dropped later. Turn messages are not acknowledged, because held records are written
 * again in later ones.
 */
#include "game/multiplayer/MatchMessages.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/online/ByteBuffer.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/LockstepSyncLog.h"

#include <algorithm>
#include <array>

namespace {

// Relay counts at or below this count down once per turn message written.
constexpr int32_t RELAY_COUNTDOWN_START = PlayerTurnRecord::RELAY_ALWAYS - 1;
// Offsets of the block header's fields.
constexpr int32_t BLOCK_COUNT_OFFSET = 4;
// Header fields are 32-bit values, so field i starts at byte 4 * i: the record count is field 1
// and the last turn included is field 3, the same indexes readTurnMessage uses.
constexpr int32_t BLOCK_LAST_TURN_OFFSET = 12;
constexpr int32_t BLOCK_HEADER_FIELDS = TURN_BLOCK_HEADER_BYTES / 4;
constexpr auto RECORD_BYTES = static_cast<int32_t>(ActionRecord::byteSize);

// Non-zero only while the controller writes the body of a numbered message; it lets that code
// learn the number through controlSequenceBeingWritten without an extra parameter.
int32_t sequenceBeingWritten = 0;

int32_t localNumber()
{
    return getGameNetwork().localPlayerId();
}

// Packs the values into one write, so a header is accepted or refused by a single call. Callers
// take false as "no room" and stop writing. The buffer holds one block header, the longest
// sequence passed here; further values would be left out.
bool writeInt32s(std::span<const int32_t> values, bool forceReliable)
{
    std::array<uint8_t, TURN_BLOCK_HEADER_BYTES> bytes {};
    const std::size_t count = std::min(values.size(), bytes.size() / 4);
    for (std::size_t i = 0; i < count; ++i) {
        storeInt32(bytes.data() + 4 * i, values[i]);
    }
    return getGameNetwork().writePacketBytes(bytes.data(), static_cast<int32_t>(4 * count), forceReliable);
}

// Overwrites four bytes already in the packet. The offset counts from the packet's start, so
// callers note getPacketLength() before writing the field they patch later.
void patchInt32(int32_t offset, int32_t value)
{
    uint8_t bytes[4];
    storeInt32(bytes, value);
    getGameNetwork().writePacketBytesAt(bytes, offset, 4);
}

bool writeRecord(const ActionRecord& record)
{
    const auto bytes = record.toBytes();
    return getGameNetwork().writePacketBytes(bytes.data(), RECORD_BYTES, false);
}

// One relay block: every held record of the lost player, cut at a whole record when the
// packet is full (lastTurnIncluded then says how far it got).
void writeRelayBlock(PlayerTurnRecord& relayed)
{
    LockstepState& s = lockstepState();
    // A counter of 10 stays as it is; from 9 down, this write uses up one relay. At 1 it drops to
    // 0, so this block is the last one, and from then on readTurnMessage skips blocks about this
    // player too.
    if (relayed.relayCounter >= 1 && relayed.relayCounter <= RELAY_COUNTDOWN_START) {
        --relayed.relayCounter;
    }
    IGameNetwork& network = getGameNetwork();
    const int32_t blockAt = network.getPacketLength();
    // The count starts at 0 because the records are counted while being written. Field 2 tells the
    // others how many peers have reported to this device, and fields 3 and 4 start out equal: a
    // reader takes a difference between them as the sign of a cut block.
    const std::array<int32_t, BLOCK_HEADER_FIELDS> header = { relayed.playerNumber, 0,
        static_cast<int32_t>(relayed.relayReports.size()), relayed.lastTurnReceived, relayed.lastTurnReceived,
        relayed.actionTypeSum, relayed.actionTypeSum };
    if (!writeInt32s(header, false)) {
        return;
    }
    int32_t count = 0;
    for (const TurnList& list : s.turnLists) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ActionRecord& record = list.at(i);
            if (record.player != relayed.playerNumber) {
                continue;
            }
            if (!writeRecord(record)) {
                // The turn of the record that did not fit is incomplete here, so the block vouches
                // only for the turn before it. If a record of turn 8 fails, field 3 becomes 7
                // while field 4 keeps the full value.
                patchInt32(blockAt + BLOCK_LAST_TURN_OFFSET, record.turn - 1);
                patchInt32(blockAt + BLOCK_COUNT_OFFSET, count);
                return;
            }
            ++count;
        }
    }
    patchInt32(blockAt + BLOCK_COUNT_OFFSET, count);
}

// The own block: the local player's records of every held turn but the open one.
void writeOwnBlock()
{
    LockstepState& s = lockstepState();
    IGameNetwork& network = getGameNetwork();
    const int32_t local = localNumber();
    const int32_t blockAt = network.getPacketLength();
    // The open turn can still gain local records. Announcing it would let peers raise
    // lastTurnReceived past it and then refuse whatever is filed there afterwards.
    int32_t lastTurnIncluded = s.latestTurn - 1;
    // Fields 2 and 6 belong together: the last executed turn and the checksum appended after it,
    // which the receiver compares with its own history. Before any turn has been executed the
    // checksum is sent as 0.
    const std::array<int32_t, BLOCK_HEADER_FIELDS> header = { local, 0, s.executingTurn - 1, lastTurnIncluded,
        getCompleteTurn(), s.executingTurn - 1, s.checksumHistory.empty() ? 0 : s.checksumHistory.back() };
    if (!writeInt32s(header, false)) {
        return;
    }
    int32_t count = 0;
    // Subtracting one from an empty deque's unsigned size would wrap to a huge count, hence the
    // separate case.
    const std::size_t closedLists = s.turnLists.empty() ? 0 : s.turnLists.size() - 1;
    for (std::size_t l = 0; l < closedLists; ++l) {
        const TurnList& list = s.turnLists[l];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ActionRecord& record = list.at(i);
            if (record.player != local) {
                continue;
            }
            lockstepLog(">> player %d: send action %d for turn %d (latest turn = %d)", record.player, record.actionType,
                record.turn, lastTurnIncluded);
            if (!writeRecord(record)) {
                lockstepLog(">> overflow sending actions for turn %d", record.turn);
                // Records of the cut turn that did fit stay in the packet and in the count, so the
                // reader can still find the end of the block. It ignores them because their turn
                // lies above the announced one, and takes the whole turn from a later message.
                patchInt32(blockAt + BLOCK_LAST_TURN_OFFSET, record.turn - 1);
                patchInt32(blockAt + BLOCK_COUNT_OFFSET, count);
                return;
            }
            ++count;
        }
    }
    patchInt32(blockAt + BLOCK_COUNT_OFFSET, count);
}

void writeTurnMessage()
{
    LockstepState& s = lockstepState();
    const std::array<int32_t, 1> code = { TURN_MESSAGE_CODE };
    // Before the first turn is closed the message consists of its code alone, which a reader
    // accepts as a message with no blocks.
    if (!writeInt32s(code, false) || s.latestTurn < 1) {
        return;
    }
    // Relays start at a record that moves with the frame, so a full packet does not starve
    // the same lost player every frame.
    std::vector<PlayerTurnRecord*> records;
    records.reserve(s.playerTurnRecords.size());
    for (auto& [number, record] : s.playerTurnRecords) {
        records.push_back(&record);
    }
    if (!records.empty()) {
        const auto n = static_cast<int64_t>(records.size());
        // The second modulo keeps the start in 0 to n - 1 even for a negative frame counter. With
        // three records, frame 7 starts at 1 and visits 1, 2, 0; frame 8 starts at 2.
        const int64_t start = ((static_cast<int64_t>(frameCounter()) % n) + n) % n;
        for (int64_t k = 0; k < n; ++k) {
            PlayerTurnRecord& record = *records[static_cast<std::size_t>((start + k) % n)];
            if (record.state != PlayerTurnState::connected && record.relayCounter != 0) {
                writeRelayBlock(record);
            }
        }
    }
    writeOwnBlock();
}

// Needs an installed controller, which sendMatchMessage checks. Only the code is stored as
// pending, so the controller writes the body afresh each time the message is sent.
void writeControlMessage(int32_t code, bool reliable)
{
    LockstepState& s = lockstepState();
    int32_t sequence = s.resendSequence;
    // A re-send keeps its old number, by which receivers recognise a duplicate; only a first send
    // takes a new one. Unreliable messages outside a re-send carry 0.
    if (reliable && s.resendSequence == 0) {
        s.controlSequence += 1;
        // Stored before the size test, so a message that has to wait is not lost. With 2 still
        // pending, a new message becomes 3 and returns below without writing; the frame hook sends
        // it once it is the lowest.
        s.pendingControlMessages[s.controlSequence] = code;
        // Reliable messages go out in order: this one waits until the older are acknowledged.
        if (s.pendingControlMessages.size() > 1) {
            return;
        }
        sequence = s.controlSequence;
    }
    const std::array<int32_t, 4> header = { code, localNumber(), sequence, reliable ? 1 : 0 };
    if (!writeInt32s(header, false)) {
        return;
    }
    IGameNetwork& network = getGameNetwork();
    sequenceBeingWritten = sequence;
    if (!reliable) {
        s.controller->sendControlMessage(code);
    } else {
        // The controller writes straight into the packet, so the body's length is known only
        // afterwards, as the growth since bodyAt. The reader needs it to find a message that
        // follows this one.
        const int32_t lengthAt = network.getPacketLength();
        const std::array<int32_t, 1> placeholder = { 0 };
        if (writeInt32s(placeholder, false)) {
            const int32_t bodyAt = network.getPacketLength();
            s.controller->sendControlMessage(code);
            patchInt32(lengthAt, network.getPacketLength() - bodyAt);
        }
    }
    sequenceBeingWritten = 0;
}

// --- Reading ------------------------------------------------------------------------------

void readAcknowledgement(int32_t ackingPlayer, int32_t sequence, int32_t messageSender)
{
    LockstepState& s = lockstepState();
    // An acknowledgement names the player whose message it answers. One meant for another player,
    // or for a number no longer pending, changes nothing.
    if (messageSender != localNumber() || s.pendingControlMessages.count(sequence) == 0) {
        return;
    }
    const auto acking = s.playerTurnRecords.find(ackingPlayer);
    if (acking != s.playerTurnRecords.end() && acking->second.ackedSequence < sequence) {
        acking->second.ackedSequence = sequence;
    }
    // Acknowledgements count cumulatively: a player at 5 has also covered 4. The entry is erased
    // only when the slowest player reaches this number, which then makes the next pending message
    // the lowest.
    const bool everyone = std::all_of(s.playerTurnRecords.begin(), s.playerTurnRecords.end(),
        [sequence](const auto& entry) { return entry.second.ackedSequence >= sequence; });
    if (everyone) {
        s.pendingControlMessages.erase(sequence);
    }
}

// The records of one block that lie inside the payload, filed when new.
void readBlockRecords(std::span<const uint8_t> payload, int64_t recordsAt, int32_t count, int32_t blockPlayer,
    PlayerTurnRecord& record, int32_t limit)
{
    const int32_t local = localNumber();
    for (int32_t i = 0; i < count; ++i) {
        // The caller has already checked that count whole records lie inside the payload, so the
        // start of this slice cannot pass its end.
        const auto read = ActionRecord::fromBytes(payload.subspan(static_cast<std::size_t>(recordsAt + int64_t { i } * RECORD_BYTES)));
        if (!read) {
            return;
        }
        const ActionRecord& action = *read;
        // A block speaks for one player only: a record in another's name would be executed by
        // every device but that player's.
        if (action.player != blockPlayer) {
            appendLog("receiveMatchMessage - dropped a record of player %d in the block of player %d", action.player,
                blockPlayer);
            continue;
        }
        // Senders repeat records for as long as they hold them, so most of those seen here may be
        // old. With lastTurnReceived 5 and limit 7, turns 6 and 7 are filed, while 5 and 8 are
        // passed over.
        if (action.player == local || action.turn <= record.lastTurnReceived || action.turn > limit) {
            lockstepLog(">> got action %d from player %d for turn %d (latest player turn = %d)", action.actionType,
                action.player, action.turn, record.lastTurnReceived);
            continue;
        }
        lockstepLog(">> added action %d from player %d for turn %d (latest player turn = %d)", action.actionType,
            action.player, action.turn, record.lastTurnReceived);
        // lastTurnReceived must not be raised inside this loop: a turn can hold several records of
        // one player, and the second would then be refused as already received.
        insertReceivedAction(action);
    }
}

void readTurnMessage(std::span<const uint8_t> payload, int64_t position, int32_t sender)
{
    LockstepState& s = lockstepState();
    const auto size = static_cast<int64_t>(payload.size());
    while (position < size) {
        std::array<int32_t, BLOCK_HEADER_FIELDS> field {};
        for (int32_t i = 0; i < BLOCK_HEADER_FIELDS; ++i) {
            if (!readInt32At(payload, position + 4 * i, field[static_cast<std::size_t>(i)])) {
                appendLog("receiveMatchMessage - a turn message from player %d ends inside a block header", sender);
                return;
            }
        }
        const int32_t player = field[0];
        const int32_t count = field[1];
        const int64_t recordsAt = position + TURN_BLOCK_HEADER_BYTES;
        // The product is formed in 64 bits, so a huge count cannot wrap into a small size that
        // seems to fit. A bad count ends the whole message, since the next block's position
        // depends on it.
        if (count < 0 || !fitsIn(payload, recordsAt, int64_t { count } * RECORD_BYTES)) {
            appendLog("receiveMatchMessage - a block of player %d from player %d claims %d records beyond the payload",
                player, sender, count);
            return;
        }
        const auto found = s.playerTurnRecords.find(player);
        if (found != s.playerTurnRecords.end() && found->second.relayCounter != 0) {
            PlayerTurnRecord& record = found->second;
            const bool connected = record.state == PlayerTurnState::connected;
            // A connected player's own block from that player, or a relay about a lost player
            // from someone else.
            const bool ownBlock = connected && sender == player;
            const bool relay = !connected && sender != player;
            if (ownBlock || relay) {
                // Taking the maximum keeps progress from moving backwards when an older packet
                // arrives after a newer one.
                record.peerCompleteTurn = std::max(record.peerCompleteTurn, field[4]);
                record.peerExecutedTurn = std::max(record.peerExecutedTurn, field[5]);
                const int32_t lastTurnIncluded = field[3];
                if (lastTurnIncluded > record.lastTurnReceived) {
                    // This device has no list for turns above its own latest one. If the sender
                    // announces 14 while latestTurn is 12, the limit is 12, and turns 13 and 14
                    // are taken from a later message.
                    const int32_t limit = std::min(s.latestTurn, lastTurnIncluded);
                    readBlockRecords(payload, recordsAt, count, player, record, limit);
                    record.lastTurnReceived = limit;
                    // Only an own block carries a turn and its checksum in these fields; a relay
                    // block uses the same places for its report count and action type sum.
                    if (ownBlock && s.outOfSyncTurn == -1) {
                        comparePeerChecksum(field[2], field[6]);
                    }
                }
                if (relay && record.relayCounter == PlayerTurnRecord::RELAY_ALWAYS) {
                    // A block that was cut has field 3 below field 4 and does not count as a
                    // report, because its sender has not yet passed on everything it holds.
                    if (field[3] == field[4]) {
                        record.relayReports[sender] = field[2];
                    }
                    const auto remotePlayers = static_cast<int64_t>(getGameNetwork().playerIds().size());
                    const bool allReported = static_cast<int64_t>(record.relayReports.size()) >= remotePlayers;
                    const bool allHeardEveryone = std::all_of(record.relayReports.begin(), record.relayReports.end(),
                        [remotePlayers](const auto& entry) { return entry.second >= remotePlayers; });
                    // Agreement needs both a report from enough peers and word that each of them
                    // has heard from enough. If remotePlayers is 2, reports of 2 and 1 keep the
                    // counter at 10; 2 and 2 set it to 9, and nine more messages still relay the
                    // records for peers that lag behind.
                    if (allReported && allHeardEveryone) {
                        record.relayCounter = RELAY_COUNTDOWN_START;
                    }
                }
            }
        }
        // Reached for skipped blocks as well, so one about an unknown or settled player does not
        // hide those after it.
        position = recordsAt + int64_t { count } * RECORD_BYTES;
    }
}

} // namespace

int32_t controlSequenceBeingWritten()
{
    return sequenceBeingWritten;
}

// The reliable flag has no effect on turn messages. Without an active match, or without a
// controller for a control message, nothing is written and no sequence number is used up.
void sendMatchMessage(int32_t code, bool reliable)
{
    if (!getGameNetwork().isMatchActive()) {
        return;
    }
    if (code == TURN_MESSAGE_CODE) {
        writeTurnMessage();
    } else if (lockstepController() != nullptr) {
        writeControlMessage(code, reliable);
    }
}

// Names both the acknowledging player and the original sender, so that readAcknowledgement on a
// third device can tell the answer is not for it.
void sendAcknowledgement(int32_t sequence, int32_t messageSender)
{
    const int32_t local = localNumber();
    if (messageSender == local) {
        return;
    }
    const std::array<int32_t, 4> acknowledgement = { ACKNOWLEDGEMENT_CODE, local, sequence, messageSender };
    writeInt32s(acknowledgement, false);
}

void readMatchPayload(std::span<const uint8_t> whole, int32_t sender)
{
    // A reliable control message may be followed by further messages: each is read as a
    // payload of its own, in this loop (never by recursion, which thousands of short messages
    // in one packet would exhaust).
    std::span<const uint8_t> payload = whole;
    while (!payload.empty()) {
        int32_t code = 0;
        if (!readInt32At(payload, 0, code)) {
            appendLog("receiveMatchMessage - a payload from player %d ends inside a message code", sender);
            break;
        }
        int64_t position = 4;
        bool cut = false;
        // Acknowledgements may stand in front of any message. Each is four 32-bit values including
        // its code, so with position at 4 the three fields lie at 4, 8 and 12 and the next code at
        // 16.
        while (code == ACKNOWLEDGEMENT_CODE) {
            int32_t ackingPlayer = 0;
            int32_t sequence = 0;
            int32_t messageSender = 0;
            if (!readInt32At(payload, position, ackingPlayer) || !readInt32At(payload, position + 4, sequence)
                || !readInt32At(payload, position + 8, messageSender)) {
                appendLog("receiveMatchMessage - a payload from player %d ends inside an acknowledgement", sender);
                cut = true;
                break;
            }
            readAcknowledgement(ackingPlayer, sequence, messageSender);
            if (!readInt32At(payload, position + 12, code)) {
                // The acknowledgement was the payload's last message, or the next code is cut.
                if (static_cast<int64_t>(payload.size()) > position + 12) {
                    appendLog("receiveMatchMessage - a payload from player %d ends inside a message code", sender);
                }
                cut = true;
                break;
            }
            position += ACKNOWLEDGEMENT_BYTES;
        }
        if (cut) {
            break;
        }
        // A turn message has no overall length and its blocks run to the end of the payload, so
        // nothing can follow it.
        if (code == TURN_MESSAGE_CODE) {
            readTurnMessage(payload, position, sender);
            break;
        }
        GameActionController* controller = lockstepController();
        if (controller == nullptr) {
            break;
        }
        int32_t messageSender = 0;
        int32_t sequence = 0;
        int32_t reliableFlag = 0;
        if (!readInt32At(payload, position, messageSender) || !readInt32At(payload, position + 4, sequence)
            || !readInt32At(payload, position + 8, reliableFlag)) {
            appendLog("receiveMatchMessage - a payload from player %d ends inside a control message", sender);
            break;
        }
        // Nobody speaks or sends a set-up in another player's name.
        if (messageSender != sender) {
            appendLog("receiveMatchMessage - dropped control message %d naming player %d from player %d", code,
                messageSender, sender);
            break;
        }
        // An unreliable message carries no length either: its body is the rest of the payload.
        if (reliableFlag == 0) {
            const int64_t bodyAt = position + 12;
            controller->onNetworkMessage(messageSender, code, payload.subspan(static_cast<std::size_t>(bodyAt)));
            break;
        }
        int32_t bodyLength = 0;
        if (!readInt32At(payload, position + 12, bodyLength)) {
            appendLog("receiveMatchMessage - a payload from player %d ends inside a control message", sender);
            break;
        }
        position += CONTROL_HEADER_BYTES;
        if (!fitsIn(payload, position, bodyLength)) {
            appendLog("receiveMatchMessage - control message %d from player %d claims %d body bytes beyond the payload",
                code, sender, bodyLength);
            break;
        }
        LockstepState& s = lockstepState();
        const auto from = s.playerTurnRecords.find(messageSender);
        // A repeated number, or a sender without a turn record, does not reach the controller, so
        // a re-sent message takes effect once.
        if (from != s.playerTurnRecords.end() && from->second.receivedSequence < sequence) {
            from->second.receivedSequence = sequence;
            controller->onNetworkMessage(messageSender, code,
                payload.subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(bodyLength)));
        }
        // Duplicates are acknowledged again: the first acknowledgement may have been lost.
        sendAcknowledgement(sequence, messageSender);
        const int64_t next = position + bodyLength;
        if (bodyLength < 1 || next >= static_cast<int64_t>(payload.size())) {
            break;
        }
        // Cutting the front off makes the following message start at offset 0, so the next pass
        // reads it like a fresh payload.
        payload = payload.subspan(static_cast<std::size_t>(next));
    }
    // The loop is left by break, never by return, so this check also runs after a malformed
    // payload.
    checkOutOfSyncDisconnect();
}

void receiveMatchMessage(DataEvent* event)
{
    if (event == nullptr) {
        return;
    }
    const auto data = event->pointers.find(IGameNetwork::KEY_DATA);
    const auto size = event->ints.find(IGameNetwork::KEY_DATA_SIZE);
    const auto sender = event->ints.find(IGameNetwork::KEY_PLAYER_NUMBER);
    // A size of zero or less must be refused before the cast below, which would turn a negative
    // value into an enormous unsigned length.
    if (data == event->pointers.end() || data->second == nullptr || size == event->ints.end() || size->second <= 0
        || sender == event->ints.end()) {
        return;
    }
    // The span only borrows the event's bytes, so they have to stay valid until this call returns.
    readMatchPayload(
        std::span<const uint8_t>(static_cast<const uint8_t*>(data->second), static_cast<std::size_t>(size->second)),
        sender->second);
}
