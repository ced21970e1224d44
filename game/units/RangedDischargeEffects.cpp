/*
 * Shows one shot of an equipment weapon between its muzzle and a target point. The entry point
 * first launches the Heavy Plasma's tracer projectile, which happens with or without a
 * presentation, then fills a Shot and hands it to the look that the weapon's identifier selects.
 * Small helpers forward to the shared shooting and particle effects and do nothing while these are
 * absent. A Shot lives for one call, so a look may shift its start or end point freely, but the
 * direction and length stay as first measured.
 */
#include "game/units/RangedDischargeEffects.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace combatlook;

namespace {

using namespace WeaponLook;

// How far short of the target the visible end of a shot stops; the Heavy Plasma's tracer stops
// there too.
constexpr float impactSetBack = 20.0f;
// Without a shooter the start is the target moved by this little, which is enough to give the shot
// a direction.
constexpr float sourceJitterWithoutShooter = 1.0f;
constexpr float meleeJitter = 5.0f;
constexpr float shotJitter = 5.0f;
constexpr float colourMinimum = 0.9f;
constexpr float pixelLifetime = 3.0f;
constexpr float streakSeconds = 0.1f;
constexpr float beamSeconds = 0.1f;
constexpr float tracerMin = 60.0f;
constexpr float tracerMax = 80.0f;
constexpr float tracerWidth = 3.0f;
constexpr float degreesToRadians = 3.14159265f / 180.0f;
constexpr float hammerReach = 35.0f;
constexpr float hammerProbeDrop = 10.0f;
constexpr float hammerSplashRaise = 2.0f;
constexpr float hammerSplashStrength = 0.6f;
// Share of the weapon's range handed to the flame as its reach: a range of 200 gives 160.
constexpr float flameReachFactor = 0.8f;
constexpr float flameWidth = 60.0f;
constexpr int flameFlashFlag = 1;
constexpr float plasmaPixelSpacing = 15.0f;
constexpr float stasisPixelSpacing = 10.0f;
// Arc beams shorter than this are drawn with one level less.
constexpr float shortLightning = 250.0f;
// Edge of the stasis box per unit of aoe: an aoe of 100 gives a cube of 180.
constexpr float stasisEdgePerAoe = 1.8f;
constexpr float stasisHold = 0.7f;
constexpr float stasisFade = 0.3f;

constexpr Colour muzzleOrange { 255, 153, 0 };
constexpr Colour ember { 255, 204, 51 };
constexpr Colour smoke { 60, 55, 49 };
constexpr Colour paleSmoke { 221, 215, 196 };
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour flashCyan { 204, 255, 255 };
constexpr Colour orangeFire { 255, 85, 34 };
constexpr Colour yellowFire { 255, 221, 34 };
constexpr Colour flameFire { 255, 170, 0 };

// What the looks know of one shot: s is the start, t the target, p the visible end 20 units before
// t, and d the direction and length from s to t. Since d is measured before a look jitters s or p,
// it does not follow those shifts. The pointers are borrowed. The shooter may be null; look and
// weapon are set by the time a look runs.
struct Shot {
    CombatPresentation* look = nullptr;
    GameWeapon* weapon = nullptr;
    TerrainNPC* shooter = nullptr;
    Point s { 0, 0, 0 };
    Point t { 0, 0, 0 };
    Point p { 0, 0, 0 };
    Direction d;
    // The shooter's scale and height scale (1 without a shooter).
    float k = 1.0f;
    float heightScale = 1.0f;
};

void muzzleFlash(const Shot& shot, Colour c, const Point& from, const Point& toward, float size)
{
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addMuzzleFlash(c.r, c.g, c.b, from, toward, size);
    }
}

void tracer(const Shot& shot, const Point& from, const Point& to)
{
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addTracer(from, to, tracerMin, tracerMax, tracerWidth);
    }
}

// The one line helper here that lets its caller choose the duration; beams and chains use a fixed
// one.
void streak(const Shot& shot, Colour c, const Point& from, const Point& to, float width, float seconds = streakSeconds)
{
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addLaser(c.r, c.g, c.b, from, to, width, 1.0f, seconds);
    }
}

void beam(const Shot& shot, Colour c, const Point& from, const Point& to, float width)
{
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addBeam(c.r, c.g, c.b, from, to, width, 1.0f, beamSeconds);
    }
}

void segmentedBeam(const Shot& shot, Colour c, const Point& from, const Point& to, float width)
{
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addChain(c.r, c.g, c.b, from, to, width, 1.0f, beamSeconds);
    }
}

void trail(const Shot& shot, int kind, Colour c, float size, const Point& from, const Point& to, float spacing)
{
    if (shot.look->particles != nullptr) {
        shot.look->particles->spawnLine(kind, c.r, c.g, c.b, size, from, to, spacing, 0.0f, 0.0f, { 0, 0, 0 }, 1.0f);
    }
}

// One ember pixel from S along d at up to `speed`, each axis scaled on its own.
void emberPixel(const Shot& shot, float speed)
{
    const float v = randomFloat(0.0f, speed);
    Point velocity = scaled(shot.d.unit, v);
    for (float& axis : velocity) {
        axis *= randomFloat(0.75f, 1.25f);
    }
    // One factor for the three channels dims the colour and keeps its hue: 0.8 turns 255, 204, 51
    // into 204, 163, 40.
    const float bright = randomFloat(0.8f, 1.0f);
    const Colour c { static_cast<int>(ember.r * bright), static_cast<int>(ember.g * bright),
        static_cast<int>(ember.b * bright) };
    pixel(c, shot.s, velocity, randomFloat(0.8f, 1.0f));
}

// Builds a single bolt and gives up its ownership. A fuller strike comes from calling this several
// times with different thicknesses, since each bolt is a separate effect between the same two
// points.
void lightning(const Shot& shot, Colour c, int levels, float thickness, float displacement, float alpha)
{
    auto bolt = std::make_unique<LightningEffect>(1.0f);
    bolt->setPrimaryColor(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), colourMinimum);
    bolt->depth = levels;
    bolt->thickness = thickness;
    bolt->displacement = displacement;
    bolt->alpha = alpha;
    shotlook::addStruckBolt(std::move(bolt), shot.s, shot.p);
}

// The three glows of the arc weapons (kind 18) and their burst.
void arcGlows(const Point& at, float a, float b, float c, int burst)
{
    // Callers pass falling sizes, such as 48, 40 and 32, so the white glow forms a core within the
    // cyan ones.
    glow(18, cyan, a, at);
    glow(18, paleCyan, b, at);
    glow(18, white, c, at);
    pixelBurst(burst, paleCyan, at, 1.0f, 1.0f, pixelLifetime);
}

// The three inner glows and the pixel burst grow with the unit's scale, while the wide last glow
// stays at 200.
void fistGlows(const Shot& shot, int kind)
{
    glow(kind, cyan, 48.0f * shot.k, shot.p);
    glow(kind, paleCyan, 40.0f * shot.k, shot.p);
    glow(kind, white, 32.0f * shot.k, shot.p);
    pixelBurst(12, paleCyan, shot.p, 0.4f * shot.k, 1.0f, pixelLifetime);
    glow(27, flashCyan, 200.0f, shot.p);
}

// Level unit vector of the unit's facing: a rotationY of 0 gives (0, 0, -1), and 90 gives (1, 0,
// 0). Its height part is 0, so whatever is placed along it keeps its height.
Point forwardOf(const TerrainNPC& unit)
{
    const float angle = unit.rotationY * degreesToRadians;
    return { std::sin(angle), 0.0f, -std::cos(angle) };
}

// Works from the unit's position and facing and ignores the shot's end point, which is why a
// missing shooter shows nothing. A unit on a block's side is left out too.
void hammerSlam(const Shot& shot)
{
    if (shot.shooter == nullptr || shot.shooter->isOnBlockSide()) {
        return;
    }
    const Point at = along(shot.shooter->getCharacterPosition(), forwardOf(*shot.shooter), hammerReach);
    // Probes 10 units lower to find the block under the point and not the space the unit stands
    // in.
    Block* block = shot.look->terrain->blockAtPosition(at[0], at[1] - hammerProbeDrop, at[2]);
    if (block != nullptr && block->kind == BlockKind::terrain) {
        shot.look->terrain->showGroundBurst(0, false, at[0], at[1] + hammerSplashRaise, at[2], hammerSplashStrength);
    } else {
        // Reached for a block of another kind and also where there is no block at all.
        puffs(4, 30, { 119, 102, 100 }, 16.0f, at, 0.0f, { 0, 0, 0 });
    }
}

void meleeLook(Shot& shot, std::int32_t id)
{
    // Repeated blows land on slightly different spots. Melee weapons without a branch below show
    // nothing further.
    shot.p = jittered(shot.p, meleeJitter);
    if (id == powerCube || id == energyFist) {
        fistGlows(shot, id == powerCube ? 16 : 18);
    } else if (id == hammer) {
        hammerSlam(shot);
    }
}

// Adds sparks at the shot's end for the ammunition items a unit has equipped. Each matching item
// is handled by itself, so two of them show twice.
void addOnLooks(const Shot& shot)
{
    if (shot.shooter == nullptr) {
        return;
    }
    const float tenths = 10.0f * shot.weapon->getStat("coolDownDuration");
    for (const std::int32_t item : shot.shooter->equippedItemIds()) {
        if (item == ammoPack || item == biggerAmmo) {
            // Ten per unit of cooldown, cut to a whole number and held within 3 to 10: a cooldown
            // of 0.5 gives 5, 0.25 gives 3 and 2 gives 10. Slower weapons thus shower more per
            // shot.
            const int n = std::clamp(saturatingCount(std::trunc(tenths), 10), 3, 10);
            for (int i = 0; i < n; ++i) {
                // A false from glow drops the remaining glows; the pixel burst after the loop
                // still runs.
                if (!glow(14, { 255, 221, 68 }, 0.5f, shot.p)) {
                    break;
                }
            }
            pixelBurst(n - 1, ember, shot.p, 0.6f, 2.0f, pixelLifetime);
        } else if (item == backpack) {
            // The same sum with a lower floor, so a cooldown of 0.25 gives 2 here.
            const int n = std::clamp(saturatingCount(std::trunc(tenths), 10), 2, 10);
            pixelBurst(n, ember, shot.p, 0.6f, 1.0f, pixelLifetime);
        }
    }
}

// Pixels spread along the beam: one per `spacing` units of its length.
void beamPixels(const Shot& shot, Colour c, float spacing)
{
    // A beam of 300 units gets 20 pixels at a spacing of 15 and 30 at a spacing of 10;
    // maxDistanceCount bounds the number on very long shots.
    const int count = saturatingCount(shot.d.length / spacing, maxDistanceCount);
    for (int i = 0; i < count; ++i) {
        // Each place is drawn at random over the whole length, so the spacing holds only on
        // average.
        const Point at = jittered(along(shot.s, shot.d.unit, randomFloat(0.0f, shot.d.length)), 5.0f);
        const Point velocity = scaled(shot.d.unit, randomFloat(0.5f, 2.0f));
        if (!pixel(c, at, velocity, randomFloat(0.6f, 1.0f))) {
            return;
        }
    }
}

void machineGunLook(Shot& shot, std::int32_t id)
{
    shot.p = jittered(shot.p, shotJitter);
    // Aimed at the end point's x and z but at the muzzle's own height, which keeps the flash level
    // when the target lies higher or lower.
    muzzleFlash(shot, muzzleOrange, shot.s, { shot.p[0], shot.s[1], shot.p[2] }, 25.0f);
    tracer(shot, shot.s, shot.p);
    if (id == gun) {
        const float drift = randomFloat(0.8f, 1.2f);
        puffs(2, 1, smoke, 25.0f, shot.s, 5.0f, scaled(shot.d.unit, drift));
    }
}

void flameLook(Shot& shot, std::int32_t id)
{
    Point end = shot.p;
    if (shot.shooter != nullptr) {
        // With a shooter the flame follows the unit's facing, level and over the full range,
        // whatever the target point; without one it ends at p.
        end = along(shot.s, forwardOf(*shot.shooter), shot.weapon->getStat("range"));
    }
    if (shot.look->shooting != nullptr) {
        shot.look->shooting->addEnergyBolt(246, 251, 149, 229, 114, 0, flameFlashFlag, shot.s, end,
            flameReachFactor * shot.weapon->getStat("range"), flameWidth);
    }
    glow(4, paleSmoke, 4.0f, shot.s);
    if (id == flamer) {
        puffs(4, 2, smoke, 30.0f, shot.s, 0.0f, { 0, 0, 0 });
    }
    emberPixel(shot, 40.0f);
}

void sniperLook(const Shot& shot)
{
    muzzleFlash(shot, muzzleOrange, shot.s, shot.p, 35.0f);
    // The smoke starts 2 to 4 units ahead of the muzzle, and both sets of puffs share that point.
    const Point near = along(shot.s, shot.d.unit, randomFloat(2.0f, 4.0f));
    puffs(1, 3, white, 16.0f, near, 4.0f, { 0, 0, 0 });
    puffs(4, 4, { 76, 71, 65 }, 24.0f, near, 10.0f, { 0, 0, 0 });
    streak(shot, paleSmoke, shot.s, shot.p, 8.0f);
    pixelBurst(10, ember, shot.p, 1.0f, 1.0f, pixelLifetime);
    for (int i = 0; i < 6; ++i) {
        emberPixel(shot, 40.0f);
    }
}

void minigunLook(Shot& shot)
{
    // Moving s first shifts smoke, flash, tracer, streak and ember together, while the drift of
    // the smoke keeps the original direction.
    shot.s = jittered(shot.s, 2.0f);
    shot.p = jittered(shot.p, shotJitter);
    puffs(4, 1, paleSmoke, 30.0f, shot.s, 0.0f, shot.d.unit);
    muzzleFlash(shot, muzzleOrange, shot.s, shot.p, 25.0f);
    tracer(shot, shot.s, shot.p);
    // About a quarter of the shots go without streak and ember, so rapid fire flickers.
    if (randomChance(0.75f)) {
        streak(shot, ember, shot.s, shot.p, 8.0f, randomFloat(0.05f, 0.15f));
        emberPixel(shot, 40.0f);
    }
}

// Everything sits at the start point; the end of the shot is left alone.
void rocketLook(const Shot& shot)
{
    glow(4, flameFire, 30.0f, shot.s);
    puffs(2, 10, smoke, 35.0f, shot.s, 25.0f, { 0, 0, 0 });
    glow(0, white, 30.0f, shot.s);
    glow(4, smoke, 45.0f, shot.s);
}

void bigGunLook(Shot& shot)
{
    // Raised in step with the unit's height before anything is drawn, so the effects at the muzzle
    // all use the higher point.
    shot.s[1] += 5.0f * shot.heightScale;
    shot.p = jittered(shot.p, 6.0f);
    glow(4, smoke, 40.0f, shot.s);
    glow(2, smoke, 35.0f, shot.s);
    glow(4, flameFire, 40.0f, shot.s);
    muzzleFlash(shot, muzzleOrange, shot.s, shot.p, 40.0f);
    tracer(shot, shot.s, shot.p);
    streak(shot, ember, shot.s, shot.p, 12.0f, randomFloat(0.05f, 0.15f));
    emberPixel(shot, 40.0f);
    // The back blast: one puff 70 units behind the muzzle, further for a larger unit, drifting
    // away from the target.
    const Point behind = along(shot.s, shot.d.unit, -70.0f * shot.k);
    puffs(2, 1, smoke, 25.0f, behind, 0.0f, scaled(shot.d.unit, -1.0f));
}

void disintegratorGlows(const Point& at)
{
    glow(18, orangeFire, 60.0f, at);
    glow(18, orangeFire, 55.0f, at);
    glow(18, yellowFire, 45.0f, at);
    pixelBurst(10, ember, at, 1.0f, 1.0f, pixelLifetime);
}

void disintegratorLook(const Shot& shot)
{
    disintegratorGlows(shot.s);
    puffs(2, 8, smoke, 40.0f, shot.s, 25.0f, { 0, 0, 0 });
    segmentedBeam(shot, orangeFire, shot.s, shot.p, 30.0f);
    // Runs along the same path as the orange chain but 5 narrower, which leaves an orange rim.
    beam(shot, yellowFire, shot.s, shot.p, 25.0f);
    trail(shot, 11, { 255, 190, 34 }, 8.0f, shot.s, shot.p, 10.0f);
    trail(shot, 4, { 51, 51, 51 }, 25.0f, shot.s, shot.p, 20.0f);
    disintegratorGlows(shot.p);
    glow(27, orangeFire, 120.0f, shot.s);
    glow(27, orangeFire, 120.0f, shot.p);
}

void arcBeamLook(const Shot& shot)
{
    const int levels = shot.d.length < shortLightning ? 3 : 4;
    // Three bolts of growing thickness share the path. At a length of 200 they have 3 levels and a
    // displacement of 30; at 300 they have 4 levels and 45.
    for (const float thickness : { 4.0f, 9.0f, 14.0f }) {
        lightning(shot, cyan, levels, thickness, 0.15f * shot.d.length, 1.0f);
    }
    arcGlows(shot.s, 48.0f, 40.0f, 32.0f, 12);
    arcGlows(shot.p, 48.0f, 40.0f, 32.0f, 12);
    glow(27, flashCyan, 120.0f, shot.s);
    glow(27, flashCyan, 120.0f, shot.p);
}

void heavyArcBeamLook(const Shot& shot)
{
    const int levels = shot.d.length < shortLightning ? 2 : 3;
    int strike = 0;
    // The order of this list matters, because the displacement goes by position: at a length of
    // 200 the three thin bolts get 50 and the three thick ones 30, so thin arcs stray around a
    // steadier core.
    for (const float thickness : { 4.0f, 6.0f, 8.0f, 22.0f, 24.0f, 26.0f }) {
        // The first three strikes wander further.
        const float displacement = (strike++ < 3 ? 0.25f : 0.15f) * shot.d.length;
        lightning(shot, cyan, levels, thickness, displacement, 1.0f);
    }
    segmentedBeam(shot, { 238, 255, 255 }, shot.s, shot.p, 40.0f);
    arcGlows(shot.s, 58.0f, 50.0f, 42.0f, 12);
    auto sparks = std::make_unique<SparkExplosionEffect>(randomFloat(0.7f, 0.8f));
    shot.look->addEffect(std::move(sparks), shot.p, 0.0f);
    puffs(4, 8, cyan, 50.0f, shot.p, 0.0f, { 0, 0, 0 });
    // An aoe of 200 gives a speed of 1 to 1.2.
    const float speed = shot.weapon->getStat("aoe") / 200.0f * randomFloat(1.0f, 1.2f);
    pixelBurst(12, cyan, shot.p, speed, 1.0f, pixelLifetime);
    glow(18, cyan, 60.0f, shot.p);
    glow(27, flashCyan, 160.0f, shot.s);
    glow(27, flashCyan, 220.0f, shot.p);
}

void arcSpreadLook(const Shot& shot)
{
    // A single bolt carries this look, so its thickness and opacity are drawn anew to make shots
    // differ.
    const float thickness = randomFloat(5.0f, 10.0f);
    const float alpha = randomFloat(0.6f, 1.0f);
    lightning(shot, cyan, 4, thickness, 0.25f * shot.d.length, alpha);
    glow(18, cyan, 38.0f, shot.s);
    glow(18, white, 30.0f, shot.s);
    pixelBurst(4, paleCyan, shot.s, 1.0f, 1.0f, pixelLifetime);
    arcGlows(shot.p, 80.0f, 65.0f, 55.0f, 12);
    glow(4, cyan, 60.0f, shot.p);
    glow(27, flashCyan, 100.0f, shot.s);
    glow(27, flashCyan, 250.0f, shot.p);
}

void plasmaRifleLook(const Shot& shot)
{
    streak(shot, cyan, shot.s, shot.p, 30.0f);
    arcGlows(shot.s, 48.0f, 40.0f, 32.0f, 16);
    arcGlows(shot.p, 48.0f, 40.0f, 32.0f, 12);
    for (int i = 0; i < 25; ++i) {
        // Even indices go to the start and odd ones to the end, which shares the 25 pixels 13 to
        // 12.
        const Point& end = i % 2 == 0 ? shot.s : shot.p;
        const Point at = jittered(end, 10.0f);
        if (!pixel(cyan, at, scaled(shot.d.unit, randomFloat(0.5f, 2.0f)), randomFloat(0.6f, 1.0f))) {
            break;
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (!glow(4, { 221, 255, 255 }, 10.0f, jittered(shot.p, 10.0f))) {
            break;
        }
    }
    glow(27, flashCyan, 130.0f, shot.s);
    glow(27, flashCyan, 160.0f, shot.p);
}

void laserLook(const Shot& shot)
{
    for (const Point& at : { shot.s, shot.p }) {
        glow(22, cyan, 40.0f, at);
        glow(22, white, 30.0f, at);
    }
    beam(shot, cyan, shot.s, shot.p, 25.0f);
    // Narrower than the cyan beam on the same path, as the white glows are smaller than the cyan
    // ones at both ends.
    beam(shot, white, shot.s, shot.p, 18.0f);
    pixelBurst(1, cyan, shot.p, 1.0f, 1.0f, pixelLifetime);
    glow(27, { 187, 255, 247 }, 130.0f, shot.s);
    glow(27, { 187, 255, 247 }, 130.0f, shot.p);
}

// Draws the beam only; the tracer projectile has been launched by then.
void heavyPlasmaLook(const Shot& shot)
{
    arcGlows(shot.s, 58.0f, 50.0f, 42.0f, 12);
    arcGlows(shot.p, 58.0f, 50.0f, 42.0f, 12);
    segmentedBeam(shot, cyan, shot.s, shot.p, 32.0f);
    beam(shot, white, shot.s, shot.p, 25.0f);
    streak(shot, white, shot.s, shot.p, 25.0f);
    beamPixels(shot, cyan, plasmaPixelSpacing);
    glow(27, flashCyan, 200.0f, shot.s);
    glow(27, flashCyan, 250.0f, shot.p);
}

void stasisGunLook(const Shot& shot)
{
    streak(shot, white, shot.s, shot.p, 30.0f);
    // Matched by index with the ends below: 16 pixels at the start, 10 at the end.
    const int bursts[2] = { 16, 10 };
    const Point ends[2] = { shot.s, shot.p };
    for (int end = 0; end < 2; ++end) {
        glow(18, white, 48.0f, ends[end]);
        glow(18, white, 40.0f, ends[end]);
        pixelBurst(bursts[end], white, ends[end], 1.0f, 1.0f, pixelLifetime);
    }
    beamPixels(shot, white, stasisPixelSpacing);
    for (int i = 0; i < 6; ++i) {
        if (!glow(14, white, 2.0f, jittered(shot.p, 10.0f))) {
            break;
        }
    }
    const float edge = stasisEdgePerAoe * shot.weapon->getStat("aoe");
    // The box is a cube placed at p, 20 units short of the target, and not at the target itself.
    showStasisBox(shot.p, edge, edge, edge, stasisHold, stasisFade);
    glow(27, white, 140.0f, shot.s);
    glow(27, white, 200.0f, shot.p);
}

// The Heavy Plasma's tracer: a projectile of the default weapon from S that stops at P.
void launchTracer(TerrainNPC& shooter, const Point& from, const Point& to)
{
    const TurretHooks& hooks = turretHooks();
    // The hook may be unfilled and the unit may stand on no terrain; either way no tracer flies.
    if (!hooks.createWeaponProjectile || shooter.getTerrain() == nullptr) {
        return;
    }
    ITurretProjectile* projectile
        = hooks.createWeaponProjectile(shooter.getTerrain(), tracerProjectileType, nullptr, -1);
    if (projectile == nullptr) {
        return;
    }
    // It flies and shows but hits nothing.
    projectile->setHitRadius(0.0f);
    // The projectile is set up here and its pointer is neither kept nor deleted.
    projectile->launchFrom(-1, from[0], from[1], from[2]);
    projectile->aimAt(to[0], to[1], to[2]);
}

} // namespace

// The shooter may be null, which draws the shot at the target alone, and a null weapon shows
// nothing. The steps depend on their order: tracer, presentation check, start point, direction,
// end point, then the look.
void rangedDischarge(GameWeapon* weapon, TerrainNPC* shooter, float x, float y, float z)
{
    const Point target { x, y, z };
    // The simulation's part: it does not depend on what is shown.
    if (weapon != nullptr && shooter != nullptr && weapon->identifier == heavyPlasma && !weapon->isMelee()) {
        const Point muzzle = shooter->muzzlePoint;
        const Direction d = directionBetween(muzzle, target);
        // The stopping point is reckoned along the direction, so without a valid one there is no
        // tracer.
        if (d.valid) {
            // Fired from x = 0 at x = 100 it stops at x = 80, the same end the beam is given
            // before jitter.
            launchTracer(*shooter, muzzle, along(target, d.unit, -impactSetBack));
        }
    }

    CombatPresentation* look = combatPresentation();
    // Has to stay below the tracer, or a peer without a presentation would lack that projectile.
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    Shot shot;
    shot.look = look;
    shot.weapon = weapon;
    shot.shooter = shooter;
    shot.t = target;
    // With no shooter the start lies within about a unit of the target in a random direction, so
    // the shot becomes a short stub on that side, its visible end some 20 units from the target.
    shot.s = shooter != nullptr ? shooter->muzzlePoint : jittered(target, sourceJitterWithoutShooter);
    shot.d = directionBetween(shot.s, shot.t);
    shot.p = along(shot.t, shot.d.unit, -impactSetBack);
    if (shooter != nullptr) {
        shot.k = shooter->scaleX;
        shot.heightScale = shooter->scaleY;
    }
    if (weapon == nullptr) {
        return;
    }
    const std::int32_t id = weapon->identifier;
    // Returns ahead of the add-ons, so equipped ammunition shows nothing on a melee blow.
    if (weapon->isMelee()) {
        meleeLook(shot, id);
        return;
    }
    // Runs before the weapon's look, while the end point is still free of jitter.
    addOnLooks(shot);
    switch (id) {
    case machineGun:
    case gun:
        machineGunLook(shot, id);
        break;
    case flameThrower:
    case flamer:
    case fireGun:
        flameLook(shot, id);
        break;
    case sniperRifle:
        sniperLook(shot);
        break;
    case minigun:
        minigunLook(shot);
        break;
    case rocketLauncher:
        rocketLook(shot);
        break;
    case bigGun:
        bigGunLook(shot);
        break;
    case disintegrator:
        disintegratorLook(shot);
        break;
    case arcBeam:
        arcBeamLook(shot);
        break;
    case heavyArcBeam:
        heavyArcBeamLook(shot);
        break;
    case arcBlast:
        // This weapon shows glows at the muzzle and nothing along the path or at the end.
        arcGlows(shot.s, 58.0f, 50.0f, 42.0f, 12);
        break;
    case arcSpread:
        arcSpreadLook(shot);
        break;
    case plasmaRifle:
        plasmaRifleLook(shot);
        break;
    case laser:
        laserLook(shot);
        break;
    case heavyPlasma:
        heavyPlasmaLook(shot);
        break;
    case stasisGun:
        stasisGunLook(shot);
        break;
    // An identifier without a case has still had its add-ons shown.
    default:
        break;
    }
}
