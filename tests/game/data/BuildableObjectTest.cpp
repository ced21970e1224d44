/*
 * These tests construct single BuildableObject entries by hand, without the catalogue, and check
 * their defaults, locking, costs, built counts and model loading. About half of them compare the
 * text of getDescriptionText, which joins lines about the entry's weapon with lines about its
 * block, the latter supplied by a replaceable source function. Counts, currencies, that source and
 * the loaded-model records are shared between tests, so the fixture clears them.
 */
#include "game/data/BuildableObject.h"

#include "GameDataTestSupport.h"
#include "TestModelFiles.h"
#include "engine/graphics/ModelData.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"

#include <gtest/gtest.h>

namespace {

class BuildableObjectTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        clearBuiltCounts();
        // Forgets models kept loaded by earlier tests, which would otherwise upset the
        // isKeptLoaded checks.
        ModelData::resetForTest();
    }
    void TearDown() override
    {
        // The empty argument removes the source a test installed, so its block lines don't show up
        // in later descriptions.
        setBlockDescriptionSource({});
        clearBuiltCounts();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }

    // An entry whose template weapon is set up by `setUp`.
    template <typename SetUpWeapon> std::string weaponText(SetUpWeapon setUp)
    {
        // With no block source installed, the text consists of weapon lines alone, which lets
        // callers compare the whole string.
        BuildableObject entry(60);
        entry.kind = BUILDABLE_BLOCK;
        entry.weapon = new GameWeapon();
        // The callback gets the weapon by reference, so its changes land in the entry's own
        // weapon; what it doesn't touch keeps the constructor's value.
        setUp(*entry.weapon);
        return entry.getDescriptionText();
    }
};

} // namespace

TEST_F(BuildableObjectTest, ANewEntryHasItsDefaultsAndKey)
{
    BuildableObject entry(5);
    EXPECT_EQ(entry.kind, -1);
    EXPECT_EQ(entry.category, -1);
    EXPECT_EQ(entry.race, 100);
    EXPECT_EQ(entry.requiredLevel, 1);
    EXPECT_TRUE(entry.unlocked && entry.enabled && entry.selectable);
    EXPECT_EQ(entry.getIntProperty("Stats"), 1);
    EXPECT_EQ(entry.getIntProperty("Usable"), 1);
    // The kind starts at -1 and takes part in the key, so it is set first. Add-on 5 then gets key
    // 10005, and shortObjectId turns that back into 5.
    entry.kind = BUILDABLE_FACE_ADDON;
    EXPECT_EQ(entry.getUniqueKey(), 10005);
    EXPECT_EQ(shortObjectId(10005), 5);
}

TEST_F(BuildableObjectTest, UnlockFollowsTheUnlockLevel)
{
    BuildableObject entry(1);
    for (const auto& [level, unlocked] : { std::pair { 0, true }, std::pair { -2, true }, std::pair { 1, false } }) {
        entry.unlockLevel = level;
        // Assigning unlockLevel doesn't touch unlocked; this call recomputes it. Zero and negative
        // levels both unlock.
        entry.resetUnlocked();
        EXPECT_EQ(entry.unlocked, unlocked) << level;
    }
}

TEST_F(BuildableObjectTest, BuiltCountsArePerPlayerAndVanishAtZero)
{
    // Counts are kept by object id outside the entry, so an entry with id 33 sees what
    // addBuiltCount(33, ...) recorded.
    BuildableObject entry(33);
    addBuiltCount(33, 2);
    addBuiltCount(33, 2);
    // Player -1 means nobody: the call is accepted but nothing is counted.
    addBuiltCount(33, -1);
    EXPECT_EQ(entry.getBuiltCount(2), 2);
    EXPECT_EQ(entry.getBuiltCount(-1), 0);
    removeBuiltCount(33, 2);
    EXPECT_EQ(entry.getBuiltCount(2), 1);
    removeBuiltCount(33, 2);
    EXPECT_EQ(entry.getBuiltCount(2), 0);
    // At zero the player's record is gone altogether and doesn't linger as a 0.
    EXPECT_FALSE(hasBuiltCounts(2));
    // Removing once more with nothing counted must be harmless.
    removeBuiltCount(33, 2);
}

TEST_F(BuildableObjectTest, CostsUseMineralsAndRareMinerals)
{
    BuildableObject entry(8);
    entry.buildCost->set("minerals", 15);
    entry.buildCost->set("rare_minerals", 2);
    // Half of 15 is 7.5 and comes back as 8, so the scaled cost is not cut down to a whole number;
    // half of 2 is exactly 1.
    const std::unique_ptr<GameCurrencyAmount> half = entry.getCostAmount(0, 0.5f);
    EXPECT_EQ(half->get("minerals"), 8);
    EXPECT_EQ(half->get("rare_minerals"), 1);
    EXPECT_FALSE(entry.canAfford(-1));
    addPlayerCurrency("minerals", 20, -1);
    // 20 minerals cover the 15 needed, but the rare minerals are still missing: every currency in
    // the cost has to be covered.
    EXPECT_FALSE(entry.canAfford(-1));
    addPlayerCurrency("rare_minerals", 2, -1);
    // Paying takes 15 of 20 minerals and both rare minerals, leaving 5 and 0, so the second
    // attempt below fails.
    EXPECT_TRUE(entry.payCost(-1));
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 5);
    EXPECT_EQ(getPlayerCurrency("rare_minerals", -1), 0);
    EXPECT_FALSE(entry.payCost(-1));
}

TEST_F(BuildableObjectTest, TheFiftyCalDescriptionReadsAsTheBuildWindowShowsIt)
{
    const std::string text = weaponText([](GameWeapon& weapon) {
        weapon.minDamage = 14.0f;
        weapon.maxDamage = 16.0f;
        weapon.range = 750.0f;
        weapon.armorPiercing = 0.3f;
        weapon.coolDownDuration = 0.4f;
    });
    // A block is 50 units wide, so range 750 reads as 15 blocks, and a 0.4 second cool-down
    // becomes 1 / 0.4 = 2.5 per second.
    EXPECT_EQ(text,
        "Damage: 14.0-16.0\n"
        "Range: 15 blocks\n"
        "Armor Piercing: Medium\n"
        "Rate of Fire: 2.5/sec\n");
}

TEST_F(BuildableObjectTest, ArmorPiercingGradesCompareTheWidenedFloat)
{
    struct Case {
        float piercing;
        const char* grade;
    };
    // As a double, 0.3f is about 0.30000001, just above 0.3, and so already counts as Medium. 0.6f
    // and 0.8f likewise land just above their limits. Comparing against float limits instead could
    // move these edge values down a grade.
    const Case cases[]
        = { { 0.25f, "Low" }, { 0.3f, "Medium" }, { 0.6f, "High" }, { 0.8f, "Very High" }, { 0.9f, "Very High" } };
    for (const Case& c : cases) {
        const std::string text = weaponText([&](GameWeapon& weapon) {
            weapon.minDamage = 1.0f;
            weapon.range = 0.0f;
            weapon.armorPiercing = c.piercing;
        });
        // The label before the grade and the line break after it pin the whole line, so "High"
        // can't match "Very High".
        EXPECT_NE(text.find(std::string("Armor Piercing: ") + c.grade + "\n"), std::string::npos) << c.piercing;
    }
}

TEST_F(BuildableObjectTest, RateCapacityAndChanceLinesFollowTheirRules)
{
    struct Case {
        float coolDown;
        float groupSize;
        const char* expected;
    };
    // Cool-downs above one second are shown as a duration, shorter ones as a rate, and exactly 1.0
    // counts as a rate. A group size of 0 prints no capacity lines, and a size of 1 drops the
    // rate, since every shot is followed by a reload.
    const Case cases[] = {
        { 6.0f, 0.0f, "Rate of Fire: 6.0 secs\n" },
        { 1.0f, 0.0f, "Rate of Fire: 1.0/sec\n" },
        { 0.5f, 1.0f, "Capacity: 1\nReload Time: 1.5 secs\n" },
        { 0.5f, 4.0f, "Rate of Fire: 2.0/sec\nCapacity: 4\nReload Time: 1.5 secs\n" },
    };
    for (const Case& c : cases) {
        const std::string text = weaponText([&](GameWeapon& weapon) {
            // Range 0 suppresses the Range line, leaving only the timing lines to compare.
            weapon.range = 0.0f;
            weapon.coolDownDuration = c.coolDown;
            weapon.groupSize = c.groupSize;
            weapon.reloadDuration = 1.5f;
        });
        EXPECT_EQ(text, c.expected) << c.coolDown << " " << c.groupSize;
    }
    // 50 units give the singular "1 block" and 75 give "1.5 blocks". The cool-down is left alone,
    // so no rate line appears.
    EXPECT_EQ(weaponText([](GameWeapon& weapon) {
        weapon.range = 50.0f;
        weapon.flags[1] = 1;
        weapon.aoe = 75.0f;
        weapon.slowChance = 0.25f;
        weapon.stunChance = 0.1f;
    }),
        "Range: 1 block\nAOE Radius: 1.5 blocks\nSlow Chance: 25% (per attack)\nStun Chance: 10% (per attack)\n");
}

TEST_F(BuildableObjectTest, ALockedEntryHasNoDescription)
{
    BuildableObject entry(60);
    entry.weapon = new GameWeapon();
    // Damage alone would produce a line, so the empty result comes from the lock.
    entry.weapon->minDamage = 5.0f;
    entry.unlocked = false;
    EXPECT_EQ(entry.getDescriptionText(), "");
}

TEST_F(BuildableObjectTest, BlockLinesComeFromTheBlockOfTheEntrysType)
{
    // The source receives the entry's id as the block type and returns nothing for types it
    // doesn't know.
    setBlockDescriptionSource([](int32_t type) -> std::optional<BlockDescriptionFacts> {
        BlockDescriptionFacts facts;
        facts.hitPoints = 1500.0f;
        facts.hasPower = true;
        if (type == 91) {
            facts.powerProvided = 3.0f;
            facts.role = BLOCK_ROLE_POWER_GRID;
            // Shown in blocks of 50 units: 50 by 300 becomes 1x6.
            facts.powerRangeX = 50.0f;
            facts.powerRangeZ = 300.0f;
        } else if (type == 92) {
            facts.powerNeeded = 1.0f;
            facts.role = BLOCK_ROLE_FOOD;
            facts.nourishment = 200;
        } else {
            return std::nullopt;
        }
        return facts;
    });
    BuildableObject grid(91);
    grid.kind = BUILDABLE_BLOCK;
    EXPECT_EQ(grid.getDescriptionText(), "HP: 1,500\nPower: 3 units provided\nPower Range: 1x6 blocks\n");
    BuildableObject farm(92);
    farm.kind = BUILDABLE_BLOCK;
    EXPECT_EQ(farm.getDescriptionText(), "HP: 1,500\nPower: 1 unit needed\nNourishment: 200 HP\n");
    BuildableObject none(93);
    none.kind = BUILDABLE_BLOCK;
    // No facts and no weapon give an empty text, without stray headings.
    EXPECT_EQ(none.getDescriptionText(), "");
}

TEST_F(BuildableObjectTest, OnlyModelFilesAreKeptLoaded)
{
    // Kept in a named variable so that the folder with its test model lasts until the end of the
    // test.
    const TestModelFolder models({ "tower.pmb2" });
    BuildableObject entry(1);
    entry.modelFiles = { "tower.pmb2", "tower.png" };
    // Skips the listed image file; only the model is marked as kept, and releaseModels below
    // undoes that mark.
    entry.retainModels();
    EXPECT_TRUE(ModelData::isKeptLoaded("tower.pmb2"));
    EXPECT_FALSE(ModelData::isKeptLoaded("tower.png"));
    entry.releaseModels();
    EXPECT_FALSE(ModelData::isKeptLoaded("tower.pmb2"));
}
