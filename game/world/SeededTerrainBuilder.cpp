#include "game/world/SeededTerrainBuilder.h"

#include "game/world/Terrain.h"

#include <algorithm>

SeededTerrainBuilder::SeededTerrainBuilder(std::uint32_t seed)
    : state(seed)
{
}

std::uint32_t SeededTerrainBuilder::next()
{
    // A 32-bit linear congruential step (Numerical Recipes constants), wrapping modulo 2^32.
    state = state * 1664525u + 1013904223u;
    return state;
}

std::int32_t SeededTerrainBuilder::nextColumnHeight(std::int32_t gridHeight)
{
    // The high bits of an LCG are the well mixed ones.
    const std::uint32_t span = static_cast<std::uint32_t>(maxColumnHeight - minColumnHeight + 1);
    const auto columnHeight = static_cast<std::int32_t>((next() >> 16) % span) + minColumnHeight;
    return std::min(columnHeight, gridHeight);
}

std::unique_ptr<Terrain> SeededTerrainBuilder::build(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    auto terrain = std::make_unique<Terrain>(width, height, depth);
    if (!terrain->hasGrid()) {
        return nullptr;
    }
    terrain->setBuildStage(Terrain::buildStageNatural);
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t z = 0; z < depth; ++z) {
            const std::int32_t columnHeight = nextColumnHeight(height);
            for (std::int32_t y = 0; y < columnHeight; ++y) {
                terrain->createBlockAt(y == columnHeight - 1 ? topType : fillType, x, y, z, 0, -1);
            }
        }
    }
    terrain->setBuildStage(Terrain::buildStageAdditions);
    terrain->setBuildStage(Terrain::buildStageLive);
    // The faces, walk links and corner shading of the laid-out terrain, once, cell by cell.
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t z = 0; z < depth; ++z) {
                terrain->updateFacesAround(x, y, z);
            }
        }
    }
    return terrain;
}
