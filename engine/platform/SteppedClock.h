// SteppedClock: the clock of a repeatable run, which moves by one update step per drawn frame.
#pragma once

#include "engine/core/Stopwatch.h"

#include <atomic>
#include <cstdint>

// A headless scripted run reads this clock where the others read the real one (the frame
// pacer, the touch and pointer time stamps), so that every drawn frame is exactly one update
// step later than the one before: no catch-up step runs, and the same frame shows the same
// picture in every run. Only one thread steps it (the game thread, before each frame's input
// phase); any thread reads it.
class SteppedClock {
public:
    // Where every run's clock starts (microseconds): the same in every run, and not 0, which
    // reads as "no time" to some time stamps.
    static constexpr std::int64_t startMicros = 1000000;

    // Moves the reading by one frame period (the current frame rate's); the sub-microsecond
    // remainders carry, so 30 steps at 30 frames a second make one second exactly.
    void step();
    std::int64_t micros() const { return micros_.load(std::memory_order_acquire); }
    TimeValue timeValue() const;

private:
    std::atomic<std::int64_t> micros_ { startMicros };
    double fraction_ = 0.0;
};
