/*
 * Takes a recorded action log through the running application, one runFrame call per frame. open
 * reads the log and its match start, and install puts the replay's network in place before any
 * frame runs. After that the stage only moves forward, from menu to battle entry to replaying to
 * finished, and runFrame's result tells the caller whether to go on.
 */
#include "game/ReplayRun.h"

#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/Application.h"
#include "game/flow/MatchStartRecord.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/LockstepQueue.h"

#include <algorithm>
#include <utility>

std::unique_ptr<ReplayRun> ReplayRun::open(
    const std::string& path, std::optional<std::int32_t> lastTurn, std::string& error)
{
    std::optional<ActionLog> log = ActionLog::readFile(path, error);
    if (!log)
        return nullptr;
    std::optional<MatchStartRecord> start
        = readMatchStart(log->header.startParameters, log->header.localPlayer, log->header.remotePlayers, error);
    // An empty start is no failure by itself, since a log without a match start gives one too;
    // only the text in `error` tells a bad start from an absent one.
    if (!error.empty()) {
        appendLog("ReplayRun::open - %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ReplayRun>(new ReplayRun(std::move(*log), std::move(start), lastTurn));
}

ReplayRun::ReplayRun(ActionLog log, std::optional<MatchStartRecord> recordedStart, std::optional<std::int32_t> lastTurn)
    : replay(std::move(log))
    , matchStart(std::move(recordedStart))
    , stopTurn(lastTurn)
{
}

void ReplayRun::install()
{
    setGameNetwork(std::make_unique<ReplayGameNetwork>(replay.log().header));
    appendLog("ReplayRun::install - replaying %zu turns (seed %d, local player %d, %zu remote players)",
        replay.log().turns.size(), replay.log().header.seed, replay.log().header.localPlayer,
        replay.log().header.remotePlayers.size());
}

bool ReplayRun::reachedLastTurn() const
{
    if (replay.isFinished())
        return true;
    // The comparison is strict so that the stop turn itself is executed: with a stop turn of 40
    // this turns true once turn 41 is the executing one.
    return stopTurn && getExecutingTurn() > *stopTurn;
}

bool ReplayRun::runFrame()
{
    Application* application = getApplication();
    if (application == nullptr)
        return true;
    switch (stage) {
    case Stage::waitingForMenu:
        // The recorded run's flow: the boot reaches the main menu, then the battle is asked for.
        if (application->currentScreen() != CorvaneApplication::FIRST_SCREEN
            || CorvaneApplication::isScreenChangeBusy())
            return true;
        replay.begin();
        // A networked match's battle starts from its recorded set-ups, as the match's did.
        if (matchStart) {
            appendLog("ReplayRun::runFrame - starting the recorded match: game type %d, scenario %d, %zu players",
                matchStart->gameType, matchStart->scenario, matchStart->setups.size());
            startReplayedMatch(*matchStart);
        }
        if (application->setState(CorvaneApplication::BATTLE_SCREEN))
            stage = Stage::enteringBattle;
        return true;
    case Stage::enteringBattle:
        if (application->currentScreen() != CorvaneApplication::BATTLE_SCREEN)
            return true;
        stage = Stage::replaying;
        // Falling through files the recorded turns in the same frame the battle screen is first
        // seen, before that frame's update step.
        [[fallthrough]];
    case Stage::replaying:
        // Checked before filing, so nothing more is filed once the end is reached.
        if (reachedLastTurn()) {
            stage = Stage::finished;
            // Turns that run on until the program stops are not the recording's.
            installDesyncRecorder(nullptr);
            appendLog("ReplayRun::runFrame - replayed up to turn %d, %zu records refused", getExecutingTurn() - 1,
                replay.refusedRecords());
            return false;
        }
        replay.fileRecordedTurns();
        replay.applyRecordedPause();
        return true;
    case Stage::finished:
        break;
    }
    return false;
}
