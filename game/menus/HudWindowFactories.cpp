#include "game/menus/HudWindowFactories.h"

#include "game/hud/SaveGameWindowFactory.h"
#include "game/menus/SaveGameWindow.h"

#include <memory>

void installHudWindowFactories()
{
    saveGameWindowFactory() = []() -> std::unique_ptr<Window> { return std::make_unique<SaveGameWindow>(); };
}

void removeHudWindowFactories()
{
    saveGameWindowFactory() = nullptr;
}
