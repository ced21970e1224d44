/*
 * Runs the desync report on small logs written to a temporary folder and checks the returned
 * status together with the text on both streams. Hash logs are plain text with one line per turn,
 * while action logs are encoded by the game's own ActionLog. The fixture's run() passes the
 * arguments straight to runDesyncReport, without starting a process. The statuses covered are
 * agreement, difference and bad input.
 */
#include "tools/desync_report/DesyncReportTool.h"

#include "engine/core/Log.h"
#include "game/multiplayer/ActionLog.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class DesyncReportToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
    }

    // Empties both streams before the call, so a test may run the tool several times and see just
    // the latest output, as the loop over bad inputs does.
    int run(std::vector<std::string> arguments)
    {
        out.str("");
        err.str("");
        // The views borrow the characters of `arguments`, which is a by-value parameter and so
        // outlives the call below.
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runDesyncReport(views, out, err);
    }

    // Writes an action log in which the type is the one thing that varies: turn 0 is empty and
    // turn 1 holds a single record of player 1. Two files written with types 4 and 6 therefore
    // first differ at turn 1, record 0.
    void writeActions(const std::string& name, uint8_t type)
    {
        ActionLog log;
        log.header.seed = 7;
        log.turns = { { 0, {} }, { 1, { ActionRecord::forPlayer(1, 1, type, {}) } } };
        const auto bytes = log.encode();
        folder.write(name, std::string(bytes.begin(), bytes.end()));
    }

    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(DesyncReportToolTest, NamesTheFirstDifferingTurnAndRecordWithStatusOne)
{
    // The columns are turn, srands, checksum and hash. On turn 1 the srands (2 and 3) and the hash
    // both differ while the checksum stays 5, and the report puts the difference down to generator
    // B.
    folder.write("a.txt", "0 0 0 0000000000000001\n1 2 5 0000000000000002\n");
    folder.write("b.txt", "0 0 0 0000000000000001\n1 3 5 0000000000000009\n");
    writeActions("a.bin", 4);
    writeActions("b.bin", 6);
    EXPECT_EQ(run({ folder.path("a.txt"), folder.path("b.txt"), folder.path("a.bin"), folder.path("b.bin") }),
        DESYNC_REPORT_DIFFER);
    EXPECT_EQ(out.str(),
        "first differing turn: 1 (line 2), in generator B (srands)\n"
        "  first:  turn 1, srands 2, checksum 5, hash 0000000000000002\n"
        "  second: turn 1, srands 3, checksum 5, hash 0000000000000009\n"
        "first differing record: turn 1, record 0\n"
        "  first:  player 1 type 4 turn 1 subject 2:1 (0,0,0) object 255:-1 (0,0,0) params 0, 0, 0, 0, 0\n"
        "  second: player 1 type 6 turn 1 subject 2:1 (0,0,0) object 255:-1 (0,0,0) params 0, 0, 0, 0, 0\n");
}

TEST_F(DesyncReportToolTest, ThePartLogsBesideTheHashLogsNameThePartsThatDiffer)
{
    // Here srands and checksum agree on turn 1 and the hash alone differs, so the columns don't
    // tell where the states parted. The part logs do: on that turn `world` is equal and `units` is
    // 4 against 5.
    folder.write("a/hashes-1.txt", "0 0 0 0000000000000001\n1 2 5 0000000000000002\n");
    folder.write("b/hashes-2.txt", "0 0 0 0000000000000001\n1 2 5 0000000000000009\n");
    folder.write("a/parts-1.txt", "0\tworld=0000000000000001\n1\tworld=0000000000000002\tunits=0000000000000004\n");
    folder.write("b/parts-2.txt", "0\tworld=0000000000000001\n1\tworld=0000000000000002\tunits=0000000000000005\n");
    // Just the hash logs are passed; the tool finds the part logs in the same folders by itself.
    EXPECT_EQ(run({ folder.path("a/hashes-1.txt"), folder.path("b/hashes-2.txt") }), DESYNC_REPORT_DIFFER);
    EXPECT_NE(out.str().find("the parts of the state that differ: units\n"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(DesyncReportToolTest, AgreeingLogsGiveStatusZeroOverTheTurnsBothHold)
{
    folder.write("a.txt", "0 0 0 0000000000000001\n1 2 5 0000000000000002\n");
    // The second log stops after turn 0, so turn 1 of the first has no partner. A shorter log is
    // not a difference: one turn is compared, and the line counts 2 and 1 are reported.
    folder.write("b.txt", "0 0 0 0000000000000001\n");
    EXPECT_EQ(run({ folder.path("a.txt"), folder.path("b.txt") }), DESYNC_REPORT_AGREE);
    EXPECT_EQ(out.str(), "the hash logs agree over 1 turns (2 and 1 lines)\n");
}

TEST_F(DesyncReportToolTest, BadArgumentsAndFilesGiveStatusTwoWithTheReason)
{
    folder.write("a.txt", "0 0 0 0000000000000001\n");
    folder.write("bad.txt", "0 0 zero 0000000000000001\n");
    folder.write("bad.bin", "KMAL");
    std::filesystem::create_directories(folder.path("dir"));
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // In the last case the hash logs are one valid file given twice, which leaves the four-byte
    // action logs as the one thing to refuse.
    const Case cases[] = {
        { { folder.path("a.txt") }, "usage: desync-report" },
        { { folder.path("a.txt"), folder.path("bad.txt") }, "line 1" },
        { { folder.path("a.txt"), folder.path("dir") }, "not a readable file" },
        { { folder.path("a.txt"), folder.path("a.txt"), folder.path("bad.bin"), folder.path("bad.bin") },
            "truncated header" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), DESYNC_REPORT_BAD_INPUT) << c.reason;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
}

} // namespace
