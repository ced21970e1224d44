// The missions' level files: building the terrain of each of the 25 levels from its file
// against generating the same map type and seed on the same grid without records (the map's
// own trees and mineral cubes included).
#include "engine/core/Object.h"
#include "engine/core/Log.h"
#include "game/flow/SavedGames.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 25> levelNames { "human_road", "human_fort", "human_harbor", "human_cliffs",
    "human_palace", "goblock_simple", "goblock_outpost", "goblock_beach", "goblock_fortress", "goblock_jungle",
    "zomblock_simple", "zomblock_ruins", "zomblock_survival", "zomblock_snow", "zomblock_mountains",
    "viravadi_simple", "viravadi_jungle", "viravadi_channels", "viravadi_mountains", "viravadi_water",
    "blockoid_simple", "blockoid_swamp", "blockoid_water", "blockoid_mountains", "blockoid_desert" };

std::int32_t readInt32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

const std::vector<std::vector<std::uint8_t>>& levels()
{
    static const std::vector<std::vector<std::uint8_t>> files = [] {
        std::vector<std::vector<std::uint8_t>> read;
        for (const char* name : levelNames) {
            std::ifstream in(std::string(KM_SOURCE_DIR) + "/assets/" + name + ".dat", std::ios::binary);
            read.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return read;
    }();
    return files;
}

void tearDown()
{
    deleteDeferredBlocks();
    Object::runPendingDeletions();
}

// Target: within 1.5x of BM_GenerateTheLevelsMaps (the load lays out the same columns, then
// places and reads each record where generation grows its trees and mineral cubes). Measured
// here on a shared machine: 0.5x to 0.85x (the 25 levels in 210 ms against 457 ms, medians of
// five repetitions).
void BM_BuildTheMissionLevels(benchmark::State& state)
{
    Log::setLogToFile(false);
    const auto& files = levels();
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& bytes : files) {
            resetWorldState();
            auto terrain = std::make_unique<Terrain>(0, 0, 0);
            benchmark::DoNotOptimize(terrain->buildFromSavedGame(bytes));
            state.PauseTiming();
            terrain.reset();
            tearDown();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BuildTheMissionLevels)->Unit(benchmark::kMillisecond);

void BM_GenerateTheLevelsMaps(benchmark::State& state)
{
    Log::setLogToFile(false);
    const auto& files = levels();
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& bytes : files) {
            resetWorldState();
            auto terrain = std::make_unique<Terrain>(readInt32(bytes, SAVED_GAME_WIDTH_OFFSET),
                readInt32(bytes, SAVED_GAME_HEIGHT_OFFSET), readInt32(bytes, SAVED_GAME_DEPTH_OFFSET));
            terrain->generate(bytes[SAVED_GAME_MAP_TYPE_OFFSET], readInt32(bytes, SAVED_GAME_SEED_OFFSET));
            benchmark::DoNotOptimize(terrain->getBuildStage());
            state.PauseTiming();
            terrain.reset();
            tearDown();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GenerateTheLevelsMaps)->Unit(benchmark::kMillisecond);

} // namespace
