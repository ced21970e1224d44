// TopLayer: the layer drawn last, above every screen: alerts, messages and the main window.
#pragma once

#include "engine/display/Layer2D.h"

class Window;

class TopLayer : public Layer2D {
public:
    TopLayer();
    ~TopLayer() override;

    // Replaces the main window: the old one is destroyed through the layer, the new one is
    // added and opened (animated, at its own level). Null only releases the old one.
    virtual void setMainWindow(Window* window);
    Window* getMainWindow() const { return mainWindow.get(); }

    // Owned (destroyed with the layer); watched: reads null once the window died.
    WeakPointer<Window> mainWindow;
    // The pointer sprite, built only when the pointer object's cursor is enabled; none here.
    DisplayObject* pointerSprite = nullptr;
};
