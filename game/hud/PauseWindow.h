// PauseWindow: the match HUD's pause window, opened from the pause button and when the
// application stops being the active one.
#pragma once

#include "engine/ui/Window.h"

class PauseWindow : public Window {
public:
    // The event of the window's own menu that the controls hear.
    static constexpr std::int32_t menuEvent = 4678;

    PauseWindow();
};
