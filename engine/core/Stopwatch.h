// Stopwatch and the wall-clock readings: elapsed time in seconds, milliseconds, microseconds.
//
// The game thread's fixed-step loop uses a Stopwatch as its simulated clock: the elapsed
// microseconds say how far real time is ahead of the simulated time, and every update step
// moves the start forward by one frame time with `advanceStart`. A Stopwatch measures with
// the monotonic clock, so a change of the system's time of day cannot stall or rush the loop;
// the `currentTime*` readings are the wall-clock time of day.
#pragma once

#include <cstdint>

// A time as whole seconds and microseconds.
struct TimeValue {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

// The wall-clock time of day (seconds since 1970).
TimeValue currentTimeval();
// seconds x 1000000 + microseconds.
std::int64_t currentTimeMicros();
std::int64_t currentTimeSeconds();
// seconds x 1000 + microseconds / 1000 (truncated).
std::int64_t currentTimeMillis();

class Stopwatch {
public:
    // Starts now.
    Stopwatch();

    // Starts again now.
    void reset();

    // Time since the start; 0 while the start lies ahead of now (see `advanceStart`).
    float getElapsedSeconds();
    // Truncated to 32 bits: it wraps after about 49 days.
    std::uint32_t getElapsedMilliseconds();
    // Truncated to 32 bits: it wraps after about 71 minutes.
    std::uint32_t getElapsedMicroseconds();

    // Moves the start by `microseconds` (forward when positive). Moving it back before the
    // clock's zero gives a start of zero.
    void advanceStart(std::int32_t microseconds);

    const TimeValue& start() const { return start_; }
    void setStart(TimeValue start) { start_ = start; }
    // The reading of the last getElapsed* call.
    const TimeValue& lastReading() const { return lastReading_; }

    // The monotonic clock that stopwatches read.
    static TimeValue now();

private:
    // Microseconds from the start to a new reading, 0 when the start is not behind it.
    std::int64_t elapsedMicroseconds();

    TimeValue lastReading_;
    TimeValue start_;
};

// The stopwatch started at process start (during static initialisation).
Stopwatch& startupStopwatch();
