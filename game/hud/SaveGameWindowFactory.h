// SaveGameWindowFactory: how the in-match controls make their save window, which the menus
// build: the menus install the factory, the controls call it.
#pragma once

#include <functional>
#include <memory>

class Window;

// The installed factory; unset, the controls have no save window.
std::function<std::unique_ptr<Window>()>& saveGameWindowFactory();
