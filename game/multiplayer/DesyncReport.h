// DesyncReport: where two runs parted: from their hash logs the first turn whose line
// differs and what the line says differed (generator B, the checksum or the rest of the
// state); from their action logs the first record that differs.
//
// A hash log holds one line per executed turn, "turn srands checksum hash" (decimal, decimal,
// decimal, 16 hexadecimal digits). Both logs are outside input: a bad line makes the log read
// as nothing, with its line number and the reason.
#pragma once

#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/StateHash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hash log in the text, or nothing with the reason in `error`.
std::optional<std::vector<TurnHash>> parseHashLog(std::string_view text, std::string& error);

// The part of the hash line that tells what differed first.
enum class HashLogPart {
    turn, // the runs executed different turns at that line
    generatorB, // srands differ: the runs drew differently from generator B
    checksum, // the lockstep checksums differ
    state, // the records or the registered state differ
    missing, // one run's log ends there
};

struct HashLogDifference {
    std::size_t line = 0; // zero-based
    int32_t turn = 0;
    HashLogPart part = HashLogPart::state;
    std::optional<TurnHash> first;
    std::optional<TurnHash> second;
};

// The first differing line; with `untilShorter` a log that ends early is no difference.
std::optional<HashLogDifference> compareHashLogs(
    const std::vector<TurnHash>& first, const std::vector<TurnHash>& second, bool untilShorter);

struct ActionLogDifference {
    // Set when the headers differ: which field.
    std::string headerField;
    // Else the turn and the position of the record in it; a side without the record (or
    // without the turn) has none.
    int32_t turn = 0;
    std::size_t record = 0;
    std::optional<ActionRecord> first;
    std::optional<ActionRecord> second;
};

// The first difference of two action logs: the header, then turn by turn the records.
std::optional<ActionLogDifference> compareActionLogs(const ActionLog& first, const ActionLog& second);

// "player 1 type 5 turn 37 subject 2:1 (0,0,0) object 255:-1 (0,0,0) params 1, 2, 3, 4, 5".
std::string describeRecord(const ActionRecord& record);
// A part log (the desync recorder's parts file) holds one line per executed turn: the turn,
// then tab-separated "name=hash" entries (16 hexadecimal digits). Outside input like the hash
// log: a bad line makes it read as nothing, with the reason.
struct TurnPartHashes {
    int32_t turn = 0;
    std::vector<StatePartHash> parts;
};
std::optional<std::vector<TurnPartHashes>> parsePartLog(std::string_view text, std::string& error);
// The names of the parts whose hashes differ in the turn, in the first log's order (a part
// only one log holds differs too); nothing when either log lacks the turn.
std::optional<std::vector<std::string>> differingParts(
    const std::vector<TurnPartHashes>& first, const std::vector<TurnPartHashes>& second, int32_t turn);

// The report lines of a hash-log difference and of an action-log difference.
std::string describeHashLogDifference(const HashLogDifference& difference);
std::string describeActionLogDifference(const ActionLogDifference& difference);
