/*
 * Stamps a new record from one clock reading so both fields agree.
 */
#include "engine/core/InputEvent.h"

#include "engine/core/Stopwatch.h"

InputEvent::InputEvent()
{
    stampNow();
}

void InputEvent::stampNow()
{
    const TimeValue now = currentTimeval();
    seconds = now.seconds;
    microseconds = now.microseconds;
}
