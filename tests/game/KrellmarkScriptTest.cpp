// Runs the real krellmark program with input scripts: a scripted headless run shows the same
// picture at the same frame in every run, a script's line changes exactly its frame, and a bad
// script stops the program before anything starts.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// Taps, a finger's drag, the pointer and a key before the screen is left at frame 20, all
// beside the main menu's buttons so that none of them leaves the menu first.
constexpr const char* scriptText = "# taps and a screen change\n"
                                   "frame 1 tap 100 100\n"
                                   "frame 4 touch 1 begin 300 200\n"
                                   "frame 5 touch 1 move 340 230\n"
                                   "frame 6 touch 1 end 340 230\n"
                                   "frame 8 tap 900 384\n"
                                   "frame 9 pointer move 900 400\n"
                                   "frame 10 pointer down 0 900 400\n"
                                   "frame 11 pointer up 0 900 400\n"
                                   "frame 12 key down 5\n"
                                   "frame 13 key up 5\n"
                                   "frame 20 screen -99\n";
// The wall between screens starts falling in the frame after the screen line's, above the
// picture: its first picture on screen is the third frame after the line's.
constexpr const char* wallFrame = "23";
constexpr const char* beforeWallFrame = "22";
constexpr const char* laterWallFrame = "24";

std::vector<std::string> scriptedRun(const std::string& script, const char* frames)
{
    return { "--frames", frames, "--seed", "7", "--script", script };
}

} // namespace

TEST(KrellmarkScriptTest, TwoScriptedRunsWithOneSeedShowTheSamePictureAtTheSameFrame)
{
    const TempFolder scripts;
    scripts.write("run.txt", scriptText);
    // The same script with its screen line one frame later.
    std::string later = scriptText;
    const std::string line = "frame 20 screen -99";
    later.replace(later.find(line), line.size(), "frame 21 screen -99");
    scripts.write("later.txt", later);
    const TempFolder first;
    const TempFolder second;
    const TempFolder before;
    const TempFolder delayed;
    PngPixels one;
    PngPixels two;
    PngPixels earlier;
    PngPixels shifted;
    ASSERT_TRUE(takeKrellmarkScreenshot(first, one, scriptedRun(scripts.path("run.txt"), wallFrame)));
    ASSERT_TRUE(takeKrellmarkScreenshot(second, two, scriptedRun(scripts.path("run.txt"), wallFrame)));
    ASSERT_TRUE(takeKrellmarkScreenshot(before, earlier, scriptedRun(scripts.path("run.txt"), beforeWallFrame)));
    ASSERT_TRUE(takeKrellmarkScreenshot(delayed, shifted, scriptedRun(scripts.path("later.txt"), laterWallFrame)));
    ASSERT_EQ(one.header.width, two.header.width);
    ASSERT_EQ(one.header.height, two.header.height);
    EXPECT_TRUE(one.pixels == two.pixels) << "the same frame of the same script is the same picture";
    EXPECT_FALSE(one.pixels == earlier.pixels) << "the falling wall enters the picture at its frame";
    EXPECT_TRUE(one.pixels == shifted.pixels) << "a screen line one frame later shows the wall one frame later";
}

// A click with the mouse on the mode page's "Editor Mode" button, in the middle column of a
// 1024 x 768 window, starts an editor game on the battle screen; a click beside the column
// leaves the menu where it is. The run lasts long enough for the loading wall to close.
TEST(KrellmarkScriptTest, AMouseClickOnEditorModeLeadsFromBootToTheBattle)
{
    struct Case {
        int x;
        bool battle;
    };
    for (const Case c : { Case { 510, true }, Case { 900, false } }) {
        const TempFolder data;
        const std::string at = std::to_string(c.x) + " 404\n";
        data.write("click.txt",
            "frame 30 pointer move " + at + "frame 31 pointer down 0 " + at + "frame 32 pointer up 0 " + at);
        KrellmarkProcess run(data, "click", program,
            { "--headless", "--frames", "150", "--script", data.path("click.txt"), "--data-dir", data.path("data") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("data/bug_report.txt");
        EXPECT_NE(log.find("showing screen -100"), std::string::npos) << c.x;
        EXPECT_EQ(log.find("showing screen -99") != std::string::npos, c.battle) << c.x;
    }
}

TEST(KrellmarkScriptTest, ALifecycleTerminateLineEndsTheRun)
{
    const TempFolder data;
    data.write("script/end.txt", "frame 5 lifecycle terminate\n");
    KrellmarkProcess run(data, "end", program,
        { "--headless", "--frames", "100000000", "--script", data.path("script/end.txt"), "--data-dir",
            data.path("data") });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    EXPECT_NE(
        data.read("data/bug_report.txt").find("applicationMain - the script ends the program"), std::string::npos);
}

TEST(KrellmarkScriptTest, ABadScriptExitsWithStatusTwoNamingItsLineAndStartsNothing)
{
    const TempFolder scratch;
    scratch.write("bad/command.txt", "# fine\nframe 1 tap 1 2\nframe 3 jump 4 5\n");
    scratch.write("bad/value.txt", "frame 2 touch 9 begin 1 2\n");
    scratch.write("bad/folder/keep.txt", "");
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        { scratch.path("bad/command.txt"),
            "krellmark: " + scratch.path("bad/command.txt") + ":3: unknown command 'jump'\n" },
        { scratch.path("bad/value.txt"),
            "krellmark: " + scratch.path("bad/value.txt")
                + ":1: touch: the finger must be a whole number from 0 to 7, not '9'\n" },
        { scratch.path("bad/missing.txt"),
            "krellmark: " + scratch.path("bad/missing.txt") + ": cannot open the script: No such file or directory\n" },
        { scratch.path("bad/folder"), "krellmark: " + scratch.path("bad/folder") + ": the script is not a file\n" },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string dataDir = scratch.path("data" + std::to_string(index));
        KrellmarkProcess run(scratch, "run" + std::to_string(index), program,
            { "--headless", "--frames", "5", "--script", c.script, "--data-dir", dataDir });
        ++index;
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 2);
        EXPECT_EQ(run.err(), c.message);
        EXPECT_FALSE(std::filesystem::exists(dataDir)) << "nothing started: not even the data folder is made";
    }
}
