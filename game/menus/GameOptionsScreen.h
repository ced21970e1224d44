// GameOptionsScreen: the engine's default options screen (screen -98).
#pragma once

#include "engine/display/Layer2D.h"

class GameOptionsScreen : public Layer2D {
public:
    GameOptionsScreen();
};
