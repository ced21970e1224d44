/*
 * Drives the turn queue from a recorded log. begin sets up the shared random and lockstep state
 * and rewinds the position in the log. After that, each update step files the turns that have
 * opened and matches the pause state to the turn about to execute. Filing goes from turn to
 * record, and a record that can't be filed is counted and logged without stopping the run.
 */
#include "game/multiplayer/ActionLogReplay.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/LockstepQueue.h"

#include <algorithm>

#include <utility>

ActionLogReplay::ActionLogReplay(ActionLog log)
    : recorded(std::move(log))
{
}

void ActionLogReplay::begin()
{
    // A rate of zero or less in the log leaves the current frame rate as it is.
    if (recorded.header.frameRate > 0) {
        setFrameRate(recorded.header.frameRate);
    }
    setSyncedRandomSeed(recorded.header.seed);
    resetLockstep();
    nextTurn = 0;
    refused = 0;
}

void ActionLogReplay::fileRecordedTurns()
{
    const int32_t latest = getLatestTurn();
    // With recorded turns 3, 4 and 6 and latest turn 5, this files 3 and 4 and stops at 6. The
    // index moves on even when records are refused, so no turn is filed twice.
    while (nextTurn < recorded.turns.size() && recorded.turns[nextTurn].turn <= latest) {
        fileTurn(recorded.turns[nextTurn]);
        ++nextTurn;
    }
}

void ActionLogReplay::applyRecordedPause()
{
    const int32_t executing = getExecutingTurn();
    // Searches by turn number because the log may have gaps, so an index can't be derived from the
    // number. It needs the strictly rising order that decoding enforces.
    const auto found = std::lower_bound(recorded.turns.begin(), recorded.turns.end(), executing,
        [](const ActionLogTurn& turn, int32_t number) { return turn.turn < number; });
    if (found == recorded.turns.end() || found->turn != executing)
        return;
    // Acts only where the two states differ, so a run of paused turns pauses the game once.
    if (found->paused && !gameState().paused)
        pauseGame();
    else if (!found->paused && gameState().paused)
        resumeGame();
}

bool ActionLogReplay::isFinished() const
{
    return getExecutingTurn() > lastRecordedTurn();
}

int32_t ActionLogReplay::lastRecordedTurn() const
{
    // With -1 for an empty log, isFinished is true as soon as the executing turn is 0 or more.
    return recorded.turns.empty() ? -1 : recorded.turns.back().turn;
}

void ActionLogReplay::fileTurn(const ActionLogTurn& turn)
{
    for (const ActionRecord& record : turn.records) {
        fileRecord(turn.turn, record);
    }
}

void ActionLogReplay::fileRecord(int32_t turn, const ActionRecord& record)
{
    if (record.turn != turn) {
        refuse(turn, record, "its turn field names another turn");
        return;
    }
    if (turn < getExecutingTurn()) {
        refuse(turn, record, "its turn has been executed already");
        return;
    }
    LockstepState& s = lockstepState();
    if (record.isDeparture()) {
        // The queue makes the departure itself at the turn after the player's last records.
        const auto found = s.playerTurnRecords.find(record.player);
        if (found == s.playerTurnRecords.end() || found->second.state != PlayerTurnState::connected) {
            refuse(turn, record, "its player is not a connected remote player");
            return;
        }
        found->second.state = PlayerTurnState::lost;
        // A departure recorded in turn 12 sets the last received turn to 11, so turn 12 no longer
        // waits for this player.
        found->second.lastTurnReceived = turn - 1;
        return;
    }
    if (record.player == recorded.header.localPlayer) {
        // Local records go into the open turn only; called before every step, that is their turn.
        if (turn != getLatestTurn()) {
            refuse(turn, record, "the local player's turn is no longer open");
            return;
        }
        // The queue builds its own record from the type and parameters alone; the recorded
        // subject, object and cells arrive with the assignment further down.
        ActionRecord* filed = queueLockstepAction(record.actionType, QUEUE_FORCED, record.params);
        if (filed == nullptr) {
            refuse(turn, record, "the queue has no open turn");
            return;
        }
        // Same player byte, so its place in the turn's order stays right.
        *filed = record;
        return;
    }
    if (!insertReceivedAction(record)) {
        refuse(turn, record, "the queue does not take it from that player");
    }
}

void ActionLogReplay::refuse(int32_t turn, const ActionRecord& record, const char* reason)
{
    ++refused;
    appendLog("ActionLogReplay::fileRecord - record of player %d (type %d) in turn %d not filed: %s", record.player,
        record.actionType, turn, reason);
}
