#include "game/units/HeroAbilityEffects.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"

#include <memory>

using namespace shotlook;
using combatlook::along;
using combatlook::directionBetween;
using combatlook::jittered;
using combatlook::white;

namespace {

namespace Ability {
constexpr std::int32_t bodyguard = 1;
constexpr std::int32_t emp = 5;
constexpr std::int32_t landMine = 6;
constexpr std::int32_t skyTeam = 11;
constexpr std::int32_t dig = 12;
constexpr std::int32_t generator = 13;
constexpr std::int32_t earthquake = 14;
constexpr std::int32_t charge = 21;
constexpr std::int32_t mutate = 22;
constexpr std::int32_t transmutate = 24;
constexpr std::int32_t blast = 25;
constexpr std::int32_t summon = 26;
constexpr std::int32_t teleport = 37;
constexpr std::int32_t thrusters = 40;
constexpr std::int32_t psychicBlast = 42;
constexpr std::int32_t stasis = 43;
constexpr std::int32_t last = 44;
} // namespace Ability

constexpr float hopSpeed = 16.0f;
constexpr float pixelLife = 3.0f;
constexpr float colourMinimum = 0.9f;
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour green { 158, 234, 45 };
constexpr int statusKindGreen = 11;

void dust(CombatPresentation& look, const combatlook::Point& at, std::int32_t variant, float size)
{
    look.terrain->showGroundBurst(variant, false, at[0], at[1], at[2], size);
}

void pixelsAround(const combatlook::Point& at, int count, Colour colour, float within, float riseMin, float riseMax)
{
    for (int i = 0; i < count; ++i) {
        const combatlook::Point p = jittered(at, within);
        if (!combatlook::pixel(colour, p, { 0.0f, randomFloat(riseMin, riseMax), 0.0f }, randomFloat(0.6f, 1.0f))) {
            return;
        }
    }
}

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

void emp(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    const combatlook::Point at { point[0], point[1] + 50.0f, point[2] };
    look.addEffect(std::make_unique<ShockwaveExplosionEffect>(ability.radius / 250.0f), at, 0.0f);
    auto flat = std::make_unique<ShockwaveExplosionEffect>(ability.radius / 180.0f);
    flat->scaleY = 0.0f;
    look.addEffect(std::move(flat), at, 0.0f);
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

void stasisLook(CombatPresentation& look, const HeroAbilityLook& ability, const combatlook::Point& point)
{
    for (int i = 0; i < 3; ++i) {
        const float edge = (1.8f - 0.3f * static_cast<float>(i)) * ability.aoe;
        showStasisBox(point, edge, edge, edge, 0.7f + 0.1f * static_cast<float>(i), 0.3f);
    }
    look.addEffect(std::make_unique<EnergyExplosionEffect>(1.0f), { point[0], point[1] + 10.0f, point[2] }, 0.0f);
    pixelsAround(point, 25, cyan, 20.0f, 0.0f, 2.0f);
}

} // namespace

std::int32_t applyHeroAbilityRule(const HeroAbilityLook& ability, TerrainNPC* hero,
    const std::optional<combatlook::Point>& faceAnchor, TerrainCharacter* targetUnit, std::int32_t phase)
{
    if (hero == nullptr || hero->getTerrain() == nullptr || ability.id < Ability::bodyguard
        || ability.id > Ability::last) {
        return 0;
    }
    // The hop is the simulation's: it runs whatever is shown.
    if (ability.id == Ability::earthquake && phase == 0) {
        hero->knockBack(true, 0.0f, hopSpeed, 0.0f);
    }
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return 0;
    }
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
    case Ability::mutate:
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
        playUnitEffect(targetUnit != nullptr ? *targetUnit : *hero, UnitEffectKind::spawnFlash);
        look->playSoundAt("sfx_teleport1.wav", point);
        break;
    case Ability::thrusters: {
        const combatlook::Point base = hero->getCharacterPosition();
        const combatlook::Point centre = hero->getCenterPosition();
        spawnExplosion(ExplosionKind::groundImpact, 0, -1, -1, -1, "", base[0], base[1], base[2], 0.7f);
        spawnExplosion(ExplosionKind::explosion, 0, cyan.r, cyan.g, cyan.b, "", centre[0], centre[1], centre[2], 1.0f);
        auto beam = std::make_unique<LightBeamExplosionEffect>(0.4f);
        beam->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        beam->attachTo(hero, "", false, false, 0.0f, 60.0f, -30.0f);
        look->addEffect(std::move(beam), centre, 0.0f);
        look->playSound("sfx_blasters.wav");
        break;
    }
    case Ability::psychicBlast:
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
