// ReplayRun: `--replay FILE`: the program replays an action log offline, with the log's
// seed and players, feeding each turn exactly its recorded records in place of input and
// network, and ends after the log's last turn (or after the dump turn, when that comes first).
//
// A networked match's log holds its start (MatchStartRecord.h) in the header's start
// parameters: the run then starts a new game of the recorded type from the recorded set-ups
// and scenario before it enters the battle screen, as the match did. Without one (an offline
// run, an older log) it enters the battle screen from the main menu, as the recording's script
// did. The replay's
// queue starts there at turn 0, as the recording's did, and every update step on the
// battle screen files the recorded turns that have opened, so each record lands in the turn it
// was filed in when recorded.
#pragma once

#include "game/flow/MatchStartRecord.h"
#include "game/multiplayer/ActionLogReplay.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ReplayRun {
public:
    // The replay of the log in the file; null, with the reason logged and in `error`, for a
    // missing, bad or truncated log or a bad match start in its header. `lastTurn`: stop after that turn if the log
    // goes on.
    static std::unique_ptr<ReplayRun> open(
        const std::string& path, std::optional<std::int32_t> lastTurn, std::string& error);

    // The seed the run starts with: the recorded one.
    std::int32_t seed() const { return replay.log().header.seed; }
    // Makes the replay's network the current one. Before the application starts.
    void install();
    // The frame driver, before every update step (game thread): false once the last
    // turn has been executed; its hash log is closed then, so that it ends at that turn.
    bool runFrame();
    // Whether the last turn was reached.
    bool finished() const { return stage == Stage::finished; }

private:
    enum class Stage { waitingForMenu, enteringBattle, replaying, finished };

    ReplayRun(ActionLog log, std::optional<MatchStartRecord> recordedStart, std::optional<std::int32_t> lastTurn);
    bool reachedLastTurn() const;

    ActionLogReplay replay;
    std::optional<MatchStartRecord> matchStart;
    std::optional<std::int32_t> stopTurn;
    Stage stage = Stage::waitingForMenu;
};
