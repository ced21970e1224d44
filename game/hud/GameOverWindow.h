// GameOverWindow: the window of the match's results, opened when the match is over.
#pragma once

#include "engine/ui/Window.h"

class GameOverWindow : public Window {
public:
    GameOverWindow();
};
