// Runs the real krellmark program off screen with a world preview holding a row of the totems
// (the area totems, the resurrection totem and the two spawning totems) on rock columns: the
// picture, compared with a golden image, shows each totem's model on its column.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The seeded columns are 1 to 4 blocks high: rock placed from level 1 to 4 fills a column up
// to level 4, and the totem stands on level 5.
// The picture counts the preview battle's turns, not frames: the battle starts once the
// resources have loaded on a thread of their own, which may take a few frames more on a loaded
// machine. The frame cap is far above the turns.
constexpr int pictureTurn = 124;

std::string totemScript()
{
    std::string script = "frame 20 world-preview\n";
    const int codes[] = { 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 };
    int x = 3;
    for (const int code : codes) {
        const int z = code % 2 == 0 ? 7 : 10;
        for (int y = 1; y <= 4; ++y)
            script += "turn 2 world-place 42 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z)
                + " 1 0\n";
        script += "turn 3 world-place " + std::to_string(code) + " " + std::to_string(x) + " 5 " + std::to_string(z)
            + " 1 0\n";
        x += 1;
    }
    return script + scriptPictureOnTurn(pictureTurn, "out.png");
}

TEST(KrellmarkTotemPictureTest, EveryTotemStandsOnItsColumnWithItsModel)
{
    TempFolder data;
    data.write("totems.txt", totemScript());
    ASSERT_TRUE(runKrellmarkToEnd(data, { "--frames", "4000", "--seed", "5", "--script", data.path("totems.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_totems", width, height, bottomRowFirst(picture), 3, 256);
}

} // namespace
