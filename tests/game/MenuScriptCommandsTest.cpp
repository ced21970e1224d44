// The `page` script line: which lines it reads, and that it waits for a main menu to show.
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/MenuScriptCommands.h"
#include "game/menus/MainMenu.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The command registry is shared by the whole process, so it is emptied before the page command is
// added and again afterwards; other tests then start without it.
class MenuScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        MenuScriptCommands::addTo(InputScriptCommands::instance());
    }
    void TearDown() override { InputScriptCommands::resetForTests(); }
};

// Two kinds of refusal are told apart: 5 and -100 are read as numbers but name no page, while
// lobby, 40000 and a missing or extra word do not count as one page number.
TEST_F(MenuScriptCommandsTest, ReadsThePagesTheMenuHasAndRefusesOthers)
{
    const ScriptLineCase cases[] = {
        { "frame 2 page 0", "" },
        { "frame 2 page 10", "" },
        { "frame 2 page 5", "the main menu has no page 5" },
        { "frame 2 page -100", "the main menu has no page -100" },
        { "frame 2 page", "page needs one page number" },
        { "frame 2 page 10 1", "page needs one page number" },
        { "frame 2 page lobby", "page needs one page number" },
        { "frame 2 page 40000", "page needs one page number" },
    };
    expectScriptLineCases(cases);
}

TEST_F(MenuScriptCommandsTest, ThePageIsAskedForEveryFrameUntilAMainMenuShows)
{
    InputScriptError error;
    const std::optional<InputScript> script
        = InputScript::parse("frame 2 page 0\n", InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    // No menu exists in these frames, so the command has to stay pending instead of failing or
    // being dropped.
    for (int frame = 2; frame < 6; ++frame)
        runner.runFrame(frame);
    EXPECT_FALSE(runner.finished());
    auto menu = std::make_unique<MainMenu>(-1);
    // Starts away from page 0, so the 0 read below can only come from the command.
    menu->setState(3);
    runner.runFrame(6);
    EXPECT_EQ(menu->getState(), 0);
    EXPECT_TRUE(runner.finished());
}

} // namespace
