// Lobby payloads of arbitrary bytes handed to the game state as the lobby messages hand them:
// the first byte picks the remote players of the match, every following 492 bytes are one
// player's set-up record (a shorter rest is refused), applied to the stored record of the
// number it names, and a commander claiming that number joins the list before it is sorted.
// Afterwards the list runs by team, then number, without duplicates and with the local
// commander, and every stored record names a race 0-4 and keeps its texts NUL-terminated.
#include "engine/core/Object.h"
#include "engine/online/IGameNetwork.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameRace.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/units/PlayerCommander.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>

namespace {

constexpr int32_t LOCAL_PLAYER = 1;
constexpr int32_t PLAYER_BITS = 8;

class LobbyNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return true; }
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool catalogues = [] {
        buildRaceCatalogue();
        buildEquipmentCatalogue();
        installGameStateHooks();
        return true;
    }();
    (void)catalogues;
    if (size == 0)
        return 0;
    auto network = std::make_unique<LobbyNetwork>();
    for (int32_t bit = 0; bit < PLAYER_BITS; ++bit) {
        if ((data[0] >> bit) & 1) {
            GamePlayerRecord record;
            record.playerNumber = static_cast<uint8_t>(bit + 1);
            network->players[bit + 1] = record;
        }
    }
    setGameNetwork(std::move(network));
    newGame(GAME_TYPE_COOP);

    std::span<const std::uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        MatchPlayerSetup setup;
        if (!MatchPlayerSetup::readFrom(rest, setup))
            break;
        rest = rest.subspan(MatchPlayerSetup::byteSize);
        applyMatchPlayerSetup(setup);
        auto claimant = std::make_unique<PlayerCommander>(setup.playerNumber(), 0);
        claimant->team = (setup.playerNumber() & 1) + 1;
        commanders().push_back(claimant.release());
    }
    sortCommanderList();

    const auto& list = commanders();
    check(std::find(list.begin(), list.end(), getLocalCommander()) != list.end());
    for (std::size_t i = 1; i < list.size(); ++i) {
        const PlayerCommander& a = *list[i - 1];
        const PlayerCommander& b = *list[i];
        check(a.team < b.team || (a.team == b.team && a.playerNumber < b.playerNumber));
    }
    for (const MatchPlayerSetup& stored : matchPlayerSetups()) {
        const int32_t race = stored.int32At(MatchPlayerSetup::raceOffset);
        check(race >= 0 && race < 5);
        for (const std::size_t end : { MatchPlayerSetup::baseKeyOffset + MatchPlayerSetup::baseKeySize,
                 MatchPlayerSetup::baseNameOffset + MatchPlayerSetup::baseNameSize,
                 MatchPlayerSetup::baseImageOffset + MatchPlayerSetup::baseImageSize }) {
            check(stored.bytes[end - 1] == 0);
        }
    }
    // Each input starts from nothing: every commander goes, the local one too.
    for (PlayerCommander* commander : commanders()) {
        if (commander != getLocalCommander())
            commander->destroy(true);
    }
    resetCommandersForTests();
    matchPlayerSetups().clear();
    Object::runPendingDeletions();
    return 0;
}
