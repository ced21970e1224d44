#include "game/menus/GameOptionsScreen.h"

GameOptionsScreen::GameOptionsScreen()
{
    className = "GameOptionsScreen";
}
