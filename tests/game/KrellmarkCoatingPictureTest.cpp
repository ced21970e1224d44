// Runs the real krellmark program off screen with a world preview holding two rock columns
// whose top faces carry the radioactive coating: the picture, compared with a golden image,
// shows the coating's face image over the rock.
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The seeded columns are 1 to 4 blocks high, so rock placed from level 1 to 4 fills a column
// up to level 4 and the coating goes on that top face.
std::string coatingScript()
{
    std::string script = "frame 20 world-preview\n";
    for (const int x : { 8, 11 }) {
        for (int y = 1; y <= 4; ++y)
            script += "turn 2 world-place 42 " + std::to_string(x) + " " + std::to_string(y) + " 8 1 0\n";
        script += "turn 3 world-addon " + std::to_string(x) + " 4 8 0 4 1 0\n";
    }
    return script;
}

TEST(KrellmarkCoatingPictureTest, CoatedTopFacesShowTheCoatingImage)
{
    TempFolder data;
    data.write("coating.txt", coatingScript());
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(
        data, picture, { "--frames", "190", "--seed", "5", "--script", data.path("coating.txt") }));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_coated_faces", width, height, bottomRowFirst(picture), 3, 256);
}

} // namespace
