#include "game/hud/TargetingWindow.h"

TargetingWindow::TargetingWindow()
{
    className = "TargetingWindow";
}
