/*
 * Exercises the host's replacement for the platform's game service: log-in, the stored player
 * identity, delivery of answers, fault settings and the matchmaker's view. The service is a single
 * shared instance, so tests configure it, log in and then act, and reset it to imitate a new run
 * of the program. Its answers, apart from the log-in handler, are queued as game thread jobs, and
 * the test's own thread plays the game thread by draining that queue. Checks made before and after
 * a drain show what was deferred.
 */
#include "engine/platform/host/HostGameKit.h"

#include "engine/core/Threads.h"
#include "tests/engine/platform/host/ReservedPort.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Both the service instance and the job queue outlive a test, so they are cleared on either side
// of it. On the way out the queue is cleared after the reset, so no job queued until then can run
// in a later test with references to locals that are gone.
class HostGameKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearThreadJobsForTests();
        HostGameKit::resetForTests();
    }
    void TearDown() override
    {
        HostGameKit::resetForTests();
        clearThreadJobsForTests();
    }

    // Logs the local player in and returns its id.
    static std::string logIn()
    {
        // Setting the handler starts the log-in, even when the handler is null, and the wait lets
        // it finish before the id is read. Any data folder must be configured before this, because
        // the id comes from there.
        HostGameKit& kit = HostGameKit::instance();
        kit.setAuthenticateHandler(nullptr);
        kit.waitForAuthentication();
        return kit.localPlayerID();
    }
};

} // namespace

TEST_F(HostGameKitTest, EachDataFolderIsAPlayerThatItKeeps)
{
    TempFolder first;
    TempFolder second;
    HostGameKit::instance().configure(first.path() + "data", 0, true);
    const std::string firstId = logIn();
    // The reset drops the player held in memory, so when the first folder is configured again the
    // same id can only come from what was stored in it.
    HostGameKit::resetForTests();
    HostGameKit::instance().configure(second.path() + "data", 0, true);
    const std::string secondId = logIn();
    HostGameKit::resetForTests();
    HostGameKit::instance().configure(first.path() + "data", 0, true);
    EXPECT_EQ(logIn(), firstId);
    EXPECT_NE(firstId, secondId);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the id begins with the prefix.
    EXPECT_EQ(firstId.rfind(HostGameKit::PLAYER_ID_PREFIX, 0), 0u);
}

TEST_F(HostGameKitTest, AnUnusablePlayerFileGivesANewPlayer)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "garbage", "\x01\x02zz" },
        { "no prefix", "0000000000000000001\n" },
        { "too few digits", "G:12345\n" },
        { "letters", "G:00000000000000000x1\n" },
        { "empty", "" },
    };
    for (const auto& [name, content] : cases) {
        TempFolder folder;
        std::filesystem::create_directories(folder.path() + "data");
        const std::string file = folder.path() + "data/" + HostGameKit::PLAYER_FILE_NAME;
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the log-in reads it.
        std::ofstream(file) << content;
        HostGameKit::resetForTests();
        HostGameKit::instance().configure(folder.path() + "data", 0, true);
        const std::string id = logIn();
        EXPECT_EQ(id.size(), std::string(HostGameKit::PLAYER_ID_PREFIX).size() + HostGameKit::ENDPOINT_DIGITS) << name;
        // The replacement id must also have been written back over the unusable content, or the
        // next run would give yet another player.
        std::ifstream in(file);
        std::string kept;
        std::getline(in, kept);
        EXPECT_EQ(kept, id) << name;
    }
    // A folder in place of the file: a player all the same, for this run.
    TempFolder folder;
    std::filesystem::create_directories(folder.path() + "data/" + HostGameKit::PLAYER_FILE_NAME);
    HostGameKit::resetForTests();
    HostGameKit::instance().configure(folder.path() + "data", 0, true);
    EXPECT_FALSE(logIn().empty());
}

TEST_F(HostGameKitTest, AnswersFromAnyThreadRunAsGameThreadJobsInTheOrderTheyArose)
{
    HostGameKit& kit = HostGameKit::instance();
    std::vector<int> order;
    // The other thread only queues the jobs and never touches the vector; the jobs fill it later
    // on this thread, so it needs no lock. Joining before the last delivery fixes the expected
    // order, 0 to 49 and then 50.
    std::thread other([&] {
        for (int i = 0; i < 50; ++i)
            kit.deliver([&order, i] { order.push_back(i); });
    });
    other.join();
    kit.deliver([&order] { order.push_back(50); });
    // Nothing runs before the game thread drains its jobs.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(kit.pendingDeliveries(), 51u);
    runThreadJobs(GAME_THREAD_JOBS);
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(HostGameKitTest, LogInOptionsAndMatchmakingWithoutARendezvous)
{
    HostGameKit& kit = HostGameKit::instance();
    struct Case {
        HostGameKit::Reply reply;
        bool authenticated;
        int errorCode;
    };
    // The normal reply comes last because the matchmaking part below needs a player who is logged
    // in.
    for (const Case& c :
        { Case { HostGameKit::Reply::cancel, false, GKError::CANCELLED },
            Case { HostGameKit::Reply::fail, false, GKError::FAILED }, Case { HostGameKit::Reply::normal, true, 0 } }) {
        kit.setReply(HostGameKit::Operation::login, c.reply);
        int seenCode = 0;
        std::thread::id handlerThread;
        kit.setAuthenticateHandler([&](bool, const GKErrorResult& error) {
            seenCode = error ? error->code : 0;
            handlerThread = std::this_thread::get_id();
        });
        // The handler writes to locals of this loop from another thread, so the wait must come
        // before they are read or go out of scope.
        kit.waitForAuthentication();
        EXPECT_EQ(kit.isLocalPlayerAuthenticated(), c.authenticated);
        EXPECT_EQ(seenCode, c.errorCode);
        // The handler runs on the log-in's thread, as the platform's does.
        EXPECT_NE(handlerThread, std::this_thread::get_id());
    }
    // Logged in, with no port: the matchmaker fails (as a job).
    std::optional<GKError> failure;
    kit.findMatchForRequest(GKMatchRequest {}, [&](std::shared_ptr<GKMatch> match, const GKErrorResult& error) {
        EXPECT_EQ(match, nullptr);
        failure = error;
    });
    // Still empty here, since the failure is reported only when the job runs, even though the
    // request could be refused at once.
    EXPECT_FALSE(failure);
    runThreadJobs(GAME_THREAD_JOBS);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->code, GKError::CANCELLED);
}

TEST_F(HostGameKitTest, TheFaultsOfARunAreReadWhole)
{
    // The four values are the seed, the chance of loss, the chance of duplication and the longest
    // delay in milliseconds.
    const auto faults = HostGameKit::parseFaults("7 0.1 0.05 100");
    ASSERT_TRUE(faults);
    EXPECT_EQ(faults->seed, 7u);
    EXPECT_DOUBLE_EQ(faults->loss, 0.1);
    EXPECT_DOUBLE_EQ(faults->duplication, 0.05);
    EXPECT_EQ(faults->maxDelayMilliseconds, 100);
    // Exactly four values are accepted, with both chances between 0 and 1. The text nan needs its
    // own case because it compares neither below 0 nor above 1.
    for (const char* bad : { "", "7 0.1 0.05", "7 0.1 0.05 100 9", "-1 0 0 0", "7 1.5 0 0", "7 0 -0.1 0", "7 nan 0 0",
             "7 0 0 -5", "7 0 0 999999", "x 0 0 0" })
        EXPECT_FALSE(HostGameKit::parseFaults(bad)) << bad;
}

// Closing the matchmaker's view ends the search it runs at the rendezvous (so that no later
// request is matched with a search nobody waits for); the view hears of it once, as cancelled.
TEST_F(HostGameKitTest, ClosingTheMatchmakersViewEndsItsSearch)
{
    struct Delegate : GKMatchmakerViewControllerDelegate {
        void matchmakerViewControllerWasCancelled(GKMatchmakerViewController&) override { ++cancelled; }
        void matchmakerViewControllerDidFailWithError(GKMatchmakerViewController&, const GKError&) override { ++other; }
        void matchmakerViewControllerDidFindMatch(GKMatchmakerViewController&, std::shared_ptr<GKMatch>) override
        {
            ++other;
        }
        int cancelled = 0;
        int other = 0;
    };
    TempFolder folder;
    ReservedPort rendezvous;
    HostGameKit& kit = HostGameKit::instance();
    kit.configure(folder.path() + "data", rendezvous.number(), true);
    logIn();
    Delegate delegate;
    auto view = std::make_shared<GKMatchmakerViewController>();
    // With a minimum of two players and nobody else searching, the search cannot end by itself, so
    // it is still running when the view closes.
    view->request.minPlayers = 2;
    view->request.maxPlayers = 2;
    view->matchmakerDelegate = &delegate;
    kit.presentViewController(view);
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(kit.matchmakerCancels(), 0) << "searching";
    kit.finishPresentedView();
    // Draining twice also runs a job that the first drain may have queued, so a second
    // cancellation would show up in the counts below.
    runThreadJobs(GAME_THREAD_JOBS);
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(kit.matchmakerCancels(), 1);
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.other, 0);
}
