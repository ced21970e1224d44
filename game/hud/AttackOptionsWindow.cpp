#include "game/hud/AttackOptionsWindow.h"

AttackOptionsWindow::AttackOptionsWindow()
{
    className = "AttackOptionsWindow";
}
