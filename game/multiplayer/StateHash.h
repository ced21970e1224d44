// StateHash: the per-turn hash of the synchronised state and the registry of the simulation's
// contributors to it.
//
// After every executed turn the turn loop calls `hashExecutedTurn` once: at the end of the
// ready step, after the objects destroyed during the turn have been deleted. It hashes, in this
// order:
//   1. the executed turn;
//   2. the number of records handed to the action controller in it and each record's bytes 0
//      to 48, departures included (receivers ignore bytes 49-51, so they stay out);
//   3. the lockstep checksum;
//   4. generator B's five words (x1, x2, x3, x4, carry), its draw count ("srands") and the
//      synchronised seed;
//   5. every registered contributor, in registration order.
// Local pacing stays out: the latest turn, the extra turn delay, the stall timer, the frame
// counter, the players' progress records and the sync log differ between devices that
// simulate alike.
//
// A contributor writes its objects in id order and each object's fields in a fixed order
// (floats by bit pattern, texts by bytes) into the writer it is given; the same call serves
// the hash and a state dump. Contributors run on the game thread and must not change the
// simulation. With a desync recorder installed, the hash line, the hashes of the state's parts
// and the turn's records are also written to its files.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/StateHashWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

using StateHashContributor = std::function<void(StateHashWriter& writer)>;

// The bytes of a record that the hash takes (49-51 are left out).
inline constexpr std::size_t HASHED_RECORD_BYTES = 49;

// Adds a contributor after those registered before; a name already registered is replaced in
// its place. Names identify contributors in state dumps.
void registerStateHashContributor(const std::string& name, StateHashContributor contributor);
void unregisterStateHashContributor(const std::string& name);
// The registered names, in registration order.
std::vector<std::string> stateHashContributorNames();

// Writes the state of an executed turn, as listed above, into the writer.
void writeTurnState(StateHashWriter& writer, int32_t turn, std::span<const ActionRecord> records);
// Each part of that state hashed on its own, in the order above: the turn with its records
// and checksum ("lockstep"), generator B ("generator B"), then every contributor by its name.
// Two runs whose hashes differ are told apart by the parts that differ.
struct StatePartHash {
    std::string name;
    uint64_t hash = 0;

    friend bool operator==(const StatePartHash&, const StatePartHash&) = default;
};
std::vector<StatePartHash> hashTurnStateParts(int32_t turn, std::span<const ActionRecord> records);
// The hash of the current synchronised state after that turn with those records.
uint64_t hashTurnState(int32_t turn, std::span<const ActionRecord> records);
// Every named field of the current state after that turn, contributors included.
std::vector<StateDumpEntry> dumpTurnState(int32_t turn, std::span<const ActionRecord> records);

// One line of the hash log: the turn, srands, the checksum and the hash.
struct TurnHash {
    int32_t turn = 0;
    int32_t srands = 0;
    int32_t checksum = 0;
    uint64_t hash = 0;

    friend bool operator==(const TurnHash&, const TurnHash&) = default;
};

// The one call of the turn loop after every executed turn (see above). Hashes the turn the
// queue executed last, passes the line and the turn's records to the desync recorder when one
// is installed, and returns the line; nothing (and nothing written) when no turn has been
// executed since the last call.
std::optional<TurnHash> hashExecutedTurn();

// No contributors. For tests.
void resetStateHashForTests();
