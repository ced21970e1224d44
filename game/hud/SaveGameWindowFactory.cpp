/*
 * Holds the one shared factory slot, created empty on first call.
 */
#include "game/hud/SaveGameWindowFactory.h"

#include "engine/ui/Window.h"

std::function<std::unique_ptr<Window>()>& saveGameWindowFactory()
{
    static std::function<std::unique_ptr<Window>()> factory;
    return factory;
}
