/*
 * The pacing of frames is tested without waiting, because the pacer reads its time from a variable
 * that the tests move by hand. FramePacer measures how far its own clock lags behind and runs
 * whole steps to catch up, while VSyncPacer decides for each display refresh whether to post a
 * sync and whether to run the main thread. The frame rate is global and is reset around each
 * fixture test.
 */
#include "engine/platform/FramePacer.h"

#include "engine/core/FrameRate.h"

#include <gtest/gtest.h>

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override { resetFrameRateForTests(); }
    void TearDown() override { resetFrameRateForTests(); }

    // Declared before pacer, so it already has its value if the pacer asks for the time while
    // being constructed.
    std::int64_t now = 1000000;
    FramePacer pacer { [this] { return now; } };
};

struct CatchUpCase {
    int fps;
    std::int64_t lag;
    int steps;
    bool restarted;
};

class FramePacerCatchUpTest : public FramePacerTest, public ::testing::WithParamInterface<CatchUpCase> { };

TEST_P(FramePacerCatchUpTest, RunsTheCatchUpStepsThatTheLagAsksFor)
{
    const CatchUpCase& c = GetParam();
    setFrameRate(c.fps);
    // Puts the pacer's clock at the current time, so the advance on the next line is exactly the
    // lag under test.
    pacer.restart();
    now += c.lag;
    int closed = 0;
    int stepped = 0;
    int closedBeforeStep = 0;
    const int steps = pacer.catchUp([&] { ++closed; },
        [&] {
            // True only if the skipped frame for this step has been closed and none ahead of it.
            if (closed == stepped + 1)
                ++closedBeforeStep;
            ++stepped;
        });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(closed, c.steps);
    EXPECT_EQ(stepped, c.steps);
    EXPECT_EQ(closedBeforeStep, c.steps) << "every catch-up step closes its skipped frame first";
    if (c.restarted) {
        EXPECT_EQ(pacer.lagMicros(), 0) << "the clock restarts at now";
    }
}

// A step runs while at least half a period is missing. At 30 frames a period is 33333.3 us, so
// 16666 gives no step and 16667 gives one; 249999 gives seven, which leaves 16665.7. From 250000
// on, nothing is caught up and the clock restarts.
INSTANTIATE_TEST_SUITE_P(Lags, FramePacerCatchUpTest,
    ::testing::Values(CatchUpCase { 30, 200000, 6, false }, CatchUpCase { 30, 249999, 7, false },
        CatchUpCase { 30, 250000, 0, true }, CatchUpCase { 30, 900000, 0, true }, CatchUpCase { 30, 16666, 0, false },
        CatchUpCase { 30, 16667, 1, false }, CatchUpCase { 30, 0, 0, false }, CatchUpCase { 60, 249999, 15, false },
        CatchUpCase { 60, 8333, 0, false }, CatchUpCase { 60, 8334, 1, false }));

TEST_F(FramePacerTest, CatchUpAdvancesTheClockOnePeriodPerStep)
{
    setFrameRate(30);
    pacer.restart();
    now += 200000;
    // Empty callbacks are allowed; the clock still moves on.
    pacer.catchUp({}, {});
    // 6 periods of 33333.3 us were taken off 200000 us.
    EXPECT_LE(pacer.lagMicros(), 1);
    now += 33333;
    EXPECT_GE(pacer.lagMicros(), 33332);
}

TEST_F(FramePacerTest, ThirtyAdvancesMakeOneSecondExactly)
{
    setFrameRate(30);
    pacer.restart();
    // Periods cut to 33333 us would add up to only 999990 and leave a lag of 10, so the fraction
    // has to be carried along.
    for (int i = 0; i < 30; ++i)
        pacer.advance();
    now += 1000000;
    EXPECT_LE(pacer.lagMicros(), 1);
    // A clock that had run ahead would also read as no lag above. Ten more microseconds expose
    // that, since the lag must then grow by about ten.
    now += 10;
    EXPECT_GE(pacer.lagMicros(), 9);
    EXPECT_LE(pacer.lagMicros(), 11);
}

TEST_F(FramePacerTest, AClockAheadOfRealTimeReadsNoLag)
{
    pacer.restart();
    // The clock is now one period ahead of real time; the lag is held at zero instead of going
    // negative.
    pacer.advance();
    EXPECT_EQ(pacer.lagMicros(), 0);
    EXPECT_EQ(pacer.catchUp({}, {}), 0);
}

TEST(VSyncPacerTest, BelowFortyFiveFramesASecondPostsEverySecondRefresh)
{
    VSyncPacer pacer;
    std::vector<int> posted;
    std::vector<int> ticked;
    for (int refresh = 1; refresh <= 6; ++refresh) {
        const VSyncPacer::Tick tick = pacer.onRefresh(30.0f);
        if (tick.postVSync)
            posted.push_back(refresh);
        if (tick.runMainThread)
            ticked.push_back(refresh);
    }
    // At 30 frames the two jobs alternate: the main thread runs on odd refreshes and the sync is
    // posted on even ones.
    EXPECT_EQ(posted, (std::vector<int> { 2, 4, 6 }));
    EXPECT_EQ(ticked, (std::vector<int> { 1, 3, 5 }));
}

TEST(VSyncPacerTest, AtFortyFiveOrMorePostsEveryRefreshAndTicksEverySecond)
{
    for (float rate : { 45.0f, 60.0f }) {
        // A new pacer for each rate, because the count of refreshes carries over between calls.
        VSyncPacer pacer;
        std::vector<int> posted;
        std::vector<int> ticked;
        for (int refresh = 1; refresh <= 4; ++refresh) {
            const VSyncPacer::Tick tick = pacer.onRefresh(rate);
            if (tick.postVSync)
                posted.push_back(refresh);
            if (tick.runMainThread)
                ticked.push_back(refresh);
        }
        EXPECT_EQ(posted, (std::vector<int> { 1, 2, 3, 4 })) << rate;
        EXPECT_EQ(ticked, (std::vector<int> { 1, 3 })) << rate;
    }
}

} // namespace
