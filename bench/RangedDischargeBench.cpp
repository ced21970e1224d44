// The shot looks of 100 units firing their Machine Guns through `rangedDischarge` against the
// same effect calls made directly (the same jitter draws, the same muzzle flash and tracer on
// the same shared shooting effect). The effect's own work dominates both; what the rule adds is
// its set-up: the presentation lookup, the direction, the impact point and the recipe switch.
//
// Target: `rangedDischarge` within 1.3x of the direct calls.
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ShootingEffects.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatPresentation.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int shooterCount = 100;
constexpr std::int32_t gridSide = 12;
constexpr float impactSetBack = 20.0f;
constexpr float shotJitter = 5.0f;
constexpr std::uint32_t benchSeed = 99;

struct Battle {
    Battle()
        : terrain(std::make_unique<Terrain>(gridSide, 3, gridSide))
        , shooting(1.0f)
    {
        presentation.terrain = terrain.get();
        presentation.shooting = &shooting;
        weapon.identifier = WeaponLook::machineGun;
        for (int i = 0; i < shooterCount; ++i) {
            auto unit = std::make_unique<TerrainNPC>(nullptr, 1);
            unit->muzzlePoint = { static_cast<float>(i % 10) * 50.0f, 60.0f, static_cast<float>(i / 10) * 50.0f };
            shooters.push_back(std::move(unit));
        }
    }
    std::unique_ptr<Terrain> terrain;
    ShootingEffects shooting;
    CombatPresentation presentation;
    GameWeapon weapon;
    std::vector<std::unique_ptr<TerrainNPC>> shooters;
    const std::array<float, 3> target { 600.0f, 60.0f, 600.0f };
};

void BM_RangedDischargeMachineGun(benchmark::State& state)
{
    Battle battle;
    setCombatPresentation(&battle.presentation);
    cosmeticRandomGenerator().seed(benchSeed);
    for (auto _ : state) {
        for (const auto& shooter : battle.shooters) {
            rangedDischarge(&battle.weapon, shooter.get(), battle.target[0], battle.target[1], battle.target[2]);
        }
    }
    resetCombatPresentation();
}
BENCHMARK(BM_RangedDischargeMachineGun);

void BM_RangedDischargeDirectCalls(benchmark::State& state)
{
    Battle battle;
    cosmeticRandomGenerator().seed(benchSeed);
    for (auto _ : state) {
        for (const auto& shooter : battle.shooters) {
            const auto s = shooter->muzzlePoint;
            const float dx = battle.target[0] - s[0];
            const float dy = battle.target[1] - s[1];
            const float dz = battle.target[2] - s[2];
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            std::array<float, 3> p { battle.target[0] - impactSetBack * dx / length,
                battle.target[1] - impactSetBack * dy / length, battle.target[2] - impactSetBack * dz / length };
            for (float& axis : p) {
                axis += randomFloat(-shotJitter, shotJitter);
            }
            battle.shooting.addMuzzleFlash(255, 153, 0, s, { p[0], s[1], p[2] }, 25.0f);
            battle.shooting.addTracer(s, p, 60.0f, 80.0f, 3.0f);
        }
    }
}
BENCHMARK(BM_RangedDischargeDirectCalls);

} // namespace
