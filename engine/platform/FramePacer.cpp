/*
 * Measures how far real time has run ahead of a clock that moves one frame period per advance, and
 * runs extra steps to close the gap. Clock reads happen outside the lock, since the clock is a
 * caller's function and the mutex is not recursive. Separately, VSyncPacer turns display refreshes
 * into frame and main-thread ticks with two toggles.
 */
#include "engine/platform/FramePacer.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Stopwatch.h"

#include <cmath>

FramePacer::FramePacer(Clock clock)
    : clock_(std::move(clock))
{
    restart();
}

std::int64_t FramePacer::now() const
{
    Clock clock;
    {
        std::lock_guard<std::mutex> hold(lock_);
        clock = clock_;
    }
    if (clock)
        return clock();
    const TimeValue reading = Stopwatch::now();
    return reading.seconds * 1000000 + reading.microseconds;
}

void FramePacer::restart()
{
    // Read before locking, because now() takes the same lock.
    const std::int64_t start = now();
    std::lock_guard<std::mutex> hold(lock_);
    startMicros_ = start;
    startFraction_ = 0.0;
}

void FramePacer::advance()
{
    std::lock_guard<std::mutex> hold(lock_);
    // A period of 33333.25 adds 33333 and carries 0.25, so the fourth advance adds 33334.
    const double period = static_cast<double>(frameTimeMicros()) + startFraction_;
    const double whole = std::floor(period);
    startMicros_ += static_cast<std::int64_t>(whole);
    startFraction_ = period - whole;
}

std::int64_t FramePacer::lagMicros() const
{
    const std::int64_t reading = now();
    std::lock_guard<std::mutex> hold(lock_);
    const std::int64_t lag = reading - startMicros_;
    return lag > 0 ? lag : 0;
}

std::int64_t FramePacer::startMicros() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return startMicros_;
}

void FramePacer::setClock(Clock clock)
{
    std::lock_guard<std::mutex> hold(lock_);
    clock_ = std::move(clock);
}

int FramePacer::catchUp(const std::function<void()>& closeSkippedFrame, const std::function<void()>& step)
{
    const std::int64_t measured = lagMicros();
    if (measured >= resetLagMicros) {
        restart();
        return 0;
    }
    const double period = static_cast<double>(frameTimeMicros());
    double lag = static_cast<double>(measured);
    int steps = 0;
    // With a period of 20000 and a lag of 45000, two steps leave 5000, under half a period. The
    // lag is not measured again here, so time spent in the callbacks counts at the next call.
    while (lag > period * 0.5) {
        if (closeSkippedFrame)
            closeSkippedFrame();
        lag -= period;
        advance();
        if (step)
            step();
        ++steps;
    }
    return steps;
}

VSyncPacer::Tick VSyncPacer::onRefresh(float frameRate)
{
    Tick tick;
    // The toggle starts true, so at 30 frames a second refresh 1 is held back and refresh 2 posts.
    // It flips at every rate, which keeps the alternation through rate changes.
    const bool oldPost = postToggle_;
    postToggle_ = !postToggle_;
    tick.postVSync = !(frameRate < 45.0f && oldPost);
    mainToggle_ = !mainToggle_;
    tick.runMainThread = mainToggle_;
    return tick;
}

void VSyncPacer::reset()
{
    postToggle_ = true;
    mainToggle_ = false;
}
