// The particle recipes the explosion kinds share: sparks, rings and scorch marks, with their
// per-frame updates, and the rate slots of a simple particle.
#pragma once

#include "engine/effects/Particle.h"

class DisplayObject;
class ParticleSystem;

#include <array>

namespace ParticleRate {
inline constexpr int width = 0, height = 1, alpha = 2, x = 3, y = 4, z = 5;
inline constexpr int rotationX = 6, rotationY = 7, rotationZ = 8, scaleX = 9, scaleY = 10, scaleZ = 11;
} // namespace ParticleRate

namespace ExplosionRecipes {

inline constexpr int sparkCell = 4;
inline constexpr int scorchCell = 4;
inline constexpr int debrisCell = 2;
inline constexpr float ringFadeAge = 0.35f;
inline constexpr float scorchFadeAge = 1.0f;

inline constexpr float sheetCellSize = 128.0f;
// The explosion sheet of 4 x 4 cells, camera-facing new particles, rates per 1/30 s, no scene
// lighting: the set-up every explosion kind starts from.
void useExplosionSheet(ParticleSystem& system);
// Rotations about the three axes drawn from [0, 360).
void randomRotations(Particle& p);
void setColour(Particle& p, const std::array<float, 3>& colour, float brightness);
// Moves each colour byte toward `target` by the share t.
void moveToward(Particle& p, const std::array<float, 3>& target, float t);
// Size, rotation, alpha and scale rates and colour of a spark (position and velocity are the
// kind's, set by the caller in between).
void sparkHead(Particle& p, float baseSize, float scale);
void sparkTail(Particle& p, const std::array<float, 3>& primary, float minimumBrightness);
void updateSpark(Particle& p, float g, float velocityDamping);
// A ring's rotations, rates, start scale; then its growth rates and colour.
void ringBody(Particle& p);
void ringTail(Particle& p, const std::array<float, 3>& primary);
void updateRing(Particle& p, float g);
// A smoke puff waits invisible until its start time (first user value), then drifts up and
// fades in; from 1.65 s it fades out, its turning and growth slowing while it shows.
void updateSmokePuff(Particle& p, float g, float scale);
void scorch(Particle& p, float scale, float effectY);
// A debris chip thrown up and out (vertical direction random when not on the ground); its
// colour is the caller's.
void debris(Particle& p, float s, bool onGround);
// Copies a spark as its core: 0.4 times its size in the secondary colour. Returns the core, or
// the spark itself when the pool is full.
Particle* sparkCore(ParticleSystem& system, Particle& p, const std::array<float, 3>& secondary);
// Gives a primitive of an effect the colour, its alpha unchanged.
void tintObject(DisplayObject& object, const std::array<float, 3>& colour);
// Rotation x, y and z each a whole number of degrees drawn from 0 to 360.
void randomWholeRotation(DisplayObject& object);
void updateScorch(Particle& p, float g);

} // namespace ExplosionRecipes
