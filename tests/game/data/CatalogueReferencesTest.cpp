// Checks that the catalogues' references to each other name entries that exist.
#include "GameDataTestSupport.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"

#include <gtest/gtest.h>

namespace {

// Builds the currencies and catalogues afresh for each test and tears them down again, so a test
// may change or look up entries without affecting the next one.
class CatalogueReferencesTest : public GameDataTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before any catalogue is built and its tear-down after the last one
        // is released, so the catalogues live entirely inside the base fixture's lifetime.
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        // The scale hook takes a do-nothing function while equipment is built; TearDown puts an
        // empty one back once the equipment is released.
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
    }
    void TearDown() override
    {
        // Releases run in the reverse of the build order. Unit types hold pointers to the
        // equipment catalogue's own entries, so they have to go before the equipment does.
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        releaseHeroAbilityCatalogue();
        releaseUsableItemCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

// Looks each ability up by name, then follows its placedObjectId into the buildable catalogue.
// Both the id and the block's name are compared, so renumbering either catalogue alone shows up
// here.
TEST_F(CatalogueReferencesTest, PlacedObjectsAreTheBlocksTheAbilitiesDescribe)
{
    struct Placed {
        const char* ability;
        int32_t block;
        const char* blockName;
    };
    const Placed cases[] = {
        { "Turret Kit", 85, "Machine Gun" },
        { "Demo Pack", 86, "Bomb" },
        { "Generator", 91, "Power Block" },
        { "Land Mine", 2, "Land Mine" },
    };
    for (const Placed& c : cases) {
        HeroAbilityObject* found = nullptr;
        // Ids 0 to 44 are dereferenced without a null check, so the ability table must have no
        // gaps. The loop does not stop at a match, so the last ability of that name would win.
        for (int32_t id = 0; id < 45; ++id) {
            if (getHeroAbility(id)->name == c.ability) {
                found = getHeroAbility(id);
            }
        }
        // An ASSERT rather than an EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(found, nullptr) << c.ability;
        EXPECT_EQ(found->placedObjectId, c.block);
        BuildableObject* block = getBuildableObject(found->placedObjectId);
        ASSERT_NE(block, nullptr) << c.ability;
        EXPECT_EQ(block->name, c.blockName);
    }
    // The turret kit's and demo pack's blocks are hidden and free.
    EXPECT_TRUE(getBuildableObject(85)->hidden);
    EXPECT_EQ(getBuildableObject(85)->buildCost->getTotal(), 0);
    EXPECT_NE(getBuildableObject(86)->weapon, nullptr);
}

TEST_F(CatalogueReferencesTest, EveryPlacedIdNamesAnEntryAndEveryRaceIsKnown)
{
    for (int32_t id = 0; id < 45; ++id) {
        HeroAbilityObject* ability = getHeroAbility(id);
        // A negative placedObjectId is no reference and is skipped; zero and above must resolve.
        if (ability->placedObjectId >= 0) {
            EXPECT_NE(getBuildableObject(ability->placedObjectId), nullptr) << id;
        }
        EXPECT_NE(getGameRace(ability->race), nullptr) << id;
    }
    for (int32_t id = 0; id < 255; ++id) {
        BuildableObject* entry = getBuildableObject(id);
        // Buildable ids may have gaps, and an entry may belong to no race. Neither case is a
        // broken reference, so only the remaining entries have their race looked up.
        if (entry != nullptr && entry->race != RACE_NONE) {
            EXPECT_NE(getGameRace(entry->race), nullptr) << id;
        }
    }
}

TEST_F(CatalogueReferencesTest, TheAchievementRangesCoverTheCatalogues)
{
    // The all-unlocks rule looks at buildable ids below 220 and the six items.
    for (int32_t id = ACHIEVEMENT_BUILDABLES; id < 255; ++id) {
        EXPECT_EQ(getBuildableObject(id), nullptr) << id;
    }
    EXPECT_NE(getBuildableObject(137), nullptr);
    // The last index inside the range exists and the one after it does not, which pins the
    // constant to the end of the item catalogue. Adding an item means raising it.
    EXPECT_NE(getUsableItem(ACHIEVEMENT_USABLE_ITEMS - 1), nullptr);
    EXPECT_EQ(getUsableItem(ACHIEVEMENT_USABLE_ITEMS), nullptr);
    for (int32_t type = 0; type < 20; ++type) {
        // The remainder folds 20 types onto races 0 to 4, four types to a race; type 13, for
        // example, looks up race 3.
        EXPECT_NE(getGameRace(type % 5), nullptr);
    }
}

// Follows two references from every ability: to its hero's unit type, which must be in the hero
// category, and to the unit it summons, if there is one, which must be hidden.
TEST_F(CatalogueReferencesTest, AbilitiesBelongToHeroTypesOfTheirRace)
{
    for (int32_t id = 0; id < 45; ++id) {
        HeroAbilityObject* ability = getHeroAbility(id);
        const NPCUnitType* hero = getNPCUnitType(ability->heroType);
        ASSERT_NE(hero, nullptr) << id;
        EXPECT_EQ(hero->category, CATEGORY_HERO_TYPE) << id;
        // Three abilities store another race than their hero's.
        if (id != 13 && id != 14 && id != 39) {
            EXPECT_EQ(ability->race, hero->race) << id;
        }
        // A negative summonUnitType means the ability summons nothing.
        if (ability->summonUnitType >= 0) {
            const NPCUnitType* summoned = getNPCUnitType(ability->summonUnitType);
            ASSERT_NE(summoned, nullptr) << id;
            EXPECT_TRUE(summoned->hidden) << id;
        }
    }
}

TEST_F(CatalogueReferencesTest, UnitTypesCarryOnlyEquipmentOfTheirRace)
{
    // The bound is inclusive, since the constant is the last id and not a count. Unused ids inside
    // the table give null and are passed over.
    for (int32_t id = 0; id <= UNIT_TYPE_TABLE_LAST_ID; ++id) {
        const NPCUnitType* type = getNPCUnitType(id);
        if (type == nullptr) {
            continue;
        }
        EXPECT_LE(static_cast<int32_t>(type->equipment.size()), type->slotCount) << id;
        for (const CharacterEquipmentObject* item : type->equipment) {
            EXPECT_EQ(item->race, type->race) << id << " carries " << item->id;
            // Compares addresses, not contents: an equal copy of the entry would fail.
            EXPECT_EQ(item, getCharacterEquipment(item->id)) << "types share the catalogue's entries";
        }
    }
    // Each race index must lead to a base unit type that points back to the same race.
    for (int32_t race = 0; race < RACE_COUNT; ++race) {
        const NPCUnitType* base = getNPCUnitType(getRaceBaseUnitTypeId(race));
        ASSERT_NE(base, nullptr) << race;
        EXPECT_EQ(base->race, race);
        EXPECT_TRUE(base->hidden);
    }
}

} // namespace
