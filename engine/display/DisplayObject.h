// DisplayObject: the part of the scene graph's display node that the application shell
// drives: input over display trees and the event hook between a screen's two layers.
#pragma once

#include "engine/core/EventDispatcher.h"

class InputEvent;
class MouseEvent;

// The answers here are the neutral ones of a node without children: nothing is consumed.
// The scene graph fills them in.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Each returns false when the input was consumed.
    virtual bool captureTouch(InputEvent* record);
    virtual bool handleTouch(InputEvent* record);
    virtual bool dispatchInputToChildren(MouseEvent* event);
    // Hears the events of the other layer of the same screen.
    virtual void onEvent(Event* event);
};
