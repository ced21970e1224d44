// NPCAIGeometry: the small lookups and distances the unit AI's decisions share - block centres,
// squared distances, whether a path ends at a block, and characters and blocks found by id in
// the terrain's stored order.
#pragma once

#include "game/units/TerrainCharacter.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <array>
#include <cstdint>

inline constexpr float FLANK_MIN_DISTANCE = 100.0f;
inline constexpr float FLANK_MAX_REACH = 250.0f;

inline std::array<float, 3> blockCentre(const Block& block)
{
    return { block.centreX, block.centreY, block.centreZ };
}

inline float squaredDistance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Whether the path's last point lies in the block's cell.
inline bool pathEndsAt(const TerrainPath& path, const Block& block)
{
    if (path.getPointCount() == 0) {
        return false;
    }
    const std::array<float, 3> last = path.getPoints().back().cell;
    const std::array<float, 3> cell = block.getPosition();
    return Terrain::truncateToInt(last[0]) == Terrain::truncateToInt(cell[0])
        && Terrain::truncateToInt(last[1]) == Terrain::truncateToInt(cell[1])
        && Terrain::truncateToInt(last[2]) == Terrain::truncateToInt(cell[2]);
}

// The first alive, unremoved character of the terrain's list with that id (of another team
// than the unit's when `otherTeamOnly`), or none.
inline TerrainCharacter* findLiveCharacter(const TerrainNPC& unit, int32_t id, bool otherTeamOnly)
{
    const Terrain* terrain = unit.getTerrain();
    if (terrain == nullptr) {
        return nullptr;
    }
    for (ITerrainCharacter* entry : terrain->characters) {
        TerrainCharacter* c = TerrainCharacter::of(entry);
        if (c == nullptr || c->unitId != id || c->dead != 0 || c->isDestroyed()) {
            continue;
        }
        if (otherTeamOnly && c->team == unit.team) {
            continue;
        }
        return c;
    }
    return nullptr;
}

// The block of that id at the cell, else the first of that id in the cell's column from
// height 0 up, or none.
inline Block* findBlockById(const Terrain& terrain, int32_t id, const std::array<float, 3>& cell)
{
    const int32_t x = Terrain::truncateToInt(cell[0]);
    const int32_t z = Terrain::truncateToInt(cell[2]);
    Block* block = terrain.blockAt(x, Terrain::truncateToInt(cell[1]), z);
    if (block != nullptr && block->id == id) {
        return block;
    }
    for (int32_t y = 0; y < terrain.gridHeight(); ++y) {
        Block* candidate = terrain.blockAt(x, y, z);
        if (candidate != nullptr && candidate->id == id) {
            return candidate;
        }
    }
    return nullptr;
}
