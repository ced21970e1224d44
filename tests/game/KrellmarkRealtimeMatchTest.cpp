// Two krellmark programs meet through the loopback realtime service by random matchmaking and
// play one long match over the realtime game network: the same turns with the same per-turn
// hashes and lockstep lines, also when the service loses, delays and holds back datagrams; a
// program killed in the match is dropped by the service and the other ends its match.
//
// These runs take minutes (the match runs on the real clock at 30 turns a second), so they
// are registered with a timeout of their own.
#include "KrellmarkProcess.h"
#include "LoopbackServiceRun.h"
#include "game/multiplayer/LockstepLineComparison.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns both programs execute before a run is compared. The sanitizer builds run several
// times slower, so they play fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t matchTurns = 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t matchTurns = 1000;
#else
constexpr std::size_t matchTurns = 10000;
#endif
#else
constexpr std::size_t matchTurns = 10000;
#endif
// Turns played before a program is killed.
constexpr std::size_t turnsBeforeKill = 150;
// A program's frame limit: far above what the run needs, so that only the test ends it.
constexpr std::size_t frameLimit = 4 * matchTurns + 3000;
// The survivor of the kill run ends by itself at this frame, after its match has ended.
constexpr std::size_t killRunFrames = 2700;
// The two programs ask for a match 200 frames apart: the first opens the room the second joins.
constexpr int firstMatchmakeFrame = 300;
constexpr int matchmakeFrameStep = 200;

// The faulty service: 3 % of the datagrams lost each way, every datagram held 100 ms and one in
// ten 200 ms; the seed is printed when a run fails. A program sends a reliable command again
// with doubling waits and ends its connection when none of the five or six sends of the first
// 10 s is acknowledged. At 10 % lost each way a send or its acknowledgement is lost about one
// time in five, and a connection carrying thirty reliable commands a second then rightly ends
// now and then within a match of minutes: the run would test the transport's limit, not the
// lockstep's play over a poor link. At 3 % five lost sends in a row are some 300 times rarer.
constexpr const char* faultSeed = "20261228";
// Below the game's 10 s stall, so that the service reports the killed program first, and above
// the few seconds a sanitized program on a loaded machine spends building its battlefield without
// serving its connection (the service dropped the survivor at 3 s).
constexpr const char* killRunClientTimeoutMs = "7000";
// How long the survivor may take for the rest of its frames, its battle drawn and played on:
// far more than it needs, even under the sanitizers on a loaded machine.
constexpr std::chrono::seconds killRunExitBound { 900 };

constexpr const char* seedOfTwo = "IGameNetwork::startMatch - match started with seed 14 (288, 289)";
constexpr const char* battleShown = "CorvaneApplication::showPendingScreen - showing screen -99";
constexpr const char* allPlayersGone
    = "Application::alert - All of the players you were matched up with have been disconnected.";

const std::string krellmarkProgram = KM_BINARY_DIR "/game/krellmark";

// Each program asks for a two-player match and files its own actions, on turns spread over
// the whole match.
std::string matchScript(int peer)
{
    std::string script = "frame " + std::to_string(firstMatchmakeFrame + matchmakeFrameStep * peer)
        + " net matchmake 2 2 5\n";
    for (std::size_t turn = 3 + static_cast<std::size_t>(peer); turn < matchTurns; turn += 97)
        script += "turn " + std::to_string(turn) + " action " + std::to_string(5 + peer) + " "
            + std::to_string(peer % 2) + " 1 2 3 " + std::to_string(turn) + " -" + std::to_string(peer) + "\n";
    return script;
}

// One loopback service and the programs that meet through it, each with its own data and
// desync folders.
class RealtimeMatch {
public:
    // Starts the service with the extra arguments.
    bool startService(const std::vector<std::string>& extraArguments = {})
    {
        return service_.start(scratch_, extraArguments);
    }

    // Starts the next program, which runs for at most `frames` frames.
    bool startProgram(std::size_t frames)
    {
        const std::size_t peer = programs_.size();
        const std::string name = "peer" + std::to_string(peer);
        scratch_.write(name + ".txt", matchScript(static_cast<int>(peer)));
        Program program;
        program.dataDir = std::make_unique<TempFolder>();
        const std::vector<std::string> arguments = { "--headless", "--realtime", "--seed", "7", "--frames",
            std::to_string(frames), "--data-dir", program.dataDir->path(), "--script", scratch_.path(name + ".txt"),
            "--desync-dir", desync_.path(name), "--nameserver", service_.nameServer() };
        program.process = std::make_unique<KrellmarkProcess>(scratch_, name, krellmarkProgram, arguments,
            environmentWith(
                { "DISPLAY", "WAYLAND_DISPLAY" }, { "ALSOFT_DRIVERS=null", "EGL_PLATFORM=surfaceless" }));
        const bool started = program.process->started();
        programs_.push_back(std::move(program));
        return started;
    }

    KrellmarkProcess& process(std::size_t peer) { return *programs_.at(peer).process; }
    std::string log(std::size_t peer) const { return fileText(programs_.at(peer).dataDir->path("bug_report.txt")); }
    // Every program's log as it stands, read before the programs stop (see GameCenterRun::logs).
    std::vector<std::string> logs() const
    {
        std::vector<std::string> texts;
        for (std::size_t peer = 0; peer < programs_.size(); ++peer)
            texts.push_back(log(peer));
        return texts;
    }

    // The program's file whose name starts with `prefix` ("hashes-", "lines-").
    std::string desyncFile(std::size_t peer, const std::string& prefix) const
    {
        return fileStartingWith(desync_.path("peer" + std::to_string(peer)), prefix);
    }
    std::vector<std::string> hashLines(std::size_t peer) const
    {
        const std::string path = desyncFile(peer, "hashes-");
        return path.empty() ? std::vector<std::string>() : splitLines(fileText(path));
    }

    // Waits until both programs have executed at least `turns` turns (or one has ended).
    bool waitForTurns(std::size_t turns)
    {
        return waitUntil(
            [&] {
                bool reached = true;
                for (std::size_t peer = 0; peer < programs_.size(); ++peer)
                    reached = reached && hashLines(peer).size() >= turns;
                return reached;
            },
            krellmarkStartBound + std::chrono::seconds(turns / 10));
    }

    // Ends every program as closing its window does; true when each exited with status 0.
    bool stopAll()
    {
        bool clean = true;
        for (Program& program : programs_)
            program.process->signal(SIGTERM);
        for (Program& program : programs_)
            clean = program.process->waitForExit() && program.process->exitCode() == 0 && clean;
        return clean;
    }

    // The two programs' hash logs are equal line for line over the first `turns` turns, which
    // both executed before they were asked to stop (a stopping program may execute a turn more
    // as it quits), and so are their lockstep lines.
    void expectSameTurns(std::size_t turns) const
    {
        const std::vector<std::string> one = hashLines(0);
        const std::vector<std::string> two = hashLines(1);
        ASSERT_GE(std::min(one.size(), two.size()), turns);
        for (std::size_t line = 0; line < turns; ++line)
            ASSERT_EQ(one[line], two[line]) << "hash line " << line;
        const auto difference
            = compareLockstepLines(splitLines(lockstepLinesBeforeTurn(fileText(desyncFile(0, "lines-")), turns)),
                splitLines(lockstepLinesBeforeTurn(fileText(desyncFile(1, "lines-")), turns)));
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;
    }

    std::string report() const
    {
        std::string text = service_.report();
        for (std::size_t peer = 0; peer < programs_.size(); ++peer)
            text += "--- program " + std::to_string(peer) + " log:\n" + log(peer) + "\n--- its error output:\n"
                + programs_[peer].process->err() + "\n";
        return text;
    }

private:
    struct Program {
        std::unique_ptr<TempFolder> dataDir;
        std::unique_ptr<KrellmarkProcess> process;
    };

    TempFolder scratch_;
    TempFolder desync_;
    LoopbackServiceRun service_;
    std::vector<Program> programs_;
};

class KrellmarkRealtimeMatchTest : public ::testing::TestWithParam<bool> { };

} // namespace

// Over a clean service, and over one that loses, delays and holds back datagrams.
TEST_P(KrellmarkRealtimeMatchTest, TwoProgramsPlayTheWholeMatchAlike)
{
    const bool faulty = GetParam();
    SCOPED_TRACE(faulty ? std::string("fault seed ") + faultSeed : std::string("no faults"));
    RealtimeMatch match;
    const std::vector<std::string> faults = { "--fault-seed", faultSeed, "--loss", "3", "--delay-ms", "100",
        "--spike-percent", "10", "--spike-ms", "200" };
    ASSERT_TRUE(match.startService(faulty ? faults : std::vector<std::string> {})) << match.report();
    ASSERT_TRUE(match.startProgram(frameLimit)) << match.report();
    ASSERT_TRUE(match.startProgram(frameLimit)) << match.report();
    ASSERT_TRUE(match.waitForTurns(matchTurns)) << match.report();
    const std::vector<std::string> logs = match.logs();
    ASSERT_TRUE(match.stopAll()) << match.report();
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_LT(log.find(seedOfTwo), log.find(battleShown)) << log;
        EXPECT_EQ(log.find("IGameNetwork::disconnect"), std::string::npos) << match.report();
    }
    match.expectSameTurns(matchTurns);
}

INSTANTIATE_TEST_SUITE_P(Service, KrellmarkRealtimeMatchTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "LossDelayAndSpikes" : "Clean"; });

TEST(KrellmarkRealtimeMatchKillTest, TheServiceDropsAKilledProgramAndTheOtherEndsItsMatchAndItsRun)
{
    RealtimeMatch match;
    ASSERT_TRUE(match.startService({ "--client-timeout-ms", killRunClientTimeoutMs })) << match.report();
    ASSERT_TRUE(match.startProgram(killRunFrames)) << match.report();
    ASSERT_TRUE(match.startProgram(frameLimit)) << match.report();
    ASSERT_TRUE(match.waitForTurns(turnsBeforeKill)) << match.report();
    match.process(1).signal(SIGKILL);
    ASSERT_TRUE(match.process(1).waitForExit());
    EXPECT_EQ(match.process(1).killedBy(), SIGKILL);
    // The program left ends by itself at its last frame, after the match has ended.
    ASSERT_TRUE(match.process(0).waitForExit(killRunExitBound)) << match.report();
    EXPECT_EQ(match.process(0).exitCode(), 0) << match.report();
    // The departure is shown, and the match ends with too few players and its alert.
    const std::string log = match.log(0);
    EXPECT_NE(log.find(" has been disconnected."), std::string::npos) << log;
    const std::size_t ended = log.find("IGameNetwork::disconnect - leaving the match with reason 45");
    ASSERT_NE(ended, std::string::npos) << log;
    EXPECT_NE(log.find(allPlayersGone, ended), std::string::npos) << log;
    EXPECT_EQ(count(log, "IGameNetwork::disconnect - leaving the match"), 1u) << log;
}
