/*
 * Checks the hash taken of the simulation state for a turn. A StateHashWriter receives the turn,
 * its records, the checksum and synchronised generator B first, then whatever the registered
 * contributors write, in registration order. hashTurnState returns the resulting value,
 * dumpTurnState lists the fields by name, and hashExecutedTurn gives the value for the turn just
 * executed. The tests fix the byte layout, what may and may not change the hash, and how
 * contributors are registered.
 */
#include "game/multiplayer/StateHash.h"

#include "MultiplayerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class StateHashTest : public LockstepTest {
protected:
    // Puts the lowest byte first whatever the machine's own order: -3 cast to uint32_t gives fd ff
    // ff ff.
    static std::vector<uint8_t> le32(uint32_t value)
    {
        return { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24) };
    }
    static void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
    {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The turn is fixed at 5, so two hashes differ only through the records and the global state.
    static uint64_t currentHash(const std::vector<ActionRecord>& records = {}) { return hashTurnState(5, records); }
};

TEST_F(StateHashTest, TheTurnRecordsChecksumAndGeneratorBAreHashedInTheirOrderWithoutTheOpenRecordBytes)
{
    // One draw after seeding gives the count of 1 and the seed of 99 expected at the end of the
    // bytes.
    setSyncedRandomSeed(99);
    syncedRandomInt(0, 5);
    addToChecksum(-3);
    ActionRecord record = ActionRecord::forPlayer(5, 2, 7, { 1.0f, 0, 0, 0, 0 });
    record.objectId = 44;

    std::vector<uint8_t> hashed;
    // The vector receives the raw bytes as they are hashed, so a mismatch shows where the layout
    // differs and not only that the hash does.
    StateHashWriter writer(nullptr, &hashed);
    writeTurnState(writer, 5, std::vector<ActionRecord> { record });

    // Each part of the fixed state opens with an object marker: kind -1, id 0 (a record's
    // marker holds its index).
    const std::vector<uint8_t> marker0 = [] {
        std::vector<uint8_t> m = le32(static_cast<uint32_t>(-1));
        append(m, le32(0));
        return m;
    }();
    std::vector<uint8_t> expected = marker0;
    append(expected, le32(5)); // the turn
    append(expected, le32(1)); // one record
    append(expected, marker0);
    const auto bytes = record.toBytes();
    // Only the first 49 bytes of the record's serialised form are hashed. The marker above suits
    // it because the single record has index 0.
    expected.insert(expected.end(), bytes.begin(), bytes.begin() + 49);
    append(expected, marker0);
    append(expected, le32(static_cast<uint32_t>(-3))); // the checksum
    append(expected, marker0);
    // Read after the state was written, which works because writing it draws no number.
    const RandomGenerator& b = syncedRandomGenerator();
    for (const uint32_t word : { b.x1, b.x2, b.x3, b.x4, b.carry }) {
        append(expected, le32(word));
    }
    append(expected, le32(1)); // srands
    append(expected, le32(99)); // the seed
    EXPECT_EQ(hashed, expected);
    EXPECT_EQ(writer.value(), fnv1a64(expected, StateHashWriter::FNV_OFFSET_BASIS));
}

TEST_F(StateHashTest, WhatTheSimulationSharesChangesTheHashAndLocalPacingDoesNot)
{
    network.addRemote(2);
    installRecorder();
    int32_t unitHp = 10;
    registerStateHashContributor("unit", [&](StateHashWriter& writer) {
        writer.beginObject(10, 1);
        writer.writeInt32("hp", unitHp);
    });
    const std::vector<ActionRecord> records { ActionRecord::forPlayer(5, 1, 3, {}) };
    struct Case {
        const char* what;
        std::function<void(std::vector<ActionRecord>&, int32_t&)> change;
        bool changesHash;
    };
    // The rows marked true are state that must agree on all peers. The rows marked false may
    // differ between peers that are in step, so hashing them would report a difference where there
    // is none.
    const Case cases[] = {
        { "a record's parameter", [](auto& r, auto&) { r[0].params[4] = 0.5f; }, true },
        { "a record's object", [](auto& r, auto&) { r[0].objectKind = ActionKind::unit; }, true },
        { "a departure after the records", [](auto& r, auto&) { r.push_back(ActionRecord::forPlayer(5, 2, 255, {})); },
            true },
        { "the checksum", [](auto&, auto&) { addToChecksum(1); }, true },
        { "a draw from generator B", [](auto&, auto&) { syncedRandomInt(0, 9); }, true },
        { "the synchronised seed", [](auto&, auto&) { setSyncedRandomSeed(5); }, true },
        { "a contributor's field", [](auto&, auto& hp) { hp = 11; }, true },
        { "the latest turn", [](auto&, auto&) { advanceLatestTurn(); }, false },
        { "the extra turn delay", [](auto&, auto&) { lockstepState().extraTurnDelay = 2.5f; }, false },
        { "a peer's progress",
            [](auto&, auto&) {
                lockstepState().playerTurnRecords[2].peerExecutedTurn = 40;
                lockstepState().playerTurnRecords[2].lastTurnReceived = 40;
            },
            false },
        { "the sync log", [](auto&, auto&) { lockstepState().syncLog.push_back(">> x"); }, false },
        { "generator A", [](auto&, auto&) { randomInt(0, 100); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes of earlier rows persist, so the hashed state is set back before each row; the
        // pacing values need no reset, as they must not count.
        setSyncedRandomSeed(123);
        lockstepState().checksum = 0;
        unitHp = 10;
        std::vector<ActionRecord> changed = records;
        const uint64_t before = currentHash(changed);
        c.change(changed, unitHp);
        EXPECT_EQ(currentHash(changed) != before, c.changesHash);
    }
}

TEST_F(StateHashTest, FloatsAreHashedByTheirBitPatternAndTextsWithTheirLength)
{
    const auto hashOf = [](const std::function<void(StateHashWriter&)>& write) {
        StateHashWriter writer;
        write(writer);
        return writer.value();
    };
    // The two zeros compare equal as floats but differ in the sign bit, 0x00000000 against
    // 0x80000000.
    EXPECT_NE(hashOf([](auto& w) { w.writeFloat("f", 0.0f); }), hashOf([](auto& w) { w.writeFloat("f", -0.0f); }));
    // Both sides join to "abc"; only the lengths written with each text keep them apart.
    EXPECT_NE(hashOf([](auto& w) {
        w.writeText("a", "ab");
        w.writeText("b", "c");
    }),
        hashOf([](auto& w) {
            w.writeText("a", "a");
            w.writeText("b", "bc");
        }));
}

TEST_F(StateHashTest, ContributorsRunInRegistrationOrderAndAReplacementKeepsItsPlace)
{
    std::string calls;
    registerStateHashContributor("world", [&](StateHashWriter&) { calls += "w"; });
    registerStateHashContributor("units", [&](StateHashWriter&) { calls += "u"; });
    registerStateHashContributor("flow", [&](StateHashWriter&) { calls += "f"; });
    // Registering a known name replaces its callback in place, so the result is "Wuf" and not
    // "ufW". The order matters because it is the order of the hashed bytes.
    registerStateHashContributor("world", [&](StateHashWriter&) { calls += "W"; });
    currentHash();
    EXPECT_EQ(calls, "Wuf");
    unregisterStateHashContributor("units");
    EXPECT_EQ(stateHashContributorNames(), (std::vector<std::string> { "world", "flow" }));
    resetStateHashForTests();
    EXPECT_TRUE(stateHashContributorNames().empty());
}

TEST_F(StateHashTest, TheDumpNamesEveryFieldByContributorAndObject)
{
    registerStateHashContributor("units", [](StateHashWriter& writer) {
        writer.beginObject(10, 7);
        writer.writeInt32("hp", -4);
        writer.writeFloat("x", 1.5f);
        writer.writeText("order", "hold");
    });
    const auto dump = dumpTurnState(3, {});
    ASSERT_GE(dump.size(), 3u);
    // Contributors write after the fixed lockstep part, so the last three entries are the ones
    // registered here.
    const std::vector<StateDumpEntry> units(dump.end() - 3, dump.end());
    EXPECT_EQ(units[0], (StateDumpEntry { "units", 10, 7, "hp", "-4" }));
    EXPECT_EQ(units[1], (StateDumpEntry { "units", 10, 7, "x", "1.5 (0x3fc00000)" }));
    EXPECT_EQ(units[2], (StateDumpEntry { "units", 10, 7, "order", "\"hold\"" }));
    EXPECT_EQ(dump.front(), (StateDumpEntry { "lockstep", -1, 0, "turn", "3" }));
}

TEST_F(StateHashTest, TheTurnLoopsCallHashesEachExecutedTurnOnceWithTheRecordsAsApplied)
{
    network.addRemote(2);
    installRecorder();
    EXPECT_FALSE(hashExecutedTurn().has_value()) << "nothing executed yet";
    ActionRecord* local = queueLockstepAction(4, 0, { 1, 2, 3, 4, 5 });
    ASSERT_NE(local, nullptr);
    // Changed through the returned pointer while the record is still queued, so the executed
    // record must carry the 9.
    local->objectId = 9;
    // A lost player gets a departure record, appended after the turn's own records and part of
    // what is hashed.
    lockstepState().playerTurnRecords[2].state = PlayerTurnState::lost;
    advanceLatestTurn();
    ASSERT_TRUE(executeTurnActions());
    ActionRecord departure = ActionRecord::forPlayer(0, 2, ActionRecord::departureActionType, {});
    departure.subjectKind = ActionKind::none;
    const std::vector<ActionRecord> applied { *local, departure };
    ASSERT_EQ(lockstepState().lastExecutedRecords, applied);

    const auto line = hashExecutedTurn();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->turn, 0);
    EXPECT_EQ(line->srands, syncedRandomCount());
    // Nothing has changed the state since execution, so hashing the applied records again gives
    // the same value.
    EXPECT_EQ(line->hash, hashTurnState(0, applied));
    EXPECT_FALSE(hashExecutedTurn().has_value()) << "once per executed turn";
}

} // namespace
