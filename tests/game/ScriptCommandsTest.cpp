// The game's `action` script command: which lines it reads, and that a read line files its
// record into the queue's open turn.
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/ScriptCommands.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"

#include "tests/engine/platform/IdleScriptTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        ScriptCommands::addTo(InputScriptCommands::instance());
        resetLockstepForTests();
    }
    void TearDown() override
    {
        resetLockstepForTests();
        InputScriptCommands::resetForTests();
    }

    static std::optional<InputScript> parse(const std::string& text, InputScriptError& error)
    {
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }
};

} // namespace

TEST_F(ScriptCommandsTest, ReadsGoodActionLinesAndNamesTheFaultOfBadOnes)
{
    const struct {
        const char* line;
        const char* reason; // empty: read
    } cases[] = {
        { "frame 2 action 0 0 0 0 0 0 0", "" },
        { "turn 5 action 255 1 -1.5 2 3000 0.25 7", "" },
        { "frame 2 action 256 0 0 0 0 0 0", "action type must be a whole number from 0 to 255, not '256'" },
        { "frame 2 action -1 0 0 0 0 0 0", "action type must be a whole number from 0 to 255, not '-1'" },
        { "frame 2 action 5 2 0 0 0 0 0", "action flags must be 0 or 1, not '2'" },
        { "frame 2 action 5 0 0 nan 0 0 0", "action parameter 2 must be a finite number, not 'nan'" },
        { "frame 2 action 5 0 0 0 0 0 inf", "action parameter 5 must be a finite number, not 'inf'" },
        { "frame 2 action 5 0 1 2 3 4", "action needs TYPE FLAGS and five parameters" },
        { "frame 2 action 5 0 1 2 3 4 5 6", "action needs TYPE FLAGS and five parameters" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScriptError error;
        const std::optional<InputScript> script = parse(std::string("# a comment\n") + c.line + "\n", error);
        if (*c.reason == '\0') {
            EXPECT_TRUE(script.has_value()) << error.reason;
            continue;
        }
        EXPECT_FALSE(script.has_value());
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST_F(ScriptCommandsTest, AnActionLineFilesItsRecordIntoTheOpenTurn)
{
    installLockstepController(std::make_unique<GameActionController>());
    advanceLatestTurn();
    const int32_t open = getLatestTurn();
    InputScriptError error;
    const std::optional<InputScript> script = parse("frame 2 action 9 1 1.5 -2 3 4 5\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);

    const LockstepState& s = lockstepState();
    ASSERT_FALSE(s.turnLists.empty());
    const TurnList& list = s.turnLists.back();
    ASSERT_EQ(list.turn, open);
    ASSERT_EQ(list.size(), 1U);
    const ActionRecord& record = list.at(0);
    EXPECT_EQ(record.actionType, 9);
    EXPECT_EQ(record.turn, open);
    EXPECT_EQ(record.params, (ActionParams { 1.5f, -2.0f, 3.0f, 4.0f, 5.0f }));
}
