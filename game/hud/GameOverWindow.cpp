#include "game/hud/GameOverWindow.h"

GameOverWindow::GameOverWindow()
{
    className = "GameOverWindow";
}
