// Fuzz target: a whole saved game's data into Terrain::buildFromSavedGame. A snapshot is either
// built (true, no alert) or refused as a whole (false, the recovery's alert once and the
// recovery's battlefield); either way the terrain ends live, and nothing crashes or leaks.
// Grids of the header are folded to at most 24 cells an axis (the sizes stay in or out of
// 1..255 as they were) so that one input builds in milliseconds.
#include "engine/core/Object.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t sizeOffsets[] = { 433, 437, 441 };
constexpr std::int32_t foldedAxis = 24;

std::int32_t readInt32(const std::vector<std::uint8_t>& data, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8
        | static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    std::int32_t alerts = 0;
    battlefieldHooks().showAlert = [&alerts](const std::string&, std::int32_t) { ++alerts; };
    battlefieldHooks().battlefieldGridSize = [] { return std::array<std::int32_t, 3> { 8, 6, 8 }; };
    std::vector<std::uint8_t> bytes(data, data + size);
    for (std::size_t at : sizeOffsets) {
        if (bytes.size() >= at + 4) {
            const std::int32_t value = readInt32(bytes, at);
            if (value > foldedAxis && value <= Terrain::maxGridSize) {
                const std::int32_t folded = value % foldedAxis + 1;
                bytes[at] = static_cast<std::uint8_t>(folded);
                bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
            }
        }
    }
    {
        Terrain terrain(0, 0, 0);
        const bool built = terrain.buildFromSavedGame(std::span<const std::uint8_t>(bytes));
        check(terrain.isBuilt());
        check(built == (alerts == 0));
        check(alerts <= 1);
        // A live terrain is never built again.
        check(!terrain.buildFromSavedGame(std::span<const std::uint8_t>(bytes)));
    }
    deleteDeferredBlocks();
    resetWorldState();
    Object::runPendingDeletions();
    return 0;
}
