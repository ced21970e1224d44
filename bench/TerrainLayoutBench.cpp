// Laying out a 100 x 30 x 25 terrain at build stage 2 with Terrain::createBlockAt, against
// making the same blocks and storing them in a flat x-y-z array.
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t layoutX = 100;
constexpr std::int32_t layoutY = 30;
constexpr std::int32_t layoutZ = 25;
constexpr std::int32_t rockType = 42;

// Target: within 2x of BM_FlatBlockArrayLayout (placement while building skips every check
// and event; what remains is the cell, the chunk list and the block's position).
void BM_TerrainLayoutAtBuildStage(benchmark::State& state)
{
    resetWorldState();
    for (auto _ : state) {
        state.PauseTiming();
        auto terrain = std::make_unique<Terrain>(layoutX, layoutY, layoutZ);
        state.ResumeTiming();
        for (std::int32_t x = 0; x < layoutX; ++x) {
            for (std::int32_t y = 0; y < layoutY; ++y) {
                for (std::int32_t z = 0; z < layoutZ; ++z) {
                    benchmark::DoNotOptimize(terrain->createBlockAt(rockType, x, y, z, 0, -1));
                }
            }
        }
        state.PauseTiming();
        terrain.reset();
        deleteDeferredBlocks();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * layoutX * layoutY * layoutZ);
}
BENCHMARK(BM_TerrainLayoutAtBuildStage)->Unit(benchmark::kMillisecond);

void BM_FlatBlockArrayLayout(benchmark::State& state)
{
    resetWorldState();
    // The blocks take their ids from a terrain, as the terrain's own do.
    Terrain idSource(0, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Block>> cells(static_cast<std::size_t>(layoutX * layoutY * layoutZ));
        state.ResumeTiming();
        for (std::int32_t x = 0; x < layoutX; ++x) {
            for (std::int32_t y = 0; y < layoutY; ++y) {
                for (std::int32_t z = 0; z < layoutZ; ++z) {
                    std::unique_ptr<Block> block = createBlock(&idSource, rockType, 0, -1);
                    block->setGridPosition(x, y, z);
                    cells[static_cast<std::size_t>((x * layoutY + y) * layoutZ + z)] = std::move(block);
                }
            }
        }
        benchmark::DoNotOptimize(cells.data());
        state.PauseTiming();
        cells.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * layoutX * layoutY * layoutZ);
}
BENCHMARK(BM_FlatBlockArrayLayout)->Unit(benchmark::kMillisecond);

} // namespace
