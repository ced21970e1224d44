// ShotElements: the effect elements the shot looks of heroes, turrets and active blocks are
// written in - flashes, decaying glows, particle groups, trails, debris, pixel sparks, single
// pixels, lightning, crackles and spark explosions - between a muzzle M and an impact I.
//
// Every element draws through the installed combat presentation and from generator A only.
#pragma once

#include "game/units/CombatEffectParts.h"

#include <initializer_list>
#include <memory>

class LightningEffect;

namespace shotlook {

using combatlook::Colour;
using combatlook::Direction;
using combatlook::Point;

struct Decay {
    float a = 0.0f, b = 0.0f, c = 0.0f;
};
inline constexpr Decay strongDecay { 0.8f, 0.1f, 0.4f };
inline constexpr Decay softDecay { 0.4f, 0.1f, 0.2f };

// The line a shot is drawn along.
struct ShotLine {
    Point m { 0, 0, 0 };
    Point i { 0, 0, 0 };
    Direction d;
    // Lightning levels: 3 for a short shot, 4 otherwise.
    int levels() const;
};

void flash(int type, Colour colour, float size, const Point& at);
void glowDecay(Colour colour, float size, const Point& at, Decay decay);
void particles(int type, int count, Colour colour, float size, const Point& at, float spread, float factor,
    const Point& velocity = { 0, 0, 0 });
void trail(int type, Colour colour, float size, const Point& from, const Point& to, float step, float stepJitter,
    float positionJitter);
void debris(int type, int count, Colour colour, float size, const Point& at);
// 30 particles of type 16, size 8.
void burst16(Colour colour, const Point& at);
void sparks(int count, Colour colour, const Point& at, float speed, float spread, float life);
// One pixel from `from` (jittered by `jitter` per axis) moving along d at a speed in
// [vMin, vMax], its colour times a brightness in [colourMin, 1].
void pixelAlong(const ShotLine& line, const Point& from, float vMin, float vMax, float lifeMin, Colour colour,
    float colourMin, float jitter = 4.0f);
void muzzleFlash(const ShotLine& line, Colour colour, float size);
void tracer(const ShotLine& line, float minLength, float maxLength, float width);
void streak(const ShotLine& line, Colour colour, float width, float duration);
void beam3(const ShotLine& line, Colour colour, float width, float duration);
void beam3Between(const Point& from, const Point& to, Colour colour, float width, float duration);
void segmentedBeam(const ShotLine& line, Colour colour, float width, float duration);
// A bolt from M to I struck once per thickness; `upOnly` bends it upwards only.
void lightning(const ShotLine& line, Colour primary, const Colour* secondary, std::initializer_list<float> thicknesses,
    float displacement, bool upOnly = false);
// The bolt struck once from `from` to `to` (points of the terrain) and handed to the terrain,
// where it stands at the origin so that its points stay the terrain's. A bolt is drawn only
// when struck.
void addStruckBolt(std::unique_ptr<LightningEffect> bolt, const Point& from, const Point& to);
void crackle(const Point& at, float scale, float displacement, float length, float duration, float chance,
    Colour primary = { 109, 255, 240 }, const Colour* secondary = nullptr);
// Its two display flags: the sparks and the rings.
void sparkExplosion(float scale, const Point& at, bool firstFlag, bool secondFlag);

} // namespace shotlook
