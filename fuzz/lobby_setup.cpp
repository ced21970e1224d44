// Lobby messages of arbitrary bytes from a peer, through the game's action controller's store
// and the lobby page's players panel: the first byte picks the code (3451, 3452 or 3453), the
// second the sender, the third the length of the sender's name, which follows; the rest is
// the message body. Players 2 and the sender (when it is not the local player 1) are in the
// match. Afterwards the panel holds at most one row per player with a stored record, every
// row is plain text (no control bytes, no markup) whose name part fits its field, and the
// countdown is never above its start.
#include "engine/core/Object.h"
#include "engine/online/IGameNetwork.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/EquipScreen.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/units/PlayerCommander.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace {

constexpr int32_t LOCAL_PLAYER = 1;
constexpr int32_t OTHER_PLAYER = 2;
constexpr int32_t CODES[] = { 3451, 3452, 3453 };

class LobbyNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return true; }
    bool isMatchActive() const override { return true; }
    int32_t localPlayerId() const override { return LOCAL_PLAYER; }
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        for (const auto& [number, record] : players)
            ids.push_back(number);
        return ids;
    }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool) const override
    {
        const auto found = players.find(number);
        return found != players.end() ? &found->second : nullptr;
    }
    std::map<int32_t, GamePlayerRecord> players;
};

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool isPlain(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F || c == '<' || c == '>')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool catalogues = [] {
        buildRaceCatalogue();
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        installGameStateHooks();
        return true;
    }();
    (void)catalogues;
    if (size < 3)
        return 0;
    const int32_t code = CODES[data[0] % 3];
    const int32_t sender = data[1];
    const std::size_t nameLength = std::min<std::size_t>(data[2], size - 3);
    const std::string name(reinterpret_cast<const char*>(data + 3), nameLength);
    const std::span<const std::uint8_t> body(data + 3 + nameLength, size - 3 - nameLength);

    auto owned = std::make_unique<LobbyNetwork>();
    for (const int32_t number : { OTHER_PLAYER, sender }) {
        if (number == LOCAL_PLAYER)
            continue;
        GamePlayerRecord record;
        record.playerNumber = static_cast<uint8_t>(number);
        record.displayName = number == sender ? name : std::string("Ann");
        owned->players[number] = record;
    }
    setGameNetwork(std::move(owned));
    newGame(GAME_TYPE_COOP);

    auto page = std::make_unique<EquipScreen>();
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.currentScreenId = [] { return KMGameActionController::EQUIP_SCREEN_ID; };
    hooks.currentScreenClassName = [] { return std::string(EquipScreen::pageClassName); };
    hooks.equipScreenOnPlayerStarted = [&page](int32_t player) { page->onPlayerStarted(player); };
    hooks.equipScreenRefreshPlayers = [&page] { page->refreshPlayers(); };
    page->onShow();
    KMGameActionController controller;
    controller.onGameMessage(sender, code, body);
    controller.onGameMessage(sender, code, body);

    const std::vector<std::string> rows = page->playerRowTexts();
    check(rows.size() <= matchPlayerSetups().size());
    check(rows.size() <= 3);
    for (const std::string& row : rows) {
        check(isPlain(row));
        check(row.find('\n') <= EquipScreen::nameFieldBytes + std::string(EquipScreen::readyText).size());
    }
    check(page->getCountdown() <= EquipScreen::countdownSeconds);

    page.reset();
    resetActionControllerHooksForTests();
    for (PlayerCommander* commander : commanders()) {
        if (commander != getLocalCommander())
            commander->destroy(true);
    }
    resetCommandersForTests();
    resetMatchPlayerSetupsForTests();
    gameState().equipReadyFlags.clear();
    Object::runPendingDeletions();
    return 0;
}
