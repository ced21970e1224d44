// Fuzz target: a byte stream of edits (place, remove, damage, end of turn, playable area) on a
// small live terrain, and placements on a terrain being built. After every edit: each block is
// in exactly one cell, falling, or removed; the indexes and chunk lists match the grid; and no
// event fires during a build.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ReferenceObject.h"
#include "game/world/Block.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Plays the input as 7-byte edits on two terrains: a seeded live one, and an empty one that stays
// in its building state and takes only the default edits. The first byte of the input is the seed,
// and byte 0 of an edit picks the action. After each edit checkInvariants compares the grid of the
// live terrain with its team, kind, chunk, active and falling lists, in both directions. The
// deferred list is shared by both terrains, so removals from either show up there.
constexpr std::int32_t sizeX = 6;
constexpr std::int32_t sizeY = 5;
constexpr std::int32_t sizeZ = 6;
constexpr std::size_t editBytes = 7;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

struct EventCounter : ReferenceObject {
    int heard = 0;
    void hear(Event*) { ++heard; }
};

std::size_t count(const std::vector<Block*>& list, const Block* block)
{
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), block));
}

// Ordinary terrain blocks are kept out of the team and kind indexes; a rare mineral deposit is the
// exception.
bool isIndexed(const Block& block)
{
    return block.kind != BlockKind::terrain || block.typeCode == BlockType::rareMineralDeposit;
}

void checkInvariants(const Terrain& terrain)
{
    // Cells: a block sits in one cell only (shared blocks aside), whole and not removed.
    std::map<std::int32_t, int> cellsOf;
    std::size_t listed = 0;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                const Block* block = terrain.blockAt(x, y, z);
                if (block == nullptr || block->shared != 0) {
                    continue;
                }
                check(block->removed == 0 && block->falling == 0);
                check(block->gridX == x && block->gridY == y && block->gridZ == z);
                // Keyed by id, so two different blocks with the same id fail here as well as one
                // block in two cells.
                check(++cellsOf[block->id] == 1);
                check(count(terrain.chunkBlocksOf(terrain.chunkAtCell(x, y, z)), block) == 1);
                if (isIndexed(*block)) {
                    auto team = terrain.blocksByTeam.find(block->team);
                    auto kind = terrain.blocksByKind.find(block->kind);
                    check(team != terrain.blocksByTeam.end() && count(team->second, block) == 1);
                    check(kind != terrain.blocksByKind.end() && count(kind->second, block) == 1);
                    ++listed;
                }
                // Holds for every unshared block, indexed or not: listed once if active, otherwise
                // not at all.
                check(count(terrain.activeBlocks, block) == (block->active != 0 ? 1u : 0u));
            }
        }
    }
    // Indexes: nothing listed that is not in its cell.
    std::size_t inTeams = 0;
    for (const auto& [team, list] : terrain.blocksByTeam) {
        for (const Block* block : list) {
            check(block->team == team && block->removed == 0);
            // The other direction: a team entry must still be the block that stands in its cell.
            check(terrain.blockAt(block->gridX, block->gridY, block->gridZ) == block);
            ++inTeams;
        }
    }
    std::size_t inKinds = 0;
    for (const auto& [kind, list] : terrain.blocksByKind) {
        for (const Block* block : list) {
            check(block->kind == kind && block->removed == 0);
            ++inKinds;
        }
    }
    // The grid walk found every indexed block once in both indexes, so equal totals leave no room
    // for extra entries. With 5 indexed blocks, a kind index holding 6 has a stale or repeated
    // one.
    check(inTeams == listed && inKinds == listed);
    for (const Block* block : terrain.fallingBlocks) {
        check(block->falling != 0 && block->removed == 0);
    }
    // Removed blocks wait on the deferred list, once each.
    for (const Block* block : deferredBlocks()) {
        check(block->removed != 0 && count(deferredBlocks(), block) == 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    {
        std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(size > 0 ? data[0] : 0).build(sizeX, sizeY, sizeZ);
        // Never told that building is over, so the listeners below must stay silent for the whole
        // run.
        Terrain building(sizeX, sizeY, sizeZ);
        EventCounter buildEvents;
        building.addEventListener(TerrainEvent::blockPlaced, Functor(&buildEvents, &EventCounter::hear));
        building.addEventListener(TerrainEvent::blockRemoved, Functor(&buildEvents, &EventCounter::hear));
        for (std::size_t at = 1; at + editBytes <= size; at += editBytes) {
            const std::uint8_t* edit = data + at;
            // Cells a little past the grid on every side, as a peer's bytes may name.
            const std::int32_t x = static_cast<std::int32_t>(edit[2] % (sizeX + 4)) - 2;
            // Byte 0 gives -2 and byte 8 gives 6, where the last row is 4.
            const std::int32_t y = static_cast<std::int32_t>(edit[3] % (sizeY + 4)) - 2;
            const std::int32_t z = static_cast<std::int32_t>(edit[4] % (sizeZ + 4)) - 2;
            const std::int32_t team = edit[5];
            const std::int32_t player = static_cast<std::int8_t>(edit[6]);
            switch (edit[0] % 8) {
            case 0:
            case 1:
                terrain->createBlockAt(edit[1], x, y, z, team, player);
                break;
            case 2:
                terrain->removeBlockAt(x, y, z);
                break;
            case 3:
                if (Block* block = terrain->blockAt(x, y, z)) {
                    float damage = 0.0f;
                    // The damage takes bytes 3 to 6, which also hold y, z, team and player, so it
                    // can be any float, NaN included.
                    std::memcpy(&damage, edit + 3, sizeof damage);
                    block->takeDamage(damage, edit[1], static_cast<float>(edit[6]) / 255.0f);
                }
                break;
            case 4:
                if (Block* block = terrain->blockAt(x, y, z)) {
                    terrain->removeBlock(block);
                }
                break;
            case 5:
                // The area is 0 to 7 cells wide and deep. The last argument is 0 to 0.1, and
                // negative only for byte 255: 3/30 - (1/30 + 1) is about -0.93.
                terrain->setPlayableArea(x, x + edit[5] % 8, z, z + edit[6] % 8,
                    static_cast<float>(edit[1] % 4) / 30.0f - (edit[1] == 255 ? 1.0f / 30.0f + 1.0f : 0.0f));
                break;
            case 6:
                terrain->advancePlayableArea();
                // Deferred blocks are deleted only by this edit and at the end, so the other edits
                // leave removed blocks for the checks to read.
                deleteDeferredBlocks();
                break;
            default:
                building.createBlockAt(edit[1], x, y, z, team, player);
                // Flipping the lowest bit names the neighbour in x, 2 for 3 and 3 for 2, so the
                // block just placed stays.
                building.removeBlockAt(x ^ 1, y, z);
                // The count is never reset, so a single event from any build edit is enough to
                // fail.
                check(buildEvents.heard == 0);
                checkInvariants(building);
                break;
            }
            checkInvariants(*terrain);
        }
    }
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    return 0;
}
