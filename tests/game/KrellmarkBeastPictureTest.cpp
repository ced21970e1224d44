// Runs the real krellmark program off screen with a generated battlefield in the world preview
// (map type 7, seed 1234), a beast block of the local player beside its barracks and, later, a
// banner of the same team next to it. The block's commander spawns the beast, which the block
// keeps on its chain; the banner's area then takes the beast in and shows its ring around it.
// Two pictures, each compared with a golden image: the beast on its chain before the banner
// stands, and the banner's ring on the beast after the banner's first pass. (The program draws
// a unit's shadow and rings but not yet its model.)
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

// The local player is 1, on team 2; cells on the ground west of the barracks. The banner comes
// at turn 200 and its area passes every 31st turn, so the ring shows well before the last
// picture. The pictures and the run's end count the preview battle's turns, not frames: the
// battle starts once the resources have loaded on a thread of their own, which may take a few
// frames more on a loaded machine. The frame cap is far above the turns.
constexpr const char* beastScript = "frame 20 world-preview 7 1234\n"
                                    "turn 2 world-place 96 7 10 17 2 1\n"
                                    "turn 134 screenshot beast.png\n"
                                    "turn 200 world-place 98 9 10 16 2 1\n";
constexpr int ringPictureTurn = 264;

bool decoded(const std::string& bytes, PngPixels& picture)
{
    return PngDecoder::decode(
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
               PngLayout::Rgba8, picture)
        == 0;
}

// A run draws the same pixels every time; the chain is a line a few pixels wide, so only a
// handful of pixels may differ.
void expectGolden(const char* name, const PngPixels& picture)
{
    expectMatchesGolden(name, static_cast<int>(picture.header.width), static_cast<int>(picture.header.height),
        bottomRowFirst(picture), 3, 16);
}

TEST(KrellmarkBeastPictureTest, TheBeastStandsOnItsChainAndTheBannerRingsIt)
{
    TempFolder data;
    data.write("beast.txt", beastScript + scriptPictureOnTurn(ringPictureTurn, "out.png"));
    ASSERT_TRUE(runKrellmarkToEnd(data,
        { "--frames", "4000", "--seed", "5", "--script", data.path("beast.txt"), "--desync-dir",
            data.path("desync") }));
    PngPixels ringed;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", ringed));
    // The block's commander spawned the beast: a unit thinks. The barracks' first squad takes 19
    // seconds, longer than the run, so the beast is the field's only unit.
    EXPECT_NE(data.read("desync/lines-1.txt").find(": made decision, "), std::string::npos);
    PngPixels chained;
    ASSERT_TRUE(decoded(data.read("beast.png"), chained));
    expectGolden("program_world_beast_chain", chained);
    expectGolden("program_world_banner_ring", ringed);
}

} // namespace
