/*
 * Checks the unit type table, the values that race and rank give a type, the rules for its
 * equipment, and the saving of loadouts. The fixture builds the equipment and unit type catalogues
 * anew for each test and points the data store at a temporary folder, so nothing is read from or
 * written to real saves. Table entries are borrowed pointers, while types made by a test are held
 * by Owned. Many expected values follow from slots, which grow with rank: two, three and four for
 * ranks 1 to 3.
 */
#include "game/data/NPCUnitType.h"

#include "GameDataTestSupport.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Types are ended through destroy rather than delete. Null results, as for an unknown hero id,
// never reach this call.
struct DestroyNow {
    void operator()(NPCUnitType* t) const { t->destroy(false); }
};
using Owned = std::unique_ptr<NPCUnitType, DestroyNow>;

class NPCUnitTypeTest : public GameDataTest {
protected:
    // The order matters. Storage is reset and redirected before a section is chosen, the currency
    // exists before hero types are priced in it, and the scale hook is in place before the build
    // that reports scales to it. Equipment comes before the unit types because their starting
    // items are taken from it.
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetFileSystemForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        DataManager::setSection("Corvane.Player.tester");
        resetCurrenciesForTests();
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        setModelScaleHook([this](const std::string& model, float scale) { scales[model] = scale; });
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
    }
    void TearDown() override
    {
        // Unit types hold pointers to equipment, so they are released before the equipment
        // catalogue.
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        // The hook captures this fixture, so it must be gone before the fixture is.
        setModelScaleHook({});
        resetCurrenciesForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
        GameDataTest::TearDown();
    }
    // Keeps the order of the list, which the tests rely on: new items go to the end, and a lowered
    // rank takes items from there.
    static std::vector<int32_t> idsOf(const NPCUnitType& type)
    {
        std::vector<int32_t> ids;
        for (const CharacterEquipmentObject* item : type.equipment) {
            ids.push_back(item->id);
        }
        return ids;
    }
    // A bare type of the race and rank, as the commanders make their own.
    static Owned bareType(int32_t id, int32_t race, int32_t rank)
    {
        Owned type(new NPCUnitType(id));
        type->setRace(race);
        type->setRank(rank);
        return type;
    }

    TempFolder documents;
    std::map<std::string, float> scales;
};

} // namespace

TEST_F(NPCUnitTypeTest, TheTableHoldsFifteenHeroesAndFortyNineUnits)
{
    // Ids run from 0 to 148, which makes 149 places, but only 15 + 49 = 64 of them are filled.
    EXPECT_EQ(getUnitTypeTableSize(), 149);
    int32_t heroes = 0;
    int32_t units = 0;
    for (int32_t id = 0; id <= UNIT_TYPE_TABLE_LAST_ID; ++id) {
        if (const NPCUnitType* type = getNPCUnitType(id)) {
            (type->category == CATEGORY_HERO_TYPE ? heroes : units) += 1;
            // The id alone separates the two groups: hero types lie at 29 or below, other units
            // above.
            EXPECT_EQ(type->category == CATEGORY_HERO_TYPE, id <= 29) << id;
        }
    }
    EXPECT_EQ(heroes, 15);
    EXPECT_EQ(units, 49);
    // Both kinds of miss give null: ids outside the table, such as -1 and 149, and empty places
    // inside it, such as 3 and 99.
    for (int32_t id : { -1, 3, 29, 30, 99, 149, 255 }) {
        EXPECT_EQ(getNPCUnitType(id), nullptr) << id;
    }
}

TEST_F(NPCUnitTypeTest, HeroTypesAreUnlockedOrBoughtForRareMinerals)
{
    EXPECT_EQ(createHeroUnitType(3, -1), nullptr);
    Owned general(createHeroUnitType(0, -1));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->name, "General");
    EXPECT_EQ(general->category, 15);
    EXPECT_EQ(general->race, 0);
    EXPECT_TRUE(general->unlocked);
    // A search from the end that may start only at position 0 finds a match just when the text
    // begins with the phrase.
    EXPECT_EQ(general->description.rfind("Generals are veteran leaders", 0), 0u);
    Owned engineer(createHeroUnitType(1, 2));
    EXPECT_EQ(engineer->name, "Engineer");
    EXPECT_FALSE(engineer->unlocked);
    EXPECT_EQ(engineer->unlockLevel, 1);
    // The General is free from the start; the Engineer costs 5000 and also names an unlock level.
    EXPECT_EQ(engineer->unlockPrice->get("rare_minerals"), 5000);
    EXPECT_EQ(engineer->ownerPlayer, 2);
    EXPECT_EQ(engineer->getSquadSize(), 3);
    EXPECT_FLOAT_EQ(engineer->getSpawnTime(1), 15.0f);
}

TEST_F(NPCUnitTypeTest, RowsSpotChecked)
{
    struct Case {
        int32_t id;
        const char* name;
        int32_t race;
        bool hidden;
        int32_t rank;
        int32_t squad;
        float spawn;
        int32_t aiMode;
        int32_t slots;
        const char* model;
    };
    // The rows mix races, ranks and hidden types, and include a type with no race and a squad of
    // eight. The rank column is compared with both requiredLevel and level, which agree for table
    // entries.
    const Case cases[] = {
        { 26, "Psychic", 4, false, 1, 3, 15, 0, 2, "blockoid_hero_psyker.pmb2" },
        { 100, "Block Man", 0, true, 1, 3, 15, 0, 2, "human_creep.pmb2" },
        { 107, "Block Man", 0, false, 3, 3, 22, 0, 4, "human_creep.pmb2" },
        { 109, "Bodyguard", 0, true, 3, 3, 22, 5, 4, "human_creep.pmb2" },
        { 121, "Goblock", 1, true, 1, 1, 0.1f, 0, 2, "goblock_beast.pmb2" },
        { 128, "Brute", RACE_NONE, true, 1, 1, 0.1f, 0, 2, "zomblock_hero_brute.pmb2" },
        { 129, "Zomblock", 2, true, 2, 1, 18, 5, 3, "zomblock_creep.pmb2" },
        { 130, "Zomblock", 2, true, 1, 8, 15, 0, 2, "zomblock_creep.pmb2" },
        { 138, "Viravadi", 3, false, 3, 1, 7, 0, 4, "viravadi_creep.pmb2" },
        { 148, "Blockoid", 4, false, 3, 1, 22, 0, 4, "blockoid_creep.pmb2" },
    };
    for (const Case& c : cases) {
        const NPCUnitType* t = getNPCUnitType(c.id);
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(t->name, c.name) << c.id;
        EXPECT_EQ(t->race, c.race) << c.id;
        EXPECT_EQ(t->hidden, c.hidden) << c.id;
        EXPECT_EQ(t->requiredLevel, c.rank) << c.id;
        EXPECT_EQ(t->level, c.rank) << c.id;
        EXPECT_EQ(t->squadSize, c.squad) << c.id;
        EXPECT_FLOAT_EQ(t->spawnTime, c.spawn) << c.id;
        EXPECT_EQ(t->aiMode, c.aiMode) << c.id;
        EXPECT_EQ(t->slotCount, c.slots) << c.id;
        EXPECT_EQ(t->model, c.model) << c.id;
    }
    EXPECT_FLOAT_EQ(scales["human_hero_general.pmb2"], 1.2f);
    EXPECT_FLOAT_EQ(scales["viravadi_hero_leader.pmb2"], 1.8f);
    EXPECT_FLOAT_EQ(scales["goblock_beast.pmb2"], 1.3f);
    // Models without a scale of their own are not reported to the hook. The check uses count
    // because indexing the map would insert the missing key.
    EXPECT_EQ(scales.count("human_creep.pmb2"), 0u);
}

// Starting equipment passes through the same checks as items added later, so a type can end up
// with fewer items than its row lists. The result keeps the order in which the items were added.
TEST_F(NPCUnitTypeTest, InitialEquipmentFollowsTheAddingRules)
{
    struct Case {
        int32_t id;
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        { 101, { 2, 0, 16 } },
        { 107, { 7, 1, 9, 13 } },
        // The Laserpack comes with the Disintegrator; the listed one is a duplicate.
        { 117, { 35, 42, 26 } },
        // 132 is not in the table.
        { 127, { 92, 82, 85 } },
        { 148, { 120, 118, 113, 112 } },
        { 100, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(*getNPCUnitType(c.id)), c.items) << c.id;
    }
    NPCUnitType* sniper = getNPCUnitType(117);
    // The size is 4 - 2 = 2: the cost of an item is taken from the squad when the size is asked
    // for.
    EXPECT_EQ(sniper->getSquadSize(), 2) << "the Disintegrator costs two units of four";
}

// Race sets the squad size and the points, rank sets the slots, and the spawn time depends on
// both. For race 0 it is 15 at rank 1 and 22 at rank 3, while race 3 is much quicker with 7 at
// rank 3.
TEST_F(NPCUnitTypeTest, RaceAndRankSetTheCreepValues)
{
    struct Case {
        int32_t race;
        int32_t rank;
        float spawn;
        int32_t squad;
        int32_t points;
        int32_t slots;
    };
    const Case cases[] = {
        { 0, 1, 15, 3, 30, 2 },
        { 0, 3, 22, 3, 30, 4 },
        { 1, 2, 18, 4, 22, 3 },
        { 3, 2, 6, 1, 30, 3 },
        { 3, 3, 7, 1, 30, 4 },
        { 4, 1, 15, 1, 90, 2 },
    };
    for (const Case& c : cases) {
        Owned t = bareType(150, c.race, c.rank);
        EXPECT_FLOAT_EQ(t->spawnTime, c.spawn) << c.race << "/" << c.rank;
        EXPECT_EQ(t->squadSize, c.squad);
        EXPECT_EQ(t->points, c.points);
        EXPECT_EQ(t->slotCount, c.slots);
    }
    Owned hero(new NPCUnitType(5));
    // The category has to be set before the race, since it decides whether setRace may replace the
    // spawn time.
    hero->category = CATEGORY_HERO_TYPE;
    hero->setRace(0);
    EXPECT_FLOAT_EQ(hero->spawnTime, 20.0f) << "hero types keep their own spawn time";
}

// Setting a rank raises the present spawn time instead of working it out afresh. Rank 2 turns 15
// into 18, and rank 2 again turns 18 into 22. A caller that repeats setRank therefore slows the
// unit further.
TEST_F(NPCUnitTypeTest, RepeatedRanksAccumulateAndTheRankIsClamped)
{
    Owned t = bareType(150, 0, 2);
    EXPECT_FLOAT_EQ(t->spawnTime, 18.0f);
    t->setRank(2);
    EXPECT_FLOAT_EQ(t->spawnTime, 22.0f);
    // The required level is held at 3 while level keeps the 7 it was given. The step to 33 starts
    // from the 22 already reached.
    t->setRank(7);
    EXPECT_EQ(t->requiredLevel, 3);
    EXPECT_EQ(t->level, 7);
    EXPECT_FLOAT_EQ(t->spawnTime, 33.0f);
}

TEST_F(NPCUnitTypeTest, SpawnTimeAndSquadSizeWithBonuses)
{
    Owned t = bareType(150, 0, 1);
    EXPECT_FLOAT_EQ(t->getSpawnTime(1), 15.0f);
    // Asking for 4 instead of 1 adds 12 seconds to the base of 15.
    EXPECT_FLOAT_EQ(t->getSpawnTime(4), 27.0f);
    t->spawnTimeBonus = -20.0f;
    // 15 - 20 would be negative, so the time stops at 1.
    EXPECT_FLOAT_EQ(t->getSpawnTime(0), 1.0f);
    t->squadSize = 1;
    t->squadBonus = -3;
    // 1 - 3 would be -2; a squad keeps at least one member.
    EXPECT_EQ(t->getSquadSize(), 1);
}

// A refused item returns null and leaves the list unchanged. Rank 3 gives four slots, so items 0,
// 1, 8 and 16 fill them and item 14 finds no room.
TEST_F(NPCUnitTypeTest, AddingRefusesOtherRacesDuplicatesAndFullSlots)
{
    Owned t = bareType(150, 0, 3);
    EXPECT_EQ(t->addEquipment(29, false), nullptr) << "a goblock sword";
    EXPECT_NE(t->addEquipment(0, false), nullptr);
    EXPECT_EQ(t->addEquipment(0, false), nullptr) << "a duplicate";
    EXPECT_NE(t->addEquipment(1, false), nullptr);
    EXPECT_NE(t->addEquipment(8, false), nullptr);
    EXPECT_NE(t->addEquipment(16, false), nullptr);
    EXPECT_EQ(t->addEquipment(14, false), nullptr) << "a fifth item";
    // Permission to replace does not help an id that no equipment has.
    EXPECT_EQ(t->addEquipment(999, true), nullptr);
    EXPECT_EQ(t->equipment.size(), 4u);
    // The four accepted items add their times in turn, 12 in all; the refused ones add nothing.
    EXPECT_FLOAT_EQ(t->spawnTimeBonus, 3.0f + 5.0f + 2.0f + 2.0f);
}

TEST_F(NPCUnitTypeTest, ReplacingSwapsTheCompetingWeapon)
{
    Owned t = bareType(150, 0, 1);
    ASSERT_NE(t->addEquipment(3, false), nullptr);
    ASSERT_NE(t->addEquipment(8, false), nullptr);
    // Both slots of rank 1 are taken, so the rifle fits only because item 3 leaves first. It joins
    // at the end of the list, and the bonuses keep no trace of the removed item: 2 for item 8 and
    // 8 for the rifle.
    ASSERT_NE(t->addEquipment(5, true), nullptr) << "the rifle replaces the machine gun";
    EXPECT_EQ(idsOf(*t), (std::vector<int32_t> { 8, 5 }));
    EXPECT_EQ(t->squadBonus, -1);
    EXPECT_FLOAT_EQ(t->spawnTimeBonus, 2.0f + 8.0f);
}

TEST_F(NPCUnitTypeTest, CompanionsComeAndGoTogether)
{
    Owned small = bareType(150, 1, 1);
    ASSERT_NE(small->addEquipment(26, false), nullptr);
    // Item 35 brings item 42 with it and so needs two slots. Only one of two is free, and the pair
    // is refused as a whole rather than added by half.
    EXPECT_EQ(small->addEquipment(35, false), nullptr) << "no room for the Laserpack";
    Owned t = bareType(150, 1, 2);
    ASSERT_NE(t->addEquipment(35, false), nullptr);
    EXPECT_EQ(idsOf(*t), (std::vector<int32_t> { 35, 42 }));
    // Removing the companion takes the main item away too, and both bonuses return to 0. A second
    // removal finds nothing and returns false.
    EXPECT_TRUE(t->removeEquipment(42));
    EXPECT_TRUE(t->equipment.empty());
    EXPECT_EQ(t->squadBonus, 0);
    EXPECT_FLOAT_EQ(t->spawnTimeBonus, 0.0f);
    EXPECT_FALSE(t->removeEquipment(42));
}

// Item 15 sets the override and item 0 has none, so adding and removing item 0 leaves it at 1. It
// falls back to -1 once no item with an override remains.
TEST_F(NPCUnitTypeTest, TheOverrideFollowsTheLastItemWithOne)
{
    Owned t = bareType(150, 0, 3);
    t->addEquipment(15, false);
    EXPECT_EQ(t->equipmentOverride, 1);
    t->addEquipment(0, false);
    t->removeEquipment(0);
    EXPECT_EQ(t->equipmentOverride, 1);
    t->removeEquipment(15);
    EXPECT_EQ(t->equipmentOverride, -1);
}

TEST_F(NPCUnitTypeTest, LoweringTheRankDropsTheLastItems)
{
    Owned t = bareType(150, 0, 3);
    for (int32_t item : { 0, 1, 8, 16 }) {
        ASSERT_NE(t->addEquipment(item, false), nullptr);
    }
    // Four slots become two, and the items added last, 8 and 16, are the ones that go.
    t->setRank(1);
    EXPECT_EQ(idsOf(*t), (std::vector<int32_t> { 0, 1 }));
    t->removeAllEquipment();
    EXPECT_TRUE(t->equipment.empty());
}

// Keys are made of the type id, the rank, the loadout number and a field, as in unit100.3.1.id.
// The same loadout number therefore holds a separate set of items for each rank.
TEST_F(NPCUnitTypeTest, LoadoutsRoundTripOnlyForTheBaseType)
{
    Owned base(createRaceLeaderHero(0, -1));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->id, 100);
    base->setRank(3);
    for (int32_t item : { 3, 8, 13 }) {
        ASSERT_NE(base->addEquipment(item, false), nullptr);
    }
    base->saveLoadout(1);
    EXPECT_EQ(DataManager::getInt("unit100.3.1.id"), 100);
    EXPECT_EQ(DataManager::getInt("unit100.3.1.equipment2"), 13);
    Owned small(createRaceLeaderHero(0, -1));
    // Loading returns 0 when nothing is stored under the number.
    EXPECT_EQ(small->loadLoadout(5), 0);
    EXPECT_EQ(small->loadLoadout(1), 0) << "rank 1 reads its own prefix";
    small->setRank(3);
    small->setRank(1);
    // These keys are written by hand to store three items at rank 1, one more than its two slots
    // can take; loading still succeeds and drops the third.
    DataManager::setInt("unit100.1.1.id", 100);
    DataManager::setInt("unit100.1.1.equipment0", 3);
    DataManager::setInt("unit100.1.1.equipment1", 8);
    DataManager::setInt("unit100.1.1.equipment2", 13);
    EXPECT_EQ(small->loadLoadout(1), 1);
    EXPECT_EQ(idsOf(*small), (std::vector<int32_t> { 3, 8 })) << "two slots take the first two";

    // Type 101 shares its race with base type 100 but is not the base itself, so saving writes no
    // keys and loading returns 0.
    Owned other(createHeroUnitType(101, -1));
    other->saveLoadout(1);
    EXPECT_FALSE(DataManager::hasKey("unit101.2.1.id"));
    EXPECT_EQ(other->loadLoadout(1), 0);
}

TEST_F(NPCUnitTypeTest, SavingALoadoutErasesOnlyItsOwnKeys)
{
    Owned base(createRaceLeaderHero(1, -1));
    // A leftover from a longer loadout: if saving did not erase it first, a later load would bring
    // the old item back.
    DataManager::setInt("unit110.1.1.equipment5", 29);
    // Loadout 10 is here because its number begins with 1. Erasing must match the whole number, or
    // saving loadout 1 would remove these keys as well.
    DataManager::setInt("unit110.1.10.id", 110);
    DataManager::setInt("unit110.1.10.equipment0", 29);
    base->addEquipment(29, false);
    base->saveLoadout(1);
    EXPECT_FALSE(DataManager::hasKey("unit110.1.1.equipment5"));
    EXPECT_EQ(DataManager::getInt("unit110.1.1.equipment0"), 29);
    EXPECT_TRUE(DataManager::hasKey("unit110.1.10.id"));
    EXPECT_TRUE(DataManager::hasKey("unit110.1.10.equipment0"));
    // Clearing covers all ranks and numbers of the type, so no key starting with its prefix is
    // left.
    base->clearSavedLoadout();
    EXPECT_TRUE(DataManager::getKeysInCurrentSection("unit110.").empty());
}

TEST_F(NPCUnitTypeTest, BadStoredLoadoutsAreSkipped)
{
    Owned base(createRaceLeaderHero(2, -1));
    DataManager::setString("unit122.1.0.id", "122");
    DataManager::setString("unit122.1.0.equipment0", "not a number");
    DataManager::setString("unit122.1.0.equipment1", "-5");
    // The load counts as successful because the stored id matches, even though neither item can be
    // added. The unreadable text is taken as 0, which is an item of another race.
    EXPECT_EQ(base->loadLoadout(0), 1);
    EXPECT_TRUE(base->equipment.empty()) << "0 is a human item, -5 no item";
}

TEST_F(NPCUnitTypeTest, RaceBaseTypesAndCustomIds)
{
    struct Case {
        int32_t race;
        int32_t base;
    };
    // Races 5 and -1 lie outside the known range. The value 100 is a base type id, not a race, and
    // must not be mistaken for one.
    for (const Case& c : { Case { 0, 100 }, Case { 1, 110 }, Case { 2, 122 }, Case { 3, 131 }, Case { 4, 140 },
             Case { 5, -1 }, Case { -1, -1 }, Case { 100, -1 } }) {
        EXPECT_EQ(getRaceBaseUnitTypeId(c.race), c.base) << c.race;
    }
    EXPECT_EQ(createRaceLeaderHero(5, -1), nullptr);
    EXPECT_EQ(nextCustomUnitTypeId(), -1);
    Owned t(new NPCUnitType(150));
    EXPECT_EQ(t->spareQueryA(), 0);
    EXPECT_EQ(t->name, "Standard Unit");
    EXPECT_EQ(t->kind, 6);
}

// A player-made type enters the table only under an id of the table; any other id leaves the
// table as it was.
TEST_F(NPCUnitTypeTest, APlayerMadeTypeEntersOnlyUnderAnIdOfTheTable)
{
    const int32_t size = getUnitTypeTableSize();
    EXPECT_EQ(nextCustomUnitTypeId(), NO_CUSTOM_UNIT_TYPE_ID);
    // The ids tried are the one that means none, the first place past the end, and one far beyond
    // it. The size is checked each time, so the table must not grow to make room.
    for (const int32_t id : { NO_CUSTOM_UNIT_TYPE_ID, size, size + 100 }) {
        EXPECT_FALSE(enterNPCUnitType(id, std::unique_ptr<NPCUnitType>(createRaceLeaderHero(0, -1)))) << id;
        EXPECT_EQ(getUnitTypeTableSize(), size);
    }
    auto made = std::unique_ptr<NPCUnitType>(createRaceLeaderHero(0, -1));
    made->name = "Brutes";
    // Taken before the move, since made is empty afterwards and the address is needed to show that
    // the table holds this same object.
    const NPCUnitType* entered = made.get();
    // The last place already holds a type, and the new one takes it over while the size stays the
    // same.
    ASSERT_TRUE(enterNPCUnitType(UNIT_TYPE_TABLE_LAST_ID, std::move(made)));
    EXPECT_EQ(getNPCUnitType(UNIT_TYPE_TABLE_LAST_ID), entered);
    EXPECT_EQ(getUnitTypeTableSize(), size);
}
