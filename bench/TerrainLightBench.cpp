// Spreading one light of radius 1000 (a reach of 20 cells) through a 41 x 3 x 41 terrain with
// rock and ice walls with Terrain::spreadLight (withdrawal, best-first flood over the shared node
// pool with a sorted open list, contributions), against a textbook Dijkstra with a binary heap
// over the same cells and costs that also withdraws its previous amounts and writes new ones.
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace {

// Times withdrawing and respreading one light in the same walled terrain, once through
// Terrain::spreadLight and once through a self-contained Dijkstra. Both start at the middle cell
// (20, 1, 20) and repeat the same spread, so from the second iteration on there are earlier
// amounts to take back. The Dijkstra copies the block properties into a cost table before timing
// and keeps its own light and distance arrays.
constexpr std::int32_t sizeX = 41;
constexpr std::int32_t sizeY = 3;
constexpr std::int32_t sizeZ = 41;
constexpr float lightRadius = 1000.0f;
constexpr float lightIntensity = 1.0f;
constexpr std::int32_t rockType = 42;

// Rock walls with gaps and an ice wall, so the flood goes around blocks and through ice.
std::unique_ptr<Terrain> makeTerrain()
{
    auto terrain = std::make_unique<Terrain>(sizeX, sizeY, sizeZ);
    for (std::int32_t y = 0; y < sizeY; ++y) {
        for (std::int32_t z = 0; z < sizeZ; ++z) {
            // The gaps are at z = 5, 15, 25 and 35 over the full height. The nearest, at z = 15
            // and 25, cost 6 + 5 = 11 steps from the light, which leaves 9 of the reach of 20 for
            // the far side.
            if (z % 10 != 5) {
                terrain->createBlockAt(rockType, 14, y, z, 0, -1);
            }
            // This wall has no gap, so light gets past x = 26 only through the ice.
            terrain->createBlockAt(BlockType::ice, 26, y, z, 0, -1);
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    return terrain;
}

// Target: within 2x of BM_DijkstraBinaryHeapLight.
void BM_TerrainSpreadLight(benchmark::State& state)
{
    resetWorldState();
    auto terrain = makeTerrain();
    TerrainLight light(terrain.get(), lightIntensity, lightRadius);
    light.axisFlag = 0;
    for (auto _ : state) {
        terrain->spreadLight(&light, sizeX / 2, 1, sizeZ / 2, true);
        // Emptied each pass so that entries cannot pile up over the iterations.
        terrain->dirtyLightCells.clear();
        benchmark::DoNotOptimize(terrain->cellRecords.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(light.contributions.size()));
    // The light was given a pointer to the terrain and outlives it here, so it is detached while
    // the terrain still exists.
    light.detachFromTerrain();
    terrain.reset();
    deleteDeferredBlocks();
}
BENCHMARK(BM_TerrainSpreadLight)->Unit(benchmark::kMicrosecond);

void BM_DijkstraBinaryHeapLight(benchmark::State& state)
{
    resetWorldState();
    auto terrain = makeTerrain();
    const std::int32_t reach = Terrain::truncateToInt(lightRadius * terrain->inverseCellSize);
    const auto cellCount = static_cast<std::size_t>(sizeX * sizeY * sizeZ);
    // The cell costs: -1 blocked, else 1 or 2 (light passes at double cost).
    std::vector<std::int32_t> cost(cellCount, 1);
    for (std::int32_t x = 0; x < sizeX; ++x) {
        for (std::int32_t y = 0; y < sizeY; ++y) {
            for (std::int32_t z = 0; z < sizeZ; ++z) {
                const Block* block = terrain->blockAt(x, y, z);
                std::int32_t& c = cost[terrain->cellIndex(x, y, z)];
                // A cell is blocked only when both flags are 0; a block with just seeThrough set
                // keeps cost 1, like an empty cell.
                if (block != nullptr && block->seeThrough == 0 && block->lightPasses == 0) {
                    c = -1;
                } else if (block != nullptr && block->lightPasses != 0) {
                    c = 2;
                }
            }
        }
    }
    constexpr std::array<std::array<std::int32_t, 3>, 6> steps { { { 0, 1, 0 }, { 0, -1, 0 }, { -1, 0, 0 },
        { 1, 0, 0 }, { 0, 0, -1 }, { 0, 0, 1 } } };
    std::vector<float> lightOf(cellCount, 0.0f);
    // What the last pass added to each cell. The next pass subtracts it first, so lightOf holds
    // one spread instead of growing.
    std::vector<std::pair<std::size_t, float>> previous;
    std::vector<std::int32_t> distance(cellCount);
    using Entry = std::pair<std::int32_t, std::size_t>;
    for (auto _ : state) {
        for (const auto& [index, amount] : previous) {
            lightOf[index] -= amount;
        }
        previous.clear();
        // The unreached value has to exceed any real path cost, or the first visit to a cell would
        // fail the comparison below.
        std::fill(distance.begin(), distance.end(), TerrainSearchNode::unreached);
        // std::greater makes the cheapest entry come out first; equal costs are ordered by cell
        // index.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const std::size_t start = terrain->cellIndex(sizeX / 2, 1, sizeZ / 2);
        distance[start] = 0;
        open.push({ 0, start });
        while (!open.empty()) {
            const auto [d, index] = open.top();
            open.pop();
            // An entry that no longer matches the cell's best cost is dropped, so a cell is lit
            // once per pass.
            if (d != distance[index]) {
                continue;
            }
            // With a reach of 20, cost 5 gives 0.75 and cost 20 gives 0. Entering ice from cost 19
            // gives 21, whose negative result is clamped to 0.
            const float amount = std::max((1.0f - static_cast<float>(d) / static_cast<float>(reach)) * lightIntensity, 0.0f);
            lightOf[index] += amount;
            previous.push_back({ index, amount });
            // Cells at or past the reach are recorded, with amount 0, but not expanded.
            if (d >= reach) {
                continue;
            }
            // Undoes the cell index, with z running fastest, then y: 2521 / 123 = 20, 2521 / 41 %
            // 3 = 1 and 2521 % 41 = 20. It must agree with terrain->cellIndex.
            const auto x = static_cast<std::int32_t>(index / static_cast<std::size_t>(sizeY * sizeZ));
            const auto y = static_cast<std::int32_t>(index / static_cast<std::size_t>(sizeZ) % static_cast<std::size_t>(sizeY));
            const auto z = static_cast<std::int32_t>(index % static_cast<std::size_t>(sizeZ));
            for (const std::array<std::int32_t, 3>& step : steps) {
                const std::int32_t nx = x + step[0];
                const std::int32_t ny = y + step[1];
                const std::int32_t nz = z + step[2];
                // Checked before indexing, since z = 41 would otherwise land on a cell of the next
                // row.
                if (nx < 0 || ny < 0 || nz < 0 || nx >= sizeX || ny >= sizeY || nz >= sizeZ) {
                    continue;
                }
                const std::size_t next = terrain->cellIndex(nx, ny, nz);
                if (cost[next] < 0) {
                    continue;
                }
                const std::int32_t candidate = d + cost[next];
                // Strictly less, so another route of equal cost does not push the cell again.
                if (candidate < distance[next]) {
                    distance[next] = candidate;
                    open.push({ candidate, next });
                }
            }
        }
        benchmark::DoNotOptimize(lightOf.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(previous.size()));
    terrain.reset();
    deleteDeferredBlocks();
}
BENCHMARK(BM_DijkstraBinaryHeapLight)->Unit(benchmark::kMicrosecond);

} // namespace
