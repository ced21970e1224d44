// A mouse click as the pointer makes it: over the middle of the target, then the press, the click
// and the release there, each handed to the layer as the platform's input would be.
#pragma once

#include "engine/core/InputEvent.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer2D.h"

#include <array>
#include <cstdint>

inline void clickWithMouse(Layer2D& layer, DisplayObject& target)
{
    const std::array<float, 2> at = target.localToGlobal(false, target.width / 2.0f, target.height / 2.0f);
    for (const std::uint16_t phase :
        { InputEvent::POINTER_HOVER, InputEvent::POINTER_DOWN, InputEvent::POINTER_CLICK, InputEvent::POINTER_UP }) {
        InputEvent record;
        record.kind = InputEvent::MOUSE;
        record.phase = phase;
        record.count = 1;
        record.index = 0;
        record.x = at[0];
        record.y = at[1];
        layer.handleTouch(&record);
    }
}
