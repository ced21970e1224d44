#include "game/flow/GameState.h"

namespace {

struct GameStateValues {
    int32_t type = GAME_TYPE_NONE;
    int32_t phase = GAME_PHASE_PREPARING;
};

GameStateValues& values()
{
    static GameStateValues state;
    return state;
}

} // namespace

int32_t gameType()
{
    return values().type;
}

int32_t gamePhase()
{
    return values().phase;
}

void storeGamePhase(int32_t phase)
{
    values().phase = phase;
}

void resetGameStateForTests()
{
    values() = GameStateValues {};
}

void storeGameType(int32_t type)
{
    values().type = type;
}
