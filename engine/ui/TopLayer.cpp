#include "engine/ui/TopLayer.h"

#include "engine/ui/Window.h"

TopLayer::TopLayer()
{
    className = "TopLayer";
}

TopLayer::~TopLayer()
{
    releaseReferences();
}

void TopLayer::setMainWindow(Window* window)
{
    if (mainWindow == window)
        return;
    if (mainWindow != nullptr)
        mainWindow->destroy(true);
    setWatchedPointer(&mainWindow, window);
    if (window != nullptr)
        window->open();
}
