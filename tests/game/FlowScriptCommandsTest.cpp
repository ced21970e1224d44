// The game flow's script commands: which lines they read, and what a read line changes.
#include "game/FlowScriptCommands.h"

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class FlowScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        FlowScriptCommands::addTo(InputScriptCommands::instance());
        resetGameStateForTests();
        resetScenariosForTests();
        resetCampaignsForTests();
    }
    void TearDown() override
    {
        resetCampaignsForTests();
        resetScenariosForTests();
        resetGameStateForTests();
        InputScriptCommands::resetForTests();
    }
    static void run(const std::string& text)
    {
        InputScriptError error;
        const std::optional<InputScript> script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        IdleScriptTarget target;
        InputScriptRunner runner(*script, target);
        runner.runFrame(1);
    }
};

TEST_F(FlowScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    const ScriptLineCase cases[] = {
        { "frame 1 campaign 0", "" },
        { "frame 1 campaign 4", "" },
        { "frame 1 campaign 5", "campaign INDEX: a whole number from 0 to 4" },
        { "frame 1 campaign", "campaign INDEX: a whole number from 0 to 4" },
        { "frame 1 scenario 27", "" },
        { "frame 1 scenario 28", "scenario ID: a whole number from 0 to 27" },
        { "frame 1 scenario -1", "scenario ID: a whole number from 0 to 27" },
        { "frame 1 save base", "" },
        { "frame 1 save", "save NAME takes one word" },
        { "frame 1 load 17000000001", "" },
        { "frame 1 load a b", "load ID takes one word" },
    };
    expectScriptLineCases(cases);
}

TEST_F(FlowScriptCommandsTest, CampaignChoosesThePlanetAndLoadRefusesAnIdThatNamesNoFile)
{
    run("frame 1 campaign 3\n");
    EXPECT_EQ(gameState().currentCampaign, 3);
    gameState().savedGameId = "kept";
    run("frame 1 load ../x\n");
    EXPECT_EQ(gameState().savedGameId, "kept");
    run("frame 1 load 17000000001\n");
    EXPECT_EQ(gameState().savedGameId, "17000000001");
}

} // namespace
