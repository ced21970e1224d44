// SaveGameWindowHook: how the in-match controls make their save window, which the menus build;
// the menus install the maker.
#pragma once

#include <functional>
#include <memory>

class Window;

std::function<std::unique_ptr<Window>()>& saveGameWindowMaker();
// The installed maker's window, or a plain window while none is installed.
std::unique_ptr<Window> makeSaveGameWindow();
