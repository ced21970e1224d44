// Helpers of the two-program match tests: a run whose programs write their hash logs and
// lockstep lines into desync folders of their own, the comparison of two programs' turns, and
// the script lines that hold an order or record for its own turn.
//
// They live in their own namespace, so a test file with helpers of the same names of its own
// links beside them in one test program.
#pragma once

#include "GameCenterRun.h"
#include "game/multiplayer/LockstepLineComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace matchrun {

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class MatchRun {
public:
    // Starts one program for each script, each with its own desync folder and, when given, the
    // player id of the same place.
    bool startScripts(const std::vector<std::string>& scripts, const std::vector<std::string>& playerIds = {})
    {
        for (std::size_t peer = 0; peer < scripts.size(); ++peer) {
            const std::string folder = desync_.path("peer" + std::to_string(peer));
            const std::string id = peer < playerIds.size() ? playerIds[peer] : std::string();
            if (!run.start(scripts[peer], { "--desync-dir", folder }, {}, id).started())
                return false;
        }
        return true;
    }

    // The program's file whose name starts with `prefix` ("hashes-", "lines-"): one each,
    // named by its player number.
    std::string desyncFile(std::size_t peer, const std::string& prefix) const
    {
        const std::filesystem::path folder = desync_.path("peer" + std::to_string(peer));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                return entry.path().string();
        return {};
    }
    std::vector<std::string> hashLines(std::size_t peer) const
    {
        const std::string path = desyncFile(peer, "hashes-");
        return path.empty() ? std::vector<std::string>() : splitLines(fileText(path));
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

    // The two programs' hash logs are equal line for line over the turns both executed (at
    // least `atLeast`), and so are their lockstep lines.
    void expectSameTurns(std::size_t first, std::size_t second, std::size_t atLeast) const
    {
        const std::vector<std::string> one = hashLines(first);
        const std::vector<std::string> two = hashLines(second);
        const std::size_t both = std::min(one.size(), two.size());
        ASSERT_GE(both, atLeast);
        for (std::size_t line = 0; line < both; ++line)
            ASSERT_EQ(one[line], two[line]) << "hash line " << line << " of programs " << first << " and " << second;
        const auto difference = compareLockstepLines(
            splitLines(fileText(desyncFile(first, "lines-"))), splitLines(fileText(desyncFile(second, "lines-"))));
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;
    }

    GameCenterRun run;

private:
    TempFolder desync_;
};

// Orders and records are each held for their own turn ("order at", "action at") and read early
// in the match, at turn 20 (or 20 turns before their own turn, should that come sooner), far
// ahead of the queue's window: a program that has fallen behind executes many turns in one
// frame, and a line read only a few turns before its turn may find that turn open already. Each
// runs in its turn however far ahead of the executing turn the programs' pace keeps the open
// one, so what the orders meet is the same on every machine.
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

} // namespace matchrun
