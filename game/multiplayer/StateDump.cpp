/*
 * Writes state dump entries as text, reads that text back strictly, and finds and words the first
 * difference between two dumps. Escaping is what holds the format together: a raw tab or newline
 * in the text is always a separator, so the reader can split first and unescape afterwards.
 * Comparison goes by position, so both dumps must list their entries in the same order.
 */
#include "game/multiplayer/StateDump.h"

#include "engine/core/StringUtils.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr std::size_t DUMP_COLUMNS = 5;
constexpr char COLUMN_SEPARATOR = '\t';

// Backslash is escaped too, otherwise a text holding a backslash followed by `t` would come back
// as a tab.
std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses `escape` and accepts nothing else: an unknown letter after a backslash, or a backslash
// at the very end, fails. On failure `out` holds the part decoded so far.
bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The whole text must be the number: "-1" is read, while "", "+5", " 5", "5x" and a value beyond
// 32 bits are refused.
bool readInt(std::string_view text, int32_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool parseLine(std::string_view line, StateDumpEntry& entry, std::string& reason)
{
    std::array<std::string_view, DUMP_COLUMNS> columns;
    for (std::size_t i = 0; i < DUMP_COLUMNS; ++i) {
        const std::size_t stop = line.find(COLUMN_SEPARATOR);
        const bool last = i + 1 == DUMP_COLUMNS;
        // A separator must follow every column but the last, and none may follow that one. With
        // four columns the fourth finds no tab and fails; with six the fifth still finds one and
        // fails.
        if (last != (stop == std::string_view::npos)) {
            reason = "a line holds five tab-separated columns";
            return false;
        }
        columns[i] = line.substr(0, stop);
        // Drops the column and its tab; the last column has no tab, so just the rest is removed.
        line.remove_prefix(last ? line.size() : stop + 1);
    }
    if (!readInt(columns[1], entry.objectKind) || !readInt(columns[2], entry.objectId)) {
        reason = "the object kind and id are whole numbers";
        return false;
    }
    // Unescaped only after the split, as a decoded tab would otherwise pass for a separator.
    if (!unescape(columns[0], entry.contributor) || !unescape(columns[3], entry.field)
        || !unescape(columns[4], entry.value)) {
        reason = "a bad escape";
        return false;
    }
    return true;
}

std::string describeEntry(const std::optional<StateDumpEntry>& entry)
{
    return entry ? entry->value : std::string("(none)");
}

} // namespace

// Every line ends with a newline, the last one included, which `parseStateDump` insists on. An
// empty list gives an empty text, which reads back as an empty list.
std::string formatStateDump(const std::vector<StateDumpEntry>& entries)
{
    std::string text;
    for (const StateDumpEntry& entry : entries) {
        text += escape(entry.contributor);
        text += COLUMN_SEPARATOR;
        text += std::to_string(entry.objectKind);
        text += COLUMN_SEPARATOR;
        text += std::to_string(entry.objectId);
        text += COLUMN_SEPARATOR;
        text += escape(entry.field);
        text += COLUMN_SEPARATOR;
        text += escape(entry.value);
        text += '\n';
    }
    return text;
}

// All or nothing: entries read before a bad line are discarded. `error` is written only on
// failure, and line numbers start at 1.
std::optional<std::vector<StateDumpEntry>> parseStateDump(std::string_view text, std::string& error)
{
    std::vector<StateDumpEntry> entries;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        // A missing final newline means the text was cut, even if the remaining columns would
        // parse.
        if (end == std::string_view::npos) {
            error = formatString("line %d: the dump ends inside a line", lineNumber);
            return std::nullopt;
        }
        StateDumpEntry entry;
        std::string reason;
        if (!parseLine(text.substr(0, end), entry, reason)) {
            error = formatString("line %d: %s", lineNumber, reason.c_str());
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
        text.remove_prefix(end + 1);
    }
    return entries;
}

std::optional<StateDumpDifference> compareStateDumps(
    const std::vector<StateDumpEntry>& first, const std::vector<StateDumpEntry>& second)
{
    // Runs to the longer dump's end, so extra entries count as a difference. With 3 and 5 entries
    // and the first three equal, the result has index 3, an empty `first` and the second dump's
    // fourth entry.
    const std::size_t count = std::max(first.size(), second.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool inFirst = i < first.size();
        const bool inSecond = i < second.size();
        if (inFirst && inSecond && first[i] == second[i]) {
            continue;
        }
        StateDumpDifference difference;
        difference.index = i;
        if (inFirst) {
            difference.first = first[i];
        }
        if (inSecond) {
            difference.second = second[i];
        }
        return difference;
    }
    return std::nullopt;
}

// At least one side must be set, since the second is dereferenced when the first is absent.
// `compareStateDumps` ensures this, as its index always lies inside the longer dump.
std::string describeStateDumpDifference(const StateDumpDifference& difference)
{
    const StateDumpEntry& named = difference.first ? *difference.first : *difference.second;
    std::string text = formatString("the first differing field: contributor %s, object (kind %d, id %d), field %s: ",
        named.contributor.c_str(), named.objectKind, named.objectId, named.field.c_str());
    // When the two entries name different fields, their values are not comparable, so the text
    // tells what stands there in the second dump instead.
    if (difference.first && difference.second
        && (difference.first->contributor != difference.second->contributor
            || difference.first->objectKind != difference.second->objectKind
            || difference.first->objectId != difference.second->objectId
            || difference.first->field != difference.second->field)) {
        text += formatString("the second dump has contributor %s, object (kind %d, id %d), field %s there\n",
            difference.second->contributor.c_str(), difference.second->objectKind, difference.second->objectId,
            difference.second->field.c_str());
        return text;
    }
    // Reached for the same field with two values, or when one dump has ended; the absent side then
    // reads "(none)".
    text += describeEntry(difference.first) + " against " + describeEntry(difference.second) + "\n";
    return text;
}
