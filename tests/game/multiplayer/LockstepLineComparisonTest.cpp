/*
 * Feeds hand-written lockstep logs to the line comparison and states which differences count as
 * two devices drifting apart. A log is first cut into executed turns, which drops the tag before
 * the tab, the pacing lines and the steps that waited without running a turn; what remains is
 * compared turn by turn. The difference cases change a copy of baseLines() by index, so the order
 * of its lines is part of those tests.
 */
#include "game/multiplayer/LockstepLineComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two executed turns with a waiting step between them, as one device writes them.
std::vector<std::string> baseLines()
{
    // The second step starts and finishes at turn 1, so nothing was executed and it counts as
    // waiting; the third starts at turn 1 and finishes at turn 2, so it did run. Inserting or
    // removing a line here shifts the indexes used by the difference cases.
    return {
        "0\t>> start turn 0 (srands = 0, checksum = 0)",
        "0\t>> doing actions: pending turn = 0, oldest turn = 0, queuedActions size = 2, num queued actions = 1",
        "0\t>> action 3 by player 1 -- params = 1.000000, 0.000000, 0.000000, 0.000000, 0.000000",
        "0\t>> game update (srands = 4)",
        "0\t>> finish turn 1 (srands = 4, checksum = 0)",
        "1\t>> start turn 1 (srands = 4, checksum = 0)",
        "1\t>> finish turn 1 (srands = 4, checksum = 0)",
        "1\t>> catching up, update 2",
        "1\t>> start turn 1 (srands = 4, checksum = 4)",
        "1\t>> got action 3 from player 2",
        "1\t>> game update (srands = 9)",
        "1\t>> finish turn 2 (srands = 9, checksum = 4)",
    };
}

TEST(LockstepLineComparison, PacingLinesAreTheListedOnes)
{
    // The match is narrow: "doing actions" is pacing but "do actions" is not, and "player 12: send
    // action" needs its number, so near misses such as "player: send action" stay in the
    // comparison.
    const std::pair<const char*, bool> cases[] = {
        { ">> catching up, update 2", true },
        { ">> doing actions: pending turn = 3, oldest turn = 1, queuedActions size = 4, num queued actions = 2", true },
        { ">> player 12: send action 3", true },
        { ">> overflow sending actions to player 2", true },
        { ">> got action 5", true },
        { ">> added action 5", true },
        { ">> do actions (srands = 3)", false },
        { ">> player: send action", false },
        { ">> player 2 left", false },
        { ">> action 3 by player 1 -- params = 0, 0, 0, 0, 0", false },
        { ">> start turn 4 (srands = 1, checksum = 2)", false },
    };
    for (const auto& [line, pacing] : cases) {
        EXPECT_EQ(isPacingLine(line), pacing) << line;
    }
}

TEST(LockstepLineComparison, ExecutedTurnsKeepTheirLinesWithoutWaitingStepsAndPacing)
{
    const auto turns = executedTurnLines(baseLines());
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].turn, 0);
    EXPECT_EQ(turns[0].lines,
        (std::vector<std::string> { ">> start turn 0 (srands = 0, checksum = 0)",
            ">> action 3 by player 1 -- params = 1.000000, 0.000000, 0.000000, 0.000000, 0.000000",
            ">> game update (srands = 4)", ">> finish turn 1 (srands = 4, checksum = 0)" }));
    EXPECT_EQ(turns[1].turn, 1);
    // Seven lines carry tag 1; the waiting pair, the catch-up line and the received-action line
    // drop out, which leaves start, update and finish.
    EXPECT_EQ(turns[1].lines.size(), 3u);
}

TEST(LockstepLineComparison, OnlyWhatTheSimulationSharesMakesADifference)
{
    struct Case {
        const char* what;
        std::vector<std::string> second;
        bool differs;
        int32_t turn;
        std::size_t line;
    };
    auto edited = [](std::size_t index, std::string line) {
        auto lines = baseLines();
        lines[index] = std::move(line);
        return lines;
    };
    auto without = [](std::size_t index) {
        auto lines = baseLines();
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return lines;
    };
    auto plainLines = [] {
        auto lines = baseLines();
        for (std::string& line : lines) {
            line = line.substr(line.find('\t') + 1);
        }
        return lines;
    };
    const Case cases[] = {
        { "the same lines", baseLines(), false, 0, 0 },
        { "untagged lines", plainLines(), false, 0, 0 },
        { "another list count",
            edited(1, "0\t>> doing actions: pending turn = 0, oldest turn = 0, queuedActions size = 5, num queued "
                      "actions = 1"),
            false, 0, 0 },
        { "no waiting step", [&] {
             auto lines = without(5);
             lines.erase(lines.begin() + 5);
             return lines;
         }(),
            false, 0, 0 },
        { "no catch-up line", without(7), false, 0, 0 },
        { "another parameter", edited(2, "0\t>> action 3 by player 1 -- params = 2.000000, 0.000000, 0.000000, "
                                         "0.000000, 0.000000"),
            true, 0, 1 },
        { "another draw count", edited(10, "1\t>> game update (srands = 10)"), true, 1, 1 },
        { "a missing line", without(3), true, 0, 2 },
        { "a run that stopped early", [] {
             auto lines = baseLines();
             // Five lines cover turn 0 completely. Turn 1 then exists on one side only, and a turn
             // the other run did not reach is no difference.
             lines.resize(5);
             return lines;
         }(),
            false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto difference = compareLockstepLines(baseLines(), c.second);
        ASSERT_EQ(difference.has_value(), c.differs);
        if (difference) {
            EXPECT_EQ(difference->turn, c.turn);
            EXPECT_EQ(difference->line, c.line);
        }
    }
}

} // namespace
