// The intro's end and the player records the game flow carries out on every peer: the sandbox
// and co-op attack request and the day/night switch. Presentation only reacts to the
// sub-state and hour changes these make, so a peer without a HUD runs the same match.
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/world/Environment.h"

#include <cmath>

namespace {

constexpr float INTRO_TOLERANCE = 1.0e-4f;

} // namespace

void advanceIntro(float step)
{
    GameStateModule& module = gameState();
    if (module.gamePhase != GAME_PHASE_PLAYING || module.playSubState != PLAY_INTRO)
        return;
    if (currentScenario() != nullptr) {
        if (std::isfinite(step) && step > 0.0f)
            module.introSeconds += step;
        // The turns' steps add up in float: a sum a rounding short of the intro still ends it.
        if (module.introSeconds + INTRO_TOLERANCE < INTRO_SECONDS)
            return;
    }
    const bool campaignOrCoop = module.gameType == GAME_TYPE_CAMPAIGN || module.gameType == GAME_TYPE_COOP;
    setPlaySubState(campaignOrCoop ? PLAY_ATTACKS_RUNNING : PLAY_ATTACKS_STOPPED);
}

void carryOutPlayerRecord(int32_t actionType)
{
    GameStateModule& module = gameState();
    if (actionType == ATTACK_REQUEST_ACTION) {
        if (module.gameType == GAME_TYPE_SANDBOX && module.playSubState == PLAY_ATTACKS_RUNNING)
            setPlaySubState(PLAY_ATTACKS_STOPPED);
        else if (module.gameType == GAME_TYPE_COOP && module.playSubState == PLAY_ATTACKS_STOPPED)
            setPlaySubState(PLAY_ATTACKS_RUNNING);
    } else if (actionType == DAY_NIGHT_ACTION) {
        Environment* environment = module.environment;
        if (environment == nullptr)
            return;
        const bool night = std::isfinite(environment->hour) && std::trunc(environment->hour) == NIGHT_HOUR;
        environment->changeHour(static_cast<float>(night ? DAY_HOUR : NIGHT_HOUR));
    }
}
