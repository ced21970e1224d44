// What the acting and power blocks ask of the match through the world's hooks, as the program
// fills them: whether it is a multiplayer game, the current scenario, and a grid block's tech
// bonus, which only a human commander takes and which never goes below 0.
#include "GameFlowTestSupport.h"

#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/units/PlayerCommander.h"
#include "game/world/WorldHooks.h"

#include <gtest/gtest.h>

TEST_F(GameFlowTest, AGridBlocksTechBonusGoesToAHumanCommanderAndNeverBelowZero)
{
    newGame(GAME_TYPE_CAMPAIGN);
    PlayerCommander* human = getLocalCommander();
    ASSERT_NE(human, nullptr);
    PlayerCommander* computer = createComputerCommander(2, 1, -1);
    ASSERT_NE(computer, nullptr);
    const WorldHooks& world = worldHooks();
    ASSERT_TRUE(world.changeTechBonus);

    world.changeTechBonus(human->playerNumber, 2);
    world.changeTechBonus(human->playerNumber, 1);
    EXPECT_FLOAT_EQ(human->techBonus, 3.0f);
    world.changeTechBonus(human->playerNumber, -5);
    EXPECT_FLOAT_EQ(human->techBonus, 0.0f);

    world.changeTechBonus(computer->playerNumber, 4);
    EXPECT_FLOAT_EQ(computer->techBonus, 0.0f);
    // A player without a commander changes nothing.
    world.changeTechBonus(99, 4);
    EXPECT_FLOAT_EQ(human->techBonus, 0.0f);
}

TEST_F(GameFlowTest, TheWorldAsksTheMatchWhetherItIsMultiplayerAndWhichScenarioRuns)
{
    newGame(GAME_TYPE_CAMPAIGN);
    EXPECT_FALSE(worldIsMultiplayerGame());
    EXPECT_EQ(worldScenarioId(), -1);
    createScenarios();
    startScenario(4);
    EXPECT_EQ(worldScenarioId(), 4);
}
