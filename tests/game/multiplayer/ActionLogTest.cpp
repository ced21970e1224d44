/*
 * Checks the byte form of the action log from both sides: the header and turn blocks the encoder
 * must produce, and what the decoder accepts or refuses. The cases mainly start from sampleLog(),
 * encode it, and then cut, patch or rebuild the bytes before decoding them. Their offsets rest on
 * one layout: a header of variable length, then turns of 9 bytes (number 4, flags 1, record count
 * 4), each followed by 52 bytes a record. A refusal must come back as an empty result with a
 * reason in the error string.
 */
#include "game/multiplayer/ActionLog.h"

#include "engine/core/Log.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Covers the shapes a log can take: a negative seed, several remote players and parameters, a turn
// with one record, a paused turn with none, and a turn with two equal records after a gap (1 to
// 4). The truncation and patch offsets below depend on the first turn holding one record and the
// second none, so a change here moves them.
ActionLog sampleLog()
{
    ActionLog log;
    log.header.applicationVersion = "0.1";
    log.header.frameRate = 30;
    log.header.seed = -7;
    log.header.localPlayer = 1;
    log.header.remotePlayers = { 2, 3 };
    log.header.startParameters = { { "map", "ridge" }, { "mode", "versus" } };
    ActionRecord record = ActionRecord::forPlayer(0, 1, 9, { 1.5f, 0, 0, 0, -2.0f });
    log.turns.push_back(ActionLogTurn { 0, { record } });
    log.turns.push_back(ActionLogTurn { 1, {}, true });
    record.turn = 4;
    record.player = 3;
    log.turns.push_back(ActionLogTurn { 4, { record, record } });
    return log;
}

// Shifting gives the same byte order on any host; 256 becomes 0, 1, 0, 0.
std::vector<uint8_t> le32(uint32_t v)
{
    return { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
        static_cast<uint8_t>(v >> 24) };
}

TEST(ActionLog, TheHeaderHasItsMarkVersionAndFieldsInOrder)
{
    ActionLogHeader header;
    header.applicationVersion = "1.2";
    header.frameRate = 30;
    header.seed = 7;
    header.localPlayer = 2;
    header.remotePlayers = { 1 };
    header.startParameters = { { "m", "x" } };
    std::vector<uint8_t> expected { 'K', 'M', 'A', 'L', 2, 0, 0, 0, 3, 0, 0, 0, '1', '.', '2' };
    // The first five words are frame rate 30, seed 7, local player 2, a remote count of 1 and the
    // remote player's number 1.
    for (const uint32_t v : { 30U, 7U, 2U, 1U, 1U, 1U, 1U }) {
        const auto bytes = le32(v);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    // The last two words above are the parameter count and the key's length.
    expected.push_back('m');
    const auto valueLength = le32(1);
    expected.insert(expected.end(), valueLength.begin(), valueLength.end());
    expected.push_back('x');
    EXPECT_EQ(ActionLog::encodeHeader(header), expected);
}

TEST(ActionLog, ALogReadsBackAsWritten)
{
    const ActionLog log = sampleLog();
    std::string error;
    const auto read = ActionLog::decode(log.encode(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, log);
}

TEST(ActionLog, EveryTruncationIsRefusedOrReadsTheTurnsBeforeIt)
{
    const std::vector<uint8_t> bytes = sampleLog().encode();
    const std::size_t headerSize = ActionLog::encodeHeader(sampleLog().header).size();
    // The full size is left out, as that is the round trip tested above. Turn 0 takes 9 + 52 = 61
    // bytes and turn 1 takes 9, so the accepted cuts lie at the header's end and 61 and 70 bytes
    // after it.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        const auto read = ActionLog::decode(std::span(bytes.data(), size), error);
        // A cut at a turn boundary is a shorter log; anywhere else it is refused.
        const bool boundary = size == headerSize || size == headerSize + 9 + 52 || size == headerSize + 9 + 52 + 9;
        EXPECT_EQ(read.has_value(), boundary) << "size " << size;
        if (!read) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ActionLog, BadLogsAreRefusedWithTheReason)
{
    const std::vector<uint8_t> good = sampleLog().encode();
    const std::size_t headerSize = ActionLog::encodeHeader(sampleLog().header).size();
    // Offsets in the header: mark 0, version 4, version text 8, frame rate 15, seed 19,
    // local player 23, remote count 27.
    struct Case {
        const char* what;
        std::size_t offset;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each patch overwrites bytes in place and keeps the length. The version text's length word is
    // at 8 and its three characters at 12, which puts the frame rate at 15. Within the first turn
    // the flags byte is at 4 and the record count at 5. Writing 0 at headerSize + 61 makes the
    // second turn repeat turn 0, so equal turn numbers are refused as well as falling ones. A
    // remote count of 0x40000000 at four bytes each would wrap a 32-bit size to 0.
    const Case cases[] = {
        { "another mark", 0, { 'K', 'M', 'A', 'X' }, "not an action log" },
        { "another version", 4, le32(3), "unknown version" },
        { "a text longer than the file", 8, le32(0xFFFFFFF0U), "truncated header" },
        { "a local player beyond a byte", 23, le32(256), "local player number" },
        { "a remote count beyond the file", 27, le32(0x40000000U), "remote player count" },
        { "a remote player below zero", 31, le32(0xFFFFFFFFU), "remote player number" },
        { "a record count beyond the file", headerSize + 5, le32(0x7FFFFFFFU), "record count" },
        { "a turn out of order", headerSize + 9 + 52, le32(0), "out of order" },
        { "an unknown turn flag", headerSize + 4, { 2 }, "unknown flags" },
        { "a negative turn", headerSize, le32(0xFFFFFFFFU), "out of order" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case patches a fresh copy, so a single field is wrong and the reason found must
        // belong to it.
        std::vector<uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        std::string error;
        EXPECT_FALSE(ActionLog::decode(bytes, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ActionLog, EachTurnCarriesWhetherTheWorldStoodStill)
{
    const ActionLog log = sampleLog();
    const std::vector<uint8_t> still = ActionLog::encodeTurn(1, true, {});
    const std::vector<uint8_t> running = ActionLog::encodeTurn(1, false, {});
    EXPECT_EQ(still, (std::vector<uint8_t> { 1, 0, 0, 0, ActionLog::PAUSED_FLAG, 0, 0, 0, 0 }));
    EXPECT_EQ(running, (std::vector<uint8_t> { 1, 0, 0, 0, 0, 0, 0, 0, 0 }));
    std::string error;
    const auto read = ActionLog::decode(log.encode(), error);
    ASSERT_TRUE(read.has_value()) << error;
    ASSERT_EQ(read->turns.size(), 3u);
    EXPECT_FALSE(read->turns[0].paused);
    EXPECT_TRUE(read->turns[1].paused);
    EXPECT_FALSE(read->turns[2].paused);
}

TEST(ActionLog, AFirstVersionLogReadsWithEveryTurnRunning)
{
    // Version 1: the same header with its version word, turns without a flags byte.
    ActionLog log = sampleLog();
    std::vector<uint8_t> bytes = ActionLog::encodeHeader(log.header);
    const auto version = le32(ActionLog::UNFLAGGED_VERSION);
    // The version word follows the four mark bytes.
    std::copy(version.begin(), version.end(), bytes.begin() + 4);
    for (const ActionLogTurn& turn : log.turns) {
        std::vector<uint8_t> flagged = ActionLog::encodeTurn(turn.turn, false, turn.records);
        // Index 4 is the flags byte behind the turn number; without it an empty turn shrinks from
        // 9 bytes to 8.
        flagged.erase(flagged.begin() + 4);
        bytes.insert(bytes.end(), flagged.begin(), flagged.end());
    }
    std::string error;
    const auto read = ActionLog::decode(bytes, error);
    ASSERT_TRUE(read.has_value()) << error;
    // The old form cannot say that turn 1 of the sample was paused, so the expected log drops that
    // flag before the comparison.
    for (ActionLogTurn& turn : log.turns)
        turn.paused = false;
    EXPECT_EQ(*read, log);
}

TEST(ActionLog, AMissingFileOrAFolderInItsPlaceReadsAsNothingWithALogLine)
{
    // The log is global; clearing it means the line searched for below was written by this test.
    Log::resetForTests();
    Log::setLogToFile(false);
    TempFolder folder;
    // A folder takes the name of a log file, so the path exists but cannot be read as one.
    std::filesystem::create_directories(folder.path("actions-1.bin"));
    for (const std::string& path : { folder.path("none.bin"), folder.path("actions-1.bin") }) {
        std::string error;
        EXPECT_FALSE(ActionLog::readFile(path, error).has_value());
        EXPECT_EQ(error, "not a readable file");
    }
    EXPECT_NE(Log::text().find("ActionLog::readFile - "), std::string::npos);
    const auto bytes = sampleLog().encode();
    // Building the string from a byte range keeps the zero bytes, where a C string would end at
    // the first.
    folder.write("good.bin", std::string(bytes.begin(), bytes.end()));
    std::string error;
    EXPECT_EQ(ActionLog::readFile(folder.path("good.bin"), error), sampleLog());
}

} // namespace
