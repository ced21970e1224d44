// LockstepLineComparison: compares the ">> " lockstep lines of two runs turn by turn, leaving
// out what depends on a device's network and pacing.
//
// A pass of the turn loop runs from its ">> start turn N" line to its ">> finish turn M" line.
// A pass with M == N executed nothing (a waiting step) and is left out; every other pass
// executed turn N and keeps its lines, without these, which follow the network and pacing:
//   ">> catching up, update %d", ">> doing actions: ..." (its oldest turn and list count follow
//   pruning), ">> player %d: send action ...", ">> overflow sending actions ...",
//   ">> got action ...", ">> added action ...".
// The rest must be equal between two devices that simulate alike. Lines outside a pass, and a
// last pass without its finish line, are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The compared lines of one executed turn.
struct ExecutedTurnLines {
    int32_t turn = 0;
    std::vector<std::string> lines;

    friend bool operator==(const ExecutedTurnLines&, const ExecutedTurnLines&) = default;
};

// Where two runs' lines first part.
struct LockstepLineDifference {
    // The turn of the first run's pass at which they differ, and the position of the line in
    // that turn's compared lines.
    int32_t turn = 0;
    std::size_t line = 0;
    // The two lines; empty when that run has no line there.
    std::string first;
    std::string second;

    friend bool operator==(const LockstepLineDifference&, const LockstepLineDifference&) = default;
};

// Whether a line is left out of the comparison for depending on network or pacing.
bool isPacingLine(std::string_view line);
// A line of lines-P.txt without its "turn<TAB>" tag; other lines unchanged.
std::string_view withoutTurnTag(std::string_view line);
// The executed turns' compared lines, in the order of the passes (tags are dropped).
std::vector<ExecutedTurnLines> executedTurnLines(std::span<const std::string> lines);
// The first difference over the executed turns both runs have; none when they agree there (a
// run that stopped earlier is not a difference).
std::optional<LockstepLineDifference> compareLockstepLines(
    std::span<const std::string> first, std::span<const std::string> second);
