#include "engine/core/Event.h"

Event::~Event() = default;

void MouseEvent::copyFrom(const MouseEvent& other)
{
    type = other.type;
    data = other.data;
    button = other.button;
    x = other.x;
    y = other.y;
    previousX = other.previousX;
    previousY = other.previousY;
    startX = other.startX;
    startY = other.startY;
}
