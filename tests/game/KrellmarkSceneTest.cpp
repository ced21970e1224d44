// Runs the real krellmark program off screen and checks its first frames show the 3D test
// scene of the world layer under the main menu's mode page.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KrellmarkSceneTest, TheFirstFramesShowTheTurretItsShadowAndTheGroundUnderTheModePage)
{
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(data, picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    const std::vector<std::uint8_t> bottomFirst = bottomRowFirst(picture);
    expectMatchesGolden("program_test_scene", width, height, bottomFirst, 3, 256);
    // Top row first: the lit ground in the lower right, the plinth's sandstone tile of the
    // block atlas right of the menu's buttons, the turret's shadow on the ground to its left, and the black
    // sky in the upper left corner.
    auto pixel = [&](int px, int py) {
        const std::size_t at
            = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return std::array<int, 3> { picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2] };
    };
    const auto sum = [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2]; };
    const std::array<int, 3> ground = pixel(960, 700);
    EXPECT_GT(ground[1], ground[0] + 16);
    EXPECT_GT(ground[1], ground[2] + 16);
    const std::array<int, 3> plinth = pixel(610, 500);
    EXPECT_GT(plinth[0], plinth[2] + 30) << "a warm, textured plinth, not the untextured white";
    EXPECT_LT(sum(plinth), 600);
    for (const auto& [x, y] : { std::pair { 360, 450 }, std::pair { 350, 420 } })
        EXPECT_LT(sum(pixel(x, y)), sum(ground) - 60) << x << "," << y << " lies in the turret's shadow";
    EXPECT_NEAR(sum(pixel(340, 590)), sum(ground), 6) << "the open ground in front is lit";
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3> { 0, 0, 0 }));
}

} // namespace
