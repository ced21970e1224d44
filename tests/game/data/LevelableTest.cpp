/*
 * Checks how experience turns into levels. Going from level n to n + 1 costs 100 * n, the amount
 * left over stays as progress, and a running total is kept beside it. The test character records
 * the old level at each change, so the tests see the steps taken as well as the final level.
 */
#include "game/data/Levelable.h"

#include "GameDataTestSupport.h"
#include "game/data/Stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The mixin over the stat layer of a plain object, recording its level changes.
class Character : public Levelable<Stats<Object>> {
public:
    void onLevelChanged(int32_t oldLevel) override { changes.push_back(oldLevel); }
    std::vector<int32_t> changes;
};

using LevelableTest = GameDataTest;

TEST_F(LevelableTest, ANewObjectIsLevelOneOfNinetyNine)
{
    Character c;
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.maxLevel, 99);
    EXPECT_FLOAT_EQ(c.experience, 0.0f);
    EXPECT_EQ(c.getIntProperty("Levelable"), 1);
}

TEST_F(LevelableTest, TwoHundredFiftyReachesLevelTwoWithTheSurplus)
{
    Character c;
    // The first step costs 100 and leaves 150, short of the 200 needed for level 3.
    c.addExperience(250.0f);
    EXPECT_EQ(c.level, 2);
    EXPECT_FLOAT_EQ(c.experience, 150.0f);
    EXPECT_FLOAT_EQ(c.totalExperience, 250.0f);
    EXPECT_EQ(c.changes, std::vector<int32_t> { 1 });
}

TEST_F(LevelableTest, ThreeHundredReachesLevelThree)
{
    Character c;
    // 100 + 200 is spent exactly, so meeting a cost is enough to rise. One call reports both
    // steps, leaving level 1 and then level 2.
    c.addExperience(300.0f);
    EXPECT_EQ(c.level, 3);
    EXPECT_FLOAT_EQ(c.experience, 0.0f);
    EXPECT_EQ(c.changes, (std::vector<int32_t> { 1, 2 }));
}

TEST_F(LevelableTest, TheMultiplierScalesEveryAmount)
{
    Character c;
    c.experienceMultiplier = 2.0f;
    // 50 * 2 = 100 is what counts, for the level as well as for the total.
    c.addExperience(50.0f);
    EXPECT_EQ(c.level, 2);
    EXPECT_FLOAT_EQ(c.totalExperience, 100.0f);
    EXPECT_FLOAT_EQ(c.previousTotalExperience, 0.0f);
}

TEST_F(LevelableTest, AtTheMaximumExperienceOnlyAddsToTheTotal)
{
    Character c;
    // With false the total stays 0, so the 10 added next is all it holds.
    c.setLevel(99, false);
    c.addExperience(10.0f);
    EXPECT_EQ(c.level, 99);
    EXPECT_FLOAT_EQ(c.experience, 0.0f);
    EXPECT_FLOAT_EQ(c.totalExperience, 10.0f);
}

TEST_F(LevelableTest, SetLevelClampsAndCanSetTheExperience)
{
    Character c;
    c.setLevel(0, false);
    EXPECT_EQ(c.level, 1);
    c.setLevel(150, false);
    EXPECT_EQ(c.level, 99);
    Character d;
    d.setLevel(5, true);
    EXPECT_EQ(d.level, 5);
    // Level 5 stands for 100 + 200 + 300 + 400 = 1000, with no surplus.
    EXPECT_FLOAT_EQ(d.totalExperience, 1000.0f);
    EXPECT_FLOAT_EQ(d.experience, 0.0f);
}

TEST_F(LevelableTest, SettingTheTotalPassesThroughLevelOne)
{
    Character c;
    c.setLevel(6, false);
    c.changes.clear();
    // The level drops to 1 and climbs again from there, so listeners hear of leaving 6 and then 1.
    // Of the 150, 100 pays for level 2 and 50 remains.
    c.setTotalExperience(150.0f);
    EXPECT_EQ(c.level, 2);
    EXPECT_FLOAT_EQ(c.experience, 50.0f);
    EXPECT_EQ(c.changes, (std::vector<int32_t> { 6, 1 }));
}

TEST_F(LevelableTest, TheCurveFollowsOneHundredPerLevel)
{
    Character c;
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(1), 0.0f);
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(-5), 0.0f);
    // 100 * 10 - 100 = 900 is the cost of the last step alone, while the total for level 4 adds up
    // 100 + 200 + 300.
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(10), 900.0f);
    EXPECT_FLOAT_EQ(c.getTotalExperienceForLevel(4), 600.0f);
    EXPECT_FLOAT_EQ(c.getTotalExperienceForLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(c.getExperienceForNextLevel(), 100.0f);
    EXPECT_FLOAT_EQ(c.getTotalExperienceForNextLevel(), 100.0f);
}

TEST_F(LevelableTest, TheCurveSaturatesInsteadOfWrapping)
{
    Character c;
    // 100 x n - 100 passes 32 bits here; it stays at the largest value.
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(30000000), 2147483647.0f);
    EXPECT_FLOAT_EQ(c.getExperienceForLevel(2147483647), 2147483647.0f);
    EXPECT_GT(c.getTotalExperienceForLevel(2147483647), 0.0f);
}

} // namespace
