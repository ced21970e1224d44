/*
 * Connects the combat drawing functions to the slots that the world and the projectiles call
 * through. A single function fills four tables, for turrets, special blocks, the battlefield and
 * projectiles, with small lambdas that adapt arguments and forward the call. The lambdas capture
 * nothing, so they keep no object alive and work only on what each call passes in. Running it
 * again just assigns the same behaviour over the slots.
 */
#include "game/units/CombatLookHooks.h"

#include "game/units/BlockTriggerEffects.h"
#include "game/units/CombatEffects.h"
#include "game/units/MIRVProjectile.h"
#include "game/units/ProjectileDecoration.h"
#include "game/units/ProjectileLooks.h"
#include "game/units/ProjectileVisuals.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/TurretShotEffects.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/TurretHooks.h"

void installCombatLookHooks()
{
    // Bound by reference so that the assignments land in the shared table; a copy would be filled
    // and then lost on return.
    TurretHooks& turrets = turretHooks();
    turrets.fireTurret = [](GameWeapon* weapon, Block* block, float spare1, float spare2, std::int32_t count, float mx,
                             float my, float mz, float tx, float ty, float tz) {
        fireTurret(weapon, block, spare1, spare2, count, mx, my, mz, tx, ty, tz);
    };
    turrets.triggerBlockEffect = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
    SpecialBlockHooks& special = specialBlockHooks();
    special.triggerBlockEffect = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
    // The hook passes the target last and carries no block, so the arguments are reordered and the
    // block goes in as null.
    special.playFieldEffect = [](std::int32_t equipmentId, float x, float y, float z, ITerrainCharacter* target) {
        playFieldEffect(equipmentId, TerrainCharacter::of(target), nullptr, x, y, z);
    };
    battlefieldHooks().triggerBlockEffect
        = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
    // The projectiles' impacts and the shots drawn again where they land.
    ProjectileLooks& projectiles = projectileLooks();
    projectiles.decorateProjectile = [](WeaponProjectile& projectile) { decorateProjectile(projectile); };
    projectiles.playLaunchSmoke = [](WeaponProjectile& projectile) { playLaunchPadGlow(projectile); };
    projectiles.playTrail = [](WeaponProjectile& projectile, const std::array<float, 3>& before) {
        playProjectileTurn(projectile, before);
    };
    projectiles.playImpactEffects = [](WeaponProjectile& projectile) {
        // The three stored integers become the impact colour in the same order, so 255, 128, 0
        // arrives as red 255, green 128, blue 0.
        const std::array<int32_t, 3>& c = projectile.trailColour;
        playProjectileImpactEffects(projectile.getType(), projectile.aoe(), { projectile.x, projectile.y, projectile.z },
            projectile.direction, combatlook::Colour { c[0], c[1], c[2] });
    };
    projectiles.playMIRVImpactEffects
        = [](MIRVProjectile& projectile) { playMIRVImpactEffects({ projectile.x, projectile.y, projectile.z }); };
    // A shot may come without a shooter; the null test must precede asNPC, which is a member call.
    projectiles.rangedDischarge = [](GameWeapon* weapon, TerrainCharacter* shooter, float x, float y, float z) {
        rangedDischarge(weapon, shooter != nullptr ? shooter->asNPC() : nullptr, x, y, z);
    };
}
