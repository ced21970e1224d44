// Runs the real krellmark program off screen with a world preview holding two rock columns
// whose top faces carry the radioactive coating: the picture, compared with a golden image,
// shows the coating's face image over the rock.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The seeded columns are 1 to 4 blocks high, so rock placed from level 1 to 4 fills a column
// up to level 4 and the coating goes on that top face.
// The picture counts the preview battle's turns, not frames: the battle starts once the
// resources have loaded on a thread of their own, which may take a few frames more on a loaded
// machine. The frame cap is far above the turns.
constexpr int pictureTurn = 124;

std::string coatingScript()
{
    std::string script = "frame 20 world-preview\n";
    for (const int x : { 8, 11 }) {
        for (int y = 1; y <= 4; ++y)
            script += "turn 2 world-place 42 " + std::to_string(x) + " " + std::to_string(y) + " 8 1 0\n";
        script += "turn 3 world-addon " + std::to_string(x) + " 4 8 0 4 1 0\n";
    }
    return script + scriptPictureOnTurn(pictureTurn, "out.png");
}

TEST(KrellmarkCoatingPictureTest, CoatedTopFacesShowTheCoatingImage)
{
    TempFolder data;
    data.write("coating.txt", coatingScript());
    ASSERT_TRUE(runKrellmarkToEnd(data, { "--frames", "4000", "--seed", "5", "--script", data.path("coating.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_coated_faces", width, height, bottomRowFirst(picture), 3, 256);
}

} // namespace
