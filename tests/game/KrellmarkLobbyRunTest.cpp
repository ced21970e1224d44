// Runs the real krellmark program into the sandbox's lobby page with the mouse: "Sandbox
// Mode" on the mode page, a hero of the list, then "Play", which starts the battle; without
// "Play" the program stays on the menu.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// "Sandbox Mode" third in the mode page's column; the second hero of the lobby's list on the
// left; "Play" under the viewer on the right.
const std::string toSandbox = scriptClick(30, 510, 335);
const std::string chooseSecondHero = scriptClick(60, 280, 288);
const std::string play = scriptClick(80, 660, 557);

TEST(KrellmarkLobbyRunTest, TheMouseStartsTheSandboxBattleFromTheLobbyOnlyThroughPlay)
{
    struct Case {
        const char* name;
        std::string script;
        bool battle;
    };
    const Case cases[] = {
        { "played", toSandbox + chooseSecondHero + play, true },
        { "not played", toSandbox + chooseSecondHero, false },
    };
    for (const Case& c : cases) {
        const TempFolder data;
        data.write("lobby.txt", c.script);
        KrellmarkProcess run(data, "lobby", program,
            { "--headless", "--frames", "300", "--script", data.path("lobby.txt"), "--data-dir", data.path("data") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("data/bug_report.txt");
        EXPECT_NE(log.find("showing screen -100"), std::string::npos) << c.name;
        EXPECT_EQ(log.find("showing screen -99") != std::string::npos, c.battle) << c.name;
    }
}

} // namespace
