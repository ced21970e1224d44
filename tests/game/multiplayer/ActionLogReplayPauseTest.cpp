// The offline pause in the action log: each executed turn records whether the world stood
// still, and a replay pauses and resumes the game so that the same turns stand still again,
// which its own recording then shows.
#include "game/multiplayer/ActionLogReplay.h"

#include "MultiplayerTestSupport.h"
#include "engine/online/IGameNetwork.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The game state, and with it the pause flag, is global, so it is reset on both sides of each
// test; a game left paused by one test would otherwise start the next one standing still.
class ActionLogReplayPauseTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        resetGameStateForTests();
    }
    void TearDown() override
    {
        resetGameStateForTests();
        LockstepTest::TearDown();
    }

    // Runs one turn as the turn loop does: the frame's input, then the turn and its hash.
    static void runTurn()
    {
        // The turn has to be opened before it can be executed, and the hash is taken of the turn
        // just executed. ASSERT_TRUE leaves only this helper: after a failure the turn is not
        // hashed, but the calling test goes on.
        advanceLatestTurn();
        ASSERT_TRUE(executeTurnActions());
        hashExecutedTurn();
    }

    static ActionLog readLog(const TempFolder& folder, int32_t player)
    {
        std::string error;
        auto log = ActionLog::readFile(folder.path(DesyncRecorder::actionLogName(player)), error);
        EXPECT_TRUE(log.has_value()) << error;
        // An unreadable file gives an empty log, so the caller's comparison fails as well and no
        // empty optional is dereferenced.
        return log.value_or(ActionLog {});
    }

    static std::vector<bool> pausedFlags(const ActionLog& log)
    {
        std::vector<bool> flags;
        for (const ActionLogTurn& turn : log.turns)
            flags.push_back(turn.paused);
        return flags;
    }
};

TEST_F(ActionLogReplayPauseTest, TheRecorderWritesWhetherEachTurnStoodStill)
{
    const TempFolder folder;
    installRecorder();
    installDesyncRecorder(DesyncRecorder::create(folder.path()));
    // Holds both changes, running to paused and paused to running, and two paused turns in a row.
    const std::vector<bool> pauses { false, true, true, false };
    for (const bool paused : pauses) {
        if (paused)
            pauseGame();
        else
            resumeGame();
        runTurn();
    }
    // The recorder is taken out before its file is read back.
    installDesyncRecorder(nullptr);
    EXPECT_EQ(pausedFlags(readLog(folder, getGameNetwork().localPlayerId())), pauses);
}

TEST_F(ActionLogReplayPauseTest, AReplayStandsStillInTheRecordedTurnsAndRecordsThemAgain)
{
    ActionLog recorded;
    recorded.header.localPlayer = 1;
    const std::vector<bool> pauses { false, true, true, false, true, false };
    // Turn numbers run from 0 without a gap and carry no records, so the pause flag is the one
    // thing that differs between them.
    for (std::size_t turn = 0; turn < pauses.size(); ++turn)
        recorded.turns.push_back(ActionLogTurn { static_cast<int32_t>(turn), {}, pauses[turn] });

    const TempFolder folder;
    setGameNetwork(std::make_unique<ReplayGameNetwork>(recorded.header));
    installRecorder();
    installDesyncRecorder(DesyncRecorder::create(folder.path()));
    ActionLogReplay replay(recorded);
    replay.begin();
    std::vector<bool> seen;
    // The cap keeps a replay that does not finish from looping forever. It would then leave 20
    // entries in seen against the six recorded ones, so the comparison below fails.
    for (int frame = 0; frame < 20 && !replay.isFinished(); ++frame) {
        replay.fileRecordedTurns();
        // The pause must be applied before runTurn(), since the recorder notes the state in which
        // the turn runs. Reading isWorldPaused() between the two catches exactly that state.
        replay.applyRecordedPause();
        seen.push_back(isWorldPaused());
        runTurn();
    }
    installDesyncRecorder(nullptr);
    EXPECT_EQ(seen, pauses) << "the world stood still in the recorded turns";
    EXPECT_EQ(pausedFlags(readLog(folder, 1)), pauses);
    EXPECT_FALSE(gameState().paused) << "the last turn ran";
}

TEST_F(ActionLogReplayPauseTest, ATurnTheLogDoesNotHoldLeavesThePauseAsItIs)
{
    ActionLog recorded;
    recorded.header.localPlayer = 1;
    // The one recorded turn is turn 3 and is marked as running. If the replay applied it to turn
    // 0, the game would resume and the last check would fail.
    recorded.turns.push_back(ActionLogTurn { 3, {}, false });
    setGameNetwork(std::make_unique<ReplayGameNetwork>(recorded.header));
    installRecorder();
    ActionLogReplay replay(recorded);
    replay.begin();
    // Pausing after begin() makes applyRecordedPause() the one replay call that could undo it.
    pauseGame();
    replay.applyRecordedPause();
    EXPECT_TRUE(gameState().paused) << "turn 0 is not in the log";
}

} // namespace
