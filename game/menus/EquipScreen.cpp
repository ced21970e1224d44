#include "game/menus/EquipScreen.h"

EquipScreen::EquipScreen()
{
    className = "EquipScreen";
}

void EquipScreen::onPlayerStarted(int32_t playerNumber)
{
    (void)playerNumber;
}

void EquipScreen::refreshPlayers() { }
