// Runs the real krellmark program twice: the first run builds on a generated jungle preview
// (stone towers beside the local barracks, a pit dug into the ground) and saves the game; the
// second opens a preview from that file, whose stored minerals pay for three barracks upgrades
// filed as lockstep records on the barracks' blocks. Its picture shows the stored towers, the
// trees, the mineral cubes and both barracks with the roofs of their levels.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// The battle's input, its picture and the runs' ends count its turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine. The frame cap is far above the turns.
constexpr int lastBuildTurn = 146;
constexpr int pictureTurn = 146;
constexpr const char* frameCap = "4000";

// The byte offset of the local player's minerals in a saved game, little-endian.
constexpr std::streamoff mineralsOffset = 53;

// Towers of stone (42) on the ground east of the local barracks, whose cells are taken by the
// ground up to some level (those placements are refused) and free above it, and a pit where
// two columns lose their top cells; then the save.
std::string buildingScript()
{
    std::string script = "frame 1 world-preview 7 1234\n";
    for (const auto& [x, z] : { std::pair { 14, 17 }, { 14, 18 }, { 14, 19 }, { 15, 18 }, { 14, 22 }, { 15, 22 } })
        for (int y = 8; y <= 13; ++y)
            script += "turn 2 world-place 42 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z)
                + " 1 0\n";
    for (int y = 8; y >= 4; --y)
        for (int x : { 16, 17 })
            script += "turn 3 world-remove " + std::to_string(x) + " " + std::to_string(y) + " 20\n";
    return script + "turn 20 save preview1\nturn " + std::to_string(lastBuildTurn) + " lifecycle terminate\n";
}

// The local barracks' door block is at 10 11 20, the computer's at 30 13 20 (the generated
// map's ground under each): two upgrades of the local one, one of the computer's, all paid by
// the local player. The camera then comes down a little and is dragged over both.
std::string loadingScript(const std::string& file)
{
    return "frame 1 world-preview 0 7 " + file
        + "\n"
          "turn 10 order block 25 10 11 20 0 0 0 0 0\n"
          "turn 12 order block 25 10 11 20 0 0 0 0 0\n"
          "turn 14 order block 25 30 13 20 0 0 0 0 0\n"
          "turn 66 tap 978 555\nturn 70 tap 978 555\nturn 74 tap 978 555\n"
          "turn 78 touch 0 begin 700 250\nturn 80 touch 0 move 600 330\n"
          "turn 82 touch 0 move 500 400\nturn 84 touch 0 end 500 400\n"
        + scriptPictureOnTurn(pictureTurn, "out.png");
}

// Saves the building run's game into `data` and gives the file's path, its stored minerals set
// to `minerals`.
std::string savedGame(const TempFolder& data, std::int32_t minerals)
{
    data.write("build.txt", buildingScript());
    KrellmarkProcess run(data, "build", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("build.txt"), "--data-dir",
            data.path("saving") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    std::string file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path("saving"))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("game") && name.ends_with(".dat"))
            file = entry.path().string();
    }
    if (file.empty())
        return file;
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(mineralsOffset);
    for (int i = 0; i < 4; ++i)
        bytes.put(static_cast<char>((static_cast<std::uint32_t>(minerals) >> (8 * i)) & 0xFFu));
    return bytes ? file : std::string();
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(KrellmarkSavedBattlefieldPictureTest, ASavedGamesBattlefieldShowsItsBuildingsTreesCubesAndBothBarracksLevels)
{
    const TempFolder data;
    const std::string file = savedGame(data, 1000);
    ASSERT_FALSE(file.empty());
    data.write("load.txt", loadingScript(file));
    ASSERT_TRUE(runKrellmarkToEnd(data,
        { "--frames", frameCap, "--seed", "7", "--script", data.path("load.txt"), "--desync-dir",
            data.path("desync") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const std::string log = data.read("bug_report.txt");
    EXPECT_NE(log.find("Environment::setUpBattlefield - a stored battlefield of 40 x 30 x 40 cells"), std::string::npos)
        << log;
    // The upgrades were paid and reached both barracks: the local one at level 3, the
    // computer's at level 2, on the turns after the records.
    const std::string lines = data.read("desync/lines-1.txt");
    EXPECT_GT(countOf(lines, ">> update commander barracks (lv 3, "), 50U) << lines;
    EXPECT_GT(countOf(lines, ">> update commander barracks (lv 2, "), 50U) << lines;
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_saved_battlefield", width, height, bottomRowFirst(picture), 3, 512);
}

TEST(KrellmarkSavedBattlefieldPictureTest, TheStoredMineralsAreThePlayersSoAGameSavedWithoutAnyUpgradesNothing)
{
    // The same game as saved, with no minerals: every upgrade is refused, and
    // both barracks stay at level 1.
    const TempFolder data;
    const std::string file = savedGame(data, 0);
    ASSERT_FALSE(file.empty());
    data.write("load.txt", loadingScript(file));
    KrellmarkProcess run(data, "load", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("load.txt"), "--data-dir",
            data.path("loading"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    const std::string lines = data.read("desync/lines-1.txt");
    EXPECT_GT(countOf(lines, ">> action 25 by player "), 2U) << lines;
    EXPECT_GT(countOf(lines, ">> update commander barracks (lv 1, "), 100U) << lines;
    EXPECT_EQ(countOf(lines, ">> update commander barracks (lv 2, "), 0U);
    EXPECT_EQ(countOf(lines, ">> update commander barracks (lv 3, "), 0U);
}
