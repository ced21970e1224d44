// ActionLogReplay: replays an action log through the turn queue, feeding each turn exactly
// the records it executed when the log was written, in place of input and network.
//
// The program runs offline with a game network that numbers the players as the header does
// (ReplayGameNetwork: the header's local player, its remote players, no match), seeds
// generator B from the header and lets the game flow start from the header's parameters.
// Then, before each update step (a drawn one or one the frame pacer catches up),
// `fileRecordedTurns` files the recorded records of every
// turn opened since the last call, through the queue's own functions: the local player's with
// `queueLockstepAction` (then given every field of the recorded one), the others' with
// `insertReceivedAction`. A recorded departure is not filed: its player is marked lost with
// its last records in the turn before, so that the queue applies the departure itself, after
// the turn's records, as it did. The turn loop then runs as usual and executes the same
// records in the same order, so its per-turn hashes equal the recorded run's.
//
// The game stands paused where the recorded run's did: before each step's turn runs,
// `applyRecordedPause` pauses or resumes the game by the flag the log holds for the turn that
// executes next, so the same turns leave the world standing still.
//
// A record that the queue refuses (the log does not fit the players it names) is logged and
// counted; the run goes on, and its hashes show where it parted from the recording.
#pragma once

#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/ActionLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The game network of a replay: the recorded player numbers, offline.
class ReplayGameNetwork : public IGameNetwork {
public:
    explicit ReplayGameNetwork(const ActionLogHeader& header)
        : localPlayer(header.localPlayer)
        , remotePlayers(header.remotePlayers)
    {
    }
    int32_t localPlayerId() const override { return localPlayer; }
    std::vector<int32_t> playerIds() const override { return remotePlayers; }

private:
    int32_t localPlayer;
    std::vector<int32_t> remotePlayers;
};

class ActionLogReplay {
public:
    explicit ActionLogReplay(ActionLog recorded);

    // Seeds generator B with the recorded seed and resets the turn queue (which must have a
    // controller and the replay's network installed), so that its player records are the
    // recorded remote players. The game flow's start follows.
    void begin();
    // Files the records of every recorded turn from the last one filed up to the latest turn.
    // Call before every update step, drawn or caught up, before the turn loop asks whether a
    // turn is ready: a turn executed in a step without the call would miss its records.
    void fileRecordedTurns();
    // Pauses or resumes the game as the recorded run was in the turn that executes next; a turn
    // the log does not hold changes nothing. Call before every update step, before the turn loop runs.
    void applyRecordedPause();
    // Whether every recorded turn has been executed.
    bool isFinished() const;
    // Records the queue refused.
    std::size_t refusedRecords() const { return refused; }
    // The last recorded turn, -1 for a log without turns.
    int32_t lastRecordedTurn() const;

    const ActionLog& log() const { return recorded; }

private:
    void fileTurn(const ActionLogTurn& turn);
    void fileRecord(int32_t turn, const ActionRecord& record);
    void refuse(int32_t turn, const ActionRecord& record, const char* reason);

    ActionLog recorded;
    // The index of the next recorded turn to file.
    std::size_t nextTurn = 0;
    std::size_t refused = 0;
};
