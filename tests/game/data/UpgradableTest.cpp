/*
 * Checks the upgrade rules of Upgradable through a small subclass: cost, level cap, refunds and
 * prerequisites. Costs and refunds go through the minerals of player -1, a currency the fixture
 * registers afresh for each test. The subclass keeps the old level given to its change hook, so a
 * test can read which steps a climb or descent took.
 */
#include "game/data/Upgradable.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Level : public Upgradable<Object> {
public:
    void onUpgradeLevelChanged(int32_t oldLevel) override { changes.push_back(oldLevel); }
    std::vector<int32_t> changes;
};

class UpgradableTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
    }
    void TearDown() override
    {
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

} // namespace

TEST_F(UpgradableTest, WithoutLimitOrPrerequisitesOnlyTheCostDecides)
{
    Level object;
    EXPECT_EQ(object.getIntProperty("Upgradable"), 1);
    object.level = 40;
    EXPECT_TRUE(object.canUpgrade(false));
    // With a cost of 5 and no minerals the check fails; a wallet of exactly 5 is enough, and the
    // upgrade empties it.
    object.upgradeCost->set("minerals", 5);
    EXPECT_FALSE(object.canUpgrade(true));
    addPlayerCurrency("minerals", 5, -1);
    EXPECT_TRUE(object.upgrade(true));
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 0);
    EXPECT_EQ(object.getIntProperty("level"), 41);
}

TEST_F(UpgradableTest, ClimbsStopAtTheMaximumAndDescentsRefundEachStep)
{
    Level object;
    object.maxLevel = 3;
    object.level = 3;
    EXPECT_FALSE(object.canUpgrade(false));
    EXPECT_FALSE(object.upgradeTo(5, false));
    EXPECT_EQ(object.level, 3);

    object.refund->set("minerals", 7);
    // From 3 to 1 takes two steps of 7 minerals each, hence 14, and the hook hears the old levels
    // 3 and 2.
    EXPECT_TRUE(object.upgradeTo(1, true));
    EXPECT_EQ(object.level, 1);
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 14);
    EXPECT_EQ(object.changes, (std::vector<int32_t> { 3, 2 }));
    object.upgradeTo(1, false);
    EXPECT_EQ(object.changes.back(), 1) << "the same level only calls the hook";
    object.level = 0;
    // Level 0 is the floor: no step, no refund.
    EXPECT_FALSE(object.downgrade(true));
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 14);
}

TEST_F(UpgradableTest, PrerequisitesBlockUntilReachedOrRemovedOrDead)
{
    Level object;
    Level required;
    required.level = 2;
    object.addPrerequisite(&required, 3);
    EXPECT_FALSE(object.canUpgrade(false));
    required.level = 3;
    EXPECT_TRUE(object.canUpgrade(false));

    Level twice;
    object.addPrerequisite(&twice, 1);
    // One object may be listed at several levels, and a single removal must clear it from each
    // list.
    object.addPrerequisite(&twice, 2);
    EXPECT_FALSE(object.canUpgrade(false));
    object.removePrerequisite(&twice);
    EXPECT_TRUE(object.prerequisites[1].empty());
    EXPECT_TRUE(object.prerequisites[2].empty());
    EXPECT_TRUE(object.canUpgrade(false));

    auto* doomed = new Level();
    object.addPrerequisite(doomed, 5);
    EXPECT_FALSE(object.canUpgrade(false));
    // Level 5 was not reached, so the deletion alone lifts the block.
    delete doomed;
    EXPECT_TRUE(object.canUpgrade(false)) << "a dead prerequisite no longer blocks";
}
