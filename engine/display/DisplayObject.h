// DisplayObject: the part of the scene graph's display node that the application shell and
// the draws use: input over display trees, the event hook between a screen's two layers, and
// the owner operations of its render items and states.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/graphics/RenderOwner.h"

class InputEvent;
class MouseEvent;

// The answers here are the neutral ones of a node without children: nothing is consumed;
// as a render owner it has identity transforms, no bones, no mask and no custom vertices.
// The scene graph fills them in.
class DisplayObject : public EventDispatcher, public RenderOwner {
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
