// Building a battlefield: generating a 100 x 30 x 25 jungle (map type 7) with its trees and
// mineral cubes against placing the same (cell, code) list through the same calls, and loading
// a saved game's snapshot of 2,000 block records against generating its map alone.
#include "engine/core/Object.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"
#include "tests/game/world/SnapshotWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t width = 100;
constexpr std::int32_t height = 30;
constexpr std::int32_t depth = 25;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t flatPlains = 6;
constexpr std::int32_t seed = 1234;
constexpr std::int32_t wallType = 54;
constexpr std::int32_t recordCount = 2000;

struct CellCode {
    std::int32_t x, y, z, code;
};

// Every cell of the generated battlefield that holds a block of its own, with its code.
std::vector<CellCode> generatedCells()
{
    resetWorldState();
    Terrain terrain(width, height, depth);
    terrain.generate(jungle, seed);
    std::vector<CellCode> cells;
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t z = 0; z < depth; ++z) {
                if (const Block* block = terrain.blockAt(x, y, z)) {
                    cells.push_back({ x, y, z, block->typeCode });
                }
            }
        }
    }
    return cells;
}

void tearDown()
{
    deleteDeferredBlocks();
    Object::runPendingDeletions();
}

// Target: within 1.5x of BM_PlaceTheSameCellCodes (generation adds the map, the noise, the
// shared interior blocks, the tree shapes and the mineral step over the same placements).
void BM_GenerateJungleBattlefield(benchmark::State& state)
{
    for (auto _ : state) {
        resetWorldState();
        auto terrain = std::make_unique<Terrain>(width, height, depth);
        terrain->generate(jungle, seed);
        benchmark::DoNotOptimize(terrain->getBuildStage());
        state.PauseTiming();
        terrain.reset();
        tearDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateJungleBattlefield)->Unit(benchmark::kMillisecond);

void BM_PlaceTheSameCellCodes(benchmark::State& state)
{
    const std::vector<CellCode> cells = generatedCells();
    tearDown();
    for (auto _ : state) {
        resetWorldState();
        auto terrain = std::make_unique<Terrain>(width, height, depth);
        for (const CellCode& cell : cells) {
            std::unique_ptr<Block> block = createBlock(terrain.get(), cell.code, 0, -1);
            if (block != nullptr && terrain->placeBlock(block.get(), cell.x, cell.y, cell.z) != nullptr) {
                block.release();
            }
        }
        terrain->setBuildStage(Terrain::buildStageAdditions);
        terrain->setBuildStage(Terrain::buildStageLive);
        for (std::int32_t x = 0; x < width; ++x) {
            for (std::int32_t z = 0; z < depth; ++z) {
                for (std::int32_t y = 0; y < height; ++y) {
                    if (terrain->blockAt(x, y, z) != nullptr) {
                        terrain->updateFacesAround(x, y, z);
                    }
                }
                terrain->updateColumnShade(x, z, nullptr);
            }
        }
        terrain->refreshPower();
        benchmark::DoNotOptimize(terrain->getBuildStage());
        state.PauseTiming();
        terrain.reset();
        tearDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceTheSameCellCodes)->Unit(benchmark::kMillisecond);

// A saved game of the flat map with a wall on 2,000 columns.
std::vector<std::uint8_t> savedGame()
{
    resetWorldState();
    Terrain terrain(width, height, depth);
    terrain.generate(flatPlains, seed);
    std::int32_t placed = 0;
    for (std::int32_t x = 0; x < width && placed < recordCount; ++x) {
        for (std::int32_t z = 0; z < depth && placed < recordCount; ++z) {
            const Block* ground = terrain.findBlockBelow(x, height - 1, z);
            if (ground != nullptr && terrain.createBlockAt(wallType, x, ground->gridY + 1, z, 1, 0) != nullptr) {
                ++placed;
            }
        }
    }
    std::vector<std::uint8_t> data = snapshot::write(terrain);
    return data;
}

// Target: within 1.3x of BM_GenerateTheSnapshotsMap (the load generates the same columns and
// adds 2,000 records, each a block made, placed and read).
void BM_LoadSnapshotOf2000Records(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = savedGame();
    tearDown();
    for (auto _ : state) {
        resetWorldState();
        auto terrain = std::make_unique<Terrain>(0, 0, 0);
        benchmark::DoNotOptimize(terrain->buildFromSavedGame(data));
        state.PauseTiming();
        terrain.reset();
        tearDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSnapshotOf2000Records)->Unit(benchmark::kMillisecond);

void BM_GenerateTheSnapshotsMap(benchmark::State& state)
{
    for (auto _ : state) {
        resetWorldState();
        auto terrain = std::make_unique<Terrain>(width, height, depth);
        terrain->generate(flatPlains, seed);
        benchmark::DoNotOptimize(terrain->getBuildStage());
        state.PauseTiming();
        terrain.reset();
        tearDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateTheSnapshotsMap)->Unit(benchmark::kMillisecond);

} // namespace
