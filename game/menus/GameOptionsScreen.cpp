#include "game/menus/GameOptionsScreen.h"

#include "engine/display/UIBounds.h"
#include "game/menus/GameOptionsWindow.h"

#include <memory>

GameOptionsScreen::GameOptionsScreen()
{
    className = "GameOptionsScreen";
    auto window = std::make_unique<GameOptionsWindow>();
    optionsWindow = window.get();
    addWindow(window.release());
    // Shown without the opening animation, which would centre it: it is centred here.
    const corvane::UIBounds& bounds = corvane::uiBounds();
    optionsWindow->setPosition((bounds.getWidth() - optionsWindow->width) / 2.0f,
        (bounds.getHeight() - optionsWindow->height) / 2.0f, optionsWindow->z);
    showWindow(optionsWindow, windowLevel, false);
    // With no animation to wait for, its opening is done at once: the window is settled for
    // whatever waits on its opening's end.
    optionsWindow->onOpenAnimationDone(nullptr);
}
