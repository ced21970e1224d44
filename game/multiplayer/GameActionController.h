// GameActionController: the base of the action controller that the lockstep turn queue owns,
// which carries out the records of the executing turn and writes and reads control messages;
// the base carries the chat line.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/multiplayer/ActionRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The turn queue calls `applyAction` for each record of the executing turn, in turn order;
// the match messages call `sendControlMessage` while writing a control message and
// `onNetworkMessage` for each control message received. All on the game thread.
//
// Chat lines. A chat line's body is 64 bytes: the text, NUL-terminated, zero-filled. The text
// of a reliable chat line is kept under its control sequence for as long as the line is
// pending (LockstepState::pendingControlMessages), so that the once-a-second re-send of the
// frame hook, which writes the body again through `sendControlMessage` with
// LockstepState::resendSequence set, carries the same text instead of an empty line.
class GameActionController : public EventDispatcher {
public:
    // The control-message code of a chat line.
    static constexpr int32_t CHAT_LINE_CODE = 6798;
    // A chat line's body, and the most text bytes it holds (one is left for the NUL).
    static constexpr std::size_t CHAT_BODY_BYTES = 64;
    static constexpr std::size_t CHAT_TEXT_BYTES = CHAT_BODY_BYTES - 1;
    // A text this long or longer is cut to this many characters first.
    static constexpr int CHAT_TEXT_CHARACTERS = 63;
    // How chat lines are shown: the sticky message's tag and its seconds.
    static constexpr int CHAT_MESSAGE_TAG = 65;
    static constexpr float CHAT_MESSAGE_SECONDS = 5.0f;

    using ChatBody = std::array<uint8_t, CHAT_BODY_BYTES>;

    GameActionController();

    // Writes the body of a control message of that code into the frame's packet: here the
    // chat line's (the line being sent, or the kept text of the line being re-sent).
    virtual void sendControlMessage(int32_t code);
    // A received control message that is not a chat line, from the player numbered `sender`;
    // nothing here. `body` holds the message's body as received, which may be fewer bytes
    // than the code's body needs.
    virtual void onGameMessage(int32_t sender, int32_t code, std::span<const uint8_t> body);
    // A received control message from the player numbered `sender`: a chat line is shown
    // labelled with the sender's name; every other code goes to `onGameMessage`.
    virtual void onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body);
    // Sends a chat line as a control message with that reliability, then shows it as the
    // local player's and plays the chat sound.
    virtual void sendChatMessage(const std::string& text, bool reliable);
    // Carries out one record of the executing turn; the result is not used by the queue (0 here).
    virtual int32_t applyAction(const ActionRecord& record);

    // The chat body of a text: a text of 64 bytes or more is cut to its first 63 characters,
    // then to the longest run of whole characters that fits in 63 bytes.
    static ChatBody chatBody(std::string_view text);
    // The text of a received chat body: up to its first NUL, at most 64 bytes.
    static std::string chatText(std::span<const uint8_t> body);
    // The label of a chat line from that player: its name when the game network knows it,
    // else "Player " and the number.
    static std::string chatLabel(int32_t sender);

    // The texts of the reliable chat lines still pending, by control sequence. For tests.
    const std::map<int32_t, ChatBody>& keptChatLines() const { return keptChatBodies; }

protected:
    // Writes one control message of the code through the match messages.
    virtual void writeControlMessage(int32_t code, bool reliable);

private:
    // Forgets the kept texts whose lines are no longer pending.
    void dropAcknowledgedChatLines();

    std::map<int32_t, ChatBody> keptChatBodies;
    // The body of the chat line being written by `sendChatMessage`.
    std::optional<ChatBody> bodyBeingSent;
};
