/*
 * These tests build the shared table of buildable objects before each case and read it back
 * through getBuildableObject. The first group checks which ids hold an entry and compares sample
 * entries, descriptions and weapons with fixed rows. The last group changes entries, built counts
 * and weapon state, then checks what a rebuild, a reset and a release each leave behind. Because
 * the table, the counts, the currencies and the unrestricted flag outlive a single test, the
 * fixture puts them all back at both ends.
 */
#include "game/data/BuildableCatalogue.h"

#include "GameDataTestSupport.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BuildableCatalogueTest : public GameDataTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything below runs inside its
        // lifetime.
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        // The price checks look amounts up by these two ids, so both currencies are registered
        // before the table is built.
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        clearBuiltCounts();
        // With this flag on, a clearing reset enables even entries whose enabledByDefault is
        // false, so a value left over from another test would change the reset results.
        setUnrestrictedBuild(false);
        buildBuildableCatalogue();
    }
    void TearDown() override
    {
        // The table goes before the currencies its prices are expressed in.
        // WithoutATableEveryLookupIsEmpty has already released it by this point, so the release
        // has to tolerate a second call.
        releaseBuildableCatalogue();
        clearBuiltCounts();
        setUnrestrictedBuild(false);
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

// Ids 1 and 20 are the first of the two main runs: face add-ons at 1 to 4, blocks at 20 to 137.
TEST_F(BuildableCatalogueTest, SlotsHoldAddOnsAndBlocksAndNothingElse)
{
    // ASSERT_NE ends the test here if the entry is absent, so the lines below never dereference
    // null.
    ASSERT_NE(getBuildableObject(1), nullptr);
    EXPECT_EQ(getBuildableObject(1)->name, "Block Armor");
    EXPECT_EQ(getBuildableObject(1)->kind, BUILDABLE_FACE_ADDON);
    ASSERT_NE(getBuildableObject(20), nullptr);
    EXPECT_EQ(getBuildableObject(20)->name, "Barracks");
    EXPECT_EQ(getBuildableObject(20)->kind, BUILDABLE_BLOCK);
    // The list covers slot 0, both edges of the gap between add-ons and blocks, the empty ids
    // around the lights, the top of the table, and ids outside it. Large and negative ids must
    // give null and not index the table.
    for (int32_t id : { 0, 5, 19, 138, 139, 142, 254, 255, 256, 100000, -1, -255 }) {
        EXPECT_EQ(getBuildableObject(id), nullptr) << id;
    }
}

TEST_F(BuildableCatalogueTest, EveryEntryCarriesItsOwnIdAndNoOwner)
{
    // The loop skips empty slots, so a missing entry would go unnoticed without this tally. The
    // expected total is 4 + 118 + 2 = 124.
    int count = 0;
    for (int32_t id = 0; id < 255; ++id) {
        BuildableObject* entry = getBuildableObject(id);
        if (entry == nullptr) {
            continue;
        }
        ++count;
        EXPECT_EQ(entry->id, id);
        // -1 stands for no owner; a catalogue entry is a template and not an object some player
        // has placed.
        EXPECT_EQ(entry->ownerPlayer, -1);
        // The kind follows from the id alone: 4 is still a face add-on, and the next filled slot,
        // 20, is a block.
        EXPECT_EQ(entry->kind, id <= 4 ? BUILDABLE_FACE_ADDON : BUILDABLE_BLOCK) << id;
    }
    // The add-ons, the run of blocks 20 to 137 and the two target lights.
    EXPECT_EQ(count, 4 + (137 - 20 + 1) + 2);
}

// The lights carry a weapon for its range and reach only, and nothing a player sees: no name,
// no price, no race, no unlock to store.
TEST_F(BuildableCatalogueTest, TheTargetLightsAreHiddenEntriesWithARangeAndAReach)
{
    for (int32_t id : { BLOCK_PLACE_TARGET_LIGHT, BLOCK_FOLLOW_TARGET_LIGHT }) {
        // Adds the id to every failure message in this pass, since the checks below don't print it
        // themselves.
        SCOPED_TRACE(id);
        BuildableObject* entry = getBuildableObject(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, BUILDABLE_BLOCK);
        EXPECT_TRUE(entry->hidden);
        EXPECT_TRUE(entry->name.empty());
        EXPECT_EQ(entry->race, RACE_NONE);
        EXPECT_EQ(entry->unlockLevel, 0);
        // Follows from the unlock level of 0: an entry starts locked only when its level is above
        // 0.
        EXPECT_TRUE(entry->unlocked);
        EXPECT_EQ(entry->buildCost->getTotal(), 0);
        EXPECT_EQ(entry->unlockPrice->getTotal(), 0);
        ASSERT_NE(entry->weapon, nullptr);
        EXPECT_FLOAT_EQ(entry->weapon->range, 400.0f);
        EXPECT_FLOAT_EQ(entry->weapon->aoe, 150.0f);
        // Compared with a freshly constructed weapon, so the check means "left at its default" and
        // keeps holding if that default changes.
        EXPECT_FLOAT_EQ(entry->weapon->minRange, GameWeapon().minRange);
    }
}

TEST_F(BuildableCatalogueTest, UnnamedSlotsAreHiddenPlaceholders)
{
    // These ids lie inside the filled runs, so lookups return an entry and not null. Callers
    // therefore have to check hidden as well as null. Unlike the lights, which are also hidden and
    // nameless, these have no weapon. Hidden doesn't imply nameless either: id 22 is hidden and
    // called Barracks Guns.
    for (int32_t id : { 4, 21, 28, 29, 30, 31, 36, 46, 48, 51, 66, 67, 68, 69, 70, 71, 82, 104, 108 }) {
        BuildableObject* entry = getBuildableObject(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_TRUE(entry->hidden) << id;
        EXPECT_TRUE(entry->name.empty()) << id;
        EXPECT_EQ(entry->race, RACE_NONE) << id;
        EXPECT_EQ(entry->weapon, nullptr) << id;
    }
}

// One expected catalogue row. Texts that are absent are written as empty strings, never as null,
// because they are compared with the entry's strings.
struct EntryCase {
    int32_t id;
    const char* name;
    // 100 is also the race a newly constructed BuildableObject has, so those rows belong to none
    // of the races 0 to 4 used by the other rows.
    int32_t race;
    int32_t category;
    bool hidden;
    // Decides the initial lock: 0 starts unlocked, anything higher starts locked.
    int32_t unlockLevel;
    int32_t requiredLevel;
    // 0 in rows that list no cap, such as the Machine Gun; the Banner lists 10.
    int32_t buildLimit;
    // Counted in rare minerals, while buildCost below is counted in minerals.
    int32_t unlockPrice;
    int32_t buildCost;
    const char* icon;
    const char* buildSound;
    float iconOffsetX;
    // Water lists 0 while the turrets list -1, so 0 is an index in its own right and must not be
    // taken for "none".
    int32_t textureIndex;
};

// Rows of the catalogue's listing, a few from every group.
const EntryCase kEntryCases[] = {
    { 1, "Block Armor", 0, 11, false, 0, 1, 0, 100, 2, "ui_icon_block_armor", "", 0, -1 },
    { 2, "Land Mine", 100, 4, false, 0, 1, 0, 0, 0, "", "", 0, -1 },
    { 3, "Depth Charge", 100, 4, false, 0, 1, 0, 0, 0, "ui_icon_mine", "", 0, -1 },
    { 22, "Barracks Guns", 100, 2, true, 0, 1, 0, 0, 0, "", "", 0, -1 },
    { 27, "Barracks", 100, 5, true, 0, 1, 0, 0, 0, "", "", 0, -1 },
    { 35, "Water", 100, 0, true, 0, 1, 0, 0, 0, "", "", 0, 0 },
    { 44, "Snowy Granite", 100, 0, false, 0, 1, 0, 0, 0, "", "", 0, 10 },
    { 59, "Crate", 100, 3, false, 0, 1, 0, 0, 0, "", "", 0, 56 },
    { 65, "Metal", 100, 3, false, 0, 1, 0, 0, 0, "", "", 0, 23 },
    { 72, "L.1 Block", 0, 3, false, 0, 1, 0, 100, 1, "", "", 0, 32 },
    { 74, "L.3 Block", 0, 3, false, 0, 2, 0, 300, 3, "", "", 0, 35 },
    { 75, "Power Block", 0, 5, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_power_up1.wav", 0, -1 },
    { 76, "Machine Gun", 0, 4, false, 0, 1, 0, 100, 15, "ui_icon_turret_mg", "build_mech1.wav", 0, -1 },
    { 77, ".50 Cal", 0, 4, false, 2, 2, 0, 180, 25, "ui_icon_turret_50", "build_mech1.wav", 0, -1 },
    { 80, "Howitzer", 0, 4, false, 4, 3, 0, 380, 40, "ui_icon_turret_howitzer", "build_mech1.wav", -1, -1 },
    { 83, "Power Booster", 0, 6, false, 0, 1, 0, 100, 25, "ui_icon_power", "build_power_up2.wav", 0, -1 },
    { 84, "Farm", 0, 8, false, 0, 1, 0, 100, 10, "ui_icon_farm", "", 0, -1 },
    { 85, "Machine Gun", 0, 4, true, 0, 1, 0, 0, 0, "ui_icon_turret_mg", "build_mech1.wav", 0, -1 },
    { 86, "Bomb", 0, 4, true, 0, 1, 0, 0, 0, "", "build_mech1.wav", 0, -1 },
    { 89, "L.3 Block", 1, 3, false, 0, 2, 0, 300, 3, "", "", 0, 38 },
    { 91, "Power Block", 1, 5, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_mech_drill.wav", 0, -1 },
    { 93, "Big Gun", 1, 4, false, 1, 2, 0, 90, 25, "ui_icon_turret_big_guns", "build_mech1.wav", 0, -1 },
    { 98, "Banner", 1, 11, false, 0, 1, 10, 100, 20, "ui_icon_banner", "build_mech1.wav", 0, -1 },
    { 99, "Spawn Cave", 1, 11, false, 3, 2, 0, 280, 50, "ui_icon_spawn", "build_mech1.wav", 0, -1 },
    { 100, "Base Totem", 2, 5, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_stone_impact.wav", 0, -1 },
    { 102, "Spawn Totem II", 2, 11, false, 5, 2, 0, 500, 65, "ui_icon_spawn2", "build_stone_impact.wav", 0, -1 },
    { 107, "Cursed Totem", 2, 11, false, 5, 3, 5, 480, 40, "ui_icon_dark_skull", "build_stone_impact.wav", 0, -1 },
    { 113, "L.3 Block", 3, 3, false, 0, 2, 0, 200, 3, "", "", 0, 41 },
    { 118, "Heavy Arc Beam", 3, 4, false, 5, 3, 0, 460, 55, "ui_icon_turret_heavy_arc_beam", "build_mech1.wav", 1, -1 },
    { 122, "Charger", 3, 11, false, 4, 2, 0, 320, 30, "ui_icon_charger", "build_mech1.wav", 0, -1 },
    { 124, "L.2 Block", 4, 3, false, 0, 2, 0, 200, 2, "", "", 0, 47 },
    { 125, "L.3 Block", 4, 3, false, 0, 2, 0, 200, 3, "", "", 0, 45 },
    { 129, "Orbital Laser", 4, 4, false, 5, 3, 4, 420, 45, "ui_icon_turret_orbital", "build_mech1.wav", 1, -1 },
    { 132, "Portal", 4, 4, false, 0, 2, 0, 100, 40, "ui_icon_portal", "build_mech1.wav", 1, -1 },
    { 134, "Teleporter", 4, 4, false, 0, 1, 0, 100, 25, "ui_icon_teleporter", "build_mech1.wav", 1, -1 },
    { 135, "Energy Ward", 2, 4, false, 0, 1, 0, 100, 20, "ui_icon_turret_energy_ward", "build_stone_impact.wav", 0,
        -1 },
    { 137, "Acid Geyser", 2, 4, false, 3, 3, 0, 360, 60, "ui_icon_turret_acid_geyser", "build_stone_impact.wav", 0,
        -1 },
};

// Names aren't unique (76 and 85 are both Machine Gun), so rows are matched by id and each failure
// prints it.
TEST_F(BuildableCatalogueTest, EntriesHoldTheirListedValues)
{
    for (const EntryCase& c : kEntryCases) {
        BuildableObject* entry = getBuildableObject(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->name, c.name) << c.id;
        EXPECT_EQ(entry->race, c.race) << c.id;
        EXPECT_EQ(entry->category, c.category) << c.id;
        EXPECT_EQ(entry->hidden, c.hidden) << c.id;
        EXPECT_EQ(entry->unlockLevel, c.unlockLevel) << c.id;
        EXPECT_EQ(entry->requiredLevel, c.requiredLevel) << c.id;
        EXPECT_EQ(entry->buildLimit, c.buildLimit) << c.id;
        // Each price uses a single currency, and the other one is checked to be 0 so that a swap
        // is caught. For id 77 that means 180 rare minerals to unlock and 25 minerals to build,
        // with 0 of the opposite currency in both.
        EXPECT_EQ(entry->unlockPrice->get("rare_minerals"), c.unlockPrice) << c.id;
        EXPECT_EQ(entry->unlockPrice->get("minerals"), 0) << c.id;
        EXPECT_EQ(entry->buildCost->get("minerals"), c.buildCost) << c.id;
        EXPECT_EQ(entry->buildCost->get("rare_minerals"), 0) << c.id;
        EXPECT_EQ(entry->icon, c.icon) << c.id;
        EXPECT_EQ(entry->buildSound, c.buildSound) << c.id;
        EXPECT_FLOAT_EQ(entry->iconOffsetX, c.iconOffsetX) << c.id;
        EXPECT_EQ(entry->textureIndex, c.textureIndex) << c.id;
        // Derived from the row and not listed in it: level 2 on id 77 gives locked, level 0 on id
        // 76 gives unlocked.
        EXPECT_EQ(entry->unlocked, c.unlockLevel <= 0) << c.id;
    }
}

TEST_F(BuildableCatalogueTest, TheFiftyCalStartsLockedWithItsPrices)
{
    EXPECT_TRUE(getBuildableObject(76)->unlocked);
    BuildableObject* fiftyCal = getBuildableObject(77);
    EXPECT_FALSE(fiftyCal->unlocked);
    EXPECT_EQ(fiftyCal->unlockPrice->get("rare_minerals"), 180);
    EXPECT_EQ(fiftyCal->buildCost->get("minerals"), 25);
    // The rows above have no column for the vertical icon offset, so it is checked here.
    EXPECT_FLOAT_EQ(fiftyCal->iconOffsetY, -1.0f);
}

TEST_F(BuildableCatalogueTest, BuildLimitsCapTheOrbitalLaserBannerAndTotems)
{
    EXPECT_EQ(getBuildableObject(129)->buildLimit, 4);
    EXPECT_EQ(getBuildableObject(98)->buildLimit, 10);
    for (int32_t id : { 103, 105, 106, 107, 109, 110 }) {
        EXPECT_EQ(getBuildableObject(id)->buildLimit, 5) << id;
    }
    // Id 101 lies among the capped totem ids but has no cap of its own, so a limit must not be
    // applied to the whole range.
    EXPECT_EQ(getBuildableObject(101)->buildLimit, 0);
}

struct DescriptionCase {
    int32_t id;
    const char* text;
};

// The comparison is exact, so a change of wording in the catalogue needs the same change here. The
// last two rows show that an entry with a name can still carry the default text: 20 is Barracks
// and 86 is Bomb.
TEST_F(BuildableCatalogueTest, DescriptionsAreTheListedTextsOrTheDefault)
{
    const DescriptionCase cases[] = {
        { 1, "Reinforces one side of a block, reducing attack damage on that side by 50%." },
        { 3,
            "Depth charges explode when enemies bump into them. They take 5 seconds to activate and must be placed on "
            "water blocks." },
        { 43, "A nearly indestructable chunk of granite." },
        { 105, "Creates an aura that increases the attack damage and speed for all allied units" },
        { 122,
            "Permanently increases your hero's damage and hp when standing nearby (until a respawn). Stack to increase "
            "the range and effectiveness." },
        { 137,
            "A powerful turret that creates huge explosions of energy, damaging, slowing, and poisoning enemy units." },
        { 20, "Lorem ipsum dolor sit amet. This object does something cool." },
        { 86, "Lorem ipsum dolor sit amet. This object does something cool." },
    };
    for (const DescriptionCase& c : cases) {
        EXPECT_EQ(getBuildableObject(c.id)->description, c.text) << c.id;
    }
}

// One expected weapon. The row for id 77 has the same damage, range, piercing and cool-down that
// BuildableObjectTest turns into the .50 Cal description.
struct WeaponCase {
    int32_t id;
    // A listed 0 differs from an unlisted range: id 2 has 0, while ids 86 and 119 keep the initial
    // 999999.
    float range;
    // Used by weapons with an inner limit, such as id 79, which lists 150 to 800.
    float minRange;
    float minDamage;
    float maxDamage;
    float aoe;
    float force;
    float armorPiercing;
    // In seconds. The description shows short ones as a rate, so 0.4 reads as 2.5 per second.
    float coolDown;
    int32_t projectileType;
};

TEST_F(BuildableCatalogueTest, TurretWeaponsHoldTheirListedValues)
{
    // Unlisted values are the weapon's initial ones: range 999999, minRange 0, no force,
    // cool-down or projectile type.
    const WeaponCase cases[] = {
        { 2, 0, 0, 90, 100, 150, 1, 0.4f, 0, -1 },
        { 22, 400, 0, 0.5f, 1, 0, 0, 0, 0.2f, 1 },
        { 77, 750, 0, 14, 16, 0, 0, 0.3f, 0.4f, 1 },
        { 79, 800, 150, 60, 65, 150, 0.8f, 0.4f, 6, 19 },
        { 81, 1500, 700, 90, 100, 150, 0.65f, 0.4f, 8, 20 },
        { 86, 999999, 0, 240, 250, 200, 1.6f, 0.8f, 0, -1 },
        { 94, 750, 200, 14, 16, 200, 0, 1, 8, 27 },
        { 95, 800, 100, 20, 24, 150, 0.6f, 0.3f, 0.15f, 9 },
        { 119, 999999, 0, 160, 160, 400, 0, 1, 0, -1 },
        { 129, 10000, 0, 23, 25, 50, 0.5f, 0.5f, 10, 1 },
        { 130, 850, 0, 120, 130, 180, 1.6f, 0.8f, 8, 24 },
        { 136, 600, 0, 18, 20, 50, 0.7f, 0.4f, 2.5f, 1 },
    };
    // The weapon is checked for null before its fields are read, because many entries, the
    // placeholders among them, have none.
    for (const WeaponCase& c : cases) {
        GameWeapon* weapon = getBuildableObject(c.id)->weapon;
        ASSERT_NE(weapon, nullptr) << c.id;
        EXPECT_FLOAT_EQ(weapon->range, c.range) << c.id;
        EXPECT_FLOAT_EQ(weapon->minRange, c.minRange) << c.id;
        EXPECT_FLOAT_EQ(weapon->minDamage, c.minDamage) << c.id;
        EXPECT_FLOAT_EQ(weapon->maxDamage, c.maxDamage) << c.id;
        EXPECT_FLOAT_EQ(weapon->aoe, c.aoe) << c.id;
        EXPECT_FLOAT_EQ(weapon->force, c.force) << c.id;
        EXPECT_FLOAT_EQ(weapon->armorPiercing, c.armorPiercing) << c.id;
        EXPECT_FLOAT_EQ(weapon->coolDownDuration, c.coolDown) << c.id;
        EXPECT_EQ(weapon->projectileType, c.projectileType) << c.id;
    }
}

// Covers settings that have no column in WeaponCase, each on an entry that uses it.
TEST_F(BuildableCatalogueTest, FurtherWeaponSettingsAndSounds)
{
    GameWeapon* flamer = getBuildableObject(78)->weapon;
    EXPECT_FLOAT_EQ(flamer->rangeLimit, 250.0f);
    EXPECT_TRUE(flamer->impactFlag);
    EXPECT_EQ(flamer->loopSound, "attack_ranged_flame_thrower_loop.wav");
    // The flamer has a looping sound instead of start sounds, so code that plays a start sound
    // must cope with an empty list.
    EXPECT_TRUE(flamer->startSounds.empty());
    // Id 76 serves as the contrast to the flamer's short limit.
    EXPECT_FLOAT_EQ(getBuildableObject(76)->weapon->rangeLimit, 999999.0f);
    EXPECT_FLOAT_EQ(getBuildableObject(86)->weapon->catalogueFloats[0], 1.0f);

    GameWeapon* gas = getBuildableObject(94)->weapon;
    EXPECT_FLOAT_EQ(gas->spread, 100.0f);
    EXPECT_FLOAT_EQ(gas->slowChance, 0.75f);
    EXPECT_FLOAT_EQ(gas->slowDuration, 6.0f);
    EXPECT_FLOAT_EQ(gas->poisonChance, 1.0f);

    GameWeapon* launcher = getBuildableObject(95)->weapon;
    // Group size and reload time are what the description prints as Capacity and Reload Time.
    // Together with this weapon's 0.15 cool-down they describe eight quick shots followed by an 8
    // second reload.
    EXPECT_EQ(launcher->getGroupSize(), 8);
    EXPECT_FLOAT_EQ(launcher->reloadDuration, 8.0f);
    EXPECT_FLOAT_EQ(launcher->spread, 100.0f);

    EXPECT_FLOAT_EQ(getBuildableObject(119)->weapon->stunChance, 1.0f);
    EXPECT_FLOAT_EQ(getBuildableObject(119)->weapon->stunDuration, 8.0f);
    EXPECT_FLOAT_EQ(getBuildableObject(131)->weapon->stunDuration, 6.0f);
    EXPECT_FLOAT_EQ(getBuildableObject(135)->weapon->poisonChance, 0.3f);
    EXPECT_EQ(getBuildableObject(128)->weapon->loopSound, "attack_ranged_laser_loop.wav");
    // Vector equality checks length and order too, so adding or reordering a sound fails the test.
    EXPECT_EQ(getBuildableObject(117)->weapon->startSounds,
        (std::vector<std::string> { "attack_ranged_electric_shot5.wav", "attack_ranged_electric_shot6.wav",
            "attack_ranged_electric_shot7.wav" }));
    EXPECT_EQ(getBuildableObject(136)->weapon->startSounds,
        (std::vector<std::string> { "attack_ranged_dark5.wav", "attack_ranged_dark6.wav" }));
}

TEST_F(BuildableCatalogueTest, WeaponsNameTheirEntryAndItsKindAndFightForNoCommander)
{
    // The complete set of armed entries, 31 in all. The total counted over the table must match
    // this list and every id in it must have a weapon; together that proves no other entry is
    // armed. A new turret has to be added here.
    const int32_t armed[] = { 2, 3, 22, 76, 77, 78, 79, 80, 81, 85, 86, 92, 93, 94, 95, 97, 116, 117, 118, 119, 127,
        128, 129, 130, 131, 133, 135, 136, 137, 140, 141 };
    int weapons = 0;
    for (int32_t id = 0; id < 255; ++id) {
        BuildableObject* entry = getBuildableObject(id);
        if (entry != nullptr && entry->weapon != nullptr) {
            ++weapons;
        }
    }
    EXPECT_EQ(weapons, static_cast<int>(std::size(armed)));
    for (int32_t id : armed) {
        GameWeapon* weapon = getBuildableObject(id)->weapon;
        ASSERT_NE(weapon, nullptr) << id;
        EXPECT_EQ(weapon->identifier, id);
        // The weapon repeats the id and kind of its entry, because the same number can't be told
        // apart as add-on or block without the kind.
        EXPECT_EQ(weapon->entryKind, id <= 4 ? BUILDABLE_FACE_ADDON : BUILDABLE_BLOCK) << id;
        // -1 here is the "no commander" of the test's name: a template weapon belongs to nobody.
        EXPECT_EQ(weapon->ints[0], -1) << id;
        EXPECT_TRUE(weapon->canUse()) << id;
    }
}

// Both directions are disturbed: 77 is normally locked and 76 normally unlocked, so a rebuild that
// only locked or only unlocked entries would fail.
TEST_F(BuildableCatalogueTest, ARebuildReturnsUnlocksToTheirBuiltInState)
{
    BuildableObject* before = getBuildableObject(77);
    before->unlocked = true;
    getBuildableObject(76)->unlocked = false;
    buildBuildableCatalogue();
    // Looked up again, since a pointer taken before the rebuild can't be relied on to refer to the
    // current entry.
    EXPECT_FALSE(getBuildableObject(77)->unlocked);
    EXPECT_TRUE(getBuildableObject(76)->unlocked);
}

TEST_F(BuildableCatalogueTest, ResetWithClearCountsEmptiesCountsAndRestoresEnabled)
{
    getBuildableObject(76)->enabled = false;
    // Only the default is changed; enabled itself stays true until a clearing reset copies the
    // default over it.
    getBuildableObject(77)->enabledByDefault = false;
    addBuiltCount(76, 0);
    // Passing false must leave both the enabled state and the count of 1 alone.
    resetBuildableCatalogue(false);
    EXPECT_FALSE(getBuildableObject(76)->enabled);
    EXPECT_EQ(getBuildableObject(76)->getBuiltCount(0), 1);

    // Passing true restores enabled from enabledByDefault, so 76 comes back on and 77 goes off,
    // and it empties the built counts.
    resetBuildableCatalogue(true);
    EXPECT_TRUE(getBuildableObject(76)->enabled);
    EXPECT_FALSE(getBuildableObject(77)->enabled);
    EXPECT_EQ(getBuildableObject(76)->getBuiltCount(0), 0);

    // The unrestricted flag overrides the default: 77 still has enabledByDefault set to false, yet
    // ends up enabled.
    setUnrestrictedBuild(true);
    resetBuildableCatalogue(true);
    EXPECT_TRUE(getBuildableObject(77)->enabled);
}

TEST_F(BuildableCatalogueTest, ResetMakesAFiredWeaponReadyAgain)
{
    // This pointer is used again after the reset, so a reset has to work on the existing weapon
    // and not replace it, unlike a rebuild.
    GameWeapon* weapon = getBuildableObject(80)->weapon;
    ASSERT_TRUE(weapon->use());
    EXPECT_FALSE(weapon->canUse());
    // Even the reset that keeps counts and enabled states must make the weapon ready; no game time
    // passes in between.
    resetBuildableCatalogue(false);
    EXPECT_TRUE(weapon->canUse());
}

TEST_F(BuildableCatalogueTest, WithoutATableEveryLookupIsEmpty)
{
    releaseBuildableCatalogue();
    EXPECT_EQ(getBuildableObject(20), nullptr);
    // Has no result to check: the call only has to return when there is no table to walk.
    resetBuildableCatalogue(true);
}

} // namespace
