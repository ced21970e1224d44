// Runs the program with the engine's bare GameApplication (bare_game_application): the first
// screen, asked for before the resources are loaded, shows the opening loading window as the
// top layer's main window; its loading starts the cloud service, runs to its end on its
// thread and closes the window, and the first screen comes again with the default main menu.
// A scripted "screen -98" then shows the default options screen with its options window.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/bare_game_application";

TEST(KrellmarkBareApplicationRunTest, TheOpeningLoadingWindowLoadsThenTheDefaultMenuAndOptionsScreensShow)
{
    const TempFolder data;
    // The loading runs on a thread of its own, its steps handed to the game thread's frames:
    // the script waits for its window to close before it asks for the options screen, under a
    // frame cap far above the few dozen frames the loading takes.
    data.write("bare.txt", "frame 2 wait closed GameOpeningLoadingWindow\nframe 3 screen -98\n");
    KrellmarkProcess run(data, "bare", program,
        { "--headless", "--frames", "3000", "--seed", "7", "--script", data.path("bare.txt"), "--data-dir",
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
        "Layer2D::showWindow - GameOptionsWindow opened",
        "CorvaneApplication::showPendingScreen - showing screen -98",
    };
    std::size_t at = 0;
    for (const std::string& line : order) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " in\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(count(log, "Layer2D::showWindow - GameOpeningLoadingWindow opened"), 1u) << "loaded once";
}

} // namespace
