// MultiplayerWindow: the multiplayer window of the main menu, where matches are made and invitations answered.
#pragma once

#include "engine/ui/Window.h"

class MultiplayerWindow : public Window {
public:
    MultiplayerWindow();
};
