// Stops the real krellmark program from outside: SIGTERM and SIGINT on an off-screen run, and
// the loss of its display under a throwaway X server (where one is installed). Each must end
// the program through its stop path, never by a crash or a hang.
#include "KrellmarkProcess.h"
#include "engine/platform/host/HostStopRequest.h"
#include "engine/resources/DataManager.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
// More frames than any run of the test reaches: only the stop ends the run.
constexpr const char* endlessFrames = "100000000";
// The line the log has once the application boots; the stop is asked for after it.
constexpr const char* bootLine = "Boot up - Version";

bool logHas(const TempFolder& data, const std::string& text)
{
    return data.read("bug_report.txt").find(text) != std::string::npos;
}

// Whether the save store's main file holds a blob that decodes.
bool storeDecodes(const TempFolder& data)
{
    DataManager::setCompressBlob(false); // as the program stores it
    const bool decodes = DataManager::decodeBlob(data.read(DataManager::mainFileName)).has_value();
    DataManager::resetForTests();
    return decodes;
}

// The path of an executable found through PATH, empty when there is none.
std::string findInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Reads the display number a starting X server writes to its displayfd, up to its newline.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto end = std::chrono::steady_clock::now() + krellmarkStartBound;
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait { fd, POLLIN, 0 };
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return number;
        number.push_back(c);
    }
    return {};
}

} // namespace

TEST(KrellmarkStopTest, SigtermAndSigintEndAnOffScreenRunThroughItsStopPath)
{
    const struct {
        int signalNumber;
        const char* name;
    } cases[] = { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        TempFolder data;
        KrellmarkProcess run(
            scratch, "run", program, { "--headless", "--frames", endlessFrames, "--data-dir", data.path() });
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(waitUntil([&] { return logHas(data, bootLine) || run.ended(); }, krellmarkStartBound));
        ASSERT_FALSE(run.ended()) << run.out() << run.err();
        run.signal(c.signalNumber);
        ASSERT_TRUE(run.waitForExit()) << "the program still ran after " << c.name;
        EXPECT_EQ(run.killedBy(), 0) << "the signal killed the program before its stop";
        EXPECT_EQ(run.exitCode(), 0) << run.err();
        EXPECT_TRUE(logHas(data, std::string("applicationMain - ") + c.name + " received, stopping"));
        // Written after the application and the save store were shut down.
        EXPECT_TRUE(logHas(data, std::string("applicationMain - stopped after ") + c.name));
        EXPECT_NE(run.out().find("applicationMain - showed "), std::string::npos) << run.out();
        EXPECT_TRUE(storeDecodes(data));
    }
}

TEST(KrellmarkStopTest, LosingTheDisplayEndsAWindowedRunThroughItsStopWithAnError)
{
    const std::string xServer = findInPath("Xvfb");
    if (xServer.empty())
        GTEST_SKIP() << "no Xvfb in PATH: losing the display is tested under a throwaway X server";
    TempFolder scratch;
    TempFolder data;
    int displayPipe[2] = { -1, -1 };
    ASSERT_EQ(::pipe2(displayPipe, O_CLOEXEC), 0);
    KrellmarkProcess server(scratch, "xvfb", xServer,
        { "-displayfd", std::to_string(KrellmarkProcess::passedDescriptorNumber), "-nolisten", "tcp", "-screen", "0",
            "1280x1024x24" },
        environmentWith({}), displayPipe[1]);
    ::close(displayPipe[1]);
    const std::string display = readDisplayNumber(displayPipe[0]);
    ::close(displayPipe[0]);
    ASSERT_TRUE(server.started());
    ASSERT_FALSE(display.empty()) << "the X server did not start: " << server.err();

    KrellmarkProcess run(scratch, "run", program, { "--data-dir", data.path() },
        environmentWith({ "DISPLAY", "WAYLAND_DISPLAY", "EGL_PLATFORM" }, { "DISPLAY=:" + display }));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(waitUntil([&] { return logHas(data, bootLine) || run.ended(); }, krellmarkStartBound));
    ASSERT_FALSE(run.ended()) << run.out() << run.err();

    server.signal(SIGTERM);
    ASSERT_TRUE(server.waitForExit());
    ASSERT_TRUE(run.waitForExit()) << "the program still ran without its display";
    EXPECT_EQ(run.killedBy(), 0) << "the program crashed without its display";
    EXPECT_EQ(run.exitCode(), HostStopRequest::displayLostExitStatus) << run.err();
    EXPECT_NE(run.err().find("the connection to the display :" + display + " was lost"), std::string::npos)
        << run.err();
    EXPECT_TRUE(logHas(data, "HostStopRequest::displayLost - stopped"));
    EXPECT_TRUE(storeDecodes(data));
}
