// A small terrain-snapshot writer for the tests, over Block::writeSaveRecord: the 521-byte
// header with the grid, map type and seed, then the cells that differ from the generated
// battlefield of that map type and seed (x, then y, then z): a block record for a block that
// is not of a barracks when its type differs from the natural one or it carries a face add-on;
// a removed cell where the natural column has a block and the cell is empty or holds a barracks
// block.
#pragma once

#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace snapshot {

inline constexpr std::size_t headerSize = 521;

inline void putInt32(std::vector<std::uint8_t>& data, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        data[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// A header of the grid, map type and seed and the entry count; no entries.
inline std::vector<std::uint8_t> header(std::int32_t width, std::int32_t height, std::int32_t depth,
    std::uint8_t mapType, std::int32_t seed, std::int32_t count)
{
    std::vector<std::uint8_t> data(headerSize, 0);
    putInt32(data, 433, width);
    putInt32(data, 437, height);
    putInt32(data, 441, depth);
    data[446] = mapType;
    putInt32(data, 449, seed);
    putInt32(data, 453, count);
    return data;
}

// The natural type code of a cell of the map's battlefield on a grid of the height, or -1.
inline std::int32_t naturalCode(const TerrainMap& map, std::int32_t gridHeight, std::int32_t x, std::int32_t y,
    std::int32_t z)
{
    const float h = map.getHeight(x, z);
    std::int32_t n = Terrain::truncateToInt(h);
    if (n < 2) {
        n = 2;
    } else if (n >= gridHeight - 2) {
        n = gridHeight - 3;
    }
    n = std::min(n, gridHeight);
    return y < n ? map.getBlockType(x, y, z, h) : -1;
}

inline std::vector<std::uint8_t> write(const Terrain& terrain)
{
    const TerrainMap& map = *terrain.getMap();
    std::vector<std::uint8_t> data = header(terrain.gridWidth(), terrain.gridHeight(), terrain.gridDepth(),
        static_cast<std::uint8_t>(map.getType()), static_cast<std::int32_t>(map.getSeed()), 0);
    std::int32_t count = 0;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                const Block* block = terrain.blockAt(x, y, z);
                const bool barracks = block != nullptr && block->structure != nullptr
                    && block->structure->kind == StructureKind::barracks;
                const std::int32_t natural = naturalCode(map, terrain.gridHeight(), x, y, z);
                if (block != nullptr && !barracks) {
                    if (block->typeCode != natural || block->hasFaceAddOns()) {
                        BlockRecord record {};
                        block->writeSaveRecord(record);
                        data.insert(data.end(), record.begin(), record.end());
                        ++count;
                    }
                } else if (natural >= 0) {
                    const std::array<std::uint8_t, 4> removed { 0, static_cast<std::uint8_t>(x),
                        static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(z) };
                    data.insert(data.end(), removed.begin(), removed.end());
                    ++count;
                }
            }
        }
    }
    putInt32(data, 453, count);
    return data;
}

} // namespace snapshot
