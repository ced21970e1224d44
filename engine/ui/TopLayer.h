// TopLayer: the layer drawn last, above every screen: alerts, messages, the main window and
// the focus highlight of key and game-pad navigation.
#pragma once

#include "engine/display/Layer2D.h"

class Window;

class TopLayer : public Layer2D {
public:
    TopLayer();
    ~TopLayer() override;

    // Replaces the main window: the old one is taken off (and destroyed later), the new one
    // is kept and opened. Null leaves no main window.
    virtual void setMainWindow(Window* window);

    // After each frame's updates the focus highlight follows the focused control.
    void onLayersUpdated(Event* event);

    // Owned (destroyed with the layer); watched: reads null once the window died.
    Object* mainWindow = nullptr;
    // The pointer sprite, built only when the pointer object's cursor is enabled; none here.
    DisplayObject* pointerSprite = nullptr;
};
