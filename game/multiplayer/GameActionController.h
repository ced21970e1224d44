// GameActionController: the base of the action controller that the lockstep turn queue owns,
// which carries out the records of the executing turn and writes and reads control messages.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/multiplayer/ActionRecord.h"

#include <cstdint>
#include <span>
#include <string>

// The turn queue calls `applyAction` for each record of the executing turn, in turn order;
// the match messages call `sendControlMessage` while writing a control message and
// `onNetworkMessage` for each control message received. All on the game thread.
class GameActionController : public EventDispatcher {
public:
    // The control-message code of a chat line.
    static constexpr int32_t CHAT_LINE_CODE = 6798;

    GameActionController();

    // Writes the body of a control message of that code into the frame's packet; nothing here.
    virtual void sendControlMessage(int32_t code);
    // A received control message that is not a chat line; nothing here. `body` holds the bytes
    // that remain in the payload, which may be fewer than the code's body needs.
    virtual void onGameMessage(int32_t code, std::span<const uint8_t> body);
    // A received control message from the player numbered `sender`: a chat line is not a game
    // message; every other code goes to `onGameMessage`.
    virtual void onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body);
    // Sends a chat line as a control message with that reliability.
    virtual void sendChatMessage(const std::string& text, bool reliable);
    // Carries out one record of the executing turn; the result is not used by the queue (0 here).
    virtual int32_t applyAction(const ActionRecord& record);
};
