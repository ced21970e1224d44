#include "game/menus/GameMainMenu.h"

GameMainMenu::GameMainMenu()
{
    className = "GameMainMenu";
}
