// Runs the real krellmark program off screen with a world preview holding turrets of several
// kinds and facings (on the floor, on two walls of a stone pillar and under its overhang), two
// power grid blocks and a following target light, and stand-in units dropped near them: the
// picture, compared with a golden image, shows the turrets turned towards their targets and the
// light's beam on its unit; the run's lockstep lines keep the turrets' lines, the wall and
// ceiling mounts' attacks among them.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The mounts on the pillar at column (4, 9): cell, code and facing (2: on the cell's +x face,
// 4: on its +z face, 1: hanging from the block above).
struct Mount {
    int x, y, z;
    int code;
    int facing;
};
constexpr Mount pillarMounts[] = {
    { 3, 4, 9, 76, 2 },
    { 4, 5, 8, 80, 4 },
    { 3, 6, 9, 77, 1 },
};

// The seeded columns are 1 to 4 blocks high, so of the placements at levels 1 to 4 of a column
// exactly the one just above the ground stands: the cells below are taken, and a block above a
// turret is not held by it. The pillar's placements fill its column up to level 7 whatever its
// ground, and the overhang at level 7 holds on to the pillar's side.
// The picture and the run's end count the preview battle's turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine. The frame cap is far above the turns.
constexpr int pictureTurn = 154;
constexpr const char* frameCap = "4000";

std::string turretScript()
{
    std::string script = "frame 20 world-preview\n";
    auto line = [&script](int turn, int code, int x, int y, int z, const char* owner, int facing) {
        script += "turn " + std::to_string(turn) + " world-place " + std::to_string(code) + " " + std::to_string(x)
            + " " + std::to_string(y) + " " + std::to_string(z) + " " + owner + " " + std::to_string(facing) + "\n";
    };
    auto place = [&line](int code, int x, int z, int facing) {
        for (int y = 1; y <= 4; ++y)
            line(2, code, x, y, z, "1 0", facing);
    };
    place(75, 8, 8, 0);
    place(27, 8, 4, 0);
    place(76, 6, 6, 0);
    place(80, 10, 6, 0);
    place(77, 6, 10, 0);
    place(79, 10, 10, 3);
    place(141, 8, 5, 0);
    place(75, 5, 6, 0);
    for (int y = 1; y <= 7; ++y)
        line(2, 56, 4, y, 9, "0 -1", 0);
    line(3, 56, 3, 7, 9, "0 -1", 0);
    for (const Mount& mount : pillarMounts)
        line(4, mount.code, mount.x, mount.y, mount.z, "1 0", mount.facing);
    for (const char* target : { "3 13 2", "13 2 2", "1 6 3", "3 3 2", "0 8 2", "1 13 3" })
        script += std::string("turn 5 world-target ") + target + "\n";
    return script + scriptPictureOnTurn(pictureTurn, "out.png");
}

} // namespace

TEST(KrellmarkTurretPictureTest, TheTurretsTurnTowardsTheirTargets)
{
    TempFolder data;
    data.write("turrets.txt", turretScript());
    ASSERT_TRUE(runKrellmarkToEnd(data, { "--frames", frameCap, "--seed", "5", "--script", data.path("turrets.txt") }));
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "out.png", picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_world_turrets", width, height, bottomRowFirst(picture), 3, 256);
}

TEST(KrellmarkTurretPictureTest, TheDesyncFolderKeepsTheTurretsLines)
{
    const TempFolder scratch;
    scratch.write("turrets.txt", turretScript());
    KrellmarkProcess run(scratch, "turrets", KM_BINARY_DIR "/game/krellmark",
        { "--headless", "--frames", frameCap, "--seed", "5", "--script", scratch.path("turrets.txt"), "--data-dir",
            scratch.path("data"), "--desync-dir", scratch.path("desync") });
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForExit());
    ASSERT_EQ(run.exitCode(), 0) << run.out();
    const std::string lines = scratch.read("desync/lines-1.txt");
    EXPECT_NE(lines.find(">> turret "), std::string::npos) << lines.substr(0, 2000);
    EXPECT_NE(lines.find("can attack"), std::string::npos);
    EXPECT_NE(lines.find("start attack1"), std::string::npos);
    // Each mount on the pillar was placed and attacks.
    for (const Mount& mount : pillarMounts) {
        SCOPED_TRACE("facing " + std::to_string(mount.facing));
        std::smatch placed;
        const std::string out = run.out();
        ASSERT_TRUE(std::regex_search(out, placed,
            std::regex("event 7283 block (\\d+) at " + std::to_string(mount.x) + " " + std::to_string(mount.y) + " "
                + std::to_string(mount.z) + "\n")))
            << out;
        EXPECT_NE(
            lines.find(">> block " + placed[1].str() + ": type = " + std::to_string(mount.code) + ", start attack1"),
            std::string::npos);
    }
}
