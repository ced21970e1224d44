// CombatEffectParts: the small pieces every look rule of combat is built from - glows, pixel
// bursts, puffs, the direction between two points and counts taken from distances - over the
// installed combat presentation.
//
// A shot whose two ends meet has no direction: `directionBetween` says so instead of dividing
// by zero, and the callers skip their length-based parts. Counts taken from distances or stats
// saturate instead of overflowing, and loops over them stop once the particle pool is full.
#pragma once

#include "game/units/CombatPresentation.h"

#include <array>
#include <cstdint>

namespace combatlook {

using Point = CombatPresentation::Point;

struct Colour {
    int r = 255, g = 255, b = 255;
};
inline constexpr Colour white { 255, 255, 255 };
// The shared effects' own colour for a kind.
inline constexpr Colour defaultColour { -1, -1, -1 };

struct Direction {
    Point unit { 0.0f, 0.0f, 0.0f };
    float length = 0.0f;
    // False when the points coincide (or are not finite): no direction, length 0.
    bool valid = false;
};

Direction directionBetween(const Point& from, const Point& to);
Point add(const Point& a, const Point& b);
Point scaled(const Point& a, float factor);
// a + d x factor.
Point along(const Point& a, const Point& d, float factor);
// Each axis moved by randomFloat(-amount, amount), x first.
Point jittered(const Point& a, float amount);

// int(value), 0 for values not above 0 (and NaN), `cap` for values at or above it.
int saturatingCount(float value, int cap);
// The largest count a loop over a distance or stat goes up to.
inline constexpr int maxDistanceCount = 4096;

// A glow: one particle of the shared single-particle effect at rest. False when nothing was
// spawned (no presentation or a full pool).
bool glow(int kind, Colour colour, float size, const Point& at);
// A moving particle; false when nothing was spawned.
bool particle(int kind, Colour colour, float size, const Point& at, const Point& velocity);
// Puffs and sparks of the single-particle effect (the cluster form); alpha 1 unless given.
void puffs(int kind, int count, Colour colour, float size, const Point& at, float spread, const Point& velocity,
    float alpha = 1.0f);
// A pixel burst of the shared pixel-explosion effect.
void pixelBurst(int count, Colour colour, const Point& at, float speed, float spread, float lifetime);
// One pixel of the pixel system moving along `velocity`; false when the pool is full.
bool pixel(Colour colour, const Point& at, const Point& velocity, float life);

} // namespace combatlook
