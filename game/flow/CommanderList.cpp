/*
 * Keeps the process-wide list of commanders and, apart from it, a slot for the local player's
 * commander. buildCommanderList empties the list, reuses or makes the local commander, adds one
 * commander for each other player number, applies the set-ups already known and ends with
 * sortCommanderList. The local commander is in both the list and the slot, which is why clearing
 * the list does not lose it. Match set-up records are rebuilt in step with the commanders, and a
 * recorded match takes the place of the network's numbers when one is being replayed.
 */
#include "game/flow/CommanderList.h"

#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/flow/MatchStartRecord.h"
#include "game/units/PlayerCommander.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Returns a reference to the pointer, so the functions here both read and replace the local
// commander through it. Null until one is set or built.
PlayerCommander*& localSlot()
{
    static PlayerCommander* commander = nullptr;
    return commander;
}

// The lowest bit picks the team: number 4 gives 0 + 1 = team 1, number 3 gives 1 + 1 = team 2.
// Consecutive numbers thus land on opposite teams.
int32_t teamOfPlayer(int32_t number)
{
    return (number & 1) + 1;
}

// A race without an entry is rated with the highest score instead of 0.
int32_t automatchScoreOf(int32_t race)
{
    const GameRace* entry = getGameRace(race);
    return entry != nullptr ? entry->automatchScore : getHighestAutomatchScore();
}

// Gives an empty name while the network has no record for the number.
std::string nameOfPlayer(const IGameNetwork& network, int32_t number)
{
    const GamePlayerRecord* record = network.getPlayerByNumber(number, false);
    return record != nullptr ? record->displayName : std::string();
}

} // namespace

// Never destroyed: the commanders still listed when the process ends stay owned by the list
// rather than leaking with a destroyed one.
std::vector<PlayerCommander*>& commanders()
{
    static auto* list = new std::vector<PlayerCommander*>();
    return *list;
}

PlayerCommander* findCommander(int32_t playerNumber)
{
    const auto& list = commanders();
    const auto found = std::find_if(list.begin(), list.end(),
        [playerNumber](const PlayerCommander* commander) { return commander->playerNumber == playerNumber; });
    return found != list.end() ? *found : nullptr;
}

PlayerCommander* getLocalCommander()
{
    return localSlot();
}

void setLocalCommander(PlayerCommander* commander)
{
    localSlot() = commander;
}

void buildCommanderList()
{
    GameStateModule& module = gameState();
    PlayerCommander* local = localSlot();
    // The local commander is passed over because it is reused below; destroying it here would
    // leave the slot pointing at a destroyed object.
    for (PlayerCommander* commander : commanders()) {
        if (commander != local)
            commander->destroy(true);
    }
    commanders().clear();
    matchPlayerSetups().clear();

    const IGameNetwork& network = getGameNetwork();
    // A replay runs offline and takes the recorded match's numbers and choices.
    const MatchStartRecord* replayed = replayedMatchStart();
    const bool connected = network.isConnected() || replayed != nullptr;
    const bool editor = module.gameType == GAME_TYPE_EDITOR;
    if (editor) {
        module.localPlayerNumber = EDITOR_PLAYER_NUMBER;
        module.localTeam = EDITOR_PLAYER_NUMBER;
    } else {
        // The recorded number wins over the network's, and the offline constant serves when there
        // is neither. Everything below compares players against this number, so it is settled
        // first.
        module.localPlayerNumber = replayed != nullptr ? replayed->localPlayer
            : network.isConnected()                    ? network.localPlayerId()
                                                       : OFFLINE_PLAYER_NUMBER;
        module.localTeam = teamOfPlayer(module.localPlayerNumber);
    }
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(module.localPlayerNumber, true));

    const std::string localName = network.getLocalPlayerName();
    if (local != nullptr) {
        // The reused commander is reset before its number, name and team are written, so the reset
        // cannot undo them. Its race is kept and gives the rating.
        local->reset();
        local->setPlayerNumber(module.localPlayerNumber);
        local->name = localName;
        local->team = module.localTeam;
        local->rating = automatchScoreOf(local->race);
        commanders().push_back(local);
    } else {
        auto made = std::make_unique<PlayerCommander>(module.localPlayerNumber, 0);
        made->team = module.localTeam;
        made->name = localName;
        local = made.release();
        commanders().push_back(local);
        // The slot is filled before the saved race and items are applied, so getLocalCommander
        // already answers with the new commander during those calls.
        localSlot() = local;
        Player* player = currentPlayer();
        local->setRace(player != nullptr ? player->getSavedRace() : 0);
        local->rating = automatchScoreOf(local->race);
        if (player != nullptr) {
            // Saved items are handed over just once, when the commander is first made; a reused
            // one does not receive them again here.
            player->applySavedItems(
                [local](int32_t itemId, int32_t uses) { local->addItemCount(itemId, uses, false); });
        }
    }
    fillLocalPlayerSetup();
    // The editor ends with the local commander as the sole entry, so there is nothing to sort.
    if (editor)
        return;

    // In a match with remote players the local commander takes its own record the way every
    // other peer's copy of it takes the record received: the reuse above keeps its race
    // without what choosing it sets (unit types, squad limit), so the copies would differ.
    const std::vector<int32_t> players = network.playerIds();
    const bool remotePlayers = std::any_of(players.begin(), players.end(),
        [&module](int32_t number) { return number != module.localPlayerNumber; });
    if (remotePlayers && connected) {
        // Without a replay this is a default-constructed iterator, which must not be compared with
        // one of the map. The test of replayed in front of the comparison below prevents that.
        const auto recorded = replayed != nullptr ? replayed->setups.find(module.localPlayerNumber)
                                                  : std::map<int32_t, MatchPlayerSetup>::const_iterator();
        if (replayed != nullptr && recorded != replayed->setups.end()) {
            MatchPlayerSetup setup = recorded->second;
            setup.setPlayerNumber(module.localPlayerNumber);
            applyMatchPlayerSetup(setup);
        } else if (const MatchPlayerSetup* own = findMatchPlayerSetup(-1); own != nullptr) {
            applyMatchPlayerSetup(MatchPlayerSetup(*own));
        }
    }

    for (const int32_t number : players) {
        // The local player already has its record and commander from above; a second pair would be
        // a duplicate for the sort to drop.
        if (number == module.localPlayerNumber)
            continue;
        addMatchPlayerSetup(MatchPlayerSetup::placeholder(number, false));
        auto remote = std::make_unique<PlayerCommander>(number, 0);
        remote->team = teamOfPlayer(number);
        remote->name = nameOfPlayer(network, number);
        commanders().push_back(remote.release());
        // A set-up the player already sent gives the new record and commander its choices.
        const auto received = receivedLobbySetups().find(number);
        if (received != receivedLobbySetups().end()) {
            MatchPlayerSetup setup = received->second;
            setup.setPlayerNumber(number);
            applyMatchPlayerSetup(setup);
        }
    }
    const bool online = replayed != nullptr ? replayed->online : network.isInOnlineMatch();
    // True for two or more set-up records outside an online match: two records offline give true,
    // a single record gives false.
    module.localSessionMatch = matchPlayerSetups().size() >= 2 && !online;
    sortCommanderList();
}

void sortCommanderList()
{
    auto& list = commanders();
    // Stability matters for equal team and number: the order of insertion survives, and it decides
    // which duplicate counts as the later one below.
    std::stable_sort(list.begin(), list.end(), [](const PlayerCommander* a, const PlayerCommander* b) {
        if (a->team != b->team)
            return a->team < b->team;
        return a->playerNumber < b->playerNumber;
    });
    const PlayerCommander* local = localSlot();
    std::vector<PlayerCommander*> kept;
    kept.reserve(list.size());
    for (PlayerCommander* commander : list) {
        // Sorting has put duplicates side by side, so comparing with the last kept commander is
        // enough. Of remote A followed by remote B with the same keys, B takes A's place; if
        // either of the two is the local commander, that one stays.
        if (!kept.empty() && kept.back()->team == commander->team
            && kept.back()->playerNumber == commander->playerNumber) {
            PlayerCommander* dropped = kept.back() == local ? commander : kept.back();
            if (dropped == commander) {
                appendLog("CommanderList::sortCommanderList - player %d claims the local player's number: dropped",
                    commander->playerNumber);
            } else {
                kept.back() = commander;
            }
            dropped->destroy(true);
            continue;
        }
        kept.push_back(commander);
    }
    list = std::move(kept);
}

void resetCommandersForTests()
{
    commanders().clear();
    // The slot is emptied before destroy runs, so a call to getLocalCommander from there gets null
    // and not the object being destroyed.
    if (PlayerCommander* local = localSlot()) {
        localSlot() = nullptr;
        local->destroy(false);
    }
}
