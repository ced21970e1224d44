/*
 * Feeds screen sizes, aspect limits and device hooks into the shared screen metrics and checks the
 * viewport, stage size and scales that result. A size is first stored as pending and takes effect
 * only when it is applied, so hooks are installed before that step. Once graphics are ready,
 * applying also waits for a surface transition that another thread signals. The fixture resets
 * metrics and engine globals on both sides of a test.
 */
#include "engine/graphics/ScreenMetrics.h"

#include "engine/core/EngineGlobals.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEvents.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class ScreenMetricsTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetScreenMetricsForTests();
        resetEngineGlobalsForTests();
    }
    void TearDown() override
    {
        resetScreenMetricsForTests();
        resetEngineGlobalsForTests();
        GlobalEvents::resetForTests();
    }
};

TEST_F(ScreenMetricsTest, LetterboxesARotatedWideScreen)
{
    ScreenMetricsHooks hooks;
    hooks.viewRotationAngle = [] { return 90.0f; };
    setScreenMetricsHooks(hooks);
    setPendingScreenSize(2436, 1125);
    applyPendingScreenSize();
    setAspectLimits(1.0f, 2.0f);
    const ScreenMetrics& m = screenMetrics();
    // 2436 / 1125 is about 2.17 and exceeds the limit of 2, so the width becomes 1125 * 2 = 2250
    // and the rest is split into margins of (2436 - 2250) / 2 = 93.
    EXPECT_EQ(m.screenViewport, (std::array<std::int32_t, 4> { 93, 0, 2250, 1125 }));
    EXPECT_FLOAT_EQ(m.baseStageWidth, 480.0f);
    EXPECT_FLOAT_EQ(m.baseStageHeight, 960.0f);
    // The quarter turn swaps the base stage of 480 x 960. The content scale is then 2250 / 960 =
    // 2.34375.
    EXPECT_FLOAT_EQ(m.stageWidth, 960.0f);
    EXPECT_FLOAT_EQ(m.stageHeight, 480.0f);
    EXPECT_FLOAT_EQ(m.stageScaleX, 1.171875f);
    EXPECT_FLOAT_EQ(m.stageScaleY, 4.6875f);
    EXPECT_FLOAT_EQ(m.contentScale, 2.34375f);
}

// At namespace scope because the listener is a plain function and cannot capture a local counter.
int screenChanges = 0;
void countScreenChange(Event*)
{
    ++screenChanges;
}

TEST_F(ScreenMetricsTest, PortraitPhoneSwitchesOnTheDoubleResolutionFlagOnly)
{
    ScreenMetricsHooks hooks;
    hooks.deviceScore = [] { return 600; };
    setScreenMetricsHooks(hooks);
    screenChanges = 0;
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(&countScreenChange));
    setPendingScreenSize(750, 1334);
    applyPendingScreenSize();
    const ScreenMetrics& m = screenMetrics();
    EXPECT_EQ(m.screenViewport, (std::array<std::int32_t, 4> { 0, 0, 750, 1334 }));
    EXPECT_FLOAT_EQ(m.stageWidth, 320.0f);
    // The scale is 750 / 320 = 2.34375, and 1334 / 2.34375 gives 569.17.
    EXPECT_NEAR(m.stageHeight, 569.17f, 0.01f);
    EXPECT_FLOAT_EQ(m.contentScale, 2.34375f);
    EXPECT_TRUE(graphicsFlag(GRAPHICS_FLAG_2));
    EXPECT_FALSE(graphicsFlag(GRAPHICS_FLAG_3));
    EXPECT_EQ(screenChanges, 1);
    GlobalEvents::removeEventListener(GlobalEvent::screenResized, Functor(&countScreenChange));
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 750, 1334 }));
}

TEST_F(ScreenMetricsTest, NeverAppliesAnEmptySize)
{
    setPendingScreenSize(0, 0);
    applyPendingScreenSize();
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 0, 0 }));
    EXPECT_FLOAT_EQ(screenMetrics().stageWidth, 320.0f);
}

TEST_F(ScreenMetricsTest, WaitsForATransitionOnceGraphicsAreReady)
{
    setPendingScreenSize(100, 100);
    applyPendingScreenSize();
    setGraphicsReady(true);
    setPendingScreenSize(200, 100);
    applyPendingScreenSize();
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 100, 100 })) << "no transition announced";
    setResizeRequested();
    // Applying blocks until the surface is signalled, so it needs its own thread. The test signals
    // only after that thread reports that it is waiting.
    std::thread render([] { applyPendingScreenSize(); });
    while (!isWaitingForSurfaceResize())
        std::this_thread::yield();
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 100, 100 }));
    signalSurfaceResized();
    render.join();
    EXPECT_EQ(getScreenSize(), (std::array<std::int32_t, 2> { 200, 100 }));
}

TEST_F(ScreenMetricsTest, KeepsTheViewportWhileTheAspectIsInsideTheLimits)
{
    setPendingScreenSize(1000, 1500);
    applyPendingScreenSize();
    setAspectLimits(1.0f, 2.0f);
    // 1500 / 1000 = 1.5 lies between the limits, so recomputing must not shift or shrink the
    // viewport.
    const auto first = screenMetrics().screenViewport;
    updateScreenMetrics();
    EXPECT_EQ(screenMetrics().screenViewport, first);
}

} // namespace
