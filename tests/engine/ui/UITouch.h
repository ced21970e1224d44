// Touch records and whole frame updates for the toolkit tests that drive controls by hand.
#pragma once

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"

#include <cstdint>

// A touch record of the phase at (x, y) for the finger.
inline InputEvent touch(std::uint16_t phase, float x, float y, std::int16_t finger = 1)
{
    InputEvent record;
    record.phase = phase;
    record.x = x;
    record.y = y;
    record.index = finger;
    return record;
}

// Sends the per-frame update event `count` times.
inline void frames(int count)
{
    for (int i = 0; i < count; ++i)
        GlobalEvents::dispatch(GlobalEvent::updateEvent);
}
