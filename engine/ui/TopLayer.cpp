#include "engine/ui/TopLayer.h"

#include "engine/ui/Window.h"

TopLayer::TopLayer()
{
    className = "TopLayer";
}

TopLayer::~TopLayer()
{
    // The main window is part of the layer and goes with it.
    if (mainWindow != nullptr) {
        Object* window = mainWindow;
        setWatchedPointer(&mainWindow, nullptr);
        window->destroy(false);
    }
}

void TopLayer::setMainWindow(Window* window)
{
    if (mainWindow == window)
        return;
    if (auto* old = static_cast<Window*>(mainWindow); old != nullptr) {
        setWatchedPointer(&mainWindow, nullptr);
        destroyWindow(old);
    }
    setWatchedPointer(&mainWindow, window);
    if (window != nullptr) {
        addWindow(window);
        window->open();
    }
}
