// GameMessageWindow: the quick-chat window of a networked match.
#pragma once

#include "engine/ui/Window.h"

// Filled by the in-match windows; until then a plain window.
class GameMessageWindow : public Window {
public:
    GameMessageWindow() { className = "GameMessageWindow"; }
};
