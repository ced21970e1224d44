// Runs the real krellmark program into the sandbox's lobby page with the mouse: "Sandbox
// Mode" on the mode page, a hero of the list, then "Play", which starts the battle; without
// "Play" the program stays on the menu. The page shows the chosen hero in its viewer, turned
// by a drag, and the battle's start brings that hero in. The step button under "Play" leads
// to the army step, whose button opens the unit manager: a unit composed there by mouse and
// named through the text entry is refused, as the game keeps no store of custom unit types.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "engine/resources/PngDecoder.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <span>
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

// The General, first in the list and unlocked on a fresh profile; a drag across the viewer
// (right of the list, above "Play") turns it; "Play"; then the sandbox's attacks are started
// (the attack window's record, level 1), which brings the commanders' heroes in. The battle's
// lines count its turns, and so does the run's end: the battle loads on a thread of its own and
// may start a few frames later on a loaded machine.
const std::string chooseGeneral = scriptClick(60, 280, 200);
const std::string turnHero = "frame 90 pointer move 620 420\nframe 91 pointer down 0 620 420\n"
                             "frame 92 pointer move 650 420\nframe 93 pointer move 680 420\n"
                             "frame 94 pointer move 700 420\nframe 95 pointer up 0 700 420\n";
const std::string playLater = scriptClick(160, 660, 557);
const std::string startAttacks = "turn 60 action 46 0 1 0 0 0 0\n";
const std::string endRun = "turn 212 lifecycle terminate\n";

bool readPicture(const TempFolder& data, const std::string& name, PngPixels& picture)
{
    const std::string bytes = data.read(name);
    return !bytes.empty()
        && PngDecoder::decode(
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
               PngLayout::Rgba8, picture)
        == 0;
}

// Pixels of the viewer's box (view points, y down) that differ between two pictures.
int differingInViewer(const PngPixels& a, const PngPixels& b)
{
    const int width = static_cast<int>(a.header.width);
    int differing = 0;
    for (int y = 335; y < 500; ++y)
        for (int x = 531; x < 847; ++x) {
            const std::size_t at
                = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            differing += a.pixels[at] != b.pixels[at] || a.pixels[at + 1] != b.pixels[at + 1]
                    || a.pixels[at + 2] != b.pixels[at + 2]
                ? 1
                : 0;
        }
    return differing;
}

TEST(KrellmarkLobbyRunTest, TheLobbyShowsTheChosenHeroTurnedInItsViewerAndTheBattleStartsWithIt)
{
    const TempFolder data;
    data.write("lobby.txt",
        toSandbox + chooseGeneral + "frame 85 screenshot facing.png\n" + turnHero + "frame 150 screenshot turned.png\n"
            + playLater + startAttacks + endRun);
    KrellmarkProcess run(data, "lobby", program,
        { "--headless", "--frames", "4000", "--seed", "3", "--script", data.path("lobby.txt"), "--data-dir",
            data.path("data") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    PngPixels facing;
    PngPixels turned;
    ASSERT_TRUE(readPicture(data, "data/facing.png", facing));
    ASSERT_TRUE(readPicture(data, "data/turned.png", turned));
    ASSERT_EQ(facing.header.width, 1024u);
    ASSERT_EQ(facing.header.height, 768u);
    ASSERT_EQ(turned.pixels.size(), facing.pixels.size());
    EXPECT_GT(differingInViewer(facing, turned), 300) << "the drag turns the hero in the viewer";
    expectMatchesGolden("program_lobby_hero_turned", static_cast<int>(turned.header.width),
        static_cast<int>(turned.header.height), bottomRowFirst(turned), 3, 512);
    const std::string log = data.read("data/bug_report.txt");
    const std::size_t battle = log.find("showing screen -99");
    ASSERT_NE(battle, std::string::npos);
    const std::size_t hero
        = log.find("PlayerCommander::spawnHero - player 1's hero General (unit type 0) enters the battle");
    ASSERT_NE(hero, std::string::npos) << log.substr(battle);
    EXPECT_GT(hero, battle) << "the hero enters the battle the lobby started";
}

// The step button under "Play" ("Army" at the hero step), then "Create/View Units" at the
// top of the army step's list; in the unit manager (which opens composing a new unit) the
// Helmet and the Machete of its equipment list, "SAVE" and the question's "OK". The pointer
// goes to an empty corner after each click.
std::string clickThenAway(int frame, int x, int y)
{
    return scriptClick(frame, x, y) + "frame " + std::to_string(frame + 3) + " pointer move 1000 740\n";
}

TEST(KrellmarkLobbyRunTest, TheArmyStepOpensTheUnitManagerWhoseComposedUnitIsNamedAndItsSaveRefused)
{
    const TempFolder data;
    data.write("units.txt",
        toSandbox + chooseGeneral + clickThenAway(80, 660, 653) + clickThenAway(100, 280, 200)
            + clickThenAway(130, 760, 400) + clickThenAway(140, 760, 550) + clickThenAway(160, 476, 568)
            + clickThenAway(200, 423, 531) + "frame 230 text Rocketeer\nframe 250 screenshot refused.png\n");
    KrellmarkProcess run(data, "units", program,
        { "--headless", "--frames", "260", "--script", data.path("units.txt"), "--data-dir", data.path("data") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    const std::string log = data.read("data/bug_report.txt");
    EXPECT_NE(log.find("showing screen -100"), std::string::npos);
    EXPECT_EQ(log.find("showing screen -99"), std::string::npos) << "the step button is no \"Play\"";
    const std::string console = run.out() + run.err();
    EXPECT_NE(
        console.find("UnitManagerWindow::onNameEntered - the unit type could not be stored (id -1)"), std::string::npos)
        << console;
    // The refusal over the unit manager, the composed unit's stats behind it.
    PngPixels refused;
    ASSERT_TRUE(readPicture(data, "data/refused.png", refused));
    expectMatchesGolden("program_lobby_unit_save_refused", static_cast<int>(refused.header.width),
        static_cast<int>(refused.header.height), bottomRowFirst(refused), 3, 512);
}

} // namespace
