// Fuzz target: bytes taken as a saved game "game<id>.dat" - the whole-file check, then, for
// an accepted file, applying its settings to a game and building a terrain from it. A refused
// file must leave the game without loaded data; an accepted one must name sizes of 1 to 255.
#include "engine/core/Log.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Terrains larger than this on an axis are checked but not built, to bound each input's time.
constexpr std::int32_t builtAxisLimit = 24;

void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "saved_game: invariant of line %d broken\n", line);
        std::abort();
    }
}

std::int32_t axis(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(
        bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Log::setLogToFile(false);
    const std::vector<std::uint8_t> bytes(data, data + size);
    const bool accepted = checkSavedGameBytes(bytes, "fuzz input");
    if (!accepted)
        return 0;
    checkAt(bytes.size() >= SAVED_GAME_HEADER_SIZE, __LINE__);
    const std::int32_t width = axis(bytes, SAVED_GAME_WIDTH_OFFSET);
    const std::int32_t height = axis(bytes, SAVED_GAME_HEIGHT_OFFSET);
    const std::int32_t depth = axis(bytes, SAVED_GAME_DEPTH_OFFSET);
    for (const std::int32_t side : { width, height, depth })
        checkAt(side >= 1 && side <= SAVED_GAME_MAX_AXIS, __LINE__);

    resetGameStateForTests();
    storeGameType(GAME_TYPE_SANDBOX);
    GameStateModule& module = gameState();
    module.loadedGame = bytes;
    module.hasLoadedGame = true;
    applyLoadedGame();
    checkAt(module.gamePhase == GAME_PHASE_PLAYING, __LINE__);
    checkAt(!module.hasLoadedGame && module.loadedGame.empty(), __LINE__);
    if (width <= builtAxisLimit && height <= builtAxisLimit && depth <= builtAxisLimit) {
        Terrain terrain(0, 0, 0);
        terrain.buildFromSavedGame(bytes);
    }
    resetGameStateForTests();
    resetWorldState();
    return 0;
}
