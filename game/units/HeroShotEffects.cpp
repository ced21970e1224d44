/*
 * Turns one hero shot into short-lived visuals and, for one hero kind, a launched projectile.
 * playHeroShotEffects does the projectile step first, because it must happen even with nothing to
 * draw on, and only then fetches the presentation. It next packs the weapon, hero and a
 * muzzle-to-impact line into a HeroShot, which goes either to heroKindLook or to abilityLook by
 * the sign of the weapon's identifier. Those pick a look and may shift the line's ends before
 * drawing, so the order of statements inside a look decides which effects share a shifted point.
 * Nothing is kept here between shots.
 */
#include "game/units/HeroShotEffects.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"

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

using namespace HeroKind;

// Distance by which lineFor pulls the impact point of a non-melee shot back towards the muzzle.
constexpr float impactSetBack = 20.0f;
constexpr std::int32_t firstAbilityTable = 28;
// These ids are matched against the weapon's identifier in abilityLook; an id without a case there
// draws nothing.
constexpr std::int32_t overdrive = 15;
constexpr std::int32_t barrage = 16;
constexpr std::int32_t heavyShot = 17;
constexpr std::int32_t powerShot = 28;
constexpr std::int32_t plasmaBolt = 33;
constexpr std::int32_t disruptor = 34;
constexpr std::int32_t weaponlessProjectileType = 8;
// Must stay above 1: ancientLooks uses "scale greater than 1" as its test for the strong look, so
// a value of 1 or less would also drop the trails and change the explosion.
constexpr float ancientStrongScale = 1.6f;
constexpr float ancientPixelSpacing = 15.0f;
constexpr float bruteDustReach = 50.0f;
constexpr float pixelLife = 3.0f;

constexpr Colour orange { 255, 153, 0 };
constexpr Colour ember { 255, 204, 51 };
constexpr Colour smoke { 60, 55, 49 };
constexpr Colour grey { 76, 71, 65 };
constexpr Colour pale { 221, 215, 196 };
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour flashCyan { 204, 255, 255 };
constexpr Colour lightCyan { 153, 255, 255 };
constexpr Colour fire { 255, 85, 34 };
// No channel of the other colours is negative, so this value cannot be confused with one of them.
constexpr Colour none { -1, -1, -1 };

// Working state of a single shot, built on the stack and passed by reference. The pointers are
// borrowed. By the time a look runs, look and weapon are set, but hero can still be null on the
// ability path.
struct HeroShot {
    CombatPresentation* look = nullptr;
    GameWeapon* weapon = nullptr;
    TerrainNPC* hero = nullptr;
    // A private copy: looks move m (muzzle) and i (impact) freely, but d keeps the direction and
    // length first measured from muzzle to target.
    ShotLine line;
    float aoe = 0.0f;
};

// Compares pointers, not weapon kinds: only the very object in the hero's ranged slot counts. A
// true result also proves that the hero is not null, which lets callers read it without a further
// check.
bool isRanged(const HeroShot& shot)
{
    return shot.hero != nullptr && shot.weapon == shot.hero->rangedWeapon.get();
}

// The same identity test for the melee slot. It differs from weapon->isMelee(), which can be asked
// of a weapon in neither slot.
bool isMeleeSlot(const HeroShot& shot)
{
    return shot.hero != nullptr && shot.weapon == shot.hero->meleeWeapon.get();
}

// Serves both the gunner kind and the overdrive ability, so it has to cope with a null hero. Both
// ends of the line are moved before anything is drawn, so smoke, flash, tracer and streak agree on
// them.
void gunnerLook(HeroShot& shot)
{
    shot.line.m = along(shot.line.m, shot.line.d.unit, -5.0f);
    // The offset grows with the hero's scale: at scaleY 2 the muzzle's y drops by 10. Without a
    // hero the scale counts as 1.
    shot.line.m[1] -= 5.0f * (shot.hero != nullptr ? shot.hero->scaleY : 1.0f);
    shot.line.i = jittered(shot.line.i, 5.0f);
    // Drawn in separate statements because C++ does not fix the order in which arguments are
    // evaluated; two draws inside one call could swap their values between compilers.
    const float speed = randomFloat(1.5f, 2.0f);
    const float factor = randomFloat(0.8f, 1.0f);
    particles(4, 1, { 51, 51, 51 }, 30.0f, shot.line.m, 10.0f, factor, scaled(shot.line.d.unit, speed));
    muzzleFlash(shot.line, orange, 50.0f);
    tracer(shot.line, 60.0f, 80.0f, 3.0f);
    streak(shot.line, ember, 10.0f, randomFloat(0.05f, 0.15f));
    pixelAlong(shot.line, shot.line.m, 0.0f, 18.0f, 0.6f, ember, 0.8f);
}

void diggerLook(HeroShot& shot)
{
    const ShotLine& l = shot.line;
    particles(2, 10, smoke, 35.0f, l.m, 25.0f, 1.0f);
    flash(18, fire, 38.0f, l.m);
    flash(18, { 255, 187, 34 }, 30.0f, l.m);
    flash(18, { 255, 255, 34 }, 20.0f, l.m);
    flash(4, fire, 30.0f, l.m);
    sparks(8, ember, l.m, 0.3f, 10.0f, pixelLife);
    if (!shot.weapon->isMelee()) {
        streak(l, orange, 20.0f, randomFloat(0.05f, 0.15f));
        trail(4, fire, 30.0f, l.m, l.i, 8.0f, 0.0f, 4.0f);
        // The extra burst and screen flash come only with a non-melee weapon that is not the one
        // the hero currently holds.
        if (shot.hero != nullptr && shot.weapon != shot.hero->currentWeapon) {
            burst16(orange, l.i);
            shot.look->flashControls(0xFFCC33, 0.1f, 0.5f);
        }
    }
    const Colour secondary { 255, 221, 34 };
    // The displacement follows the distance to the target: a length of 200 gives 30. The secondary
    // colour is passed by address, hence the named local.
    lightning(l, fire, &secondary, { 8.0f, 10.0f, 12.0f }, 0.15f * l.d.length);
    // Impact sizes follow the weapon's aoe. With aoe 100, a is 120, the crackle gets 96 and 48,
    // and the closing glow gets 140.
    const float a = 1.2f * shot.aoe;
    const Colour crackleSecondary { 255, 153, 34 };
    crackle(l.i, 1.0f, 0.8f * a, 0.4f * a, 1.0f, 0.4f, fire, &crackleSecondary);
    particles(2, 4, smoke, 30.0f, l.i, 10.0f, 1.0f);
    particles(4, 4, fire, 60.0f, l.i, 30.0f, 1.0f);
    flash(18, fire, 90.0f, l.i);
    flash(18, { 255, 153, 34 }, 75.0f, l.i);
    flash(18, { 255, 204, 34 }, 65.0f, l.i);
    sparks(16, { 255, 153, 34 }, l.i, 0.6f, 5.0f, pixelLife);
    glowDecay({ 255, 153, 34 }, 1.4f * shot.aoe, l.i, strongDecay);
}

// One look in two strengths. The ranged slot draws at scale 1; another weapon draws at 1.6, so the
// first muzzle flash grows from 58 to 92.8 and two trails are added.
void ancientLooks(HeroShot& shot)
{
    const ShotLine& l = shot.line;
    const float s = isRanged(shot) ? 1.0f : ancientStrongScale;
    flash(18, cyan, 58.0f * s, l.m);
    flash(18, paleCyan, 50.0f * s, l.m);
    flash(18, white, 42.0f * s, l.m);
    sparks(saturatingCount(12.0f * s, maxDistanceCount), paleCyan, l.m, 0.4f * s, 2.0f, pixelLife);
    segmentedBeam(l, cyan, 28.0f * s, 1.0f);
    beam3(l, white, 22.0f * s, 1.0f);
    streak(l, white, 50.0f * s, 0.1f);
    if (s > 1.0f) {
        trail(4, { 187, 255, 247 }, 40.0f, l.m, l.i, 20.0f, 0.0f, 4.0f);
        trail(11, cyan, 6.0f, l.m, l.i, 20.0f, 0.0f, 10.0f);
    }
    sparkExplosion(randomFloat(0.5f, 0.6f), l.i, true, s > 1.0f);
    particles(4, 8, cyan, 50.0f, l.i, 30.0f, 1.0f);
    sparks(saturatingCount(12.0f * s, maxDistanceCount), cyan, l.i, 0.5f * s, 0.1f * shot.aoe, pixelLife);
    const float reach = l.d.length;
    // One pixel per 15 units of distance, so a reach of 300 gives 20, each starting at a random
    // point 0 to 290 units from the muzzle. saturatingCount takes maxDistanceCount as its limit,
    // so a very long shot cannot flood the effects.
    const int n = saturatingCount(reach / ancientPixelSpacing, maxDistanceCount);
    for (int k = 0; k < n; ++k) {
        const combatlook::Point at = along(l.m, l.d.unit, randomFloat(0.0f, reach - 10.0f));
        pixelAlong(l, at, 6.0f, 20.0f, 0.6f, { 136, 255, 253 }, 0.9f, 10.0f * s);
    }
    glowDecay(flashCyan, 200.0f * s, l.m, softDecay);
    glowDecay(flashCyan, 250.0f * s, l.i, softDecay);
}

void psychicLook(HeroShot& shot)
{
    const ShotLine& l = shot.line;
    // Strong means a weapon in neither of the hero's slots. It gets lightning and a longer,
    // stronger control flash; the slot weapons shake the camera instead.
    const bool strong = !isRanged(shot) && !isMeleeSlot(shot);
    shot.look->flashControls(0xFFFFFF, strong ? 0.2f : 0.1f, strong ? 0.3f : 0.2f);
    flash(16, cyan, 60.0f, l.m);
    flash(16, paleCyan, 50.0f, l.m);
    flash(16, white, 40.0f, l.m);
    sparks(12, paleCyan, l.m, 0.4f, 2.0f, pixelLife);
    if (strong) {
        lightning(l, cyan, nullptr, { randomFloat(15.0f, 20.0f) }, 0.6f * l.d.length, true);
    } else {
        shot.look->shakeCamera(6, 8.0f, 0.5f);
    }
    // The explosion's argument and the sparks below scale with aoe: 100 gives 0.5 here and about
    // 0.67 for the sparks. Ownership of the effect passes to the presentation, so energy must not
    // be used after the move.
    auto energy = std::make_unique<EnergyExplosionEffect>(shot.aoe / 200.0f);
    shot.look->addEffect(std::move(energy), l.i, 0.0f);
    sparks(25, cyan, l.i, shot.aoe / 150.0f, 0.1f * shot.aoe, pixelLife);
    glowDecay(flashCyan, 220.0f, l.m, softDecay);
}

// Needs a non-null hero. Most kinds draw for one slot only and return early otherwise. Digger,
// brute and psychic accept any weapon that gets here, and ancient any that is not melee. A kind
// without a case draws nothing.
void heroKindLook(HeroShot& shot, std::int32_t kind)
{
    ShotLine& l = shot.line;
    const bool ranged = isRanged(shot);
    const bool melee = isMeleeSlot(shot);
    switch (kind) {
    case general:
        if (!ranged) {
            return;
        }
        // Reading the hero is covered by the ranged test above, which fails for a null hero.
        l.m[1] -= 5.0f * shot.hero->scaleY;
        l.i = jittered(l.i, 5.0f);
        muzzleFlash(l, orange, 20.0f);
        tracer(l, 40.0f, 60.0f, 3.0f);
        pixelAlong(l, l.m, 0.0f, 16.0f, 0.8f, ember, 0.8f);
        break;
    case engineer: {
        if (!ranged) {
            return;
        }
        const float speed = randomFloat(0.5f, 1.5f);
        combatlook::particle(4, pale, 40.0f, l.m, scaled(l.d.unit, speed));
        muzzleFlash(l, orange, 45.0f);
        sparks(3, ember, l.m, 0.3f, 2.0f, pixelLife);
        // The impact is scattered here, after the muzzle effects and before the tracer, so that
        // tracer, streak, debris and sparks all end at the same point. y leans to the positive
        // side, from -2 to 8.
        l.i[0] += randomFloat(-8.0f, 8.0f);
        l.i[2] += randomFloat(-8.0f, 8.0f);
        l.i[1] += randomFloat(-2.0f, 8.0f);
        tracer(l, 80.0f, 100.0f, 5.0f);
        streak(l, ember, 10.0f, randomFloat(0.05f, 0.15f));
        debris(0, 4, none, randomFloat(14.0f, 16.0f), l.i);
        sparks(5, ember, l.i, 0.4f, 2.0f, pixelLife);
        pixelAlong(l, l.m, 0.0f, 14.0f, 0.8f, ember, 0.8f);
        break;
    }
    case scout: {
        if (!ranged) {
            return;
        }
        // The smoke starts 2 to 4 units in front of the muzzle; the direction is measured afresh
        // from the line's two ends.
        const combatlook::Point p = along(l.m, directionBetween(l.m, l.i).unit, randomFloat(2.0f, 4.0f));
        muzzleFlash(l, orange, 35.0f);
        particles(1, 3, none, 16.0f, p, 4.0f, 1.0f);
        particles(4, 8, grey, 16.0f, p, 10.0f, 1.0f);
        sparks(10, ember, l.m, 0.4f, 2.0f, pixelLife);
        streak(l, pale, 10.0f, 0.2f);
        particles(4, 5, grey, 20.0f, l.i, 5.0f, 1.0f);
        sparks(16, ember, l.i, 0.5f, 2.0f, pixelLife);
        break;
    }
    case daBoss: {
        if (!ranged) {
            return;
        }
        l.m[1] += 5.0f;
        l.i = jittered(l.i, 6.0f);
        particles(1, 4, smoke, 40.0f, l.m, 20.0f, randomFloat(0.8f, 1.0f));
        particles(1, 4, { 255, 170, 0 }, 40.0f, l.m, 5.0f, 1.0f);
        particles(2, 2, smoke, 35.0f, l.m, 20.0f, randomFloat(0.6f, 1.0f));
        // Kept apart from the call so that this draw has a fixed place in the random sequence.
        const float factor = randomFloat(0.6f, 1.0f);
        particles(2, 1, smoke, 35.0f, l.m, 20.0f, factor, scaled(l.d.unit, 1.5f));
        sparks(5, ember, l.m, 0.4f, 2.0f, pixelLife);
        muzzleFlash(l, orange, 45.0f);
        tracer(l, 40.0f, 60.0f, 3.0f);
        sparks(6, ember, l.i, 0.4f, 2.0f, pixelLife);
        break;
    }
    case digger:
        diggerLook(shot);
        break;
    case gunner:
        if (ranged) {
            gunnerLook(shot);
        }
        break;
    case brute:
        if (shot.look->terrain != nullptr) {
            // The dust starts from the hero's centre, not the muzzle, and lies 50 units along the
            // shot's direction, however far the target is.
            const combatlook::Point at = along(shot.hero->getCenterPosition(), l.d.unit, bruteDustReach);
            shot.look->terrain->showGroundBurst(0, false, at[0], at[1], at[2], randomFloat(0.8f, 1.0f));
        }
        break;
    case radioactive:
        if (!melee) {
            return;
        }
        flash(18, { 51, 255, 0 }, 40.0f, l.i);
        flash(18, { 204, 255, 0 }, 30.0f, l.i);
        sparks(12, { 153, 255, 0 }, l.i, 0.4f, 2.0f, pixelLife);
        glowDecay({ 153, 255, 0 }, 200.0f, l.i, softDecay);
        break;
    case alpha:
        if (!ranged) {
            return;
        }
        lightning(l, cyan, nullptr, { 8.0f, 10.0f, 12.0f }, 0.08f * l.d.length);
        streak(l, lightCyan, 40.0f, 0.25f);
        streak(l, white, 30.0f, 0.2f);
        flash(18, cyan, 58.0f, l.m);
        flash(18, paleCyan, 50.0f, l.m);
        flash(18, white, 42.0f, l.m);
        sparks(12, paleCyan, l.m, 0.3f, 2.0f, pixelLife);
        sparkExplosion(randomFloat(0.7f, 0.8f), l.i, true, false);
        particles(4, 8, cyan, 50.0f, l.i, 30.0f, 1.0f);
        sparks(12, cyan, l.i, 0.5f, 0.1f * shot.aoe, pixelLife);
        crackle(l.i, 1.0f, 60.0f, 32.0f, 1.0f, 1.0f);
        glowDecay(flashCyan, 160.0f, l.m, strongDecay);
        glowDecay(flashCyan, 220.0f, l.i, strongDecay);
        break;
    case striker:
        if (!melee) {
            return;
        }
        flash(18, cyan, 70.0f, l.i);
        flash(18, white, 55.0f, l.i);
        sparks(12, paleCyan, l.i, 0.4f, 2.0f, pixelLife);
        crackle(l.i, 1.2f, 40.0f, 20.0f, 0.6f, 0.5f);
        glowDecay(flashCyan, 250.0f, l.i, softDecay);
        break;
    case tank:
        if (!ranged) {
            return;
        }
        // Scattered before the first effect, so beam, flashes, crackle and glow share one impact
        // point.
        l.i = jittered(l.i, 10.0f);
        flash(18, cyan, 38.0f, l.m);
        flash(18, white, 30.0f, l.m);
        sparks(4, paleCyan, l.m, 0.2f, 2.0f, pixelLife);
        {
            // The width is drawn before the streak's other random value, which fixes their order.
            // The braces keep this local out of the switch's scope, since C++ forbids later case
            // labels from jumping past its initialisation.
            const float width = randomFloat(10.0f, 16.0f);
            streak(l, lightCyan, width, randomFloat(0.6f, 0.8f));
        }
        flash(18, cyan, 80.0f, l.i);
        flash(18, paleCyan, 65.0f, l.i);
        flash(18, white, 55.0f, l.i);
        sparks(12, paleCyan, l.i, 0.6f, 2.0f, pixelLife);
        flash(4, cyan, 60.0f, l.i);
        crackle(l.i, 1.2f, 40.0f, 20.0f, 0.6f, 0.5f);
        glowDecay(flashCyan, 100.0f, l.m, softDecay);
        glowDecay(flashCyan, 250.0f, l.i, softDecay);
        pixelAlong(l, l.m, 6.0f, 18.0f, 0.6f, lightCyan, 1.0f);
        break;
    case ancient:
        // Asks for the weapon's type, not its slot, so weapons outside the ranged slot get through
        // and receive the strong look.
        if (!shot.weapon->isMelee()) {
            ancientLooks(shot);
        }
        break;
    case dreadnaught:
        if (!melee) {
            return;
        }
        flash(18, cyan, 80.0f, l.i);
        flash(18, paleCyan, 70.0f, l.i);
        flash(18, white, 60.0f, l.i);
        sparks(12, paleCyan, l.i, 0.6f, 2.0f, pixelLife);
        glowDecay(flashCyan, 200.0f, l.i, softDecay);
        break;
    case psychic:
        psychicLook(shot);
        break;
    default:
        break;
    }
}

// Marks both ends of the shot: sound, flash and smoke at the muzzle, then burst, ground mark and
// explosion at the impact.
void heavyShotLook(HeroShot& shot)
{
    const ShotLine& l = shot.line;
    shot.look->playSoundAt("turret_howitzer.wav", l.m);
    muzzleFlash(l, orange, 60.0f);
    flash(4, { 255, 170, 0 }, 30.0f, l.m);
    particles(2, 10, smoke, 35.0f, l.m, 25.0f, 1.0f);
    trail(1, none, 25.0f, l.m, l.i, 10.0f, 0.0f, 2.0f);
    sparks(10, ember, l.m, 0.5f, 10.0f, pixelLife);
    burst16(ember, l.i);
    if (shot.look->terrain != nullptr) {
        shot.look->terrain->showGroundBurst(0, true, l.i[0], l.i[1], l.i[2], 0.75f);
    }
    spawnExplosion(ExplosionKind::explosion, 1, -1, -1, -1, "", l.i[0], l.i[1], l.i[2], 0.6f);
    sparks(10, ember, l.i, 0.5f, 10.0f, pixelLife);
    shot.look->flashGameLayer(0xFFCC33, 0.2f, 0.5f);
    for (int k = 0; k < 25; ++k) {
        // About 65 in 100 pixels start near the impact and the rest near the muzzle, each shifted
        // by -8 to 20 units along the shot. The choice is stored because it also sets the pixel's
        // size arguments.
        const bool atImpact = randomChance(0.65f);
        const combatlook::Point from = along(atImpact ? l.i : l.m, l.d.unit, randomFloat(-8.0f, 20.0f));
        pixelAlong(l, from, atImpact ? 0.0f : 6.0f, atImpact ? 30.0f : 25.0f, 0.6f, ember, 0.9f, 6.0f);
    }
}

// Does not need a hero. Barrage, power shot and disruptor draw at the muzzle only; heavy shot and
// plasma bolt also draw at the impact.
void abilityLook(HeroShot& shot, std::int32_t id)
{
    const ShotLine& l = shot.line;
    switch (id) {
    case overdrive:
        gunnerLook(shot);
        break;
    case barrage:
        particles(1, 3, none, 30.0f, l.m, 10.0f, 1.0f);
        sparks(4, ember, l.m, 0.5f, 5.0f, pixelLife);
        glowDecay(ember, 160.0f, l.m, strongDecay);
        break;
    case heavyShot:
        heavyShotLook(shot);
        break;
    case powerShot:
        sparkExplosion(0.8f, l.m, true, true);
        sparks(12, paleCyan, l.m, 0.3f, 2.0f, pixelLife);
        glowDecay(flashCyan, 160.0f, l.m, strongDecay);
        break;
    case plasmaBolt: {
        sparkExplosion(0.75f, l.m, true, false);
        auto bolt = [&](float thickness, float displacement) {
            lightning(l, cyan, nullptr, { thickness }, displacement, true);
        };
        // Three thin bolts stray widely and three thick ones stay close to the line: at length 200
        // the displacements are 60 and 12.
        for (const float t : { 4.0f, 6.0f, 8.0f }) {
            bolt(t, 0.3f * l.d.length);
        }
        for (const float t : { 22.0f, 24.0f, 26.0f }) {
            bolt(t, 0.06f * l.d.length);
        }
        segmentedBeam(l, { 238, 255, 255 }, 40.0f, 0.3f);
        sparkExplosion(randomFloat(0.7f, 0.8f), l.i, true, true);
        particles(4, 8, cyan, 50.0f, l.i, 30.0f, 1.0f);
        // With aoe 100 the first factor is 0.5, so the value lies between 0.5 and 0.6.
        sparks(12, cyan, l.i, shot.aoe / 200.0f * randomFloat(1.0f, 1.2f), 0.1f * shot.aoe, pixelLife);
        crackle(l.i, 1.0f, 60.0f, 32.0f, 1.0f, 1.0f);
        glowDecay(flashCyan, 200.0f, l.m, strongDecay);
        glowDecay(flashCyan, 220.0f, l.i, strongDecay);
        break;
    }
    case disruptor:
        flash(18, cyan, 58.0f, l.m);
        flash(18, white, 40.0f, l.m);
        sparks(4, paleCyan, l.m, 0.2f, 2.0f, pixelLife);
        glowDecay(flashCyan, 200.0f, l.m, strongDecay);
        break;
    default:
        break;
    }
}

// The Ancient's weaponless projectile for its weapons other than the ranged one.
void launchAncientProjectile(TerrainNPC& hero, const ShotLine& line)
{
    const TurretHooks& hooks = turretHooks();
    // Without the hook or a terrain there is nothing to create the projectile with, so the shot
    // simply goes without one.
    if (!hooks.createWeaponProjectile || hero.getTerrain() == nullptr) {
        return;
    }
    ITurretProjectile* projectile
        = hooks.createWeaponProjectile(hero.getTerrain(), weaponlessProjectileType, nullptr, -1);
    if (projectile == nullptr) {
        return;
    }
    // It flies and shows but hits nothing.
    projectile->setHitRadius(0.0f);
    // Launched from the muzzle first, then aimed at the set-back impact point, not at the target
    // itself. The pointer is not kept after this.
    projectile->launchFrom(-1, line.m[0], line.m[1], line.m[2]);
    projectile->aimAt(line.i[0], line.i[1], line.i[2]);
}

// Direction and length are measured to the target before the impact is pulled back. For a muzzle
// at x 0 and a target at x 100, d.length is 100 while i is at 80; a melee weapon keeps i at 100.
ShotLine lineFor(GameWeapon& weapon, const combatlook::Point& m, const combatlook::Point& target)
{
    ShotLine line;
    line.m = m;
    line.d = directionBetween(m, target);
    line.i = weapon.isMelee() ? target : along(target, line.d.unit, -impactSetBack);
    return line;
}

} // namespace

void playHeroShotEffects(GameWeapon* weapon, TerrainNPC* hero, ITerrainCharacter* targetCharacter,
    Block* targetBlock, std::int32_t flag, float x, float y, float z)
{
    (void)targetCharacter;
    (void)targetBlock;
    (void)flag;
    if (weapon == nullptr) {
        return;
    }
    // The given point is the only target used; the looks work from it and never ask the target
    // character or block.
    const combatlook::Point target { x, y, z };
    // The simulation's part, whatever is shown.
    if (hero != nullptr && weapon->identifier < 0 && hero->heroKind() == ancient && !weapon->isMelee()
        && weapon != hero->rangedWeapon.get()) {
        // Uses the hero's unshifted muzzle and no random draw, so the projectile's path does not
        // depend on what the looks do later.
        const ShotLine line = lineFor(*weapon, hero->muzzlePoint, target);
        if (line.d.valid) {
            launchAncientProjectile(*hero, line);
        }
    }

    CombatPresentation* look = combatPresentation();
    // Past this point the presentation and its terrain both exist, which the looks rely on when
    // they use shot.look unchecked.
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    HeroShot shot;
    shot.look = look;
    shot.weapon = weapon;
    shot.hero = hero;
    shot.aoe = weapon->getStat("aoe");
    // Without a hero there is no muzzle, so the line starts at a jittered copy of the target.
    const combatlook::Point m = hero != nullptr ? hero->muzzlePoint : jittered(target, 1.0f);
    shot.line = lineFor(*weapon, m, target);
    const std::int32_t id = weapon->identifier;
    // A negative identifier marks the hero's own weapon, whose look depends on the hero kind, so
    // with no hero nothing is drawn. Zero and above goes to the ability table.
    if (id < 0) {
        if (hero != nullptr) {
            heroKindLook(shot, hero->heroKind());
        }
        return;
    }
    abilityLook(shot, id);
}
