/*
 * Turns the text of two runs' hash logs and part logs into vectors, finds the first place where
 * two logs part, and words that place for a report. The parsers take a log whole or not at all:
 * the first bad line discards the lines read before it and leaves its number and the reason in
 * `error`. The comparisons return nothing when they find no difference, otherwise a struct with
 * its own copies of what differed, so the describing functions need neither log. No state is kept
 * between calls.
 */
#include "game/multiplayer/DesyncReport.h"

#include "engine/core/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>

namespace {

// Sixteen hexadecimal digits are exactly 64 bits, the width that describeHashLine prints with its
// leading zeros.
constexpr int HASH_DIGITS = 16;
constexpr int HEX_BASE = 16;

// Reads one field of a hash-log line and the single space after it (none after the last).
template <typename Number> bool readField(std::string_view& rest, Number& out, int base, bool last)
{
    // from_chars skips no blanks and takes no plus sign or 0x prefix, so the format stays strict:
    // in "12  5" the first call takes "12" and one space, and the next one fails on the second
    // space. A number too large for its type fails through `ec`.
    const char* begin = rest.data();
    const char* end = rest.data() + rest.size();
    const auto [stop, ec] = std::from_chars(begin, end, out, base);
    if (ec != std::errc() || stop == begin) {
        return false;
    }
    // From here on `rest` is shortened even when the call goes on to return false, so a caller
    // must give up the line after a failure.
    rest.remove_prefix(static_cast<std::size_t>(stop - begin));
    if (last) {
        return rest.empty();
    }
    if (rest.empty() || rest.front() != ' ') {
        return false;
    }
    rest.remove_prefix(1);
    return true;
}

std::string describeHashLine(const std::optional<TurnHash>& line)
{
    if (!line) {
        return "(no line)";
    }
    return formatString(
        "turn %d, srands %d, checksum %d, hash %016" PRIx64, line->turn, line->srands, line->checksum, line->hash);
}

// The text's first line, without its newline, taken off the text.
std::string_view takeLine(std::string_view& text)
{
    // When no newline is left, `end` is npos and end + 1 would wrap to 0: nothing would be taken
    // off and the callers' loops would never end. A final newline adds no empty line, since the
    // text is then empty. A carriage return stays in the line, and both parsers refuse it.
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

std::string describeOptionalRecord(const std::optional<ActionRecord>& record)
{
    return record ? describeRecord(*record) : std::string("(no record)");
}

} // namespace

std::optional<std::vector<TurnHash>> parseHashLog(std::string_view text, std::string& error)
{
    // An empty text gives an empty vector, which is a good log without turns and not a failure. An
    // empty line inside the text is a bad line.
    std::vector<TurnHash> lines;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        std::string_view line = takeLine(text);
        TurnHash hash;
        // Each call takes its field off `line`, so the calls must stand in the order of the
        // fields; the && chain stops at the first one that fails.
        const bool read = readField(line, hash.turn, 10, false) && readField(line, hash.srands, 10, false)
            && readField(line, hash.checksum, 10, false);
        // Measured before the last readField, which uses the digits up. The exact width refuses a
        // shortened hash such as "ff", which from_chars alone would accept.
        const std::size_t digits = line.size();
        if (!read || digits != HASH_DIGITS || !readField(line, hash.hash, HEX_BASE, true)) {
            error = "line " + std::to_string(number) + ": not \"turn srands checksum hash\"";
            return std::nullopt;
        }
        lines.push_back(hash);
    }
    return lines;
}

std::optional<std::vector<TurnPartHashes>> parsePartLog(std::string_view text, std::string& error)
{
    std::vector<TurnPartHashes> lines;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        std::string_view line = takeLine(text);
        // Holds `number` by reference, so the message names the line being read when it is called.
        const auto bad = [&] {
            error = "line " + std::to_string(number) + ": not \"turn\" and tab-separated \"name=hash\" parts";
            return std::nullopt;
        };
        TurnPartHashes turn;
        // A line without a tab is a turn without parts: substr then takes the whole line as the
        // turn, and the parts loop does not run.
        const std::size_t turnEnd = line.find('\t');
        const std::string_view turnText = line.substr(0, turnEnd);
        const auto [stop, ec] = std::from_chars(turnText.data(), turnText.data() + turnText.size(), turn.turn);
        // The number must fill the whole field: for "12x" the reading stops before the x and the
        // line is refused.
        if (ec != std::errc() || stop != turnText.data() + turnText.size() || turnText.empty()) {
            return bad();
        }
        line.remove_prefix(turnEnd == std::string_view::npos ? line.size() : turnEnd + 1);
        // One tab at the end of the line is accepted, because nothing is left after it. Two tabs
        // in a row give an empty entry, which has no equals sign and is refused.
        while (!line.empty()) {
            const std::size_t partEnd = line.find('\t');
            const std::string_view entry = line.substr(0, partEnd);
            line.remove_prefix(partEnd == std::string_view::npos ? line.size() : partEnd + 1);
            // Searched from the right, so a part name may itself hold an equals sign: "a=b=" and
            // 16 digits give the name "a=b". An empty name is refused.
            const std::size_t equals = entry.rfind('=');
            if (equals == std::string_view::npos || equals == 0 || entry.size() - equals - 1 != HASH_DIGITS) {
                return bad();
            }
            std::string_view digits = entry.substr(equals + 1);
            StatePartHash part { std::string(entry.substr(0, equals)), 0 };
            if (!readField(digits, part.hash, HEX_BASE, true)) {
                return bad();
            }
            turn.parts.push_back(std::move(part));
        }
        lines.push_back(std::move(turn));
    }
    return lines;
}

std::optional<std::vector<std::string>> differingParts(
    const std::vector<TurnPartHashes>& first, const std::vector<TurnPartHashes>& second, int32_t turn)
{
    // Finds the first line of that turn; a later line with the same turn number would not be
    // looked at.
    const auto find = [turn](const std::vector<TurnPartHashes>& log) {
        return std::find_if(log.begin(), log.end(), [turn](const TurnPartHashes& line) { return line.turn == turn; });
    };
    const auto a = find(first);
    const auto b = find(second);
    if (a == first.end() || b == second.end()) {
        return std::nullopt;
    }
    // Matched by name, so the order of the parts in the two logs does not matter. With a=1, b=2 in
    // the first log and b=3, c=4 in the second, the result is a, b, c. An empty list means that
    // both logs hold the turn and no part differs.
    std::vector<std::string> names;
    for (const StatePartHash& part : a->parts) {
        const auto other = std::find_if(
            b->parts.begin(), b->parts.end(), [&](const StatePartHash& entry) { return entry.name == part.name; });
        if (other == b->parts.end() || other->hash != part.hash) {
            names.push_back(part.name);
        }
    }
    // Adds just the parts that the first log lacks; those with differing hashes are already in the
    // list.
    for (const StatePartHash& part : b->parts) {
        const auto other = std::find_if(
            a->parts.begin(), a->parts.end(), [&](const StatePartHash& entry) { return entry.name == part.name; });
        if (other == a->parts.end()) {
            names.push_back(part.name);
        }
    }
    return names;
}

std::optional<HashLogDifference> compareHashLogs(
    const std::vector<TurnHash>& first, const std::vector<TurnHash>& second, bool untilShorter)
{
    // Lines are paired by position and not by turn number, so a turn missing from one log shows up
    // as differing turn numbers at that position.
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < common; ++i) {
        const TurnHash& a = first[i];
        const TurnHash& b = second[i];
        if (a == b) {
            continue;
        }
        // The checks run in the order of the fields on the line and the first hit wins: if srands
        // and checksum both differ, generatorB is reported. `state` remains when the lines are
        // unequal but these three fields agree.
        HashLogPart part = HashLogPart::state;
        if (a.turn != b.turn) {
            part = HashLogPart::turn;
        } else if (a.srands != b.srands) {
            part = HashLogPart::generatorB;
        } else if (a.checksum != b.checksum) {
            part = HashLogPart::checksum;
        }
        return HashLogDifference { i, a.turn, part, a, b };
    }
    // Reached only when the lines both logs have are equal.
    if (untilShorter || first.size() == second.size()) {
        return std::nullopt;
    }
    const bool firstLonger = first.size() > second.size();
    const TurnHash& extra = firstLonger ? first[common] : second[common];
    HashLogDifference difference { common, extra.turn, HashLogPart::missing, std::nullopt, std::nullopt };
    (firstLonger ? difference.first : difference.second) = extra;
    return difference;
}

std::optional<ActionLogDifference> compareActionLogs(const ActionLog& first, const ActionLog& second)
{
    const ActionLogHeader& a = first.header;
    const ActionLogHeader& b = second.header;
    // The order of this table decides which field is named when several differ.
    const std::pair<const char*, bool> headerFields[] = {
        { "application version", a.applicationVersion != b.applicationVersion },
        { "frame rate", a.frameRate != b.frameRate },
        { "seed", a.seed != b.seed },
        { "start parameters", a.startParameters != b.startParameters },
    };
    for (const auto& [field, differs] : headerFields) {
        if (differs) {
            ActionLogDifference difference;
            difference.headerField = field;
            return difference;
        }
    }
    // The player numbers are each device's own view and differ between peers by design.
    const std::size_t turns = std::max(first.turns.size(), second.turns.size());
    // Runs to the longer log's end, so that records in its extra turns are found.
    for (std::size_t t = 0; t < turns; ++t) {
        const ActionLogTurn* left = t < first.turns.size() ? &first.turns[t] : nullptr;
        const ActionLogTurn* right = t < second.turns.size() ? &second.turns[t] : nullptr;
        if (left == nullptr || right == nullptr) {
            // One run executed more turns: only a difference when the extra turn has records.
            const ActionLogTurn* extra = left != nullptr ? left : right;
            if (extra->records.empty()) {
                continue;
            }
            // `record` keeps its default 0, which is the position of the extra turn's first
            // record.
            ActionLogDifference difference;
            difference.turn = extra->turn;
            (left != nullptr ? difference.first : difference.second) = extra->records.front();
            return difference;
        }
        if (left->turn != right->turn) {
            // One run skipped a turn the other executed.
            ActionLogDifference difference;
            // With turns 12 and 14 at the same position, 12 is reported. Both records stay empty,
            // so the report shows "(no record)" twice.
            difference.turn = std::min(left->turn, right->turn);
            return difference;
        }
        // The larger count makes a record that only one side has at the end of the turn a
        // difference too.
        const std::size_t records = std::max(left->records.size(), right->records.size());
        for (std::size_t r = 0; r < records; ++r) {
            const bool inLeft = r < left->records.size();
            const bool inRight = r < right->records.size();
            // Compared as sent: by their bytes.
            if (inLeft && inRight && left->records[r].toBytes() == right->records[r].toBytes()) {
                continue;
            }
            ActionLogDifference difference;
            difference.turn = left->turn;
            difference.record = r;
            if (inLeft) {
                difference.first = left->records[r];
            }
            if (inRight) {
                difference.second = right->records[r];
            }
            return difference;
        }
    }
    return std::nullopt;
}

std::string describeRecord(const ActionRecord& r)
{
    // Nine significant digits are enough to tell any two different 32-bit floats apart, so a
    // difference in the last bit still shows.
    return formatString("player %d type %d turn %d subject %d:%d (%d,%d,%d) object %d:%d (%d,%d,%d) params %.9g, "
                        "%.9g, %.9g, %.9g, %.9g",
        r.player, r.actionType, r.turn, r.subjectKind, r.subjectId, r.subjectX, r.subjectY, r.subjectZ, r.objectKind,
        r.objectId, r.objectX, r.objectY, r.objectZ, static_cast<double>(r.params[0]), static_cast<double>(r.params[1]),
        static_cast<double>(r.params[2]), static_cast<double>(r.params[3]), static_cast<double>(r.params[4]));
}

std::string describeHashLogDifference(const HashLogDifference& d)
{
    // The text for HashLogPart::state, whose case below leaves it as it is.
    const char* what = "the synchronised state (records or registered contributors)";
    switch (d.part) {
    case HashLogPart::turn:
        what = "the executed turn";
        break;
    case HashLogPart::generatorB:
        what = "generator B (srands)";
        break;
    case HashLogPart::checksum:
        what = "the lockstep checksum";
        break;
    case HashLogPart::missing:
        what = "the length of the logs";
        break;
    case HashLogPart::state:
        break;
    }
    // `line` is zero-based and printed from one, as in the parsers' messages. The temporary
    // strings behind c_str() live until the whole call is done.
    return formatString("first differing turn: %d (line %zu), in %s\n  first:  %s\n  second: %s\n", d.turn, d.line + 1,
        what, describeHashLine(d.first).c_str(), describeHashLine(d.second).c_str());
}

std::string describeActionLogDifference(const ActionLogDifference& d)
{
    // A set headerField means that the turn and the records were never filled in, so it has to be
    // tested first.
    if (!d.headerField.empty()) {
        return "first difference of the action logs: the header's " + d.headerField + "\n";
    }
    // The record's position is printed zero-based, unlike the line of a hash-log report.
    return formatString("first differing record: turn %d, record %zu\n  first:  %s\n  second: %s\n", d.turn, d.record,
        describeOptionalRecord(d.first).c_str(), describeOptionalRecord(d.second).c_str());
}
