// Runs the real krellmark program into a scripted preview battle: `world-preview TYPE SEED`
// opens the battle screen on a 40 x 30 x 40 battlefield set up for the local commander and a
// computer one. Its picture shows the sky, the terrain, the local barracks and, after a touch
// in build mode, the build highlight, with no loading line left over; two runs hash every
// executed turn alike and write each turn's update lines. With a saved game's file the
// battlefield is the stored one; a file that holds no saved game leaves it generated.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// The battle's input, its picture and the runs' ends count its turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine, and two runs must execute the same turns. The frame cap is far
// above them.
constexpr const char* battleScript = "frame 1 world-preview 0 7\n"
                                     "frame 2 control-mode 6\n"
                                     "turn 236 touch 0 begin 512 384\n";
constexpr int pictureTurn = 246;
constexpr int lastLogTurn = 146;
constexpr const char* frameCap = "4000";

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct BattleRun {
    bool pictured = false;
    PngPixels picture;
    std::string log;
    std::string hashes;
    std::string lines;
};

BattleRun runBattle(const TempFolder& data, const std::string& script)
{
    data.write("battle.txt", script + scriptPictureOnTurn(pictureTurn, "out.png"));
    BattleRun run;
    run.pictured = runKrellmarkToEnd(data,
                       { "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--desync-dir",
                           data.path("desync") })
        && readKrellmarkPicture(data, "out.png", run.picture);
    run.log = data.read("bug_report.txt");
    run.hashes = data.read("desync/hashes-1.txt");
    run.lines = data.read("desync/lines-1.txt");
    return run;
}

// The run's log after the script, which must end well.
std::string runLog(const TempFolder& data, const std::string& script)
{
    data.write("preview.txt", script + "turn " + std::to_string(lastLogTurn) + " lifecycle terminate\n");
    KrellmarkProcess run(data, "preview", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("preview.txt"), "--data-dir",
            data.path("data") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    return data.read("data/bug_report.txt") + run.out();
}

constexpr const char* generatedPreview
    = "Environment::setUpBattlefield - a generated battlefield of 40 x 30 x 40 cells, 2 commanders placed";

} // namespace

TEST(KrellmarkPreviewBattleTest, ThePreviewBattleShowsItsSkyBarracksAndBuildHighlightAndTwoRunsHashAlike)
{
    const TempFolder data;
    const BattleRun run = runBattle(data, battleScript);
    ASSERT_TRUE(run.pictured) << run.log;
    EXPECT_NE(run.log.find(generatedPreview), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("showing screen -99"), std::string::npos);
    const auto width = static_cast<int>(run.picture.header.width);
    const auto height = static_cast<int>(run.picture.header.height);
    expectMatchesGolden("program_preview_battle", width, height, bottomRowFirst(run.picture), 3, 512);
    ASSERT_GT(splitLines(run.hashes).size(), 100U) << "the battle executed its turns";

    // A second run of the same script and seed hashes every turn alike.
    const TempFolder again;
    const BattleRun second = runBattle(again, battleScript);
    ASSERT_TRUE(second.pictured) << second.log;
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
}

TEST(KrellmarkPreviewBattleTest, EveryTurnOfThePreviewBattleIsHashedWithItsUpdateLines)
{
    // Without build mode, which pauses the world, the battle plays: one hash line per executed
    // turn, numbered from 0, and every turn updates the terrain, both commanders, the spawning
    // and the projectiles.
    const TempFolder data;
    const BattleRun run = runBattle(data, "frame 1 world-preview 0 7\n");
    ASSERT_TRUE(run.pictured) << run.log;
    const std::vector<std::string> hashLines = splitLines(run.hashes);
    ASSERT_GT(hashLines.size(), 100U) << "the battle executed its turns";
    for (std::size_t i = 0; i < hashLines.size(); ++i)
        ASSERT_EQ(hashLines[i].substr(0, hashLines[i].find(' ')), std::to_string(i)) << hashLines[i];
    const std::size_t turns = countOf(run.lines, ">> update terrain");
    EXPECT_EQ(turns, hashLines.size());
    EXPECT_EQ(countOf(run.lines, ">> update projectiles"), turns);
    EXPECT_EQ(
        countOf(run.lines, ">> update commander ") - countOf(run.lines, ">> update commander barracks"), 2 * turns)
        << "both commanders take every turn";
    EXPECT_GE(countOf(run.lines, ">> spawn units"), turns);
}

TEST(KrellmarkPreviewBattleTest, ASavedGamesFileGivesTheStoredBattlefieldAndAnythingElseTheGeneratedOne)
{
    // A first run saves its preview battle (a jungle map, so the stored one is not the same as
    // the one generated for the load's own type and seed).
    const TempFolder saving;
    const std::string saved = runLog(saving, "frame 1 world-preview 7 1234\nturn 20 save preview1\n");
    ASSERT_NE(saved.find("saveGameData - wrote game"), std::string::npos) << saved;
    std::string file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saving.path("data"))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("game") && name.ends_with(".dat"))
            file = entry.path().string();
    }
    ASSERT_FALSE(file.empty());

    const TempFolder loading;
    const std::string stored = runLog(loading, "frame 1 world-preview 0 7 " + file + "\n");
    EXPECT_NE(stored.find("Environment::setUpBattlefield - a stored battlefield of 40 x 30 x 40 cells, 2 commanders "
                          "placed"),
        std::string::npos)
        << stored;

    // A missing file, a folder and a file of other bytes: logged, and the battlefield generated.
    const TempFolder other;
    other.write("notes.txt", "not a saved game");
    for (const std::string& bad : { other.path("missing.dat"), other.path(), other.path("notes.txt") }) {
        const TempFolder run;
        const std::string log = runLog(run, "frame 1 world-preview 0 7 " + bad + "\n");
        EXPECT_NE(log.find("WorldScriptCommands::readPreviewSave - " + bad), std::string::npos) << log;
        EXPECT_NE(log.find(generatedPreview), std::string::npos) << bad;
    }
}
