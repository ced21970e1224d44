#include "game/menus/HeroSelectWindow.h"

HeroSelectWindow::HeroSelectWindow()
{
    className = "HeroSelectWindow";
}
