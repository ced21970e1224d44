// The `screenshot` script line: where its FILE goes (inside the data folder, or the absolute
// path given), the names it refuses (a ".." part, a folder) without stopping the script, and a
// headless run of the program that writes the pictures of two frames.
#include "game/ScreenshotScriptCommands.h"

#include "KrellmarkScreenshot.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the pictures asked of it, as a view that shows frames would.
class PictureTarget : public IdleScriptTarget {
public:
    bool captureFrame(const std::string& path) override
    {
        asked.push_back(path);
        return true;
    }
    std::vector<std::string> asked;
};

class ScreenshotScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        ScreenshotScriptCommands::addTo(InputScriptCommands::instance());
        resetFileSystemForTests();
        setDocumentsPath(data.path());
    }
    void TearDown() override
    {
        resetFileSystemForTests();
        InputScriptCommands::resetForTests();
    }
    // Runs the script's frame 1 against `target`.
    static void run(const std::string& text, InputScriptTarget& target)
    {
        InputScriptError error;
        const std::optional<InputScript> script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        InputScriptRunner runner(*script, target);
        runner.runFrame(1);
        EXPECT_TRUE(runner.finished());
    }
    TempFolder data;
};

} // namespace

TEST_F(ScreenshotScriptCommandsTest, TakesOneFileName)
{
    const ScriptLineCase cases[] = {
        { "frame 1 screenshot shot.png", "" },
        { "frame 1 screenshot ../shot.png", "" },
        { "frame 1 screenshot", "one FILE" },
        { "frame 1 screenshot a.png b.png", "one FILE" },
    };
    expectScriptLineCases(cases);
}

TEST_F(ScreenshotScriptCommandsTest, APlainNameGoesIntoTheDataFolderAndNamesLeavingTheirFolderAreRefused)
{
    data.write("shots/keep.txt", "");
    const std::string& folder = data.path();
    struct Case {
        std::string file;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        { "shot.png", folder + "shot.png" },
        { "shots/one.png", folder + "shots/one.png" },
        { folder + "absolute.png", folder + "absolute.png" },
        { "./here.png", folder + "./here.png" },
        { "..", std::nullopt },
        { "../escape.png", std::nullopt },
        { "shots/../../escape.png", std::nullopt },
        { folder + "shots/../escape.png", std::nullopt },
        { "shots", std::nullopt },
        { "shots/", std::nullopt },
        { "new/", std::nullopt },
        { folder + "shots", std::nullopt },
        { "", std::nullopt },
        // A name that only starts with two dots stays inside.
        { "..shot.png", folder + "..shot.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ScreenshotScriptCommands::picturePath(c.file, folder), c.path);
    }
}

TEST_F(ScreenshotScriptCommandsTest, ARefusedNameIsLoggedAndTheLinesAfterItStillRun)
{
    data.write("shots/keep.txt", "");
    PictureTarget target;
    run("frame 1 screenshot ../escape.png\nframe 1 screenshot shots\nframe 1 screenshot after.png\n", target);
    EXPECT_EQ(target.asked, (std::vector<std::string> { data.path("after.png") }));
    // A target that shows no frames writes nothing and the script goes on.
    IdleScriptTarget idle;
    run("frame 1 screenshot nothing.png\n", idle);
    EXPECT_FALSE(std::filesystem::exists(data.path("nothing.png")));
}

TEST(KrellmarkScreenshotLineTest, AHeadlessRunWritesThePictureOfEachScriptedFrame)
{
    const TempFolder scripts;
    scripts.write("run.txt",
        "frame 2 screenshot first.png\n"
        "frame 2 screenshot ../escape.png\n"
        "frame 25 screenshot later.png\n");
    const TempFolder data;
    PngPixels last;
    ASSERT_TRUE(takeKrellmarkScreenshot(data, last,
        { "--frames", krellmarkScreenshotFrames, "--seed", "7", "--script", scripts.path("run.txt") }));
    PngPixels first;
    PngPixels later;
    for (auto [name, picture] : { std::pair { "first.png", &first }, std::pair { "later.png", &later } }) {
        const std::string bytes = data.read(name);
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_EQ(PngDecoder::decode(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      PngLayout::Rgba8, *picture),
            0)
            << name;
        EXPECT_EQ(picture->header.width, last.header.width) << name;
        EXPECT_EQ(picture->header.height, last.header.height) << name;
    }
    // The loading screen of frame 2 is not the main menu of frame 25.
    EXPECT_FALSE(first.pixels == later.pixels);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data.path()).parent_path().parent_path() / "escape.png"));
}
