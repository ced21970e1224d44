/*
 * Checks how LaunchOptions::parse turns a program's arguments into options, and how it refuses bad
 * ones. Most tests walk a table whose rows pair an argument list with the expected fields. An
 * accepted row has its fields compared, while a refused row must give no options and leave a
 * message in the error string. The data folder test changes the process environment, which the
 * default data folder is read from, and puts it back before it ends.
 */
#include "game/LaunchOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// One row of the general table. The members with defaults come last, so a row stops at the last
// one it needs; reaching a later one means spelling out those before it, as the script rows do
// with false and "". In a row with ok false the expected values after it are never compared.
struct Case {
    std::vector<std::string_view> arguments;
    bool ok;
    bool headless;
    long frames;
    const char* screenshot;
    // Null stands for no folder given: the result is then compared with defaultDataDir().
    const char* dataDir;
    bool metalStandIn = false;
    const char* cloudDir = "";
    const char* script = "";
    // An optional, so that a run without a seed differs from one given seed 0.
    std::optional<std::int32_t> seed = std::nullopt;
    bool realtime = false;
};

} // namespace

TEST(LaunchOptions, ParsesTheCommandLine)
{
    // The rows sit on both sides of the limits: seed 2147483647 is taken and 2147483648, one past
    // the largest 32-bit signed value, is refused. A frame count of 0 is accepted and equals the
    // default, while a negative one, trailing text as in "12x" and a number too large for a long
    // are refused.
    const Case cases[] = {
        { {}, true, false, 0, "", nullptr },
        { { "--headless", "--frames", "10", "--screenshot", "out.png" }, true, true, 10, "out.png", nullptr },
        { { "--data-dir", "/tmp/km", "--frames", "0" }, true, false, 0, "", "/tmp/km" },
        { { "--frames" }, false, false, 0, "", nullptr },
        { { "--frames", "-3" }, false, false, 0, "", nullptr },
        { { "--frames", "12x" }, false, false, 0, "", nullptr },
        { { "--frames", "99999999999999999999999" }, false, false, 0, "", nullptr },
        { { "--screenshot", "" }, false, false, 0, "", nullptr },
        { { "--bogus" }, false, false, 0, "", nullptr },
        { { "--headless", "--metal-stand-in" }, true, true, 0, "", nullptr, true },
        { { "--cloud-dir", "/tmp/shared-cloud" }, true, false, 0, "", nullptr, false, "/tmp/shared-cloud" },
        { { "--cloud-dir" }, false, false, 0, "", nullptr },
        { { "--cloud-dir", "" }, false, false, 0, "", nullptr },
        { { "--headless", "--script", "run.txt", "--seed", "7" }, true, true, 0, "", nullptr, false, "", "run.txt", 7 },
        { { "--seed", "-2147483648", "--realtime" }, true, false, 0, "", nullptr, false, "", "", INT32_MIN, true },
        { { "--seed", "2147483647" }, true, false, 0, "", nullptr, false, "", "", 2147483647 },
        { { "--seed", "2147483648" }, false, false, 0, "", nullptr },
        { { "--seed", "7.5" }, false, false, 0, "", nullptr },
        { { "--seed", "" }, false, false, 0, "", nullptr },
        { { "--seed" }, false, false, 0, "", nullptr },
        { { "--script" }, false, false, 0, "", nullptr },
        { { "--script", "" }, false, false, 0, "", nullptr },
    };
    for (const Case& c : cases) {
        // A new string for each row, so a message left by an earlier refusal cannot satisfy the
        // check below.
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, error);
        // The row without arguments has no first element to name, hence the "(none)".
        ASSERT_EQ(options.has_value(), c.ok) << (c.arguments.empty() ? "(none)" : c.arguments[0]) << ": " << error;
        // A refusal that was expected ends the row here, since there are no options to read.
        if (!options) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->frames, c.frames);
        EXPECT_EQ(options->screenshotPath, c.screenshot);
        EXPECT_EQ(options->metalStandIn, c.metalStandIn);
        EXPECT_EQ(options->cloudDir, c.cloudDir);
        EXPECT_EQ(options->scriptPath, c.script);
        EXPECT_EQ(options->seed, c.seed);
        EXPECT_EQ(options->realtime, c.realtime);
        EXPECT_EQ(options->dataDir, c.dataDir != nullptr ? std::string(c.dataDir) : LaunchOptions::defaultDataDir());
    }
}

TEST(LaunchOptions, TakesTheDesyncFolder)
{
    std::string error;
    const std::vector<std::string_view> given { "--desync-dir", "/tmp/desync" };
    const auto options = LaunchOptions::parse(given, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->desyncDir, "/tmp/desync");
    EXPECT_TRUE(LaunchOptions::parse(std::vector<std::string_view> {}, error)->desyncDir.empty());
    // The option as the last argument and the option with an empty value are separate mistakes;
    // both must be refused with a message that names the option.
    for (const std::vector<std::string_view>& bad :
        { std::vector<std::string_view> { "--desync-dir" }, std::vector<std::string_view> { "--desync-dir", "" } }) {
        EXPECT_FALSE(LaunchOptions::parse(bad, error).has_value());
        EXPECT_NE(error.find("--desync-dir"), std::string::npos);
    }
}

TEST(LaunchOptions, TakesTheNameServer)
{
    std::string error;
    // Host and port stay together as one text in the options.
    const std::vector<std::string_view> given { "--nameserver", "127.0.0.1:40123" };
    const auto options = LaunchOptions::parse(given, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->nameServer, "127.0.0.1:40123");
    EXPECT_TRUE(LaunchOptions::parse(std::vector<std::string_view> {}, error)->nameServer.empty());
    for (const std::vector<std::string_view>& bad :
        { std::vector<std::string_view> { "--nameserver" }, std::vector<std::string_view> { "--nameserver", "" } }) {
        EXPECT_FALSE(LaunchOptions::parse(bad, error).has_value());
        EXPECT_NE(error.find("--nameserver"), std::string::npos);
    }
}

TEST(LaunchOptions, PutsTheDataFolderUnderXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv and unsetenv may invalidate the text
    // getenv pointed to.
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(LaunchOptions::defaultDataDir(), "/srv/data/krellmark");
    unsetenv("XDG_DATA_HOME");
    // Only this part of the path is matched, as what stands before it depends on the machine.
    EXPECT_NE(LaunchOptions::defaultDataDir().find("/.local/share/krellmark"), std::string::npos);
    // When the variable was not set at the start, the unsetenv above has already restored that
    // state. The checks before this are EXPECTs, so a failing one still reaches the restore.
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
}

TEST(LaunchOptions, TakesTheGameCenterNetworkAndItsPort)
{
    struct NetworkCase {
        std::vector<std::string_view> arguments;
        bool ok;
        const char* network;
        int port;
    };
    // Ports run from 1 to 65535, with 0 and 65536 as the nearest refused values. A port is
    // accepted without a network, which then stays empty.
    const NetworkCase cases[] = {
        { { "--game-network", "gamecenter", "--game-center-port", "47000" }, true, "gamecenter", 47000 },
        { { "--game-center-port", "1" }, true, "", 1 },
        { { "--game-center-port", "65535" }, true, "", 65535 },
        { { "--game-network", "realtime" }, false, "", 0 },
        { { "--game-network", "" }, false, "", 0 },
        { { "--game-network" }, false, "", 0 },
        { { "--game-center-port", "0" }, false, "", 0 },
        { { "--game-center-port", "65536" }, false, "", 0 },
        { { "--game-center-port", "-5" }, false, "", 0 },
        { { "--game-center-port", "80x" }, false, "", 0 },
        { { "--game-center-port" }, false, "", 0 },
    };
    for (const NetworkCase& c : cases) {
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, error);
        ASSERT_EQ(options.has_value(), c.ok) << c.arguments[0] << ": " << error;
        if (!options) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->gameNetwork, c.network);
        EXPECT_EQ(options->gameCenterPort, c.port);
    }
}

TEST(LaunchOptions, TakesFrameStepsOnlyForASteppedHeadlessRun)
{
    struct StepsCase {
        std::vector<std::string_view> arguments;
        std::vector<int> steps; // empty: refused
    };
    // Each step must lie from 1 to 7: "1,7,2" gives three steps, while 0 and 8 are refused. An
    // empty entry, in the middle or after a last comma, refuses the whole list.
    const StepsCase cases[] = {
        { { "--headless", "--script", "s.txt", "--frame-steps", "3" }, { 3 } },
        { { "--headless", "--replay", "a.bin", "--frame-steps", "1,7,2" }, { 1, 7, 2 } },
        { { "--headless", "--script", "s.txt", "--frame-steps", "0" }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps", "8" }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps", "2,,3" }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps", "2," }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps", "-1" }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps", "" }, {} },
        { { "--headless", "--script", "s.txt", "--frame-steps" }, {} },
        // Only the stepped clock takes them: a window, real time or an undriven run has none.
        { { "--script", "s.txt", "--frame-steps", "2" }, {} },
        { { "--headless", "--realtime", "--script", "s.txt", "--frame-steps", "2" }, {} },
        { { "--headless", "--frame-steps", "2" }, {} },
    };
    for (const StepsCase& c : cases) {
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, error);
        // In the five-argument rows element 4 is the list itself, which tells them apart in a
        // failure.
        SCOPED_TRACE(c.arguments.size() > 4 ? std::string(c.arguments[4]) : std::string("(short)"));
        // The expected list doubles as the verdict: a row with no steps expects a refusal.
        ASSERT_EQ(options.has_value(), !c.steps.empty()) << error;
        if (options)
            EXPECT_EQ(options->frameSteps, c.steps);
        else
            EXPECT_NE(error.find("--frame-steps"), std::string::npos) << error;
    }
    // One step more than a list holds is refused.
    std::string many = "1";
    // Counts from 1 because the text already holds one entry, so it ends with exactly
    // maxFrameStepEntries of them.
    for (std::size_t i = 1; i < LaunchOptions::maxFrameStepEntries; ++i)
        many += ",1";
    std::string error;
    const std::vector<std::string_view> full { "--headless", "--script", "s.txt", "--frame-steps", many };
    // The full list has to pass first; otherwise the refusal below would not show that the length
    // caused it.
    ASSERT_TRUE(LaunchOptions::parse(full, error).has_value()) << error;
    // A named string, since the argument list holds only a view of it and the text must outlive
    // the parse.
    const std::string over = many + ",1";
    const std::vector<std::string_view> tooMany { "--headless", "--script", "s.txt", "--frame-steps", over };
    EXPECT_FALSE(LaunchOptions::parse(tooMany, error).has_value());
}
