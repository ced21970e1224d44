/*
 * Sends, re-sends and shows chat lines. sendChatMessage sets the body aside and asks the match
 * messages to write a control message; they call back into sendControlMessage, which puts the
 * bytes into the packet. The lockstep state tells whether a call is a re-send and which lines are
 * still pending, and kept texts are dropped by it. Received lines come in through
 * onNetworkMessage.
 */
#include "game/multiplayer/GameActionController.h"

#include "engine/core/Log.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/multiplayer/ChatSound.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* LOCAL_CHAT_LABEL = "You: ";
constexpr const char* UNKNOWN_PLAYER_LABEL = "Player ";

// The line goes into the log too: the match's chat, sent and received, can be read after it.
void showChatLine(const std::string& line)
{
    appendLog("GameActionController::showChatLine - %s", line.c_str());
    CorvaneApplication::showStickyMessage(
        line, GameActionController::CHAT_MESSAGE_TAG, GameActionController::CHAT_MESSAGE_SECONDS);
    playSound(chatSoundName());
}

} // namespace

GameActionController::GameActionController()
{
    className = "GameActionController";
}

GameActionController::ChatBody GameActionController::chatBody(std::string_view text)
{
    std::string cut(text);
    // Up to 63 bytes pass uncut. The second cut matters for multi-byte text: 63 characters of
    // three bytes are 189 bytes, of which the first 21 characters fit.
    if (cut.size() >= CHAT_BODY_BYTES) {
        cut = utf8Slice(cut, 0, CHAT_TEXT_CHARACTERS);
        if (cut.size() > CHAT_TEXT_BYTES) {
            cut = std::string(cutAtCharacterBoundary(cut, CHAT_TEXT_BYTES));
        }
    }
    // Zero-filled, and at most 63 bytes are copied, so the last byte is always the NUL.
    ChatBody body {};
    std::memcpy(body.data(), cut.data(), std::min(cut.size(), CHAT_TEXT_BYTES));
    return body;
}

std::string GameActionController::chatText(std::span<const uint8_t> body)
{
    // A body without a NUL is read to its end or to 64 bytes, whichever comes first; an empty body
    // gives an empty text.
    const std::size_t size = std::min(body.size(), CHAT_BODY_BYTES);
    const auto end = std::find(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size), uint8_t { 0 });
    return std::string(body.begin(), end);
}

std::string GameActionController::chatLabel(int32_t sender)
{
    const GamePlayerRecord* player = getGameNetwork().getPlayerByNumber(sender, false);
    if (player != nullptr && !player->displayName.empty()) {
        return player->displayName;
    }
    return UNKNOWN_PLAYER_LABEL + std::to_string(sender);
}

void GameActionController::writeControlMessage(int32_t code, bool reliable)
{
    sendMatchMessage(code, reliable);
}

void GameActionController::dropAcknowledgedChatLines()
{
    const auto& pending = lockstepState().pendingControlMessages;
    // A sequence that is pending under another code does not keep a chat text alive either.
    std::erase_if(keptChatBodies, [&pending](const auto& entry) {
        const auto found = pending.find(entry.first);
        return found == pending.end() || found->second != CHAT_LINE_CODE;
    });
}

void GameActionController::sendControlMessage(int32_t code)
{
    if (code != CHAT_LINE_CODE) {
        return;
    }
    // All 64 bytes are written in every case, as zeros when no text is found for the line.
    ChatBody body {};
    const int32_t resending = lockstepState().resendSequence;
    // A nonzero resendSequence marks a re-send, and then only the kept text counts, even while
    // another line is being sent.
    if (resending != 0) {
        dropAcknowledgedChatLines();
        if (const auto kept = keptChatBodies.find(resending); kept != keptChatBodies.end()) {
            body = kept->second;
        }
    } else if (bodyBeingSent) {
        body = *bodyBeingSent;
    }
    getGameNetwork().writePacketBytes(body.data(), static_cast<int32_t>(body.size()), false);
}

void GameActionController::onGameMessage(int32_t sender, int32_t code, std::span<const uint8_t> body)
{
    (void)sender;
    (void)code;
    (void)body;
}

void GameActionController::onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body)
{
    if (code != CHAT_LINE_CODE) {
        onGameMessage(sender, code, body);
        return;
    }
    showChatLine(chatLabel(sender) + ": " + chatText(body));
}

void GameActionController::sendChatMessage(const std::string& text, bool reliable)
{
    const LockstepState& s = lockstepState();
    dropAcknowledgedChatLines();
    const ChatBody body = chatBody(text);
    // Read before the write, as a changed value afterwards is the sign that the line got a
    // sequence of its own.
    const int32_t sequenceBefore = s.controlSequence;
    const bool newReliableLine = reliable && s.resendSequence == 0;
    // Must be set before writeControlMessage, during which sendControlMessage may ask for it, and
    // cleared afterwards so that no later message picks it up.
    bodyBeingSent = body;
    writeControlMessage(CHAT_LINE_CODE, reliable);
    bodyBeingSent.reset();
    // A new reliable line took the next sequence and waits for its acknowledgements (it may
    // not even have been written yet, held back behind older pending messages).
    if (newReliableLine && s.controlSequence != sequenceBefore) {
        const auto pending = s.pendingControlMessages.find(s.controlSequence);
        if (pending != s.pendingControlMessages.end() && pending->second == CHAT_LINE_CODE) {
            keptChatBodies[s.controlSequence] = body;
        }
    }
    // Shows the text uncut, while the other players receive at most 63 bytes of it.
    showChatLine(LOCAL_CHAT_LABEL + text);
}

int32_t GameActionController::applyAction(const ActionRecord& record)
{
    (void)record;
    return 0;
}
