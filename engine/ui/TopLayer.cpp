#include "engine/ui/TopLayer.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/ui/FocusHighlight.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Window.h"

TopLayer::TopLayer()
{
    className = "TopLayer";
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(this, &TopLayer::onLayersUpdated));
    // The one focus highlight becomes this layer's child and stays above its windows.
    FocusHighlight* highlight = FocusManager::adoptFocusHighlight();
    addChild(highlight);
    addOverlay(highlight);
    restackOverlays();
}

void TopLayer::onLayersUpdated(Event* event)
{
    (void)event;
    FocusManager::refreshFocusHighlight();
}

TopLayer::~TopLayer()
{
    GlobalEvents::removeEventListener(GlobalEvent::layersUpdated, Functor(this, &TopLayer::onLayersUpdated));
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
