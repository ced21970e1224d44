// A small stand-in for the application's offline turn loop: per frame the input phase, the
// readiness question, the ">> " lines of a pass, the opening of the latest turn, the
// execution with the world update, and the per-turn hash at the end of the ready step.
#pragma once

#include "engine/core/RandomGenerator.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/LockstepSyncLog.h"
#include "game/multiplayer/StateHash.h"

#include <cstdint>
#include <functional>
#include <vector>

class TurnLoopDriver {
public:
    // Files the frame's records (local input, received messages or a replay).
    std::function<void()> inputPhase;
    // The world update of the executed turn.
    std::function<void(int32_t turn)> worldUpdate;

    // One frame; true when a turn was executed.
    bool step()
    {
        ++frame;
        if (inputPhase) {
            inputPhase();
        }
        const bool ready = isNextTurnReady();
        lockstepLog(">> start turn %d (srands = %d, checksum = %d)", getExecutingTurn(), syncedRandomCount(),
            lockstepState().checksum);
        if (ready) {
            lockstepLog(">> before update1 (srands = %d)", syncedRandomCount());
        }
        // Offline: the latest turn opens when it equals the executing turn or every third frame.
        if (getLatestTurn() == getExecutingTurn() || frame % 3 == 0) {
            advanceLatestTurn();
        }
        bool executed = false;
        if (ready) {
            const int32_t turn = getExecutingTurn();
            addToChecksum(syncedRandomCount());
            lockstepLog(">> do actions (srands = %d)", syncedRandomCount());
            executed = executeTurnActions();
            lockstepLog(">> game update (srands = %d)", syncedRandomCount());
            if (worldUpdate) {
                worldUpdate(turn);
            }
            lockstepLog(">> after update (srands = %d)", syncedRandomCount());
            lockstepLog(">> delete objects (srands = %d)", syncedRandomCount());
            if (const auto line = hashExecutedTurn()) {
                hashes.push_back(*line);
            }
        }
        lockstepLog(">> finish turn %d (srands = %d, checksum = %d)", getExecutingTurn(), syncedRandomCount(),
            lockstepState().checksum);
        pruneExecutedTurns();
        return executed;
    }

    // Steps until `turns` turns have been executed (or a frame limit of three per turn).
    void runTurns(int32_t turns)
    {
        int32_t executed = 0;
        for (int32_t frames = 0; executed < turns && frames < 3 * turns + 3; ++frames) {
            executed += step() ? 1 : 0;
        }
    }

    int64_t frame = 0;
    std::vector<TurnHash> hashes;
};
