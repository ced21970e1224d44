// MatchMessages: the lockstep's messages inside a frame's game data: writing a turn message or
// a control message into the packet, and reading a received payload.
#pragma once

#include <cstdint>

class DataEvent;

// The turn message's code; every other code but the acknowledgement's is a control message.
inline constexpr int32_t TURN_MESSAGE_CODE = 6795;

// Appends one message of the code to the frame's packet. The packet is written only during an
// active networked match; no match can be live yet, so nothing is written.
void sendMatchMessage(int32_t code, bool reliable);
// Reads the payload of one game-data event into the turn queue and the controller; with no
// live match there is no payload to read.
void receiveMatchMessage(DataEvent* event);
