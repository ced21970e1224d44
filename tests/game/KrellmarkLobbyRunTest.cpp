// Runs the real krellmark program into the sandbox's lobby page with the mouse: "Sandbox
// Mode" on the mode page, a hero of the list, then "Play", which starts the battle; without
// "Play" the program stays on the menu.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// One click at (x, y) of the 1024 x 768 window from the frame on: move, press, release.
std::string click(int frame, int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "frame " + std::to_string(frame) + " pointer move " + at + "frame " + std::to_string(frame + 1)
        + " pointer down 0 " + at + "frame " + std::to_string(frame + 2) + " pointer up 0 " + at;
}

// "Sandbox Mode" third in the mode page's column; the second hero of the lobby's list on the
// left; "Play" under the viewer on the right.
const std::string toSandbox = click(30, 510, 363);
const std::string chooseSecondHero = click(60, 404, 135);
const std::string play = click(80, 585, 261);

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
