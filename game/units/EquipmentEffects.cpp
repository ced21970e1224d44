/*
 * Maps an equipment item's id to what is seen and heard of it. applyEquipmentLook adds the look
 * that stays while the item is worn, playEquipmentEffect shows the burst when it acts, and
 * playItemUseRings borrows the veterancy rings for healing. Rings are added to the unit itself,
 * while bolts and glows go through the CombatPresentation, so the nanobots' ring appears even when
 * there is no presentation. Many burst sizes scale with the aoe of the item's weapon.
 */
#include "game/units/EquipmentEffects.h"

#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "engine/effects/EnergySphereExplosionEffect.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/Particle.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <memory>
#include <string>

using namespace shotlook;
using combatlook::white;

namespace {

namespace Item {
constexpr std::int32_t heal = 0;
constexpr std::int32_t jetPack = 11;
constexpr std::int32_t veterancy = 19;
constexpr std::int32_t kamikaze = 39;
constexpr std::int32_t jumpPack = 40;
constexpr std::int32_t energyShield = 52;
constexpr std::int32_t energyFist = 54;
constexpr std::int32_t selfDestruct = 62;
constexpr std::int32_t nanobots = 63;
constexpr std::int32_t heavyAlloy1 = 64;
constexpr std::int32_t heavyAlloy2 = 65;
constexpr std::int32_t teleporter = 70;
constexpr std::int32_t radioactiveAura = 89;
constexpr std::int32_t radioactiveBlood = 91;
constexpr std::int32_t unstable = 93;
constexpr std::int32_t leaping = 98;
constexpr std::int32_t shield = 104;
constexpr std::int32_t dampeningField = 107;
constexpr std::int32_t retreat = 116;
constexpr std::int32_t teleporter2 = 117;
constexpr std::int32_t forceWave = 118;
constexpr std::int32_t powerCube = 108;
} // namespace Item

// A ring that lasts while the item is worn.
constexpr float wornSeconds = 999999.0f;
constexpr float pixelLife = 3.0f;
constexpr float colourMinimum = 0.9f;
constexpr std::int32_t alloyColour = 0x999999;
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 136, 255, 255 };
constexpr Colour flashCyan { 204, 255, 255 };
constexpr Colour ember { 255, 204, 51 };
constexpr Decay wideDecay { 0.6f, 0.1f, 0.3f };
// The Power Cube's glows never fade.
constexpr int cubeGlowCount = 3;
constexpr int cubeGlowKind = 27;
constexpr float cubeGlowSize = 60.0f;
constexpr float cubeGlowDrop = -5.0f;
constexpr float neverFades = 999999.0f;
// The Energy Shield's bolts bend upwards only, four levels deep.
constexpr int shieldBoltLevels = 4;
constexpr float shieldBoltThicknessMin = 12.0f;
constexpr float shieldBoltThicknessMax = 18.0f;
constexpr float shieldBoltBendMin = 0.2f;
constexpr float shieldBoltBendMax = 1.0f;

// The item's unique key is part of the name, so two items with different keys on one unit never
// share a ring name: key 12 gives "equipment_12".
std::string ringName(const char* stem, const CharacterEquipmentObject& item)
{
    return std::string(stem) + std::to_string(item.getUniqueKey());
}

void ring(TerrainCharacter& unit, const std::string& name, std::int32_t kind, Colour c, float size, float seconds,
    float a, float b)
{
    unit.addAuraRing(name, kind, c.r, c.g, c.b, size, seconds, a, b);
}

// The two stems keep the rings of a single item apart. Both last a second or less, unlike the
// rings added with wornSeconds.
void veterancyRings(TerrainCharacter& unit, const CharacterEquipmentObject& item)
{
    ring(unit, ringName("equipment_", item), 1, ember, 1.0f, 0.8f, -1.0f, 0.0f);
    ring(unit, ringName("equipment2_", item), 7, { 255, 255, 51 }, 1.0f, 1.0f, 0.06f, 2.0f);
}

// An item without a weapon counts as aoe 0, which shrinks the sizes derived from it to nothing
// instead of failing.
float aoeOf(const CharacterEquipmentObject& item)
{
    return item.weapon != nullptr ? item.weapon->getStat("aoe") : 0.0f;
}

void leapingDust(CombatPresentation& look, TerrainNPC& unit, const combatlook::Point& p)
{
    combatlook::Point at = p;
    Block* below = look.terrain->findBlockBelowPosition(p[0], p[1], p[2]);
    // The burst sits 10 above the top of the block underneath: cornerY 100 with height 50 gives
    // 160. With no block below, the unit's own height is used.
    at[1] = below != nullptr ? below->cornerY + below->height + 10.0f : unit.getHeight();
    look.terrain->showGroundBurst(0, true, at[0], at[1], at[2], 0.8f * unit.landingPower());
    // The general landing sound plays with or without a block below; the material's own sound
    // comes on top of it, not in its place.
    look.playSoundAt("fall_impact.wav", p);
    if (below == nullptr) {
        return;
    }
    // The landing sounds of the material landed on, when it has one.
    if (const BlockFace* top = below->getFace(FaceIndex::top); top != nullptr) {
        const std::string impact = top->getImpactSoundName();
        if (!impact.empty()) {
            look.playSoundAt(impact, p);
        }
    }
}

void powerCubeGlows(CombatPresentation& look, DisplayObject& model)
{
    auto glows = std::make_unique<SingleParticleEffects>();
    for (int i = 0; i < cubeGlowCount; ++i) {
        Particle* glow = glows->spawnParticle(
            cubeGlowKind, cyan.r, cyan.g, cyan.b, cubeGlowSize, 0.0f, cubeGlowDrop, 0.0f, 0.0f, 0.0f, 0.0f);
        // spawnParticle may give no particle, in which case that glow is simply left out.
        if (glow != nullptr) {
            glow->userValue1 = neverFades;
            glow->userValue3 = neverFades;
        }
    }
    // Started before the hand-over, because the move leaves glows empty.
    glows->play(0.0f);
    look.addDisplayObject(std::move(glows), &model);
}

// One bolt from the shield to every living character of another team within its reach, all
// struck by one effect.
void shieldBolts(CombatPresentation& look, const TerrainNPC& unit, const combatlook::Point& at, float reach)
{
    // Created at the first character that qualifies, so with nobody in reach no effect is made or
    // added.
    std::unique_ptr<LightningEffect> shared;
    for (ITerrainCharacter* other : look.terrain->characters) {
        // The team test also rules out the unit itself, which is in the same list.
        if (other == nullptr || other->characterTeam() == unit.characterTeam() || !other->isAlive()
            || other->isDeadOrDestroyed()) {
            continue;
        }
        const combatlook::Point c = other->getCenterPosition();
        const combatlook::Direction d = combatlook::directionBetween(at, c);
        // The reach is inclusive: a character exactly at the reach is still struck. Without a
        // valid direction there is no bolt.
        if (!d.valid || d.length > reach) {
            continue;
        }
        if (!shared) {
            shared = std::make_unique<LightningEffect>(1.0f);
            shared->verticalMode = LightningEffect::verticalUp;
            shared->setPrimaryColor(
                static_cast<float>(cyan.r), static_cast<float>(cyan.g), static_cast<float>(cyan.b), colourMinimum);
            shared->depth = shieldBoltLevels;
        }
        // The same effect is re-aimed for each target, so both ends, the thickness and the bend
        // must be set before strike() is called for that target.
        shared->startOffset = at;
        shared->endOffset = c;
        shared->thickness = randomFloat(shieldBoltThicknessMin, shieldBoltThicknessMax);
        // The bend grows with the distance, so long and short bolts look equally crooked: a bolt
        // of length 100 gets a displacement between 20 and 100.
        shared->displacement = randomFloat(shieldBoltBendMin, shieldBoltBendMax) * d.length;
        shared->strike();
    }
    if (shared) {
        // Its points are the terrain's: it stands at the terrain's origin.
        look.addEffect(std::move(shared), { 0.0f, 0.0f, 0.0f }, 0.0f);
    }
}

} // namespace

// The model may be null when the unit has none for this item. The cases that hang something on the
// model, or read its colour, test for that; the plain rings and the alloy tint work without it.
void applyEquipmentLook(CharacterEquipmentObject* item, TerrainNPC* unit)
{
    if (item == nullptr || unit == nullptr) {
        return;
    }
    DisplayObject* model = unit->equipmentModel(item->id);
    switch (item->id) {
    case Item::energyFist: {
        CombatPresentation* look = combatPresentation();
        // The bolt needs both a model to sit on and a presentation to hold it, so the look is
        // dropped if either is absent.
        if (model == nullptr || look == nullptr) {
            return;
        }
        auto bolt = std::make_unique<LightningEffect>(0.25f);
        bolt->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        bolt->depth = 2;
        bolt->displacement = 12.0f;
        bolt->segmentLength = 4.8f;
        bolt->y = -3.0f;
        bolt->play(0.0f);
        look->addDisplayObject(std::move(bolt), model);
        break;
    }
    case Item::nanobots:
        ring(*unit, ringName("equipment_", *item), 32, cyan, 0.6f, wornSeconds, -1.0f, 0.0f);
        break;
    case Item::heavyAlloy1:
    case Item::heavyAlloy2:
        // The unit's present alpha is passed back in, so the tint does not alter how transparent
        // it is.
        unit->setColor(alloyColour, unit->alpha);
        break;
    case Item::radioactiveAura:
        ring(*unit, ringName("equipment_", *item), 2, { 51, 255, 0 }, 1.0f, wornSeconds, -1.0f, 0.0f);
        break;
    case Item::powerCube:
        if (CombatPresentation* look = combatPresentation(); look != nullptr && model != nullptr) {
            powerCubeGlows(*look, *model);
        }
        break;
    default:
        // Covers ids 104 to 107, including 105 and 106, which have no constant of their own.
        // powerCube is 108, just past the range, and has its own case above.
        if (item->id >= Item::shield && item->id <= Item::dampeningField && model != nullptr) {
            // The ring takes its colour from the model. The packed value is split into its bytes:
            // 0x33FF00 becomes red 51, green 255 and blue 0.
            const std::int32_t rgb = model->getColor();
            ring(*unit, ringName("equipment_", *item), 28, { (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF },
                1.2f, wornSeconds, -1.0f, 0.0f);
        }
        break;
    }
}

// Needs a unit standing on a terrain and a presentation that has one; otherwise nothing is shown.
// Only the jet and jump packs and the unstable item look at the phase, the other cases play the
// same way whatever is passed.
void playEquipmentEffect(CharacterEquipmentObject* item, TerrainNPC* unit, std::int32_t phase)
{
    if (item == nullptr || unit == nullptr || unit->getTerrain() == nullptr) {
        return;
    }
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    const combatlook::Point p = unit->getCenterPosition();
    // The two scales are not interchangeable below: kamikaze sizes its burst by scaleY,
    // selfDestruct by scaleX, and forceWave by neither.
    const float s = unit->scaleY;
    const float sh = unit->scaleX;
    const float aoe = aoeOf(*item);
    switch (item->id) {
    case Item::jetPack:
    case Item::jumpPack:
        // Only phase 0 has the sound, one of two numbered files chosen at random. Any other phase
        // gives a slightly larger burst, 0.7 against 0.6, and plays nothing here.
        if (phase == EquipmentPhase::use) {
            spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", p[0], p[1], p[2], 0.6f);
            look->playSound("jump_pack" + std::to_string(randomInt(1, 2)) + ".wav");
        } else {
            spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", p[0], p[1], p[2], 0.7f);
        }
        break;
    case Item::veterancy:
        veterancyRings(*unit, *item);
        break;
    case Item::kamikaze: {
        // An aoe of 150 at scale 1 gives an explosion of size 1; an aoe of 300 doubles it.
        auto explosion = std::make_unique<ExplosionEffect>(0, aoe / 150.0f * s);
        explosion->soundName = "explosion_medium.wav";
        look->addEffect(std::move(explosion), p, 0.0f);
        sparks(30, ember, p, aoe / 150.0f * s, 0.1f * aoe * s, pixelLife);
        break;
    }
    case Item::energyShield: {
        DisplayObject* model = unit->equipmentModel(item->id);
        // The bolts start at the shield's model, so without one the whole effect is skipped, sound
        // included.
        if (model == nullptr) {
            return;
        }
        // In the terrain's space, where the bolts and glows are placed.
        const Vector3 world = model->localToAncestor3D(look->terrain, false, 0.0f, 0.0f, 0.0f);
        const combatlook::Point at { world.x, world.y, world.z };
        shieldBolts(*look, *unit, at, aoe);
        glowDecay(flashCyan, 120.0f, at, wideDecay);
        // Three flashes are stacked on one point, each smaller and paler than the one before,
        // which leaves a white core with a cyan rim.
        flash(18, cyan, 48.0f, at);
        flash(18, paleCyan, 44.0f, at);
        flash(18, white, 40.0f, at);
        sparks(12, paleCyan, at, 0.4f, 2.0f, pixelLife);
        look->playSoundAt("attack_ranged_electric_shot8.wav", at);
        break;
    }
    case Item::selfDestruct: {
        // With an aoe of 150 and scale 1 the burst is between 0.8 and 1.0, and the glow further
        // down is 200 across the same scale.
        auto spark = std::make_unique<SparkExplosionEffect>(randomFloat(0.8f, 1.0f) * aoe / 150.0f * sh);
        spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        look->addEffect(std::move(spark), p, 0.0f);
        particles(4, 8, cyan, 50.0f * sh, p, 30.0f * sh, 1.0f);
        sparks(10, cyan, p, aoe / 200.0f * randomFloat(1.0f, 1.2f) * sh, 0.1f * aoe * sh, pixelLife);
        glowDecay(flashCyan, aoe * 200.0f / 150.0f * sh, p, wideDecay);
        look->playSoundAt("explosion_energy2.wav", p);
        break;
    }
    case Item::teleporter:
    case Item::retreat:
    case Item::teleporter2:
        playUnitEffect(*unit, UnitEffectKind::spawnFlash);
        look->playSoundAt("sfx_teleport1.wav", p);
        break;
    case Item::radioactiveBlood:
        particles(4, 1, { 0, 255, 51 }, 50.0f, p, 20.0f, 1.0f);
        sparks(10, { 0, 255, 51 }, p, 0.5f, 2.0f, pixelLife);
        break;
    case Item::unstable:
        // The aura is made before any ring is added, and also at phase 0, which adds no ring
        // itself.
        if (unit->getAura() == nullptr) {
            unit->createAura();
        }
        // Phase -1 shows one dull ring, phase 0 none, and phases 1 and 2 a bright ring together
        // with a second one under its own name.
        if (phase < 0) {
            ring(*unit, ringName("equipment_", *item), 0, { 76, 94, 56 }, 1.0f, 0.8f, -1.0f, 0.0f);
        } else if (phase >= 1) {
            ring(*unit, ringName("equipment_", *item), 0, { 158, 234, 45 }, 1.0f, 0.8f, -1.0f, 0.0f);
            ring(*unit, ringName("equipment2_", *item), 7, { 158, 234, 45 }, 1.0f, 1.0f, 0.06f, 0.0f);
        }
        break;
    case Item::leaping:
        leapingDust(*look, *unit, p);
        break;
    case Item::forceWave: {
        look->addEffect(std::make_unique<EnergySphereExplosionEffect>(aoe / 150.0f), p, 0.0f);
        // The larger divisor makes the second sphere smaller than the first, so it shows inside it
        // at half opacity: an aoe of 350 gives about 2.33 and 2.
        auto second = std::make_unique<EnergySphereExplosionEffect>(aoe / 175.0f);
        second->setPrimaryColor(221.0f, 255.0f, 255.0f, colourMinimum);
        second->alpha = 0.5f;
        look->addEffect(std::move(second), p, 0.0f);
        // Here the last value follows the aoe instead of the fixed pixelLife: an aoe of 200 gives
        // 5, and 120 gives 3.
        sparks(30, cyan, p, aoe / 200.0f * randomFloat(1.0f, 1.2f), 0.1f * aoe, 5.0f * aoe / 200.0f);
        glowDecay({ 255, 85, 34 }, 180.0f, p, { 1.0f, 0.1f, 0.3f });
        look->playSoundAt("explosion_plasma.wav", p);
        break;
    }
    default:
        break;
    }
}

// Takes any TerrainCharacter, not only a TerrainNPC, because the rings are added through the
// character alone. No presentation is needed, but the character must be on a terrain.
void playItemUseRings(CharacterEquipmentObject* item, TerrainCharacter* character)
{
    if (item == nullptr || character == nullptr || character->getTerrain() == nullptr || item->id != Item::heal) {
        return;
    }
    veterancyRings(*character, *item);
}
