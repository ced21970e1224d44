/*
 * Reduces each run's log to the lines of its executed turns and reports the first place where two
 * runs part. compareLockstepLines passes both logs through executedTurnLines, which strips the tag
 * from each line, cuts out passes by their start and finish lines and lets isPacingLine drop what
 * may differ between devices. The functions share no state; they look at lines through string
 * views and copy a line only when it goes into a pass or a result.
 */
#include "game/multiplayer/LockstepLineComparison.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

constexpr std::string_view START_TURN = ">> start turn ";
constexpr std::string_view FINISH_TURN = ">> finish turn ";

// Lines that begin so follow the device's network and pacing.
constexpr std::array<std::string_view, 5> PACING_PREFIXES {
    ">> catching up, update ",
    ">> doing actions: ",
    ">> overflow sending actions",
    ">> got action",
    ">> added action",
};
// ">> player %d: send action ..."
constexpr std::string_view PLAYER_PREFIX = ">> player ";
constexpr std::string_view SEND_ACTION = ": send action";

// The number right after the prefix, when the line begins with it.
std::optional<int32_t> turnAfter(std::string_view line, std::string_view prefix)
{
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    const char* begin = line.data() + prefix.size();
    const char* end = line.data() + line.size();
    int32_t turn = 0;
    // from_chars takes a leading minus but no blank or plus sign, and stops at the first character
    // that is no digit, so ">> start turn 12 x" gives 12. A number beyond the int32 range gives no
    // turn.
    const auto [stop, ec] = std::from_chars(begin, end, turn);
    if (ec != std::errc() || stop == begin) {
        return std::nullopt;
    }
    return turn;
}

} // namespace

bool isPacingLine(std::string_view line)
{
    for (const std::string_view prefix : PACING_PREFIXES) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    if (line.starts_with(PLAYER_PREFIX)) {
        std::size_t at = PLAYER_PREFIX.size();
        const std::size_t digits = at;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0) {
            ++at;
        }
        // At least one digit is needed and the text must follow it at once: ">> player 3: send
        // action 7" is pacing, while ">> player : send action 7" stays in the comparison.
        return at > digits && line.substr(at).starts_with(SEND_ACTION);
    }
    return false;
}

std::string_view withoutTurnTag(std::string_view line)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) {
        return line;
    }
    const std::string_view tag = line.substr(0, tab);
    // Only a tag of digits and minus signs is cut: "12<TAB>>> finish turn 13" loses "12" and its
    // tab, while a line with words before its first tab stays whole.
    const bool numeric = std::all_of(tag.begin(), tag.end(),
        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-'; });
    return numeric ? line.substr(tab + 1) : line;
}

std::vector<ExecutedTurnLines> executedTurnLines(std::span<const std::string> lines)
{
    std::vector<ExecutedTurnLines> turns;
    std::optional<ExecutedTurnLines> pass;
    for (const std::string& tagged : lines) {
        const std::string_view line = withoutTurnTag(tagged);
        if (const auto start = turnAfter(line, START_TURN)) {
            // A start without a finish before it: that pass never ended and is dropped.
            pass = ExecutedTurnLines { *start, { std::string(line) } };
            continue;
        }
        if (!pass) {
            continue;
        }
        if (const auto finish = turnAfter(line, FINISH_TURN)) {
            if (*finish != pass->turn) {
                pass->lines.emplace_back(line);
                turns.push_back(std::move(*pass));
            }
            pass.reset();
            continue;
        }
        if (!isPacingLine(line)) {
            pass->lines.emplace_back(line);
        }
    }
    return turns;
}

std::optional<LockstepLineDifference> compareLockstepLines(
    std::span<const std::string> first, std::span<const std::string> second)
{
    const auto a = executedTurnLines(first);
    const auto b = executedTurnLines(second);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto& left = a[i].lines;
        const auto& right = b[i].lines;
        const std::size_t count = std::max(left.size(), right.size());
        for (std::size_t line = 0; line < count; ++line) {
            const std::string none;
            const std::string& l = line < left.size() ? left[line] : none;
            const std::string& r = line < right.size() ? right[line] : none;
            if (l != r || a[i].turn != b[i].turn) {
                return LockstepLineDifference { a[i].turn, line, l, r };
            }
        }
    }
    return std::nullopt;
}
