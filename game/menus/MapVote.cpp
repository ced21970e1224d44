/*
 * Turns a networked match's set-up records into one sorted candidate list; readiness, the vote
 * text and the draw are all worked out from that list. It holds plain pointers into the records of
 * matchPlayerSetups(), so it must not be kept across a change to them. Readiness lives apart, in
 * the lobbyFlags() table keyed by player number. Nothing is stored here: a draw leaves its result
 * in gameState().
 */
#include "game/menus/MapVote.h"

#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"

#include <algorithm>
#include <set>

int32_t MapVote::knownMapType(int32_t proposed)
{
    // Both ends are checked because the number comes from a peer: 0 and 19 pass, while 20 and -5
    // become -1.
    return proposed >= 0 && proposed < mapTypeCount ? proposed : noMapType;
}

std::vector<const MatchPlayerSetup*> MapVote::candidates()
{
    std::vector<const MatchPlayerSetup*> list;
    std::set<int32_t> seen;
    // insert reports whether the number is new, so records numbered 2, 1, 2 leave the first 2 and
    // the 1, sorted below to 1, 2.
    for (const MatchPlayerSetup& setup : matchPlayerSetups())
        if (seen.insert(setup.playerNumber()).second)
            list.push_back(&setup);
    // The numbers are unique by now, so the order is fully determined although std::sort is not
    // stable.
    std::sort(list.begin(), list.end(), [](const MatchPlayerSetup* a, const MatchPlayerSetup* b) {
        return a->playerNumber() < b->playerNumber();
    });
    return list;
}

bool MapVote::everyoneReady(const std::vector<const MatchPlayerSetup*>& list)
{
    // all_of is true for an empty range; without this check a match with no records would count as
    // ready and go on to the draw.
    if (list.empty())
        return false;
    const std::map<int32_t, int32_t>& flags = lobbyFlags();
    return std::all_of(list.begin(), list.end(), [&flags](const MatchPlayerSetup* setup) {
        // A player with no entry in the table counts as not ready, and find adds no entry while
        // looking.
        const auto found = flags.find(setup->playerNumber());
        return found != flags.end() && found->second == readyFlag;
    });
}

bool MapVote::anyoneReady(const std::vector<const MatchPlayerSetup*>& list)
{
    const std::map<int32_t, int32_t>& flags = lobbyFlags();
    return std::any_of(list.begin(), list.end(), [&flags](const MatchPlayerSetup* setup) {
        const auto found = flags.find(setup->playerNumber());
        return found != flags.end() && found->second == readyFlag;
    });
}

std::string MapVote::voteText(const std::vector<const MatchPlayerSetup*>& list)
{
    const std::map<int32_t, int32_t>& flags = lobbyFlags();
    std::string text;
    for (const MatchPlayerSetup* setup : list) {
        const int32_t number = setup->playerNumber();
        std::string proposal = setup->textAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize);
        if (proposal.empty()) {
            // Reached only without a base name: type 7 reads "Map 7", while type 25 falls outside
            // the table and reads as a random location.
            const int32_t type = knownMapType(setup->int32At(MatchPlayerSetup::mapTypeOffset));
            proposal = type == noMapType ? std::string(randomLocationText) : "Map " + std::to_string(type);
        }
        if (!text.empty())
            text += '\n';
        text += "Player " + std::to_string(number) + ": " + proposal;
        const auto found = flags.find(number);
        if (found != flags.end() && found->second == readyFlag)
            text += readyText;
    }
    return text;
}

int32_t MapVote::drawWinner(const std::vector<const MatchPlayerSetup*>& list)
{
    if (list.empty()) {
        appendLog("MapVote::drawWinner - no candidate: nothing drawn");
        return -1;
    }
    // The range comes from the list's size, three candidates giving 0 to 2, so peers agree only if
    // they draw from equal lists.
    const int32_t index = syncedRandomInt(0, static_cast<int32_t>(list.size()) - 1);
    const MatchPlayerSetup* winner = list[static_cast<std::size_t>(std::clamp<int32_t>(
        index, 0, static_cast<int32_t>(list.size()) - 1))];
    copyWinner(*winner);
    appendLog("MapVote::drawWinner - index %d of %zu: player %d", index, list.size(), winner->playerNumber());
    return winner->playerNumber();
}

void MapVote::copyWinner(const MatchPlayerSetup& winner)
{
    GameStateModule& module = gameState();
    const int32_t proposed = winner.int32At(MatchPlayerSetup::mapTypeOffset);
    module.terrainMapType = knownMapType(proposed);
    // A proposal of -1 is stored as it is and logs nothing; 25 is stored as -1 and logged.
    if (module.terrainMapType != proposed)
        appendLog("MapVote::copyWinner - player %d proposed map type %d, which no map has: a random one", winner.playerNumber(), proposed);
    module.baseKey = winner.textAt(MatchPlayerSetup::baseKeyOffset, MatchPlayerSetup::baseKeySize);
    module.baseName = winner.textAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize);
    module.baseImage = winner.textAt(MatchPlayerSetup::baseImageOffset, MatchPlayerSetup::baseImageSize);
}
