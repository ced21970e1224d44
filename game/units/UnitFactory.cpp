/*
 * Builds a unit from its type record: a hero or a plain unit, with owner, scale, model, equipment,
 * weapons, level and race values, and hands it to the caller. The steps depend on each other:
 * equipment decides whether the bare hands serve as melee weapon, the race table then raises the
 * weapons that result, and the hover offset is worked out from the final scale. Units on a terrain
 * draw from the synced generator, so the number and order of those draws must stay the same on all
 * machines.
 */
#include "game/units/UnitFactory.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCHero.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"

#include <array>
#include <string>

namespace {

// These numbers index RACE_TABLE, so its rows must keep this order, and RACE_COUNT must not exceed
// the number of rows.
constexpr int32_t RACE_HUMANS_INDEX = 0;
constexpr int32_t RACE_GOBLOCKS_INDEX = 1;
constexpr int32_t RACE_ZOMBLOCKS_INDEX = 2;
constexpr int32_t RACE_BLOCKBOTS_INDEX = 3;
constexpr int32_t RACE_BLOCKOIDS_INDEX = 4;
constexpr int32_t HOVER_EASING = 3;
constexpr float HOVER_SECONDS = 1.0f;
constexpr float BLOCKBOT_AURA_SIZE = 0.8f;
constexpr float BLOCKBOT_AURA_DROP = 10.0f;
constexpr float BLOCKOID_COOL_DOWN = 2.0f;

// The combat values of a race at a rank R and a starting level L.
struct RaceRow {
    // Most values come in pairs and give perRank x R + base; health uses the level L instead. The
    // damage pairs hold the addition per rank to the minimum first and the maximum second.
    float hpPerLevel;
    float hpBase;
    float speedPerRank;
    float speedBase;
    float charge;
    float knockBackPerRank;
    float knockBackBase;
    float accuracyPerRank;
    float accuracyBase;
    float dodgePerRank;
    float dodgeBase;
    float armourPerRank;
    float armourBase;
    // Scale factor: 1 + scalePerRank x R, times scaleFixed.
    float scalePerRank;
    float scaleFixed;
    std::array<float, 2> defaultDamagePerRank;
    std::array<float, 2> meleeDamagePerRank;
};

// clang-format off
constexpr std::array<RaceRow, 5> RACE_TABLE { {
    { 10.0f, 20.0f, 0.25f, 2.5f, 0.0f, 0.0f, 0.4f, 0.05f, 0.8f, 0.025f, 0.05f, 0.0f, 0.0f, 0.0f, 1.0f, { 1.0f, 2.0f }, { 1.0f, 2.0f } },
    { 30.0f, 40.0f, 0.0f, 2.5f, 0.75f, 0.1f, 0.5f, 0.1f, 0.6f, 0.0f, 0.0f, 0.05f, 0.1f, 0.05f, 1.0f, { 4.0f, 5.0f }, { 4.0f, 5.0f } },
    { 30.0f, 30.0f, 0.2f, 1.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.0f, 0.05f, 1.0f, { 6.0f, 8.0f }, { 5.0f, 10.0f } },
    { 15.0f, 30.0f, 0.75f, 3.5f, 0.0f, 0.0f, 0.4f, 0.05f, 0.9f, 0.05f, 0.05f, 0.05f, 0.1f, 0.0f, 1.2f, { 3.0f, 3.0f }, { 3.0f, 3.0f } },
    { 40.0f, 120.0f, 0.5f, 2.0f, 0.0f, 0.0f, 0.6f, 0.05f, 0.8f, 0.0f, 0.0f, 0.05f, 0.1f, 0.0f, 1.2f, { 6.0f, 8.0f }, { 6.0f, 8.0f } },
} };
// clang-format on

void addSoundRange(std::vector<std::string>& list, const std::string& stem, int32_t last)
{
    // Counts from 1 up to and including last: a last of 3 appends stem1.wav, stem2.wav and
    // stem3.wav to whatever the list already holds.
    for (int32_t i = 1; i <= last; ++i) {
        list.push_back(stem + std::to_string(i) + ".wav");
    }
}

// Call it once per unit. Health, speed, armour and the like are overwritten, but scale is
// multiplied, damage added and sounds appended, so a second call would stack them. The race must
// be a valid row, which the caller checks.
void applyRaceTable(NPCUnit& unit, int32_t race, int32_t rankValue, int32_t levelValue)
{
    const RaceRow& row = RACE_TABLE[static_cast<std::size_t>(race)];
    const auto r = static_cast<float>(rankValue);
    const auto l = static_cast<float>(levelValue);
    // A goblock of level 3 gets 30 x 3 + 40 = 130, and starts at full health.
    unit.hp = unit.maxHp = row.hpPerLevel * l + row.hpBase;
    unit.moveSpeed = unit.baseMoveSpeed = row.speedPerRank * r + row.speedBase;
    unit.unitFloat = row.charge;
    unit.knockBackResistance = row.knockBackPerRank * r + row.knockBackBase;
    unit.accuracy = row.accuracyPerRank * r + row.accuracyBase;
    unit.dodgeChance = row.dodgePerRank * r + row.dodgeBase;
    unit.armour = row.armourPerRank * r + row.armourBase;
    // A goblock of rank 2 grows by 1.1, a blockbot by a fixed 1.2. The factor multiplies the
    // randomly drawn scale instead of replacing it.
    const float factor = (1.0f + row.scalePerRank * r) * row.scaleFixed;
    if (factor != 1.0f) {
        unit.setScale(unit.scaleX * factor, unit.scaleY * factor, unit.scaleZ * factor);
    }
    GameWeapon* hands = unit.defaultWeapon.get();
    GameWeapon* melee = unit.meleeWeapon.get();
    // The bare hands take their bonus only when they are not also the melee weapon.
    if (hands != nullptr && hands != melee) {
        hands->minDamage += row.defaultDamagePerRank[0] * r;
        hands->maxDamage += row.defaultDamagePerRank[1] * r;
    }
    if (melee != nullptr) {
        // A zomblock of rank 2 adds 10 to the minimum and 20 to the maximum.
        melee->minDamage += row.meleeDamagePerRank[0] * r;
        melee->maxDamage += row.meleeDamagePerRank[1] * r;
    }
    if (race == RACE_BLOCKOIDS_INDEX && hands != nullptr) {
        hands->coolDownDuration = BLOCKOID_COOL_DOWN;
    }
    // Null for a unit without a default weapon; hit sounds are then skipped, while the zomblock
    // screeches still go to the unit itself.
    std::vector<std::string>* hitSounds = hands != nullptr ? &hands->impactSounds : nullptr;
    switch (race) {
    case RACE_HUMANS_INDEX:
    case RACE_GOBLOCKS_INDEX:
        if (hitSounds != nullptr) {
            addSoundRange(*hitSounds, "attack_melee_hit", 4);
        }
        break;
    case RACE_ZOMBLOCKS_INDEX:
        addSoundRange(unit.attackSounds, "attack_voice_screech", 4);
        if (hitSounds != nullptr) {
            addSoundRange(*hitSounds, "attack_melee_hit", 4);
        }
        break;
    case RACE_BLOCKBOTS_INDEX:
    case RACE_BLOCKOIDS_INDEX:
        if (hitSounds != nullptr) {
            addSoundRange(*hitSounds, "attack_melee_metal_hit", 3);
        }
        if (race == RACE_BLOCKBOTS_INDEX) {
            unit.auraSize = { unit.auraSize[0] * BLOCKBOT_AURA_SIZE, unit.auraSize[1] * BLOCKBOT_AURA_SIZE,
                unit.auraSize[2] * BLOCKBOT_AURA_SIZE };
            unit.auraOffset[1] -= BLOCKBOT_AURA_DROP;
        }
        break;
    default:
        break;
    }
}

} // namespace

// A null type gives null; terrain and squad may both be null. The caller owns the unit, while the
// squad receives only a plain pointer to it.
std::unique_ptr<NPCUnit> createUnitFromType(
    Terrain* terrain, const NPCUnitType* type, int32_t playerNumber, Squad* squad)
{
    if (type == nullptr) {
        return nullptr;
    }
    const CharacterWorld& world = characterWorld();
    // The lookup is optional. Without a commander the unit keeps the team it was constructed with.
    PlayerCommander* commander = world.findCommander ? world.findCommander(playerNumber) : nullptr;
    // A hero type makes a hero of the type's kind.
    std::unique_ptr<NPCUnit> unit = type->category == CATEGORY_HERO_TYPE ? std::make_unique<NPCHero>(terrain, type->id)
                                                                         : std::make_unique<NPCUnit>(terrain, type->id);
    unit->playerId = playerNumber;
    unit->commander = commander;
    if (commander != nullptr) {
        unit->team = commander->team;
    }
    unit->unitClass = type->race;
    unit->race = type->race;
    unit->behaviourCode = type->aiMode;
    unit->rewardValue = type->requiredLevel * type->points;
    // One scale draw per unit, before any give chance.
    const float scale = terrain != nullptr ? syncedRandomFloat(type->sizeMin, type->sizeMax)
                                           : randomFloat(type->sizeMin, type->sizeMax);
    unit->loadModel(type->model);
    unit->playNamedAnimation(unit->idleAnimation, 0.0f);
    unit->setScale(scale, scale, scale);
    for (const CharacterEquipmentObject* entry : type->equipment) {
        if (entry == nullptr) {
            continue;
        }
        // Skipped before the chance below is drawn, so such an item uses up no synced random
        // value. Only units with a negative player number get these items here.
        if (entry->onePerSquad >= 1 && playerNumber >= 0) {
            continue;
        }
        // The chance is drawn only for a player's unit on a terrain. Any other unit gets the item
        // without a draw, whatever its spawn chance.
        if (terrain != nullptr && playerNumber >= 0 && !syncedRandomChance(entry->spawnChance)) {
            continue;
        }
        unit->equipItem(entry->id, false);
    }
    if (unit->meleeWeapon == nullptr) {
        // The bare hands become the melee weapon: the slot takes them over.
        unit->meleeWeapon = std::move(unit->defaultWeapon);
        // The move has emptied the default slot, so a new weapon is built from the one now in the
        // melee slot. The two are separate objects, and applyRaceTable raises the damage of each.
        unit->defaultWeapon = std::make_unique<GameWeapon>(unit->meleeWeapon.get());
        unit->defaultWeapon->name = unit->meleeWeapon->name;
        unit->defaultWeaponIsMelee = 1;
    }
    if (unit->currentWeapon == nullptr) {
        // A plain pointer to a weapon the unit owns, so it is valid only while that weapon stays
        // in its slot.
        unit->currentWeapon = unit->meleeWeapon.get();
    }
    unit->setLevel(type->level, true);
    // The range test protects the table lookup. The required level serves as rank R and the type's
    // level as L.
    if (unit->useRaceStats != 0 && type->race >= 0 && type->race < RACE_COUNT) {
        applyRaceTable(*unit, type->race, type->requiredLevel, type->level);
    }
    if (squad != nullptr) {
        squad->addMember(unit.get());
    }
    unit->applyAllEquipment();
    unit->onOwnerAssigned();
    if (type->race == RACE_BLOCKBOTS_INDEX && type->id != HOVERLESS_BLOCKBOT_TYPE) {
        unit->hovering = 1;
    }
    // The pivot is divided by the vertical scale so that the hover height looks the same on large
    // and small units. This has to follow the race table, which may still change the scale, and a
    // scale of 0 is left out because of the division.
    if (unit->hovering != 0 && terrain != nullptr && unit->scaleY != 0.0f) {
        unit->setPivot(unit->pivot.x, RACE_HOVER_OFFSET / unit->scaleY, unit->pivot.z);
        Animation* hover = AnimatorObject::animateRegistrationY(defaultAnimator(), unit.get(), HOVER_EASING,
            &unit->pivot.y, 0, HOVER_SECONDS, RACE_HOVER_LOW / unit->scaleY, 0.0f);
        if (hover != nullptr) {
            // Makes the pivot swing back after each move, so the unit bobs up and down between the
            // two offsets.
            hover->setYoyo(0, HOVER_EASING, HOVER_SECONDS, 0.0f);
        }
    }
    return unit;
}
