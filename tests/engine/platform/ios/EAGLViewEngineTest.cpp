/*
 * Feeds hand-made touches to the view's touch handlers and checks the input events that reach a
 * recording layer. The events wait in the application until frame() calls processInput and takes
 * what the layer recorded. Time comes from the fixture's own clock, which stands still until
 * advance() is called, so holding times are exact. The touch counter is a static of the view
 * class, so it is zeroed before each test.
 */
#include "engine/platform/ios/EAGLViewEngine.h"

#include "RecordingLayer.h"
#include "engine/graphics/ScreenMetrics.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

class EAGLViewEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        resetScreenMetricsForTests();
        // Points, pixels and logical units are one: distances in the tests are the view's.
        useUnitPixelScreen(1024, 768);
        EAGLViewEngine::activeTouchCount = 0;
        plugin = std::make_unique<DisplaylessPlugin>();
        app = std::make_unique<CorvaneApplication>();
        // The fixture keeps a plain pointer for reading the records and does not delete the layer
        // itself.
        layer = new RecordingLayer();
        app->setScreenLayer(layer);
        view.clock = [this] { return now; };
        now.seconds = 1000;
    }
    void TearDown() override
    {
        app.reset();
        plugin.reset();
        resetScreenMetricsForTests();
        resetPlatformForTests();
    }

    void advance(double seconds)
    {
        const auto micros = static_cast<std::int64_t>(seconds * 1000000.0);
        // Whole seconds are carried over: 900000 plus 250000 microseconds give 1150000, which
        // becomes one more second and 150000 microseconds.
        now.microseconds += micros;
        now.seconds += now.microseconds / 1000000;
        now.microseconds %= 1000000;
    }

    // View points (y downwards) of a screen point with y upwards.
    static HostTouch at(float x, float y, float previousX, float previousY)
    {
        HostTouch touch;
        touch.x = x;
        // Both y values are flipped against the 768-high screen: a screen y of 100 is 668 view
        // points from the top.
        touch.y = 768.0f - y;
        touch.previousX = previousX;
        touch.previousY = 768.0f - previousY;
        return touch;
    }

    void begin(float x, float y) { view.touchesBegan(std::vector<HostTouch> { at(x, y, x, y) }); }
    void move(float x, float y, float fromX, float fromY)
    {
        view.touchesMoved(std::vector<HostTouch> { at(x, y, fromX, fromY) });
    }
    void end(float x, float y) { view.touchesEnded(std::vector<HostTouch> { at(x, y, x, y) }); }

    std::vector<InputEvent> frame()
    {
        // Old records go before the input is processed, so the answer holds just the events that
        // this call delivers.
        layer->records.clear();
        app->processInput();
        return layer->taken();
    }

    TimeValue now;
    EAGLViewEngine view;
    std::unique_ptr<DisplaylessPlugin> plugin;
    std::unique_ptr<CorvaneApplication> app;
    RecordingLayer* layer = nullptr;
};

TEST_F(EAGLViewEngineTest, ViewPointsBecomeTheScreensLogicalUnitsWithYUp)
{
    // A 1024 x 768 screen is 480 x 360 logical units, the size the layers' cameras show.
    resetScreenMetricsForTests();
    setPendingScreenSize(1024, 768);
    applyPendingScreenSize();
    struct Case {
        float x;
        float y;
        float unitsX;
        float unitsY;
    };
    // In the last row view y 700 lies 68 above the bottom edge and becomes 68 * 360 / 768 = 31.875
    // units, while x 100 becomes 46.875.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 360.0f },
        { 1024.0f, 768.0f, 480.0f, 0.0f },
        { 512.0f, 384.0f, 240.0f, 180.0f },
        { 100.0f, 700.0f, 100.0f * 480.0f / 1024.0f, 68.0f * 360.0f / 768.0f },
    };
    for (const Case& c : cases) {
        const std::array<float, 2> at = view.convertPoint(c.x, c.y);
        EXPECT_FLOAT_EQ(at[0], c.unitsX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(at[1], c.unitsY) << c.x << ", " << c.y;
    }
}

TEST_F(EAGLViewEngineTest, TwoQuickTapsCountOneThenTwo)
{
    begin(100, 100);
    advance(0.05);
    end(100, 100);
    // The second tap starts 0.1 seconds after the first ended and one point beside it, near enough
    // to raise the count to 2.
    advance(0.1);
    begin(101, 100);
    advance(0.05);
    end(101, 100);
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].phase, InputEvent::TOUCH_BEGAN);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_TAPPED);
    EXPECT_EQ(records[1].count, 1);
    EXPECT_EQ(records[2].phase, InputEvent::TOUCH_BEGAN);
    EXPECT_EQ(records[3].phase, InputEvent::TOUCH_TAPPED);
    EXPECT_EQ(records[3].count, 2);
    EXPECT_FLOAT_EQ(records[3].x, 101.0f);
    EXPECT_FLOAT_EQ(records[3].y, 100.0f);
}

TEST_F(EAGLViewEngineTest, ASlowTouchEndsWithoutATap)
{
    begin(100, 100);
    // A quarter of a second is too long for a tap, while the 0.05 seconds used in other tests
    // still make one.
    advance(0.25);
    end(100, 100);
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_ENDED);
    EXPECT_EQ(records[1].count, 0);
}

TEST_F(EAGLViewEngineTest, TheSecondMoveThreePointsAwayMakesTheTouchNoTap)
{
    begin(100, 100);
    move(103, 100, 100, 100);
    // This step is one point long but ends four points from where the touch began, and the touch
    // then ends with count 0.
    move(104, 100, 103, 100);
    advance(0.05);
    end(104, 100);
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 3u) << "the first move gives no record";
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_MOVED);
    EXPECT_EQ(records[2].phase, InputEvent::TOUCH_ENDED);
    EXPECT_EQ(records[2].count, 0);
}

TEST_F(EAGLViewEngineTest, ASingleMoveStillEndsAsATap)
{
    begin(100, 100);
    // Five points in a single move go further than the two moves of the test before, yet the touch
    // stays a tap.
    move(105, 100, 100, 100);
    advance(0.05);
    end(105, 100);
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_TAPPED);
    EXPECT_EQ(records[1].count, 1);
}

TEST_F(EAGLViewEngineTest, MovesOfOneFrameMergeIntoOneRecordPerFinger)
{
    begin(100, 100);
    move(101, 100, 100, 100);
    move(104, 102, 101, 100);
    move(110, 105, 104, 102);
    std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_MOVED);
    // The first move is left out of the sum: the other two add 3 + 6 = 9 across and 2 + 3 = 5 up.
    EXPECT_FLOAT_EQ(records[1].dx, 9.0f);
    EXPECT_FLOAT_EQ(records[1].dy, 5.0f);
    EXPECT_FLOAT_EQ(records[1].x, 110.0f);
    // The next frame starts a new move record.
    move(112, 105, 110, 105);
    records = frame();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].dx, 2.0f);
}

TEST_F(EAGLViewEngineTest, ANinthFingerReusesSlotSeven)
{
    std::vector<HostTouch> touches;
    for (int i = 0; i < 9; ++i)
        touches.push_back(at(50.0f * static_cast<float>(i), 100, 50.0f * static_cast<float>(i), 100));
    // The slots run from 0 to 7, so the ninth finger shares the last one, but the counter still
    // reaches 9.
    view.touchesBegan(touches);
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[7].index, 7);
    EXPECT_EQ(records[8].index, 7);
    EXPECT_EQ(EAGLViewEngine::activeTouchCount, 9);
}

TEST_F(EAGLViewEngineTest, PressureInPlaceGivesPhaseFour)
{
    begin(100, 100);
    HostTouch pressed = at(100, 100, 100, 100);
    // Force is reported as a share of the maximum: 3 / 6 = 0.5.
    pressed.force = 3.0f;
    pressed.maximumForce = 6.0f;
    view.touchesMoved(std::vector<HostTouch> { pressed });
    const std::vector<InputEvent> records = frame();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_PRESSURE_CHANGED);
    EXPECT_FLOAT_EQ(records[1].force, 0.5f);
}

TEST_F(EAGLViewEngineTest, NoApplicationMeansNoRecordsAndNoFingerChange)
{
    // The view is inspected directly below, because frame() would use the application that is
    // gone.
    app.reset();
    begin(100, 100);
    EXPECT_FALSE(view.fingers[0].active);
    EXPECT_EQ(EAGLViewEngine::activeTouchCount, 0);
}

} // namespace
