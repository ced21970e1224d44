// Runs the real krellmark program from the main menu into the battle screen and takes the
// picture of the first load's wall once its blocks have landed and before the new screen
// opens it: lit blocks over the whole screen, the game's title in the lower left and
// "Loading..." in the lower right. The wall is drawn from the cosmetic generator, so the same
// seed gives the same wall and another seed another one.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The main menu shows well before frame 40; the wall closes over the next 1.5 s of the frames'
// fixed steps, its last row landing by frame 80; the picture is of frame 82, before the
// battle screen opens the wall again.
constexpr const char* wallScript = "frame 40 screen -99\nframe 82 screenshot wall.png\n";
constexpr const char* frameCap = "90";

bool takeWall(TempFolder& data, const char* seed, PngPixels& picture)
{
    data.write("wall.txt", wallScript);
    PngPixels last;
    if (!takeKrellmarkScreenshot(data, last, { "--frames", frameCap, "--seed", seed, "--script", data.path("wall.txt") }))
        return false;
    return readKrellmarkPicture(data, "wall.png", picture);
}

std::array<int, 3> pixelAt(const PngPixels& picture, int x, int y)
{
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.header.width) + static_cast<std::size_t>(x)) * 4;
    return { picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2] };
}

// The pixels of a rectangle (top row first) that the test accepts.
template <typename Test> int countIn(const PngPixels& picture, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(pixelAt(picture, x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(KrellmarkLoadingWallTest, TheFirstLoadShowsTheLitWallTheTitleAndLoading)
{
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(takeWall(data, "7", picture));
    ASSERT_EQ(picture.header.width, 1024u);
    ASSERT_EQ(picture.header.height, 768u);
    expectMatchesGolden("program_loading_wall", 1024, 768, bottomRowFirst(picture), 3, 512);

    // The title plate's gold capitals and rim, 16 in and 12 up at its natural size.
    const int gold = countIn(picture, 30, 600, 520, 745,
        [](const std::array<int, 3>& p) { return p[0] > 200 && p[1] > 150 && p[2] < 100; });
    EXPECT_GT(gold, 8000) << "the title's gold";
    // "Loading..." in white, its right end inside the screen.
    const auto white = [](const std::array<int, 3>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(countIn(picture, 850, 700, 1010, 740, white), 150) << "the status text";
    EXPECT_EQ(countIn(picture, 1010, 690, 1024, 750, white), 0) << "the status text ends 10 in";
    // The wall covers the screen: on a grid over the screen above the title, over 40% of the
    // points are block faces in the light (the blocks' tinted purple, not dark: unlit, none
    // was), and none is the menu's black or green.
    int lit = 0;
    int points = 0;
    int menu = 0;
    for (int y = 4; y < 590; y += 16) {
        for (int x = 4; x < 1024; x += 16) {
            const std::array<int, 3> p = pixelAt(picture, x, y);
            ++points;
            lit += p[0] > p[1] + 20 && p[0] + p[1] + p[2] > 180 ? 1 : 0;
            menu += (p[0] + p[1] + p[2] < 30 || p[1] > p[0] + 40) ? 1 : 0;
        }
    }
    EXPECT_GT(lit * 5, points * 2) << lit << " of " << points << " points lit";
    EXPECT_EQ(menu, 0);
}

TEST(KrellmarkLoadingWallTest, TheSameSeedDrawsTheSameWallAndAnotherSeedAnother)
{
    TempFolder again;
    TempFolder other;
    PngPixels same;
    PngPixels different;
    ASSERT_TRUE(takeWall(again, "7", same));
    ASSERT_TRUE(takeWall(other, "8", different));
    // Seed 7 again draws the golden picture's wall.
    expectMatchesGolden("program_loading_wall", 1024, 768, bottomRowFirst(same), 3, 512);
    ASSERT_EQ(same.pixels.size(), different.pixels.size());
    int moved = 0;
    const std::size_t count = same.pixels.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        int difference = 0;
        for (std::size_t c = 0; c < 3; ++c)
            difference += std::abs(same.pixels[i * 4 + c] - different.pixels[i * 4 + c]);
        moved += difference > 24 ? 1 : 0;
    }
    EXPECT_GT(moved, static_cast<int>(count / 10)) << "another seed shifts, turns and shades the blocks otherwise";
}
