#include "game/hud/GamePauseWindow.h"

namespace {

WeakPointer<GamePauseWindow>& current()
{
    static WeakPointer<GamePauseWindow> window;
    return window;
}

} // namespace

GamePauseWindow::GamePauseWindow()
{
    className = "GamePauseWindow";
    current() = this;
}

GamePauseWindow::~GamePauseWindow() = default;

GamePauseWindow* GamePauseWindow::instance()
{
    return current().get();
}
