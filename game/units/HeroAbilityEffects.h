// HeroAbilityEffects: what a hero ability shows - explosions, beams, particles, lights, screen
// flashes, camera shake and sounds - by the ability id (1 to 44) and the phase (0 use, 1 each
// hit, pulse or affected unit, 2 the end of a timed ability, 3 each unit hit at the end).
//
// Everything drawn takes generator A. The one simulation step is the Earthquake's hop, a
// knock-back of the hero that runs whatever is shown.
//
// Threads: the game thread only.
#pragma once

#include "game/units/CombatEffectParts.h"

#include <cstdint>
#include <optional>

class TerrainCharacter;
class TerrainNPC;

struct HeroAbilityLook {
    std::int32_t id = 0;
    // The ability's radius and its weapon's "aoe".
    float radius = 0.0f;
    float aoe = 0.0f;
    // The ability's duration and its unique key (ring names).
    float duration = 0.0f;
    std::int32_t uniqueKey = 0;
};

// The look of the ability at the face's anchor point when given, else at the target unit's
// centre when given, else at the hero's centre; a bouncing beam (Psychic Blast's hits) starts
// at `beamStart`, or at the hero's centre without one. Returns 0 (the callers do not read it).
std::int32_t applyHeroAbilityRule(const HeroAbilityLook& ability, TerrainNPC* hero,
    const std::optional<combatlook::Point>& faceAnchor, TerrainCharacter* targetUnit, std::int32_t phase,
    const std::optional<combatlook::Point>& beamStart = std::nullopt);
