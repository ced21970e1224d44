// The target search of 50 turrets over 300 characters on a 40 x 4 x 40 terrain with walls:
// TurretBlock::findTarget (validity, squared distances, the height bonus, elevation and
// line-of-sight rays for the candidates that may win), against a plain loop over the same
// characters making the same distance tests, elevations and rays. Both start each search from
// the target the previous one found, as a turret in a battle does.
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"
#include "game/world/TurretBlock.h"
#include "game/world/WorldReset.h"
#include "tests/game/world/FakeTarget.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t sizeX = 40;
constexpr std::int32_t sizeY = 4;
constexpr std::int32_t sizeZ = 40;
constexpr std::int32_t turretCount = 50;
constexpr std::int32_t characterCount = 300;
constexpr std::int32_t rockType = 42;
constexpr std::int32_t turretType = 76;

// The terrain and the units are owned here. The turrets are borrowed pointers to blocks given up
// to the terrain in makeField, so they must not be used after releaseField has reset it.
struct Field {
    std::unique_ptr<Terrain> terrain;
    std::vector<TurretBlock*> turrets;
    std::vector<std::unique_ptr<FakeTarget>> units;
};

Field makeField()
{
    resetWorldState();
    buildBuildableCatalogue();
    Field field;
    field.terrain = std::make_unique<Terrain>(sizeX, sizeY, sizeZ);
    for (std::int32_t z = 0; z < sizeZ; ++z) {
        // The wall at x = 20 leaves a gap at z = 3, 11, 19, 27 and 35, so 35 of its 40 cells are
        // filled.
        if (z % 8 != 3) {
            field.terrain->createBlockAt(rockType, 20, 1, z, 0, -1);
        }
    }
    field.terrain->setBuildStage(Terrain::buildStageLive);
    for (std::int32_t i = 0; i < turretCount; ++i) {
        std::unique_ptr<Block> made = createBlock(field.terrain.get(), turretType, 1, 0);
        auto* turret = static_cast<TurretBlock*>(made.get());
        // Steps of 7 and 13 scatter the turrets the same way in each run: i = 3 goes to x = 21, z
        // = 39. If placeBlock returns null, made still owns the block and frees it, and the turret
        // is left out of the field.
        if (field.terrain->placeBlock(turret, (i * 7) % sizeX, 0, (i * 13) % sizeZ) != nullptr) {
            made.release();
            turret->getPower()->setDemand(0.0f);
            turret->setOrientation(0);
            field.turrets.push_back(turret);
        }
    }
    for (std::int32_t i = 0; i < characterCount; ++i) {
        // The positions are in world units, 50 to a cell, so both axes run from 0 to 1999: i = 60
        // gives x = 2220 % 2000 = 220 and z = 3180 % 2000 = 1180.
        const auto x = static_cast<float>((i * 37) % (sizeX * 50));
        const auto z = static_cast<float>((i * 53) % (sizeZ * 50));
        field.units.push_back(std::make_unique<FakeTarget>(i + 1, 2, std::array<float, 3> { x, 62.5f, z }));
        field.terrain->addCharacter(field.units.back().get());
    }
    return field;
}

// The order matters: characters are unregistered and targets cleared while terrain, turrets and
// units all still exist, then the terrain goes, then the deferred blocks, and the catalogue after
// the blocks. The units themselves die with the Field in the caller.
void releaseField(Field& field)
{
    for (auto& unit : field.units) {
        field.terrain->removeCharacter(unit.get());
    }
    for (TurretBlock* turret : field.turrets) {
        turret->setTargetUnit(nullptr);
    }
    field.terrain.reset();
    deleteDeferredBlocks();
    releaseBuildableCatalogue();
    resetWorldState();
}

// Target: within 1.5x of BM_PlainNearestTargetLoop.
void BM_TurretFindTarget(benchmark::State& state)
{
    Field field = makeField();
    for (auto _ : state) {
        // The steady state of a battle: each search starts from the target the last one found.
        for (TurretBlock* turret : field.turrets) {
            turret->findTarget();
            benchmark::DoNotOptimize(turret->targetUnit);
        }
    }
    state.SetItemsProcessed(state.iterations() * turretCount * characterCount);
    releaseField(field);
}
BENCHMARK(BM_TurretFindTarget)->Unit(benchmark::kMicrosecond);

void BM_PlainNearestTargetLoop(benchmark::State& state)
{
    Field field = makeField();
    // One remembered target per turret, kept across iterations, plays the part that targetUnit
    // plays in findTarget.
    std::vector<ITerrainCharacter*> current(field.turrets.size(), nullptr);
    for (auto _ : state) {
        for (std::size_t t = 0; t < field.turrets.size(); ++t) {
            const TurretBlock* turret = field.turrets[t];
            const float range = turret->getWeapon()->range;
            const std::array<float, 3> centre { turret->centreX, turret->centreY, turret->centreZ };
            ITerrainCharacter* chosen = current[t];
            // Larger than any squared distance on this field (about 8e6 from corner to corner), so
            // without a remembered target the first character in range passes the distance test.
            float best = 1e9f;
            if (chosen != nullptr) {
                const std::array<float, 3> at = chosen->getCenterPosition();
                const float dx = at[0] - centre[0];
                const float dy = at[1] - centre[1];
                const float dz = at[2] - centre[2];
                best = dx * dx + dy * dy + dz * dz;
            }
            for (ITerrainCharacter* unit : field.terrain->characters) {
                if (unit->characterTeam() == 0 || unit->characterTeam() == turret->team) {
                    continue;
                }
                const std::array<float, 3> at = unit->getCenterPosition();
                const float dx = at[0] - centre[0];
                const float dy = at[1] - centre[1];
                const float dz = at[2] - centre[2];
                const float d2 = dx * dx + dy * dy + dz * dz;
                // Squares are compared to avoid a root per character. The remembered target skips
                // the second test because best started as its own distance, which a strict
                // comparison would reject.
                if (d2 > range * range || (unit != current[t] && !(d2 < best))) {
                    continue;
                }
                // The angle is in degrees and positive for a target below the turret: dy = -30 at
                // distance 60 gives asin(0.5), or 30.
                const float tilt = std::asin(-dy / std::sqrt(d2)) * 57.29578f;
                if (std::fabs(tilt) > turret->elevationLimit) {
                    continue;
                }
                std::array<float, 3> hit {};
                // The ray comes last, so only characters that passed the arithmetic tests cost
                // one. A non-null result means that something blocks the line.
                if (field.terrain->castRay(hit, false, false, true, false, centre, at, 10.0f) != nullptr) {
                    continue;
                }
                // best shrinks only after every test has passed, so a near character behind a wall
                // does not hide a visible one farther away.
                best = d2;
                chosen = unit;
            }
            current[t] = chosen;
            benchmark::DoNotOptimize(chosen);
        }
    }
    state.SetItemsProcessed(state.iterations() * turretCount * characterCount);
    releaseField(field);
}
BENCHMARK(BM_PlainNearestTargetLoop)->Unit(benchmark::kMicrosecond);

} // namespace
