// Runs the program with the engine's bare GameApplication (bare_game_application): the first
// screen, asked for before the resources are loaded, shows the opening loading window as the
// top layer's main window; its loading starts the cloud service, runs to its end on its
// thread and closes the window, and the first screen comes again with the default main menu,
// its title in the engine's own font. A scripted "screen -98" then shows the default options
// screen with its options window, which holds the screen while it is open; the run ends once
// the window has settled. Both screens are drawn with the engine's assets alone.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/bare_game_application";
constexpr const char* frameCap = "3000";

TEST(KrellmarkBareApplicationRunTest, TheOpeningLoadingWindowLoadsThenTheDefaultMenuAndOptionsScreensShow)
{
    const TempFolder data;
    // The loading runs on a thread of its own, its steps handed to the game thread's frames:
    // the script waits for its window to close, pictures the main menu, asks for the options
    // screen, waits for its window to settle, pictures it and ends the run. A wait asked again
    // holds a frame later (it is asked from the next frame on), so the repeated waits give each
    // picture frames to be written before the screen changes or the run ends. The frame cap
    // only bounds a run that hangs.
    const std::string afterMenu = "frame 2 wait closed GameOpeningLoadingWindow\n";
    const std::string afterOptions = "frame 5 wait window GameOptionsWindow\n";
    data.write("bare.txt",
        afterMenu + "frame 3 screenshot menu.png\n" + afterMenu + afterMenu + afterMenu + "frame 4 screen -98\n"
            + afterOptions + "frame 6 screenshot options.png\n" + afterOptions + afterOptions + afterOptions
            + "frame 8 lifecycle terminate\n");
    KrellmarkProcess run(data, "bare", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("bare.txt"), "--data-dir",
            data.path("data") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    const std::string log = data.read("data/bug_report.txt");
    const std::vector<std::string> order = {
        "Layer2D::showWindow - GameOpeningLoadingWindow opened",
        "CorvaneApplication::showPendingScreen - showing screen -100",
        "IOSPluginCloud::init - Initializing...",
        "Layer2D::hideWindow - GameOpeningLoadingWindow closed",
        "CorvaneApplication::showPendingScreen - showing screen -100",
        "IOSPlugin::writeFramePicture - wrote " + data.path("data/menu.png"),
        "Layer2D::showWindow - GameOptionsWindow opened",
        "CorvaneApplication::showPendingScreen - showing screen -98",
        "IOSPlugin::writeFramePicture - wrote " + data.path("data/options.png"),
    };
    std::size_t at = 0;
    for (const std::string& line : order) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " in\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(count(log, "Layer2D::showWindow - GameOpeningLoadingWindow opened"), 1u) << "loaded once";
    EXPECT_EQ(count(log, "showing screen -96"), 0u) << "the open options window holds its screen: " << log;
    const std::string output = run.out() + run.err();
    EXPECT_EQ(count(output, std::string("applicationMain - showed ") + frameCap + " frames"), 0u)
        << "the script ends the run, not the frame cap: " << output;
    // The title alone on the main menu; the options window's frame, title, "X" and sound rows.
    expectKrellmarkPictureMatchesGolden(data, "data/menu.png", "program_bare_main_menu", 3, 256);
    expectKrellmarkPictureMatchesGolden(data, "data/options.png", "program_bare_options_screen", 3, 256);
}

} // namespace
