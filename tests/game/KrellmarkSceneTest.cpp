// Runs the real krellmark program off screen and checks its first frames show the campaign
// universe of the world layer under the main menu's mode page.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KrellmarkSceneTest, TheFirstFramesShowThePlanetsAndTheMeteorBesideTheModePage)
{
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(data, picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    const std::vector<std::uint8_t> bottomFirst = bottomRowFirst(picture);
    expectMatchesGolden("program_test_scene", width, height, bottomFirst, 3, 256);
    // Top row first: four of the five planet cubes in a row (the middle one stands behind the
    // menu's buttons), each in its planet's colour, the grey meteor above the second, and
    // the black of space around them.
    auto pixel = [&](int px, int py) {
        const std::size_t at
            = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return std::array<int, 3> { picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2] };
    };
    const std::array<int, 3> human = pixel(130, 390);
    EXPECT_GT(human[1], human[0] + 30) << "the green planet";
    const std::array<int, 3> goblock = pixel(320, 390);
    EXPECT_GT(goblock[0], goblock[2] + 60) << "the orange planet";
    const std::array<int, 3> viravadi = pixel(700, 390);
    EXPECT_GT(viravadi[2], viravadi[1] + 40) << "the purple planet";
    EXPECT_GT(viravadi[0], viravadi[1] + 30) << "the purple planet";
    const std::array<int, 3> blockoid = pixel(900, 390);
    EXPECT_GT(blockoid[2], blockoid[0] + 60) << "the blue planet";
    const std::array<int, 3> meteor = pixel(337, 253);
    EXPECT_NEAR(meteor[0], meteor[2], 20) << "the grey meteor";
    EXPECT_GT(meteor[0], 80);
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3> { 0, 0, 0 }));
    EXPECT_EQ(pixel(512, 720), (std::array<int, 3> { 0, 0, 0 })) << "space below the row and the buttons";
}

} // namespace
