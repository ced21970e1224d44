#include "game/world/TerrainShape.h"

TerrainShape::TerrainShape()
{
    className = "TerrainShape";
}

TerrainShape::TerrainShape(
    Terrain* owner, std::int32_t cx, std::int32_t cy, std::int32_t cz, const std::array<float, 3>& centre)
    : ownerTerrain(owner)
    , chunkCoords { cx, cy, cz }
    , chunkCentre(centre)
{
    className = "TerrainShape";
}
