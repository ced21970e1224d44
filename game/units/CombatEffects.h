// CombatEffects: the look and sound of combat events - explosions, ground impacts and spark
// bursts at a point, what a unit shows when it is hit, dies, spawns, arrives, uses an ability
// or an item or levels up, a character's reaction to a field equipment, and the stasis box.
//
// Each rule switches on a numeric kind; a kind without a row shows nothing. They draw only
// through the installed combat presentation and only from generator A - except the arrival
// pop, which tweens the unit's own scale (the simulation reads it) and so runs with or without
// a presentation, alike on every peer.
//
// Threads: the game thread only.
#pragma once

#include "game/units/CombatEffectParts.h"

#include <cstdint>
#include <string>

class Block;
class TerrainCharacter;

namespace UnitEffectKind {
inline constexpr std::int32_t hit = 0;
inline constexpr std::int32_t death = 2;
inline constexpr std::int32_t spawnFlash = 3;
inline constexpr std::int32_t arrival = 4;
inline constexpr std::int32_t ability = 5;
inline constexpr std::int32_t item = 6;
inline constexpr std::int32_t levelUp = 7;
} // namespace UnitEffectKind

namespace ExplosionKind {
inline constexpr std::int32_t explosion = 8;
inline constexpr std::int32_t groundImpact = 9;
inline constexpr std::int32_t sparks = 10;
} // namespace ExplosionKind

// Kind 8, 9 or 10 at the point; a red below 0 means no colour; the sound may be empty.
void spawnExplosion(std::int32_t kind, std::int32_t variant, int red, int green, int blue, const std::string& sound,
    float x, float y, float z, float scale);
// What the unit shows for the kind (0 hit, 2 death, 3 spawn flash, 4 arrival, 5 ability,
// 6 item, 7 level-up); nothing without a terrain.
void playUnitEffect(TerrainCharacter& unit, std::int32_t kind);
// The reaction of a character (or none) to the field equipment of an area effect at a point.
void playFieldEffect(std::int32_t equipmentId, TerrainCharacter* character, Block* block, float x, float y, float z);
// A usable item used on a unit: its item flash, and for the Invulnerable item its ring
// lengthened by the item's duration (or added).
void playItemUseEffect(std::int32_t itemId, float duration, TerrainCharacter& unit);
// The hook a hero calls when an ability ends: shows nothing.
void onAbilityEnded(std::int32_t abilityKind, TerrainCharacter* hero);
// The white stasis box at the point: a box of the given edges that pops in, turns back to rest,
// fades after `holdSeconds` over `fadeSeconds` and is removed.
void showStasisBox(const combatlook::Point& at, float width, float height, float depth, float holdSeconds,
    float fadeSeconds);
