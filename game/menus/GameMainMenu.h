// GameMainMenu: the engine's default main-menu screen, shown on the first screen once the
// resources are loaded when the game has no main menu of its own; it shows the title.
#pragma once

#include "engine/display/Layer2D.h"

class GameMainMenu : public Layer2D {
public:
    static constexpr const char* titleImage = "title";

    GameMainMenu();
};
