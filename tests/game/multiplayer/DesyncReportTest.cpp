/*
 * Checks the reading and comparing of desync logs on values written out in the tests, without a
 * running queue. Text goes through a parser, which returns the entries or names the bad line in
 * its error string; two parsed or hand-built logs then go through a comparison. An empty optional
 * means failure from a parser, no difference from compareHashLogs() and compareActionLogs(), and a
 * turn that one side lacks from differingParts().
 */
#include "game/multiplayer/DesyncReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DesyncReport, HashLogsReadLineByLineAndABadLineIsNamed)
{
    std::string error;
    // The fields are turn, draw count, checksum and hash. The checksum may be negative, and the
    // hash uses all 64 bits, as the second line shows.
    const auto read = parseHashLog("0 0 0 00000000000000ff\n1 3 -2 ffffffffffffffff\n", error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, (std::vector<TurnHash> { { 0, 0, 0, 0xff }, { 1, 3, -2, ~uint64_t { 0 } } }));

    // Each text breaks one rule: a hash shorter than 16 digits, a missing field, a digit that is
    // not hex, a double space, a trailing space, a turn that is no number, an empty line, and a
    // turn too large for 32 bits. The good lines in front prove that the count moves on.
    const std::pair<const char*, const char*> bad[] = {
        { "0 0 0 ff\n", "line 1" },
        { "0 0 0 00000000000000ff\n1 0 0\n", "line 2" },
        { "0 0 0 00000000000000fg\n", "line 1" },
        { "0  0 0 00000000000000ff\n", "line 1" },
        { "0 0 0 00000000000000ff \n", "line 1" },
        { "x 0 0 00000000000000ff\n", "line 1" },
        { "0 0 0 00000000000000ff\n\n", "line 2" },
        { "99999999999 0 0 00000000000000ff\n", "line 1" },
    };
    for (const auto& [text, where] : bad) {
        EXPECT_FALSE(parseHashLog(text, error).has_value()) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text;
    }
}

TEST(DesyncReport, PartLogsNameThePartsThatDifferInATurn)
{
    std::string error;
    const auto first = parsePartLog("4\tlockstep=0000000000000001\tworld=00000000000000aa\tunits=0000000000000003\n"
                                    "5\tlockstep=0000000000000002\tworld=00000000000000bb\n",
        error);
    ASSERT_TRUE(first.has_value()) << error;
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[0].parts[1], (StatePartHash { "world", 0xaa }));
    // "units" and "squads" carry the same hash in the same place, yet both are expected as
    // differing, because parts are matched by name.
    const auto second
        = parsePartLog("4\tlockstep=0000000000000001\tworld=00000000000000ab\tsquads=0000000000000003\n", error);
    ASSERT_TRUE(second.has_value()) << error;
    // A changed hash, a part only the first holds and one only the second holds.
    EXPECT_EQ(differingParts(*first, *second, 4), (std::vector<std::string> { "world", "units", "squads" }));
    // Equal parts give an empty list, which is not the same as the empty optional for a turn
    // missing on one side.
    EXPECT_EQ(differingParts(*first, *first, 5), std::vector<std::string> {});
    EXPECT_FALSE(differingParts(*first, *second, 5).has_value()) << "the second holds no turn 5";

    // A part needs a name, an equals sign and exactly 16 hex digits, and the line needs a turn
    // before its first tab.
    const std::pair<const char*, const char*> bad[] = {
        { "4\tworld=01\n", "line 1" },
        { "4\tworld=0000000000000001\nx\tworld=0000000000000001\n", "line 2" },
        { "4\t=0000000000000001\n", "line 1" },
        { "4\tworld\n", "line 1" },
        { "\tworld=0000000000000001\n", "line 1" },
        { "4\tworld=000000000000000g\n", "line 1" },
    };
    for (const auto& [text, where] : bad) {
        EXPECT_FALSE(parsePartLog(text, error).has_value()) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text;
    }
}

TEST(DesyncReport, TheFirstDifferingHashLineTellsWhatDiffered)
{
    const std::vector<TurnHash> base { { 0, 0, 0, 1 }, { 1, 2, 0, 2 }, { 2, 4, 2, 3 } };
    struct Case {
        const char* what;
        std::vector<TurnHash> second;
        bool untilShorter;
        std::optional<HashLogPart> part;
        int32_t turn;
    };
    // The fields are checked in order, and the first that differs is named. With { 2, 5, 3, 8 }
    // against { 2, 4, 2, 3 } the draw count, checksum and hash all differ, and generatorB is
    // reported. For differing turns, 1 against 0, the first log's turn 0 is given; for a shorter
    // log it is the first turn without a partner, here 1.
    const Case cases[] = {
        { "the same", base, false, std::nullopt, 0 },
        { "another hash", { base[0], { 1, 2, 0, 9 }, base[2] }, false, HashLogPart::state, 1 },
        { "another draw count first", { base[0], base[1], { 2, 5, 3, 8 } }, false, HashLogPart::generatorB, 2 },
        { "another checksum", { base[0], { 1, 2, 1, 2 }, base[2] }, false, HashLogPart::checksum, 1 },
        { "another turn", { { 1, 0, 0, 1 } }, false, HashLogPart::turn, 0 },
        { "a shorter log", { base[0] }, false, HashLogPart::missing, 1 },
        { "a shorter log, compared as far as it goes", { base[0] }, true, std::nullopt, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto difference = compareHashLogs(base, c.second, c.untilShorter);
        // Once both sides agree on having a value, c.part can be dereferenced below. The turn of a
        // row without a difference is a filler and is not compared.
        ASSERT_EQ(difference.has_value(), c.part.has_value());
        if (difference) {
            EXPECT_EQ(difference->part, *c.part);
            EXPECT_EQ(difference->turn, c.turn);
        }
    }
}

TEST(DesyncReport, TheFirstDifferingRecordOrHeaderFieldOfTwoActionLogsIsNamed)
{
    ActionLog base;
    base.header.seed = 3;
    base.header.localPlayer = 1;
    // forPlayer() takes turn, player, action type and parameters. Turn 1 is empty, and turn 2
    // holds two records, so that a difference can lie behind the first record.
    base.turns = { { 0, { ActionRecord::forPlayer(0, 1, 4, {}) } }, { 1, {} },
        { 2, { ActionRecord::forPlayer(2, 1, 5, {}), ActionRecord::forPlayer(2, 2, 6, {}) } } };

    ActionLog otherPeer = base;
    otherPeer.header.localPlayer = 2;
    otherPeer.header.remotePlayers = { 1 };
    EXPECT_FALSE(compareActionLogs(base, otherPeer).has_value()) << "each device numbers itself";

    // Unlike the player numbers, the seed must be the same on all devices, so a change of it
    // counts as a difference.
    ActionLog seeded = base;
    seeded.header.seed = 4;
    ASSERT_TRUE(compareActionLogs(base, seeded).has_value());
    EXPECT_EQ(compareActionLogs(base, seeded)->headerField, "seed");

    ActionLog changed = base;
    changed.turns[2].records[1].objectX = 1;
    const auto difference = compareActionLogs(base, changed);
    ASSERT_TRUE(difference.has_value());
    // The record number is an index from 0, so 1 is the second record of turn 2.
    EXPECT_EQ(difference->turn, 2);
    EXPECT_EQ(difference->record, 1u);
    EXPECT_EQ(describeActionLogDifference(*difference),
        "first differing record: turn 2, record 1\n"
        "  first:  player 2 type 6 turn 2 subject 2:2 (0,0,0) object 255:-1 (0,0,0) params 0, 0, 0, 0, 0\n"
        "  second: player 2 type 6 turn 2 subject 2:2 (0,0,0) object 255:-1 (1,0,0) params 0, 0, 0, 0, 0\n");

    ActionLog missing = base;
    missing.turns[2].records.pop_back();
    ASSERT_TRUE(compareActionLogs(base, missing).has_value());
    // With the record gone from the second log, its side of the difference is empty; a caller must
    // check before using it.
    EXPECT_FALSE(compareActionLogs(base, missing)->second.has_value());

    ActionLog longer = base;
    longer.turns.push_back({ 3, {} });
    EXPECT_FALSE(compareActionLogs(base, longer).has_value()) << "an extra turn without records";
}

} // namespace
