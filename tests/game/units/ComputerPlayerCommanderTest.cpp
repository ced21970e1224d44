/*
 * Runs a computer player's commander by itself, with no battle around it, and checks its starting
 * values, how update time turns into tech levels and how many unit types it accepts. The fixture
 * resets the commander world and the frame rate before a test, since both are shared by the whole
 * process. The rest checks that two score records are equal just when their two numbers and two
 * texts are.
 */
#include "game/units/ComputerPlayerCommander.h"

#include "engine/core/FrameRate.h"
#include "game/data/LockstepLog.h"
#include "game/units/CommanderWorld.h"
#include "game/units/GameScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int32_t BASIC_HUMAN_UNIT = 100;

class ComputerPlayerCommanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommanderWorldForTests();
        resetFrameRateForTests();
        // The local player is 1 and the commanders tested are number 3, so they are not the local
        // one.
        commanderWorld().localPlayerNumber = [] { return 1; };
        setLockstepLogWriter([](const std::string&) {});
    }
    void TearDown() override
    {
        setLockstepLogWriter(nullptr);
        resetCommanderWorldForTests();
    }
    // A released computer commander of player 3 with its squads and hero off.
    static std::unique_ptr<ComputerPlayerCommander> released()
    {
        auto commander = std::make_unique<ComputerPlayerCommander>(3);
        // Takes the commander out of its held state and switches off squads and hero, so that
        // update works on the tech level without spawning anything.
        commander->held = 0;
        commander->heroEnabled = 0;
        commander->squadsEnabled = 0;
        return commander;
    }
};

TEST_F(ComputerPlayerCommanderTest, IsAComputerCommanderWithItsOwnLevelPointsAndUnitTypeLimit)
{
    ComputerPlayerCommander commander(3);
    EXPECT_EQ(commander.getClassName(), "ComputerPlayerCommander");
    EXPECT_EQ(commander.isComputer, 1);
    EXPECT_EQ(commander.playerNumber, 3);
    EXPECT_FLOAT_EQ(commander.computerLevelUpPoints, 120.0f);
    EXPECT_EQ(commander.maxUnitTypes, 10);
    EXPECT_FLOAT_EQ(commander.nextLevelPoints, 0.0f);
    commander.reset();
    EXPECT_FLOAT_EQ(commander.computerLevelUpPoints, 120.0f);
    EXPECT_EQ(commander.maxUnitTypes, 10);
}

TEST_F(ComputerPlayerCommanderTest, TheBarracksGainsALevelEvery120TechPointsOfUpdateTime)
{
    struct Case {
        float bonus;
        float secondsPerLevel;
    };
    const float rate = frameRate();
    // 120 points at one a second take 120 s; a bonus of 2 doubles the rate and halves the time to
    // 60 s.
    for (const Case& c : { Case { 0.0f, 120.0f }, Case { 2.0f, 60.0f } }) {
        auto commander = released();
        commander->techBonus = c.bonus;
        int turnsToTwo = 0;
        int turnsToThree = 0;
        // Runs for three levels' time though two are measured. A level never reached leaves its
        // turn at 0 and fails the check.
        for (int turn = 1; turn <= static_cast<int>(3.0f * c.secondsPerLevel * rate); ++turn) {
            commander->update();
            if (turnsToTwo == 0 && commander->techLevel == 2)
                turnsToTwo = turn;
            if (turnsToThree == 0 && commander->techLevel == 3)
                turnsToThree = turn;
        }
        // Summed in floats, the last turn of a level may fall one either side of the exact count.
        const float expected = c.secondsPerLevel * rate;
        EXPECT_NEAR(static_cast<float>(turnsToTwo), expected, 1.0f) << "bonus " << c.bonus;
        EXPECT_NEAR(static_cast<float>(turnsToThree - turnsToTwo), expected, 1.0f) << "bonus " << c.bonus;
    }
}

TEST_F(ComputerPlayerCommanderTest, HoldsUpToElevenUnitTypesOfOneRank)
{
    ComputerPlayerCommander commander(3);
    for (int i = 0; i < 11; ++i)
        EXPECT_NE(commander.addUnitType(BASIC_HUMAN_UNIT, 1, 0, -1, -1, -1, -1), nullptr) << "type " << i;
    // The limit of 10 still lets an eleventh in; the twelfth gets null and the list stays at 11.
    // The same type number is added each time, so duplicates are not merged.
    EXPECT_EQ(commander.addUnitType(BASIC_HUMAN_UNIT, 1, 0, -1, -1, -1, -1), nullptr);
    EXPECT_EQ(commander.unitTypes.size(), 11u);
}

struct ScoreCase {
    const char* name;
    int32_t firstNumber;
    int32_t secondNumber;
    std::string firstText;
    std::string secondText;
    bool equal;
};

class GameScoreTest : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(GameScoreTest, RecordsAreEqualOnlyWhenAllFourFieldsAre)
{
    const ScoreCase& c = GetParam();
    GameScore base;
    base.firstNumber = 4;
    base.secondNumber = 9;
    base.firstText = "abc";
    // The length is given because a plain literal would end the text at the zero byte. textPrefix
    // and bytesAfterAZero differ from it just from that byte on, so a comparison that stops at
    // zero would call them equal.
    base.secondText = std::string("x\0y", 3);
    GameScore other;
    other.firstNumber = c.firstNumber;
    other.secondNumber = c.secondNumber;
    other.firstText = c.firstText;
    other.secondText = c.secondText;
    EXPECT_EQ(base.isEqual(other), c.equal);
    EXPECT_EQ(other.isEqual(base), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameScoreTest,
    ::testing::Values(ScoreCase { "allEqual", 4, 9, "abc", std::string("x\0y", 3), true },
        ScoreCase { "secondNumber", 4, 8, "abc", std::string("x\0y", 3), false },
        ScoreCase { "firstNumber", 5, 9, "abc", std::string("x\0y", 3), false },
        ScoreCase { "firstText", 4, 9, "abd", std::string("x\0y", 3), false },
        ScoreCase { "textPrefix", 4, 9, "abc", "x", false },
        ScoreCase { "bytesAfterAZero", 4, 9, "abc", std::string("x\0z", 3), false }),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST(GameScoreEmptyTest, TheProcessWideRecordIsEmpty)
{
    EXPECT_TRUE(emptyGameScore().isEqual(GameScore()));
}

} // namespace
