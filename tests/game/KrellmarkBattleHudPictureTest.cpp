// Runs the real krellmark program into the first mission and takes whole-frame pictures of the
// battle under its controls: the intro's darkened band with the mission's title, and play with
// the mode row, the hero panel, the pause and camera buttons, the minerals counter and the
// commander panel over the battlefield. The pictures are compared as the screen shows them:
// its colour channels, opaque.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

// The mission starts at frame 30; its intro runs from about frame 100 for 4.6 s, the band
// fully in from 2 s on; by frame 420 play has begun.
constexpr const char* battleScript = "frame 30 scenario 0\n"
                                     "frame 200 screenshot intro.png\n"
                                     "frame 420 screenshot play.png\n";

// A picture written into the data folder, bottom row first and opaque.
bool readScreenPicture(const TempFolder& data, const std::string& file, PngPixels& picture,
    std::vector<std::uint8_t>& rows)
{
    const std::string bytes = data.read(file);
    if (PngDecoder::decode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            PngLayout::Rgba8, picture)
        != 0)
        return false;
    rows = bottomRowFirst(picture);
    for (std::size_t at = 3; at < rows.size(); at += 4)
        rows[at] = 255;
    return true;
}

std::size_t pixelAt(const PngPixels& picture, int x, int yFromTop)
{
    return (static_cast<std::size_t>(yFromTop) * picture.header.width + static_cast<std::size_t>(x)) * 4;
}

TEST(KrellmarkBattleHudPictureTest, TheBattleShowsItsIntroBandAndThenItsControlsOverTheBattlefield)
{
    TempFolder data;
    data.write("battle.txt", battleScript);
    PngPixels last;
    ASSERT_TRUE(
        takeKrellmarkScreenshot(data, last, { "--frames", "430", "--seed", "7", "--script", data.path("battle.txt") }));
    PngPixels intro;
    PngPixels play;
    std::vector<std::uint8_t> introRows;
    std::vector<std::uint8_t> playRows;
    ASSERT_TRUE(readScreenPicture(data, "intro.png", intro, introRows));
    ASSERT_TRUE(readScreenPicture(data, "play.png", play, playRows));
    const auto width = static_cast<int>(play.header.width);
    const auto height = static_cast<int>(play.header.height);
    ASSERT_EQ(intro.header.width, play.header.width);
    ASSERT_EQ(intro.header.height, play.header.height);
    expectMatchesGolden("program_battle_hud_intro", width, height, introRows, 3, 512);
    expectMatchesGolden("program_battle_hud_play", width, height, playRows, 3, 512);
    // Beside the title, inside the band: the battlefield darkened in every channel, as it is
    // drawn once the band has gone.
    const std::size_t inBand = pixelAt(play, 300, 600);
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_LT(intro.pixels[inBand + channel] + 20, play.pixels[inBand + channel]) << "channel " << channel;
}

} // namespace
