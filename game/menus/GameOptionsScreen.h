// GameOptionsScreen: the engine's default options screen (screen -98), which holds the
// engine's options window, open in the middle of the screen.
#pragma once

#include "engine/display/Layer2D.h"

class GameOptionsWindow;

class GameOptionsScreen : public Layer2D {
public:
    static constexpr int windowLevel = 0;

    GameOptionsScreen();

    // The screen's options window (a hosted window of the layer), opened with the screen.
    GameOptionsWindow* getOptionsWindow() const { return optionsWindow; }

private:
    GameOptionsWindow* optionsWindow = nullptr;
};
