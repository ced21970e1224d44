// The two-program match tests' run: programs that write their hash logs, lockstep lines and
// action logs into desync folders of their own, the comparison of two programs' turns (with
// desync-report's account of the first difference), and the script lines that hold an order or
// a record for its own turn.
#pragma once

#include "GameCenterRun.h"
#include "game/multiplayer/LockstepLineComparison.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

inline const std::string desyncReportProgram = KM_BINARY_DIR "/tools/desync_report/desync-report";

// The player and the character of the hero of that name that the program's log shows entering
// the battle, or none.
struct EnteredHero {
    std::string player;
    std::string character;
};
inline std::optional<EnteredHero> enteredHero(const std::string& log, const std::string& name)
{
    const std::regex entry("PlayerCommander::spawnHero - player (\\d+)'s hero " + name
        + R"( \(unit type \d+\) enters the battle as character (\d+))");
    std::smatch found;
    if (!std::regex_search(log, found, entry))
        return std::nullopt;
    return EnteredHero { found[1].str(), found[2].str() };
}

// The turns of the lockstep lines that contain the text, in the order run.
inline std::vector<int> turnsOfLines(const std::string& lines, const std::string& text)
{
    std::vector<int> turns;
    for (const std::string& line : splitLines(lines))
        if (line.find(text) != std::string::npos)
            turns.push_back(std::atoi(line.c_str()));
    return turns;
}

class MatchRun {
public:
    // Starts one program for each script, each with its own desync folder and, when given, the
    // player id and the data folder's files of the same place and the environment of every
    // program. A later call starts more programs, numbered on from those already started.
    bool startScripts(const std::vector<std::string>& scripts, const std::vector<std::string>& playerIds = {},
        const std::vector<std::string>& environment = {}, const std::vector<DataFiles>& dataFiles = {})
    {
        for (std::size_t peer = 0; peer < scripts.size(); ++peer) {
            const std::string id = peer < playerIds.size() ? playerIds[peer] : std::string();
            const DataFiles files = peer < dataFiles.size() ? dataFiles[peer] : DataFiles();
            const std::string desync = folder(run.size());
            if (!run.start(scripts[peer], { "--desync-dir", desync }, environment, id, files).started())
                return false;
        }
        return true;
    }

    // The program's file whose name starts with `prefix` ("hashes-", "lines-", "actions-"): one
    // each, named by its player number.
    std::string desyncFile(std::size_t peer, const std::string& prefix) const
    {
        return fileStartingWith(folder(peer), prefix);
    }
    std::vector<std::string> hashLines(std::size_t peer) const
    {
        const std::string path = desyncFile(peer, "hashes-");
        return path.empty() ? std::vector<std::string>() : splitLines(fileText(path));
    }
    std::string lockstepLines(std::size_t peer) const { return fileText(desyncFile(peer, "lines-")); }
    // The lockstep lines of the turns before `turns` (which both programs executed).
    std::string lockstepLinesBefore(std::size_t peer, std::size_t turns) const
    {
        return lockstepLinesBeforeTurn(lockstepLines(peer), turns);
    }

    // Waits until every listed program has executed at least `turns` turns.
    bool waitForTurns(const std::vector<std::size_t>& peers, std::size_t turns)
    {
        return waitUntil(
            [&] {
                return std::all_of(
                    peers.begin(), peers.end(), [&](std::size_t peer) { return hashLines(peer).size() >= turns; });
            },
            krellmarkStartBound + std::chrono::seconds(turns / 10));
    }

    // Waits until the first two programs have executed at least `turns` turns, then stops every
    // program and hands out their logs as they stood before the stop (see GameCenterRun::logs);
    // none, with a failure, when the turns were not reached or a program did not end cleanly.
    std::vector<std::string> logsAfterTurns(std::size_t turns)
    {
        if (!waitForTurns({ 0, 1 }, turns)) {
            ADD_FAILURE() << "the programs did not reach turn " << turns << "\n" << run.report();
            return {};
        }
        std::vector<std::string> logs = run.logs();
        if (!run.stopAll()) {
            ADD_FAILURE() << "a program did not end cleanly\n" << run.report();
            return {};
        }
        return logs;
    }

    // The two programs' hash logs are equal line for line over the first `turns` turns, and so
    // are their lockstep lines. Both programs executed those turns before they were asked to
    // stop; a program that is stopping may execute a turn or two more while it quits (its game
    // phase is then the quit's, and its world stands), so later turns are not compared.
    void expectSameTurns(std::size_t first, std::size_t second, std::size_t turns) const
    {
        const std::vector<std::string> one = hashLines(first);
        const std::vector<std::string> two = hashLines(second);
        ASSERT_GE(std::min(one.size(), two.size()), turns);
        for (std::size_t line = 0; line < turns; ++line)
            ASSERT_EQ(one[line], two[line])
                << "hash line " << line << " of programs " << first << " and " << second << "\n"
                << desyncReport(first, second);
        const auto difference = compareLockstepLines(
            splitLines(lockstepLinesBefore(first, turns)), splitLines(lockstepLinesBefore(second, turns)));
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;
    }

    // Both programs enter the sandbox by a click on its mode button and meet in a local session,
    // the first serving it, with their players fixed; each then runs its own lines (orders and
    // records held for their turns). The second program's data folder may hold files of its own
    // (a profile) and its script a choice made in the sandbox before it joins (a hero line). Once
    // both have executed `turns` turns the programs stop: each queued every line in its turn, and
    // the two executed the same turns.
    void playSandboxMatch(const std::array<std::string, 2>& lines, std::size_t turns, const DataFiles& clientFiles = {},
        const std::string& clientChoice = {})
    {
        const std::string sandbox = scriptClick(150, 510, 335);
        ASSERT_TRUE(startScripts(
            { sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n" + lines[0],
                sandbox + clientChoice + "frame 200 net client Guest\nframe 320 net join\n" + lines[1] },
            { "G:0000000000000000001", "G:0000000000000000002" }, {}, { {}, clientFiles }));
        ASSERT_TRUE(waitForTurns({ 0, 1 }, turns)) << run.report();
        ASSERT_TRUE(run.stopAll()) << run.report();
        for (std::size_t peer = 0; peer < 2; ++peer) {
            const std::string out = run.process(peer).out();
            EXPECT_EQ(out.find("ScriptCommands::"), std::string::npos) << "every line was queued in its turn: " << out;
        }
        expectSameTurns(0, 1, turns);
    }

    GameCenterRun run;

private:
    std::string folder(std::size_t peer) const { return desync_.path("peer" + std::to_string(peer)); }

    // What desync-report says of the two programs' logs: the first differing turn and record
    // and, replaying both action logs to that turn, the first differing field of the state.
    std::string desyncReport(std::size_t first, std::size_t second) const
    {
        KrellmarkProcess report(desync_, "report", desyncReportProgram,
            { "--program", gameCenterProgram, desyncFile(first, "hashes-"), desyncFile(second, "hashes-"),
                desyncFile(first, "actions-"), desyncFile(second, "actions-") });
        if (!report.started() || !report.waitForExit())
            return "desync-report did not run";
        return "desync-report:\n" + report.out() + report.err();
    }

    TempFolder desync_;
};

// The orders and records of the matches are each held for their own turn ("order at", "action
// at") and read early in the match, at turn 20 (or 20 turns before their own turn, should that
// come sooner), far ahead of the queue's window: a program that has fallen behind executes many
// turns in one frame, and a line read only a few turns before its turn may find that turn open
// already. Each runs in its turn however far ahead of the executing turn the programs' pace
// keeps the open one, so what the orders meet is the same on every machine. What a held order
// names (a block's face, the hero) is looked up when its turn opens.
inline constexpr int orderLead = 20;
inline constexpr int heldReadTurn = 20;

inline std::string heldLine(int turn, const std::string& what, const std::string& line)
{
    return "turn " + std::to_string(std::min(turn - orderLead, heldReadTurn)) + " " + what + " at "
        + std::to_string(turn) + " " + line + "\n";
}

inline std::string heldOrder(int turn, const std::string& order)
{
    return heldLine(turn, "order", order);
}

inline std::string heldAction(int turn, const std::string& action)
{
    return heldLine(turn, "action", action);
}

// The commander's build (its record 6) of the block of the catalogue code on the top face of the
// ground cell (x, 1, z), held for its turn.
inline std::string heldGroundBuild(int turn, int code, int x, int z)
{
    return heldOrder(turn,
        "commander 6 face " + std::to_string(x) + " 1 " + std::to_string(z) + " 0 " + std::to_string(code)
            + " 0 0 0 0");
}

// The start of the sandbox's attacks, the record its attack options window files, held for turn
// 300.
inline const std::string heldAttacksStart = heldAction(300, "46 1 1 0 0 0 0");

// A key press and a finger's tap of a match's script, their steps a few turns apart: should a
// press and its release fall due at once the script runner holds the release for the next frame,
// so the HUD sees each step.
inline constexpr int matchPressTurns = 3;

inline std::string matchKeyOnTurn(int turn, int code)
{
    return "turn " + std::to_string(turn) + " key down " + std::to_string(code) + "\nturn "
        + std::to_string(turn + matchPressTurns) + " key up " + std::to_string(code) + "\n";
}

// A line that holds the lines after it, from its turn, until the interface is ready for them
// ("window CLASS", "closed CLASS", "button X Y"): a program far behind its peer runs many turns
// in one frame while fades and typing take frames, so no spacing of turns alone keeps a tap on
// its button.
inline std::string matchWaitOnTurn(int turn, const std::string& condition)
{
    return "turn " + std::to_string(turn) + " wait " + condition + "\n";
}

// The same, for the button under the point, then a touch on it (its begin, then its end). A
// finger, not the pointer: a pointer moved onto a button takes it as pressed without a press of
// its own, and the press that follows is then not counted.
inline std::string matchReadyTapOnTurn(int turn, int x, int y)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return matchWaitOnTurn(turn, "button " + std::to_string(x) + " " + std::to_string(y)) + "turn "
        + std::to_string(turn) + " touch 0 begin" + at + "turn " + std::to_string(turn + matchPressTurns)
        + " touch 0 end" + at;
}
