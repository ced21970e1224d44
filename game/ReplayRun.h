// ReplayRun: `--replay FILE`: the program replays an action log offline, with the log's
// seed and players, feeding each turn exactly its recorded records in place of input and
// network, and ends after the log's last turn (or after the dump turn, when that comes first).
//
// The log's header holds no start parameters while the game flow registers none: the run then
// enters the battle screen from the main menu, as the recording's script did. The replay's
// queue starts there at turn 0, as the recording's did, and every frame's input phase on the
// battle screen files the recorded turns that have opened, so each record lands in the turn it
// was filed in when recorded.
#pragma once

#include "game/multiplayer/ActionLogReplay.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ReplayRun {
public:
    // The replay of the log in the file; null, with the reason in `error`, for a missing,
    // bad or truncated log. `lastTurn`: stop after that turn if the log goes on.
    static std::unique_ptr<ReplayRun> open(
        const std::string& path, std::optional<std::int32_t> lastTurn, std::string& error);

    // The seed the run starts with: the recorded one.
    std::int32_t seed() const { return replay.log().header.seed; }
    // Makes the replay's network the current one. Before the application starts.
    void install();
    // The frame driver, before every frame's input phase (game thread): false once the last
    // turn has been executed; its hash log is closed then, so that it ends at that turn.
    bool runFrame();
    // Whether the last turn was reached.
    bool finished() const { return stage == Stage::finished; }

private:
    enum class Stage { waitingForMenu, enteringBattle, replaying, finished };

    ReplayRun(ActionLog log, std::optional<std::int32_t> lastTurn);
    bool reachedLastTurn() const;

    ActionLogReplay replay;
    std::optional<std::int32_t> stopTurn;
    Stage stage = Stage::waitingForMenu;
};
