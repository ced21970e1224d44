// The attack tests' fixture: the characters' fixture with the projectile list, the projectile
// looks and the delayed calls reset, a turn that runs what a lockstep turn runs of the units
// (delayed calls, tweens, the terrain, the projectile pass, the end-of-turn deletions), armed
// characters facing their targets, and a ranged or melee weapon ready to fire.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "game/units/ProjectileLooks.h"
#include "game/units/ProjectileStateFields.h"
#include "game/units/WeaponProjectile.h"
#include "tests/game/units/CharacterFixture.h"

#include <cmath>

// What a lockstep turn runs of the units on the terrain: the delayed calls (strikes, cool-downs),
// the tweens, the terrain, the projectile pass and the end-of-turn deletions.
inline void runUnitsTurn(Terrain& terrain)
{
    DelayObject::tickAll();
    AnimatorObject::updateClockedAnimators();
    terrain.update();
    updateProjectiles();
    Object::runPendingDeletions();
    deleteDeferredBlocks();
    AnimatorObject::cleanupAllAnimators();
}

class AttackTest : public CharacterTest {
public:
    static constexpr float ample = 1000.0f;

    void SetUp() override
    {
        CharacterTest::SetUp();
        resetAttacks();
    }
    void TearDown() override
    {
        terrain.reset();
        Object::runPendingDeletions();
        resetAttacks();
        CharacterTest::TearDown();
    }
    static void resetAttacks()
    {
        DelayObject::resetForTests();
        resetProjectileList();
        resetProjectileLooks();
    }

    // One lockstep turn of the units.
    void turn() { runUnitsTurn(*terrain); }
    void runTurns(int n)
    {
        for (int i = 0; i < n; ++i) {
            turn();
        }
    }

    // A weapon ready to fire: range, damage (min = max), attack kind.
    static std::unique_ptr<GameWeapon> readyWeapon(bool melee, float range, float damage, int32_t kind)
    {
        auto weapon = std::make_unique<GameWeapon>();
        weapon->flags[1] = melee ? 1 : 0;
        weapon->range = range;
        weapon->minDamage = damage;
        weapon->maxDamage = damage;
        weapon->projectileType = kind;
        weapon->name = "test weapon";
        weapon->makeReady();
        return weapon;
    }
    // A character of the team with plenty of health.
    TerrainNPC* fighter(std::int32_t team, std::int32_t x, std::int32_t z)
    {
        TerrainNPC* npc = standingNpc(team, x, 0, z);
        npc->maxHp = ample;
        npc->hp = ample;
        return npc;
    }
    // The shooter attacks the target character, already facing it.
    static void aimAtUnit(TerrainNPC& shooter, TerrainNPC& target)
    {
        shooter.setAttackTargetUnit(&target);
        shooter.followTargetUnit(&target);
        shooter.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_ATTACKING));
        shooter.updateFacingTarget();
        shooter.rotationY = shooter.desiredFacing;
    }
    static void aimAtBlock(TerrainNPC& shooter, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        shooter.setAttackTargetCell(x, y, z);
        shooter.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_ATTACKING));
        shooter.updateFacingTarget();
        shooter.rotationY = shooter.desiredFacing;
    }
    static bool finite(const std::array<float, 3>& v)
    {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    }
    // A projectile launched and added to the terrain.
    WeaponProjectile* launch(std::int32_t type, GameWeapon* weapon, std::int32_t team, const std::array<float, 3>& from)
    {
        WeaponProjectile* p = createWeaponProjectile(terrain.get(), type, weapon, team);
        p->launchFrom(-1, from[0], from[1], from[2]);
        terrain->addChild(p);
        return p;
    }
};
