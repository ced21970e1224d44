// EquipScreen: the match lobby screen, where each player equips for the match and starts.
// For now it has its name and the operations the lobby messages call; its page is built on
// it later.
#pragma once

#include "engine/display/Layer2D.h"

#include <cstdint>

class EquipScreen : public Layer2D {
public:
    EquipScreen();

    // The player pressed "Play"; nothing yet.
    virtual void onPlayerStarted(int32_t playerNumber);
    // Rebuilds the players' labels; nothing yet.
    virtual void refreshPlayers();
};
