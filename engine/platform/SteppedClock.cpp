/*
 * Advances a microsecond counter by one frame period per step and splits its reading into seconds
 * and microseconds.
 */
#include "engine/platform/SteppedClock.h"

#include "engine/core/FrameRate.h"

#include <cmath>

void SteppedClock::step()
{
    const double period = static_cast<double>(frameTimeMicros()) + fraction_;
    const double whole = std::floor(period);
    // A period of 16666.75 adds 16666 and carries 0.75.
    fraction_ = period - whole;
    micros_.fetch_add(static_cast<std::int64_t>(whole), std::memory_order_acq_rel);
}

TimeValue SteppedClock::timeValue() const
{
    constexpr std::int64_t microsPerSecond = 1000000;
    const std::int64_t reading = micros();
    return { reading / microsPerSecond, reading % microsPerSecond };
}
