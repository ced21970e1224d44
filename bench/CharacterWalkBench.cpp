// 500 computer-moved characters walking planned paths over a 60 x 4 x 60 floor: one turn of the
// terrain (every character's tick and walking step) against real time, and the characters'
// share of the per-turn state hash against that turn.
//
// Targets: the turn runs at least 30 times faster than real time ("realTimeRatio", game
// seconds simulated per second, at 30 turns a game second: at least 30); hashing the
// characters with their paths takes below a quarter of one turn (compare the two
// benchmarks' times per iteration in the same run).
//
// Measured (medians of 5 repetitions in one run, on a shared and loaded machine): one turn
// 126 us (about 265 times real time), the characters' hash 22.6 us, 18 % of the turn. Before
// the digest was mixed as the fields are read and the reads stopped calling virtual
// operations it was 34 % (39.1 us against a turn of 116 us).
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "game/multiplayer/StateHashWriter.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/CharacterWorld.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::int32_t side = 60;
constexpr std::int32_t height = 4;
constexpr std::int32_t rock = 42;
constexpr std::int32_t rows = 10;
constexpr std::int32_t columns = 50;
constexpr std::int32_t destinationColumn = 50;
// Rebuilt before the first walkers arrive (50 cells at 2.5 units a turn take 1000 turns).
constexpr std::int64_t turnsPerScene = 900;
constexpr std::int32_t attacksRunning = 11;

struct Scene {
    std::unique_ptr<Terrain> terrain;

    Scene() { build(); }
    // The characters go with the terrain before the process-wide state is reset.
    ~Scene() { clear(); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void clear()
    {
        terrain.reset();
        Object::runPendingDeletions();
        resetWorldState();
        resetCharacterWorldForTests();
    }

    void build()
    {
        clear();
        resetCharacterWorldForTests();
        characterWorld().playSubState = [] { return attacksRunning; };
        setSyncedRandomSeed(11);
        terrain = std::make_unique<Terrain>(side, height, side);
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t z = 0; z < side; ++z) {
                terrain->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t z = 0; z < side; ++z) {
                    terrain->updateFacesAround(x, y, z);
                }
            }
        }
        buildPathReservationGrid(terrain.get());
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < columns; ++c) {
                auto* npc = new TerrainNPC(terrain.get(), 1);
                npc->team = 1 + (c % 2);
                const Block* block = terrain->blockAt(r, 0, c + 5);
                npc->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
                npc->attachToBlockFace(FaceIndex::top, r, 0, c + 5);
                npc->moveToCell(destinationColumn + r, 0, c + 5, FaceIndex::top, false);
            }
        }
    }
};

void BM_CharacterTurn(benchmark::State& state)
{
    resetFrameRateForTests();
    Scene s;
    std::int64_t turns = 0;
    for (auto _ : state) {
        if (turns == turnsPerScene) {
            state.PauseTiming();
            s.build();
            turns = 0;
            state.ResumeTiming();
        }
        s.terrain->update();
        Object::runPendingDeletions();
        ++turns;
    }
    state.counters["realTimeRatio"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(frameTime()),
            benchmark::Counter::kIsRate);
    state.counters["characters"] = static_cast<double>(s.terrain->characters.size());
}
BENCHMARK(BM_CharacterTurn)->Unit(benchmark::kMicrosecond);

void BM_CharacterStateHash(benchmark::State& state)
{
    resetFrameRateForTests();
    Scene s;
    for (int i = 0; i < 300; ++i) {
        s.terrain->update();
    }
    for (auto _ : state) {
        StateHashWriter writer;
        writeCharacterDigests(writer, *s.terrain);
        benchmark::DoNotOptimize(writer.value());
    }
}
BENCHMARK(BM_CharacterStateHash)->Unit(benchmark::kMicrosecond);

} // namespace
