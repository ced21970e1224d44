// Runs the built program as a user would, off screen, on each graphics back-end.
#include "engine/resources/PngDecoder.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test launches the program once through the shell, then judges it by its exit status, its
// log and the screenshot it left. The run has to come first, because both readers only open files
// under the fixture's folder, and each test gets a fresh fixture.
class KrellmarkRun : public testing::Test {
protected:
    // The program's exit status for the options, with its own data folder.
    int run(const std::string& options)
    {
        // The shell splits the options at spaces, so one string can carry several or none. The
        // redirection order matters: standard error follows standard output into the file.
        const std::string command = std::string(KM_BINARY_DIR) + "/game/krellmark --headless --frames 60 --data-dir "
            + (folder_ / "data").string() + " --screenshot " + (folder_ / "shot.png").string() + " " + options + " > "
            + (folder_ / "output.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        // The exit status has meaning only after a normal exit, so an end by signal becomes -1 and
        // cannot pass for 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string logText() const
    {
        std::ifstream file(folder_ / "data" / "bug_report.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    PngPixels screenshot() const
    {
        std::ifstream file(folder_ / "shot.png", std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        PngPixels pixels;
        PngDecoder::decode(bytes, PngLayout::Rgba8, pixels);
        return pixels;
    }

    TempFolder temp_;
    // Declared after temp_, since members initialize in declaration order and this one reads it.
    std::filesystem::path folder_ = std::filesystem::path(temp_.path()).parent_path();
};

constexpr const char* metalLine = "drawing with Metal on the recording stand-in device";

TEST_F(KrellmarkRun, AskedForTheStandInItRunsOnMetalAndReadsBackOpaqueRed)
{
    ASSERT_EQ(run("--metal-stand-in"), 0);
    EXPECT_NE(logText().find(metalLine), std::string::npos);
    const PngPixels pixels = screenshot();
    ASSERT_EQ(pixels.header.width, 1024u);
    ASSERT_EQ(pixels.header.height, 768u);
    std::size_t notRed = 0;
    // Four bytes per pixel: 1024 x 768 gives 3145728 bytes, and the last pixel starts at 3145724.
    for (std::size_t i = 0; i + 3 < pixels.pixels.size(); i += 4) {
        if (pixels.pixels[i] != 255 || pixels.pixels[i + 1] != 0 || pixels.pixels[i + 2] != 0
            || pixels.pixels[i + 3] != 255)
            ++notRed;
    }
    EXPECT_EQ(notRed, 0u);
}

TEST_F(KrellmarkRun, WithoutTheStandInItRunsOnOpenGlEs)
{
    ASSERT_EQ(run(""), 0);
    EXPECT_EQ(logText().find(metalLine), std::string::npos);
    EXPECT_NE(logText().find("no Metal device"), std::string::npos);
    EXPECT_EQ(screenshot().header.width, 1024u);
}

} // namespace
