/*
 * Checks that a clock advanced by whole frames keeps exact time and that a pacer reading it never
 * falls behind.
 */
#include "engine/platform/SteppedClock.h"

#include "engine/core/FrameRate.h"
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

namespace {

class SteppedClockTest : public ::testing::Test {
protected:
    // The frame rate is process-wide and would otherwise carry over into later tests.
    void TearDown() override { resetFrameRateForTests(); }
};

TEST_F(SteppedClockTest, ThirtyStepsAtThirtyFramesASecondMakeOneSecondExactly)
{
    setFrameRate(30);
    SteppedClock clock;
    EXPECT_EQ(clock.micros(), SteppedClock::startMicros);
    for (int i = 0; i < 30; ++i)
        clock.step();
    // A step is 33333.33 microseconds; dropping the fraction each time would end at 999990, so the
    // remainder has to carry over.
    EXPECT_EQ(clock.micros(), SteppedClock::startMicros + 1000000);
    EXPECT_EQ(clock.timeValue().seconds, 2);
    EXPECT_EQ(clock.timeValue().microseconds, 0);
    clock.step();
    EXPECT_EQ(clock.timeValue().microseconds, 33333);
}

TEST_F(SteppedClockTest, APacerOnTheSteppedClockNeverCatchesUpWhateverTheRate)
{
    SteppedClock clock;
    // The pacer reads the clock by reference, so the clock is declared first and outlives it.
    FramePacer pacer([&clock] { return clock.micros(); });
    int catchUpSteps = 0;
    for (const int rate : { 30, 60, 20, 45 }) {
        setFrameRate(rate);
        for (int frame = 0; frame < 200; ++frame) {
            // The game thread's order: the pacer advances, then the drawn frame steps the clock.
            pacer.advance();
            clock.step();
            catchUpSteps += pacer.catchUp({}, [] {});
        }
    }
    EXPECT_EQ(catchUpSteps, 0);
    EXPECT_EQ(pacer.lagMicros(), 0);
}

} // namespace
