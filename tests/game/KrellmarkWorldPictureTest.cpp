// Runs the real krellmark program off screen with a world preview and checks the picture: the
// seeded terrain drawn from the block textures, each side in its own shade and the corners
// beside other blocks darkened, compared with a golden image. A second script builds an
// overhang with a light under it and a tower whose lowest block goes: its picture shows the
// shade and the glow, and its run the tower's fall and the terrain's six update lines a turn.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The preview, which opens the battle screen; the seed fixes the terrain and its colours.
constexpr const char* previewScript = "frame 20 world-preview\n";
// The pictures and the runs' ends count the preview battle's turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine. The frame cap is far above the turns.
constexpr int previewPictureTurn = 94;
constexpr int dynamicsPictureTurn = 124;
constexpr const char* frameCap = "4000";

TEST(KrellmarkWorldPictureTest, ThePreviewShowsTheTerrainWithItsTilesSideShadeAndDarkenedCorners)
{
    TempFolder data;
    data.write("preview.txt", previewScript + scriptPictureOnTurn(previewPictureTurn, "out.png"));
    ASSERT_TRUE(runKrellmarkToEnd(data, { "--frames", frameCap, "--seed", "5", "--script", data.path("preview.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_preview", width, height, bottomRowFirst(picture), 3, 256);
    // Top row first: the sky below the controls at the left stays black, the terrain in the
    // middle is drawn.
    auto pixel = [&](int px, int py) {
        const std::size_t at
            = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return std::array<int, 3> { picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2] };
    };
    EXPECT_EQ(pixel(20, 600), (std::array<int, 3> { 0, 0, 0 }));
    const std::array<int, 3> middle = pixel(width / 2, height / 2);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 150) << "the terrain covers the middle of the screen";
}

// The seeded columns are 1 to 4 blocks high (levels 0 to 3), so every placement from level 1 up
// either finds its cell taken by the ground (refused and logged) or fills the column on up: the
// pillar and the tower stand on the ground whatever the heights. The roof at level 8 hangs from
// the pillar's top, high enough for the program's camera to see the ground under it; a light
// sits in the open cell above that ground, and the tower (levels 4 to 8 above its ground) loses
// its lowest block at turn 6, so the four above fall one level.
std::string dynamicsScript()
{
    std::string script = "frame 20 world-preview\n";
    auto place = [&script](int x, int y, int z) {
        script += "turn 2 world-place 42 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z)
            + " 1 0\n";
    };
    for (int y = 1; y <= 8; ++y)
        place(5, y, 8);
    place(5, 8, 7);
    place(5, 8, 6);
    for (int x : { 6, 7, 8 })
        for (int z : { 6, 7, 8 })
            place(x, 8, z);
    for (int y = 1; y <= 8; ++y)
        place(11, y, 4);
    script += "turn 4 world-light 7 4 7 2 200\n";
    script += "turn 6 world-remove 11 4 4\n";
    return script + scriptPictureOnTurn(dynamicsPictureTurn, "out.png");
}

std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(KrellmarkWorldPictureTest, AnOverhangShadesTheGroundALightGlowsUnderItAndTheTowerHasFallen)
{
    TempFolder data;
    data.write("dynamics.txt", dynamicsScript());
    ASSERT_TRUE(
        runKrellmarkToEnd(data, { "--frames", frameCap, "--seed", "5", "--script", data.path("dynamics.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_dynamics", width, height, bottomRowFirst(picture), 3, 256);
}

TEST(KrellmarkWorldPictureTest, TheTowerFallsOneLevelAndEveryTurnWritesTheSixUpdateLines)
{
    // The same build, then probes after the fall: the tower's top is no longer at level 8 but
    // at level 7, the block that stood at 8.
    const TempFolder scratch;
    scratch.write("dynamics.txt", dynamicsScript() + "turn 50 world-remove 11 8 4\nturn 51 world-remove 11 7 4\n");
    KrellmarkProcess run(scratch, "dynamics", KM_BINARY_DIR "/game/krellmark",
        { "--headless", "--frames", frameCap, "--seed", "5", "--script", scratch.path("dynamics.txt"), "--data-dir",
            scratch.path("data"), "--desync-dir", scratch.path("desync") });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForExit());
    ASSERT_EQ(run.exitCode(), 0) << run.out();
    const std::string out = run.out();
    const std::string topPlaced = "WorldPreview::hearBlockEvent - event 7283 block ";
    const std::size_t top = out.find(" at 11 8 4");
    ASSERT_NE(top, std::string::npos) << out;
    const std::size_t idStart = out.rfind(topPlaced, top);
    ASSERT_NE(idStart, std::string::npos) << out;
    const std::string topId = out.substr(idStart + topPlaced.size(), top - idStart - topPlaced.size());
    EXPECT_NE(out.find("WorldPreview::apply - there is no block to remove at 11 8 4"), std::string::npos) << out;
    EXPECT_NE(out.find("WorldPreview::hearBlockEvent - event 7284 block " + topId + " at 11 7 4"), std::string::npos)
        << "the top block came down to level 7\n"
        << out;

    // One hash line per executed turn, and for each the terrain update's six lines in order
    // (the game's own world update, playing since the battle loaded, adds its lines around them).
    const std::vector<std::string> hashes = textLines(scratch.read("desync/hashes-1.txt"));
    std::vector<std::string> lines;
    for (const std::string& line : textLines(scratch.read("desync/lines-1.txt"))) {
        if (line.find(">> terrain update") != std::string::npos)
            lines.push_back(line);
    }
    ASSERT_GT(hashes.size(), 51U) << "the run executed the probes' turns";
    ASSERT_EQ(lines.size(), 6 * hashes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string step = ">> terrain update" + std::to_string(i % 6 + 1) + ": srands = ";
        EXPECT_NE(lines[i].find(step), std::string::npos) << i << ": " << lines[i];
    }
}

} // namespace
