// The run's lockstep recording hooks.
#include "game/RunRecording.h"

#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/Application.h"
#include "game/MatchTurnLoop.h"
#include "game/flow/MatchStartRecord.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/StateDump.h"
#include "game/multiplayer/StateHash.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

// Writes the state after the turn the queue executed last.
void dumpExecutedTurn(const std::string& desyncDir)
{
    const LockstepState& s = lockstepState();
    const std::string text = formatStateDump(dumpTurnState(s.lastExecutedTurn, s.lastExecutedRecords));
    if (desyncDir.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    const std::filesystem::path path
        = std::filesystem::path(desyncDir) / RunRecording::stateDumpName(getGameNetwork().localPlayerId(), s.lastExecutedTurn);
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    out << text;
    out.close();
    if (!out)
        appendLog("RunRecording::dumpExecutedTurn - cannot write %s", path.c_str());
    else
        appendLog("RunRecording::dumpExecutedTurn - wrote the state of turn %d to %s", s.lastExecutedTurn, path.c_str());
}

} // namespace

std::string RunRecording::stateDumpName(std::int32_t player, std::int32_t turn)
{
    return "state-" + std::to_string(player) + "-" + std::to_string(turn) + ".txt";
}

void RunRecording::install(const std::string& desyncDir, std::optional<std::int32_t> dumpTurn)
{
    if (!desyncDir.empty())
        installDesyncRecorder(DesyncRecorder::create(desyncDir));
    // A networked match's log carries how its battle started, so that a replay starts the same.
    setStartParametersHook([] {
        const std::optional<MatchStartRecord> start = currentMatchStart();
        return start ? matchStartParameters(*start) : std::map<std::string, std::string> {};
    });
    // A folder that cannot be made sends the dump to standard output.
    const std::string dumpDir = desyncRecorder() != nullptr ? desyncDir : std::string();
    setTurnExecutedListener([dumpTurn, dumpDir] {
        const std::optional<TurnHash> line = hashExecutedTurn();
        if (line && dumpTurn && line->turn == *dumpTurn)
            dumpExecutedTurn(dumpDir);
    });
    // A battle step starts at the queue's executing turn; off the battle screen there is none.
    InputScriptRunner::setTurnSource([]() -> std::optional<std::int32_t> {
        const Application* application = getApplication();
        if (application == nullptr || application->currentScreen() != CorvaneApplication::BATTLE_SCREEN)
            return std::nullopt;
        return getExecutingTurn();
    });
}

void RunRecording::remove()
{
    InputScriptRunner::setTurnSource(nullptr);
    setTurnExecutedListener(nullptr);
    setStartParametersHook(nullptr);
    installDesyncRecorder(nullptr);
}
