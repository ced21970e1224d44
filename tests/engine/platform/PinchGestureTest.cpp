/*
 * Feeds touch frames to the pinch recogniser and checks the shared PinchValues and the phases that
 * reach a recording layer. Touches are written as finger, phase, x, y and milliseconds. Two
 * fingers down make a pinch active, but it counts as started only once their distance has changed
 * enough.
 */
#include "engine/platform/PinchGesture.h"

#include "GestureTestSupport.h"

namespace {

using Seen = GestureRecordingLayer::Seen;
constexpr int began = InputEvent::TOUCH_BEGAN;
constexpr int moved = InputEvent::TOUCH_MOVED;

std::vector<int> pinches(const std::vector<Seen>& all)
{
    std::vector<int> result;
    for (const Seen& entry : all) {
        if (entry.phase == 23 || entry.phase == 24)
            result.push_back(entry.phase);
    }
    return result;
}

TEST_F(GestureTest, TwoTimelyFingersStartTrackingAtTheirDistance)
{
    frame({ { 0, began, 100, 100, 0 }, { 1, began, 140, 130, 50 } });
    const PinchValues& pinch = PinchValues::instance();
    EXPECT_TRUE(pinch.pinchActive);
    EXPECT_FALSE(pinch.pinchStarted);
    // The fingers are 40 and 30 points apart on the two axes, so the distance is sqrt(1600 + 900)
    // = 50.
    EXPECT_FLOAT_EQ(pinch.pinchStartDistance, 50.0f);
    EXPECT_FLOAT_EQ(pinch.pinchCentreX, 120.0f);
    EXPECT_FLOAT_EQ(pinch.pinchCentreY, 115.0f);
}

TEST_F(GestureTest, SpreadingBeyondTheThresholdReportsEachFramesDirection)
{
    frame({ { 0, began, 0, 0, 0 }, { 1, began, 100, 0, 10 } });
    frame({ { 1, moved, 103, 0, 20 } });
    EXPECT_TRUE(pinches(seen()).empty()) << "3 points is below the threshold";
    frame({ { 1, moved, 110, 0, 30 } });
    frame({ { 1, moved, 104, 0, 40 } });
    frame({ { 1, moved, 104, 0, 50 } });
    // From 100 to 110 the fingers spread, giving 24; from 110 to 104 they close, giving 23. The
    // last frame repeats 104 and reports nothing, so the delta stays at 104 - 110 = -6.
    EXPECT_EQ(pinches(seen()), (std::vector<int> { 24, 23 }));
    const PinchValues& pinch = PinchValues::instance();
    EXPECT_TRUE(pinch.pinchStarted);
    EXPECT_FLOAT_EQ(pinch.pinchDelta, -6.0f);
    EXPECT_FLOAT_EQ(pinch.pinchDistance, 104.0f);
}

TEST_F(GestureTest, LiftingAFingerOrAThirdFingerDownEndsThePinch)
{
    struct Case {
        const char* what;
        Touch ending;
    };
    const Case cases[]
        = { { "lift", { 0, InputEvent::TOUCH_ENDED, 0, 0, 30 } }, { "third finger", { 2, began, 50, 50, 30 } } };
    for (const Case& entry : cases) {
        frame({ { 0, began, 0, 0, 0 }, { 1, began, 100, 0, 10 } });
        // 20 points of spread start the pinch, so the ending touch has both flags to clear.
        frame({ { 1, moved, 120, 0, 20 } });
        frame({ entry.ending });
        EXPECT_FALSE(PinchValues::instance().pinchActive) << entry.what;
        EXPECT_FALSE(PinchValues::instance().pinchStarted) << entry.what;
    }
}

class SlowClockPinch : public PinchGesture {
protected:
    // Each reading is 300 ms later than the one before, which makes the second finger late without
    // any waiting.
    std::uint32_t elapsedMilliseconds() override { return millis += 300; }
    std::uint32_t millis = 0;
};

TEST_F(GestureTest, ASecondFingerAfterTheDelayStartsNoPinch)
{
    SlowClockPinch pinch;
    InputEvent first;
    first.phase = began;
    InputEvent second = first;
    second.index = 1;
    pinch.onTouchEvent(first);
    pinch.onTouchEvent(second);
    EXPECT_FALSE(PinchValues::instance().pinchActive);
}

} // namespace
