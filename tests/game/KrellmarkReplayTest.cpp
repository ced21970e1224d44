// Runs the real krellmark program into a battle and back out of its action log: the screens it
// shows in order, two scripted battle runs that agree in their hash logs, lockstep lines and
// pictures, a replay of the action log that writes the same hashes, a bad log refused before
// anything starts, a replay in bursts of undrawn steps that writes the same hashes, and
// desync-report naming the first differing field of two runs.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "game/multiplayer/LockstepLineComparison.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
const std::string reportProgram = KM_BINARY_DIR "/tools/desync_report/desync-report";

// The main menu shows well before frame 60; the battle's turns then take the action lines.
constexpr const char* battleScript = "frame 60 screen -99\n"
                                     "turn 3 action 5 0 1 2 3 4 5\n"
                                     "turn 10 action 7 1 0.5 0 0 0 -2\n"
                                     "turn 40 action 9 0 1 1 1 1 1\n";
// The same run with one parameter of turn 10's action changed.
constexpr const char* changedScript = "frame 60 screen -99\n"
                                      "turn 3 action 5 0 1 2 3 4 5\n"
                                      "turn 10 action 7 1 0.5 0 0 0 -3\n"
                                      "turn 40 action 9 0 1 1 1 1 1\n";
// The battle's picture and the runs' ends count its turns, not frames: the battle loads on a
// thread of its own and may start a few frames later on a loaded machine, and two runs must
// execute the same turns. The frame cap is far above them.
constexpr int pictureTurn = 494;
constexpr int lastReportTurn = 94;
constexpr const char* frameCap = "4000";
// Far above what a run of the battle's hundreds of turns takes on a loaded machine.
constexpr std::chrono::seconds battleBound { 600 * krellmarkSlowdown };
// Offline the local player is number 1.
constexpr const char* hashLog = "desync/hashes-1.txt";
constexpr const char* lineLog = "desync/lines-1.txt";
constexpr const char* actionLog = "desync/actions-1.bin";
constexpr const char* partLog = "desync/parts-1.txt";
// The bursts' run: a record on every turn of a stretch, and its end.
constexpr int firstBurstRecordTurn = 20;
constexpr int lastBurstRecordTurn = 44;
constexpr int lastBurstTurn = 90;

std::vector<std::string> battleRun(const TempFolder& data, const std::string& script)
{
    return { "--frames", frameCap, "--seed", "7", "--script", script, "--desync-dir", data.path("desync") };
}

// The first line in which two logs differ, with its number and both texts; empty when they are
// equal.
std::string firstDifferingLine(const std::string& one, const std::string& two)
{
    const std::vector<std::string> a = splitLines(one);
    const std::vector<std::string> b = splitLines(two);
    for (std::size_t line = 0; line < std::max(a.size(), b.size()); ++line) {
        const std::string first = line < a.size() ? a[line] : "(none)";
        const std::string second = line < b.size() ? b[line] : "(none)";
        if (first != second)
            return "line " + std::to_string(line) + ": " + first + " against " + second;
    }
    return {};
}

// Runs the program to its end; its exit status, -1 when it did not end in the bound.
int runToEnd(const TempFolder& scratch, const std::string& name, const std::vector<std::string>& arguments,
    std::string* err = nullptr, const std::string& executable = program)
{
    KrellmarkProcess run(scratch, name, executable, arguments);
    if (!run.started() || !run.waitForExit())
        return -1;
    if (err != nullptr)
        *err = run.err();
    return run.exitCode();
}

} // namespace

TEST(KrellmarkReplayTest, AScriptedBattleScreenIsShownAfterTheBootScreensAndTheRunExitsZero)
{
    const TempFolder data;
    data.write("script.txt", "frame 120 screen -99\n");
    std::string err;
    ASSERT_EQ(runToEnd(data, "screens",
                  { "--headless", "--frames", "200", "--seed", "7", "--script", data.path("script.txt"), "--data-dir",
                      data.path("data") },
                  &err),
        0)
        << err;
    const std::string log = data.read("data/bug_report.txt");
    const std::string shown = "CorvaneApplication::showPendingScreen - showing screen ";
    std::vector<std::string> screens;
    for (std::size_t at = log.find(shown); at != std::string::npos; at = log.find(shown, at + 1)) {
        const std::size_t begin = at + shown.size();
        screens.push_back(log.substr(begin, log.find('\n', begin) - begin));
    }
    EXPECT_EQ(screens, (std::vector<std::string> { "445", "-100", "-99" }));
}

TEST(KrellmarkReplayTest, TwoBattleRunsAgreeAndTheReplayOfTheActionLogWritesTheSameHashes)
{
    const TempFolder scripts;
    scripts.write("battle.txt", battleScript + scriptPictureOnTurn(pictureTurn, "out.png"));
    const TempFolder first;
    const TempFolder second;
    PngPixels one;
    PngPixels two;
    ASSERT_TRUE(runKrellmarkToEnd(first, battleRun(first, scripts.path("battle.txt")), battleBound));
    ASSERT_TRUE(runKrellmarkToEnd(second, battleRun(second, scripts.path("battle.txt")), battleBound));
    ASSERT_TRUE(readKrellmarkPicture(first, "out.png", one));
    ASSERT_TRUE(readKrellmarkPicture(second, "out.png", two));

    const std::string hashes = first.read(hashLog);
    ASSERT_FALSE(hashes.empty()) << "the battle executed turns";
    EXPECT_EQ(hashes, second.read(hashLog));
    const std::vector<std::string> firstLines = splitLines(first.read(lineLog));
    const std::vector<std::string> secondLines = splitLines(second.read(lineLog));
    ASSERT_FALSE(firstLines.empty());
    const auto lineDifference = compareLockstepLines(firstLines, secondLines);
    EXPECT_FALSE(lineDifference.has_value())
        << "turn " << lineDifference->turn << ": " << lineDifference->first << " against " << lineDifference->second;
    EXPECT_EQ(first.read(actionLog), second.read(actionLog));
    ASSERT_EQ(one.header.width, two.header.width);
    ASSERT_EQ(one.header.height, two.header.height);
    EXPECT_TRUE(one.pixels == two.pixels) << "the same frame of the same battle is the same picture";

    // The replay ends by itself after the log's last turn, with its hash log equal.
    const TempFolder replay;
    std::string err;
    ASSERT_EQ(runToEnd(replay, "replay",
                  { "--headless", "--replay", first.path(actionLog), "--desync-dir", replay.path("desync"),
                      "--data-dir", replay.path("data") },
                  &err),
        0)
        << err;
    EXPECT_EQ(replay.read(hashLog), hashes);
    EXPECT_EQ(replay.read("data/bug_report.txt").find("not filed"), std::string::npos)
        << "every recorded record was filed";
}

// A replay whose drawn frames bring bursts of update steps, which the frame pacer runs without
// input and without drawing (as on a slow machine), files every turn's records and writes the
// recorded hashes and parts: the simulation follows the turns, never how many run between two
// pictures. Records fall on every turn of a stretch, so that some land in the steps a frame
// catches up.
TEST(KrellmarkReplayTest, AReplayInBurstsOfUndrawnStepsWritesTheRecordedHashesAndParts)
{
    const TempFolder scratch;
    std::string script = battleScript;
    for (int turn = firstBurstRecordTurn; turn <= lastBurstRecordTurn; ++turn)
        script += "turn " + std::to_string(turn) + " action 7 1 0.5 0 0 " + std::to_string(turn) + " -2\n";
    scratch.write("battle.txt", script + "turn " + std::to_string(lastBurstTurn) + " lifecycle terminate\n");
    const TempFolder recorded;
    ASSERT_EQ(runToEnd(recorded, "recorded",
                  { "--headless", "--frames", frameCap, "--seed", "7", "--script", scratch.path("battle.txt"),
                      "--desync-dir", recorded.path("desync"), "--data-dir", recorded.path("data") }),
        0);
    const std::string hashes = recorded.read(hashLog);
    ASSERT_GE(splitLines(hashes).size(), static_cast<std::size_t>(lastBurstRecordTurn)) << "the battle executed turns";
    for (const char* steps : { "1", "3", "1,4,2,7,1,5" }) {
        SCOPED_TRACE(std::string("frame steps ") + steps);
        const TempFolder replay;
        std::string err;
        ASSERT_EQ(runToEnd(replay, "replay",
                      { "--headless", "--replay", recorded.path(actionLog), "--frame-steps", steps, "--desync-dir",
                          replay.path("desync"), "--data-dir", replay.path("data") },
                      &err),
            0)
            << err;
        EXPECT_EQ(replay.read("data/bug_report.txt").find("not filed"), std::string::npos)
            << "every recorded record was filed";
        EXPECT_EQ(firstDifferingLine(replay.read(hashLog), hashes), "");
        EXPECT_EQ(firstDifferingLine(replay.read(partLog), recorded.read(partLog)), "");
    }
}

TEST(KrellmarkReplayTest, DesyncReportReplaysBothRunsToTheFirstDifferingTurnAndNamesTheField)
{
    const TempFolder scratch;
    const std::string end = "turn " + std::to_string(lastReportTurn) + " lifecycle terminate\n";
    scratch.write("battle.txt", battleScript + end);
    scratch.write("changed.txt", changedScript + end);
    const TempFolder first;
    const TempFolder second;
    ASSERT_EQ(runToEnd(first, "first",
                  { "--headless", "--frames", frameCap, "--seed", "7", "--script", scratch.path("battle.txt"),
                      "--desync-dir", first.path("desync"), "--data-dir", first.path("data") }),
        0);
    ASSERT_EQ(runToEnd(second, "second",
                  { "--headless", "--frames", frameCap, "--seed", "7", "--script", scratch.path("changed.txt"),
                      "--desync-dir", second.path("desync"), "--data-dir", second.path("data") }),
        0);
    KrellmarkProcess report(scratch, "report", reportProgram,
        { "--program", program, first.path(hashLog), second.path(hashLog), first.path(actionLog),
            second.path(actionLog) });
    ASSERT_TRUE(report.started());
    ASSERT_TRUE(report.waitForExit());
    EXPECT_EQ(report.exitCode(), 1) << report.err();
    const std::string out = report.out();
    EXPECT_NE(out.find("first differing turn: 10"), std::string::npos) << out;
    EXPECT_NE(out.find("the first differing field: contributor lockstep, object (kind -1, id 0), field record: "),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("first differing record: turn 10, record 0"), std::string::npos) << out;
    // Each run's part log names the part that differs, and each replay repeats its run's hash.
    EXPECT_NE(out.find("the parts of the state that differ: lockstep"), std::string::npos) << out;
    EXPECT_NE(
        out.find("the replay of " + first.path(actionLog) + " gives its run's hash of turn 10\n"), std::string::npos)
        << out;
    EXPECT_NE(
        out.find("the replay of " + second.path(actionLog) + " gives its run's hash of turn 10\n"), std::string::npos)
        << out;
}

TEST(KrellmarkReplayTest, ABadActionLogExitsWithStatusTwoNamingTheFileAndStartsNothing)
{
    const TempFolder scratch;
    scratch.write("logs/garbage.bin", "not an action log");
    // A valid start of a log, cut inside its header.
    scratch.write("logs/truncated.bin", std::string("KMAL\x01\x00\x00\x00\x05\x00\x00\x00", 12));
    scratch.write("logs/folder/keep.txt", "");
    // A whole header whose match start names game type 9, and no turns.
    static constexpr char badStart[] = "KMAL\x02\x00\x00\x00"
                                       "\x03\x00\x00\x00"
                                       "1.0"
                                       "\x1e\x00\x00\x00"
                                       "\x07\x00\x00\x00"
                                       "\x01\x00\x00\x00"
                                       "\x00\x00\x00\x00"
                                       "\x01\x00\x00\x00"
                                       "\x0e\x00\x00\x00"
                                       "match.gameType"
                                       "\x01\x00\x00\x00"
                                       "9";
    scratch.write("logs/badstart.bin", std::string(badStart, sizeof(badStart) - 1));
    const std::string paths[] = { scratch.path("logs/garbage.bin"), scratch.path("logs/truncated.bin"),
        scratch.path("logs/folder"), scratch.path("logs/missing.bin"), scratch.path("logs/badstart.bin") };
    int index = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string dataDir = scratch.path("data" + std::to_string(index));
        std::string err;
        EXPECT_EQ(runToEnd(scratch, "run" + std::to_string(index),
                      { "--headless", "--frames", "5", "--replay", path, "--data-dir", dataDir }, &err),
            2);
        ++index;
        EXPECT_EQ(err.rfind("krellmark: " + path + ": ", 0), 0U) << err;
        if (path.ends_with("badstart.bin")) {
            EXPECT_NE(err.find("match start: game type \"9\" is not 0-3"), std::string::npos) << err;
        }
        EXPECT_FALSE(std::filesystem::exists(dataDir)) << "nothing started: not even the data folder is made";
    }
}
