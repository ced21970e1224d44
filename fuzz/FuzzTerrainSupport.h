// What the terrain fuzz targets share: a live terrain built from fuzzed column heights with
// its walk graph, a walking character, and a hard stop on a broken invariant.
#pragma once

#include "game/world/Block.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fuzzterrain {

inline void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Rock for the filled levels; every eighth column is water on top, every fifth a building.
inline constexpr std::int32_t rock = 42;
inline constexpr std::int32_t water = 32;
inline constexpr std::int32_t wall = 54;

// Reads the grid size from three bytes and one height byte per column (missing bytes are 0),
// lays the columns out while building, makes the terrain live and brings every face up to date.
// `used` receives the number of bytes read.
inline std::unique_ptr<Terrain> buildTerrain(
    const std::uint8_t* data, std::size_t size, std::int32_t maxSide, std::int32_t maxHeight, std::size_t& used)
{
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : (at++, 0); };
    const std::int32_t w = 1 + next() % maxSide;
    const std::int32_t h = 1 + next() % maxHeight;
    const std::int32_t d = 1 + next() % maxSide;
    auto terrain = std::make_unique<Terrain>(w, h, d);
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t z = 0; z < d; ++z) {
            const std::uint8_t byte = next();
            const std::int32_t column = byte % (h + 1);
            for (std::int32_t y = 0; y < column; ++y) {
                std::int32_t type = rock;
                if (y == column - 1 && byte % 8 == 7) {
                    type = water;
                } else if (y == column - 1 && byte % 5 == 4) {
                    type = wall;
                }
                terrain->createBlockAt(type, x, y, z, byte % 3, -1);
            }
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t z = 0; z < d; ++z) {
                terrain->updateFacesAround(x, y, z);
            }
        }
    }
    used = std::min(at, size);
    return terrain;
}

class Walker : public ITerrainCharacter {
public:
    std::int32_t characterId() const override { return 1; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return cell; }
    std::int32_t getAttachedFaceIndex() const override { return face; }
    std::int32_t movementMode() const override { return mode; }
    bool ignoresStrength() const override { return ignores; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return position; }

    std::int32_t team = 1;
    std::array<float, 3> cell { 0.0f, 0.0f, 0.0f };
    std::int32_t face = 0;
    std::int32_t mode = ITerrainCharacter::MOVE_ORDINARY;
    bool ignores = false;
    std::array<float, 3> position { 25.0f, 50.0f, 25.0f };
};

} // namespace fuzzterrain
