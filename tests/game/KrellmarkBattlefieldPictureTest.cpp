// Runs the real krellmark program off screen with a generated battlefield in the world preview
// (map type 7, seed 1234 on a 40 x 30 x 40 grid, set up as a battle's): the picture shows the
// sky, the jungle's ground, its trees and mineral cubes and the local barracks, compared with a
// golden image.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

constexpr const char* battlefieldScript = "frame 20 world-preview 7 1234\n";
// The picture counts the preview battle's turns, not frames: the battle starts once the
// resources have loaded on a thread of their own, which may take a few frames more on a loaded
// machine. The frame cap is far above the turns.
constexpr int pictureTurn = 94;

TEST(KrellmarkBattlefieldPictureTest, AGeneratedBattlefieldShowsItsGroundTreesAndMineralCubes)
{
    TempFolder data;
    data.write("battlefield.txt", battlefieldScript + scriptPictureOnTurn(pictureTurn, "out.png"));
    ASSERT_TRUE(
        runKrellmarkToEnd(data, { "--frames", "4000", "--seed", "5", "--script", data.path("battlefield.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_battlefield", width, height, bottomRowFirst(picture), 3, 512);
    // The battlefield covers the middle of the screen in more than one colour.
    std::set<std::array<int, 3>> colours;
    for (int py = height / 3; py < 2 * height / 3; py += 7) {
        for (int px = width / 3; px < 2 * width / 3; px += 7) {
            const std::size_t at
                = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
            colours.insert({ picture.pixels[at] / 16, picture.pixels[at + 1] / 16, picture.pixels[at + 2] / 16 });
        }
    }
    EXPECT_GT(colours.size(), 4u);
}

} // namespace
