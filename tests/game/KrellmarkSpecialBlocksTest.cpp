// Runs the real krellmark program headless with a world preview holding special blocks: a
// column ending in three healing totems, a plateau of rock with a bomb in its middle, and a land
// mine laid on a column's top face. The bomb arms three seconds after it is placed and explodes;
// the desync folder holds the blocks' update lines and the blast's area-force line, two runs
// write the same hash log, and the last frame (a golden image) shows the totems and the crater
// the blast left in the plateau.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The seeded columns are 1 to 4 blocks high (levels 0 to 3): rock placed from level 1 to 4
// is refused where the ground stands and fills the column up to level 4 elsewhere, so the
// special blocks always sit on level 5 and up. The plateau of 3 x 3 columns stands between
// the totems and the camera, so that its crater shows.
// The picture and the run's end count the preview battle's turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine, and two runs must execute the same turns. The frame cap is far
// above them.
constexpr int pictureTurn = 334;

std::string specialBlocksScript()
{
    std::string script = "frame 20 world-preview\n";
    auto place = [&script](int code, int x, int y, int z) {
        script += "turn 2 world-place " + std::to_string(code) + " " + std::to_string(x) + " " + std::to_string(y) + " "
            + std::to_string(z) + " 1 0\n";
    };
    for (int y = 1; y <= 4; ++y) {
        place(42, 6, y, 6);
        place(42, 8, y, 10);
        for (int x = 2; x <= 4; ++x) {
            for (int z = 2; z <= 4; ++z) {
                place(42, x, y, z);
            }
        }
    }
    for (int y = 5; y <= 7; ++y) {
        place(103, 6, y, 6);
    }
    place(86, 3, 5, 3);
    script += "turn 3 world-addon 8 4 10 0 2 1 0\n";
    return script + scriptPictureOnTurn(pictureTurn, "out.png");
}

// The lines of a log; those of the lockstep log lose their player column ("1\t").
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
}

struct RunResult {
    std::vector<std::string> hashes;
    std::vector<std::string> lines;
    std::string out;
    bool pictured = false;
    PngPixels picture;
};

RunResult runSpecialBlocks()
{
    RunResult result;
    const TempFolder scratch;
    scratch.write("special.txt", specialBlocksScript());
    KrellmarkProcess run(scratch, "special", KM_BINARY_DIR "/game/krellmark",
        { "--headless", "--frames", "4000", "--seed", "7", "--script", scratch.path("special.txt"), "--data-dir",
            scratch.path("data"), "--desync-dir", scratch.path("desync") });
    EXPECT_TRUE(run.started());
    EXPECT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << run.out();
    result.out = run.out();
    const std::string png = scratch.read("data/out.png");
    result.pictured = PngDecoder::decode(
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()),
                          PngLayout::Rgba8, result.picture)
        == 0;
    result.hashes = textLines(scratch.read("desync/hashes-1.txt"));
    result.lines = textLines(scratch.read("desync/lines-1.txt"));
    return result;
}

TEST(KrellmarkSpecialBlocksTest, TheBombArmsAndExplodesAndTwoRunsWriteTheSameHashLog)
{
    const RunResult first = runSpecialBlocks();
    EXPECT_EQ(first.out.find("add-on of type 2 on face 0 at 8 4 10 was refused"), std::string::npos) << first.out;
    auto count = [&first](const std::string& prefix) {
        return std::count_if(first.lines.begin(), first.lines.end(),
            [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_GT(count(">> block "), 0) << "the totems and the bomb write their update lines";
    EXPECT_EQ(count(">> apply force to area: "), 1) << "the bomb went off once";
    // The bomb's blast comes after its three seconds (90 turns at 30 a second).
    std::size_t turn = 0;
    std::size_t blastTurn = 0;
    for (const std::string& line : first.lines) {
        turn += line.rfind(">> terrain update1:", 0) == 0 ? 1 : 0;
        if (line.rfind(">> apply force to area: ", 0) == 0) {
            blastTurn = turn;
        }
    }
    EXPECT_GE(blastTurn, 90U);
    ASSERT_TRUE(first.pictured) << first.out;
    expectMatchesGolden("program_world_special_blocks", static_cast<int>(first.picture.header.width),
        static_cast<int>(first.picture.header.height), bottomRowFirst(first.picture), 3, 256);
    ASSERT_GT(first.hashes.size(), 100U);
    const RunResult second = runSpecialBlocks();
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.lines, second.lines);
}

} // namespace
