// Runs the real krellmark program off screen with a world preview and checks the picture: the
// seeded terrain drawn from the block textures, each side in its own shade and the corners
// beside other blocks darkened, compared with a golden image.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The battle screen, then the preview; the seed fixes the terrain and its colours.
constexpr const char* previewScript = "frame 20 screen -99\n"
                                      "frame 22 world-preview\n";

TEST(KrellmarkWorldPictureTest, ThePreviewShowsTheTerrainWithItsTilesSideShadeAndDarkenedCorners)
{
    TempFolder data;
    data.write("preview.txt", previewScript);
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(
        data, picture, { "--frames", "60", "--seed", "5", "--script", data.path("preview.txt") }));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_preview", width, height, bottomRowFirst(picture), 3, 256);
    // Top row first: the sky in the corner stays black, the terrain in the middle is drawn.
    auto pixel = [&](int px, int py) {
        const std::size_t at
            = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return std::array<int, 3> { picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2] };
    };
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3> { 0, 0, 0 }));
    const std::array<int, 3> middle = pixel(width / 2, height / 2);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 150) << "the terrain covers the middle of the screen";
}

} // namespace
