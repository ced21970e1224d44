// TopLayer: the layer drawn last, above every screen: alerts, messages, the main window and
// the focus highlight of key and game-pad navigation.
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

    // After each frame's updates the focus highlight follows the focused control.
    void onLayersUpdated(Event* event);

    // Owned (destroyed with the layer); watched: reads null once the window died.
    WeakPointer<Window> mainWindow;
    // The pointer sprite, built only when the pointer object's cursor is enabled; none here.
    DisplayObject* pointerSprite = nullptr;
};
