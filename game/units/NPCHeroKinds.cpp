// The fifteen hero kinds: their numbers, weapons, sounds, extras, abilities and passive auras,
// and the fallback hero of any other kind.
#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableObject.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UnitTypeIds.h"
#include "game/units/NPCHero.h"
#include "game/world/AOEEffect.h"
#include "game/world/TerrainPath.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns a hero's kindId into a ready NPCHero by looking it up in fixed tables: one holds stats and
// weapons, another abilities and passive area effects. applyKind copies the stats and builds the
// weapons, or hands over to applyFallback when the id has no row. finishKind then needs those
// weapons and maxHp in place, so it has to follow. applyCommonSettings writes the values shared by
// heroes and must come before applyKind, because both set accuracy. Voice lines are picked apart
// from any hero object, through one counter shared by all kinds.
constexpr float HERO_ACCURACY = 1.0f;
constexpr float HERO_STATUS_RESISTANCE = 0.2f;
constexpr int32_t HERO_REGEN_AMOUNT = 1;
constexpr float HERO_REGEN_INTERVAL = 1.0f;
// Shadow sides by build: most heroes, the broad ones, the large ones and the tank.
constexpr float HERO_SHADOW = 50.0f;
constexpr float BROAD_HERO_SHADOW = 60.0f;
constexpr float LARGE_HERO_SHADOW = 70.0f;
constexpr float TANK_SHADOW = 85.0f;
// Replaces HERO_REGEN_INTERVAL for HERO_BRUTE, which therefore regenerates twice as often as a
// hero on the 1.0 interval.
constexpr float FAST_REGEN_INTERVAL = 0.5f;
constexpr float HERO_ANGLE_LIMIT = 35.0f;
constexpr float MELEE_IMPACT_DELAY = 0.5f;
constexpr float DA_BOSS_IMPACT_DELAY = 0.6f;
// The default projectileType of a WeaponRow. Only the Engineer's extra weapon (3) and the
// Dreadnaught's ranged weapon (6) choose another one.
constexpr int32_t INSTANT_HIT = 1;
// Given by finishKind only to the weapon the hero starts with; the other weapons keep the weight
// they already have.
constexpr float CURRENT_WEAPON_WEIGHT = 100.0f;
constexpr float HERO_MARK = 1.0f;
// The fallback hero.
constexpr float FALLBACK_HP = 400.0f;
constexpr float FALLBACK_SPEED = 3.0f;
constexpr float FALLBACK_MASS = 0.5f;
constexpr float FALLBACK_ARMOUR = 0.3f;
constexpr const char* FALLBACK_MODEL = "goblock_hero_general.pmb2";
// Kind extras.
constexpr int32_t ITEM_FOLLOWER_SPAWNER = 88;
constexpr float FOLLOWER_SPAWN_MIN = 2.0f;
constexpr float FOLLOWER_SPAWN_MAX = 3.0f;
constexpr int32_t ITEM_TELEPORTER = 70;
constexpr float STRIKER_TELEPORT_DISTANCE = 300.0f;
// The Striker's teleporter is put on this cool-down as soon as it is equipped. The value is so
// large that waiting alone will not, in practice, make the item ready.
constexpr float TELEPORTER_RESTING_COOL_DOWN = 1000000.0f;
constexpr const char* AURA_RING = "aura";
// Also used for the Psychic's ring, despite the name, so changing it alters both kinds.
constexpr int32_t RADIOACTIVE_RING_TYPE = 0;
constexpr std::array<int32_t, 3> RADIOACTIVE_GREEN { 51, 255, 0 };
constexpr float RADIOACTIVE_RING_SCALE = 1.0f;
// Shared by the Radioactive and Psychic rings. Taken as seconds it is more than eleven days, so
// the rings do not run out during play.
constexpr float RADIOACTIVE_RING_SECONDS = 999999.0f;
constexpr float PSYCHIC_AURA_SCALE = 50.0f;
constexpr std::array<int32_t, 3> PSYCHIC_TINT { 109, 255, 240 };
// The passive aura's entry type.
constexpr int32_t PASSIVE_AURA_LOOK = 6;

// Names the weapon a hero holds at the start. Having a ranged weapon does not imply ranged:
// General, Da Boss and Dreadnaught own one but begin with melee.
enum class Current { melee, ranged };

// Numbers for one weapon, turned into a GameWeapon by makeWeapon. The table names only the fields
// that differ from these defaults, and C++ requires such named fields to appear in declaration
// order, so moving a member here breaks the rows that use it. The range, projectileType,
// groupSize, reload and spread of a melee row are ignored.
struct WeaponRow {
    float range = 0.0f;
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    float coolDown = 0.0f;
    float armorPiercing = 0.0f;
    float aoe = 0.0f;
    float force = 0.0f;
    int32_t projectileType = INSTANT_HIT;
    float stunChance = 0.0f;
    float slowChance = 0.0f;
    float poisonChance = 0.0f;
    int32_t groupSize = 0;
    float reload = 0.0f;
    float spread = 0.0f;
    float blockDamageBonus = 0.0f;
    float meleeUsable = 0.0f;
    const char* loopSound = "";
    std::vector<std::string> startSounds {};
    std::vector<std::string> impactSounds {};
};

// One hero kind's stats and weapons. Rows are filled by position, so a field added or moved here
// shifts the values in each row, and neighbouring floats or optionals can swap without a compile
// error. A new kind also needs entries elsewhere: without one in KIND_NAMES its weapons are called
// "Hero", without one in kAuraRows it gets no abilities, and without a case in voiceLineCount it
// has no voice.
struct KindRow {
    int32_t id;
    const char* voice;
    float hp;
    float speed;
    float mass;
    float armour;
    float dodge;
    float block;
    // A negative x: the default aura size with only its y changed.
    std::array<float, 3> auraSize;
    // Unlike auraSize this is always copied, so a row with {} sets the offset to zero on all three
    // axes.
    std::array<float, 3> auraOffset;
    // Written to the move path's climbOffset only when above zero; NO_OFFSET leaves the path's own
    // value alone.
    float sideOffset;
    // These three optionals leave the hero's current value untouched when empty. For example,
    // Scout sets a camouflage distance of 20, Tank a damage factor of 0.5 and Da Boss an accuracy
    // of 0.8.
    std::optional<float> camouflageDistance;
    std::optional<float> damageTakenFactor;
    std::optional<float> accuracy;
    // Empty for Overlord, Brute, Radioactive and Striker, which have no ranged weapon at all.
    std::optional<WeaponRow> ranged;
    WeaponRow melee;
    // A third weapon, always built as a ranged one. Engineer, Digger, Ancient and Psychic have it.
    std::optional<WeaponRow> extra;
    Current current;
};

// Sound names "<prefix><from>.wav" to "<prefix><to>.wav" after `empties` empty entries.
std::vector<std::string> sounds(const std::string& prefix, int32_t from, int32_t to, int32_t empties = 0)
{
    // The empty strings come first: sounds("attack_voice_shout", 1, 3, 1) gives "", then
    // attack_voice_shout1.wav to attack_voice_shout3.wav, four entries in all. The count must not
    // be negative, since the cast to an unsigned size would turn -1 into a huge number.
    std::vector<std::string> list(static_cast<std::size_t>(empties));
    // Both ends are included. If from is greater than to, nothing is added and only the empty
    // entries remain.
    for (int32_t n = from; n <= to; ++n) {
        list.push_back(prefix + std::to_string(n) + ".wav");
    }
    return list;
}

constexpr float NO_OFFSET = 0.0f;
// Stands in the x place of auraSize as a marker, not as a size. applyKind tests for a negative x
// and then ignores both x and z of the row.
constexpr float ONLY_Y = -1.0f;

const std::vector<KindRow>& kindRows()
{
    // Built once, on the first call, and never changed afterwards. That keeps the row pointers
    // handed out by findKind valid, so callers may hold them without copying.
    static const std::vector<KindRow> rows = {
        { HERO_GENERAL, "hero_voice_human_leader", 600, 3.2f, 0.5f, 0.5f, 0.1f, 0, { ONLY_Y, 60, 0 }, {}, NO_OFFSET, {},
            {}, {},
            WeaponRow { .range = 500,
                .minDamage = 1,
                .maxDamage = 3,
                .coolDown = 0.075f,
                .armorPiercing = 0.3f,
                .loopSound = "attack_ranged_mg_light_loop.wav" },
            WeaponRow { .minDamage = 26,
                .maxDamage = 28,
                .coolDown = 1.3f,
                .armorPiercing = 0.6f,
                .startSounds = sounds("attack_voice_shout", 1, 3, 1),
                .impactSounds = sounds("attack_melee_clang", 1, 4) },
            {}, Current::melee },
        { HERO_ENGINEER, "hero_voice_human_engineer", 450, 3, 0.6f, 0.6f, 0, 0, { ONLY_Y, 60, 0 }, {}, NO_OFFSET, {},
            {}, {},
            WeaponRow { .range = 700,
                .minDamage = 8,
                .maxDamage = 10,
                .coolDown = 0.3f,
                .armorPiercing = 0.5f,
                .impactSounds = { "attack_ranged_heavy_mg9.wav" } },
            WeaponRow { .minDamage = 10,
                .maxDamage = 12,
                .coolDown = 1.5f,
                .armorPiercing = 0.2f,
                .startSounds = sounds("attack_voice_shout", 1, 3, 1),
                .impactSounds = sounds("attack_melee_hit", 1, 4) },
            WeaponRow { .range = 800,
                .minDamage = 36,
                .maxDamage = 40,
                .coolDown = 8,
                .armorPiercing = 0.6f,
                .aoe = 150,
                .projectileType = 3,
                .startSounds = sounds("attack_voice_shout", 4, 6),
                .impactSounds = { "attack_ranged_rocket1.wav" } },
            Current::ranged },
        { HERO_SCOUT, "hero_voice_human_scout", 200, 4, 0.4f, 0.2f, 0.25f, 0, { ONLY_Y, 55, 0 }, {}, NO_OFFSET, 20.0f,
            {}, {},
            WeaponRow { .range = 1000,
                .minDamage = 120,
                .maxDamage = 125,
                .coolDown = 3,
                .armorPiercing = 1.0f,
                .stunChance = 0.25f,
                .blockDamageBonus = -0.6f,
                .impactSounds = sounds("attack_ranged_rifle", 1, 2) },
            WeaponRow { .minDamage = 12,
                .maxDamage = 14,
                .coolDown = 1.5f,
                .armorPiercing = 0.2f,
                .startSounds = sounds("attack_voice_shout", 1, 3, 1),
                .impactSounds = sounds("attack_melee_hit", 1, 4) },
            {}, Current::ranged },
        { HERO_DA_BOSS, "hero_voice_goblock_leader", 750, 2.6f, 0.7f, 0.5f, 0, 0, { 60, 90, 60 }, {}, 38, {}, {}, 0.8f,
            WeaponRow { .range = 400,
                .minDamage = 4,
                .maxDamage = 5,
                .coolDown = 0.8f,
                .armorPiercing = 0.2f,
                .blockDamageBonus = -0.2f,
                .impactSounds = sounds("attack_ranged_pistol", 1, 2) },
            WeaponRow { .minDamage = 36,
                .maxDamage = 38,
                .coolDown = 1.6f,
                .armorPiercing = 0.7f,
                .startSounds = sounds("attack_voice_orc", 1, 6, 2),
                .impactSounds = sounds("attack_melee_heavy_clang", 1, 2) },
            {}, Current::melee },
        { HERO_DIGGER, "hero_voice_goblock_digger", 600, 2.6f, 0.6f, 0.5f, 0, 0, { 60, 90, 60 }, {}, 32, {}, {}, 0.8f,
            WeaponRow { .range = 400,
                .minDamage = 24,
                .maxDamage = 28,
                .coolDown = 2,
                .armorPiercing = 0.7f,
                .aoe = 100,
                .force = 0.4f,
                .impactSounds = { "attack_ranged_sonic_electric.wav" } },
            WeaponRow { .minDamage = 24,
                .maxDamage = 28,
                .coolDown = 2,
                .armorPiercing = 0.9f,
                .force = 0.8f,
                .impactSounds = sounds("attack_melee_heavy_clang", 1, 2) },
            WeaponRow { .range = 400,
                .minDamage = 24,
                .maxDamage = 28,
                .coolDown = 6,
                .armorPiercing = 0.7f,
                .aoe = 100,
                .force = 1.4f,
                .startSounds = sounds("attack_voice_orc", 1, 6),
                .impactSounds = { "attack_ranged_sonic_electric.wav" } },
            Current::ranged },
        { HERO_GUNNER, "hero_voice_goblock_gunner", 500, 2.6f, 0.7f, 0.5f, 0, 0, { 60, 85, 60 }, { 0, -5, 0 }, 28, {},
            {}, {},
            WeaponRow { .range = 800,
                .minDamage = 6,
                .maxDamage = 8,
                .coolDown = 0.2f,
                .armorPiercing = 0.3f,
                .blockDamageBonus = -0.6f,
                .impactSounds = { "attack_ranged_heavy_mg3.wav" } },
            WeaponRow { .minDamage = 10,
                .maxDamage = 12,
                .coolDown = 1.5f,
                .armorPiercing = 0.2f,
                .impactSounds = sounds("attack_melee_hit", 1, 4) },
            {}, Current::ranged },
        { HERO_OVERLORD, "hero_voice_zomblock", 700, 3, 0.6f, 0.4f, 0, 0, { ONLY_Y, 80, 0 }, {}, 36, {}, {}, {}, {},
            WeaponRow { .minDamage = 32,
                .maxDamage = 34,
                .coolDown = 1.5f,
                .armorPiercing = 0.6f,
                .startSounds = sounds("attack_voice_screech", 1, 4, 2),
                .impactSounds = sounds("attack_melee_clang", 1, 4) },
            {}, Current::melee },
        { HERO_BRUTE, "attack_voice_growl", 1800, 2, 1, 0.3f, 0, 0, { 60, 85, 60 }, { 10, -5, 0 }, 46, {}, {}, {}, {},
            WeaponRow { .minDamage = 56,
                .maxDamage = 60,
                .coolDown = 2,
                .armorPiercing = 0.5f,
                .aoe = 75,
                .startSounds = sounds("attack_voice_growl", 1, 4, 2),
                .impactSounds = sounds("attack_melee_thud", 1, 3) },
            {}, Current::melee },
        { HERO_RADIOACTIVE, "hero_voice_zomblock", 200, 2.5f, 0.4f, 0.2f, 0, 0, { ONLY_Y, 55, 0 }, {}, 26, {}, {}, {},
            {},
            WeaponRow { .minDamage = 14,
                .maxDamage = 16,
                .coolDown = 1.6f,
                .armorPiercing = 0.8f,
                .slowChance = 1,
                .poisonChance = 1,
                .startSounds = sounds("attack_voice_screech", 1, 4, 2),
                .impactSounds = sounds("attack_melee_hammer", 1, 3) },
            {}, Current::melee },
        { HERO_ALPHA, "hero_voice_viravadi_leader", 700, 4, 0.6f, 0.5f, 0, 0, { 50, 65, 50 }, { 0, -12, 15 }, 46, {},
            {}, {},
            WeaponRow { .range = 650,
                .minDamage = 40,
                .maxDamage = 42,
                .coolDown = 1.6f,
                .armorPiercing = 0.6f,
                .aoe = 100,
                .impactSounds = sounds("attack_ranged_electric_shot", 2, 4) },
            WeaponRow { .minDamage = 18,
                .maxDamage = 20,
                .coolDown = 1.6f,
                .armorPiercing = 0.4f,
                .impactSounds = sounds("attack_melee_clang", 1, 4) },
            {}, Current::ranged },
        { HERO_STRIKER, "hero_voice_viravadi_striker", 250, 5.5f, 0.4f, 0.3f, 0.3f, 0, { 60, 60, 60 }, { 0, -8, 6 }, 46,
            150.0f, {}, {}, {},
            WeaponRow { .minDamage = 68,
                .maxDamage = 72,
                .coolDown = 1.5f,
                .armorPiercing = 0.8f,
                .blockDamageBonus = -0.75f,
                .impactSounds = sounds("attack_melee_electric_clang", 1, 3) },
            {}, Current::melee },
        { HERO_TANK, "hero_voice_viravadi_tank", 300, 3, 1, 0.5f, 0, 0.1f, { 60, 75, 60 }, { 0, 0, 0 }, 28, {}, 0.5f,
            {},
            WeaponRow { .range = 550,
                .minDamage = 6,
                .maxDamage = 8,
                .coolDown = 0.2f,
                .armorPiercing = 0.4f,
                .impactSounds = { "attack_ranged_electric_shot8.wav" } },
            WeaponRow { .minDamage = 12,
                .maxDamage = 16,
                .coolDown = 1.6f,
                .armorPiercing = 0.3f,
                .impactSounds = sounds("attack_melee_clang", 1, 4) },
            {}, Current::ranged },
        { HERO_ANCIENT, "hero_voice_blockoid_leader", 750, 3, 0.8f, 0.5f, 0, 0, { ONLY_Y, 80, 0 }, {}, 24, {}, {}, {},
            WeaponRow { .range = 650,
                .minDamage = 26,
                .maxDamage = 28,
                .coolDown = 1.6f,
                .armorPiercing = 0.6f,
                .impactSounds = { "attack_ranged_laser_blast3.wav" } },
            WeaponRow { .minDamage = 18,
                .maxDamage = 20,
                .coolDown = 1.6f,
                .armorPiercing = 0.4f,
                .impactSounds = sounds("attack_melee_metal_hit", 1, 3) },
            WeaponRow { .range = 650,
                .minDamage = 100,
                .maxDamage = 110,
                .coolDown = 8,
                .armorPiercing = 1.0f,
                .force = 0,
                .blockDamageBonus = -0.5f,
                .meleeUsable = 1,
                .impactSounds = { "attack_ranged_laser_blast6.wav" } },
            Current::ranged },
        { HERO_DREADNAUGHT, "hero_voice_blockoid_dreadnaught", 400, 2.2f, 1, 0.5f, 0, 0.1f, { ONLY_Y, 90, 0 }, {}, 28,
            {}, 0.5f, {},
            WeaponRow { .range = 650,
                .minDamage = 18,
                .maxDamage = 22,
                .coolDown = 0.2f,
                .armorPiercing = 0.6f,
                .aoe = 100,
                .projectileType = 6,
                .groupSize = 4,
                .reload = 1.8f,
                .spread = 100,
                .impactSounds = { "attack_ranged_plasma_rocket3.wav" } },
            WeaponRow { .minDamage = 48,
                .maxDamage = 52,
                .coolDown = 2.5f,
                .armorPiercing = 0.8f,
                .aoe = 100,
                .blockDamageBonus = -0.5f,
                .impactSounds = sounds("attack_melee_power_thud", 1, 3) },
            {}, Current::melee },
        { HERO_PSYCHIC, "hero_voice_blockoid_psychic", 250, 3.5f, 0.5f, 0.3f, 0, 0, { ONLY_Y, 80, 0 }, {}, 16, {}, {},
            {},
            WeaponRow { .range = 500,
                .minDamage = 26,
                .maxDamage = 28,
                .coolDown = 2,
                .armorPiercing = 0.6f,
                .aoe = 100,
                .slowChance = 0.3f,
                .meleeUsable = 1,
                .impactSounds = { "attack_ranged_psychic_blast1.wav" } },
            WeaponRow { .minDamage = 14,
                .maxDamage = 16,
                .coolDown = 1.6f,
                .armorPiercing = 0.3f,
                .impactSounds = { "attack_ranged_psychic_blast1.wav" } },
            WeaponRow { .range = 500,
                .minDamage = 6,
                .maxDamage = 8,
                .coolDown = 10,
                .armorPiercing = 0.6f,
                .aoe = 150,
                .force = 1.6f,
                .slowChance = 1,
                .meleeUsable = 1,
                .impactSounds = { "attack_ranged_psychic_blast3.wav" } },
            Current::ranged },
    };
    return rows;
}

// Walks the table in order and returns the first row with this id. Null means the kind is unknown:
// applyKind answers it with the fallback hero and getHeroVoiceSound with an empty string.
const KindRow* findKind(int32_t kind)
{
    for (const KindRow& row : kindRows()) {
        if (row.id == kind) {
            return &row;
        }
    }
    return nullptr;
}

// The heroes' names, which their weapons go by.
constexpr std::array<std::pair<int32_t, const char*>, 15> KIND_NAMES { {
    { HERO_GENERAL, "General" },
    { HERO_ENGINEER, "Engineer" },
    { HERO_SCOUT, "Scout" },
    { HERO_DA_BOSS, "Da Boss" },
    { HERO_DIGGER, "Digger" },
    { HERO_GUNNER, "Gunner" },
    { HERO_OVERLORD, "Overlord" },
    { HERO_BRUTE, "Brute" },
    { HERO_RADIOACTIVE, "Radioactive" },
    { HERO_ALPHA, "Alpha" },
    { HERO_STRIKER, "Striker" },
    { HERO_TANK, "Tank" },
    { HERO_ANCIENT, "Ancient" },
    { HERO_DREADNAUGHT, "Dreadnaught" },
    { HERO_PSYCHIC, "Psychic" },
} };
constexpr const char* UNKNOWN_KIND_NAME = "Hero";

// Gives the first part of a weapon's name, to which applyKind adds the slot. An id without an
// entry gets the same word that applyFallback uses, so the result is never empty.
std::string kindName(int32_t kind)
{
    for (const auto& [id, name] : KIND_NAMES) {
        if (id == kind) {
            return name;
        }
    }
    return UNKNOWN_KIND_NAME;
}

// A hero's weapon goes by the hero's name and its slot ("General Ranged"), which the attack's
// lockstep lines print: the number a new weapon is named by comes from a process-wide counter
// that programs of one match need not have drawn alike.
std::unique_ptr<GameWeapon> makeWeapon(const WeaponRow& row, bool melee, const std::string& name)
{
    auto weapon = std::make_unique<GameWeapon>();
    weapon->name = name;
    weapon->minDamage = row.minDamage;
    weapon->maxDamage = row.maxDamage;
    weapon->coolDownDuration = row.coolDown;
    weapon->armorPiercing = row.armorPiercing;
    weapon->aoe = row.aoe;
    weapon->force = row.force;
    weapon->stunChance = row.stunChance;
    weapon->slowChance = row.slowChance;
    weapon->poisonChance = row.poisonChance;
    weapon->blockDamageBonus = row.blockDamageBonus;
    weapon->meleeUsable = row.meleeUsable;
    weapon->loopSound = row.loopSound;
    weapon->startSounds = row.startSounds;
    weapon->impactSounds = row.impactSounds;
    // A melee weapon is complete here. The early return leaves its range, projectile type, line of
    // sight check, angle limit, group, reload and spread as GameWeapon's constructor set them, so
    // a value for one of these in a melee row has no effect.
    if (melee) {
        weapon->flags[1] = 1;
        return weapon;
    }
    weapon->range = row.range;
    weapon->projectileType = row.projectileType;
    weapon->checksLineOfSight = 1;
    weapon->verticalAngleLimit = HERO_ANGLE_LIMIT;
    // Zero means the row asks for no grouping, and setGroupSize is then not called. Only the
    // Dreadnaught's ranged weapon passes a size, 4.
    if (row.groupSize > 0) {
        weapon->setGroupSize(row.groupSize);
    }
    // Reload and spread are copied even without a group, so most ranged weapons get an explicit 0
    // for both.
    weapon->reloadDuration = row.reload;
    weapon->spread = row.spread;
    return weapon;
}

// Abilities and the passive aura per kind.
struct AuraRow {
    int32_t kind;
    // Ability ids, added in the order written. All three must be given: a shorter list would be
    // filled up with 0, which is a real id here, the General's first.
    std::array<int32_t, 3> abilities;
    // Zero (NO_AURA) means the kind gets its abilities but no area effect. The target class and
    // side in such a row are then never read.
    float radius;
    int32_t targetClass;
    int32_t side;
    // From here on a row names only what its aura changes and the rest stays 0. Values may be
    // negative: the Radioactive's aura is aimed at the other side and carries -0.25 speed and -0.1
    // for melee and ranged damage.
    float damage = 0.0f;
    float meleeDamage = 0.0f;
    float rangedDamage = 0.0f;
    float speed = 0.0f;
    float accuracy = 0.0f;
    float distance = 0.0f;
    float heal = 0.0f;
    float damagePerPass = 0.0f;
    float armour = 0.0f;
    float maxHp = 0.0f;
    float protection = 0.0f;
};

constexpr int32_t UNITS = AreaTarget::characters;
constexpr int32_t BLOCKS = AreaTarget::blocks;
constexpr int32_t OWN = AreaSide::own;
constexpr int32_t ENEMIES = AreaSide::others;
constexpr float NO_AURA = 0.0f;

// clang-format off
const AuraRow kAuraRows[] = {
    { .kind = HERO_GENERAL, .abilities = { 0, 1, 2 }, .radius = 200, .targetClass = UNITS, .side = OWN, .damage = 0.3f, .speed = 0.3f, .accuracy = 0.1f },
    { .kind = HERO_ENGINEER, .abilities = { 3, 4, 5 }, .radius = 200, .targetClass = BLOCKS, .side = OWN, .damage = 0.2f, .distance = 0.2f, .heal = 5 },
    { .kind = HERO_SCOUT, .abilities = { 6, 7, 8 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_DA_BOSS, .abilities = { 9, 10, 11 }, .radius = 150, .targetClass = UNITS, .side = OWN, .damage = 0.2f, .speed = 0.2f },
    { .kind = HERO_DIGGER, .abilities = { 12, 13, 14 }, .radius = 200, .targetClass = BLOCKS, .side = OWN, .damage = 0.3f, .heal = 5 },
    { .kind = HERO_GUNNER, .abilities = { 15, 16, 17 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_OVERLORD, .abilities = { 18, 19, 20 }, .radius = 200, .targetClass = UNITS, .side = OWN, .meleeDamage = 0.3f },
    { .kind = HERO_BRUTE, .abilities = { 21, 22, 23 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_RADIOACTIVE, .abilities = { 24, 25, 26 }, .radius = 200, .targetClass = UNITS, .side = ENEMIES, .meleeDamage = -0.1f, .rangedDamage = -0.1f, .speed = -0.25f, .damagePerPass = 1 },
    { .kind = HERO_ALPHA, .abilities = { 27, 28, 29 }, .radius = 250, .targetClass = UNITS, .side = OWN, .damage = 0.2f, .speed = 0.2f, .accuracy = 0.1f, .armour = 0.1f },
    { .kind = HERO_STRIKER, .abilities = { 30, 31, 32 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_TANK, .abilities = { 33, 34, 35 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_ANCIENT, .abilities = { 37, 36, 38 }, .radius = 200, .targetClass = UNITS, .side = OWN, .meleeDamage = 0.2f, .rangedDamage = 0.2f, .speed = 0.2f, .accuracy = 0.2f, .maxHp = 10 },
    { .kind = HERO_DREADNAUGHT, .abilities = { 39, 40, 41 }, .radius = NO_AURA, .targetClass = UNITS, .side = OWN },
    { .kind = HERO_PSYCHIC, .abilities = { 42, 43, 44 }, .radius = 150, .targetClass = UNITS, .side = OWN, .protection = 0.5f },
};
// clang-format on

const AuraRow* findAura(int32_t kind)
{
    // Null for a kind without a row, the fallback hero included, which therefore ends up with
    // neither abilities nor an aura.
    for (const AuraRow& row : kAuraRows) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// The voice line number: index mod 4, 5 or 3, plus 1; 0 for kinds without voice lines.
int32_t voiceLineCount(int32_t kind)
{
    // The count must not exceed the numbered sound files that exist for the kind's voice prefix,
    // because getHeroVoiceSound can return any number from 1 up to it.
    switch (kind) {
    case HERO_GENERAL:
    case HERO_DA_BOSS:
    case HERO_DIGGER:
        return 4;
    case HERO_ENGINEER:
        return 5;
    case HERO_SCOUT:
    case HERO_GUNNER:
    case HERO_OVERLORD:
    case HERO_BRUTE:
    case HERO_RADIOACTIVE:
    case HERO_ALPHA:
    case HERO_STRIKER:
    case HERO_TANK:
    case HERO_ANCIENT:
    case HERO_DREADNAUGHT:
    case HERO_PSYCHIC:
        return 3;
    default:
        return 0;
    }
}

// Holds one running number for the whole process, shared by heroes of all kinds. It is returned by
// reference so that callers can advance or reset it.
int32_t& voiceCounter()
{
    static int32_t counter = 0;
    return counter;
}

// With steps of 1 to 2 and at least three lines per voiced kind, two counter-driven calls in a row
// for the same kind cannot give the same line. A step of 3 could repeat a line for kinds that have
// three.
constexpr int32_t VOICE_STEP_MIN = 1;
constexpr int32_t VOICE_STEP_MAX = 2;

} // namespace

// Builds the file name of a voice line from the kind's prefix and a line number. An index of 0 or
// more picks the line directly and leaves the counter alone, while a negative one takes the next
// line from the shared counter.
std::string getHeroVoiceSound(int32_t kind, int32_t index)
{
    const int32_t count = voiceLineCount(kind);
    const KindRow* row = findKind(kind);
    // Leaves before the modulo below, which would otherwise divide by a count of 0. An unknown
    // kind also makes no random draw and does not move the counter.
    if (count == 0 || row == nullptr) {
        return {};
    }
    if (index < 0) {
        index = voiceCounter();
        voiceCounter() += randomInt(VOICE_STEP_MIN, VOICE_STEP_MAX);
    }
    // The modulo wraps a large index and the added 1 makes numbering start at 1. Engineer with
    // index 7 has five lines, so 7 % 5 + 1 = 3 and the result is hero_voice_human_engineer3.wav.
    return std::string(row->voice) + std::to_string(index % count + 1) + ".wav";
}

void resetHeroVoiceCounterForTests()
{
    voiceCounter() = 0;
}

// Loads the stats and weapons of kindId and returns true, or sets up the fallback hero and returns
// false. Meant to run once per hero, since the extra weapon is appended to furtherWeapons rather
// than replaced. The weapons are not usable until finishKind has given them their owner.
bool NPCHero::applyKind()
{
    const KindRow* row = findKind(kindId);
    if (row == nullptr) {
        applyFallback();
        return false;
    }
    voicePrefix = row->voice;
    // Current and maximum health start equal, and moveSpeed and baseMoveSpeed likewise, so the
    // hero begins at full health and at its unmodified speed.
    hp = maxHp = row->hp;
    moveSpeed = baseMoveSpeed = row->speed;
    knockBackResistance = row->mass;
    armour = row->armour;
    dodgeChance = row->dodge;
    blockChance = row->block;
    // The General's row { -1, 60, 0 } changes only the y size to 60 and keeps the x and z the hero
    // already has, while Da Boss's { 60, 90, 60 } replaces all three.
    if (row->auraSize[0] < 0.0f) {
        auraSize[1] = row->auraSize[1];
    } else {
        auraSize = row->auraSize;
    }
    auraOffset = row->auraOffset;
    if (row->sideOffset > 0.0f) {
        // The move path must already exist here for kinds with a side offset.
        movePath->climbOffset = row->sideOffset;
    }
    if (row->camouflageDistance) {
        camouflageDistance = *row->camouflageDistance;
    }
    if (row->damageTakenFactor) {
        damageTakenFactor = *row->damageTakenFactor;
    }
    if (row->accuracy) {
        // Overrides the 1.0 from applyCommonSettings, for Da Boss and Digger with 0.8. If that
        // method ran later, it would wipe this value out.
        accuracy = *row->accuracy;
    }
    if (row->ranged) {
        rangedWeapon = makeWeapon(*row->ranged, false, kindName(kindId) + " Ranged");
    }
    meleeWeapon = makeWeapon(row->melee, true, kindName(kindId) + " Melee");
    meleeWeapon->impactDelay = kindId == HERO_DA_BOSS ? DA_BOSS_IMPACT_DELAY : MELEE_IMPACT_DELAY;
    if (row->extra) {
        furtherWeapons.push_back(makeWeapon(*row->extra, false, kindName(kindId) + " Extra"));
    }
    // A plain pointer into a weapon owned by the hero, so replacing that weapon means setting this
    // again. Asking for ranged without having a ranged weapon falls back to melee, which every row
    // provides.
    currentWeapon = row->current == Current::ranged && rangedWeapon != nullptr ? rangedWeapon.get() : meleeWeapon.get();
    // Engineer and Ancient have an extra weapon too but do not get this flag.
    if (kindId == HERO_DIGGER || kindId == HERO_PSYCHIC) {
        extraWeaponsWaitForMain = 1;
    }
    return true;
}

// Sets up a melee-only hero for an id without a table row. Fields not written here, such as dodge,
// block, voice prefix and aura size, keep the values they had before.
void NPCHero::applyFallback()
{
    hp = maxHp = FALLBACK_HP;
    moveSpeed = baseMoveSpeed = FALLBACK_SPEED;
    knockBackResistance = FALLBACK_MASS;
    armour = FALLBACK_ARMOUR;
    // The model is loaded only for a hero that already has a terrain; without one the stats and
    // weapon are still set.
    if (terrain != nullptr) {
        loadModel(FALLBACK_MODEL);
    }
    meleeWeapon = makeWeapon(WeaponRow { .minDamage = 30, .maxDamage = 40, .coolDown = 1.6f }, true,
        std::string(UNKNOWN_KIND_NAME) + " Melee");
    meleeWeapon->impactDelay = MELEE_IMPACT_DELAY;
    currentWeapon = meleeWeapon.get();
}

// Completes what applyKind or applyFallback built, so it must run after either of them. Weapons
// added later do not get the owner, ready state and hero mark set here.
void NPCHero::finishKind()
{
    NPCHero& hero = *this;
    if (hero.currentWeapon != nullptr) {
        hero.currentWeapon->autoChoiceWeight = CURRENT_WEAPON_WEIGHT;
    }
    std::vector<GameWeapon*> weapons;
    // Either pointer can be null, as the ranged one is for a melee-only kind, so both are checked
    // before they join the list. The list only borrows the weapons; the hero keeps owning them.
    for (GameWeapon* weapon : { hero.rangedWeapon.get(), hero.meleeWeapon.get() }) {
        if (weapon != nullptr) {
            weapons.push_back(weapon);
        }
    }
    for (const auto& extra : hero.furtherWeapons) {
        weapons.push_back(extra.get());
    }
    for (GameWeapon* weapon : weapons) {
        weapon->setOwner(&hero);
        weapon->makeReady();
        weapon->heroMark = HERO_MARK;
    }
    // Records the maximum health as the kind defines it, so it has to be taken before anything
    // else changes maxHp.
    hero.baseMaxHp = hero.maxHp;
}

// Adds the kind's three abilities and, if its row has a radius, one lasting area effect around the
// table's numbers.
void NPCHero::addKindAbilitiesAndAura()
{
    const AuraRow* row = findAura(kindId);
    if (row == nullptr) {
        return;
    }
    for (const int32_t id : row->abilities) {
        addAbility(id);
    }
    // Checked after the abilities are added, so kinds such as Scout or Tank still get theirs and
    // merely go without an area.
    if (row->radius <= 0.0f) {
        return;
    }
    const NPCUnitType* type = getNPCUnitType(kindId);
    // The area is registered under the unit type's unique key, or under the plain kind id when no
    // type is found.
    const int32_t key = type != nullptr ? type->getUniqueKey() : kindId;
    AreaRecord* area = addAreaEffect(key, row->targetClass, row->side, row->radius);
    if (area == nullptr) {
        return;
    }
    area->lookType = PASSIVE_AURA_LOOK;
    // The passive aura has no time limit, unlike an effect given a number of seconds.
    area->secondsLeft = AreaRecord::unlimitedSeconds;
    area->damageBonus = row->damage;
    area->meleeDamageBonus = row->meleeDamage;
    area->rangedDamageBonus = row->rangedDamage;
    area->speedBonus = row->speed;
    area->accuracyBonus = row->accuracy;
    area->distanceBonus = row->distance;
    area->healPerPass = row->heal;
    area->damagePerPass = row->damagePerPass;
    area->armorBonus = row->armour;
    area->maxHpBonus = row->maxHp;
    area->protectionBonus = row->protection;
}

// Gives three kinds what the tables cannot express: an item for Radioactive and Striker, and a
// ring for Radioactive and Psychic. Rings are added only when the hero has a terrain, while the
// items do not depend on it.
void NPCHero::addKindExtras()
{
    NPCHero& hero = *this;
    if (hero.kindId == HERO_RADIOACTIVE) {
        if (CharacterEquipmentObject* item = hero.equipItem(ITEM_FOLLOWER_SPAWNER, false)) {
            // The limits 2 and 3 are written before startReload so that they are already in place
            // when the reload begins.
            item->effectTimeMin = FOLLOWER_SPAWN_MIN;
            item->effectTimeMax = FOLLOWER_SPAWN_MAX;
            item->startReload(false);
        }
        if (hero.getTerrain() != nullptr) {
            hero.addAuraRing(AURA_RING, RADIOACTIVE_RING_TYPE, RADIOACTIVE_GREEN[0], RADIOACTIVE_GREEN[1],
                RADIOACTIVE_GREEN[2], RADIOACTIVE_RING_SCALE, RADIOACTIVE_RING_SECONDS, 0.0f, 0.0f);
        }
    } else if (hero.kindId == HERO_STRIKER) {
        if (CharacterEquipmentObject* item = hero.equipItem(ITEM_TELEPORTER, false)) {
            item->teleportDistance = STRIKER_TELEPORT_DISTANCE;
            // Set before startCoolDown, so that the cool-down begins with the long duration and
            // not with the item's own.
            item->coolDownDuration = TELEPORTER_RESTING_COOL_DOWN;
            item->startCoolDown();
        }
    } else if (hero.kindId == HERO_PSYCHIC && hero.getTerrain() != nullptr) {
        // Same ring, type and duration as for the Radioactive, but with another tint and a scale
        // of 50 instead of 1.
        hero.addAuraRing(AURA_RING, RADIOACTIVE_RING_TYPE, PSYCHIC_TINT[0], PSYCHIC_TINT[1], PSYCHIC_TINT[2],
            PSYCHIC_AURA_SCALE, RADIOACTIVE_RING_SECONDS, 0.0f, 0.0f);
    }
}

// Writes the settings heroes share, then adjusts regeneration and shadow by kind. kindId must be
// set beforehand, or the hero is treated as one with default regeneration and shadow.
void NPCHero::applyCommonSettings()
{
    NPCHero& hero = *this;
    hero.className = "NPCHero";
    hero.characterKind = TerrainCharacter::heroKindCode;
    hero.useRaceStats = 0;
    hero.accuracy = HERO_ACCURACY;
    hero.statusResistance = HERO_STATUS_RESISTANCE;
    hero.detectsCamouflage = 1;
    hero.secondaryPriority = 1;
    hero.regenAmount = HERO_REGEN_AMOUNT;
    hero.regenInterval = HERO_REGEN_INTERVAL;
    // These three kinds do not regenerate: the amount becomes 0 while the interval stays at 1.0.
    if (hero.kindId == HERO_ALPHA || hero.kindId == HERO_STRIKER || hero.kindId == HERO_TANK) {
        hero.regenAmount = 0;
    } else if (hero.kindId == HERO_BRUTE) {
        hero.regenInterval = FAST_REGEN_INTERVAL;
    }
    switch (hero.kindId) {
    case HERO_DA_BOSS:
    case HERO_DIGGER:
    case HERO_GUNNER:
    case HERO_ALPHA:
    case HERO_ANCIENT:
        hero.shadowSize = BROAD_HERO_SHADOW;
        break;
    case HERO_BRUTE:
    case HERO_DREADNAUGHT:
        hero.shadowSize = LARGE_HERO_SHADOW;
        break;
    case HERO_TANK:
        hero.shadowSize = TANK_SHADOW;
        break;
    // Takes in the remaining kinds, such as General and Psychic, as well as the fallback hero.
    default:
        hero.shadowSize = HERO_SHADOW;
        break;
    }
}
