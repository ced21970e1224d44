/*
 * Draws the picture of one turret shot and, for the pulse gun, launches the projectile that goes
 * with it. fireTurret turns the muzzle and target into a ShotLine, packs it with the weapon's area
 * of effect into a TurretShot, and hands that to turretLook, which picks the elements by the
 * block's type code. In the line, m is the muzzle, i the impact point and d the direction with its
 * length. Some looks move m or i in place, so the order of their calls decides where later
 * elements appear. Without a presentation and its terrain nothing is drawn, but the projectile is
 * launched before that check.
 */
#include "game/units/TurretShotEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/EnergySphereExplosionEffect.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <memory>

using namespace shotlook;
using combatlook::along;
using combatlook::directionBetween;
using combatlook::jittered;
using combatlook::maxDistanceCount;
using combatlook::saturatingCount;
using combatlook::scaled;
using combatlook::white;

namespace {

// The impact point lies this far short of the target, on the muzzle's side.
constexpr float impactSetBack = 20.0f;
constexpr float pixelLife = 3.0f;
constexpr float colourMinimum = 0.9f;
// An absolute height, not an offset: orbital beams end at y 8000 whatever the height of the ground
// below.
constexpr float skyHeight = 8000.0f;
constexpr float flameReachFactor = 0.8f;
constexpr float flameWidth = 60.0f;
constexpr std::int32_t pulseProjectileType = 7;

constexpr Colour orange { 255, 153, 0 };
constexpr Colour ember { 255, 204, 51 };
constexpr Colour smoke { 60, 55, 49 };
constexpr Colour dark { 51, 51, 51 };
constexpr Colour pale { 221, 215, 196 };
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour lightCyan { 153, 255, 255 };
constexpr Colour flashCyan { 204, 255, 255 };
constexpr Colour green { 51, 255, 0 };
constexpr Colour lime { 153, 255, 0 };
constexpr Colour yellowGreen { 255, 255, 0 };
constexpr Colour wardGreen { 102, 255, 0 };
// Its channels lie outside 0 to 255, so it cannot be confused with a real colour. Hand it on as it
// is and never scale it by a brightness, as is done with ember and cyan.
constexpr Colour none { -1, -1, -1 };
constexpr Decay wardDecay { 0.6f, 0.1f, 0.3f };
constexpr Decay laserDecay { 0.3f, 0.1f, 0.1f };
constexpr Decay greenDecay { 1.0f, 0.1f, 0.3f };

namespace Turret {
// These values are compared with the block's typeCode, so they must match the codes the blocks
// carry. A code without a case in turretLook draws nothing.
constexpr std::int32_t machineGun = 76;
constexpr std::int32_t fiftyCal = 77;
constexpr std::int32_t flameThrower = 78;
constexpr std::int32_t mortar = 79;
constexpr std::int32_t howitzer = 80;
constexpr std::int32_t mirv = 81;
constexpr std::int32_t type82 = 82;
constexpr std::int32_t machineGun2 = 85;
constexpr std::int32_t smallGuns = 92;
constexpr std::int32_t bigGun = 93;
constexpr std::int32_t nerveGas = 94;
constexpr std::int32_t launcher = 95;
constexpr std::int32_t electroOrb = 116;
constexpr std::int32_t arcBeam = 117;
constexpr std::int32_t heavyArcBeam = 118;
constexpr std::int32_t pulseGun = 127;
constexpr std::int32_t laser = 128;
constexpr std::int32_t orbitalLaser = 129;
constexpr std::int32_t stasisGun = 131;
constexpr std::int32_t energyWard = 135;
constexpr std::int32_t blastWard = 136;
constexpr std::int32_t acidGeyser = 137;
} // namespace Turret

// Lives for one fireTurret call and owns nothing it points to. The weapon may be null; look is set
// only after it has been checked, and the look functions use it without a further check.
struct TurretShot {
    CombatPresentation* look = nullptr;
    GameWeapon* weapon = nullptr;
    Block* block = nullptr;
    ShotLine line;
    float aoe = 0.0f;
};

// A missing weapon counts as a stat of 0, so sizes derived from it shrink to 0 and the shot still
// draws its fixed-size parts.
float statOf(GameWeapon* weapon, const char* name)
{
    return weapon != nullptr ? weapon->getStat(name) : 0.0f;
}

void gunPixel(const ShotLine& l, float jitter)
{
    pixelAlong(l, l.m, 0.0f, 18.0f, 0.8f, ember, 0.8f, jitter);
}

// Shared end of the fifty-cal and big gun looks. It scatters l.i in place, after the muzzle flash
// and before the tracer, so tracer, streak, debris and sparks agree on one hit point. Direction
// and length in l.d are left as they were, still aimed at the unscattered target.
void gunTail(ShotLine& l)
{
    muzzleFlash(l, orange, 45.0f);
    l.i[0] += randomFloat(-8.0f, 8.0f);
    l.i[2] += randomFloat(-8.0f, 8.0f);
    // Scatter leans upward, from 2 below to 8 above, while the two level axes spread evenly by 8
    // either way.
    l.i[1] += randomFloat(-2.0f, 8.0f);
    tracer(l, 80.0f, 100.0f, 5.0f);
    streak(l, ember, 12.0f, randomFloat(0.05f, 0.15f));
    debris(0, 4, none, 14.0f, l.i);
    sparks(5, ember, l.i, 0.4f, 2.0f, pixelLife);
    gunPixel(l, 6.0f);
}

void machineGunLook(TurretShot& shot, std::int32_t code)
{
    ShotLine& l = shot.line;
    // The chance grows with the frame time, so the smoke rate does not depend on the frame rate
    // while the gun fires each frame. With a frame time of 0.02 the chance is 0.2, about one puff
    // in five frames.
    if (randomChance(frameTime() / 0.1f)) {
        // The puff starts 15 behind the muzzle and 5 lower, then drifts forward along the shot.
        combatlook::Point at = along(l.m, l.d.unit, -15.0f);
        at[1] -= 5.0f;
        const float speed = randomFloat(0.5f, 1.2f);
        combatlook::particle(4, code == Turret::smallGuns ? smoke : pale, 35.0f, at, scaled(l.d.unit, speed));
    }
    muzzleFlash(l, orange, 45.0f);
    l.i[0] += randomFloat(-10.0f, 10.0f);
    l.i[2] += randomFloat(-10.0f, 10.0f);
    l.i[1] += randomFloat(-2.0f, 10.0f);
    tracer(l, 80.0f, 100.0f, 5.0f);
    sparks(1, ember, l.i, 0.4f, 2.0f, pixelLife);
    gunPixel(l, 2.0f);
}

// The bolt needs the shooting effects and is skipped without them; the smoke puff and the ember
// pixel show either way.
void flameLook(TurretShot& shot)
{
    const ShotLine& l = shot.line;
    if (shot.look->shooting != nullptr) {
        // The flame stops short of the weapon's full range: a range of 500 gives a bolt 400 long.
        shot.look->shooting->addEnergyBolt(246, 251, 149, 229, 114, 0, ShootingEffects::boltCoreFlag, l.m, l.i,
            flameReachFactor * statOf(shot.weapon, "range"), flameWidth);
    }
    combatlook::particle(4, pale, 4.0f, l.m, { 0.05f, 0.05f, 0.05f });
    const float v = randomFloat(0.0f, 40.0f);
    combatlook::Point velocity = scaled(l.d.unit, v);
    // Each axis gets its own factor, which bends the pixels off the straight line. An axis with no
    // speed stays at 0, so a shot exactly along x has no sideways spread.
    for (float& axis : velocity) {
        axis *= randomFloat(0.75f, 1.25f);
    }
    // One factor for all three channels dims the colour without shifting its hue. At 0.8, ember
    // becomes 204, 163, 40, with fractions cut off.
    const float bright = randomFloat(0.8f, 1.0f);
    combatlook::pixel({ static_cast<int>(ember.r * bright), static_cast<int>(ember.g * bright),
                          static_cast<int>(ember.b * bright) },
        jittered(l.m, 4.0f), velocity, 1.0f);
}

// Muzzle blast shared by the mortar, mirv and type82 cases, which vary only the third particle
// kind and the spark speed. Nothing is drawn at the impact point.
void launchLook(const ShotLine& l, int thirdType, float thirdSize, float sparkSpeed)
{
    particles(2, 4, dark, 50.0f, l.m, 20.0f, 1.0f);
    particles(2, 10, dark, 25.0f, l.m, 35.0f, 1.0f);
    particles(thirdType, 5, none, thirdSize, l.m, 10.0f, 1.0f);
    sparks(15, ember, l.m, sparkSpeed, 10.0f, pixelLife);
}

void arcLightning(const ShotLine& l)
{
    lightning(l, cyan, nullptr, { 4.0f, 9.0f, 14.0f }, 50.0f, true);
}

// Three flashes from wide cyan to narrow white on the same spot, so the colour runs from a pale
// centre to a cyan rim. The other beam weapons and wards layer theirs the same way.
void arcMuzzle(const ShotLine& l)
{
    flash(18, cyan, 58.0f, l.m);
    flash(18, paleCyan, 50.0f, l.m);
    flash(18, white, 42.0f, l.m);
    sparks(12, paleCyan, l.m, 0.3f, 2.0f, pixelLife);
}

// The effect is set up completely before it is moved into the presentation, because the local
// pointer is empty afterwards.
void lightBeamAt(CombatPresentation& look, float scale, const combatlook::Point& at, float beamLength,
    float flattenTo)
{
    auto beam = std::make_unique<LightBeamExplosionEffect>(scale);
    beam->setPrimaryColorHex(0x33FF00, colourMinimum);
    beam->setSecondaryColor(221.0f, 255.0f, 0.0f, colourMinimum);
    beam->beamLength = beamLength;
    // A positive value replaces the x and z scales and leaves the height alone, giving a slimmer
    // beam. Passing 0 keeps the effect's own scales, as the blast ward does.
    if (flattenTo > 0.0f) {
        beam->scaleX = flattenTo;
        beam->scaleZ = flattenTo;
    }
    look.addEffect(std::move(beam), at, 0.0f);
}

void risingWardPixels(const ShotLine& l)
{
    for (int k = 0; k < 12; ++k) {
        combatlook::Point at = l.i;
        at[0] += randomFloat(-15.0f, 15.0f);
        at[1] += randomFloat(-20.0f, 15.0f);
        at[2] += randomFloat(-15.0f, 15.0f);
        // The first refused pixel ends the loop, so the remaining draws are dropped too.
        if (!combatlook::pixel(lime, at, { 0.0f, randomFloat(0.0f, 30.0f), 0.0f }, 1.0f)) {
            return;
        }
    }
}

// The hit part common to the energy and blast wards; each case adds its own particles, sparks and
// glows around it.
void wardImpact(TurretShot& shot)
{
    const ShotLine& l = shot.line;
    if (shot.look->terrain != nullptr) {
        shot.look->terrain->showGroundBurst(0, false, l.i[0], l.i[1], l.i[2], randomFloat(0.8f, 1.0f));
    }
    flash(16, green, 58.0f, l.i);
    flash(16, lime, 50.0f, l.i);
    flash(16, yellowGreen, 42.0f, l.i);
}

// The callers vary only place and chance: 0.4 at the muzzle and 0.3 at the impact. The second
// colour is passed by address and exists only until this function returns.
void wardCrackle(const combatlook::Point& at, float chance)
{
    const Colour secondary { 238, 255, 0 };
    crackle(at, 1.0f, 100.0f, 40.0f, 1.0f, chance, green, &secondary);
}

// A count of 0 or less draws the charging look at the muzzle and returns; otherwise the strike is
// drawn at the impact point and grows with the number of lasers.
void orbitalLook(TurretShot& shot, std::int32_t n)
{
    const ShotLine& l = shot.line;
    if (n <= 0) {
        const combatlook::Point top { l.m[0], skyHeight, l.m[2] };
        beam3Between(l.m, top, cyan, 30.0f, 0.4f);
        for (int k = 0; k < 10; ++k) {
            combatlook::Point at = l.m;
            at[0] += randomFloat(-10.0f, 10.0f);
            at[1] += randomFloat(-6.0f, 30.0f);
            at[2] += randomFloat(-10.0f, 10.0f);
            const float bright = randomFloat(0.9f, 1.0f);
            // A refused pixel leaves only the loop, not the function, since the glow below still
            // has to be drawn.
            if (!combatlook::pixel({ static_cast<int>(cyan.r * bright), static_cast<int>(cyan.g * bright),
                                       static_cast<int>(cyan.b * bright) },
                    at, { 0.0f, randomFloat(0.0f, 100.0f), 0.0f }, 1.0f)) {
                break;
            }
        }
        glowDecay(lightCyan, 130.0f, { l.m[0], l.m[1] + 30.0f, l.m[2] }, wardDecay);
        return;
    }
    // Total strength of the strike. With an area of 100 and three lasers it is 300: sparks get a
    // speed factor of 2 to 2.4 and a spread value of 30, and the glow a size of 600.
    const float a = shot.aoe * static_cast<float>(n);
    const combatlook::Point top { l.i[0], skyHeight, l.i[2] };
    beam3Between(l.i, top, cyan, 60.0f, 1.0f);
    // The thresholds add up: two lasers bring a second beam, three the trail, four the widest beam
    // and the flash of the controls.
    if (n > 1) {
        beam3Between(l.i, top, cyan, 80.0f, 1.0f);
    }
    if (n > 3) {
        shot.look->flashControls(0x000000, 0.6f, 0.5f);
        beam3Between(l.i, top, cyan, 100.0f, 1.0f);
    }
    beam3Between(l.i, top, white, 10.0f, 1.0f);
    if (n > 2) {
        trail(11, cyan, 8.0f, { l.i[0], l.i[1] + 500.0f, l.i[2] }, l.i, 10.0f, 10.0f, 5.0f);
    }
    // The explosion scale is 0.4 per laser and stops at 1.6, reached with four. Sparks and glow
    // have no such limit and go on growing.
    auto energy = std::make_unique<EnergyExplosionEffect>(std::min(0.4f * static_cast<float>(n), 1.6f));
    energy->soundName = "explosion_plasma.wav";
    shot.look->addEffect(std::move(energy), l.i, 0.0f);
    sparks(20, cyan, l.i, a / 150.0f * randomFloat(1.0f, 1.2f), 0.1f * a, pixelLife);
    glowDecay(lightCyan, 2.0f * a, { l.i[0], l.i[1] + 10.0f, l.i[2] }, wardDecay);
}

void stasisLook(TurretShot& shot)
{
    const ShotLine& l = shot.line;
    streak(l, white, 30.0f, 0.1f);
    flash(18, white, 48.0f, l.m);
    flash(18, white, 40.0f, l.m);
    sparks(18, white, l.m, 0.4f, 2.0f, pixelLife);
    flash(18, white, 48.0f, l.i);
    flash(18, white, 40.0f, l.i);
    sparks(10, white, l.i, 0.5f, 2.0f, pixelLife);
    const float k = l.d.length;
    // About one pixel for every 10 units of the shot, held to maxDistanceCount so that a very long
    // shot cannot flood the pixels.
    const int count = saturatingCount(k / 10.0f, maxDistanceCount);
    for (int j = 0; j < count; ++j) {
        // The length runs to the target itself, so pixels spread from 10 behind the muzzle to 10
        // short of the target, slightly past the impact point.
        const combatlook::Point at = along(l.m, l.d.unit, randomFloat(-10.0f, k - 10.0f));
        pixelAlong(l, at, 6.0f, 20.0f, 0.6f, white, 1.0f, 10.0f);
        // Only the first six passes also make a muzzle puff, so a shot shorter than about 60 units
        // gets fewer of them.
        if (j < 6) {
            // Size, start and speed are drawn in separate steps. C++ leaves the order of function
            // arguments open, so drawing size and speed inside one call could swap the random
            // values between compilers.
            const float size = 30.0f * randomFloat(0.8f, 1.2f);
            const combatlook::Point from = along(l.m, l.d.unit, randomFloat(0.0f, 10.0f));
            // Puffs 1 and 4 drift backward from the muzzle and the other four forward.
            const float sign = (j == 1 || j == 4) ? -1.0f : 1.0f;
            combatlook::particle(4, white, size, from, scaled(l.d.unit, sign * randomFloat(1.0f, 2.0f)));
        }
    }
    // The box scales with the area of effect: an area of 100 gives edges of 180.
    const float edge = 1.8f * shot.aoe;
    showStasisBox(l.i, edge, edge, edge, 0.7f, 0.3f);
    glowDecay(white, 130.0f, l.m, wardDecay);
}

void acidGeyserLook(TurretShot& shot)
{
    ShotLine& l = shot.line;
    // The muzzle is moved 30 forward in place before any element is drawn, so every muzzle part
    // below starts there.
    l.m = along(l.m, l.d.unit, 30.0f);
    flash(16, green, 58.0f, l.m);
    flash(16, lime, 48.0f, l.m);
    flash(16, yellowGreen, 36.0f, l.m);
    particles(2, 4, wardGreen, 50.0f, l.m, 25.0f, 0.3f);
    sparks(12, wardGreen, l.m, 0.3f, 2.0f, pixelLife);
    // Searched from the impact point, which is already set back from the target.
    Block* below = shot.look->terrain->findBlockBelowPosition(l.i[0], l.i[1], l.i[2]);
    // Without a block under the target only the muzzle part shows.
    if (below == nullptr) {
        return;
    }
    // The geyser rises from the middle of the block found, 30 above its centre, not from the exact
    // impact point.
    const combatlook::Point g { below->centreX, below->centreY + 30.0f, below->centreZ };
    auto explosion = std::make_unique<ExplosionEffect>(1, 1.2f);
    explosion->setPrimaryColor(153.0f, 255.0f, 0.0f, colourMinimum);
    explosion->setSecondaryColor(100.0f, 128.0f, 48.0f, colourMinimum);
    shot.look->addEffect(std::move(explosion), g, 0.0f);
    shot.look->flashControls(0x66FF00, 0.2f, 0.8f);
    shot.look->terrain->showGroundBurst(0, false, g[0], g[1], g[2], randomFloat(1.0f, 1.2f));
    // Later passes start higher, rise faster and get a smaller life factor. Pass 0 has rise 0 and
    // factor 1; pass 24 starts about 240 up with rise 48 and factor 0.04.
    for (int k = 0; k < 25; ++k) {
        const float rise = 2.0f * static_cast<float>(k);
        const float lifeFactor = static_cast<float>(25 - k) / 25.0f;
        combatlook::Point at = g;
        at[0] += randomFloat(-20.0f, 20.0f);
        at[1] += randomFloat(-10.0f, 10.0f) + 10.0f * static_cast<float>(k);
        at[2] += randomFloat(-20.0f, 20.0f);
        // The result is ignored here, so a refused pixel does not stop the two puffs that each
        // pass also makes.
        combatlook::pixel(lime, at, { 0.0f, rise, 0.0f }, lifeFactor);
        combatlook::Point puff = g;
        puff[0] += randomFloat(-15.0f, 15.0f);
        puff[1] += randomFloat(-10.0f, 10.0f);
        puff[2] += randomFloat(-15.0f, 15.0f);
        combatlook::particle(4, lime, 50.0f, puff, { 0.0f, rise, 0.0f });
        combatlook::particle(2, lime, 50.0f, jittered(g, 5.0f), { 0.0f, rise, 0.0f });
    }
}

// Needs shot.look and its terrain to be set, which fireTurret checks first; the howitzer and acid
// geyser cases use the terrain directly. The line is taken by reference, so a helper that moves
// the muzzle or impact changes it for whatever follows in the same case.
void turretLook(TurretShot& shot, std::int32_t code, std::int32_t count)
{
    ShotLine& l = shot.line;
    CombatPresentation& look = *shot.look;
    switch (code) {
    case Turret::machineGun:
    case Turret::machineGun2:
    case Turret::smallGuns:
        machineGunLook(shot, code);
        break;
    case Turret::fiftyCal: {
        const float speed = randomFloat(0.5f, 1.5f);
        combatlook::particle(4, pale, 40.0f, l.m, scaled(l.d.unit, speed));
        // Comes after the smoke, as it scatters the impact point.
        gunTail(l);
        break;
    }
    case Turret::flameThrower:
        flameLook(shot);
        break;
    case Turret::mortar:
        launchLook(l, 0, 20.0f, 0.4f);
        break;
    case Turret::howitzer:
        // The hit is drawn at the same time as the muzzle blast, with no flight time between them,
        // and the impact point is not scattered.
        muzzleFlash(l, orange, 55.0f);
        flash(4, { 255, 170, 0 }, 30.0f, l.m);
        particles(2, 10, smoke, 35.0f, l.m, 25.0f, 1.0f);
        trail(4, smoke, 20.0f, l.m, l.i, 12.0f, 0.0f, 4.0f);
        sparks(8, ember, l.m, 0.3f, 10.0f, pixelLife);
        look.terrain->showGroundBurst(1, false, l.i[0], l.i[1], l.i[2], 0.75f);
        debris(12, 3, { 255, 136, 0 }, 8.0f, l.i);
        debris(0, 10, none, 36.0f, l.i);
        sparks(15, ember, l.i, 0.6f, 10.0f, pixelLife);
        break;
    case Turret::mirv:
        launchLook(l, 0, 20.0f, 0.5f);
        break;
    case Turret::type82:
        launchLook(l, 1, 40.0f, 0.5f);
        break;
    case Turret::bigGun: {
        particles(4, 1, smoke, 40.0f, l.m, 20.0f, randomFloat(0.8f, 1.4f));
        particles(4, 1, { 255, 170, 0 }, 40.0f, l.m, 5.0f, 1.0f);
        particles(2, 2, smoke, 40.0f, l.m, 20.0f, randomFloat(0.6f, 1.4f));
        const float factor = randomFloat(0.6f, 1.4f);
        particles(2, 1, smoke, 35.0f, l.m, 20.0f, factor, scaled(l.d.unit, 1.5f));
        gunTail(l);
        break;
    }
    case Turret::nerveGas:
        particles(2, 4, { 68, 187, 17 }, 45.0f, l.m, 15.0f, 1.0f);
        particles(4, 10, { 158, 234, 45 }, 30.0f, l.m, 35.0f, 1.0f);
        break;
    case Turret::launcher:
        particles(1, 3, none, 30.0f, l.m, 20.0f, 1.0f);
        gunPixel(l, 6.0f);
        break;
    case Turret::electroOrb:
        particles(18, 5, white, 30.0f, l.m, 10.0f, 1.0f);
        flash(18, white, 60.0f, l.m);
        sparks(15, { 255, 255, 204 }, l.m, 0.6f, 10.0f, pixelLife);
        // This value follows the shot's length, 180 for a shot of 300, where the arc beams use a
        // fixed 50.
        lightning(l, white, nullptr, { randomFloat(15.0f, 20.0f) }, 0.6f * l.d.length, true);
        flash(18, { 255, 255, 51 }, 60.0f, l.i);
        particles(18, 6, white, 30.0f, l.i, 10.0f, 1.0f);
        flash(4, { 221, 221, 204 }, 40.0f, l.i);
        sparks(10, { 255, 255, 204 }, l.i, 0.5f, 10.0f, pixelLife);
        glowDecay(white, 160.0f, l.i, wardDecay);
        break;
    case Turret::arcBeam:
        arcLightning(l);
        flash(18, cyan, 48.0f, l.m);
        flash(18, paleCyan, 40.0f, l.m);
        flash(18, white, 32.0f, l.m);
        sparks(12, paleCyan, l.m, 0.3f, 2.0f, pixelLife);
        segmentedBeam(l, cyan, 36.0f, 0.5f);
        beam3(l, white, 30.0f, 0.6f);
        flash(18, cyan, 58.0f, l.i);
        flash(18, paleCyan, 50.0f, l.i);
        flash(18, white, 42.0f, l.i);
        sparks(12, paleCyan, l.i, 0.3f, 2.0f, pixelLife);
        glowDecay(flashCyan, 120.0f, l.m, wardDecay);
        glowDecay(flashCyan, 120.0f, l.i, wardDecay);
        break;
    case Turret::heavyArcBeam: {
        arcLightning(l);
        arcMuzzle(l);
        streak(l, cyan, 50.0f, 0.5f);
        streak(l, white, 40.0f, 0.6f);
        // An area of 200 is the neutral size: speed factor 1 to 1.2, spread 20 and life 5. An area
        // of 100 halves all three.
        sparks(30, cyan, l.i, shot.aoe / 200.0f * randomFloat(1.0f, 1.2f), 0.1f * shot.aoe,
            5.0f * shot.aoe / 200.0f);
        trail(9, lightCyan, 30.0f, l.m, l.i, 15.0f, 2.0f, 0.0f);
        const float a = 1.2f * shot.aoe;
        combatlook::Point at = l.i;
        // The crackle is pulled 5 units toward the camera so that it is not buried in the other
        // effects at the impact point. Without a camera it stays at that point.
        if (const auto eye = look.cameraEye()) {
            const Direction toEye = directionBetween(l.i, *eye);
            at = along(l.i, toEye.unit, 5.0f);
        }
        const Colour secondary { 221, 255, 255 };
        crackle(at, 1.0f, 0.8f * a, 0.4f * a, 1.2f, 0.75f, cyan, &secondary);
        auto sphere = std::make_unique<EnergySphereExplosionEffect>(shot.aoe / 200.0f * randomFloat(1.0f, 1.2f));
        sphere->soundName = "explosion_plasma.wav";
        look.addEffect(std::move(sphere), l.i, 0.0f);
        glowDecay(flashCyan, 200.0f, l.m, wardDecay);
        glowDecay(flashCyan, 3.0f * shot.aoe, l.i, wardDecay);
        break;
    }
    case Turret::pulseGun: {
        // A single draw sizes both flashes, which keeps their ratio: 1.2 gives 48 and 36. No beam
        // is drawn, because the projectile from launchPulse shows the flight.
        const float s = randomFloat(1.0f, 1.4f);
        flash(22, cyan, 40.0f * s, l.m);
        flash(22, white, 30.0f * s, l.m);
        sparks(4, lightCyan, l.i, 0.3f, 5.0f, pixelLife);
        glowDecay(lightCyan, 130.0f, l.m, laserDecay);
        break;
    }
    case Turret::laser:
        flash(22, cyan, 40.0f, l.m);
        flash(22, white, 30.0f, l.m);
        beam3(l, cyan, 25.0f, 0.8f);
        beam3(l, white, 18.0f, 0.8f);
        flash(22, cyan, 40.0f, l.i);
        flash(22, white, 30.0f, l.i);
        sparks(1, cyan, l.i, 0.3f, 5.0f, pixelLife);
        glowDecay({ 187, 255, 247 }, 130.0f, l.m, laserDecay);
        glowDecay({ 187, 255, 247 }, 130.0f, l.i, laserDecay);
        break;
    case Turret::orbitalLaser:
        orbitalLook(shot, count);
        break;
    case Turret::stasisGun:
        stasisLook(shot);
        break;
    case Turret::energyWard:
        flash(16, green, 78.0f, l.m);
        flash(16, lime, 68.0f, l.m);
        flash(16, yellowGreen, 56.0f, l.m);
        particles(2, 4, wardGreen, 60.0f, l.m, 25.0f, 0.3f);
        sparks(12, wardGreen, l.m, 0.3f, 2.0f, pixelLife);
        wardImpact(shot);
        particles(2, 4, wardGreen, 50.0f, l.i, 25.0f, 0.3f);
        sparks(12, lime, l.i, 0.3f, 2.0f, pixelLife);
        // Beams stand at both ends, the larger one at the impact.
        lightBeamAt(look, 0.5f, l.i, 0.2f, 0.3f);
        lightBeamAt(look, 0.4f, l.m, 0.2f, 0.25f);
        risingWardPixels(l);
        glowDecay(lime, 200.0f, l.m, greenDecay);
        glowDecay(lime, 150.0f, l.i, greenDecay);
        break;
    case Turret::blastWard:
        // The count-1 elements show only on calls with count 1 (the callers keep their counts).
        if (count == 1) {
            lightBeamAt(look, 0.75f, l.m, 1.2f, 0.0f);
            wardCrackle(l.m, 0.4f);
            look.flashControls(0x66FF00, 0.1f, 1.4f);
        }
        wardCrackle(l.i, 0.3f);
        particles(2, 4, wardGreen, 50.0f, l.m, 25.0f, 0.3f);
        sparks(12, wardGreen, l.m, 0.3f, 2.0f, pixelLife);
        wardImpact(shot);
        sparks(12, lime, l.i, 0.3f, 2.0f, pixelLife);
        risingWardPixels(l);
        glowDecay(lime, 200.0f, l.m, greenDecay);
        glowDecay(lime, 150.0f, l.i, greenDecay);
        break;
    case Turret::acidGeyser:
        acidGeyserLook(shot);
        break;
    default:
        break;
    }
}

// Does nothing when the hook is not set, there is no terrain or no projectile comes back. The
// pointer is used only for setup here and is neither kept nor deleted.
void launchPulse(Terrain* terrain, const ShotLine& line)
{
    const TurretHooks& hooks = turretHooks();
    if (!hooks.createWeaponProjectile || terrain == nullptr) {
        return;
    }
    ITurretProjectile* projectile = hooks.createWeaponProjectile(terrain, pulseProjectileType, nullptr, -1);
    if (projectile == nullptr) {
        return;
    }
    // It flies and shows but hits nothing.
    projectile->setHitRadius(0.0f);
    // The flight runs from the muzzle to the set-back impact point, so it ends where the drawn
    // effects are.
    projectile->launchFrom(-1, line.m[0], line.m[1], line.m[2]);
    projectile->aimAt(line.i[0], line.i[1], line.i[2]);
}

} // namespace

// Coordinates come in as plain floats, and the block supplies both the type code and the terrain
// for the projectile. A null weapon is accepted, a null block or a block without terrain ends the
// call.
void fireTurret(GameWeapon* weapon, Block* block, float spare1, float spare2, std::int32_t count, float mx, float my,
    float mz, float tx, float ty, float tz)
{
    (void)spare1;
    (void)spare2;
    if (block == nullptr || block->terrain == nullptr) {
        return;
    }
    TurretShot shot;
    shot.weapon = weapon;
    shot.block = block;
    shot.aoe = statOf(weapon, "aoe");
    shot.line.m = { mx, my, mz };
    const combatlook::Point target { tx, ty, tz };
    // Measured to the target before the set-back, so d.length is the whole distance and not the
    // distance to the impact point.
    shot.line.d = directionBetween(shot.line.m, target);
    // With the muzzle at x 0 and the target at x 100, the impact lands at x 80. A target closer
    // than 20 puts it behind the muzzle.
    shot.line.i = along(target, shot.line.d.unit, -impactSetBack);
    const std::int32_t code = block->typeCode;
    // The simulation's part, whatever is shown.
    if (code == Turret::pulseGun && shot.line.d.valid) {
        launchPulse(block->terrain, shot.line);
    }
    // From here on everything is display only. Moving the launch below this check would make the
    // projectile depend on whether anything is shown.
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    shot.look = look;
    turretLook(shot, code, count);
}
