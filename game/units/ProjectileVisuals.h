// ProjectileVisuals: the trail settings of each projectile type, the trail a projectile leaves
// as it moves, and the explosion, flashes and sounds of its impact.
//
// Nothing here changes the simulation; every draw is from generator A.
//
// Threads: the game thread only.
#pragma once

#include "game/units/CombatEffectParts.h"

#include <cstdint>

struct ProjectileTrailSettings {
    float trailSize = 30.0f;
    // -1 and 0: no trail.
    std::int32_t trailMode = 0;
    combatlook::Colour trailColour { -1, -1, -1 };
    // 0: the trail does not fade with the distance travelled.
    float fadeDistance = 0.0f;
};

// The settings a projectile of the type starts with (the default row for types without one).
ProjectileTrailSettings projectileTrailSettings(std::int32_t type);

// The trail between the position before the move and the new one.
void drawProjectileTrail(const ProjectileTrailSettings& settings, float travelled, const combatlook::Point& from,
    const combatlook::Point& to);

class SingleParticleEffects;

// What the projectile sheds this turn, emitted by its own trail effect at the position (in the
// effect's space): glows on the first turn and then by chance per 0.1 s or 0.15 s of frame time.
void shedProjectileParticles(std::int32_t type, float trailSize, bool firstTurn, SingleParticleEffects& trailEffect,
    const combatlook::Point& position);
// While a delayed launcher (types 10, 14 and 24) waits on its pad, with chance 0.35 a glow of
// the shared single-particle effect beside it.
void showLaunchPadGlow(std::int32_t type, const combatlook::Point& position);
// The falling shell's whistle: when the projectile passed downwards through the terrain's top
// height this turn, with chance 0.5 a "falling" sound.
void playFallingShellSound(float heightBefore, float heightAfter, float terrainTop);

// The impact of a projectile of the type at its position (moving along its direction), with its
// weapon's "aoe" (0 for the default weapon) and its trail colour.
void playProjectileImpactEffects(std::int32_t type, float aoe, const combatlook::Point& position,
    const combatlook::Point& direction, combatlook::Colour trailColour);
// The impact of a MIRV at its position.
void playMIRVImpactEffects(const combatlook::Point& position);
