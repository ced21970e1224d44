/*
 * Builds the game's equipment items from three static tables joined by item id: basics, details
 * and weapon numbers. createCharacterEquipment looks an id up in each, fills a new
 * CharacterEquipmentObject, adds a GameWeapon where a weapon row exists, and then runs the
 * finishing calls in a set order. Detail rows are lists of field and value pairs, which
 * applyDetails spreads over the object's members. The catalogue is filled with such objects under
 * owner -1 and has to be built before it is read; other callers can create further objects for an
 * owner of their choice.
 */
#include "game/data/EquipmentCatalogue.h"

#include "game/data/CatalogueTable.h"
#include "game/data/GameWeapon.h"
#include "game/data/WeaponTemplate.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The resource name under which buildCost stores an item's price; every cost in kEquipmentRows is
// in this one resource.
constexpr const char* RARE_MINERALS = "rare_minerals";
// The experience an item adds to its unit's worth unless its row says otherwise.
constexpr int32_t DEFAULT_EQUIPMENT_POINTS = 10;

// These are used in the race column of kEquipmentRows. The table is not sorted by them: the R3
// items come before the R2 items, and one R2 item, id 132, closes the list after the R4 items.
constexpr int32_t R0 = RACE_HUMANS;
constexpr int32_t R1 = RACE_GOBLOCKS;
constexpr int32_t R2 = RACE_ZOMBLOCKS;
constexpr int32_t R3 = RACE_BLOCKBOTS;
constexpr int32_t R4 = RACE_BLOCKOIDS;

// The one table behind the catalogue functions at the end. It is made on first use, so it does not
// depend on the order in which globals of other files are set up.
CatalogueTable<CharacterEquipmentObject>& table()
{
    // A pointer that is never deleted, so no destructor runs at program exit; releasing the
    // entries is left to releaseEquipmentCatalogue.
    static auto* entries = new CatalogueTable<CharacterEquipmentObject>();
    return *entries;
}

// What every entry has: name, race, slot, required unit level, unlock requirement and cost
// in rare minerals (0: no cost).
struct EquipmentRow {
    // The key that ties the three tables together. Ids have gaps (there is no 20 to 24 and no 38,
    // for instance), so an id is not an index into the array. The array's length is given by
    // EQUIPMENT_ENTRY_COUNT: one row too many does not compile, while one too few leaves a zeroed
    // row with id 0 and a null name.
    int32_t id;
    // Not unique: Helmet, Armor, Shield, Mass, Teleporter and Cloaking Device each occur twice, so
    // items must be told apart by id.
    const char* name;
    int32_t race;
    // The slot does not tell how a weapon is used: slot 1 holds the ranged Machine Gun but also
    // the melee Claws, and slot 2 both the Machete and the Plasma Rifle. That comes from the use
    // in the weapon row.
    int32_t slot;
    // 1 to 3 in the table, except 0 for the Laserpack, which is hidden and linked to the
    // Disintegrator.
    int32_t requiredLevel;
    // 0 to 5 in the table. It is put on the object before resetUnlocked runs in
    // createCharacterEquipment.
    int32_t unlockLevel;
    // The Laserpack is the one row with 0, which leaves buildCost untouched.
    int32_t cost;
};

// clang-format off
const EquipmentRow kEquipmentRows[EQUIPMENT_ENTRY_COUNT] = {
    { 0, "Helmet", R0, 7, 1, 0, 90 },
    { 1, "Armor", R0, 4, 1, 0, 110 },
    { 2, "Machete", R0, 2, 1, 0, 100 },
    { 3, "Machine Gun", R0, 1, 1, 0, 100 },
    { 4, "Flame Thrower", R0, 1, 1, 1, 120 },
    { 5, "Sniper Rifle", R0, 1, 2, 2, 250 },
    { 6, "Minigun", R0, 1, 2, 3, 350 },
    { 7, "Rocket Launcher", R0, 1, 2, 4, 600 },
    { 8, "Backpack", R0, 5, 1, 0, 90 },
    { 9, "Ammo Pack", R0, 5, 1, 2, 250 },
    { 10, "Med Pack", R0, 5, 1, 2, 180 },
    { 11, "Jet Pack", R0, 5, 1, 3, 320 },
    { 12, "Radio Pack", R0, 5, 1, 5, 450 },
    { 13, "Targeter", R0, 7, 1, 1, 75 },
    { 14, "Camouflage", R0, 0, 1, 5, 520 },
    { 15, "Infiltrate", R0, 0, 1, 3, 250 },
    { 16, "Martial Arts", R0, 0, 1, 0, 100 },
    { 17, "Super Soldier", R0, 0, 2, 5, 650 },
    { 18, "Sergeant", R0, 7, 1, 3, 400 },
    { 19, "Veterancy", R0, 0, 1, 4, 460 },
    { 25, "Helmet", R1, 7, 1, 1, 100 },
    { 26, "Armor", R1, 4, 1, 0, 100 },
    { 27, "Small Shield", R1, 3, 1, 2, 180 },
    { 28, "Shield", R1, 3, 2, 4, 500 },
    { 29, "Sword", R1, 2, 1, 0, 100 },
    { 30, "Axe", R1, 2, 1, 1, 140 },
    { 31, "Hammer", R1, 2, 2, 4, 560 },
    { 32, "Gun", R1, 1, 1, 0, 100 },
    { 33, "Flamer", R1, 1, 1, 1, 150 },
    { 34, "Big Gun", R1, 1, 2, 2, 300 },
    { 35, "Disintegrator", R1, 1, 2, 5, 800 },
    { 36, "Melee Banner", R1, 5, 1, 3, 250 },
    { 37, "Ranged Banner", R1, 5, 1, 3, 250 },
    { 39, "Kamikaze", R1, 5, 1, 0, 100 },
    { 40, "Jump Pack", R1, 5, 1, 2, 200 },
    { 41, "Bigger Ammo", R1, 5, 1, 4, 350 },
    { 42, "Laserpack", R1, 5, 0, 0, 0 },
    { 43, "Mass", R1, 0, 1, 5, 450 },
    { 44, "Growth Serum", R1, 0, 2, 5, 500 },
    { 45, "Battle Scars", R1, 0, 1, 0, 100 },
    { 46, "Lightweight", R1, 0, 1, 0, 100 },
    { 52, "Energy Shield", R3, 3, 1, 1, 90 },
    { 53, "Energy Sword", R3, 2, 1, 0, 100 },
    { 54, "Energy Fist", R3, 2, 2, 2, 300 },
    { 55, "Arc Beam", R3, 2, 1, 0, 100 },
    { 56, "Heavy Arc Beam", R3, 2, 2, 4, 450 },
    { 57, "Arc Blast", R3, 2, 3, 5, 500 },
    { 58, "Arc Spread", R3, 5, 2, 3, 360 },
    { 60, "Energy Cell II", R3, 5, 1, 3, 320 },
    { 61, "Energy Cell I", R3, 5, 1, 3, 320 },
    { 62, "Self Destruct", R3, 0, 1, 1, 70 },
    { 63, "Nanobots", R3, 0, 1, 1, 110 },
    { 64, "Heavy Alloy I", R3, 0, 1, 0, 100 },
    { 65, "Heavy Alloy II", R3, 0, 1, 2, 200 },
    { 66, "Ion Engine", R3, 0, 1, 0, 100 },
    { 67, "Swarm", R3, 0, 1, 2, 240 },
    { 68, "Phase Shift", R3, 0, 1, 0, 100 },
    { 69, "Titan", R3, 0, 2, 5, 800 },
    { 70, "Teleporter", R3, 0, 1, 4, 500 },
    { 72, "Advanced Optics", R3, 7, 1, 0, 100 },
    { 73, "Cloaking Device", R3, 0, 1, 5, 540 },
    { 79, "Claws", R2, 1, 1, 0, 100 },
    { 80, "Big Claws", R2, 1, 2, 3, 400 },
    { 81, "Poison Claws", R2, 1, 1, 2, 220 },
    { 82, "Spikes", R2, 4, 1, 1, 120 },
    { 83, "Poison Spikes", R2, 4, 1, 3, 250 },
    { 84, "Fast", R2, 0, 1, 0, 100 },
    { 85, "Tough", R2, 0, 1, 0, 100 },
    { 86, "Regenerate", R2, 0, 1, 0, 100 },
    { 87, "Mass", R2, 0, 1, 4, 360 },
    { 88, "Multiply", R2, 0, 1, 2, 180 },
    { 89, "Radioactive Aura", R2, 0, 1, 4, 400 },
    { 90, "Radioactive Trail", R2, 0, 1, 1, 80 },
    { 91, "Radioactive Blood", R2, 0, 1, 2, 160 },
    { 92, "Giant", R2, 7, 2, 5, 750 },
    { 93, "Unstable", R2, 0, 1, 0, 100 },
    { 94, "Carnivorous", R2, 0, 1, 0, 100 },
    { 95, "Summon", R2, 0, 2, 4, 500 },
    { 96, "Splitting", R2, 0, 1, 2, 180 },
    { 97, "Chameleon", R2, 0, 1, 5, 560 },
    { 98, "Leaping", R2, 0, 1, 3, 360 },
    { 104, "Shield", R4, 4, 1, 3, 400 },
    { 105, "Damage Field", R4, 4, 1, 1, 90 },
    { 106, "Stasis Field", R4, 4, 2, 2, 230 },
    { 107, "Dampening Field", R4, 4, 1, 0, 100 },
    { 108, "Power Cube", R4, 2, 1, 2, 240 },
    { 109, "Plasma Rifle", R4, 2, 1, 0, 100 },
    { 110, "Fire Gun", R4, 2, 1, 0, 100 },
    { 111, "Laser", R4, 4, 1, 1, 150 },
    { 112, "Energy Blast", R4, 4, 3, 5, 600 },
    { 113, "Heavy Plasma", R4, 3, 2, 4, 460 },
    { 114, "Stasis Gun", R4, 4, 1, 3, 300 },
    { 115, "Missile Pack", R4, 4, 1, 2, 280 },
    { 116, "Retreat", R4, 0, 1, 1, 100 },
    { 117, "Teleporter", R4, 0, 1, 4, 400 },
    { 118, "Force Wave", R4, 0, 1, 3, 280 },
    { 119, "Cloaking Device", R4, 0, 1, 4, 440 },
    { 120, "Ancient Armor", R4, 4, 3, 5, 850 },
    { 121, "Fusion Energy", R4, 0, 1, 5, 600 },
    { 122, "Psychic", R4, 0, 1, 0, 100 },
    { 123, "Anti-Gravity", R4, 0, 1, 0, 100 },
    { 132, "Resilient", R2, 0, 1, 0, 100 },
};
// clang-format on

enum class WeaponUse { MELEE, RANGED, EFFECT };

// The numbers of one item's weapon, for items that have one. Rows use designated initializers,
// which C++20 requires in the order the members are declared, so moving a member here can stop
// rows from compiling. An optional left out stays unset and reaches WeaponTemplate that way, which
// differs from a given 0: the Laser's row states an aoe of 0, the Machine Gun's states none.
struct EquipmentWeaponRow {
    int32_t id;
    // MELEE and RANGED each choose a group of settings in applyUseSettings; EFFECT gets neither
    // group.
    WeaponUse use;
    // Given, like projectileType, in every RANGED row and in no other.
    std::optional<float> range {};
    // Plain numbers, so a row that leaves them out means 0. The minimum is never above the maximum
    // in the table; both are equal for the Minigun and the Stasis Field.
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    std::optional<float> aoe {};
    std::optional<float> coolDownDuration {};
    // Between 0 and 1 in every row that gives it.
    std::optional<float> armorPiercing {};
    std::optional<float> force {};
    std::optional<float> stunChance {};
    std::optional<float> slowChance {};
    std::optional<float> spread {};
    // Given only for the Missile Pack, together with reloadDuration: a group of 6 and a reload of
    // 10, beside a coolDownDuration of 0.2.
    std::optional<int32_t> groupSize {};
    std::optional<float> reloadDuration {};
    // Signed, and set on the finished weapon instead of travelling through WeaponTemplate. The
    // flame weapons have -0.75 or -0.6 here, the Disintegrator 0.25.
    float blockDamageBonus = 0.0f;
    float unitDamageBonus = 0.0f;
    // Set for four RANGED weapons with a range of 400 or less: Flame Thrower, Flamer, Arc Spread
    // and Fire Gun.
    bool usableInMelee = false;
    std::optional<int32_t> projectileType {};
};

// Short forms for the use column. The using enum declaration further down puts all names of F into
// the same namespace, so F can't have a value called MELEE, RANGED or EFFECT.
constexpr WeaponUse MELEE = WeaponUse::MELEE;
constexpr WeaponUse RANGED = WeaponUse::RANGED;
constexpr WeaponUse EFFECT = WeaponUse::EFFECT;

// clang-format off
const EquipmentWeaponRow kWeaponRows[] = {
    { .id = 2, .use = MELEE, .minDamage = 12.0f, .maxDamage = 14.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.3f }, // "Machete"
    { .id = 3, .use = RANGED, .range = 650, .minDamage = 1.0f, .maxDamage = 1.5f, .coolDownDuration = 0.1f, .armorPiercing = 0.1f, .projectileType = 1 }, // "Machine Gun"
    { .id = 4, .use = RANGED, .range = 200, .minDamage = 4.0f, .maxDamage = 5.0f, .aoe = 100, .coolDownDuration = 0.1f, .armorPiercing = 0.4f, .blockDamageBonus = -0.75f, .usableInMelee = true, .projectileType = 1 }, // "Flame Thrower"
    { .id = 5, .use = RANGED, .range = 900, .minDamage = 100.0f, .maxDamage = 105.0f, .coolDownDuration = 6.0f, .armorPiercing = 1.0f, .blockDamageBonus = -0.8f, .projectileType = 1 }, // "Sniper Rifle"
    { .id = 6, .use = RANGED, .range = 750, .minDamage = 3.0f, .maxDamage = 3.0f, .coolDownDuration = 0.06f, .armorPiercing = 0.4f, .blockDamageBonus = -0.6f, .projectileType = 1 }, // "Minigun"
    { .id = 7, .use = RANGED, .range = 900, .minDamage = 80.0f, .maxDamage = 90.0f, .aoe = 150, .coolDownDuration = 6.0f, .armorPiercing = 0.3f, .force = 1.4f, .spread = 50.0f, .unitDamageBonus = -0.2f, .projectileType = 3 }, // "Rocket Launcher"
    { .id = 29, .use = MELEE, .minDamage = 12.0f, .maxDamage = 14.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.3f }, // "Sword"
    { .id = 30, .use = MELEE, .minDamage = 20.0f, .maxDamage = 22.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.4f, .unitDamageBonus = 0.3f }, // "Axe"
    { .id = 31, .use = MELEE, .minDamage = 32.0f, .maxDamage = 36.0f, .aoe = 50, .coolDownDuration = 2.0f, .armorPiercing = 0.6f, .force = 0.4f }, // "Hammer"
    { .id = 32, .use = RANGED, .range = 400, .minDamage = 1.0f, .maxDamage = 1.25f, .coolDownDuration = 0.1f, .armorPiercing = 0.0f, .projectileType = 1 }, // "Gun"
    { .id = 33, .use = RANGED, .range = 200, .minDamage = 4.0f, .maxDamage = 5.0f, .aoe = 100, .coolDownDuration = 0.1f, .armorPiercing = 0.4f, .blockDamageBonus = -0.75f, .usableInMelee = true, .projectileType = 1 }, // "Flamer"
    { .id = 34, .use = RANGED, .range = 750, .minDamage = 10.0f, .maxDamage = 12.0f, .coolDownDuration = 0.25f, .armorPiercing = 0.4f, .blockDamageBonus = -0.4f, .projectileType = 1 }, // "Big Gun"
    { .id = 35, .use = RANGED, .range = 1000, .minDamage = 180.0f, .maxDamage = 200.0f, .coolDownDuration = 8.0f, .armorPiercing = 1.0f, .blockDamageBonus = 0.25f, .projectileType = 1 }, // "Disintegrator"
    { .id = 39, .use = EFFECT, .minDamage = 110.0f, .maxDamage = 120.0f, .aoe = 200, .armorPiercing = 0.6f, .force = 1.2f }, // "Kamikaze"
    { .id = 52, .use = EFFECT, .minDamage = 12.0f, .maxDamage = 16.0f, .aoe = 75, .stunChance = 0.5f }, // "Energy Shield"
    { .id = 53, .use = MELEE, .minDamage = 14.0f, .maxDamage = 16.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.4f, .stunChance = 0.05f }, // "Energy Sword"
    { .id = 54, .use = MELEE, .minDamage = 18.0f, .maxDamage = 20.0f, .coolDownDuration = 2.0f, .armorPiercing = 0.8f, .stunChance = 0.2f, .blockDamageBonus = 0.2f }, // "Energy Fist"
    { .id = 55, .use = RANGED, .range = 500, .minDamage = 16.0f, .maxDamage = 18.0f, .aoe = 50, .coolDownDuration = 1.2f, .armorPiercing = 0.4f, .projectileType = 1 }, // "Arc Beam"
    { .id = 56, .use = RANGED, .range = 700, .minDamage = 80.0f, .maxDamage = 90.0f, .coolDownDuration = 6.0f, .armorPiercing = 0.8f, .projectileType = 1 }, // "Heavy Arc Beam"
    { .id = 57, .use = RANGED, .range = 800, .minDamage = 40.0f, .maxDamage = 50.0f, .aoe = 200, .coolDownDuration = 6.0f, .armorPiercing = 0.6f, .stunChance = 0.1f, .projectileType = 11 }, // "Arc Blast"
    { .id = 58, .use = RANGED, .range = 400, .minDamage = 6.0f, .maxDamage = 8.0f, .aoe = 50, .coolDownDuration = 0.12f, .armorPiercing = 0.6f, .slowChance = 0.05f, .spread = 150.0f, .usableInMelee = true, .projectileType = 1 }, // "Arc Spread"
    { .id = 62, .use = EFFECT, .minDamage = 60.0f, .maxDamage = 80.0f, .aoe = 100, .armorPiercing = 0.4f, .force = 0.8f }, // "Self Destruct"
    { .id = 79, .use = MELEE, .minDamage = 18.0f, .maxDamage = 20.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.5f }, // "Claws"
    { .id = 80, .use = MELEE, .minDamage = 28.0f, .maxDamage = 34.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.7f }, // "Big Claws"
    { .id = 81, .use = MELEE, .minDamage = 12.0f, .maxDamage = 14.0f, .coolDownDuration = 1.5f, .armorPiercing = 0.4f }, // "Poison Claws"
    { .id = 82, .use = EFFECT, .minDamage = 4.0f, .maxDamage = 5.0f, .armorPiercing = 0.2f }, // "Spikes"
    { .id = 83, .use = EFFECT, .minDamage = 3.0f, .maxDamage = 4.0f, .armorPiercing = 0.2f, .stunChance = 0.05f, .slowChance = 0.05f }, // "Poison Spikes"
    { .id = 91, .use = EFFECT, .minDamage = 8.0f, .maxDamage = 10.0f, .aoe = 100, .armorPiercing = 0.4f }, // "Radioactive Blood"
    { .id = 105, .use = EFFECT, .minDamage = 6.0f, .maxDamage = 8.0f, .armorPiercing = 1.0f }, // "Damage Field"
    { .id = 106, .use = EFFECT, .minDamage = 0.0f, .maxDamage = 0.0f, .stunChance = 0.1f }, // "Stasis Field"
    { .id = 108, .use = MELEE, .minDamage = 46.0f, .maxDamage = 48.0f, .aoe = 50, .coolDownDuration = 1.6f, .armorPiercing = 0.8f, .force = 0.8f }, // "Power Cube"
    { .id = 109, .use = RANGED, .range = 600, .minDamage = 18.0f, .maxDamage = 22.0f, .aoe = 0, .coolDownDuration = 1.6f, .armorPiercing = 0.4f, .projectileType = 1 }, // "Plasma Rifle"
    { .id = 110, .use = RANGED, .range = 200, .minDamage = 4.0f, .maxDamage = 5.0f, .aoe = 100, .coolDownDuration = 0.1f, .armorPiercing = 0.4f, .blockDamageBonus = -0.6f, .usableInMelee = true, .projectileType = 1 }, // "Fire Gun"
    { .id = 111, .use = RANGED, .range = 900, .minDamage = 1.0f, .maxDamage = 2.0f, .aoe = 0, .coolDownDuration = 0.1f, .armorPiercing = 0.5f, .projectileType = 1 }, // "Laser"
    { .id = 112, .use = RANGED, .range = 900, .minDamage = 60.0f, .maxDamage = 70.0f, .aoe = 200, .coolDownDuration = 5.0f, .armorPiercing = 0.5f, .force = 1.0f, .blockDamageBonus = -0.3f, .projectileType = 24 }, // "Energy Blast"
    { .id = 113, .use = RANGED, .range = 900, .minDamage = 110.0f, .maxDamage = 120.0f, .aoe = 0, .coolDownDuration = 6.0f, .armorPiercing = 0.9f, .projectileType = 1 }, // "Heavy Plasma"
    { .id = 114, .use = RANGED, .range = 450, .minDamage = 5.0f, .maxDamage = 6.0f, .aoe = 100, .coolDownDuration = 10.0f, .armorPiercing = 1.0f, .stunChance = 1.0f, .projectileType = 1 }, // "Stasis Gun"
    { .id = 115, .use = RANGED, .range = 800, .minDamage = 18.0f, .maxDamage = 20.0f, .aoe = 150, .coolDownDuration = 0.2f, .armorPiercing = 0.3f, .spread = 200.0f, .groupSize = 6, .reloadDuration = 10.0f, .blockDamageBonus = -0.5f, .projectileType = 5 }, // "Missile Pack"
    { .id = 118, .use = EFFECT, .minDamage = 6.0f, .maxDamage = 8.0f, .aoe = 150, .coolDownDuration = 10.0f, .armorPiercing = 1.0f, .force = 10.0f, .slowChance = 0.5f }, // "Force Wave"
};
// clang-format on

// The fields of CharacterEquipmentObject (and of its usable state) a detail row may set.
enum class F {
    // Each value needs a case in exactly one of applyCountField and floatField. With a case in
    // neither, applyDetails skips the pair without any report; with a case in both, only
    // applyCountField acts. The numeric order carries no meaning, since the values are used only
    // by name.
    TIMED_EFFECT,
    EXCLUSIVE,
    // Rows set it only to 0, and they are exactly the nine items whose weapon row has the use
    // EFFECT. The two tables have to be kept in step on this.
    ATTACK_WEAPON,
    HIDDEN,
    // Replaces DEFAULT_EQUIPMENT_POINTS; the rows that set it all choose 0, among them Mass and
    // Swarm, which add units to the squad.
    POINTS,
    // An equipment id, carried as a float. Disintegrator and Laserpack name each other, so the
    // link has to be changed at both ends.
    LINKED,
    // A 24-bit colour number carried in a float. A float holds every whole number up to 2^24 =
    // 16777216 exactly, so even 0xFF3300 = 16724736 comes back unchanged; a larger number, such as
    // one with a fourth byte, might not.
    MODEL_COLOUR,
    MODEL_SCALE,
    SPAWN_CHANCE,
    ONE_PER_SQUAD,
    // Given as a pair with EFFECT_TIME_MAX, the smaller first: 40 and 90 for the Kamikaze, 10 and
    // 12 for Multiply.
    EFFECT_TIME_MIN,
    EFFECT_TIME_MAX,
    USES,
    USE_COOL_DOWN,
    SPAWN_TIME_EXTRA,
    AURA_RADIUS,
    SPAWN_LOCATION,
    // A signed change: -1 for the Sniper Rifle, 2 for Swarm, -10 for Titan.
    SQUAD_SIZE_CHANGE,
    AI_MODE,
    // Signed: 0.3 for Martial Arts, which raises melee damage, and -0.3 for Swarm, whose units are
    // weaker.
    MELEE_DAMAGE,
    RANGED_DAMAGE,
    WEAPON_RANGE,
    MELEE_FORCE,
    RANGED_FORCE,
    MELEE_SPLASH,
    RANGED_SPLASH,
    MELEE_COOL_DOWN_FACTOR,
    MELEE_COOL_DOWN_CUT,
    // The two ways to shorten a cool-down have opposite signs in the rows: the Ammo Pack has -0.1
    // here for a higher rate of fire, while Energy Cell II has 0.2 as RANGED_COOL_DOWN_CUT for a
    // higher attack speed.
    RANGED_COOL_DOWN_FACTOR,
    RANGED_COOL_DOWN_CUT,
    ARMOUR_PIERCING,
    HP_BONUS,
    REGENERATION,
    REGENERATION_INTERVAL,
    MOVE_SPEED,
    CHARGE_SPEED,
    ARMOUR,
    RANGED_ARMOUR,
    MELEE_ARMOUR,
    ACCURACY,
    DODGE,
    BLOCK,
    AILMENT_RESISTANCE,
    WEIGHT,
    // Each row with JUMPS also gives JUMP_DISTANCE and USE_COOL_DOWN, as each row with TELEPORTS
    // gives TELEPORT_DISTANCE and USE_COOL_DOWN; a new item of either kind should set all three.
    JUMPS,
    JUMP_DISTANCE,
    TELEPORTS,
    TELEPORT_DISTANCE,
    DETECTS_CAMOUFLAGE,
    HOVERS,
    CAMOUFLAGE_RANGE,
    SIZE,
    SELF_DESTRUCT_CHANCE,
};

// What an item looks and sounds like, how it is described and which members of the object it
// changes. createCharacterEquipment accepts an item without such a row, though every item in
// kEquipmentRows has one. Rows are positional: one that needs attachPoint but no sounds writes an
// empty pair of braces for the sounds, and one that needs secondModel writes an empty attachPoint
// first, as the claws do.
struct EquipmentDetailRow {
    int32_t id;
    const char* description;
    const char* model;
    // Only the members an item changes are listed; the others keep what they held before. The list
    // merely points at its elements, which live as long as these namespace-scope rows do, so the
    // list of a row built inside a function must not be used after that function returns.
    std::initializer_list<std::pair<F, float>> fields;
    // Unused places are null, not empty strings. They are read only when the item also has a
    // weapon row.
    std::array<const char*, 3> weaponSounds {};
    // Empty instead of null where a row leaves it out, so applyDetails can assign it without a
    // check.
    const char* attachPoint = "";
    const char* secondModel = "";
};

using enum F;

// clang-format off
const EquipmentDetailRow kDetailRows[] = {
    // Humans.
    { 0, "Increases armor with extra protection in melee, but reduces accuracy and weapon range.", "human_equip_helmet.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 3 }, { ARMOUR, 0.2f }, { MELEE_ARMOUR, 0.4f }, { ACCURACY, -0.2f }, { WEAPON_RANGE, -0.2f } } },
    { 1, "Increases armor and weight, but slows move speed and inhibits dodging.", "human_equip_armor.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 5 }, { ARMOUR, 0.4f }, { MOVE_SPEED, -0.5f }, { DODGE, -0.1f }, { WEIGHT, 0.25f } } },
    { 2, "A sharp blade for close combat.", "human_equip_machete.pmb2", { { SPAWN_TIME_EXTRA, 2 } },
      { "attack_melee_swipe1.wav", "attack_melee_swipe2.wav" } },
    { 3, "A rapid-firing weapon with moderate range.", "human_equip_mg.pmb2", { { SPAWN_TIME_EXTRA, 4 } },
      { "attack_ranged_mg_shot4.wav" } },
    { 4, "Sprays fire at close range, burning groups of enemy units. Deals little damage to blocks.", "human_equip_flamethrower.pmb2",
      { { SPAWN_TIME_EXTRA, 5 } } },
    { 5, "A powerful long-range weapon with good armor piercing, but minimal damage to blocks. Reduces the squad size by one.",
      "human_equip_sniper.pmb2", { { SPAWN_TIME_EXTRA, 8 }, { SQUAD_SIZE_CHANGE, -1 }, { ACCURACY, 0.1f } },
      { "attack_ranged_rifle1.wav", "attack_ranged_rifle2.wav" } },
    { 6, "Fires a stream of bullets that shreds enemy units, but deals little damage to blocks.", "human_equip_minigun.pmb2",
      { { SPAWN_TIME_EXTRA, 6 }, { MOVE_SPEED, -0.2f }, { WEIGHT, 0.2f } } },
    { 7, "Fires explosive rockets over long distances. Best against blocks and groups of units.", "human_equip_rocketlauncher.pmb2",
      { { SPAWN_TIME_EXTRA, 8 }, { SQUAD_SIZE_CHANGE, -1 } }, { "attack_ranged_rocket1.wav" } },
    { 8, "Carries extra supplies, increasing hp slightly.", "human_equip_backpack.pmb2",
      { { SPAWN_TIME_EXTRA, 2 }, { HP_BONUS, 5 }, { WEIGHT, 0.1f } } },
    { 9, "Increases the damage and rate of fire of ranged weapons.", "human_equip_ammopack.pmb2",
      { { SPAWN_TIME_EXTRA, 4 }, { RANGED_DAMAGE, 0.2f }, { RANGED_COOL_DOWN_FACTOR, -0.1f }, { WEIGHT, 0.1f } } },
    { 10, "One squad member gets a medpack that heals nearby allied units and greatly increases their resistance to ailments.",
      "human_equip_medpack.pmb2", { { MODEL_SCALE, 1.2f }, { ONE_PER_SQUAD, 1 }, { SPAWN_TIME_EXTRA, 4 }, { AURA_RADIUS, 200 } } },
    { 11, "Allows units to jump long distances over terrain.", "human_equip_jumppack.pmb2",
      { { SPAWN_TIME_EXTRA, 5 }, { JUMPS, 1 }, { JUMP_DISTANCE, 80 }, { USE_COOL_DOWN, 3 }, { MELEE_DAMAGE, 0.2f }, { HP_BONUS, 15 },
        { WEIGHT, 0.3f } } },
    { 12, "Makes this squad follow your hero in battle.", "human_equip_radiopack.pmb2",
      { { SPAWN_TIME_EXTRA, 2 }, { AI_MODE, 5 }, { WEIGHT, 0.1f } } },
    { 13, "Increases accuracy and weapon range, and lets units see camouflaged enemies.", "human_equip_targeter.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 2 }, { ACCURACY, 0.2f }, { WEAPON_RANGE, 0.1f }, { DETECTS_CAMOUFLAGE, 1 } } },
    { 14, "Camouflaged units can't be attacked unless they are attacking, very close to a unit, or seen by a detector.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { CAMOUFLAGE_RANGE, 200 } } },
    { 15, "Spawns this squad at the forward-most captured resource, instead of at the barracks.", "",
      { { SPAWN_TIME_EXTRA, 2 }, { SPAWN_LOCATION, 1 } } },
    { 16, "Units are trained in hand-to-hand combat, increasing melee damage and dodge.", "",
      { { SPAWN_TIME_EXTRA, 2 }, { MELEE_DAMAGE, 0.3f }, { DODGE, 0.1f } } },
    { 17, "Greatly increases hp, damage, and move speed.", "",
      { { SPAWN_TIME_EXTRA, 10 }, { HP_BONUS, 40 }, { MELEE_DAMAGE, 0.3f }, { RANGED_DAMAGE, 0.3f }, { MOVE_SPEED, 0.3f }, { SIZE, 0.2f } } },
    { 18, "One squad member is a sergeant who increases the accuracy and damage of nearby units.", "human_equip_beret.pmb2",
      { { ONE_PER_SQUAD, 1 }, { SPAWN_TIME_EXTRA, 4 }, { AURA_RADIUS, 200 }, { ACCURACY, 0.1f }, { RANGED_DAMAGE, 0.1f } } },
    { 19, "Units gain extra hp, melee damage, move speed, and accuracy over time.", "",
      { { TIMED_EFFECT, 1 }, { USES, 10 }, { USE_COOL_DOWN, 16 }, { SPAWN_TIME_EXTRA, 8 }, { HP_BONUS, 10 }, { MELEE_DAMAGE, 0.05f },
        { MOVE_SPEED, 0.1f }, { ACCURACY, 0.02f } } },
    // Goblocks.
    { 25, "Increases armor, but reduces accuracy.", "goblock_equip_helmet.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 3 }, { ARMOUR, 0.2f }, { ACCURACY, -0.1f } } },
    { 26, "Increases armor and weight, but slows move speed.", "goblock_equip_armor.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 4 }, { ARMOUR, 0.3f }, { MOVE_SPEED, -0.4f }, { WEIGHT, 0.2f } } },
    { 27, "Increases armor slightly and gives a chance to block attacks from the front.", "goblock_equip_smallshield.pmb2",
      { { SPAWN_TIME_EXTRA, 3 }, { ARMOUR, 0.1f }, { BLOCK, 0.3f }, { WEIGHT, 0.1f } } },
    { 28, "Increases armor and gives a good chance to block attacks from the front, but slows move speed.", "goblock_equip_shield.pmb2",
      { { SPAWN_TIME_EXTRA, 5 }, { ARMOUR, 0.2f }, { BLOCK, 0.5f }, { MOVE_SPEED, -0.3f }, { WEIGHT, 0.2f } } },
    { 29, "A simple blade for close combat.", "goblock_equip_sword.pmb2", { { SPAWN_TIME_EXTRA, 2 } },
      { "attack_melee_swipe1.wav", "attack_melee_swipe2.wav" } },
    { 30, "A heavy axe that deals extra damage to units.", "goblock_equip_axe.pmb2", { { SPAWN_TIME_EXTRA, 3 } },
      { "attack_melee_swipe3.wav" } },
    { 31, "A huge hammer that crushes everything around its target and knocks units back.", "goblock_equip_hammer.pmb2",
      { { SPAWN_TIME_EXTRA, 6 }, { MOVE_SPEED, -0.2f }, { WEIGHT, 0.2f } }, { "attack_melee_hammer1.wav" } },
    { 32, "A crude but rapid-firing gun with short range.", "goblock_equip_gun.pmb2", { { SPAWN_TIME_EXTRA, 3 } },
      { "attack_ranged_mg_shot7.wav" } },
    { 33, "Sprays fire at close range, burning groups of enemy units. Deals little damage to blocks.", "goblock_equip_flamer.pmb2",
      { { SPAWN_TIME_EXTRA, 5 } } },
    { 34, "A big gun with long range and good armor piercing.", "goblock_equip_biggun.pmb2",
      { { SPAWN_TIME_EXTRA, 6 }, { MOVE_SPEED, -0.2f } }, { "attack_ranged_heavy_mg1.wav" } },
    { 35, "A devastating, long-range laser. Reduces the squad size by two, and requires an additional laser pack.",
      "goblock_equip_laser.pmb2",
      { { LINKED, EQUIPMENT_LASERPACK }, { SPAWN_TIME_EXTRA, 8 }, { SQUAD_SIZE_CHANGE, -2 }, { MOVE_SPEED, -0.5f }, { ACCURACY, 0.3f } } },
    { 36, "One squad member gets a banner that increases nearby units' move speed, charge speed, and melee damage.",
      "goblock_equip_bannerpole.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_CHANCE, 1 }, { ONE_PER_SQUAD, 1 }, { SPAWN_TIME_EXTRA, 6 }, { AURA_RADIUS, 200 }, { MELEE_DAMAGE, 0.2f },
        { MOVE_SPEED, 0.4f }, { CHARGE_SPEED, 0.2f } },
      {}, "head" },
    { 37, "One squad member gets a banner that increases nearby units' ranged damage and accuracy.", "goblock_equip_bannerpole.pmb2",
      { { EXCLUSIVE, 0 }, { ONE_PER_SQUAD, 1 }, { SPAWN_TIME_EXTRA, 6 }, { AURA_RADIUS, 200 }, { RANGED_DAMAGE, 0.2f }, { ACCURACY, 0.1f } },
      {}, "head" },
    { 39, "Explodes on death or after a random amount of time, damaging everything nearby.", "goblock_equip_kamikaze.pmb2",
      { { TIMED_EFFECT, 1 }, { ATTACK_WEAPON, 0 }, { EFFECT_TIME_MIN, 40 }, { EFFECT_TIME_MAX, 90 }, { SPAWN_TIME_EXTRA, 5 },
        { SQUAD_SIZE_CHANGE, -1 } },
      {}, "head" },
    { 40, "Allows units to jump over terrain and into battle.", "goblock_equip_jumppack.pmb2",
      { { SPAWN_TIME_EXTRA, 5 }, { JUMPS, 1 }, { JUMP_DISTANCE, 60 }, { USE_COOL_DOWN, 4 }, { SELF_DESTRUCT_CHANCE, 0.05f } } },
    { 41, "Increases the damage of ranged weapons.", "goblock_equip_ammopack.pmb2",
      { { SPAWN_TIME_EXTRA, 5 }, { RANGED_DAMAGE, 0.3f }, { WEIGHT, 0.1f } } },
    { 42, "", "goblock_equip_laserpack.pmb2", { { HIDDEN, 1 }, { POINTS, 0 }, { LINKED, EQUIPMENT_DISINTEGRATOR } }, {}, "head" },
    { 43, "Adds an extra unit to the squad.", "", { { SPAWN_TIME_EXTRA, 8 }, { SQUAD_SIZE_CHANGE, 1 }, { POINTS, 0 } } },
    { 44, "Units become giants for a random duration, with greatly increased health and melee damage.", "",
      { { TIMED_EFFECT, 1 }, { EFFECT_TIME_MIN, 5 }, { EFFECT_TIME_MAX, 120 }, { SPAWN_TIME_EXTRA, 8 }, { HP_BONUS, 200 }, { MELEE_DAMAGE, 1 },
        { MELEE_FORCE, 0.8f }, { MELEE_SPLASH, 100 }, { MOVE_SPEED, 0.25f }, { WEIGHT, 0.4f }, { SIZE, 0.4f } } },
    { 45, "Veteran units with increased hp and armor.", "", { { SPAWN_TIME_EXTRA, 3 }, { HP_BONUS, 10 }, { ARMOUR, 0.1f } } },
    { 46, "Units carry less weight, increasing move speed and dodge.", "",
      { { SPAWN_TIME_EXTRA, 2 }, { MOVE_SPEED, 0.3f }, { DODGE, 0.1f }, { WEIGHT, -0.1f } } },
    // Blockbots.
    { 52, "Increases the chance to block frontal attacks. Blocked attacks release energy that damages nearby enemy units.",
      "viravadi_equip_shield.pmb2", { { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 3 }, { BLOCK, 0.4f } } },
    { 53, "An energy blade for close combat, with a chance to stun.", "viravadi_equip_sword.pmb2", { { SPAWN_TIME_EXTRA, 2 } },
      { "attack_melee_swipe3.wav" } },
    { 54, "A heavy energy fist that deals great damage to blocks and often stuns.", "viravadi_equip_fist.pmb2",
      { { SPAWN_TIME_EXTRA, 5 } }, { "attack_melee_swipe3.wav" } },
    { 55, "Fires an arc of energy that damages units near the target.", "viravadi_equip_arcbeam.pmb2", { { SPAWN_TIME_EXTRA, 3 } },
      { "attack_ranged_electric_shot1.wav" } },
    { 56, "A powerful long-range arc of energy with good armor piercing.", "viravadi_equip_heavyarcbeam.pmb2",
      { { SPAWN_TIME_EXTRA, 7 } }, { "attack_ranged_electric_blast5.wav" } },
    { 57, "Fires a ball of energy that explodes over a large area, with a chance to stun.", "viravadi_equip_arcblast.pmb2",
      { { SPAWN_TIME_EXTRA, 8 } }, { "attack_ranged_electric_blast6.wav" } },
    { 58, "Sprays bolts of energy at close range, with a chance to slow.", "viravadi_equip_arcspread.pmb2",
      { { SPAWN_TIME_EXTRA, 5 } }, { "attack_ranged_electric_shot2.wav" }, "head" },
    { 60, "Increases damage, range, and attack speed for ranged weapons.", "viravadi_equip_heavybackpack.pmb2",
      { { SPAWN_TIME_EXTRA, 3 }, { RANGED_DAMAGE, 0.2f }, { WEAPON_RANGE, 0.1f }, { RANGED_COOL_DOWN_CUT, 0.2f } }, {}, "head" },
    { 61, "Increases damage, AOE, and attack speed for melee weapons.", "viravadi_equip_heavybackpack.pmb2",
      { { SPAWN_TIME_EXTRA, 3 }, { MELEE_DAMAGE, 0.3f }, { MELEE_SPLASH, 50 }, { MELEE_COOL_DOWN_CUT, 0.5f } }, {}, "head" },
    { 62, "Units explode when they die, damaging everything nearby.", "",
      { { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 2 } } },
    { 63, "Units slowly repair themselves.", "", { { SPAWN_TIME_EXTRA, 3 }, { REGENERATION, 1 } } },
    { 64, "Increases hp and armor, but slows move speed.", "",
      { { SPAWN_TIME_EXTRA, 3 }, { HP_BONUS, 10 }, { ARMOUR, 0.1f }, { MOVE_SPEED, -0.1f }, { WEIGHT, 0.1f } } },
    { 65, "Greatly increases hp and armor, but slows move speed.", "",
      { { SPAWN_TIME_EXTRA, 5 }, { HP_BONUS, 25 }, { ARMOUR, 0.25f }, { MOVE_SPEED, -0.25f }, { WEIGHT, 0.2f } } },
    { 66, "Increases move speed and charge speed.", "", { { SPAWN_TIME_EXTRA, 2 }, { MOVE_SPEED, 0.4f }, { CHARGE_SPEED, 0.3f } } },
    { 67, "Single units spawn as three smaller, weaker units.", "",
      { { SPAWN_TIME_EXTRA, 14 }, { SQUAD_SIZE_CHANGE, 2 }, { POINTS, 0 }, { HP_BONUS, -5 }, { MELEE_DAMAGE, -0.3f }, { RANGED_DAMAGE, -0.3f },
        { MOVE_SPEED, 0.5f }, { SIZE, -0.3f } } },
    { 68, "Units shift out of phase, greatly increasing their chance to dodge attacks.", "",
      { { SPAWN_TIME_EXTRA, 3 }, { DODGE, 0.3f } } },
    { 69, "Greatly increases hp, damage, and armor, but with reduced move speed and dodge.", "",
      { { SPAWN_TIME_EXTRA, 15 }, { SQUAD_SIZE_CHANGE, -10 }, { HP_BONUS, 200 }, { MELEE_DAMAGE, 1 }, { MELEE_FORCE, 1.2f }, { MOVE_SPEED, -1 },
        { ARMOUR, 0.6f }, { DODGE, -0.3f }, { WEIGHT, 0.5f }, { SIZE, 1.1f } } },
    { 70, "Teleports units toward their targets.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { TELEPORTS, 1 }, { TELEPORT_DISTANCE, 600 }, { USE_COOL_DOWN, 1 } } },
    { 72, "Increases accuracy and weapon range, and lets units see camouflaged enemies.", "viravadi_equip_optics.pmb2",
      { { EXCLUSIVE, 0 }, { SPAWN_TIME_EXTRA, 2 }, { ACCURACY, 0.2f }, { WEAPON_RANGE, 0.15f }, { DETECTS_CAMOUFLAGE, 1 } } },
    { 73, "Cloaked units can't be attacked unless they are attacking, very close to a unit, or seen by a detector.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { CAMOUFLAGE_RANGE, 150 } } },
    // Zomblocks.
    { 79, "Sharp claws for close combat.", "zomblock_equip_rightclaws.pmb2", { { SPAWN_TIME_EXTRA, 2 } },
      { "attack_melee_swipe1.wav", "attack_melee_swipe2.wav", "attack_melee_swipe3.wav" }, "", "zomblock_equip_leftclaws.pmb2" },
    { 80, "Huge claws that tear through armor.", "zomblock_equip_rightclaws.pmb2", { { MODEL_SCALE, 1.3f }, { SPAWN_TIME_EXTRA, 5 } },
      { "attack_melee_swipe1.wav", "attack_melee_swipe2.wav", "attack_melee_swipe3.wav" }, "", "zomblock_equip_leftclaws.pmb2" },
    { 81, "Increases melee damage and poisons units that are attacked.", "zomblock_equip_rightclaws.pmb2",
      { { MODEL_COLOUR, 0x00CC00 }, { MODEL_SCALE, 0.75f }, { SPAWN_TIME_EXTRA, 6 } },
      { "attack_melee_swipe1.wav", "attack_melee_swipe2.wav", "attack_melee_swipe3.wav" }, "", "zomblock_equip_leftclaws.pmb2" },
    { 82, "Damages units that attack in melee.", "zomblock_equip_spikes.pmb2",
      { { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 3 }, { MELEE_ARMOUR, 0.1f } } },
    { 83, "Damages units that attack in melee, with a chance to stun and slow them.", "zomblock_equip_spikes.pmb2",
      { { ATTACK_WEAPON, 0 }, { MODEL_COLOUR, 0x00CC00 }, { SPAWN_TIME_EXTRA, 4 }, { MELEE_ARMOUR, 0.1f } } },
    { 84, "Increases move speed and charge speed.", "", { { SPAWN_TIME_EXTRA, 2 }, { MOVE_SPEED, 0.5f }, { CHARGE_SPEED, 0.3f } } },
    { 85, "Increases hp.", "", { { SPAWN_TIME_EXTRA, 3 }, { HP_BONUS, 20 } } },
    { 86, "Units slowly regenerate hp.", "", { { SPAWN_TIME_EXTRA, 3 }, { REGENERATION, 1 } } },
    { 87, "Adds an extra unit to the squad.", "", { { SPAWN_TIME_EXTRA, 6 }, { SQUAD_SIZE_CHANGE, 1 }, { POINTS, 0 } } },
    { 88, "Continuously spawns a basic unit over time at the squad's location. Reduces the initial squad size by one.", "",
      { { TIMED_EFFECT, 1 }, { EFFECT_TIME_MIN, 10 }, { EFFECT_TIME_MAX, 12 }, { SPAWN_TIME_EXTRA, 4 }, { SQUAD_SIZE_CHANGE, -1 } } },
    { 89, "Poisons nearby enemy units.", "", { { TIMED_EFFECT, 1 }, { USE_COOL_DOWN, 2 }, { SPAWN_TIME_EXTRA, 5 }, { AURA_RADIUS, 150 } } },
    { 90, "Leaves a trail that poisons enemy units walking through it.", "",
      { { TIMED_EFFECT, 1 }, { USE_COOL_DOWN, 1 }, { SPAWN_TIME_EXTRA, 2 } } },
    { 91, "Units release poison when they die, damaging enemy units nearby.", "",
      { { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 3 } } },
    { 92, "One squad member grows into a giant with greatly increased hp and melee damage.", "",
      { { ONE_PER_SQUAD, 1 }, { SPAWN_TIME_EXTRA, 10 }, { HP_BONUS, 150 }, { MELEE_DAMAGE, 0.8f }, { MELEE_FORCE, 0.6f }, { WEIGHT, 0.4f },
        { SIZE, 0.8f } } },
    // Both act once a second: each use of Unstable scales the unit's weapon damage, so a use
    // every frame would compound it into the thousands within seconds.
    { 93, "Units grow and shrink unpredictably, changing their hp, damage and move speed.", "",
      { { TIMED_EFFECT, 1 }, { USE_COOL_DOWN, 1 }, { SPAWN_TIME_EXTRA, 2 } } },
    { 94, "Units gain hp and heal while they attack.", "", { { TIMED_EFFECT, 1 }, { USE_COOL_DOWN, 1 }, { SPAWN_TIME_EXTRA, 2 } } },
    { 95, "Spawns the squad at your hero's location, instead of at the barracks.", "",
      { { SPAWN_TIME_EXTRA, 10 }, { SPAWN_LOCATION, 3 } } },
    { 96, "Units split into two smaller units when they die.", "", { { SPAWN_TIME_EXTRA, 5 } } },
    { 97, "Camouflaged units can't be attacked unless they are attacking, very close to a unit, or seen by a detector.", "",
      { { SPAWN_TIME_EXTRA, 5 }, { CAMOUFLAGE_RANGE, 200 } } },
    { 98, "Allows units to leap at their targets.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { JUMPS, 1 }, { JUMP_DISTANCE, 40 }, { USE_COOL_DOWN, 5 } } },
    // Blockoids.
    { 104, "Absorbs damage with an energy shield.", "blockoid_equip_shieldgenerator.pmb2",
      { { MODEL_COLOUR, 0x0099FF }, { SPAWN_TIME_EXTRA, 5 }, { ARMOUR, 0.3f }, { RANGED_ARMOUR, 0.2f } } },
    { 105, "Damages nearby enemy units.", "blockoid_equip_shieldgenerator.pmb2",
      { { MODEL_COLOUR, 0xFF3300 }, { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 6 }, { AURA_RADIUS, 150 }, { ARMOUR, 0.1f } },
      { "attack_ranged_electric_shot1.wav" } },
    { 106, "Stuns nearby enemy units from time to time.", "blockoid_equip_shieldgenerator.pmb2",
      { { MODEL_COLOUR, 0x66FFFF }, { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 6 }, { AURA_RADIUS, 150 }, { ARMOUR, 0.1f } } },
    { 107, "Reduces the damage of ranged attacks.", "blockoid_equip_shieldgenerator.pmb2",
      { { MODEL_COLOUR, 0x9966FF }, { SPAWN_TIME_EXTRA, 3 }, { RANGED_ARMOUR, 0.3f } } },
    { 108, "A cube of pure energy that crushes everything around its target.", "blockoid_equip_powercube.pmb2",
      { { SPAWN_TIME_EXTRA, 5 } }, { "attack_melee_swipe3.wav" } },
    { 109, "Fires bolts of plasma at moderate range.", "blockoid_equip_plasmarifle.pmb2", { { SPAWN_TIME_EXTRA, 3 } },
      { "attack_ranged_laser_shot2.wav" } },
    { 110, "Sprays fire at close range, burning groups of enemy units. Deals little damage to blocks.", "blockoid_equip_firegun.pmb2",
      { { SPAWN_TIME_EXTRA, 4 } } },
    { 111, "A long-range laser that fires continuously.", "blockoid_equip_laser.pmb2", { { SPAWN_TIME_EXTRA, 4 } } },
    { 112, "Fires a huge blast of energy that explodes over a large area.", "blockoid_equip_energyblast.pmb2",
      { { SPAWN_TIME_EXTRA, 8 } }, { "attack_ranged_heavy_plasma2.wav" } },
    { 113, "A heavy plasma cannon with great damage and armor piercing.", "blockoid_equip_heavyplasma.pmb2",
      { { SPAWN_TIME_EXTRA, 7 } }, { "attack_ranged_heavy_plasma2.wav" } },
    { 114, "Fires a bolt that stuns every unit in the area.", "blockoid_equip_stasisgun.pmb2", { { SPAWN_TIME_EXTRA, 5 } },
      { "attack_ranged_stasis1.wav" } },
    { 115, "Fires a volley of missiles, then reloads.", "blockoid_equip_missilepack.pmb2", { { SPAWN_TIME_EXTRA, 6 } },
      { "attack_ranged_rocket1.wav" } },
    { 116, "Units teleport back to the barracks when their hp runs low.", "", { { SPAWN_TIME_EXTRA, 2 } } },
    { 117, "Teleports units toward their targets.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { TELEPORTS, 1 }, { TELEPORT_DISTANCE, 500 }, { USE_COOL_DOWN, 2 } } },
    { 118, "Releases a wave of force that knocks back and slows nearby enemy units.", "",
      { { ATTACK_WEAPON, 0 }, { SPAWN_TIME_EXTRA, 5 } } },
    { 119, "Cloaked units can't be attacked unless they are attacking, very close to a unit, or seen by a detector.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { CAMOUFLAGE_RANGE, 150 } } },
    { 120, "Ancient battle armor that greatly increases hp and armor.", "blockoid_equip_ancientarmor.pmb2",
      { { SPAWN_TIME_EXTRA, 10 }, { HP_BONUS, 100 }, { ARMOUR, 0.5f }, { MOVE_SPEED, -0.3f }, { WEIGHT, 0.4f } } },
    { 121, "Weapons burn through all armor and can't be blocked.", "", { { SPAWN_TIME_EXTRA, 6 }, { ARMOUR_PIERCING, 1 } } },
    { 122, "Units sense their enemies, seeing camouflaged units and increasing accuracy.", "",
      { { SPAWN_TIME_EXTRA, 2 }, { DETECTS_CAMOUFLAGE, 1 }, { ACCURACY, 0.1f } } },
    { 123, "Units hover, increasing move speed and allowing them to shoot while climbing.", "",
      { { SPAWN_TIME_EXTRA, 2 }, { MOVE_SPEED, 0.5f }, { HOVERS, 1 } } },
    { 132, "Increases hp and resistance to ailments.", "",
      { { SPAWN_TIME_EXTRA, 4 }, { HP_BONUS, 40 }, { AILMENT_RESISTANCE, 0.2f }, { WEIGHT, 0.2f }, { SIZE, 0.2f } } },
};
// clang-format on

uint8_t asFlag(float value)
{
    // Any value other than 0, negative ones included, gives 1.
    return value != 0.0f ? 1 : 0;
}

int32_t asInt(float value)
{
    // Drops the fraction toward zero, so 0.9 gives 0 and -1.5 gives -1. The rows give whole
    // numbers for every field that goes through here.
    return static_cast<int32_t>(value);
}

// The flag and count fields of one detail.
bool applyCountField(CharacterEquipmentObject& e, F field, float v)
{
    // Returns true once the field has been stored here, and false to tell applyDetails to try
    // floatField. Flags and integers need a conversion from the row's float, which a bare float
    // pointer like the one from floatField could not provide.
    switch (field) {
    case TIMED_EFFECT:
        e.timedEffect = asFlag(v);
        return true;
    case EXCLUSIVE:
        e.exclusive = asFlag(v);
        return true;
    case ATTACK_WEAPON:
        e.attackWeapon = asFlag(v);
        return true;
    case HIDDEN:
        // hidden is assigned a bool, unlike its neighbours, which get the 0 or 1 of asFlag.
        e.hidden = v != 0.0f;
        return true;
    case POINTS:
        e.points = asInt(v);
        return true;
    case LINKED:
        e.linkedEquipment = asInt(v);
        return true;
    case MODEL_COLOUR:
        e.modelColour = asInt(v);
        return true;
    case ONE_PER_SQUAD:
        e.onePerSquad = asInt(v);
        return true;
    case USES:
        // maxUses takes the value as it is, and setUses gets it as a whole number. Veterancy's 10
        // goes to both, so the limit and the count are set from one pair.
        e.maxUses = v;
        e.setUses(asInt(v), true);
        return true;
    case USE_COOL_DOWN:
        // Stored as given, without rounding, although it sits among the count fields; floatField
        // therefore has no case for it.
        e.coolDownDuration = v;
        return true;
    case SPAWN_LOCATION:
        e.spawnLocation = asInt(v);
        return true;
    case SQUAD_SIZE_CHANGE:
        e.squadSizeChange = asInt(v);
        return true;
    case AI_MODE:
        e.aiMode = asInt(v);
        return true;
    case HP_BONUS:
        // A whole number of hit points: Swarm's -5 lowers them, and a bonus of 0.5 would be lost
        // as 0.
        e.hpBonus = asInt(v);
        return true;
    case REGENERATION:
        e.regeneration = asInt(v);
        return true;
    case JUMPS:
        e.jumps = asFlag(v);
        return true;
    case TELEPORTS:
        e.teleports = asFlag(v);
        return true;
    case DETECTS_CAMOUFLAGE:
        e.detectsCamouflage = asFlag(v);
        return true;
    case HOVERS:
        e.hovers = asFlag(v);
        return true;
    // Reached by every field that floatField knows, so false is a normal answer here and not an
    // error.
    default:
        return false;
    }
}

// clang-format off
float* floatField(CharacterEquipmentObject& e, F field)
{
    // Returns the address of the member, so applyDetails needs one assignment for all of these
    // fields. The pointer is valid only as long as the object it points into.
    switch (field) {
    case MODEL_SCALE: return &e.modelScale;
    case SPAWN_CHANCE: return &e.spawnChance;
    case EFFECT_TIME_MIN: return &e.effectTimeMin;
    case EFFECT_TIME_MAX: return &e.effectTimeMax;
    case SPAWN_TIME_EXTRA: return &e.spawnTimeExtra;
    case AURA_RADIUS: return &e.auraRadius;
    case MELEE_DAMAGE: return &e.meleeDamage;
    case RANGED_DAMAGE: return &e.rangedDamage;
    case WEAPON_RANGE: return &e.weaponRange;
    case MELEE_FORCE: return &e.meleeForce;
    case RANGED_FORCE: return &e.rangedForce;
    case MELEE_SPLASH: return &e.meleeSplashRadius;
    case RANGED_SPLASH: return &e.rangedSplashRadius;
    case MELEE_COOL_DOWN_FACTOR: return &e.meleeCoolDownFactor;
    case MELEE_COOL_DOWN_CUT: return &e.meleeCoolDownCut;
    case RANGED_COOL_DOWN_FACTOR: return &e.rangedCoolDownFactor;
    case RANGED_COOL_DOWN_CUT: return &e.rangedCoolDownCut;
    case ARMOUR_PIERCING: return &e.armourPiercing;
    case REGENERATION_INTERVAL: return &e.regenerationIntervalChange;
    case MOVE_SPEED: return &e.moveSpeed;
    case CHARGE_SPEED: return &e.chargeSpeed;
    case ARMOUR: return &e.armour;
    case RANGED_ARMOUR: return &e.rangedArmour;
    case MELEE_ARMOUR: return &e.meleeArmour;
    case ACCURACY: return &e.accuracy;
    case DODGE: return &e.dodge;
    case BLOCK: return &e.block;
    case AILMENT_RESISTANCE: return &e.ailmentResistance;
    case WEIGHT: return &e.weight;
    case JUMP_DISTANCE: return &e.jumpDistance;
    case TELEPORT_DISTANCE: return &e.teleportDistance;
    case CAMOUFLAGE_RANGE: return &e.camouflageRange;
    case SIZE: return &e.size;
    case SELF_DESTRUCT_CHANCE: return &e.selfDestructChance;
    // The fields that applyCountField stores would also end here, but applyDetails has finished
    // with those before it asks.
    default: return nullptr;
    }
}
// clang-format on

void applyDetails(CharacterEquipmentObject& entry, const EquipmentDetailRow& row)
{
    // The row's strings are literals, so they last for the whole run of the program.
    entry.description = row.description;
    entry.model = row.model;
    entry.secondModel = row.secondModel;
    entry.attachPoint = row.attachPoint;
    // The pairs are applied in the order written and each one overwrites; nothing is added up, so
    // a field listed twice keeps its last value.
    for (const auto& [field, value] : row.fields) {
        // Trace for the human Helmet: EXCLUSIVE with 0 is stored by applyCountField, which returns
        // true, so floatField is not asked. ARMOUR with 0.2 gets false there, floatField returns
        // the address of armour, and 0.2 is written to it.
        if (!applyCountField(entry, field, value)) {
            if (float* target = floatField(entry, field)) {
                *target = value;
            }
        }
    }
}

// The weapon's looping sound, for the weapons that fire continuously.
const char* loopSoundOf(int32_t id)
{
    // Chosen by id, because the weapon rows have no column for it. None of these five weapons has
    // start sounds in its detail row, so the loop is the only sound they are given here.
    switch (id) {
    case 4:
    case 33:
    case 110:
        return "attack_ranged_flame_thrower_loop.wav";
    case 6:
        return "attack_ranged_minigun_loop.wav";
    case 111:
        return "attack_ranged_laser_loop.wav";
    // An empty string, never null, for every weapon that does not loop.
    default:
        return "";
    }
}

// The weapon settings every equipment weapon of its use makes, beyond its row.
void applyUseSettings(GameWeapon& weapon, const EquipmentWeaponRow& row)
{
    // Ids of items whose weapons depart from the general rule. They must match the first column of
    // kEquipmentRows; a renumbered item would otherwise lose its special setting without an error.
    constexpr int32_t ENERGY_FIST = 54;
    constexpr int32_t POISON_CLAWS = 81;
    constexpr int32_t RADIOACTIVE_BLOOD = 91;
    constexpr int32_t STASIS_FIELD = 106;
    constexpr int32_t MISSILE_PACK = 115;
    // An EFFECT weapon passes both branches untouched and can only get one of the settings by id
    // at the end.
    if (row.use == MELEE) {
        weapon.flags[1] = 1;
        // The Energy Fist alone among the MELEE weapons keeps the impactDelay that
        // makeTemplateWeapon left.
        if (row.id != ENERGY_FIST) {
            weapon.impactDelay = MELEE_EQUIPMENT_IMPACT_DELAY;
        }
    } else if (row.use == RANGED) {
        weapon.flags[WEAPON_RANGED_FLAG] = 1;
        // The Missile Pack alone among the RANGED weapons keeps the number that makeTemplateWeapon
        // left at this index.
        if (row.id != MISSILE_PACK) {
            weapon.catalogueFloats[WEAPON_RANGED_CATALOGUE_FLOAT] = RANGED_EQUIPMENT_VALUE;
        }
    }
    // These settings come on top of those for the use: the Poison Claws are a MELEE weapon and get
    // both, while Radioactive Blood and the Stasis Field are EFFECT weapons and get only this one.
    // With 0 damage in its row, the Stasis Field relies on its stunChance of 0.1 and the
    // stunDuration set here.
    if (row.id == POISON_CLAWS) {
        weapon.poisonChance = 1.0f;
    } else if (row.id == RADIOACTIVE_BLOOD) {
        weapon.poisonChance = 0.5f;
    } else if (row.id == STASIS_FIELD) {
        weapon.stunDuration = 5.0f;
    }
}

GameWeapon* makeEquipmentWeapon(const EquipmentWeaponRow& row, const EquipmentDetailRow* details)
{
    // Works in three steps: the row's numbers go into a WeaponTemplate, makeTemplateWeapon turns
    // that into a weapon, and what is not passed through the template is set on the weapon
    // afterwards. The result is a raw pointer, which createCharacterEquipment stores in the item.
    // Naming the weapon and making it ready are left to that caller.
    WeaponTemplate values;
    // The optionals are copied as they are, unset ones included, so the choice of a default is
    // left to makeTemplateWeapon.
    values.range = row.range;
    values.minDamage = row.minDamage;
    values.maxDamage = row.maxDamage;
    values.aoe = row.aoe;
    values.coolDownDuration = row.coolDownDuration;
    values.armorPiercing = row.armorPiercing;
    values.force = row.force;
    values.stunChance = row.stunChance;
    values.slowChance = row.slowChance;
    values.spread = row.spread;
    values.groupSize = row.groupSize;
    values.reloadDuration = row.reloadDuration;
    values.projectileType = row.projectileType;
    values.loopSound = loopSoundOf(row.id);
    // Without a detail row the template keeps its own startSounds.
    if (details != nullptr) {
        // All three places are copied, null ones too: the Machine Gun fills one, the Claws fill
        // three.
        values.startSounds = details->weaponSounds;
    }
    GameWeapon* weapon = makeTemplateWeapon(values);
    weapon->blockDamageBonus = row.blockDamageBonus;
    weapon->unitDamageBonus = row.unitDamageBonus;
    // A float member used as a flag, hence 1.0 and 0.0.
    weapon->meleeUsable = row.usableInMelee ? 1.0f : 0.0f;
    // Has to follow makeTemplateWeapon, since it changes members of the finished weapon.
    applyUseSettings(*weapon, row);
    return weapon;
}

} // namespace

// Makes a new, complete item on each call. Returns null for an id without a row, which the caller
// has to allow for. The steps are ordered: basic values first, then details, which may replace
// some of them, then the weapon, and last the calls that finish the object. For the Sword, id 29,
// that gives slot 2, a cost of 100, 10 points, a spawnTimeExtra of 2 and a MELEE weapon with
// damage 12 to 14.
CharacterEquipmentObject* createCharacterEquipment(int32_t id, int32_t owner)
{
    // This table alone decides which items exist: a detail or weapon row whose id is missing here
    // is never used.
    const EquipmentRow* row = findRow(kEquipmentRows, id);
    if (row == nullptr) {
        return nullptr;
    }
    // Created only after the id is known to have a row, so the early return has nothing to free.
    auto* entry = new CharacterEquipmentObject(id);
    entry->ownerPlayer = owner;
    entry->name = row->name;
    entry->race = row->race;
    entry->slot = row->slot;
    entry->requiredLevel = row->requiredLevel;
    entry->unlockLevel = row->unlockLevel;
    // Set before applyDetails so that a POINTS pair can override it, as Swarm's 0 does.
    entry->points = DEFAULT_EQUIPMENT_POINTS;
    // An item without a cost gets no entry in buildCost from here, instead of one with 0.
    if (row->cost > 0) {
        entry->buildCost->set(RARE_MINERALS, row->cost);
    }
    const EquipmentDetailRow* details = findRow(kDetailRows, id);
    if (details != nullptr) {
        applyDetails(*entry, *details);
    }
    const EquipmentWeaponRow* weaponRow = findRow(kWeaponRows, id);
    // An item without a weapon row keeps the weapon member as the constructor set it, which is why
    // it is compared with null again below.
    if (weaponRow != nullptr) {
        // details may be null here; makeEquipmentWeapon allows for that.
        entry->weapon = makeEquipmentWeapon(*weaponRow, details);
        // The weapon goes by its item's name, which the attack's lockstep lines print: the
        // number a new equippable is named by comes from a process-wide counter that programs
        // of one match need not have drawn alike.
        entry->weapon->name = row->name;
    }
    // Runs after the rows are applied, so unlockLevel and coolDownDuration already have their
    // values from the tables for this call and the next.
    entry->resetUnlocked();
    entry->startReload(false);
    if (entry->weapon != nullptr) {
        // Comes after the weapon has its name and all settings from the rows. The item's id is
        // passed, as the weapon has no id in the tables of its own.
        readyTemplateWeapon(*entry->weapon, id, BUILDABLE_EQUIPMENT);
    }
    // Must stay last: by now every value from the tables is in place, the weapon included.
    entry->onDefinitionComplete();
    return entry;
}

void buildEquipmentCatalogue()
{
    // Ids in the gaps get null from createCharacterEquipment. The entries carry -1 as ownerPlayer
    // instead of a player's number. A new item with an id above EQUIPMENT_TABLE_LAST_ID needs that
    // constant raised as well.
    table().fill(EQUIPMENT_TABLE_LAST_ID, [](int32_t id) { return createCharacterEquipment(id, -1); });
}

CharacterEquipmentObject* getCharacterEquipment(int32_t id)
{
    // Gives the catalogue's own entry and builds nothing, so a change made through the pointer is
    // seen by others who ask for this id. createCharacterEquipment is the way to get a separate
    // object.
    return table().at(id);
}

int32_t getEquipmentTableSize()
{
    // Taken from the table and not from EQUIPMENT_ENTRY_COUNT, so it follows the table's current
    // state.
    return table().size();
}

void releaseEquipmentCatalogue()
{
    // The table object itself stays, as table() never deletes it, so later calls still reach it.
    // Pointers kept from getCharacterEquipment should be dropped before this.
    table().release();
}
