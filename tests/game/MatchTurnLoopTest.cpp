/*
 * Steps MatchTurnLoop::update against a fake that writes the loop's effects and its sync log lines
 * into one list, then checks that list and the numbers the step leaves behind. The fake keeps its
 * own turn counters, delay, checksum and screen, which change as the loop calls it, so a later
 * decision in a step sees the effect of an earlier call. Tests set the fake's fields first, then
 * call step(), then compare. Whole-log tests pin the order of calls, while the parameter tables
 * pin the pacing arithmetic. The waitingForTurn() flag lives outside the fixture and has to be
 * cleared between tests.
 */
#include "game/MatchTurnLoop.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

// The screen value on which the loop runs match turns; the tests use -100 as a screen that is not
// the battle.
constexpr int battle = -99;
// The step length the fake reports. With four decimals it prints as 0.0333, which is the text the
// expected logs contain.
constexpr float period = 1.0f / 30.0f;

// A recording stand-in for the queue, the network and the engine: every call with an effect
// and every ">> " line lands in one list, in order.
class RecordingCalls : public TurnLoopCalls {
public:
    int currentScreen() override { return screen; }
    void engineUpdate() override { record("engineUpdate"); }
    float frameTime() override { return period; }
    void countUpdateStep(float step) override
    {
        // The counter rises before the loop reads frameCounter() for its pacing, so a test that
        // sets frames to 2 gets a decision made on 3, a multiple of three.
        ++frames;
        record("countUpdateStep " + formatString("%.4f", step));
    }
    int32_t frameCounter() override { return frames; }
    void dispatch(int32_t globalEvent) override { record("dispatch " + std::to_string(globalEvent)); }
    void updateTopLayer() override
    {
        record("updateTopLayer");
        // Leaves the battle in the middle of the phases, as a menu action could, so that the loop
        // finds a different screen when it next asks.
        if (topLayerChangesScreen)
            screen = -100;
    }
    void updateScreenLayer() override { record("updateScreenLayer"); }
    void updateWorldLayer() override { record("updateWorldLayer"); }
    bool isMainWindowOpen() override { return mainWindowOpen; }
    void runDeferredDeletions() override { record("runDeferredDeletions"); }
    void lockGraphics() override { record("lockGraphics"); }
    void unlockGraphics() override { record("unlockGraphics"); }
    // Kept as state and left out of the log, so exact log comparisons do not depend on when or how
    // often the loop sets it.
    void setAnimationsPaused(bool paused) override { animationsPaused = paused; }
    bool isMatchActive() override { return live; }
    void processEvents() override { record("processEvents"); }
    void serviceFrame() override { record("serviceFrame"); }
    void disconnect(int32_t reason) override { record("disconnect " + std::to_string(reason)); }
    // Scripted answers are used up first, one per question; after that the fixed value of ready
    // applies. This lets a test give the first and second question of one step different answers.
    bool isNextTurnReady() override
    {
        if (readyAnswers.empty())
            return ready;
        const bool answer = readyAnswers.front();
        readyAnswers.pop_front();
        return answer;
    }
    int32_t getLatestTurn() override { return latest; }
    int32_t getExecutingTurn() override { return executing; }
    int32_t getCompleteTurn() override { return complete; }
    // The sum is cut to a whole number of turns: an extra delay of 0.5 on a base of 3 still gives
    // 3, and 6.8 gives 9.
    int32_t getTurnDelay() override { return static_cast<int32_t>(extra + static_cast<float>(baseDelay)); }
    int32_t turnWindow() override { return window; }
    int32_t baseTurnDelay() override { return baseDelay; }
    float extraTurnDelay() override { return extra; }
    void setExtraTurnDelay(float delay) override { extra = delay; }
    void advanceLatestTurn() override
    {
        // The request is logged even when the window refuses it, so a count of this entry tells
        // what the loop decided, not whether latest moved. With a window of 10, latest can get at
        // most 11 turns ahead of executing.
        record("advanceLatestTurn");
        if (latest - executing <= window)
            ++latest;
    }
    bool isBehindPeers() override { return behind; }
    void sendMatchMessage(int32_t code, bool reliable) override
    {
        record("sendMatchMessage " + std::to_string(code) + (reliable ? " reliable" : ""));
    }
    void addToChecksum(int32_t value) override
    {
        sum += value;
        record("addToChecksum " + std::to_string(value));
    }
    int32_t checksum() override { return sum; }
    bool executeTurnActions() override
    {
        record("executeTurnActions");
        // The executing turn moves on here, which is why a step that starts with turn 0 logs its
        // finish line with turn 1.
        ++executing;
        return true;
    }
    void pruneExecutedTurns() override { record("pruneExecutedTurns"); }
    int32_t syncedRandomCount() override { return srands; }
    bool isLogging() override { return logging; }
    void logLine(const std::string& line) override
    {
        // Callers must ask isLogging() before they build a line. A line that arrives while logging
        // is off fails the test here, whichever test it is.
        EXPECT_TRUE(logging) << "a line was formatted while the sync log takes none: " << line;
        record(line);
    }
    void updateGameWorld() override { record("updateGameWorld"); }
    void deleteDeferredBlocks() override { record("deleteDeferredBlocks"); }
    void onTurnExecuted() override { record("onTurnExecuted"); }

    void record(const std::string& entry) { log.push_back(entry); }
    int count(const std::string& entry) const
    {
        int n = 0;
        for (const std::string& line : log)
            n += line == entry ? 1 : 0;
        return n;
    }
    // Gives the position of the first match, or -1 when the entry is absent, so callers check for
    // -1 before they use the result as an index.
    int indexOf(const std::string& entry) const
    {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i] == entry)
                return static_cast<int>(i);
        return -1;
    }

    // The defaults describe an offline battle at turn 0, caught up, with its next turn ready; a
    // test changes just the fields its case depends on.
    int screen = battle;
    bool live = false;
    bool ready = true;
    std::deque<bool> readyAnswers;
    bool behind = false;
    bool mainWindowOpen = false;
    bool topLayerChangesScreen = false;
    bool logging = true;
    bool animationsPaused = false;
    int32_t frames = 0;
    int32_t latest = 0;
    int32_t executing = 0;
    // With -1 no turn has been delivered by all players yet; the pacing cases use it to keep the
    // latest turn from advancing.
    int32_t complete = -1;
    // Together with baseDelay this bounds the extra delay: 10 - 3 leaves at most 7 turns to add.
    int32_t window = 10;
    int32_t baseDelay = 3;
    float extra = 0.0f;
    // Held constant, so log lines read srands = 7 throughout and each executed turn adds 7 to the
    // checksum.
    int32_t srands = 7;
    int32_t sum = 0;
    std::vector<std::string> log;
};

class MatchTurnLoopTest : public ::testing::Test {
protected:
    // The flag is global and a waiting step leaves it true, so without this reset it would carry
    // over into the next test.
    void TearDown() override { waitingForTurn() = false; }

    // The loop changes stallTimer in place, so repeated calls go on from the value the last step
    // left.
    void step() { MatchTurnLoop::update(calls, stallTimer, stallTimeout); }

    RecordingCalls calls;
    float stallTimer = 10.0f;
    float stallTimeout = 10.0f;
};

// The phases a ready step runs before its turn, with the log line that precedes each. The order
// matters because the entries are compared as one sequence: three global events, the top layer,
// the update event, then the screen and world layers.
const std::vector<std::string> readyPhases = {
    ">> before update1 (srands = 7)",
    "dispatch 15",
    ">> before update2 (srands = 7)",
    "dispatch 16",
    ">> before update3 (srands = 7)",
    "dispatch 17",
    ">> top layer update (srands = 7)",
    "updateTopLayer",
    ">> update event (srands = 7)",
    "dispatch 18",
    ">> layer2D (srands = 7)",
    "updateScreenLayer",
    ">> layer3D (srands = 7)",
    "updateWorldLayer",
};

// One executed turn. The random count enters the checksum before the actions run, so the value
// covers the state at the start of the turn. Deferred deletions come after the world update and
// its two events, and the executed notice comes last.
const std::vector<std::string> executedTurn = {
    "addToChecksum 7",
    ">> do actions (srands = 7)",
    "executeTurnActions",
    ">> game update (srands = 7)",
    "updateGameWorld",
    ">> after update (srands = 7)",
    "dispatch 20",
    "dispatch 21",
    ">> delete objects (srands = 7)",
    "runDeferredDeletions",
    "deleteDeferredBlocks",
    "onTurnExecuted",
};

// Puts the shared phase lists and a test's own lines into one expected log, in the order given.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Both the waiting flag and the animation pause start out set, so the test shows that a step off
// the battle screen clears what a waiting match left behind. No step is counted and no turn runs.
TEST_F(MatchTurnLoopTest, AwayFromTheBattleScreenTheEngineStepRunsThenBlocksAndTurnListsAreFreed)
{
    calls.screen = -100;
    waitingForTurn() = true;
    calls.animationsPaused = true;
    step();
    EXPECT_EQ(calls.log, (std::vector<std::string> { "engineUpdate", "deleteDeferredBlocks", "pruneExecutedTurns" }));
    EXPECT_FALSE(waitingForTurn());
    EXPECT_FALSE(calls.animationsPaused);
}

TEST_F(MatchTurnLoopTest, AnOfflineStepOpensTheNextTurnAndExecutesTheCurrentOneInOrder)
{
    // Latest and executing are both 0, so the loop counts as caught up and opens turn 1 before it
    // executes turn 0. The finish line then shows turn 1 and checksum 7. The two prunes at the end
    // are the one inside the iteration and the one after the loop.
    step();
    const std::vector<std::string> expected = joined({
        { "countUpdateStep 0.0333", ">> start turn 0 (srands = 7, checksum = 0)" },
        readyPhases,
        { "advanceLatestTurn" },
        executedTurn,
        { ">> finish turn 1 (srands = 7, checksum = 7)", "pruneExecutedTurns", "pruneExecutedTurns" },
    });
    EXPECT_EQ(calls.log, expected);
    EXPECT_FALSE(waitingForTurn());
    EXPECT_EQ(calls.count("processEvents"), 0) << "a ready step leaves the pump to its global event";
    EXPECT_EQ(calls.count("serviceFrame"), 0);
    EXPECT_EQ(calls.indexOf("sendMatchMessage 6795 reliable"), -1) << "no packet outside a live match";
    EXPECT_FLOAT_EQ(stallTimer, 10.0f);
}

// Latest 5 minus executing 3 is 2, below the delay of 3, so the latest turn still advances
// although the current one cannot run. The first pump comes before the start line, as a last
// chance for the missing turn to arrive; the second stands where a ready step would run its
// phases.
TEST_F(MatchTurnLoopTest, AWaitingStepOfALiveMatchPumpsTwiceServicesOnceAndStillSendsItsPacket)
{
    calls.live = true;
    calls.ready = false;
    calls.latest = 5;
    calls.executing = 3;
    calls.complete = 2;
    step();
    const std::vector<std::string> expected = {
        "countUpdateStep 0.0333",
        "processEvents",
        ">> start turn 3 (srands = 7, checksum = 0)",
        "processEvents",
        "advanceLatestTurn",
        "sendMatchMessage 6795 reliable",
        "serviceFrame",
        ">> finish turn 3 (srands = 7, checksum = 0)",
        "pruneExecutedTurns",
        "pruneExecutedTurns",
    };
    EXPECT_EQ(calls.log, expected);
    EXPECT_TRUE(waitingForTurn());
    EXPECT_TRUE(calls.animationsPaused) << "the display's animations stand still with the turn";
    EXPECT_FLOAT_EQ(stallTimer, 10.0f - period);
    // One waiting step adds half a turn of delay, here from 0 to 0.5.
    EXPECT_FLOAT_EQ(calls.extra, 0.5f);
}

TEST_F(MatchTurnLoopTest, ATurnThatBecomesReadyAfterThePumpRunsInTheSameStep)
{
    // The first question gets no and the one after the pump gets yes. The pump must therefore come
    // straight after the step is counted, and the turn must not be put off to the next step.
    calls.readyAnswers = { false, true };
    step();
    EXPECT_EQ(calls.log[1], "processEvents");
    EXPECT_EQ(calls.count("executeTurnActions"), 1);
    EXPECT_EQ(calls.count("processEvents"), 1);
    EXPECT_FALSE(waitingForTurn());
}

// One live step: the state before it, and the delay, stall timer and advance decision expected
// after it. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct PacingCase {
    const char* name;
    bool ready;
    int32_t latest;
    int32_t executing;
    int32_t complete;
    float extraBefore;
    float stallBefore;
    // The counter before the step; the loop decides on this value plus one.
    int32_t framesBefore;
    bool advances;
    float extraAfter;
    float stallAfter;
};

class MatchTurnLoopPacing : public MatchTurnLoopTest, public ::testing::WithParamInterface<PacingCase> { };

TEST_P(MatchTurnLoopPacing, AdjustsTheDelayAndTheStallTimerAndDecidesTheAdvance)
{
    const PacingCase& c = GetParam();
    calls.live = true;
    calls.ready = c.ready;
    calls.latest = c.latest;
    calls.executing = c.executing;
    calls.complete = c.complete;
    calls.extra = c.extraBefore;
    calls.frames = c.framesBefore;
    stallTimer = c.stallBefore;
    step();
    EXPECT_EQ(calls.count("advanceLatestTurn"), c.advances ? 1 : 0);
    EXPECT_EQ(calls.count("sendMatchMessage 6795 reliable"), 1) << "the packet goes out on every live step";
    // A small tolerance is enough here because these cases check the rule; exact rounding has its
    // own test.
    EXPECT_NEAR(calls.extra, c.extraAfter, 1e-6f);
    EXPECT_NEAR(stallTimer, c.stallAfter, 1e-6f);
}

// The numbers follow from fixed amounts per step. A ready step takes 0.05 off the delay, not below
// 0, and gives the stall timer 0.1, not above the timeout: 0.05 becomes 0.15, and 9.95 stops at
// 10. A waiting step drains one period and adds 0.5 to the delay: 6.8 would become 7.3 but stops
// at 7. In the last two cases the lead is 10 - 5 = 5 against a delay of 3, so counter 3 holds the
// turn and counter 4 advances it.
INSTANTIATE_TEST_SUITE_P(Cases, MatchTurnLoopPacing,
    ::testing::Values(
        // Before the match really started nothing drains, and the latest turn climbs to 1.
        PacingCase { "LatestTurnZero", false, 0, 0, -1, 0.0f, 10.0f, 0, true, 0.0f, 10.0f },
        // Some player has delivered nothing yet: no advance, no drain.
        PacingCase { "NobodyDelivered", false, 3, 1, -1, 0.0f, 10.0f, 0, false, 0.0f, 10.0f },
        PacingCase { "ReadyAtZeroDelayStaysZero", true, 1, 0, 0, 0.0f, 10.0f, 0, true, 0.0f, 10.0f },
        PacingCase { "ReadyDecays", true, 1, 0, 0, 1.0f, 10.0f, 0, true, 0.95f, 10.0f },
        PacingCase { "WaitingCapsAtTheWindow", false, 5, 2, 1, 6.8f, 10.0f, 0, true, 7.0f, 10.0f - period },
        // Before executing turn 2 a waiting step drains but adds no delay.
        PacingCase { "WaitingBeforeTurnTwoAddsNoDelay", false, 2, 1, 0, 1.0f, 10.0f, 0, true, 1.0f, 10.0f - period },
        PacingCase { "ReadyRefillsTheStallTimer", true, 1, 0, 0, 0.0f, 0.05f, 0, true, 0.0f, 0.15f },
        PacingCase { "ReadyRefillCapsAtTheTimeout", true, 1, 0, 0, 0.0f, 9.95f, 0, true, 0.0f, 10.0f },
        // Ahead of the delay the step whose counter is a multiple of three holds the turn...
        PacingCase { "AheadOnAThirdStepHolds", true, 10, 5, 9, 0.0f, 10.0f, 2, false, 0.0f, 10.0f },
        // ...and the others advance it.
        PacingCase { "AheadOnAnotherStepAdvances", true, 10, 5, 9, 0.0f, 10.0f, 3, true, 0.0f, 10.0f }),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST_F(MatchTurnLoopTest, TheDelayIsSummedInDoubleAndStoredAsFloat)
{
    calls.live = true;
    // A value whose float difference rounds otherwise than the double one.
    calls.extra = 0.06f;
    step();
    // Compared exactly, since EXPECT_FLOAT_EQ accepts neighbouring floats and would hide the
    // difference. The line after it proves that the chosen input really tells the two ways of
    // rounding apart.
    EXPECT_EQ(calls.extra, static_cast<float>(static_cast<double>(0.06f) - 0.05));
    EXPECT_NE(calls.extra, 0.06f - 0.05f);
}

// An offline step has only the lead and the step counter to decide by, so the cases vary just
// these.
struct OfflineCase {
    const char* name;
    int32_t latest;
    int32_t executing;
    int32_t framesBefore;
    bool advances;
};

class MatchTurnLoopOffline : public MatchTurnLoopTest, public ::testing::WithParamInterface<OfflineCase> { };

TEST_P(MatchTurnLoopOffline, OpensTheNextTurnWhenCaughtUpOrOnEveryThirdStep)
{
    const OfflineCase& c = GetParam();
    // The step has to wait, because a waiting live step would drain the timer and only then does
    // the unchanged 0.5 show something.
    calls.ready = false;
    calls.latest = c.latest;
    calls.executing = c.executing;
    calls.frames = c.framesBefore;
    stallTimer = 0.5f;
    step();
    EXPECT_EQ(calls.count("advanceLatestTurn"), c.advances ? 1 : 0);
    EXPECT_FLOAT_EQ(stallTimer, 0.5f) << "offline the stall timer is left alone";
    EXPECT_EQ(calls.count("sendMatchMessage 6795 reliable"), 0);
}

// Turn 4 against 4 advances at counter 1, with no need for a third step. One turn ahead, counter 1
// holds and counter 3 advances.
INSTANTIATE_TEST_SUITE_P(Cases, MatchTurnLoopOffline,
    ::testing::Values(OfflineCase { "CaughtUp", 4, 4, 0, true }, OfflineCase { "BehindOnAnOtherStep", 5, 4, 0, false },
        OfflineCase { "BehindOnAThirdStep", 5, 4, 2, true }),
    [](const ::testing::TestParamInfo<OfflineCase>& info) { return std::string(info.param.name); });

TEST_F(MatchTurnLoopTest, AnEmptyStallTimerDisconnectsAfterTheFinishLineOfThatVeryStep)
{
    calls.live = true;
    calls.ready = false;
    calls.latest = 5;
    calls.executing = 3;
    calls.complete = 2;
    // Less than one period of about 0.0333, so this single waiting step uses the timer up.
    stallTimer = 0.02f;
    step();
    const int finish = calls.indexOf(">> finish turn 3 (srands = 7, checksum = 0)");
    const int disconnect = calls.indexOf("disconnect 46");
    ASSERT_GE(finish, 0);
    // The disconnect must directly follow the finish line, so the log of the last turn is complete
    // before the connection ends.
    EXPECT_EQ(disconnect, finish + 1);
    EXPECT_EQ(calls.log[static_cast<std::size_t>(disconnect) + 1], "pruneExecutedTurns");
    // Nothing refills it here: the next step asks again.
    step();
    EXPECT_EQ(calls.count("disconnect 46"), 2);
}

// Behind stays true and the fake stays ready throughout, so nothing but the loop's own limit stops
// a third iteration. Turn 1 runs in the step and turn 2 in the catch-up.
TEST_F(MatchTurnLoopTest, ALaggingDeviceRunsOneCatchUpStepAndNeverASecond)
{
    calls.live = true;
    calls.behind = true;
    calls.latest = 5;
    calls.executing = 1;
    calls.complete = 20;
    step();
    EXPECT_EQ(calls.count("executeTurnActions"), 2);
    EXPECT_EQ(calls.count("countUpdateStep 0.0333"), 2);
    const int catchUp = calls.indexOf(">> catching up, update 2");
    ASSERT_GE(catchUp, 0);
    // The catch-up draws nothing new from the caller: it dispatches 22 and 23 with the graphics
    // locked and only then counts its own step, which starts the second iteration.
    const std::vector<std::string> preamble(calls.log.begin() + catchUp, calls.log.begin() + catchUp + 6);
    EXPECT_EQ(preamble,
        (std::vector<std::string> { ">> catching up, update 2", "lockGraphics", "dispatch 22", "dispatch 23",
            "unlockGraphics", "countUpdateStep 0.0333" }));
    EXPECT_GT(catchUp, calls.indexOf(">> finish turn 2 (srands = 7, checksum = 7)"));
    // Three prunes: one per iteration and one after the loop.
    EXPECT_EQ(calls.count("pruneExecutedTurns"), 3);
}

// Each case breaks one condition for catching up and leaves the others met, so a failure points to
// the condition that was ignored.
struct CatchUpCase {
    const char* name;
    bool live;
    bool behind;
    int32_t latest;
    bool nextReady;
};

class MatchTurnLoopNoCatchUp : public MatchTurnLoopTest, public ::testing::WithParamInterface<CatchUpCase> { };

TEST_P(MatchTurnLoopNoCatchUp, RunsOneStepOnly)
{
    const CatchUpCase& c = GetParam();
    calls.live = c.live;
    calls.behind = c.behind;
    calls.latest = c.latest;
    calls.executing = c.latest;
    calls.complete = 20;
    // Readiness: the step's own test, then the catch-up's.
    calls.readyAnswers = { true, c.nextReady };
    step();
    EXPECT_EQ(calls.count("executeTurnActions"), 1);
    EXPECT_EQ(calls.indexOf(">> catching up, update 2"), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchTurnLoopNoCatchUp,
    ::testing::Values(CatchUpCase { "Offline", false, true, 5, true },
        CatchUpCase { "NotBehind", true, false, 5, true }, CatchUpCase { "NextTurnIncomplete", true, true, 5, false }),
    [](const ::testing::TestParamInfo<CatchUpCase>& info) { return std::string(info.param.name); });

// The screen changes in the top layer, yet the remaining phases still run, because the loop looks
// at the screen again only after them. It then closes with events 20 and 21 and the deferred
// deletions, and skips the advance, the packet, the finish line and the prunes. Executing stays at
// 2.
TEST_F(MatchTurnLoopTest, AScreenChangeDuringThePhasesEndsTheStepWithoutATurnOrAPacket)
{
    calls.live = true;
    calls.latest = 3;
    calls.executing = 2;
    calls.complete = 5;
    calls.topLayerChangesScreen = true;
    step();
    const std::vector<std::string> expected = {
        "countUpdateStep 0.0333",
        ">> start turn 2 (srands = 7, checksum = 0)",
        ">> before update1 (srands = 7)",
        "dispatch 15",
        ">> before update2 (srands = 7)",
        "dispatch 16",
        ">> before update3 (srands = 7)",
        "dispatch 17",
        ">> top layer update (srands = 7)",
        "updateTopLayer",
        ">> update event (srands = 7)",
        "dispatch 18",
        ">> layer2D (srands = 7)",
        "updateScreenLayer",
        ">> layer3D (srands = 7)",
        "updateWorldLayer",
        "dispatch 20",
        "dispatch 21",
        "runDeferredDeletions",
    };
    EXPECT_EQ(calls.log, expected);
    EXPECT_EQ(calls.executing, 2);
}

// An open main window holds back only what belongs to the screen beneath it. The top layer still
// updates and the turn still executes, so the match goes on behind the window.
TEST_F(MatchTurnLoopTest, AnOpenMainWindowSkipsTheUpdateEventAndTheScreenLayersButTheTurnRuns)
{
    calls.mainWindowOpen = true;
    step();
    EXPECT_EQ(calls.count("updateTopLayer"), 1);
    EXPECT_EQ(calls.count("dispatch 18"), 0);
    EXPECT_EQ(calls.count("updateScreenLayer"), 0);
    EXPECT_EQ(calls.count("updateWorldLayer"), 0);
    EXPECT_EQ(calls.count(">> update event (srands = 7)"), 0);
    EXPECT_EQ(calls.count("executeTurnActions"), 1);
}

// Uses the setup of the catch-up test, so the lines of the second iteration are covered too. Two
// executed turns show that the loop does the same work with logging off.
TEST_F(MatchTurnLoopTest, NoLineIsFormattedWhileTheSyncLogTakesNone)
{
    calls.logging = false;
    calls.live = true;
    calls.behind = true;
    calls.latest = 5;
    calls.executing = 1;
    calls.complete = 20;
    step();
    for (const std::string& entry : calls.log)
        EXPECT_NE(entry.rfind(">> ", 0), 0u) << entry;
    EXPECT_EQ(calls.count("executeTurnActions"), 2);
}

} // namespace
