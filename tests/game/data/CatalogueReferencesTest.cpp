// Checks that the catalogues' references to each other name entries that exist.
#include "GameDataTestSupport.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/UsableItemObject.h"

#include <gtest/gtest.h>

namespace {

class CatalogueReferencesTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
    }
    void TearDown() override
    {
        releaseHeroAbilityCatalogue();
        releaseUsableItemCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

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
        for (int32_t id = 0; id < 45; ++id) {
            if (getHeroAbility(id)->name == c.ability) {
                found = getHeroAbility(id);
            }
        }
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
        if (ability->placedObjectId >= 0) {
            EXPECT_NE(getBuildableObject(ability->placedObjectId), nullptr) << id;
        }
        EXPECT_NE(getGameRace(ability->race), nullptr) << id;
    }
    for (int32_t id = 0; id < 255; ++id) {
        BuildableObject* entry = getBuildableObject(id);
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
    EXPECT_NE(getUsableItem(ACHIEVEMENT_USABLE_ITEMS - 1), nullptr);
    EXPECT_EQ(getUsableItem(ACHIEVEMENT_USABLE_ITEMS), nullptr);
    for (int32_t type = 0; type < 20; ++type) {
        EXPECT_NE(getGameRace(type % 5), nullptr);
    }
}

} // namespace
