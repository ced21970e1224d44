// StateDump: the text form of a turn's state dump (`--dump-turn`), and where two dumps first
// differ.
//
// One line per named field, in the order the state is hashed:
//   contributor<TAB>object kind<TAB>object id<TAB>field<TAB>value
// with backslash, tab, newline and carriage return in the texts written as \\, \t, \n and \r.
// The reader takes the text as outside input: a bad line makes the dump read as nothing, with
// its line number and the reason.
#pragma once

#include "game/multiplayer/StateHashWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string formatStateDump(const std::vector<StateDumpEntry>& entries);
std::optional<std::vector<StateDumpEntry>> parseStateDump(std::string_view text, std::string& error);

struct StateDumpDifference {
    std::size_t index = 0;
    // A side whose dump ends before the entry has none.
    std::optional<StateDumpEntry> first;
    std::optional<StateDumpEntry> second;
};

// The first entry in which the dumps differ (its contributor, object, field or value).
std::optional<StateDumpDifference> compareStateDumps(
    const std::vector<StateDumpEntry>& first, const std::vector<StateDumpEntry>& second);
// "the first differing field: contributor generator, object (kind 0, id 0), field srands: 4
// against 5".
std::string describeStateDumpDifference(const StateDumpDifference& difference);
