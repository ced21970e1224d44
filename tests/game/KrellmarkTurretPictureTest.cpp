// Runs the real krellmark program off screen with a world preview holding turrets of several
// kinds and facings, a power grid block and a target light, and stand-in units dropped near
// them: the picture, compared with a golden image, shows the turrets turned towards their
// targets; the run's lockstep lines keep the turrets' lines.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The seeded columns are 1 to 4 blocks high, so of the placements at levels 1 to 4 of a column
// exactly the one just above the ground stands: the cells below are taken, and a block above a
// turret is not held by it.
std::string turretScript()
{
    std::string script = "frame 20 world-preview\n";
    auto place = [&script](int code, int x, int z, int facing) {
        for (int y = 1; y <= 4; ++y)
            script += "turn 2 world-place " + std::to_string(code) + " " + std::to_string(x) + " " + std::to_string(y)
                + " " + std::to_string(z) + " 1 0 " + std::to_string(facing) + "\n";
    };
    place(75, 8, 8, 0);
    place(27, 8, 4, 0);
    place(76, 6, 6, 0);
    place(80, 10, 6, 0);
    place(77, 6, 10, 0);
    place(79, 10, 10, 3);
    place(141, 8, 5, 0);
    script += "turn 3 world-target 3 13 2\nturn 3 world-target 13 2 2\nturn 3 world-target 12 13 3\n";
    return script;
}

TEST(KrellmarkTurretPictureTest, TheTurretsTurnTowardsTheirTargets)
{
    TempFolder data;
    data.write("turrets.txt", turretScript());
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(
        data, picture, { "--frames", "220", "--seed", "5", "--script", data.path("turrets.txt") }));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_turrets", width, height, bottomRowFirst(picture), 3, 256);
}

TEST(KrellmarkTurretPictureTest, TheDesyncFolderKeepsTheTurretsLines)
{
    const TempFolder scratch;
    scratch.write("turrets.txt", turretScript());
    KrellmarkProcess run(scratch, "turrets", KM_BINARY_DIR "/game/krellmark",
        { "--headless", "--frames", "220", "--seed", "5", "--script", scratch.path("turrets.txt"), "--data-dir",
            scratch.path("data"), "--desync-dir", scratch.path("desync") });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForExit());
    ASSERT_EQ(run.exitCode(), 0) << run.out();
    const std::string lines = scratch.read("desync/lines-1.txt");
    EXPECT_NE(lines.find(">> turret "), std::string::npos) << lines.substr(0, 2000);
    EXPECT_NE(lines.find("can attack"), std::string::npos);
    EXPECT_NE(lines.find("start attack1"), std::string::npos);
}

} // namespace
