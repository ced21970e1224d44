// GameOverWindow: the window that ends a match.
#pragma once

#include "engine/ui/Window.h"

// Filled by the in-match windows; until then a plain window.
class GameOverWindow : public Window {
public:
    GameOverWindow() { className = "GameOverWindow"; }
};
