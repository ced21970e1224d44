/*
 * Keeps the shared maker and falls back to a plain window when it is unset or returns null.
 */
#include "game/hud/SaveGameWindowHook.h"

#include "engine/ui/Window.h"

std::function<std::unique_ptr<Window>()>& saveGameWindowMaker()
{
    static std::function<std::unique_ptr<Window>()> maker;
    return maker;
}

std::unique_ptr<Window> makeSaveGameWindow()
{
    if (saveGameWindowMaker())
        if (std::unique_ptr<Window> made = saveGameWindowMaker()())
            return made;
    return std::make_unique<Window>();
}
