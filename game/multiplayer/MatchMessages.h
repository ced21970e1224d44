// MatchMessages: the lockstep's messages inside a frame's game data: writing a turn message, a
// control message or an acknowledgement into the packet, and reading a received payload.
//
// A payload is a sequence of messages, each beginning with its int32 code (little-endian):
//   6797 acknowledgement (16 bytes): code, acking player, sequence, message sender.
//   6795 turn message: the code, then blocks up to the payload's end. A block is seven int32
//        (player, count, then three fields and a checksum or sums) followed by `count` 52-byte
//        action records. Relay blocks (players this device considers lost) come first, the
//        sender's own block last:
//          own:   player, count, checksumTurn, lastTurnIncluded, completeTurn, executedTurn,
//                 checksum
//          relay: player, count, reporters, lastTurnIncluded, lastTurnReceived, actionTypeSum,
//                 actionTypeSum
//        A bare code (no block) is sent while the latest turn is below 1.
//   other codes: control messages: code, sender, sequence (0 when not numbered), reliable flag,
//        then for a reliable message the body length, then the body the controller writes.
// A payload holds any number of acknowledgements, then one turn message (running to the end)
// or a control message (an unreliable one runs to the end; a reliable one may be followed by
// further messages).
//
// Everything in a payload is outside input. The reader never reads past the payload: a cut
// block header, record, acknowledgement or control header ends the reading of that payload with
// a log line, as do a negative count, records beyond the payload and a body length outside it.
// A block's records must carry the block's player; a control message's sender must be the
// player the transport delivered it from.
#pragma once

#include <cstdint>
#include <span>

class DataEvent;

// The turn message's code, and the acknowledgement's; every other code is a control message.
inline constexpr int32_t TURN_MESSAGE_CODE = 6795;
inline constexpr int32_t ACKNOWLEDGEMENT_CODE = 6797;
// Sizes of the fixed parts.
inline constexpr int32_t ACKNOWLEDGEMENT_BYTES = 16;
inline constexpr int32_t TURN_BLOCK_HEADER_BYTES = 28;
inline constexpr int32_t CONTROL_HEADER_BYTES = 16;
// The first sequence number a reliable control message gets.
inline constexpr int32_t FIRST_CONTROL_SEQUENCE = 2;

// Appends one message of the code to the frame's packet, only during an active networked
// match: the turn message (6795, with every held record a peer may lack) or a control message
// whose body the installed controller writes. A reliable control message is numbered and kept
// pending until every remote player acknowledges it; a newer one waits while an older one is
// pending (the frame hook re-sends the lowest pending message once a second).
void sendMatchMessage(int32_t code, bool reliable);
// Appends an acknowledgement of a control message, unless its sender is the local player.
void sendAcknowledgement(int32_t sequence, int32_t messageSender);
// Reads the payload of one game-data event ("data", "dataSize", "playerNumber") into the turn
// queue and the controller, then runs the out-of-sync check.
void receiveMatchMessage(DataEvent* event);
// The same reading for a payload from the player numbered `sender`.
void readMatchPayload(std::span<const uint8_t> payload, int32_t sender);
// While the controller writes a control message's body: the sequence number of the message
// (0 for an unreliable one). A controller that keeps a reliable message's content until it is
// acknowledged finds it by this number on a re-send; 0 outside a body.
int32_t controlSequenceBeingWritten();
