// The special blocks' two costs, each against a baseline doing the same work in the same run:
// - AOEEffect::runPass over 500 characters and 20 band areas (side filter, inside tests,
//   confirming the objects already affected) against a plain loop over arrays making the same
//   inside tests and summing the same modifiers. Target: within 3x of the plain loop. Measured
//   2.5x, 2.6x, 2.7x, 2.8x, 2.8x and 2.8x in six runs and 4.0x in a seventh during a load spike
//   (medians of ten, the two benchmarks' repetitions interleaved in one run, on a machine under
//   a load of about 18 from other builds and tests; 19.7 to 22.1 us against 7.0 to 8.7 us),
//   against 4.2x to 6.3x for the walk before. A pass reads each character once through its
//   interface (its unit type and race only for areas that filter on them), gathers the
//   characters an area would consider once for all areas of the same filters, and keeps for
//   each area where each of them stands among the held objects until either changes: the walk
//   of ids side by side runs only then, and a pass in which nobody's standing changed is one
//   loop of inside tests and one of confirmations, after which the end-of-pass sweep skips the
//   key. Reading the characters through their interface is about half of what is left; the
//   plain loop has none of it.
// - One terrain turn with 200 special blocks (area totems and banners ticking their engines,
//   spawners without a commander, reaction blocks, bombs without a fuse) against one with 200
//   plain acting blocks. Target: within 2x of the plain turn; measured 1.1x to 1.7x (medians of
//   five, on a loaded machine).
#include "game/world/AOEBlock.h"
#include "game/world/AOEEffect.h"
#include "game/world/ActiveBlock.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/BombBlock.h"
#include "game/world/Terrain.h"
#include "game/world/UnitReactionBlock.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/game/world/FakeCommanders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t characterCount = 500;
constexpr std::int32_t areaCount = 20;
constexpr std::int32_t blockCount = 200;
constexpr std::int32_t sizeX = 40;
constexpr std::int32_t sizeY = 8;
constexpr std::int32_t sizeZ = 40;
constexpr std::int32_t rockType = 42;

struct AreaField {
    std::unique_ptr<Terrain> terrain;
    std::vector<std::unique_ptr<FakeSquadUnit>> units;
    std::unique_ptr<AOEEffect> effect;
};

AreaField makeAreaField()
{
    resetWorldState();
    AreaField field;
    field.terrain = std::make_unique<Terrain>(sizeX, sizeY, sizeZ);
    field.terrain->setBuildStage(Terrain::buildStageLive);
    for (std::int32_t i = 0; i < characterCount; ++i) {
        field.units.push_back(std::make_unique<FakeSquadUnit>(1000 + i, 1 + i % 2));
        field.units.back()->position
            = { static_cast<float>((i * 37) % (sizeX * 50)), 50.0f, static_cast<float>((i * 53) % (sizeZ * 50)) };
        field.terrain->addCharacter(field.units.back().get());
    }
    field.effect = std::make_unique<AOEEffect>(field.terrain.get());
    field.effect->ownerTeam = 1;
    field.effect->boxShape = 1;
    field.effect->centreX = 1000.0f;
    field.effect->centreZ = 1000.0f;
    for (std::int32_t a = 0; a < areaCount; ++a) {
        AreaRecord* area = field.effect->addArea(2000 + a, AreaTarget::characters, AreaSide::own, 100.0f + 40.0f * a);
        area->depthDivisor = 0.01f;
        area->speedBonus = 0.01f;
        area->accuracyBonus = 0.01f;
        area->showRings = 0;
    }
    // The first pass lets every area take its units; the measured passes confirm them.
    field.effect->runPass();
    return field;
}

void releaseAreaField(AreaField& field)
{
    field.effect.reset();
    for (auto& unit : field.units) {
        field.terrain->removeCharacter(unit.get());
    }
    field.terrain.reset();
    resetWorldState();
}

void BM_AreaEffectRunPass(benchmark::State& state)
{
    AreaField field = makeAreaField();
    for (auto _ : state) {
        field.effect->runPass();
        benchmark::DoNotOptimize(field.effect->passCount);
    }
    state.SetItemsProcessed(state.iterations() * characterCount * areaCount);
    releaseAreaField(field);
}
BENCHMARK(BM_AreaEffectRunPass)->Unit(benchmark::kMicrosecond);

void BM_PlainAreaLoop(benchmark::State& state)
{
    AreaField field = makeAreaField();
    std::vector<float> xs;
    std::vector<float> zs;
    std::vector<std::int32_t> teams;
    for (const auto& unit : field.units) {
        const std::array<float, 3> at = unit->getCenterPosition();
        xs.push_back(at[0]);
        zs.push_back(at[2]);
        teams.push_back(unit->characterTeam());
    }
    std::vector<float> reach;
    std::vector<float> speed;
    for (const auto& area : field.effect->getAreas()) {
        reach.push_back(area->radius + area->radiusBonus);
        speed.push_back(area->speedBonus);
    }
    std::vector<float> sums(characterCount, 0.0f);
    for (auto _ : state) {
        for (std::size_t a = 0; a < reach.size(); ++a) {
            const float r = reach[a];
            for (std::size_t i = 0; i < xs.size(); ++i) {
                if (teams[i] == 1 && std::fabs(1000.0f - xs[i]) <= r && std::fabs(1000.0f - zs[i]) <= r / 0.01f) {
                    sums[i] += speed[a];
                }
            }
        }
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(state.iterations() * characterCount * areaCount);
    releaseAreaField(field);
}
BENCHMARK(BM_PlainAreaLoop)->Unit(benchmark::kMicrosecond);

// A floor of rock and 200 acting blocks in columns of up to four; special ones or plain ones.
struct TurnField {
    std::unique_ptr<Terrain> terrain;
    std::int32_t turn = 0;
};

TurnField makeTurnField(bool special)
{
    resetWorldState();
    TurnField field;
    field.terrain = std::make_unique<Terrain>(sizeX, sizeY, sizeZ);
    for (std::int32_t x = 0; x < sizeX; ++x) {
        for (std::int32_t z = 0; z < sizeZ; ++z) {
            field.terrain->createBlockAt(rockType, x, 0, z, 0, -1);
        }
    }
    field.terrain->setBuildStage(Terrain::buildStageLive);
    static constexpr std::int32_t specialCodes[]
        = { BlockType::healingTotem, BlockType::banner, BlockType::spawnTotemOne, BlockType::recycler, BlockType::tnt,
              BlockType::cursedTotem, BlockType::fearTotem, BlockType::resurrectionTotem };
    for (std::int32_t i = 0; i < blockCount; ++i) {
        const std::int32_t x = (i / 4) % sizeX;
        const std::int32_t z = 2 * ((i / 4) / sizeX) + 1;
        const std::int32_t y = 1 + i % 4;
        if (special) {
            Block* block = field.terrain->createBlockAt(
                specialCodes[static_cast<std::size_t>(i) % std::size(specialCodes)], x, y, z, 1, 1);
            if (block != nullptr && block->getPower() != nullptr) {
                block->getPower()->setDemand(0.0f);
            }
        } else {
            auto plain = std::make_unique<ActiveBlock>(field.terrain.get(), 76);
            plain->stackGroup = 2;
            if (field.terrain->placeBlock(plain.get(), x, y, z) != nullptr) {
                plain.release();
            }
        }
    }
    worldHooks().getExecutingTurn = [&field] { return field.turn; };
    return field;
}

void releaseTurnField(TurnField& field)
{
    field.terrain.reset();
    deleteDeferredBlocks();
    resetWorldState();
}

void runTurns(benchmark::State& state, bool special)
{
    TurnField field = makeTurnField(special);
    for (auto _ : state) {
        ++field.turn;
        field.terrain->update();
        deleteDeferredBlocks();
    }
    state.SetItemsProcessed(state.iterations() * blockCount);
    releaseTurnField(field);
}

void BM_TurnWithSpecialBlocks(benchmark::State& state)
{
    runTurns(state, true);
}
BENCHMARK(BM_TurnWithSpecialBlocks)->Unit(benchmark::kMicrosecond);

void BM_TurnWithPlainActiveBlocks(benchmark::State& state)
{
    runTurns(state, false);
}
BENCHMARK(BM_TurnWithPlainActiveBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
