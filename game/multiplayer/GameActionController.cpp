#include "game/multiplayer/GameActionController.h"

#include "game/multiplayer/MatchMessages.h"

GameActionController::GameActionController()
{
    className = "GameActionController";
}

void GameActionController::sendControlMessage(int32_t code)
{
    (void)code;
}

void GameActionController::onGameMessage(int32_t code, std::span<const uint8_t> body)
{
    (void)code;
    (void)body;
}

void GameActionController::onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body)
{
    (void)sender;
    if (code == CHAT_LINE_CODE) {
        return;
    }
    onGameMessage(code, body);
}

void GameActionController::sendChatMessage(const std::string& text, bool reliable)
{
    (void)text;
    sendMatchMessage(CHAT_LINE_CODE, reliable);
}

int32_t GameActionController::applyAction(const ActionRecord& record)
{
    (void)record;
    return 0;
}
