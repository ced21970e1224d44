// Runs the real krellmark program into a mission's battle: the `scenario` line goes through the
// loading wall to the battle screen, whose set-up builds the mission's battlefield (generated,
// or from the mission's level file), places the commanders and starts play; a game saved there
// and loaded again is rebuilt from its stored terrain. The picture of a battle's start shows
// the battlefield around the local barracks, the wall gone, and the barracks' label over it; heroes
// get labels of their own, and a tap in inspect mode opens the object menu of the tapped block.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
constexpr const char* playStarts = "Environment::onGamePhaseChanged - play starts on the battlefield";

// The runs count the battle's turns, not frames, for their input, their pictures and their end:
// the battle loads on a thread of its own and may start a few frames later on a loaded machine.
// The frame cap is far above the turns.
constexpr const char* frameCap = "4000";

std::string endAtTurn(int turn)
{
    return "turn " + std::to_string(turn) + " lifecycle terminate\n";
}

// The picture `file` of the battle at `turn`, taken in a run of the script with `data` as the
// data folder; the run stops two turns later, once the picture is written. False when the run
// fails or writes no picture.
bool battlePicture(
    const TempFolder& data, const std::string& script, int turn, const std::string& file, PngPixels& picture)
{
    data.write(
        "battle.txt", script + "turn " + std::to_string(turn) + " screenshot " + file + "\n" + endAtTurn(turn + 2));
    KrellmarkProcess run(data, "battle", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--data-dir",
            data.path() });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    return run.exitCode() == 0 && readKrellmarkPicture(data, file, picture);
}

// The run's log after the script, which stops at the battle's `lastTurn`: the program must end
// well.
std::string runLog(const std::string& script, int lastTurn)
{
    const TempFolder data;
    data.write("battle.txt", script + endAtTurn(lastTurn));
    KrellmarkProcess run(data, "battle", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--data-dir",
            data.path("data") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    return data.read("data/bug_report.txt");
}

TEST(KrellmarkBattleTest, AScenarioLineSetsUpTheMissionsBattlefieldAndStartsPlay)
{
    struct Case {
        const char* script;
        const char* setUp;
    };
    const Case cases[] = {
        // The first mission's battlefield is generated; the third's is its level file's.
        { "frame 30 scenario 0\n",
            "Environment::setUpBattlefield - a generated battlefield of 80 x 30 x 25 cells, 2 commanders placed" },
        { "frame 30 scenario 3\n",
            "Environment::setUpBattlefield - a stored battlefield of 42 x 20 x 25 cells, 2 commanders placed" },
    };
    for (const Case& c : cases) {
        const std::string log = runLog(c.script, 74);
        const std::size_t shown = log.find("showing screen -99");
        const std::size_t setUp = log.find(c.setUp);
        const std::size_t play = log.find(playStarts);
        ASSERT_NE(shown, std::string::npos) << c.script;
        ASSERT_NE(setUp, std::string::npos) << c.script;
        ASSERT_NE(play, std::string::npos) << c.script;
        EXPECT_LT(setUp, play) << "the battlefield is built in phase 5, before play";
        EXPECT_EQ(log.find(playStarts, play + 1), std::string::npos) << "one set-up, one start";
    }
}

TEST(KrellmarkBattleTest, AGameSavedInTheBattleIsRebuiltFromItsStoredTerrainWhenLoaded)
{
    // One run saves the battle; a second run on the same data folder loads it from the menu.
    const TempFolder data;
    const auto run = [&data](const std::string& script, int lastTurn) {
        data.write("battle.txt", script + endAtTurn(lastTurn));
        KrellmarkProcess process(data, "battle", program,
            { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--data-dir",
                data.path("data") });
        EXPECT_TRUE(process.waitForExit()) << process.err();
        EXPECT_EQ(process.exitCode(), 0) << process.err();
        return data.read("data/bug_report.txt");
    };
    const std::string saving = run("frame 30 scenario 0\nturn 20 save battle1\n", 64);
    const std::string wrote = "saveGameData - wrote game";
    const std::size_t at = saving.find(wrote);
    ASSERT_NE(at, std::string::npos) << saving;
    const std::size_t idStart = at + wrote.size();
    const std::string id = saving.substr(idStart, saving.find(".dat", idStart) - idStart);
    ASSERT_FALSE(id.empty());
    const std::string loading = run("frame 30 load " + id + "\n", 54);
    const std::size_t read = loading.find("loadGame - read game" + id + ".dat");
    const std::size_t stored
        = loading.find("Environment::setUpBattlefield - a stored battlefield of 80 x 30 x 25", read);
    ASSERT_NE(read, std::string::npos) << loading;
    ASSERT_NE(stored, std::string::npos) << loading;
    EXPECT_NE(loading.find(playStarts, stored), std::string::npos);
}

TEST(KrellmarkBattleTest, TheBattlesStartShowsTheBattlefieldAroundTheLocalBarracks)
{
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(battlePicture(data, "frame 30 scenario 0\n", 104, "start.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_battle_start", width, height, bottomRowFirst(picture), 3, 512);
    // The middle of the screen is the battlefield in more than one colour, not the wall.
    std::set<std::array<int, 3>> colours;
    for (int py = height / 3; py < 2 * height / 3; py += 7) {
        for (int px = width / 3; px < 2 * width / 3; px += 7) {
            const std::size_t at
                = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
            colours.insert({ picture.pixels[at] / 16, picture.pixels[at + 1] / 16, picture.pixels[at + 2] / 16 });
        }
    }
    EXPECT_GT(colours.size(), 3u);
}

TEST(KrellmarkBattleTest, ABattleLabelsItsBarracksAndHeroesAndATapInInspectModeOpensTheObjectMenu)
{
    // The first mission: once its intro is over the camera rests on the local barracks, the
    // middle of the screen; a tap there in inspect mode opens the menu of a barracks block.
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(battlePicture(data, "frame 30 scenario 0\nturn 74 control-mode 9\n" + scriptTapOnTurn(224, 512, 410),
        264, "labels.png", picture));
    const std::string log = data.read("bug_report.txt");
    const std::size_t labelled = log.find("WorldLabelHooks::addBarracksLabel - a label over the barracks of player 1");
    const std::size_t play = log.find(playStarts);
    const std::size_t menu = log.find("Controls::openBlockMenu - the object menu of the block at (");
    ASSERT_NE(labelled, std::string::npos) << log;
    ASSERT_NE(play, std::string::npos) << log;
    ASSERT_NE(menu, std::string::npos) << log;
    EXPECT_LT(labelled, play) << "the battle's set-up labels its barracks";
    EXPECT_NE(log.find("WorldLabelHooks::addBarracksLabel - a label over the barracks of player 2"), std::string::npos);
    EXPECT_EQ(log.find("Controls::openBlockMenu", menu + 1), std::string::npos) << "one tap, one menu";
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_battle_labels", width, height, bottomRowFirst(picture), 3, 512);

    // A mission whose enemy commander has a hero: when the commander starts, its hero comes
    // with a label.
    const std::string heroes = runLog("frame 30 scenario 3\n", 444);
    EXPECT_NE(heroes.find("WorldLabelHooks::addHeroLabel - a label over the hero of player 2"), std::string::npos)
        << heroes;
}

} // namespace
