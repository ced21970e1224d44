// The script command that starts a match of a game type: which lines it reads, and that a read
// line makes the game of the type, starts the scenario and asks for the battle screen.
#include "game/HudScriptCommands.h"

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingFlow : public GameFlow {
public:
    void newGame(int32_t type) override { calls.push_back("newGame " + std::to_string(type)); }
    void startScenario(int32_t id) override { calls.push_back("startScenario " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Refuses the first screen request and takes the next, recording every request.
class ScreenTarget : public IdleScriptTarget {
public:
    bool requestScreen(std::int16_t id) override
    {
        screens.push_back(id);
        return screens.size() > 1;
    }
    std::vector<std::int16_t> screens;
};

class HudScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        HudScriptCommands::addTo(InputScriptCommands::instance());
        resetGameStateForTests();
        installGameFlow(&flow);
    }
    void TearDown() override
    {
        installGameFlow(nullptr);
        resetGameStateForTests();
        InputScriptCommands::resetForTests();
    }
    RecordingFlow flow;
};

TEST_F(HudScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    const char* fault = "game TYPE ID: a game type from 0 to 3 and a scenario id from 0 to 27";
    const ScriptLineCase cases[] = {
        { "frame 1 game 0 0", "" },
        { "frame 1 game 3 27", "" },
        { "frame 1 game 4 0", fault },
        { "frame 1 game -1 0", fault },
        { "frame 1 game 2 28", fault },
        { "frame 1 game 2", fault },
        { "frame 1 game 2 3 4", fault },
    };
    expectScriptLineCases(cases);
}

TEST_F(HudScriptCommandsTest, AGameLineMakesTheGameStartsTheScenarioAndAsksForTheBattle)
{
    InputScriptError error;
    const std::optional<InputScript> script
        = InputScript::parse("frame 1 game 2 5\n", InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    ScreenTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(1);
    EXPECT_EQ(flow.calls, (std::vector<std::string> { "newGame 2", "startScenario 5" }));
    runner.runFrame(2);
    runner.runFrame(3);
    // Refused once, asked again the next frame, then no more.
    EXPECT_EQ(target.screens, (std::vector<std::int16_t> { GAME_SCREEN_ID, GAME_SCREEN_ID }));
}

} // namespace
