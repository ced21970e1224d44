// FramePacer: the fixed-step clock of the game thread, its catch-up rule, and the posting
// rule of the display's refresh ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// The game thread's simulated clock runs one frame period per update step. The lag is how far
// real time is ahead of it; after a drawn step, steps whose frames are not drawn catch the
// lag up while it exceeds half a period. A lag of 250 ms or more (a stall, a debugger, a
// slow device) restarts the clock instead, which bounds the catch-up to 7 steps at 30 frames
// a second and 15 at 60. Running ahead of real time gives a lag of 0: the display, not this
// clock, holds a fast machine back.
//
// The clock is injected so that tests drive the rules without sleeping. `restart` may come
// from the main thread (the application becoming active) while the game thread advances and
// reads the clock; a small lock keeps the start consistent (never held during the catch-up
// callbacks).
class FramePacer {
public:
    // Monotonic microseconds.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t resetLagMicros = 250000;

    // Without a clock the monotonic clock of the stopwatches is read. Starts now.
    explicit FramePacer(Clock clock = {});

    // The simulated clock starts again at now.
    void restart();
    // Moves the simulated clock by one frame period (the current frame rate's).
    void advance();
    // Whole microseconds that real time is ahead of the simulated clock; 0 when behind.
    std::int64_t lagMicros() const;
    // The simulated clock's reading (microseconds of the clock).
    std::int64_t startMicros() const;
    // Replaces the clock (tests); an empty one reads the monotonic clock again. The
    // simulated clock keeps its reading.
    void setClock(Clock clock);

    // Runs the catch-up of one drawn step: with a lag of `resetLagMicros` or more, restarts
    // the clock and runs nothing; otherwise, while the remaining lag exceeds half a period,
    // calls `closeSkippedFrame`, lowers the lag by a period, advances the clock and calls
    // `step`. Returns the number of catch-up steps.
    int catchUp(const std::function<void()>& closeSkippedFrame, const std::function<void()>& step);

private:
    std::int64_t now() const;

    Clock clock_;
    mutable std::mutex lock_;
    std::int64_t startMicros_ = 0;
    // Sub-microsecond remainder of the advances, so 30 advances make one second exactly.
    double startFraction_ = 0.0;
};

// The posting rule of the display's refresh callback: below 45 frames a second the frame
// signal goes out on every second refresh (2, 4, 6, ...), at 45 or more on every refresh;
// the main-thread tick runs on refreshes 1, 3, 5, ... whatever the rate.
class VSyncPacer {
public:
    struct Tick {
        bool postVSync = false;
        bool runMainThread = false;
    };

    Tick onRefresh(float frameRate);
    void reset();

private:
    bool postToggle_ = true;
    bool mainToggle_ = false;
};
