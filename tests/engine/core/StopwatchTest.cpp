/*
 * Checks a stopwatch that keeps its start as seconds plus microseconds and derives elapsed time
 * from the current clock, along with the wall clock functions beside it. Start times are set or
 * shifted directly where exact results are needed; where real time passes, only bounds are tested,
 * so a slow machine does not fail them.
 */
#include "engine/core/Stopwatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Stopwatch, AdvanceStartBorrowsAndCarriesSeconds)
{
    struct Case {
        TimeValue start;
        std::int32_t amount;
        TimeValue expected;
    };
    // In the first row 100000 - 250000 is -150000, so one second is borrowed: 9 s and 850000. The
    // second row has no second to borrow from and stops at zero. Carrying works the other way:
    // 900000 + 250000 gives 11 s and 150000.
    const Case cases[] = {
        { { 10, 100000 }, -250000, { 9, 850000 } },
        { { 0, 100000 }, -250000, { 0, 0 } },
        { { 10, 250000 }, -250000, { 10, 0 } },
        { { 10, 250000 }, -2250000, { 8, 0 } },
        { { 10, 900000 }, 250000, { 11, 150000 } },
        { { 10, 0 }, 3000000, { 13, 0 } },
        { { 10, 999999 }, 1, { 11, 0 } },
    };
    for (const Case& c : cases) {
        Stopwatch watch;
        watch.setStart(c.start);
        watch.advanceStart(c.amount);
        EXPECT_EQ(watch.start().seconds, c.expected.seconds) << c.start.seconds << " " << c.amount;
        EXPECT_EQ(watch.start().microseconds, c.expected.microseconds) << c.start.seconds << " " << c.amount;
    }
}

TEST(Stopwatch, MeasuresElapsedTime)
{
    Stopwatch watch;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint32_t micros = watch.getElapsedMicroseconds();
    EXPECT_GE(micros, 20000U);
    EXPECT_GE(watch.getElapsedMilliseconds(), 20U);
    EXPECT_GE(watch.getElapsedSeconds(), 0.02f);
    EXPECT_LT(watch.getElapsedSeconds(), 30.0f);
}

TEST(Stopwatch, StartAheadOfNowReadsZeroInEveryUnit)
{
    // The game loop moves the start forward by a frame after every step, so it can run ahead.
    Stopwatch watch;
    // Puts the start 1.5 s into the future. Microseconds and milliseconds are unsigned, so a
    // negative difference would otherwise read as a huge time.
    watch.advanceStart(1500000);
    EXPECT_EQ(watch.getElapsedMicroseconds(), 0U);
    EXPECT_EQ(watch.getElapsedMilliseconds(), 0U);
    EXPECT_EQ(watch.getElapsedSeconds(), 0.0f);
}

TEST(Stopwatch, ResetStartsAgain)
{
    Stopwatch watch;
    // A start at zero makes the elapsed time very large, so the drop below one second shows that
    // reset really moved it.
    watch.setStart(TimeValue { 0, 0 });
    EXPECT_GT(watch.getElapsedSeconds(), 0.0f);
    watch.reset();
    EXPECT_LT(watch.getElapsedSeconds(), 1.0f);
    EXPECT_GE(watch.lastReading().seconds, watch.start().seconds);
}

TEST(Clock, WallClockReadingsAgree)
{
    const std::int64_t seconds = currentTimeSeconds();
    const std::int64_t millis = currentTimeMillis();
    const std::int64_t micros = currentTimeMicros();
    EXPECT_GT(seconds, 1600000000);
    // The clocks are read one after the other and may fall on two sides of a second, hence the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(millis / 1000), static_cast<double>(seconds), 2.0);
    EXPECT_NEAR(static_cast<double>(micros / 1000000), static_cast<double>(seconds), 2.0);
    EXPECT_LT(currentTimeval().microseconds, 1000000);
}

TEST(Clock, StartupStopwatchStartedBeforeTheTests)
{
    EXPECT_LE(startupStopwatch().start().seconds, Stopwatch::now().seconds);
}

} // namespace
