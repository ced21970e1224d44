// HeroShotEffects: the look of a hero's shot - muzzle flashes, smoke, tracers, streaks,
// lightning, sparks, glows, screen flashes, camera shake and sounds - chosen by the weapon's
// id for ability weapons (id 0 or more) and by the hero kind for the hero's own weapons.
//
// The attack has already applied the shot. Everything drawn takes generator A. The one object
// with a simulation life is the Ancient's weaponless type-8 projectile for its weapons other
// than the ranged one: it is made whatever is shown (and not for a shot without a direction).
//
// Threads: the game thread only.
#pragma once

#include <cstdint>

class Block;
class GameWeapon;
class ITerrainCharacter;
class TerrainNPC;

namespace HeroKind {
inline constexpr std::int32_t general = 0;
inline constexpr std::int32_t engineer = 1;
inline constexpr std::int32_t scout = 2;
inline constexpr std::int32_t daBoss = 6;
inline constexpr std::int32_t digger = 7;
inline constexpr std::int32_t gunner = 8;
inline constexpr std::int32_t brute = 13;
inline constexpr std::int32_t radioactive = 14;
inline constexpr std::int32_t alpha = 18;
inline constexpr std::int32_t striker = 19;
inline constexpr std::int32_t tank = 20;
inline constexpr std::int32_t ancient = 24;
inline constexpr std::int32_t dreadnaught = 25;
inline constexpr std::int32_t psychic = 26;
} // namespace HeroKind

// The shot of `weapon` by the hero towards (x, y, z). The target character and block and the
// flag are not read.
void playHeroShotEffects(GameWeapon* weapon, TerrainNPC* hero, ITerrainCharacter* targetCharacter,
    Block* targetBlock, std::int32_t flag, float x, float y, float z);
