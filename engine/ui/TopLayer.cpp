#include "engine/ui/TopLayer.h"

#include "engine/ui/Window.h"

TopLayer::TopLayer()
{
    className = "TopLayer";
}

TopLayer::~TopLayer()
{
    // The main window is part of the layer and goes with it.
    if (Window* window = mainWindow.get(); window != nullptr) {
        mainWindow.reset();
        destroyWindow(window);
    }
}

void TopLayer::setMainWindow(Window* window)
{
    if (mainWindow.get() == window)
        return;
    if (Window* old = mainWindow.get(); old != nullptr) {
        mainWindow.reset();
        destroyWindow(old);
    }
    mainWindow.set(window);
    if (window != nullptr) {
        addWindow(window);
        window->open(true, -1);
    }
}
