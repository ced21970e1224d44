/*
 * Turns the synchronised simulation state after an executed turn into one 64-bit hash, and into
 * per-part hashes or a field-by-field dump of the same data. Hash and dump both go through
 * writeTurnState, so they cover the same fields in the same order: queue part, generator part,
 * then the registry. The registry is a process-wide list whose order feeds into the hash, so two
 * devices agree only if they register their contributors in the same order. hashExecutedTurn
 * drives this once per turn and hands the result to the desync recorder when one is installed.
 */
#include "game/multiplayer/StateHash.h"

#include "engine/core/RandomGenerator.h"
#include "game/flow/GameFlow.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/LockstepQueue.h"

#include <algorithm>
#include <utility>

namespace {

// The contributors' names in dumps of the fixed part of the state.
constexpr const char* QUEUE_PART = "lockstep";
constexpr const char* GENERATOR_PART = "generator B";
// The object kind under which the fixed part's values are dumped (records take their index).
constexpr int32_t FIXED_PART_KIND = -1;

struct NamedContributor {
    std::string name;
    StateHashContributor contribute;
};

std::vector<NamedContributor>& contributors()
{
    // Allocated on first use and not deleted, so registration works from static initialisers and
    // the list outlives static destructors.
    static auto* list = new std::vector<NamedContributor>();
    return *list;
}

} // namespace

void registerStateHashContributor(const std::string& name, StateHashContributor contributor)
{
    auto& list = contributors();
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const NamedContributor& entry) { return entry.name == name; });
    // Replacing in place keeps the contributor's position; erasing and appending instead would
    // reorder the bytes and change the hash.
    if (found != list.end()) {
        found->contribute = std::move(contributor);
        return;
    }
    list.push_back(NamedContributor { name, std::move(contributor) });
}

void unregisterStateHashContributor(const std::string& name)
{
    std::erase_if(contributors(), [&](const NamedContributor& entry) { return entry.name == name; });
}

std::vector<std::string> stateHashContributorNames()
{
    std::vector<std::string> names;
    for (const NamedContributor& entry : contributors()) {
        names.push_back(entry.name);
    }
    return names;
}

namespace {

void writeQueuePart(StateHashWriter& writer, int32_t turn, std::span<const ActionRecord> records)
{
    writer.beginContributor(QUEUE_PART);
    writer.beginObject(FIXED_PART_KIND, 0);
    writer.writeInt32("turn", turn);
    // The count goes in ahead of the records because writeBytes adds no length of its own.
    writer.writeUint32("records", static_cast<uint32_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto bytes = records[i].toBytes();
        writer.beginObject(FIXED_PART_KIND, static_cast<int32_t>(i));
        writer.writeBytes("record", std::span<const uint8_t>(bytes.data(), HASHED_RECORD_BYTES));
    }
    // Returns to object 0, so the checksum is not dumped as a field of the last record. The kind
    // and id are hashed again here, which makes this call part of the hash format.
    writer.beginObject(FIXED_PART_KIND, 0);
    writer.writeInt32("checksum", lockstepState().checksum);
}

void writeGeneratorPart(StateHashWriter& writer)
{
    writer.beginContributor(GENERATOR_PART);
    writer.beginObject(FIXED_PART_KIND, 0);
    const RandomGenerator& b = syncedRandomGenerator();
    writer.writeUint32("x1", b.x1);
    writer.writeUint32("x2", b.x2);
    writer.writeUint32("x3", b.x3);
    writer.writeUint32("x4", b.x4);
    writer.writeUint32("carry", b.carry);
    writer.writeInt32("srands", syncedRandomCount());
    writer.writeInt32("seed", getSyncedRandomSeed());
}

void writeContributor(StateHashWriter& writer, const NamedContributor& entry)
{
    writer.beginContributor(entry.name);
    // Calling an empty std::function would throw. A contributor registered without a function adds
    // no bytes, so its part hash stays at the FNV offset basis.
    if (entry.contribute) {
        entry.contribute(writer);
    }
}

} // namespace

void writeTurnState(StateHashWriter& writer, int32_t turn, std::span<const ActionRecord> records)
{
    writeQueuePart(writer, turn, records);
    writeGeneratorPart(writer);
    // Contributors run while the registry is being iterated, so they must not register or
    // unregister anything: growing or erasing the vector would invalidate the loop.
    for (const NamedContributor& entry : contributors()) {
        writeContributor(writer, entry);
    }
}

// Gives each part a fresh writer starting from the offset basis, so a difference in one part does
// not spread into the hashes after it, as it would in the single running hash.
std::vector<StatePartHash> hashTurnStateParts(int32_t turn, std::span<const ActionRecord> records)
{
    std::vector<StatePartHash> parts;
    {
        StateHashWriter writer;
        writeQueuePart(writer, turn, records);
        parts.push_back({ QUEUE_PART, writer.value() });
    }
    {
        StateHashWriter writer;
        writeGeneratorPart(writer);
        parts.push_back({ GENERATOR_PART, writer.value() });
    }
    for (const NamedContributor& entry : contributors()) {
        StateHashWriter writer;
        writeContributor(writer, entry);
        parts.push_back({ entry.name, writer.value() });
    }
    return parts;
}

uint64_t hashTurnState(int32_t turn, std::span<const ActionRecord> records)
{
    StateHashWriter writer;
    writeTurnState(writer, turn, records);
    return writer.value();
}

std::vector<StateDumpEntry> dumpTurnState(int32_t turn, std::span<const ActionRecord> records)
{
    std::vector<StateDumpEntry> entries;
    StateHashWriter writer(&entries, nullptr);
    writeTurnState(writer, turn, records);
    return entries;
}

std::optional<TurnHash> hashExecutedTurn()
{
    LockstepState& s = lockstepState();
    // Guards against taking one turn twice: the flag is already set on a second call, which then
    // returns nothing and records nothing.
    if (s.executedTurnTaken) {
        return std::nullopt;
    }
    s.executedTurnTaken = true;
    const TurnHash line { s.lastExecutedTurn, syncedRandomCount(), s.checksum,
        hashTurnState(s.lastExecutedTurn, s.lastExecutedRecords) };
    if (DesyncRecorder* recorder = desyncRecorder(); recorder != nullptr) {
        recorder->recordTurn(line, isWorldPaused(), s.lastExecutedRecords);
        // Runs the contributors a second time for this turn, a cost paid only while a recorder is
        // installed.
        recorder->recordParts(line.turn, hashTurnStateParts(s.lastExecutedTurn, s.lastExecutedRecords));
    }
    return line;
}

void resetStateHashForTests()
{
    contributors().clear();
}
