// GameMainMenu: the engine's default main-menu screen, shown on the first screen once the
// resources are loaded when the game has no main menu of its own; it shows the application's
// title.
#pragma once

#include "engine/display/Layer2D.h"

#include <cstdint>

// The title is the bundle's name in the engine's own font (font slot 0's current name, which
// needs no style or atlas of the game), centred across the screen in its upper half.
class GameMainMenu : public Layer2D {
public:
    static constexpr const char* titleName = "title";
    static constexpr std::int32_t titleFontSize = 24;
    // The title's baseline stands at this share of the screen's height (y up).
    static constexpr float titleHeightShare = 0.6f;

    GameMainMenu();
};
