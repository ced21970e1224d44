// Fuzz target: bytes as the match's set-up records - a count, then for each record its bytes
// (player number, map type and texts included, any of them garbage) - through the map vote
// and the copy of the winner into the game state. The vote must take exactly one counted draw
// (none without a record), choose a record of the list, read a map type of the table or -1,
// and keep every text within its field.
#include "engine/core/RandomGenerator.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MapVote.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

constexpr std::size_t maxRecords = 8;

void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "map_vote: invariant of line %d broken\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetMatchPlayerSetupsForTests();
    resetGameStateForTests();
    if (size < 1)
        return 0;
    const std::size_t count = data[0] % (maxRecords + 1);
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    for (std::size_t i = 0; i < count; ++i) {
        MatchPlayerSetup setup;
        // A short record is padded with zeros, as a received one would be refused.
        const std::size_t taken = std::min(rest.size(), MatchPlayerSetup::byteSize);
        std::copy_n(rest.begin(), taken, setup.bytes.begin());
        rest = rest.subspan(taken);
        addMatchPlayerSetup(setup);
        // A flag byte past the record marks the player ready when odd.
        if (!rest.empty()) {
            if ((rest[0] & 1) != 0)
                lobbyFlags()[setup.playerNumber()] = MapVote::readyFlag;
            rest = rest.subspan(1);
        }
    }
    const auto list = MapVote::candidates();
    check(list.size() <= count);
    for (std::size_t i = 1; i < list.size(); ++i)
        check(list[i - 1]->playerNumber() < list[i]->playerNumber());
    (void)MapVote::everyoneReady(list);
    const std::string text = MapVote::voteText(list);
    check(text.size() <= list.size() * 256);
    setSyncedRandomSeed(static_cast<std::int32_t>(size));
    const std::int32_t winner = MapVote::drawWinner(list);
    check(syncedRandomCount() == (list.empty() ? 0 : 1));
    if (list.empty()) {
        check(winner == -1);
        return 0;
    }
    check(std::any_of(list.begin(), list.end(), [winner](const MatchPlayerSetup* s) { return s->playerNumber() == winner; }));
    const GameStateModule& module = gameState();
    check(module.terrainMapType == -1 || (module.terrainMapType >= 0 && module.terrainMapType < MapVote::mapTypeCount));
    check(module.baseKey.size() <= MatchPlayerSetup::baseKeySize);
    check(module.baseName.size() <= MatchPlayerSetup::baseNameSize);
    check(module.baseImage.size() <= MatchPlayerSetup::baseImageSize);
    check(module.baseKey.find('\0') == std::string::npos);
    return 0;
}
