#include "game/units/PlayerCommander.h"

PlayerCommander::PlayerCommander(int32_t number)
    : playerNumber(number)
{
    className = "PlayerCommander";
}
