// RangedDischargeEffects: the look of a unit's shot - muzzle flashes, tracers, beams,
// lightning, smoke, embers and impact glows - chosen by the firing weapon's catalogue id.
//
// Everything drawn takes generator A. The one object with a simulation life is the Heavy
// Plasma's tracer projectile, made only when a shooter fires (a discharge without a shooter,
// the secondary discharge at a projectile's impact, runs only on peers whose camera sees it, so
// there it is visuals only); it is made whatever is shown, and not at all for a shot without a
// direction (the target at the muzzle).
//
// Threads: the game thread only.
#pragma once

#include <cstdint>

class GameWeapon;
class TerrainNPC;

namespace WeaponLook {
inline constexpr std::int32_t machineGun = 3;
inline constexpr std::int32_t flameThrower = 4;
inline constexpr std::int32_t sniperRifle = 5;
inline constexpr std::int32_t minigun = 6;
inline constexpr std::int32_t rocketLauncher = 7;
inline constexpr std::int32_t backpack = 8;
inline constexpr std::int32_t ammoPack = 9;
inline constexpr std::int32_t hammer = 31;
inline constexpr std::int32_t gun = 32;
inline constexpr std::int32_t flamer = 33;
inline constexpr std::int32_t bigGun = 34;
inline constexpr std::int32_t disintegrator = 35;
inline constexpr std::int32_t biggerAmmo = 41;
inline constexpr std::int32_t energyFist = 54;
inline constexpr std::int32_t arcBeam = 55;
inline constexpr std::int32_t heavyArcBeam = 56;
inline constexpr std::int32_t arcBlast = 57;
inline constexpr std::int32_t arcSpread = 58;
inline constexpr std::int32_t powerCube = 108;
inline constexpr std::int32_t plasmaRifle = 109;
inline constexpr std::int32_t fireGun = 110;
inline constexpr std::int32_t laser = 111;
inline constexpr std::int32_t energyBlast = 112;
inline constexpr std::int32_t heavyPlasma = 113;
inline constexpr std::int32_t stasisGun = 114;
// The projectile type of the Heavy Plasma's tracer.
inline constexpr std::int32_t tracerProjectileType = 8;
} // namespace WeaponLook

// The shot of `weapon` (its catalogue id picks the look) from the shooter's muzzle, or from
// beside the target without a shooter, to the target point (x, y, z).
void rangedDischarge(GameWeapon* weapon, TerrainNPC* shooter, float x, float y, float z);
