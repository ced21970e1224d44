#include "engine/display/DisplayObject.h"

DisplayObject::DisplayObject()
{
    className = "DisplayObject";
}

DisplayObject::~DisplayObject() = default;

bool DisplayObject::captureTouch(InputEvent* record)
{
    (void)record;
    return true;
}

bool DisplayObject::handleTouch(InputEvent* record)
{
    (void)record;
    return true;
}

bool DisplayObject::dispatchInputToChildren(MouseEvent* event)
{
    (void)event;
    return true;
}

void DisplayObject::onEvent(Event* event)
{
    (void)event;
}
