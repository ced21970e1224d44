/*
 * Checks which lines the sync log keeps and how a log becomes an error report after a divergence.
 * Lines enter through lockstepLog() and pass a gate made of the log settings, the active match and
 * the divergence turn. When the match ends, the kept lines are joined into a text and posted by
 * the networking worker. The fixture switches the gate open, and its transport records the posts
 * on the worker's side, so the test reads them under a mutex.
 */
#include "game/multiplayer/LockstepSyncLog.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/EngineGlobals.h"
#include "engine/online/INetworking.h"
#include "engine/platform/Device.h"
#include "game/data/LockstepLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps the transfers the networking worker hands over, and answers each with success.
class RecordingTransport : public IWebTransport {
public:
    // Both arguments belong to the fixture and are held by reference, so they have to outlive the
    // transport.
    explicit RecordingTransport(std::vector<WebTransfer>& seen, std::mutex& lock)
        : transfers(seen)
        , transfersLock(lock)
    {
    }
    WebTransferResult perform(const WebTransfer& transfer, const std::atomic<bool>& cancelled) override
    {
        (void)cancelled;
        // This runs on the worker while the test may be reading the same vector.
        const std::lock_guard guard(transfersLock);
        transfers.push_back(transfer);
        WebTransferResult result;
        result.status = WebTransferStatus::Completed;
        result.httpStatus = 200;
        return result;
    }
    std::vector<WebTransfer>& transfers;
    std::mutex& transfersLock;
};

class LockstepSyncLogTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        // The player is added before the controller is installed, because the player records are
        // built from the network at that moment.
        network.addRemote(2);
        network.matchActive = true;
        installRecorder();
        LockstepState& s = lockstepState();
        s.syncLogEnabled = true;
        s.syncLogLimit = 600;
    }
    void TearDown() override
    {
        // The networking is reset first, while the vector and mutex its transport refers to still
        // exist. The base class takes down its part last, in reverse of SetUp().
        INetworking::instance().resetForTests();
        resetEngineGlobalsForTests();
        Device::resetForTests();
        LockstepTest::TearDown();
    }
    // Sends the web requests to a recorder (a web service address must be set for any to go).
    void recordWebRequests()
    {
        INetworking::instance().setTransport(std::make_unique<RecordingTransport>(transfers, transfersLock));
        INetworking::instance().setWebServiceAddress("https://example.org");
    }
    std::vector<WebTransfer> recordedTransfers()
    {
        // Returns a copy made under the lock, so the caller can inspect it while the worker goes
        // on.
        const std::lock_guard guard(transfersLock);
        return transfers;
    }

    std::vector<WebTransfer> transfers;
    std::mutex transfersLock;
};

TEST_F(LockstepSyncLogTest, LinesAreKeptOnlyWhileEnabledInAnActiveMatchAndInSync)
{
    LockstepState& s = lockstepState();
    struct Case {
        const char* what;
        bool enabled;
        int32_t limit;
        bool matchActive;
        int32_t outOfSyncTurn;
        bool kept;
    };
    // The first row passes the gate and each later row breaks a single condition, so a failure
    // points to the condition that is ignored. A divergence turn of -1 means none was found.
    const Case cases[] = {
        { "all four conditions", true, 600, true, -1, true },
        { "disabled", false, 600, true, -1, false },
        { "no lines allowed", true, 0, true, -1, false },
        { "offline", true, 600, false, -1, false },
        { "diverged", true, 600, true, 12, false },
    };
    for (const Case& c : cases) {
        s.syncLog.clear();
        s.syncLogEnabled = c.enabled;
        s.syncLogLimit = c.limit;
        network.matchActive = c.matchActive;
        s.outOfSyncTurn = c.outOfSyncTurn;
        lockstepLog(">> start turn %d (srands = %d, checksum = %d)", 4, 2, -7);
        // The simulation's own lines come through the writer the controller installed.
        lockstepLog(std::string(">> item 5 used = 1"));
        const std::deque<std::string> expected = c.kept
            ? std::deque<std::string> { ">> start turn 4 (srands = 2, checksum = -7)", ">> item 5 used = 1" }
            : std::deque<std::string> {};
        EXPECT_EQ(s.syncLog, expected) << c.what;
    }
}

TEST_F(LockstepSyncLogTest, ALineIsCutTo2047BytesAtACharacterBoundary)
{
    const std::string longText(3000, 'x');
    lockstepLog(">> %s", longText.c_str());
    // The 2046 single bytes and the two-byte character make 2048, one over the limit. Cutting at
    // 2047 would leave half a character and invalid UTF-8, so the line ends before it, at 2046.
    lockstepLog(std::string(2046, 'y') + "\xc3\xa9" + "z");
    const std::deque<std::string>& log = lockstepState().syncLog;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].size(), MAX_LOCKSTEP_LINE_BYTES);
    EXPECT_EQ(log[0].substr(0, 4), ">> x");
    EXPECT_EQ(log[1], std::string(2046, 'y')) << "the two-byte character does not fit whole";
}

TEST_F(LockstepSyncLogTest, ExecutingATurnLogsItsRecordsAndLoggingStopsAtTheDivergence)
{
    // Turn 1 has to be open, because in a match the latest turn does not count as complete. With
    // player 2 holding turn 0, that turn can run; the logged size of 2 is the lists of turns 0 and
    // 1.
    openUntil(1);
    ASSERT_TRUE(insertReceivedAction(ActionRecord::forPlayer(0, 2, 9, { 1.5f, 0.0f, 0.0f, 0.0f, -2.0f })));
    lockstepState().playerTurnRecords[2].lastTurnReceived = 0;
    ASSERT_TRUE(executeTurnActions());
    EXPECT_EQ(lockstepState().syncLog,
        (std::deque<std::string> {
            ">> doing actions: pending turn = 0, oldest turn = 0, queuedActions size = 2, num queued actions = 1",
            ">> action 9 by player 2 -- params = 1.500000, 0.000000, 0.000000, 0.000000, -2.000000",
        }));
    lockstepState().syncLog.clear();
    testing::internal::CaptureStdout();
    // Nothing was added to the checksum, so turn 0 is stored as 0 and 1234 differs. The divergence
    // turn becomes 0, which already closes the gate: turn 0 is a valid divergence and not "none".
    ASSERT_TRUE(comparePeerChecksum(0, 1234));
    testing::internal::GetCapturedStdout();
    lockstepLog(">> after the divergence");
    EXPECT_TRUE(lockstepState().syncLog.empty());
}

TEST_F(LockstepSyncLogTest, TheReportTextNamesTheDeviceThePlayerAndTheApplicationThenTheLines)
{
    Device::setDeviceClass(10);
    Device::setSystemVersion("16.4");
    setApplicationInfo({ .name = "Krellmark War", .version = "1.2", .title = "", .identifier = "" });
    network.localPlayer = 3;
    lockstepState().syncLog = { ">> one", ">> two" };
    // A blank line separates the header from the log, and each log line ends in a newline, the
    // last one included.
    EXPECT_EQ(syncErrorReportText(), "Device 10, OS version 16.4, Player 3 - Krellmark War v1.2\n\n>> one\n>> two\n");
}

TEST_F(LockstepSyncLogTest, ADivergenceFromTurnTenOnIsPostedWhenTheMatchEnds)
{
    recordWebRequests();
    setApplicationInfo({ .name = "Krellmark War", .version = "1.2", .title = "", .identifier = "" });
    // The seed shared by the players is sent as the report's id field, which lets reports from
    // several devices of one match be put together.
    setSyncedRandomSeed(3500);
    LockstepState& s = lockstepState();
    s.syncLog = { ">> last line" };
    s.outOfSyncTurn = 12;
    // Taken before the event, since sending the report empties the log and the same text could not
    // be built afterwards.
    const std::string text = syncErrorReportText();
    DataEvent ended(IGameNetwork::DISCONNECTED_FROM_MATCH);
    ended.ints["reason"] = IGameNetwork::REASON_OUT_OF_SYNC;
    IGameNetwork::events().dispatchEvent(&ended);
    EXPECT_TRUE(s.syncLog.empty());
    // The post happens on the worker, so the recorded transfers are complete only after this wait.
    ASSERT_TRUE(INetworking::instance().waitForFinished(20s));
    const std::vector<WebTransfer> seen = recordedTransfers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].url, std::string("https://example.org/") + SYNC_ERROR_REPORT_PATH);
    // The whole map is compared, so an additional field would fail as well as a missing one.
    EXPECT_EQ(seen[0].fields,
        (std::map<std::string, std::string> {
            { "game", "Krellmark War" }, { "version", "1.2" }, { "id", "3500" }, { "log", text } }));
    EXPECT_NE(Log::text().find("LockstepSyncLog::sendSyncErrorReport - out of sync at turn 12"), std::string::npos);
}

TEST_F(LockstepSyncLogTest, AnEarlyDivergenceOrADisabledLogSendsNoReport)
{
    LockstepState& s = lockstepState();
    struct Case {
        const char* what;
        int32_t outOfSyncTurn;
        bool enabled;
    };
    const Case cases[] = { { "diverged at turn 5", 5, true }, { "log disabled", 12, false } };
    for (const Case& c : cases) {
        // Starts each row with no pending requests, so a count above zero belongs to that row. The
        // transport and address are then set again.
        INetworking::instance().resetForTests();
        recordWebRequests();
        s.syncLog = { ">> a line" };
        s.outOfSyncTurn = c.outOfSyncTurn;
        s.syncLogEnabled = c.enabled;
        sendSyncErrorReport();
        // A direct call drops the lines even when it sends nothing, so they cannot slip into a
        // later report.
        EXPECT_TRUE(s.syncLog.empty()) << c.what;
        EXPECT_EQ(INetworking::instance().pendingRequestCount(), 0u) << c.what;
    }
    // The match end does not report an early divergence at all: the log stays.
    s.syncLog = { ">> a line" };
    // Turn 9 is the last one that counts as early; reports start at turn 10. The event handler
    // stops before sendSyncErrorReport(), which would have emptied the log.
    s.outOfSyncTurn = 9;
    DataEvent ended(IGameNetwork::DISCONNECTED_FROM_MATCH);
    IGameNetwork::events().dispatchEvent(&ended);
    EXPECT_EQ(s.syncLog.size(), 1u);
}

TEST_F(LockstepSyncLogTest, AnEmptySyncLogSendsNothing)
{
    recordWebRequests();
    lockstepState().outOfSyncTurn = 12;
    sendSyncErrorReport();
    EXPECT_EQ(INetworking::instance().pendingRequestCount(), 0u);
    // The empty log is noticed before the out-of-sync message is written, so neither a request nor
    // a log entry appears.
    EXPECT_EQ(Log::text().find("sendSyncErrorReport"), std::string::npos);
}

} // namespace
