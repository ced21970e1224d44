/*
 * Plays the visuals and sounds of a hero's special ability. applyHeroAbilityRule is the entry: it
 * rejects a missing hero or an id outside the range, gives the earthquake hop, fetches the combat
 * presentation, settles on one world point and switches on the ability id, mostly into the helpers
 * above it. The phase number selects a stage within an ability, and its meaning differs between
 * abilities. Helpers configure effect objects and move them into the presentation, or spawn loose
 * pixels, glows and beams. They keep no state between calls, so the shimmer and the barracks
 * stream roll a chance per frame instead of running a timer.
 */
#include "game/units/HeroAbilityEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/MassiveExplosionEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/units/TerrainNPC.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace shotlook;
using combatlook::along;
using combatlook::directionBetween;
using combatlook::jittered;
using combatlook::white;

namespace {

namespace Ability {
// These values are matched against the id carried by the ability, so they must stay distinct to
// serve as case labels. They are not listed in numeric order; check the whole block before adding
// one.
constexpr std::int32_t bodyguard = 1;
constexpr std::int32_t emp = 5;
constexpr std::int32_t camouflage = 7;
constexpr std::int32_t landMine = 6;
constexpr std::int32_t skyTeam = 11;
constexpr std::int32_t dig = 12;
constexpr std::int32_t generator = 13;
constexpr std::int32_t earthquake = 14;
constexpr std::int32_t charge = 21;
constexpr std::int32_t consume = 20;
constexpr std::int32_t mutate = 22;
constexpr std::int32_t split = 23;
constexpr std::int32_t transmutate = 24;
constexpr std::int32_t blast = 25;
constexpr std::int32_t summon = 26;
constexpr std::int32_t cloak = 30;
constexpr std::int32_t powerSurge = 31;
constexpr std::int32_t discharge = 32;
constexpr std::int32_t highYield = 29;
constexpr std::int32_t teleport = 37;
constexpr std::int32_t cosmicRays = 38;
constexpr std::int32_t explosion = 41;
constexpr std::int32_t mindControl = 44;
constexpr std::int32_t thrusters = 40;
constexpr std::int32_t psychicBlast = 42;
constexpr std::int32_t stasis = 43;
// Upper bound of the range check in applyHeroAbilityRule, not a case of its own. An ability with
// an id above 44 is dropped there until this value is raised too.
constexpr std::int32_t last = 44;
} // namespace Ability

// Handed to knockBack for the earthquake hop, which makes it a gameplay value and not a visual
// one.
constexpr float hopSpeed = 16.0f;
constexpr float pixelLife = 3.0f;
constexpr float colourMinimum = 0.9f;
// The effect objects take their colour as separate floats, so 109, 255, 240 is also written out in
// their setPrimaryColor calls. Changing this constant alone recolours the pixels, beams and
// flashes but not those effects.
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour green { 158, 234, 45 };
constexpr int statusKindGreen = 11;
constexpr int statusKindShimmer = 8;
// The camouflage shimmer shows about every this many seconds.
constexpr float shimmerSeconds = 0.1f;
constexpr float beamWidth = 12.0f;
// High Yield's stream to the barracks: a pixel about every 0.1 s, a pulse about every 0.03 s.
constexpr float streamPixelSeconds = 0.1f;
constexpr float streamPulseSeconds = 0.03f;
constexpr float streamBeamHeight = 6000.0f;
constexpr Colour paleWhiteCyan { 221, 255, 255 };
constexpr float beamSeconds = 0.3f;
// Power Surge's crackling aura: strikes of 0.8 of the aura's height, segments of half of it,
// 15 above the middle of the aura.
constexpr float surgeReachShare = 0.8f;
constexpr float surgeSegmentShare = 0.5f;
constexpr float surgeRaise = 15.0f;
constexpr int surgeLevels = 3;
constexpr float surgeRate = 1.0f;

// Uses the presentation's terrain without a check; applyHeroAbilityRule has already returned when
// it is null.
void dust(CombatPresentation& look, const combatlook::Point& at, std::int32_t variant, float size)
{
    look.terrain->showGroundBurst(variant, false, at[0], at[1], at[2], size);
}

// Scatters up to count pixels around a point, each with its own upward speed drawn between riseMin
// and riseMax and its own random last argument. The first pixel that reports false ends the loop,
// so a burst may come out smaller than asked.
void pixelsAround(const combatlook::Point& at, int count, Colour colour, float within, float riseMin, float riseMax)
{
    for (int i = 0; i < count; ++i) {
        const combatlook::Point p = jittered(at, within);
        if (!combatlook::pixel(colour, p, { 0.0f, randomFloat(riseMin, riseMax), 0.0f }, randomFloat(0.6f, 1.0f))) {
            return;
        }
    }
}

// Scatters green glows around the unit's centre, using its collision radius as the spread so that
// larger units get a wider cloud. As in pixelsAround, the first refused glow ends the loop.
void statusParticles(TerrainCharacter& unit, int count)
{
    const combatlook::Point c = unit.getCenterPosition();
    const float r = unit.getCollisionRadius();
    for (int i = 0; i < count; ++i) {
        if (!combatlook::glow(statusKindGreen, { 102, 255, 0 }, 12.0f, jittered(c, r))) {
            return;
        }
    }
}

// The camouflaged hero shimmers in the colour of the face it stands on, and in white.
void camouflageShimmer(TerrainNPC& hero)
{
    const BlockFace* face = hero.getAttachedFace();
    // Dividing the frame time by the interval keeps the average rate independent of the frame
    // rate: a 0.02 s frame gives a chance of 0.2, so about one frame in five passes, or one
    // shimmer per 0.1 s. This relies on one call per frame. The face is tested first, so a hero
    // attached to none costs no random roll.
    if (face == nullptr || !randomChance(frameTime() / shimmerSeconds)) {
        return;
    }
    const std::uint32_t rgb = face->getMaterialColor();
    // The material colour is packed as 0xRRGGBB: 0x804020 unpacks to 128, 64, 32.
    const Colour tint { static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
        static_cast<int>(rgb & 0xFF) };
    const combatlook::Point c = hero.getCenterPosition();
    const float r = hero.getCollisionRadius();
    // The white glow follows only when the tinted one was accepted. Each gets its own jitter, so
    // the two rarely overlap exactly.
    if (combatlook::glow(statusKindShimmer, tint, 12.0f, jittered(c, r))) {
        combatlook::glow(statusKindShimmer, white, 12.0f, jittered(c, r));
    }
}

// High Yield's stream from the hero to its barracks' light (or its door) and the pulses there.
void highYieldStream(TerrainNPC& hero)
{
    const PlayerCommander* commander = hero.commander;
    // A hero without a commander, or a commander without barracks, has nowhere to stream to, and
    // the function ends without an effect.
    const Barracks* barracks = commander != nullptr ? commander->barracks : nullptr;
    if (barracks == nullptr) {
        return;
    }
    // The door is the fallback target. It is replaced only when the barracks has a model and that
    // model has the light node.
    combatlook::Point target = barracks->getDoorPosition();
    if (TerrainModel* model = barracks->getBarracksModel(); model != nullptr && model->hasNode("light1")) {
        target = model->getNodePosition("light1", true);
    }
    const combatlook::Point from = hero.getCenterPosition();
    if (randomChance(frameTime() / streamPixelSeconds)) {
        // This vector is left at full length, so the random factor from 0 to 1 is a fraction of
        // the whole way: 0.5 puts the pixel midway between hero and target.
        const combatlook::Point d { target[0] - from[0], target[1] - from[1], target[2] - from[2] };
        combatlook::pixel(cyan, along(from, d, randomFloat(0.0f, 1.0f)), { 0.0f, 0.0f, 0.0f }, randomFloat(0.6f, 1.0f));
    }
    // A second, independent roll: a pulse can show in a frame without a pixel and the other way
    // round. At a 0.015 s frame the chance is 0.5. From 0.03 s upward the ratio reaches 1 or more,
    // yet one call still gives at most one pulse.
    if (!randomChance(frameTime() / streamPulseSeconds)) {
        return;
    }
    combatlook::glow(statusKindShimmer, white, 20.0f, jittered(target, 10.0f));
    combatlook::glow(statusKindShimmer, cyan, 30.0f, target);
    combatlook::glow(statusKindShimmer, paleWhiteCyan, 40.0f, target);
    // A vertical beam, ending 6000 straight above the target.
    beam3Between(target, { target[0], target[1] + streamBeamHeight, target[2] }, cyan, beamWidth, beamSeconds);
    combatlook::pixel(paleWhiteCyan, jittered(target, 10.0f), { 0.0f, randomFloat(0.0f, 2.0f), 0.0f }, pixelLife);
}

// One bounce of the psychic beam: two beams from its start to the unit, pixels and sparks.
void psychicBeam(const std::optional<combatlook::Point>& start, TerrainNPC& hero, TerrainCharacter& unit)
{
    // Without a given start the beam leaves from the hero's centre. A caller that chains bounces
    // passes the previous point as the start.
    const combatlook::Point from = start ? *start : hero.getCenterPosition();
    const combatlook::Point to = unit.getCenterPosition();
    beam3Between(from, to, cyan, beamWidth, beamSeconds);
    // Same line at half the width, 6 against 12, which gives the cyan beam a white core.
    beam3Between(from, to, white, beamWidth * 0.5f, beamSeconds);
    pixelsAround(to, 6, white, 10.0f, 0.0f, 2.0f);
    spawnExplosion(ExplosionKind::sparks, 0, -1, -1, -1, "", to[0], to[1], to[2], randomFloat(0.6f, 0.8f));
    pixelsAround(to, 12, cyan, 10.0f, 0.0f, 2.0f);
}

// A crackling aura that follows the hero for the ability's duration.
void powerSurgeAura(CombatPresentation& look, const HeroAbilityLook& ability, TerrainNPC& hero)
{
    // A strike series without a time left runs for ever: an ability without a duration shows none.
    if (!(ability.duration > 0.0f)) {
        return;
    }
    // The aura's size is scaled by the hero's own vertical scale. For a scaled height of 100 the
    // strikes reach 80, the segments are 50 long, and the bolt sits at 50 + 15 plus the aura's
    // vertical offset.
    const float auraHeight = hero.auraSize[1] * hero.scaleY;
    auto bolt = std::make_unique<LightningEffect>(1.0f);
    bolt->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    bolt->startStrikeSeries(surgeLevels, surgeReachShare * auraHeight, surgeRate);
    bolt->segmentLength = surgeSegmentShare * auraHeight;
    bolt->seriesTimeLeft = ability.duration;
    bolt->attachTo(&hero, "", false, false, 0.0f, 0.5f * auraHeight + hero.auraOffset[1] + surgeRaise, 0.0f);
    // The move hands ownership to the presentation and leaves bolt empty, so all settings have to
    // be made before this line. The same holds for the other effects built here.
    look.addEffect(std::move(bolt), hero.getCharacterPosition(), 0.0f);
}

// Three shockwaves run from large, red and opaque to small, orange and faint. With an aoe of 250
// their sizes are 1.6, 1.3 and 1.0, their green parts 85, 107 and 129, their alphas 0.9, 0.7 and
// 0.5, and the last argument of addEffect goes 0, 0.2, 0.4. Debris, sparks and a camera shake
// complete it.
void earthquake(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& at)
{
    for (int j = 0; j < 3; ++j) {
        auto wave = std::make_unique<ShockwaveExplosionEffect>(
            static_cast<float>(2 - j) * 0.3f + ability.aoe / 250.0f);
        wave->setPrimaryColor(255.0f, 85.0f + 22.0f * static_cast<float>(j), 0.0f, colourMinimum);
        wave->alpha = 0.9f - 0.2f * static_cast<float>(j);
        look.addEffect(std::move(wave), at, 0.2f * static_cast<float>(j));
    }
    debris(4, 6, { 73, 51, 38 }, 50.0f, at);
    sparks(30, { 255, 204, 51 }, at, 1.0f, 0.6f * ability.aoe, pixelLife);
    look.shakeCamera(20, 26.0f, 2.0f);
}

// Scales with the ability's radius, where the other area looks use aoe. Everything is centred 50
// above the given point. A radius of 250 gives an upright shockwave of 1.0, a flat one of about
// 1.39 and a bolt of 2.1.
void emp(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    const combatlook::Point at { point[0], point[1] + 50.0f, point[2] };
    look.addEffect(std::make_unique<ShockwaveExplosionEffect>(ability.radius / 250.0f), at, 0.0f);
    auto flat = std::make_unique<ShockwaveExplosionEffect>(ability.radius / 180.0f);
    // A vertical scale of zero squashes this second wave into a flat disc, crossing the full one.
    flat->scaleY = 0.0f;
    look.addEffect(std::move(flat), at, 0.0f);
    // The entry function checks the terrain but not the particle system, so each use of it needs
    // its own null test.
    if (look.particles != nullptr) {
        look.particles->spawnRing(4, 50, -1, -1, -1, 40.0f, at, 1.0f, 1.0f);
    }
    auto bolt = std::make_unique<LightningEffect>(0.7f * 1.2f * ability.radius / 100.0f);
    bolt->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    look.addEffect(std::move(bolt), at, 0.0f);
    look.flashGameLayer(0xFFFFFF, 0.4f, 0.5f);
    look.addEffect(std::make_unique<SparkExplosionEffect>(ability.radius / 160.0f), at, 0.0f);
    pixelsAround(at, 12, paleCyan, 10.0f, 0.0f, 2.0f);
    glowDecay({ 204, 255, 255 }, 1.4f * ability.radius, at, { 0.5f, 0.1f, 0.4f });
}

void blastLook(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    auto beam = std::make_unique<LightBeamExplosionEffect>(1.0f);
    beam->setPrimaryColor(158.0f, 233.0f, 45.0f, colourMinimum);
    look.addEffect(std::move(beam), { point[0], point[1] + 50.0f, point[2] }, 0.0f);
    auto explosion = std::make_unique<ExplosionEffect>(0, ability.aoe / 150.0f * randomFloat(0.8f, 1.0f));
    explosion->setPrimaryColor(158.0f, 234.0f, 45.0f, colourMinimum);
    explosion->setSecondaryColor(238.0f, 255.0f, 0.0f, colourMinimum);
    look.addEffect(std::move(explosion), point, 0.0f);
    pixelsAround(point, 30, green, 50.0f, 20.0f, 40.0f);
}

// Nests three stasis boxes around the point, so the edges shrink as the fifth argument rises. For
// an aoe of 100 they are 180, 150 and 120 with 0.7, 0.8 and 0.9.
void stasisLook(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    for (int i = 0; i < 3; ++i) {
        const float edge = (1.8f - 0.3f * static_cast<float>(i)) * ability.aoe;
        showStasisBox(point, edge, edge, edge, 0.7f + 0.1f * static_cast<float>(i), 0.3f);
    }
    look.addEffect(std::make_unique<EnergyExplosionEffect>(1.0f), { point[0], point[1] + 10.0f, point[2] }, 0.0f);
    pixelsAround(point, 25, cyan, 20.0f, 0.0f, 2.0f);
}

// Shared by drainStream, at the drained unit, and by drainLook when a consume has no unit to
// drain.
void greenBursts(const combatlook::Point& at)
{
    particles(4, 4, { 102, 255, 0 }, 50.0f, at, 20.0f, 1.0f);
    flash(18, { 102, 255, 0 }, 60.0f, at);
    flash(18, { 255, 255, 0 }, 50.0f, at);
    glowDecay({ 102, 255, 0 }, 100.0f, at, {});
}

// The green stream from a drained unit to the hero.
void drainStream(TerrainCharacter& unit, TerrainNPC& hero, int pixels)
{
    ShotLine line;
    // The line runs from the drained unit to the hero, so the pixels and streaks travel towards
    // the hero. Swapping the two ends would reverse the stream.
    line.m = unit.getCenterPosition();
    line.i = hero.getCenterPosition();
    line.d = directionBetween(line.m, line.i);
    // Pixels start no closer than 30 to the hero's centre: at a distance of 100 they begin between
    // 0 and 70 along the line. For units nearer than 30 the clamp stops the range from going
    // negative, and the pixels all start at the unit's centre.
    const float reach = std::max(line.d.length - 30.0f, 0.0f);
    for (int k = 0; k < pixels; ++k) {
        const combatlook::Point at = along(line.m, line.d.unit, randomFloat(0.0f, reach));
        pixelAlong(line, at, 6.0f, 20.0f, 0.6f, { 102, 255, 0 }, 0.9f, 5.0f);
    }
    streak(line, { 102, 255, 0 }, 40.0f, 0.3f);
    streak(line, { 255, 255, 0 }, 30.0f, 0.3f);
    greenBursts(line.m);
    pixelsAround(line.m, 6, { 102, 255, 0 }, 10.0f, 0.0f, 2.0f);
}

// Serves both consume and split. Phase 0 with a unit draws the stream, whichever of the two it is.
// In the remaining cases split shows nothing, while consume shows a burst at the point in phase 0
// and green glows on the hero in any other phase.
void drainLook(const HeroAbilityLook& ability, TerrainNPC& hero, TerrainCharacter* unit,
    const combatlook::Point& point, std::int32_t phase)
{
    if (phase == 0 && unit != nullptr) {
        // Split gets 20 pixels in its stream, consume 10.
        drainStream(*unit, hero, ability.id == Ability::split ? 20 : 10);
        return;
    }
    if (ability.id != Ability::consume) {
        return;
    }
    if (phase == 0) {
        greenBursts(point);
    } else {
        statusParticles(hero, 10);
    }
}

// Phase 1 gathers glows around the hero, phase 2 is the large burst at the hero, and phase 3
// strikes one unit. Other phases, and phase 3 without a unit, show nothing.
void dischargeLook(CombatPresentation& look, TerrainNPC& hero, TerrainCharacter* unit,
    const combatlook::Point& point, std::int32_t phase)
{
    const combatlook::Point centre = hero.getCenterPosition();
    if (phase == 1) {
        for (int i = 0; i < 4; ++i) {
            combatlook::glow(statusKindGreen, white, 12.0f, jittered(centre, hero.getCollisionRadius()));
        }
        glowDecay({ 153, 255, 249 }, 68.0f, centre, {});
        glowDecay({ 153, 255, 249 }, 200.0f, centre, {});
        glowDecay(white, 52.0f, centre, {});
    } else if (phase == 2) {
        auto massive = std::make_unique<MassiveExplosionEffect>(0, 1.0f);
        massive->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        look.addEffect(std::move(massive), centre, 0.0f);
        flash(18, white, 80.0f, centre);
        flash(18, { 255, 255, 51 }, 60.0f, centre);
        spawnExplosion(ExplosionKind::explosion, 0, cyan.r, cyan.g, cyan.b, "", centre[0], centre[1], centre[2], 0.8f);
        if (look.particles != nullptr) {
            look.particles->spawnRing(16, 60, 153, 255, 249, 12.0f, centre, 6.0f, 1.0f);
        }
        pixelsAround(centre, 16, cyan, 10.0f, 0.0f, 2.0f);
    } else if (phase == 3 && unit != nullptr) {
        const combatlook::Point target = unit->getCenterPosition();
        ShotLine line;
        line.m = centre;
        line.i = target;
        line.d = directionBetween(centre, target);
        // Lightning is drawn only across a gap of more than 75 between the centres; nearer targets
        // get just the flashes. The last argument follows the distance, so a gap of 100 passes 60.
        if (line.d.length > 75.0f) {
            lightning(line, cyan, nullptr, { 16.0f, 16.0f, 16.0f }, 0.6f * line.d.length);
        }
        // The flashes use the point chosen by the caller, which is the unit's centre unless a face
        // anchor was given; the lightning above always ends at the unit's centre.
        flash(18, white, 60.0f, point);
        flash(18, cyan, 50.0f, point);
        flash(18, { 153, 153, 153 }, 40.0f, point);
        pixelsAround(point, 10, { 255, 255, 204 }, 10.0f, 0.0f, 2.0f);
        combatlook::glow(27, white, 160.0f, point);
    }
}

// Phase 0 plays once around the hero and needs no unit. Phase 1 dresses one affected unit and is
// skipped without one, so the caller repeats it for each unit.
void cosmicRaysLook(CombatPresentation& look, const HeroAbilityLook& ability, TerrainNPC& hero,
    TerrainCharacter* unit, std::int32_t phase)
{
    if (phase == 0) {
        auto energy = std::make_unique<EnergyExplosionEffect>(1.2f);
        energy->setPrimaryColor(255.0f, 170.0f, 0.0f, colourMinimum);
        energy->setSecondaryColor(255.0f, 255.0f, 0.0f, colourMinimum);
        look.addEffect(std::move(energy), hero.getCenterPosition(), 0.0f);
        look.flashGameLayer(0xFFCC33, 0.2f, 2.0f);
        return;
    }
    if (phase != 1 || unit == nullptr) {
        return;
    }
    // Units on the hero's team get a pale gold, others a light red. The pixels, glows, beam, flash
    // and aura ring below all reuse this choice.
    const Colour colour = unit->characterTeam() == hero.characterTeam() ? Colour { 255, 229, 153 }
                                                                         : Colour { 255, 127, 127 };
    const combatlook::Point base = unit->getCharacterPosition();
    for (int i = 0; i < 10; ++i) {
        // A random angle over a full turn and a random distance place each pixel within the unit's
        // collision radius. Because the distance is drawn evenly, pixels crowd towards the middle.
        const float angle = randomFloat(0.0f, 6.2831853f);
        const float radius = randomFloat(0.0f, unit->getCollisionRadius());
        const combatlook::Point at { base[0] + radius * std::cos(angle), base[1] + randomFloat(20.0f, 200.0f),
            base[2] + radius * std::sin(angle) };
        combatlook::pixel(colour, at, { 0.0f, randomFloat(1.0f, 3.0f), 0.0f }, randomFloat(0.6f, 1.0f));
    }
    const int stacked = randomInt(4, 6);
    for (int i = 0; i < stacked; ++i) {
        // The glows are stacked 40 apart from the unit's base upward, forming a column.
        const combatlook::Point at { base[0], base[1] + 40.0f * static_cast<float>(i), base[2] };
        combatlook::glow(23, colour, randomFloat(100.0f, 200.0f), at);
    }
    const combatlook::Point sky { base[0], base[1] + 5000.0f, base[2] };
    beam3Between(sky, base, colour, 40.0f, 0.5f);
    flash(18, colour, 60.0f, base);
    // The ring's name is built from the ability's unique key, so rings of abilities with different
    // keys have different names. It is given the ability's duration.
    unit->addAuraRing("ability" + std::to_string(ability.uniqueKey), 1, colour.r, colour.g, colour.b, 1.5f,
        ability.duration, -1.0f, 0.0f);
}

// The bolt and the energy burst scale with aoe: 150 gives 0.9 and 1.0. The massive explosion stays
// at 1.2 whatever the area. Two of the effects are given their own sound name before being handed
// over.
void explosionLook(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    auto bolt = std::make_unique<LightningEffect>(0.6f * ability.aoe / 100.0f);
    bolt->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    bolt->setSecondaryColor(221.0f, 255.0f, 255.0f, colourMinimum);
    look.addEffect(std::move(bolt), point, 0.0f);
    auto energy = std::make_unique<EnergyExplosionEffect>(ability.aoe / 150.0f);
    energy->soundName = "explosion_plasma.wav";
    look.addEffect(std::move(energy), point, 0.0f);
    if (look.particles != nullptr) {
        look.particles->spawnRing(11, 80, 153, 255, 249, 12.0f, point, randomFloat(6.0f, 7.0f), 1.0f);
    }
    auto massive = std::make_unique<MassiveExplosionEffect>(0, 1.2f);
    massive->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    massive->soundName = "explosion_nuke.wav";
    look.addEffect(std::move(massive), point, 0.0f);
}

// Marks the controlled unit: a light beam at the top of its body, a spiral of pixels around it, a
// glow at its centre sized by its horizontal scale, and an aura ring given the ability's duration.
void mindControlLook(CombatPresentation& look, const HeroAbilityLook& ability, TerrainCharacter& unit)
{
    const combatlook::Point base = unit.getCharacterPosition();
    auto beam = std::make_unique<LightBeamExplosionEffect>(0.3f);
    beam->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    look.addEffect(std::move(beam), { base[0], base[1] + unit.getHeight(), base[2] }, 0.0f);
    const float r = unit.getCollisionRadius();
    // Nine pixels climb around the unit, each 0.7 radians further and 6 higher than the one
    // before. The last sits at 5.6 radians and 48 up, just short of a full turn.
    for (int group = 0; group < 9; ++group) {
        const float angle = static_cast<float>(group) * 0.7f;
        const float bright = randomFloat(0.9f, 1.0f);
        // One factor dims all three channels together, so the hue stays cyan: 0.9 turns 109, 255,
        // 240 into about 98, 229, 216. It must not exceed 1, as 255 would then go out of range.
        const Colour c { static_cast<int>(cyan.r * bright), static_cast<int>(cyan.g * bright),
            static_cast<int>(cyan.b * bright) };
        const combatlook::Point at { base[0] + r * std::cos(angle), base[1] + 6.0f * static_cast<float>(group),
            base[2] + r * std::sin(angle) };
        combatlook::pixel(c, at, { 0.0f, randomFloat(1.0f, 2.0f), 0.0f }, randomFloat(0.6f, 1.0f));
    }
    combatlook::glow(4, { 204, 255, 255 }, 40.0f * unit.scaleX, unit.getCenterPosition());
    unit.addAuraRing("ability" + std::to_string(ability.uniqueKey), 1, 136, 255, 252, 1.5f, ability.duration, -1.0f,
        0.0f);
}

} // namespace

// Returns 0 on every path, so the result does not tell whether anything was shown. The hero must
// be on a terrain. The face anchor, target unit and beam start are optional, and each case copes
// with their absence.
std::int32_t applyHeroAbilityRule(const HeroAbilityLook& ability, TerrainNPC* hero,
    const std::optional<combatlook::Point>& faceAnchor, TerrainCharacter* targetUnit, std::int32_t phase,
    const std::optional<combatlook::Point>& beamStart)
{
    // The id range is only a coarse filter: ids between the bounds without a case of their own,
    // such as 2, pass here and end in the default branch.
    if (hero == nullptr || hero->getTerrain() == nullptr || ability.id < Ability::bodyguard
        || ability.id > Ability::last) {
        return 0;
    }
    // The hop is the simulation's: it runs whatever is shown.
    if (ability.id == Ability::earthquake && phase == 0) {
        hero->knockBack(true, 0.0f, hopSpeed, 0.0f);
    }
    // Must stay below the hop. Moving this test up would make the hero's movement depend on
    // whether a presentation exists.
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return 0;
    }
    // An explicit face anchor wins, then the target's centre, then the hero's own centre, so there
    // is a usable point even with neither.
    const combatlook::Point point = faceAnchor ? *faceAnchor
        : targetUnit != nullptr                ? targetUnit->getCenterPosition()
                                               : hero->getCenterPosition();
    switch (ability.id) {
    case Ability::bodyguard:
    case Ability::skyTeam:
        if (targetUnit != nullptr) {
            playUnitEffect(*targetUnit, UnitEffectKind::arrival);
        }
        break;
    case Ability::emp:
        if (phase == 0) {
            emp(*look, ability, point);
        }
        break;
    case Ability::landMine:
        dust(*look, point, 0, 0.8f);
        break;
    case Ability::dig:
        dust(*look, point, 1, 1.4f);
        break;
    case Ability::generator:
        dust(*look, point, 1, 1.2f);
        break;
    case Ability::charge:
        dust(*look, point, 0, randomFloat(0.8f, 1.0f));
        break;
    case Ability::earthquake:
        if (phase == 0) {
            earthquake(*look, ability, point);
        }
        break;
    case Ability::consume:
    case Ability::split:
        drainLook(ability, *hero, targetUnit, point, phase);
        break;
    case Ability::powerSurge:
        powerSurgeAura(*look, ability, *hero);
        // Added even when the duration is zero or less, since powerSurgeAura then returns early
        // only for its own bolt.
        hero->addAuraRing("ability" + std::to_string(ability.id), 1, 255, 255, 204, 1.5f, ability.duration, -1.0f,
            0.0f);
        break;
    case Ability::discharge:
        dischargeLook(*look, *hero, targetUnit, point, phase);
        break;
    case Ability::cosmicRays:
        cosmicRaysLook(*look, ability, *hero, targetUnit, phase);
        break;
    case Ability::explosion:
        explosionLook(*look, ability, point);
        break;
    case Ability::mindControl:
        if (targetUnit != nullptr) {
            mindControlLook(*look, ability, *targetUnit);
        }
        break;
    case Ability::mutate:
        // Mutate waits for phase 1, while transmutate below shows its smaller cloud in any phase.
        if (phase == 1) {
            statusParticles(*hero, 30);
        }
        break;
    case Ability::transmutate:
        statusParticles(*hero, 4);
        break;
    case Ability::blast:
        blastLook(*look, ability, point);
        break;
    case Ability::summon:
        pixelsAround(point, 12, green, 20.0f, 0.0f, 2.0f);
        break;
    case Ability::teleport:
        // The flash goes to the target when there is one and otherwise to the hero. The sound
        // plays at the chosen point, which a face anchor can place elsewhere.
        playUnitEffect(targetUnit != nullptr ? *targetUnit : *hero, UnitEffectKind::spawnFlash);
        look->playSoundAt("sfx_teleport1.wav", point);
        break;
    // The braces are required: this case declares initialised locals, and C++ does not allow a
    // jump to a later label past them in the same scope.
    case Ability::thrusters: {
        const combatlook::Point base = hero->getCharacterPosition();
        const combatlook::Point centre = hero->getCenterPosition();
        spawnExplosion(ExplosionKind::groundImpact, 0, -1, -1, -1, "", base[0], base[1], base[2], 0.7f);
        spawnExplosion(ExplosionKind::explosion, 0, cyan.r, cyan.g, cyan.b, "", centre[0], centre[1], centre[2], 1.0f);
        auto beam = std::make_unique<LightBeamExplosionEffect>(0.4f);
        beam->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        // Attached to the hero with an offset of 60 up and -30 on the third axis, so the beam
        // follows the hero. The explosions above stay where they were spawned.
        beam->attachTo(hero, "", false, false, 0.0f, 60.0f, -30.0f);
        look->addEffect(std::move(beam), centre, 0.0f);
        look->playSound("sfx_blasters.wav");
        break;
    }
    case Ability::camouflage:
        // Meant to be called once per frame while phase 0 lasts, because the helper rolls its
        // chance from the frame time. The same goes for highYield below.
        if (phase == 0) {
            camouflageShimmer(*hero);
        }
        break;
    case Ability::cloak:
        hero->updateCamouflage();
        break;
    case Ability::highYield:
        if (phase == 0) {
            highYieldStream(*hero);
        }
        break;
    case Ability::psychicBlast:
        // Phase 1 draws one bounce per call and needs a unit; phase 0 is the opening burst at the
        // hero. The conditions exclude each other, so their order does not matter.
        if (phase == 1 && targetUnit != nullptr) {
            psychicBeam(beamStart, *hero, *targetUnit);
        }
        if (phase == 0) {
            pixelsAround(hero->getCenterPosition(), 12, paleCyan, 10.0f, 0.0f, 2.0f);
            look->addEffect(std::make_unique<EnergyExplosionEffect>(1.0f), hero->getCenterPosition(), 0.0f);
            look->flashGameLayer(0xFFFFFF, 0.2f, 0.5f);
        }
        break;
    case Ability::stasis:
        stasisLook(*look, ability, point);
        break;
    default:
        break;
    }
    return 0;
}
