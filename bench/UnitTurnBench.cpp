// 500 fielded units (made by the unit factory with a machine gun and a stat item, two sides)
// walking planned paths over a 60 x 4 x 60 floor: one turn of the terrain (every unit's tick:
// the computer-moved character's walk, the think every interval + 1 frames, the equipment's
// area effects) against real time, and the units' share of the per-turn state hash. The plain
// computer-moved characters of BM_CharacterTurn (same floor, same walk) are the baseline in
// the same run: the units' own work is the difference.
//
// Target: one core runs the units' turn at least 10 times faster than real time
// ("realTimeRatio", game seconds simulated per second at 30 turns a game second: at least 10).
// The unit AI's decisions and the projectiles are measured by their own benchmarks; here the
// think runs with the AI the units have.
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/multiplayer/StateHashWriter.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCUnit.h"
#include "game/units/UnitFactory.h"
#include "game/units/UnitStateFields.h"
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
constexpr std::int64_t turnsPerScene = 900;
constexpr std::int32_t attacksRunning = 11;
constexpr std::int32_t machineGun = 3;
constexpr std::int32_t superSoldier = 17;
constexpr std::int32_t unitTypeId = 150;

struct UnitScene {
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<NPCUnitType> type;

    UnitScene() { build(); }
    ~UnitScene() { clear(); }
    UnitScene(const UnitScene&) = delete;
    UnitScene& operator=(const UnitScene&) = delete;

    void clear()
    {
        terrain.reset();
        Object::runPendingDeletions();
        type.reset();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        resetWorldState();
        resetCharacterWorldForTests();
    }

    void build()
    {
        clear();
        characterWorld().playSubState = [] { return attacksRunning; };
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        setSyncedRandomSeed(11);
        type = std::make_unique<NPCUnitType>(unitTypeId);
        type->race = 0;
        type->requiredLevel = 2;
        type->level = 2;
        type->model.clear();
        type->equipment = { getCharacterEquipment(machineGun), getCharacterEquipment(superSoldier) };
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
                NPCUnit* unit = createUnitFromType(terrain.get(), type.get(), -1, nullptr).release();
                terrain->addChild(unit);
                unit->team = 1 + (c % 2);
                const Block* block = terrain->blockAt(r, 0, c + 5);
                unit->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
                unit->attachToBlockFace(FaceIndex::top, r, 0, c + 5);
                unit->moveToCell(destinationColumn + r, 0, c + 5, FaceIndex::top, false);
            }
        }
    }
};

void BM_UnitTurn(benchmark::State& state)
{
    resetFrameRateForTests();
    UnitScene s;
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
    state.counters["realTimeRatio"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(frameTime()), benchmark::Counter::kIsRate);
    state.counters["units"] = static_cast<double>(s.terrain->characters.size());
}
BENCHMARK(BM_UnitTurn)->Unit(benchmark::kMicrosecond);

void BM_UnitStateHash(benchmark::State& state)
{
    resetFrameRateForTests();
    UnitScene s;
    for (int i = 0; i < 300; ++i) {
        s.terrain->update();
    }
    for (auto _ : state) {
        StateHashWriter writer;
        writeUnitDigests(writer, *s.terrain);
        benchmark::DoNotOptimize(writer.value());
    }
}
BENCHMARK(BM_UnitStateHash)->Unit(benchmark::kMicrosecond);

} // namespace
