/*
 * Sets the computer flag and its own levelling and unit-type limits; start conditions and updates
 * pass straight to the base class.
 */
#include "game/units/ComputerPlayerCommander.h"

ComputerPlayerCommander::ComputerPlayerCommander(int32_t playerNumber)
    : PlayerCommander(playerNumber, 1)
{
    className = "ComputerPlayerCommander";
    computerLevelUpPoints = LEVEL_UP_POINTS;
    maxUnitTypes = MAX_UNIT_TYPES;
}

float ComputerPlayerCommander::applyStartConditions()
{
    return PlayerCommander::applyStartConditions();
}

void ComputerPlayerCommander::update()
{
    PlayerCommander::update();
}
