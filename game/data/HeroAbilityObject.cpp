/*
 * Builds hero abilities from constant tables and keeps one catalogue entry per id.
 * createHeroAbility() takes the row at the id's index, has applyRow() copy it together with its
 * effect codes and values, and adds a weapon if the weapon table has a row for the id.
 * buildHeroAbilityCatalogue() does this for the ids in ascending order, so an entry's place equals
 * its id. The lookup functions hand out pointers into that catalogue, which end with the next
 * build or release.
 */
#include "game/data/HeroAbilityObject.h"

#include "game/data/BuildableCatalogue.h"
#include "game/data/CatalogueTable.h"
#include "game/data/GameWeapon.h"
#include "game/data/UnitTypeIds.h"
#include "game/data/WeaponTemplate.h"

#include <memory>

namespace {

// One ability as constant data. The rows give their values by position, without field names, so a
// field added, removed or moved here shifts the values in each row. Neighbouring columns of the
// same type would then trade places without a compile error.
struct AbilityRow {
    // Has to equal the row's place in kAbilityRows. The row is picked by index, but its effect
    // codes and values are found through this id and the weapon through the requested one, so a
    // misplaced row would pair one ability's effects with another's weapon.
    int32_t id;
    // The texts are literals and live for the whole process. A row missing at the end of the table
    // would be zero-filled, leaving these pointers null.
    const char* name;
    int32_t heroType;
    int32_t race;
    // Becomes requiredLevel. It need not rise with the id within one hero: ability 36 asks for
    // level 2 and ability 37 for level 1.
    int32_t heroLevel;
    float coolDownDuration;
    // Decides which other data a row needs. SUMMON rows fill summonUnitType, PLACE rows fill
    // placedObjectId, and ON_TARGET and LEND rows have an entry in kAbilityWeapons. AREA rows need
    // their id in kAreaCodeAbilities or a case of their own in effectCodesOf().
    int32_t abilityMode;
    int32_t targeting;
    // 0 in the rows with T_NONE and above 0 in the rows with another targeting.
    float targetRange;
    // The time that one addCharge() adds. An ability with 0 does not become active through a
    // charge.
    float duration;
    float radius;
    int32_t summonUnitType;
    // Takes block ids as well as addon ids: the Turret Kit places a block, the Land Mine an addon.
    int32_t placedObjectId;
    const char* useSound;
    const char* icon;
    const char* description;
};

// Marks a row that summons no unit or places no object. It must not be replaced by 0, which would
// read as an id.
constexpr int32_t NONE = -1;
constexpr int32_t BY_ID = ABILITY_MODE_BY_ID;
constexpr int32_t ON_TARGET = ABILITY_MODE_WEAPON_ON_TARGET;
constexpr int32_t LEND = ABILITY_MODE_LEND_WEAPON;
constexpr int32_t AREA = ABILITY_MODE_AREA_EFFECT;
constexpr int32_t SUMMON = ABILITY_MODE_SUMMON;
constexpr int32_t PLACE = ABILITY_MODE_PLACE_OBJECT;
constexpr int32_t TELEPORT = ABILITY_MODE_TELEPORT;
constexpr int32_t T_NONE = ABILITY_TARGET_NONE;
constexpr int32_t T_NEAR = ABILITY_TARGET_PLACE_NEAR;
constexpr int32_t T_PLACE = ABILITY_TARGET_PLACE;
constexpr int32_t T_ENEMY = ABILITY_TARGET_ENEMY;

// clang-format off
const AbilityRow kAbilityRows[HERO_ABILITY_COUNT] = {
    { 0, "Inspire", HERO_GENERAL, RACE_HUMANS, 1, 30, AREA, T_NONE, 0, 12, 300, NONE, NONE, "attack_voice_shout7.wav", "ui_icon_boost",
      "Increases the damage, armor, and speed of your hero and nearby units." },
    { 1, "Bodyguard", HERO_GENERAL, RACE_HUMANS, 3, 45, SUMMON, T_NONE, 0, 0, 0, UNIT_HUMAN_BODYGUARD, NONE, "sfx_teleport1.wav", "ui_icon_spawn_human",
      "Summons a squad of soldiers that follow your hero." },
    { 2, "Air Strike", HERO_GENERAL, RACE_HUMANS, 5, 70, BY_ID, T_PLACE, 1000, 0, 0, NONE, NONE, "hero_voice_human_leader6.wav", "ui_icon_explosion",
      "Calls in a targeted bombing run." },
    { 3, "Power Boost", HERO_ENGINEER, RACE_HUMANS, 1, 30, AREA, T_NONE, 0, 12, 300, NONE, NONE, "sfx_powerup2.wav", "ui_icon_boost",
      "Increases the range and damage of nearby turrets, and rapidly repairs them." },
    { 4, "Turret Kit", HERO_ENGINEER, RACE_HUMANS, 3, 40, PLACE, T_NEAR, 200, 0, 0, NONE, BLOCK_HIDDEN_MACHINE_GUN, "", "ui_icon_turret_mg",
      "Places a small, self-powered machine gun turret." },
    { 5, "E.M.P.", HERO_ENGINEER, RACE_HUMANS, 5, 60, BY_ID, T_NEAR, 1000, 20, 250, NONE, NONE, "explosion_emp1.wav", "ui_icon_explosion",
      "Temporarily disables all blocks within the target area." },
    { 6, "Land Mine", HERO_SCOUT, RACE_HUMANS, 1, 15, PLACE, T_NONE, 0, 0, 0, NONE, ADDON_LAND_MINE, "build_mech.wav", "ui_icon_mine",
      "Places a hidden mine that detonates when enemy units walk on it." },
    { 7, "Camouflage", HERO_SCOUT, RACE_HUMANS, 3, 24, AREA, T_NONE, 0, 8, 0, NONE, NONE, "", "ui_icon_camo",
      "Prevents your hero from being attacked for a short duration." },
    { 8, "Demo Pack", HERO_SCOUT, RACE_HUMANS, 5, 50, PLACE, T_NEAR, 250, 0, 0, NONE, BLOCK_BOMB, "impact_default1.wav", "ui_icon_explosion",
      "Places a massive charge that detonates after a few seconds, doing extra damage to blocks." },
    { 9, "Adrenaline", HERO_DA_BOSS, RACE_GOBLOCKS, 1, 26, AREA, T_NONE, 0, 12, 0, NONE, NONE, "attack_voice_orc6.wav", "ui_icon_sword_boost",
      "Increases move speed, damage, and regen for a short duration." },
    { 10, "Jump", HERO_DA_BOSS, RACE_GOBLOCKS, 3, 32, BY_ID, T_PLACE, 1250, 0, 0, NONE, NONE, "attack_voice_orc5.wav", "ui_icon_jump",
      "Jumps to the targeted area, damaging nearby units when landing." },
    { 11, "Sky Team", HERO_DA_BOSS, RACE_GOBLOCKS, 5, 60, SUMMON, T_PLACE, 1000, 0, 0, UNIT_GOBLOCK_SKY_TEAM, NONE, "attack_voice_orc4.wav", "ui_icon_spawn",
      "Summons a squad of elite jump pack units to the targeted area." },
    { 12, "Dig", HERO_DIGGER, RACE_GOBLOCKS, 1, 18, TELEPORT, T_PLACE, 1500, 0, 0, NONE, NONE, "dig_orc_voice.wav", "ui_icon_dig",
      "Instantly teleports to the targeted terrain block." },
    { 13, "Generator", HERO_DIGGER, RACE_HUMANS, 3, 40, PLACE, T_NEAR, 250, 0, 0, NONE, BLOCK_GOBLOCK_GENERATOR, "", "ui_icon_power_grid",
      "Builds a portable generator that can power nearby blocks." },
    { 14, "Earthquake", HERO_DIGGER, RACE_HUMANS, 5, 56, ON_TARGET, T_NONE, 0, 0, 0, NONE, NONE, "attack_voice_orc6.wav", "ui_icon_earthquake",
      "Damages, slows, and does massive damage in a huge radius." },
    { 15, "Overdrive", HERO_GUNNER, RACE_GOBLOCKS, 1, 18, BY_ID, T_NONE, 0, 2, 0, NONE, NONE, "attack_voice_orc1.wav", "ui_icon_gun_boost",
      "Drastically increases your rate of fire." },
    { 16, "Barrage", HERO_GUNNER, RACE_GOBLOCKS, 3, 36, BY_ID, T_NONE, 0, 2.5f, 0, NONE, NONE, "attack_voice_orc4.wav", "ui_icon_explosion",
      "Activates Gunner's missile launcher for a short period of time." },
    { 17, "Heavy Shot", HERO_GUNNER, RACE_GOBLOCKS, 5, 65, LEND, T_NONE, 0, 0, 0, NONE, NONE, "attack_voice_orc2.wav", "ui_icon_target",
      "A super-powerful single shot that inflicts massive damage on your target." },
    { 18, "Frenzy", HERO_OVERLORD, RACE_ZOMBLOCKS, 1, 24, AREA, T_NONE, 0, 10, 300, NONE, NONE, "sfx_scream1.wav", "ui_icon_boost",
      "Nearby units do significantly more damage, but also take more damage." },
    { 19, "No Pain", HERO_OVERLORD, RACE_ZOMBLOCKS, 3, 48, AREA, T_NONE, 0, 15, 300, NONE, NONE, "sfx_scream2.wav", "ui_icon_shield_aura",
      "Nearby units take almost no damage from ranged weapons." },
    { 20, "Consume", HERO_OVERLORD, RACE_ZOMBLOCKS, 5, 65, BY_ID, T_NONE, 0, 0, 300, NONE, NONE, "sfx_scream3.wav", "ui_icon_unit_powerup",
      "Takes hp and attack damage from all nearby units and permanently adds them to your hero." },
    { 21, "Charge", HERO_BRUTE, RACE_ZOMBLOCKS, 1, 20, AREA, T_NONE, 0, 6, 0, NONE, NONE, "sfx_roar1.wav", "ui_icon_run",
      "Increases move speed while damaging and knocking back nearby units." },
    { 22, "Mutate", HERO_BRUTE, RACE_ZOMBLOCKS, 3, 30, BY_ID, T_NONE, 0, 0, 0, NONE, NONE, "sfx_roar3.wav", "ui_icon_unit_powerup",
      "Gains a permanent hp, damage, and move speed bonus." },
    { 23, "Split", HERO_BRUTE, RACE_ZOMBLOCKS, 5, 65, SUMMON, T_NONE, 0, 0, 0, UNIT_BRUTE_SPLIT, NONE, "sfx_roar2.wav", "ui_icon_twin",
      "Splits into two units, each with half the hp of the original." },
    { 24, "Transmutate", HERO_RADIOACTIVE, RACE_ZOMBLOCKS, 1, 26, BY_ID, T_NONE, 0, 4, 0, NONE, NONE, "sfx_powerup_scream1.wav", "ui_icon_health",
      "All damage taken heals your hero instead." },
    { 25, "Blast", HERO_RADIOACTIVE, RACE_ZOMBLOCKS, 3, 34, ON_TARGET, T_PLACE, 500, 0, 0, NONE, NONE, "", "ui_icon_explosion",
      "Unleashes a lingering radioactive blast in the targeted area." },
    { 26, "Summon", HERO_RADIOACTIVE, RACE_ZOMBLOCKS, 5, 65, SUMMON, T_PLACE, 1000, 0, 0, UNIT_ZOMBLOCK_HORDE, NONE, "sfx_scream4.wav", "ui_icon_spawn",
      "Summons a horde of Zomblocks where targeted." },
    { 27, "Nanobots", HERO_ALPHA, RACE_BLOCKBOTS, 1, 26, AREA, T_NONE, 0, 8, 400, NONE, NONE, "sfx_powerup_mech5.wav", "ui_icon_boost",
      "Rapidly heals nearby allied units and increases their damage." },
    { 28, "Power Shot", HERO_ALPHA, RACE_BLOCKBOTS, 3, 35, LEND, T_NONE, 0, 0, 0, NONE, NONE, "", "ui_icon_explosion",
      "Shoots a concentrated ball of energy that damages and slows anything in its AOE." },
    { 29, "High Yield", HERO_ALPHA, RACE_BLOCKBOTS, 5, 70, BY_ID, T_NONE, 0, 8, 50000, NONE, NONE, "sfx_powerup_mech3.wav", "ui_icon_viravadi_group",
      "Greatly increases your unit production rate." },
    { 30, "Cloak", HERO_STRIKER, RACE_BLOCKBOTS, 1, 20, AREA, T_NONE, 0, 8, 0, NONE, NONE, "sfx_powerup_drone1.wav", "ui_icon_camo",
      "Cloaks your hero preventing it from attacking and being attacked." },
    { 31, "Power Surge", HERO_STRIKER, RACE_BLOCKBOTS, 3, 45, AREA, T_NONE, 0, 15, 0, NONE, NONE, "sfx_powerup_mech2.wav", "ui_icon_unit_powerup",
      "Drastically increases attack speed and dodge, and activates teleportation." },
    { 32, "Discharge", HERO_STRIKER, RACE_BLOCKBOTS, 5, 60, BY_ID, T_NONE, 0, 6, 0, NONE, NONE, "sfx_powerup_mech7.wav", "ui_icon_explosion",
      "Absorbs all damage for a period of time and then releases it in a huge explosion." },
    { 33, "Plasma Bolt", HERO_TANK, RACE_BLOCKBOTS, 1, 12, LEND, T_NONE, 0, 0, 0, NONE, NONE, "", "ui_icon_power",
      "Shoots a beam of charged plasma energy at your target." },
    { 34, "Disruptor", HERO_TANK, RACE_BLOCKBOTS, 3, 36, LEND, T_NONE, 0, 0, 0, NONE, NONE, "sfx_powerup_mech5.wav", "ui_icon_explosion",
      "Fires a volley of energy projectiles that damage and scatter enemy units." },
    { 35, "Barrage", HERO_TANK, RACE_BLOCKBOTS, 5, 60, BY_ID, T_NONE, 0, 3, 0, NONE, NONE, "sfx_powerup_mech1.wav", "ui_icon_missiles",
      "Launches a salvo of energy that targets random enemies and blocks anywhere on the map." },
    { 36, "Energy Aura", HERO_ANCIENT, RACE_BLOCKOIDS, 2, 45, AREA, T_NONE, 0, 10, 200, NONE, NONE, "sfx_powerup5.wav", "ui_icon_shield_aura",
      "Shields nearby units from nearly all damage." },
    { 37, "Teleport", HERO_ANCIENT, RACE_BLOCKOIDS, 1, 25, TELEPORT, T_PLACE, 1500, 0, 200, NONE, NONE, "", "ui_icon_teleporter",
      "Instantly teleports nearby units to the targeted area." },
    { 38, "Cosmic Rays", HERO_ANCIENT, RACE_BLOCKOIDS, 5, 75, BY_ID, T_NONE, 0, 0, 0, NONE, NONE, "sfx_powerup8.wav", "ui_icon_sun",
      "Solar radiation heals all allies and damages all enemies on the map." },
    { 39, "Overdrive", HERO_DREADNAUGHT, RACE_BLOCKBOTS, 1, 26, AREA, T_NONE, 0, 12, 0, NONE, NONE, "sfx_powerup_mech7.wav", "ui_icon_sword_boost",
      "Increases move speed, attack speed, and damage for a short duration." },
    { 40, "Thrusters", HERO_DREADNAUGHT, RACE_BLOCKOIDS, 3, 34, BY_ID, T_PLACE, 1000, 0, 0, NONE, NONE, "", "ui_icon_jump",
      "Jumps to the targeted area, damaging nearby units when landing." },
    { 41, "Explosion", HERO_DREADNAUGHT, RACE_BLOCKOIDS, 5, 75, ON_TARGET, T_NONE, 0, 0, 0, NONE, NONE, "", "ui_icon_explosion",
      "Releases a massive charge of energy, damaging nearby enemies." },
    { 42, "Psychic Blast", HERO_PSYCHIC, RACE_BLOCKOIDS, 1, 20, ON_TARGET, T_ENEMY, 1000, 0, 0, NONE, NONE, "", "ui_icon_explosion",
      "Unleashes a beam of energy that bounces to nearby enemy units." },
    { 43, "Stasis", HERO_PSYCHIC, RACE_BLOCKOIDS, 3, 40, ON_TARGET, T_PLACE, 800, 0, 0, NONE, NONE, "", "ui_icon_squares",
      "Stuns all blocks and units in an area." },
    { 44, "Mind Control", HERO_PSYCHIC, RACE_BLOCKOIDS, 5, 75, BY_ID, T_ENEMY, 1000, 0, 0, NONE, NONE, "sfx_powerup9.wav", "ui_icon_mind_control",
      "Permanently alters an enemy squad to fight for your team." },
};

// One numbered effect value. The number is the index that HeroAbilityEffectValues::set() takes,
// and 0 is a valid one.
struct EffectValue {
    int32_t number;
    float value;
};
struct EffectRow {
    int32_t id;
    // Room for four values; a row that needs a fifth requires a larger array here. Places a row
    // does not fill are zero in both fields.
    std::array<EffectValue, 4> values;
    // How many of the values are real. The end cannot be told from the contents, because an
    // unfilled place looks like effect value 0 set to 0, and copying it would overwrite a real
    // value such as the -1 of ability 7.
    int32_t count;
};

// Found by id, so gaps are allowed; an ability without a row keeps the effect values it was
// constructed with. A row does not imply an area effect: 15, 22 and 38 have values here, yet
// effectCodesOf() gives them -1, -1.
const EffectRow kEffectRows[] = {
    { 0, { { { 7, 4 }, { 9, 0.3f }, { 13, 0.8f } } }, 3 },
    { 3, { { { 7, 10 }, { 9, 0.4f }, { 13, 1 }, { 19, 0.5f } } }, 4 },
    { 7, { { { 0, -1 } } }, 1 },
    { 9, { { { 2, 1 }, { 7, 3 }, { 14, 1 } } }, 3 },
    { 15, { { { 18, 0.3f }, { 20, -0.14f } } }, 2 },
    { 18, { { { 2, 0.5f }, { 9, -0.3f }, { 14, 1.5f } } }, 3 },
    { 19, { { { 12, 1000 } } }, 1 },
    { 21, { { { 2, 1.2f }, { 12, 0.3f } } }, 2 },
    { 22, { { { 1, 200 }, { 2, 0.5f }, { 13, 20 } } }, 3 },
    { 27, { { { 7, 15 }, { 13, 0.25f } } }, 2 },
    { 30, { { { 0, -1 } } }, 1 },
    { 31, { { { 2, 0.5f }, { 4, 0.5f }, { 14, 0.5f } } }, 3 },
    { 36, { { { 9, 0.9f } } }, 1 },
    { 38, { { { 1, 50 } } }, 1 },
    { 39, { { { 2, 1.5f }, { 14, 0.5f } } }, 2 },
};

// Abilities whose area effect gets the codes 1, 0.
constexpr int32_t kAreaCodeAbilities[] = { 0, 7, 9, 18, 19, 21, 27, 30, 31, 36, 39 };
// The one AREA ability that is not in the list above, because it gets the codes 0, -1 instead.
constexpr int32_t POWER_BOOST = 3;

// Weapons of the abilities that need one, found by id. Each ON_TARGET and LEND ability has a row,
// and so do some of other modes, such as 2 and 21. Fields left out keep the defaults of
// WeaponTemplate, and designated initialisers have to follow the order in which that type declares
// its members.
const WeaponTemplate kAbilityWeapons[] = {
    { .id = 2, .minDamage = 200, .maxDamage = 220, .aoe = 200, .force = 2, .armorPiercing = 0.8f, .spread = 200, .groupSize = 12 },
    { .id = 12, .minDamage = 30, .maxDamage = 40, .aoe = 100, .force = 2, .armorPiercing = 0.8f, .meleeSelector = 1 },
    { .id = 14, .minDamage = 260, .maxDamage = 280, .aoe = 250, .force = 1.6f, .armorPiercing = 1, .slowChance = 1, .slowDuration = 5,
      .firstCatalogueFloat = 2, .startSounds = { "explosion_earthquake.wav" } },
    { .id = 16, .range = 900, .minDamage = 24, .maxDamage = 26, .aoe = 150, .force = 1.6f, .armorPiercing = 0.6f, .coolDownDuration = 0.33f,
      .projectileType = 3, .spread = 100, .firstCatalogueFloat = 0.3f, .meleeSelector = 0, .ninthFlag = 1, .statParameter = 35 },
    { .id = 17, .range = 2000, .minDamage = 300, .maxDamage = 320, .aoe = 100, .force = 2, .armorPiercing = 1, .projectileType = 1,
      .groupSize = 1, .meleeSelector = 0, .ninthFlag = 1, .statParameter = 35, .startSounds = { "attack_ranged_cannon1.wav" } },
    { .id = 21, .minDamage = 5, .maxDamage = 10, .aoe = 100, .force = 2 },
    { .id = 25, .minDamage = 16, .maxDamage = 20, .aoe = 150, .armorPiercing = 1, .slowChance = 1, .slowDuration = 10, .poisonChance = 1,
      .stunChance = 0.4f, .stunDuration = 10, .poisonDuration = 10, .startSounds = { "explosion_dark2.wav" } },
    { .id = 28, .range = 1000, .minDamage = 90, .maxDamage = 100, .aoe = 200, .force = 2, .armorPiercing = 0.6f, .projectileType = 13,
      .slowChance = 1, .slowDuration = 5, .groupSize = 1, .meleeSelector = 0, .ninthFlag = 1, .statParameter = 35,
      .startSounds = { "attack_ranged_electric_blast3.wav" } },
    { .id = 32, .minDamage = 0, .maxDamage = 0, .aoe = 300, .armorPiercing = 0.8f, .stunChance = 0,
      .startSounds = { "explosion_electric6.wav" } },
    { .id = 33, .range = 1000, .minDamage = 40, .maxDamage = 48, .armorPiercing = 0.8f, .projectileType = 1, .groupSize = 1,
      .startSounds = { "attack_ranged_laser_blast6.wav" } },
    { .id = 34, .range = 1000, .minDamage = 70, .maxDamage = 80, .aoe = 200, .force = 2, .armorPiercing = 0.8f, .coolDownDuration = 0.1f,
      .projectileType = 12, .spread = 200, .groupSize = 3, .startSounds = { "attack_ranged_plasma_rocket3.wav" } },
    { .id = 35, .range = 10000, .minDamage = 58, .maxDamage = 60, .aoe = 100, .force = 1.6f, .armorPiercing = 0.8f, .coolDownDuration = 0.3f,
      .projectileType = 16, .startSounds = { "attack_ranged_launcher1.wav", "attack_ranged_launcher2.wav" } },
    { .id = 38, .minDamage = 20, .maxDamage = 30, .armorPiercing = 1, .meleeSelector = 0 },
    { .id = 41, .minDamage = 320, .maxDamage = 340, .aoe = 250, .force = 2, .startSounds = { "explosion_plasma.wav" } },
    { .id = 42, .range = 400, .minDamage = 18, .maxDamage = 20, .armorPiercing = 1, .slowChance = 1, .slowDuration = 10,
      .startSounds = { "attack_ranged_psychic_blast4.wav" } },
    { .id = 43, .aoe = 150, .armorPiercing = 1, .stunChance = 1, .stunDuration = 10, .startSounds = { "attack_ranged_stasis1.wav" } },
};
// clang-format on

std::array<int32_t, 2> effectCodesOf(int32_t id)
{
    // The codes depend on the id alone, not on abilityMode. Ability 18 is in the list and gets 1,
    // 0; ability 3 gets 0, -1; ability 20 gets -1, -1. A new AREA row that is not entered in the
    // list ends up with the last pair.
    for (int32_t areaAbility : kAreaCodeAbilities) {
        if (areaAbility == id) {
            return { 1, 0 };
        }
    }
    if (id == POWER_BOOST) {
        return { 0, -1 };
    }
    return { -1, -1 };
}

// Copies a row into a freshly made ability. Owner, weapon and cool-down state are left to
// createHeroAbility(). Applied to an ability already in use, it would leave effect values standing
// that the new row does not mention.
void applyRow(HeroAbilityObject& ability, const AbilityRow& row)
{
    ability.name = row.name;
    ability.heroType = row.heroType;
    ability.race = row.race;
    ability.requiredLevel = row.heroLevel;
    ability.coolDownDuration = row.coolDownDuration;
    ability.abilityMode = row.abilityMode;
    ability.targeting = row.targeting;
    ability.targetRange = row.targetRange;
    ability.duration = row.duration;
    ability.radius = row.radius;
    ability.summonUnitType = row.summonUnitType;
    ability.placedObjectId = row.placedObjectId;
    ability.useSound = row.useSound;
    ability.icon = row.icon;
    ability.description = row.description;
    ability.effectCodes = effectCodesOf(row.id);
    // A null result means the ability has no effect row, which is normal and leaves effectValues
    // untouched.
    if (const EffectRow* effects = findRow(kEffectRows, row.id)) {
        // Runs to count and not to the size of the array. Ability 21 has count 2, so value 2
        // becomes 1.2, value 12 becomes 0.3 and the two unfilled places are skipped.
        for (int32_t i = 0; i < effects->count; ++i) {
            ability.effectValues.set(
                effects->values[static_cast<size_t>(i)].number, effects->values[static_cast<size_t>(i)].value);
        }
    }
}

// Reachable for the whole process, emptied by releaseHeroAbilityCatalogue (not destroyed with
// the other statics, which the abilities' weapons leave on destruction).
CatalogueTable<HeroAbilityObject>& table()
{
    static auto* abilities = new CatalogueTable<HeroAbilityObject>();
    return *abilities;
}

} // namespace

// Value 0 is kept apart as an integer, and the values from 1 up lie in rest, shifted down by one:
// get(7) reads rest[6]. Numbers outside the range give 0, so a caller cannot tell an unknown
// number from a value that is 0.
float HeroAbilityEffectValues::get(int32_t n) const
{
    if (n == 0) {
        return static_cast<float>(first);
    }
    // 0 has been handled above, so what passes this test is at least 1 and n - 1 cannot become
    // negative before the cast to size_t.
    if (n < 0 || n >= HERO_ABILITY_EFFECT_VALUE_COUNT) {
        return 0.0f;
    }
    return rest[static_cast<size_t>(n - 1)];
}

void HeroAbilityEffectValues::set(int32_t n, float value)
{
    if (n == 0) {
        // The cast drops the fraction: -1 stays -1, but 0.5 would be stored as 0. Effect value 0
        // therefore suits whole numbers only.
        first = static_cast<int32_t>(value);
    } else if (n > 0 && n < HERO_ABILITY_EFFECT_VALUE_COUNT) {
        rest[static_cast<size_t>(n - 1)] = value;
    }
}

// Sets just what is common to hero abilities. The id is not checked and no row is applied here, so
// a usable ability comes from createHeroAbility().
HeroAbilityObject::HeroAbilityObject(int32_t abilityId)
    : BuildableObject(abilityId)
{
    className = "HeroAbilityObject";
    // createHeroAbility() passes this kind on to the weapon, so it has to be set before the weapon
    // is readied.
    kind = BUILDABLE_HERO_ABILITY;
    selectable = false;
}

// Charges add up instead of restarting the time. With duration 12, a first charge gives 12, and a
// second one made with 5 left gives 17. With duration 0 the time stays as it was, and active then
// tells whether any is left.
void HeroAbilityObject::addCharge()
{
    timeLeft += duration;
    active = timeLeft > 0.0f;
}

// Makes a new ability on each call and hands it to the caller, who owns it; the catalogue's
// entries are not shared or changed. An id outside the table gives null, so callers that pass ids
// from elsewhere have to check.
HeroAbilityObject* createHeroAbility(int32_t abilityId, int32_t ownerPlayer)
{
    // Guards the plain array access below, which has no bounds check of its own.
    if (abilityId < 0 || abilityId >= HERO_ABILITY_COUNT) {
        return nullptr;
    }
    auto* ability = new HeroAbilityObject(abilityId);
    ability->ownerPlayer = ownerPlayer;
    // Comes before startReload(), so the row's coolDownDuration is already in place when the
    // reload starts.
    applyRow(*ability, kAbilityRows[abilityId]);
    // Abilities without a weapon row are valid and keep a null weapon, which is why the code below
    // tests for it.
    if (const WeaponTemplate* weaponRow = findRow(kAbilityWeapons, abilityId)) {
        ability->weapon = makeTemplateWeapon(*weaponRow);
    }
    ability->startReload(false);
    if (ability->weapon != nullptr) {
        // The weapon is readied last and separately, as the ability's startReload() acts on the
        // ability's own state. It receives the id and kind of the entry it belongs to.
        readyTemplateWeapon(*ability->weapon, abilityId, ability->kind);
    }
    return ability;
}

// Has to run before the lookups can find anything. Running it again replaces each entry, so
// pointers fetched earlier must not be used afterwards.
void buildHeroAbilityCatalogue()
{
    // Without this a second build would append another set behind the first: the entries would be
    // doubled and getHeroAbilitiesOfHeroType() would return each ability twice.
    releaseHeroAbilityCatalogue();
    for (int32_t id = 0; id < HERO_ABILITY_COUNT; ++id) {
        // The ids run upward without gaps, which makes the index equal to the id. Within these
        // bounds createHeroAbility() does not return null, and getHeroAbilitiesOfHeroType() relies
        // on that. The owner -1 marks an entry that belongs to no player.
        table().entries.emplace_back(createHeroAbility(id, -1));
    }
}

// Returns the shared catalogue entry, which the catalogue goes on owning. A change made through
// the pointer is seen by everyone who looks up the same id; for an ability of a player's own, use
// createHeroAbility().
HeroAbilityObject* getHeroAbility(int32_t abilityId)
{
    return table().at(abilityId);
}

// The result follows the ids, not the required levels: for HERO_ANCIENT it holds 36, 37 and 38,
// whose levels are 2, 1 and 5. A caller that wants them by level has to sort. An unknown hero
// type, or a catalogue that is not built, gives an empty list.
std::vector<HeroAbilityObject*> getHeroAbilitiesOfHeroType(int32_t heroType)
{
    std::vector<HeroAbilityObject*> found;
    for (const auto& ability : table().entries) {
        if (ability->heroType == heroType) {
            // Only the pointer is copied. The vector belongs to the caller, the abilities stay
            // with the catalogue.
            found.push_back(ability.get());
        }
    }
    return found;
}

// Ends the life of the entries handed out by the lookups. The table object itself remains, so a
// new build can follow.
void releaseHeroAbilityCatalogue()
{
    table().release();
}
