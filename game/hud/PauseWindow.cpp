#include "game/hud/PauseWindow.h"

PauseWindow::PauseWindow()
{
    className = "PauseWindow";
}
