/*
 * Turns a projectile's type number into what is seen and heard of it: the trail, the glows it
 * sheds, the launch-pad glow, the whistle and the impact. Trail settings come from a constant
 * table and are handed back by value; drawing a trail then depends on the settings it is given and
 * no longer on the type. The other choices are made by switching on the type, and a type without a
 * case shows nothing. Functions that need the shared CombatPresentation fetch it on each call and
 * return quietly when there is none.
 */
#include "game/units/ProjectileVisuals.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergySphereExplosionEffect.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/MassiveExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace shotlook;
using combatlook::along;
using combatlook::white;

namespace {

constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour lightCyan { 153, 255, 255 };
constexpr Colour flashCyan { 204, 255, 255 };
constexpr Colour ember { 255, 204, 51 };
constexpr Colour plasma { 153, 255, 249 };
// Units an impact is moved back against the direction of flight, so that it shows in front of what
// was struck and not inside it.
constexpr float impactSetBack = 15.0f;
constexpr float pixelLife = 3.0f;
constexpr float colourMinimum = 0.9f;
// Floor of the drawn trail size, as a share of the settings' size, however far the fade has gone.
constexpr float minimumTrailShare = 0.6f;
// Being above 1, it lets a fading trail keep its full size until the fade drops below 1 / 1.3,
// about 0.77.
constexpr float trailGrowth = 1.3f;

// Pairs a type with its settings, which the rows give in the order size, mode, colour, fade
// distance.
struct TrailRow {
    std::int32_t type;
    ProjectileTrailSettings settings;
};

// Row order carries no meaning, as each type stands here once. Only types 19 and 27 have a fade
// distance. Types 7 and 22 have modes 0 and -1, so they draw no trail but still report a size of
// their own.
constexpr TrailRow trailRows[] = {
    { 2, { 25, 1, { -1, -1, -1 }, 0 } },
    { 3, { 25, 1, { -1, -1, -1 }, 0 } },
    { 9, { 25, 1, { -1, -1, -1 }, 0 } },
    { 4, { 30, 4, { -1, -1, -1 }, 0 } },
    { 5, { 25, 2, cyan, 0 } },
    { 6, { 25, 4, cyan, 0 } },
    { 7, { 20, 0, { -1, -1, -1 }, 0 } },
    { 8, { 30, 6, cyan, 0 } },
    { 10, { 20, 4, { 255, 85, 34 }, 0 } },
    { 11, { 40, 4, cyan, 0 } },
    { 12, { 40, 4, cyan, 0 } },
    { 13, { 60, 4, cyan, 0 } },
    { 14, { 20, 5, { -1, -1, -1 }, 0 } },
    { 16, { 25, 2, cyan, 0 } },
    { 17, { 30, 1, { -1, -1, -1 }, 0 } },
    { 18, { 30, 1, { -1, -1, -1 }, 0 } },
    { 19, { 35, 3, { 51, 51, 51 }, 400 } },
    { 21, { 30, 1, { -1, -1, -1 }, 0 } },
    { 22, { 30, -1, { -1, -1, -1 }, 0 } },
    { 23, { 30, 5, { -1, -1, -1 }, 0 } },
    { 24, { 25, 5, { -1, -1, -1 }, 0 } },
    { 25, { 30, 1, { -1, -1, -1 }, 0 } },
    { 26, { 30, 1, { -1, -1, -1 }, 0 } },
    { 27, { 40, 3, { 158, 234, 45 }, 350 } },
};

// Null colours and a fireCount of 0 leave the effect with what its constructor set. The colours
// are read during the call and not stored, so a caller may pass the address of a local or of a
// parameter.
void explosionAt(CombatPresentation& look, int kind, float scale, const std::string& sound, const combatlook::Point& at,
    const Colour* tint = nullptr, const Colour* secondary = nullptr, int fireCount = 0)
{
    auto explosion = std::make_unique<ExplosionEffect>(kind, scale);
    explosion->soundName = sound;
    if (tint != nullptr) {
        explosion->setPrimaryColor(static_cast<float>(tint->r), static_cast<float>(tint->g),
            static_cast<float>(tint->b), colourMinimum);
    }
    if (secondary != nullptr) {
        explosion->setSecondaryColor(static_cast<float>(secondary->r), static_cast<float>(secondary->g),
            static_cast<float>(secondary->b), colourMinimum);
    }
    if (fireCount > 0) {
        explosion->fireCount = fireCount;
    }
    // Ownership passes to the presentation here, so the effect has to be fully set up before this
    // call.
    look.addEffect(std::move(explosion), at, 0.0f);
}

// The size becomes the bolt's displacement unscaled. Callers pass 0.8 to 1.5 times the aoe, so a
// larger blast throws wider arcs.
void lightningAt(CombatPresentation& look, Colour primary, float size, const combatlook::Point& at,
    const Colour* secondary = nullptr)
{
    auto bolt = std::make_unique<LightningEffect>(1.0f);
    bolt->setPrimaryColor(
        static_cast<float>(primary.r), static_cast<float>(primary.g), static_cast<float>(primary.b), colourMinimum);
    if (secondary != nullptr) {
        bolt->setSecondaryColor(static_cast<float>(secondary->r), static_cast<float>(secondary->g),
            static_cast<float>(secondary->b), colourMinimum);
    }
    bolt->displacement = size;
    look.addEffect(std::move(bolt), at, 0.0f);
}

void sparkAt(CombatPresentation& look, float scale, const combatlook::Point& at)
{
    auto spark = std::make_unique<SparkExplosionEffect>(scale);
    spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    look.addEffect(std::move(spark), at, 0.0f);
}

void plasmaBurst(CombatPresentation& look, int count, const combatlook::Point& at)
{
    // The particle effect can be absent even when there is a presentation.
    if (look.particles != nullptr) {
        look.particles->spawnSphereBurst(16, count, plasma.r, plasma.g, plasma.b, 8.0f, at, 3.0f, 5.0f, 60.0f, 1.0f);
    }
}

void energySphereImpact(CombatPresentation& look, float aoe, const combatlook::Point& p)
{
    // Drawn once so that sphere and sparks match in scale. An aoe of 200 gives a scale of 1 to
    // 1.2, and the last two spark arguments become 20 and 5.
    const float scale = aoe / 200.0f * randomFloat(1.0f, 1.2f);
    auto sphere = std::make_unique<EnergySphereExplosionEffect>(scale);
    sphere->soundName = "explosion_plasma.wav";
    look.addEffect(std::move(sphere), p, 0.0f);
    sparks(30, cyan, p, scale, 0.1f * aoe, aoe / 40.0f);
}

} // namespace

// Compares row by row; a type without a row, such as 15, gets the struct's defaults of size 30 and
// mode 0, and so no trail.
ProjectileTrailSettings projectileTrailSettings(std::int32_t type)
{
    for (const TrailRow& row : trailRows) {
        if (row.type == type) {
            return row.settings;
        }
    }
    return {};
}

// Derives a size and an opacity from the distance flown, then lets the mode choose the kind of
// line laid between the two positions. Modes without a case, 0 and -1 among them, lay none.
void drawProjectileTrail(const ProjectileTrailSettings& settings, float travelled, const combatlook::Point& from,
    const combatlook::Point& to)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->particles == nullptr) {
        return;
    }
    // Runs from 1 at launch to 0 at fadeDistance: type 19, with 400, has 0.5 left after 200 units.
    // A fadeDistance of 0 skips the division and holds the fade at 1.
    const float fade = settings.fadeDistance > 0.0f ? 1.0f - std::min(travelled / settings.fadeDistance, 1.0f) : 1.0f;
    // The negated comparison ends the call for a NaN as well as for a fade of 0.
    if (!(fade > 0.0f)) {
        return;
    }
    const float t = settings.trailSize;
    // With size 35, a fade of 0.75 gives 34.1 and 0.5 gives 22.75; from about 0.46 down the size
    // rests at its floor of 21. The opacity below stays at 1 until the fade falls under two
    // thirds, and is 0.75 at a fade of 0.5.
    const float s = std::max(minimumTrailShare * t, std::min(t, trailGrowth * t * fade));
    const float a = std::min(1.5f * fade, 1.0f);
    const Colour c = settings.trailColour;
    SingleParticleEffects& effects = *look->particles;
    const auto lowered = [](const combatlook::Point& p, float by) { return combatlook::Point { p[0], p[1] - by, p[2] }; };
    const combatlook::Point none { 0, 0, 0 };
    switch (settings.trailMode) {
    case 1:
    case 2: {
        // One draw sets the size and the values derived from it, so the line keeps its proportions
        // while its thickness varies from turn to turn.
        const float j = s * randomFloat(0.8f, 1.2f);
        const float saved = effects.lineDelay;
        // The shared effect's trail setting during the call.
        effects.lineDelay = 0.75f;
        // Mode 1 differs from mode 2 in the particle kind and in being a tenth thinner.
        const int kind = settings.trailMode == 1 ? 0 : 1;
        const float size = settings.trailMode == 1 ? 0.9f * j : j;
        effects.spawnLine(
            kind, c.r, c.g, c.b, size, lowered(from, 5.0f), lowered(to, 5.0f), 0.4f * j, 0.1f * j, 0.1f * j, none, a);
        // Put back at once, because the other modes lay their lines through the same effect
        // object.
        effects.lineDelay = saved;
        break;
    }
    case 3: {
        const float j = s * randomFloat(0.8f, 1.2f);
        // Lowered by a fifth of its own size, 6 units at size 30, where modes 1 and 2 use a fixed
        // 5.
        effects.spawnLine(2, c.r, c.g, c.b, j, lowered(from, 0.2f * j), lowered(to, 0.2f * j), 0.5f * j, 0.25f * j,
            0.0f, none, a);
        break;
    }
    case 4: {
        const float j = s * randomFloat(0.8f, 1.2f);
        effects.spawnLine(4, c.r, c.g, c.b, j, lowered(from, 0.2f * j), lowered(to, 0.2f * j), 0.4f * j, 0.25f * j,
            0.0f, none, a);
        break;
    }
    case 5:
        // This mode reads neither the settings' colour nor the faded opacity; only the second line
        // follows the trail size.
        effects.spawnLine(11, cyan.r, cyan.g, cyan.b, 6.0f, from, to, 20.0f, 5.0f, 0.0f, none, 1.0f);
        effects.spawnLine(9, lightCyan.r, lightCyan.g, lightCyan.b, s, from, to, 0.5f * s, 0.1f * s, 0.0f, none, 1.0f);
        break;
    case 6:
        // Twice the size at no more than 0.4 opacity, so type 8 with its size of 30 gets a broad,
        // faint line of 60.
        effects.spawnLine(27, c.r, c.g, c.b, 2.0f * s, from, to, 0.8f * s, 0.0f, 0.0f, none, 0.4f * fade);
        break;
    default:
        break;
    }
}

// The type picks the case, and in many cases the aoe sets the scale: dividing by 200 makes an aoe
// of 200 a scale of about 1. Only type 27 reads trailColour. A type without a case shows nothing
// and takes no random draw.
void playProjectileImpactEffects(std::int32_t type, float aoe, const combatlook::Point& position,
    const combatlook::Point& direction, Colour trailColour)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    // Flying along +x into x = 100 puts p at x = 85, given a direction of length 1. Types 10, 21
    // and 26 still place their explosion at the unshifted position.
    const combatlook::Point p = along(position, direction, -impactSetBack);
    const std::string medium = "explosion_medium.wav";
    switch (type) {
    case 2:
        explosionAt(*look, 0, aoe / 200.0f * randomFloat(1.0f, 1.2f), medium, p);
        sparks(25, ember, p, aoe / 200.0f, 0.1f * aoe, pixelLife);
        break;
    case 3:
    case 9:
    case 17:
    case 18:
        // Type 18 alone sets a fire count; the 0 of the other three keeps the effect's own.
        explosionAt(*look, 0, aoe / 200.0f * randomFloat(0.8f, 1.0f), medium, p, nullptr, nullptr, type == 18 ? 6 : 0);
        sparks(25, ember, p, aoe / 200.0f, 0.1f * aoe, pixelLife);
        break;
    case 4:
        // The scale is fixed, so this blast has the same size whatever the weapon's aoe.
        explosionAt(*look, 0, 1.4f, "explosion_big" + std::to_string(randomInt(2, 3)) + ".wav", p);
        if (look->particles != nullptr) {
            look->particles->spawnSphereBurst(14, 50, ember.r, ember.g, ember.b, 1.5f, p, 0.0f, 1.0f, 160.0f, 1.0f);
        }
        look->flashControls(0xFFFFFF, 0.15f, 0.5f);
        look->flashGameLayer(0xFFDD66, 0.1f, 0.5f);
        break;
    case 5:
    case 6:
        // Types 5 and 6 differ only in the explosion's kind.
        explosionAt(*look, type == 5 ? 1 : 0, aoe / 200.0f * randomFloat(0.8f, 1.0f), medium, p, &cyan);
        sparks(25, cyan, p, aoe / 200.0f, 0.1f * aoe, pixelLife);
        break;
    case 7: {
        // Sharing one draw keeps the white flash at three quarters of the cyan one.
        const float r = randomFloat(1.0f, 1.4f);
        flash(22, cyan, 40.0f * r, p);
        flash(22, white, 30.0f * r, p);
        sparks(3, cyan, p, 0.4f, 5.0f, pixelLife);
        sparks(2, white, p, 0.4f, 5.0f, pixelLife);
        sparks(3, lightCyan, p, 0.4f, 5.0f, pixelLife);
        glowDecay(lightCyan, 130.0f, p, {});
        break;
    }
    case 8: {
        auto spark = std::make_unique<SparkExplosionEffect>(randomFloat(0.8f, 0.9f));
        spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        look->addEffect(std::move(spark), p, 0.0f);
        sparks(8, { 119, 255, 255 }, p, 0.7f, 5.0f, pixelLife);
        sparks(8, white, p, 0.7f, 5.0f, pixelLife);
        plasmaBurst(*look, 30, p);
        break;
    }
    case 10: {
        const Colour secondary { 221, 153, 34 };
        lightningAt(*look, { 255, 85, 34 }, aoe, p, &secondary);
        auto explosion = std::make_unique<ExplosionEffect>(0, aoe / 160.0f);
        explosion->soundName = medium;
        explosion->setPrimaryColor(255.0f, 119.0f, 34.0f, colourMinimum);
        // Unlike the bolt and the sparks this goes to the unshifted position, with a random last
        // argument of up to 0.25 where the other impacts pass 0.
        look->addEffect(std::move(explosion), position, randomFloat(0.0f, 0.25f));
        sparks(16, { 255, 153, 34 }, p, 0.4f, 5.0f, pixelLife);
        glowDecay({ 255, 153, 34 }, 1.4f * aoe, p, {});
        break;
    }
    case 11:
    case 12:
        lightningAt(*look, cyan, aoe, p);
        // Types 11 and 12 differ only in this number, 0 or 1.
        spawnExplosion(ExplosionKind::explosion, type == 11 ? 0 : 1, cyan.r, cyan.g, cyan.b, "explosion_electric1.wav",
            p[0], p[1], p[2], aoe / 160.0f);
        sparks(12, paleCyan, p, aoe / 160.0f, 2.0f, pixelLife);
        sparkAt(*look, randomFloat(0.7f, 0.8f), p);
        glowDecay(flashCyan, 1.4f * aoe, p, {});
        break;
    case 13:
        lightningAt(*look, cyan, 0.8f * aoe, p);
        explosionAt(*look, 1, aoe / 200.0f, "", p, &cyan);
        sparkAt(*look, 1.0f, p);
        look->flashGameLayer(0xFFFFFF, 0.2f, 0.5f);
        sparks(12, paleCyan, p, aoe / 160.0f, 2.0f, pixelLife);
        plasmaBurst(*look, 60, p);
        glowDecay(flashCyan, 1.4f * aoe, p, {});
        look->playSoundAt("explosion_electric5.wav", p);
        break;
    case 14: {
        combatlook::Point at = p;
        // Brings the bolt 5 units from p toward the camera, in front of the energy sphere's centre
        // at p. Without a camera eye both share p.
        if (const auto eye = look->cameraEye()) {
            at = along(p, combatlook::directionBetween(p, *eye).unit, 5.0f);
        }
        lightningAt(*look, cyan, 1.2f * aoe, at);
        energySphereImpact(*look, aoe, p);
        break;
    }
    case 16:
        spawnExplosion(ExplosionKind::explosion, 1, cyan.r, cyan.g, cyan.b, "", p[0], p[1], p[2], aoe / 130.0f);
        lightningAt(*look, cyan, 1.5f * aoe, p);
        plasmaBurst(*look, 20, p);
        break;
    case 19:
        explosionAt(*look, 0, aoe / 150.0f * randomFloat(0.8f, 1.0f), medium, p);
        sparks(25, ember, p, aoe / 150.0f, 0.1f * aoe, pixelLife);
        break;
    case 21: {
        auto massive = std::make_unique<MassiveExplosionEffect>(0, 1.3f);
        massive->soundName = "explosion_nuke.wav";
        look->addEffect(std::move(massive), position, 0.0f);
        break;
    }
    case 22:
    case 23: {
        auto spark = std::make_unique<SparkExplosionEffect>(aoe / 200.0f * randomFloat(0.8f, 1.0f));
        spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        look->addEffect(std::move(spark), p, 0.0f);
        sparks(15, cyan, p, aoe / 200.0f * randomFloat(1.0f, 1.2f), 0.1f * aoe, pixelLife);
        break;
    }
    case 24:
        energySphereImpact(*look, aoe, p);
        break;
    case 26:
        look->addEffect(std::make_unique<LightBeamExplosionEffect>(1.25f), position, 0.0f);
        sparks(30, ember, p, 0.8f, 10.0f, pixelLife);
        break;
    case 27: {
        if (look->particles != nullptr) {
            look->particles->spawnRing(0, 6, -1, -1, -1, 30.0f, p, 1.0f, 1.0f);
        }
        const Colour secondary { 238, 255, 0 };
        explosionAt(*look, 0, aoe / 150.0f * randomFloat(0.8f, 1.0f), medium, p, &trailColour, &secondary);
        sparks(12, ember, p, aoe / 200.0f, 1.0f, pixelLife);
        sparks(12, { 187, 204, 17 }, p, aoe / 150.0f, 1.0f, pixelLife);
        break;
    }
    default:
        break;
    }
}

// The chances grow with the frame time, so the rate does not hang on the frame rate: at a step of
// 1/60 s the 0.1 s chance is about 0.17, roughly ten hits a second, and the 0.15 s chance about
// 0.11, nearly seven. A step longer than the interval still gives at most one hit per draw. The
// firstTurn flag matters only to types 5, 6 and 8.
void shedProjectileParticles(std::int32_t type, float trailSize, bool firstTurn, SingleParticleEffects& trailEffect,
    const combatlook::Point& position)
{
    const float step = frameTime();
    const auto emit = [&](int kind, Colour c, float size) {
        trailEffect.spawnParticle(kind, c.r, c.g, c.b, size, position[0], position[1], position[2], 0, 0, 0);
    };
    const auto perTenth = [&] { return randomChance(step / 0.1f); };
    const auto perFifteenth = [&] { return randomChance(step / 0.15f); };
    switch (type) {
    case 5:
    case 6:
        // On the first turn the draw is skipped and the glows are certain; cyan and white come as
        // a pair.
        if (firstTurn || perTenth()) {
            emit(16, cyan, 0.9f * trailSize);
            emit(16, white, 0.7f * trailSize);
        }
        break;
    case 8:
        if (firstTurn || perTenth()) {
            emit(18, cyan, 2.8f * trailSize);
            emit(18, white, 2.4f * trailSize);
        }
        break;
    case 10:
        if (perFifteenth()) {
            emit(16, { 255, 221, 34 }, 2.0f * trailSize);
        }
        break;
    case 11:
    case 12:
    case 13:
        // Two separate draws, so the cyan and the white glow can each appear without the other.
        if (perFifteenth()) {
            emit(18, cyan, trailSize);
        }
        if (perTenth()) {
            emit(18, white, 0.75f * trailSize);
        }
        break;
    case 14:
    case 24:
        if (perFifteenth()) {
            emit(16, white, 2.0f * trailSize);
        }
        break;
    default:
        break;
    }
}

void showLaunchPadGlow(std::int32_t type, const combatlook::Point& position)
{
    // Tested before the chance, so other types use up no random number.
    if (type != 10 && type != 14 && type != 24) {
        return;
    }
    // The chance is per call and not scaled by the frame time, so the rate follows how often the
    // caller asks.
    if (randomChance(0.35f)) {
        const Colour c = type == 10 ? Colour { 255, 85, 34 } : Colour { 136, 255, 249 };
        combatlook::glow(4, c, 40.0f, combatlook::jittered(position, 15.0f));
    }
}

void playFallingShellSound(float heightBefore, float heightAfter, float terrainTop)
{
    CombatPresentation* look = combatPresentation();
    // Holds only in the turn that crosses the top: with the top at 100, a move from 105 to 98 or
    // from 100 to 99 counts, one from 98 to 91 does not. The chance stands last, so a number is
    // drawn only on a crossing.
    if (look == nullptr || !(heightBefore >= terrainTop && heightAfter < terrainTop) || !randomChance(0.5f)) {
        return;
    }
    look->playSound("falling" + std::to_string(randomInt(1, 2)) + ".wav");
}

// Takes no direction and no aoe, so the blast sits exactly at the position and keeps one fixed
// scale.
void playMIRVImpactEffects(const combatlook::Point& position)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    explosionAt(*look, 0, 0.5f, "explosion_medium.wav", position);
    sparks(15, ember, position, 0.75f, 2.0f, pixelLife);
}
