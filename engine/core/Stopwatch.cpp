// Stopwatch and the wall-clock readings: elapsed time in seconds, milliseconds, microseconds.
#include "engine/core/Stopwatch.h"

#include <sys/time.h>

#include <ctime>

namespace {

constexpr std::int64_t microsPerSecond = 1000000;

} // namespace

TimeValue currentTimeval()
{
    // Both fields come from one call, so they belong to the same instant.
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return TimeValue { static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_usec) };
}

std::int64_t currentTimeMicros()
{
    const TimeValue now = currentTimeval();
    return now.seconds * microsPerSecond + now.microseconds;
}

std::int64_t currentTimeSeconds()
{
    return currentTimeval().seconds;
}

std::int64_t currentTimeMillis()
{
    const TimeValue now = currentTimeval();
    return now.seconds * 1000 + static_cast<std::int64_t>(static_cast<double>(now.microseconds) * 0.001);
}

TimeValue Stopwatch::now()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds are cut to microseconds, which keeps the field in 0 to 999999 as the carry
    // arithmetic expects.
    return TimeValue { static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_nsec / 1000) };
}

Stopwatch::Stopwatch()
    : start_(now())
{
}

void Stopwatch::reset()
{
    start_ = now();
}

std::int64_t Stopwatch::elapsedMicroseconds()
{
    lastReading_ = now();
    if (lastReading_.seconds > start_.seconds) {
        // The microsecond difference may be negative and is made up by the seconds: from 5 s
        // 900000 to 7 s 100000 gives 2000000 + 100000 - 900000 = 1200000.
        return (lastReading_.seconds - start_.seconds) * microsPerSecond + lastReading_.microseconds
            - start_.microseconds;
    }
    if (lastReading_.seconds == start_.seconds && lastReading_.microseconds > start_.microseconds) {
        return lastReading_.microseconds - start_.microseconds;
    }
    return 0;
}

float Stopwatch::getElapsedSeconds()
{
    return static_cast<float>(static_cast<double>(elapsedMicroseconds()) * 0.000001);
}

std::uint32_t Stopwatch::getElapsedMilliseconds()
{
    // Converted through a 64-bit integer because that narrows to 32 bits by wrapping, whereas
    // converting a double beyond the range directly would be undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(elapsedMicroseconds()) * 0.001));
}

std::uint32_t Stopwatch::getElapsedMicroseconds()
{
    return static_cast<std::uint32_t>(elapsedMicroseconds());
}

void Stopwatch::advanceStart(std::int32_t microseconds)
{
    if (microseconds >= 0) {
        start_.microseconds += microseconds;
        // Carries whole seconds: 3 s 990000 moved by 16667 gives 1006667, which becomes 4 s 6667.
        if (start_.microseconds >= microsPerSecond) {
            start_.seconds += start_.microseconds / microsPerSecond;
            start_.microseconds %= microsPerSecond;
        }
        return;
    }
    // Widened before the negation, since the smallest int32 has no positive counterpart.
    const std::int64_t amount = -static_cast<std::int64_t>(microseconds);
    // Borrows seconds until the amount can be taken off. Moving 2 s 300000 back by 1500000 borrows
    // twice, to 0 s 2300000, and leaves 0 s 800000.
    while (start_.microseconds < amount && start_.seconds > 0) {
        start_.seconds -= 1;
        start_.microseconds += microsPerSecond;
    }
    if (start_.microseconds < amount) {
        start_ = TimeValue {};
        return;
    }
    start_.microseconds -= amount;
}

// Created on the first call, so static initialisers that run earlier than the one below can use it
// too.
Stopwatch& startupStopwatch()
{
    static Stopwatch stopwatch;
    return stopwatch;
}

namespace {

// Starts the startup stopwatch during static initialisation at the latest.
[[maybe_unused]] const Stopwatch& startupStopwatchStarted = startupStopwatch();

} // namespace
