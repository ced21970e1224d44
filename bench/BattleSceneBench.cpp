// The battle scene's set-up of a 100 x 30 x 25 jungle (map type 7, seed 1234) for two commanders
// of two teams with their barracks - the terrain's generation, the reservation grid, the two
// barracks on their foundations, the grid markers and the wind - against the same terrain's
// generation alone.
//
// Target: BM_SetUpBattlefield within 1.2x of BM_GenerateTheSameTerrain.
#include "engine/core/Object.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"
#include "tests/game/world/TwoCommanderBattle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t largeMap = 2;
constexpr std::int32_t width = 100;
constexpr std::int32_t height = 30;
constexpr std::int32_t depth = 25;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t seed = 1234;

void tearDown()
{
    deleteDeferredBlocks();
    Object::runPendingDeletions();
}

void installBattleHooks()
{
    two_commander_battle::install(largeMap, jungle, seed);
}

void BM_SetUpBattlefield(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetWorldState();
        installBattleHooks();
        auto scene = std::make_unique<Environment>();
        scene->buildContent();
        state.ResumeTiming();
        scene->setUpBattlefield();
        benchmark::DoNotOptimize(scene->terrain->getBuildStage());
        state.PauseTiming();
        scene.reset();
        tearDown();
        state.ResumeTiming();
    }
    resetWorldState();
}
BENCHMARK(BM_SetUpBattlefield)->Unit(benchmark::kMillisecond);

void BM_GenerateTheSameTerrain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetWorldState();
        auto terrain = std::make_unique<Terrain>(0, 0, 0);
        state.ResumeTiming();
        terrain->createGrid(width, height, depth);
        terrain->generate(jungle, seed);
        benchmark::DoNotOptimize(terrain->getBuildStage());
        state.PauseTiming();
        terrain.reset();
        tearDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateTheSameTerrain)->Unit(benchmark::kMillisecond);

} // namespace
