/*
 * Drives the turn queue through whole turns with a DesyncRecorder installed, then reads back the
 * files it wrote: hash lines, tagged log lines, part hashes and the binary action log. A fixture
 * helper stands in for the turn loop, so that log lines, execution and hashing follow one another
 * in a fixed order. The recorder, the lockstep state and the controller are shared through free
 * functions, so a test sets what it depends on before it runs turns or logs lines.
 */
#include "game/multiplayer/DesyncRecorder.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/StringUtils.h"
#include "game/data/LockstepLog.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/DesyncReport.h"
#include "game/multiplayer/LockstepSyncLog.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DesyncRecorderTest : public LockstepTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that nothing it sets up can overwrite the two players chosen
        // here. The 2 ends up in the file names and the action log's header, the 1 in that
        // header's list of remote players.
        LockstepTest::SetUp();
        network.localPlayer = 2;
        network.addRemote(1);
    }

    // Executes one turn as the turn loop does, with its first and last lines.
    void runTurn()
    {
        // The start line has to come before the execution: it opens the pass, and the lines that
        // follow are tagged with its turn.
        lockstepLog(">> start turn %d (srands = %d, checksum = %d)", getExecutingTurn(), 0, 0);
        advanceLatestTurn();
        ASSERT_TRUE(executeTurnActions());
        lockstepLog(">> game update (srands = %d)", syncedRandomCount());
        hashExecutedTurn();
        // The executing turn has moved on by now. In the first pass this prints turn 1, while the
        // hash line of the same pass belongs to turn 0.
        lockstepLog(">> finish turn %d (srands = %d, checksum = %d)", getExecutingTurn(), 0, 0);
    }

    TempFolder folder;
};

TEST_F(DesyncRecorderTest, WritesTheHashLinesTheTaggedLinesAndTheActionLogOfTheLocalPlayer)
{
    installRecorder();
    installDesyncRecorder(DesyncRecorder::create(folder.path("desync")));
    // The start parameters and the seed are set after the recorder was created, and the log's
    // header is still expected to hold them, so the recorder must not read them at creation.
    setStartParametersHook([] { return std::map<std::string, std::string> { { "map", "ridge" } }; });
    setSyncedRandomSeed(41);
    queueLockstepAction(6, 0, { 1, 0, 0, 0, 0 });
    runTurn();
    // One draw between the two passes. It shows in the second hash line, whose draw count is 1
    // where the first line has 0.
    syncedRandomInt(0, 3);
    runTurn();
    installDesyncRecorder(nullptr);

    // A line holds turn, draw count, checksum and a hash of 16 hex digits: "0 0 0 " takes 6
    // characters, which makes 22 with the hash.
    const std::vector<std::string> hashes = splitString(folder.read("desync/hashes-2.txt"), "\n");
    ASSERT_EQ(hashes.size(), 3u) << "two lines and the final newline";
    EXPECT_EQ(hashes[0].substr(0, 6), "0 0 0 ");
    EXPECT_EQ(hashes[1].substr(0, 6), "1 1 0 ");
    EXPECT_EQ(hashes[0].size(), 6u + 16u);

    const std::string lines = folder.read("desync/lines-2.txt");
    EXPECT_NE(lines.find("0\t>> start turn 0"), std::string::npos);
    EXPECT_NE(lines.find("0\t>> action 6 by player 2"), std::string::npos);
    // After the execution the line still belongs to the pass that began at turn 0.
    EXPECT_NE(lines.find("0\t>> finish turn 1"), std::string::npos);
    EXPECT_NE(lines.find("1\t>> start turn 1"), std::string::npos);

    std::string error;
    const auto log = ActionLog::readFile(folder.path("desync/actions-2.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    EXPECT_EQ(log->header.seed, 41);
    EXPECT_EQ(log->header.localPlayer, 2);
    EXPECT_EQ(log->header.remotePlayers, (std::vector<int32_t> { 1 }));
    EXPECT_EQ(log->header.startParameters.at("map"), "ridge");
    // The queued action was executed in the first pass. The second turn had no action and still
    // has its entry in the log.
    ASSERT_EQ(log->turns.size(), 2u);
    ASSERT_EQ(log->turns[0].records.size(), 1u);
    EXPECT_EQ(log->turns[0].records[0].actionType, 6);
    EXPECT_TRUE(log->turns[1].records.empty());

    // One line of part hashes per turn: the queue's part, generator B, then the contributors.
    // The draw between the turns changed generator B's part and left the others as they were.
    std::string partError;
    const auto parts = parsePartLog(folder.read("desync/parts-2.txt"), partError);
    ASSERT_TRUE(parts.has_value()) << partError;
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[1].turn, 1);
    ASSERT_GE((*parts)[0].parts.size(), 2u);
    EXPECT_EQ((*parts)[0].parts[0].name, "lockstep");
    EXPECT_EQ((*parts)[0].parts[1].name, "generator B");
    // differingParts() compares the same turn of two logs, so the parts of turn 1 are wrapped as
    // turn 0 of a second log here.
    const auto differing = differingParts({ (*parts)[0] }, { TurnPartHashes { 0, (*parts)[1].parts } }, 0);
    ASSERT_TRUE(differing.has_value());
    EXPECT_EQ(*differing, (std::vector<std::string> { "lockstep", "generator B" })) << "the turns differ, and the draw";
}

TEST_F(DesyncRecorderTest, OfflineLinesAreFormattedOnlyForTheRecorderAndTheSyncLogStaysAsItWas)
{
    installRecorder();
    lockstepState().syncLogEnabled = true;
    lockstepState().syncLogLimit = 600;
    lockstepLog(">> before (srands = %d)", 0);
    lockstepLog(std::string(">> from the simulation"));
    installDesyncRecorder(DesyncRecorder::create(folder.path()));
    lockstepLog(">> with the recorder (srands = %d)", 0);
    lockstepLog(std::string(">> from the simulation too"));
    installDesyncRecorder(nullptr);
    EXPECT_TRUE(lockstepState().syncLog.empty()) << "offline the sync log takes nothing";
    // Comparing the whole content shows that the lines logged before the recorder came are absent,
    // that the format overload and the ready string both reach the file, and that the tag is 0
    // while no turn has run.
    EXPECT_EQ(folder.read("lines-2.txt"), "0\t>> with the recorder (srands = 0)\n0\t>> from the simulation too\n");
}

// The turn loop formats its own lines (among them the ">> start turn" line each pass begins
// with, which tags the recorder's lines with their turn) whenever a line is wanted: offline as
// soon as a recorder is installed, in a match while the sync log takes lines.
TEST_F(DesyncRecorderTest, LockstepLinesAreWantedWithARecorderOfflineOrWhileTheSyncLogTakesThem)
{
    struct Case {
        const char* what;
        bool recorder;
        bool matchActive;
        bool syncLogEnabled;
        bool wanted;
    };
    // The rows follow one rule: wanted = recorder || (matchActive && syncLogEnabled). The first
    // row has the sync log enabled but no match, which gives false; the last has it off, and the
    // recorder alone gives true.
    const Case cases[] = {
        { "offline, no recorder", false, false, true, false },
        { "offline, a recorder", true, false, false, true },
        { "a match whose sync log takes lines", false, true, true, true },
        { "a match with the sync log off", false, true, false, false },
        { "a match with the sync log off and a recorder", true, true, false, true },
    };
    installRecorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row sets all its switches, because the loop shares one state and a row would
        // otherwise inherit the recorder or the match of the row before.
        installDesyncRecorder(c.recorder ? DesyncRecorder::create(folder.path()) : nullptr);
        network.matchActive = c.matchActive;
        lockstepState().syncLogEnabled = c.syncLogEnabled;
        lockstepState().syncLogLimit = 600;
        EXPECT_EQ(areLockstepLinesWanted(), c.wanted);
        // The simulation asks the same through the query the installed controller brings.
        EXPECT_EQ(lockstepLinesWanted(), c.wanted);
    }
    installDesyncRecorder(nullptr);
    installLockstepController(nullptr);
    EXPECT_FALSE(lockstepLinesWanted()) << "no controller, no lines";
}

TEST_F(DesyncRecorderTest, AQueueThatStartsAgainEndsTheRecording)
{
    installRecorder();
    installDesyncRecorder(DesyncRecorder::create(folder.path()));
    runTurn();
    // The queue counts from turn 0 again, so the next pass brings a turn the recorder already
    // holds. Two turns 0 in one log could not be told apart.
    resetLockstep();
    runTurn();
    // The failed recorder stays installed and merely stops writing: one hash line plus the empty
    // piece after its newline gives 2.
    EXPECT_TRUE(desyncRecorder()->failed());
    EXPECT_EQ(splitString(folder.read("hashes-2.txt"), "\n").size(), 2u) << "the first turn only";
    EXPECT_NE(
        Log::text().find("DesyncRecorder::recordTurn - the turn queue started again at turn 0"), std::string::npos);
}

TEST_F(DesyncRecorderTest, AFileInPlaceOfTheFolderGivesNoRecorderAndALogLine)
{
    folder.write("taken", "x");
    // A failed create() returns null, which a caller has to expect. The log check takes just the
    // prefix, so the reason after it may vary.
    EXPECT_EQ(DesyncRecorder::create(folder.path("taken")), nullptr);
    EXPECT_NE(Log::text().find("DesyncRecorder::create - "), std::string::npos);
}

} // namespace
