#include "game/menus/MultiplayerWindow.h"

MultiplayerWindow::MultiplayerWindow()
{
    className = "MultiplayerWindow";
}
