// The run's lockstep recording hooks.
#include "game/RunRecording.h"

#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/Application.h"
#include "game/MatchTurnLoop.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/StateHash.h"

#include <optional>

void RunRecording::install(const std::string& desyncDir)
{
    if (!desyncDir.empty())
        installDesyncRecorder(DesyncRecorder::create(desyncDir));
    setTurnExecutedListener([] { (void)hashExecutedTurn(); });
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
    installDesyncRecorder(nullptr);
}
