// GamePauseWindow: the pause window of a battle, which the application opens when it stops
// being the active application.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

// The newest one made is the process-wide instance while it lives.
class GamePauseWindow : public Window {
public:
    GamePauseWindow();
    ~GamePauseWindow() override;

    // The pause window, or null when none lives (game thread).
    static GamePauseWindow* instance();
};
