// Terrain::checkSupport under a 2,000-block bridge (40 long, 10 wide, 5 thick, held at one end
// by a terrain column), started at the far end so the search crosses the whole bridge to the
// ground, against a plain iterative flood fill over the same joins from the same cell to the
// same grounded block.
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t bridgeLength = 40;
constexpr std::int32_t bridgeWidth = 10;
constexpr std::int32_t bridgeThickness = 5;
constexpr std::int32_t bridgeBottom = 4;
constexpr std::int32_t gridX = bridgeLength + 3;
constexpr std::int32_t gridY = bridgeBottom + bridgeThickness + 2;
constexpr std::int32_t gridZ = bridgeWidth + 2;
constexpr std::int32_t wallType = 54;
constexpr std::int32_t rockType = 42;

std::unique_ptr<Terrain> makeBridge()
{
    auto terrain = std::make_unique<Terrain>(gridX, gridY, gridZ);
    // The anchor: a rock column at x = 0 from the ground to the bridge's top.
    for (std::int32_t y = 0; y < bridgeBottom + bridgeThickness; ++y) {
        for (std::int32_t z = 1; z <= bridgeWidth; ++z) {
            terrain->createBlockAt(rockType, 0, y, z, 0, -1);
        }
    }
    for (std::int32_t x = 1; x <= bridgeLength; ++x) {
        for (std::int32_t y = bridgeBottom; y < bridgeBottom + bridgeThickness; ++y) {
            for (std::int32_t z = 1; z <= bridgeWidth; ++z) {
                terrain->createBlockAt(wallType, x, y, z, 1, -1);
            }
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    return terrain;
}

// The emptied cell the checks start from: just past the bridge's far end.
constexpr std::array<std::int32_t, 3> startCell { bridgeLength + 1, bridgeBottom + 2, bridgeWidth / 2 };

// Target: within 2x of BM_PlainSupportFloodFill (the same cells and joins; the check adds the
// node pool, the unique-id marks and the chain it keeps for the blocks that would fall).
void BM_TerrainCheckSupportUnderBridge(benchmark::State& state)
{
    resetWorldState();
    std::unique_ptr<Terrain> terrain = makeBridge();
    for (auto _ : state) {
        terrain->checkSupport(startCell[0], startCell[1], startCell[2]);
        benchmark::DoNotOptimize(terrain->fallingBlocks.size());
    }
    if (!terrain->fallingBlocks.empty() || terrain->supportPoolExhausted) {
        state.SkipWithError("the bridge fell or the pool ran out: the benchmark measures nothing");
    }
    terrain.reset();
    deleteDeferredBlocks();
}
BENCHMARK(BM_TerrainCheckSupportUnderBridge)->Unit(benchmark::kMicrosecond);

void BM_PlainSupportFloodFill(benchmark::State& state)
{
    resetWorldState();
    std::unique_ptr<Terrain> terrain = makeBridge();
    struct Step {
        std::int32_t dx, dy, dz, own, other;
    };
    static constexpr std::array<Step, 6> steps { {
        { 0, 1, 0, FaceIndex::top, FaceIndex::bottom },
        { -1, 0, 0, FaceIndex::minusX, FaceIndex::plusX },
        { 1, 0, 0, FaceIndex::plusX, FaceIndex::minusX },
        { 0, 0, -1, FaceIndex::minusZ, FaceIndex::plusZ },
        { 0, 0, 1, FaceIndex::plusZ, FaceIndex::minusZ },
        { 0, -1, 0, FaceIndex::bottom, FaceIndex::top },
    } };
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(gridX * gridY * gridZ));
    std::vector<std::array<std::int32_t, 3>> stack;
    for (auto _ : state) {
        std::fill(visited.begin(), visited.end(), 0);
        stack.clear();
        bool grounded = false;
        const std::array<std::int32_t, 3> first { startCell[0] - 1, startCell[1], startCell[2] };
        stack.push_back(first);
        visited[terrain->cellIndex(first[0], first[1], first[2])] = 1;
        while (!stack.empty() && !grounded) {
            const std::array<std::int32_t, 3> cell = stack.back();
            stack.pop_back();
            Block* block = terrain->blockAt(cell[0], cell[1], cell[2]);
            if (block->kind == BlockKind::terrain && terrain->findBlockBelow(cell[0], cell[1] - 1, cell[2]) == nullptr) {
                grounded = true;
                break;
            }
            for (const Step& step : steps) {
                const std::int32_t nx = cell[0] + step.dx;
                const std::int32_t ny = cell[1] + step.dy;
                const std::int32_t nz = cell[2] + step.dz;
                if (!terrain->isCellInside(nx, ny, nz)) {
                    continue;
                }
                const std::size_t index = terrain->cellIndex(nx, ny, nz);
                if (visited[index] != 0) {
                    continue;
                }
                Block* next = terrain->blockAt(nx, ny, nz);
                if (next == nullptr || next->getFace(step.other)->getStrength() < block->weight
                    || block->getFace(step.own)->getStrength() < block->weight) {
                    continue;
                }
                visited[index] = 1;
                stack.push_back({ nx, ny, nz });
            }
        }
        benchmark::DoNotOptimize(grounded);
    }
    terrain.reset();
    deleteDeferredBlocks();
}
BENCHMARK(BM_PlainSupportFloodFill)->Unit(benchmark::kMicrosecond);

} // namespace
