// OpeningLoadingWindow: the game's main window of the first screen while the resources are not
// loaded yet; it runs the loading steps and the application's resource loading.
#pragma once

#include "game/menus/GameOpeningLoadingWindow.h"

class OpeningLoadingWindow : public GameOpeningLoadingWindow {
public:
    OpeningLoadingWindow();
};
