#include "game/hud/GameMessageWindow.h"

GameMessageWindow::GameMessageWindow()
{
    className = "GameMessageWindow";
}

std::string getQuickChatMessage(double index)
{
    (void)index;
    return {};
}
