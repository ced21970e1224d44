#include "game/menus/GameOptionsScreen.h"

#include "game/menus/GameOptionsWindow.h"

#include <memory>

GameOptionsScreen::GameOptionsScreen()
{
    className = "GameOptionsScreen";
    auto window = std::make_unique<GameOptionsWindow>();
    optionsWindow = window.get();
    addWindow(window.release());
    showWindow(optionsWindow, windowLevel, false);
}
