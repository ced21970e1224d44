/*
 * Feeds timed touch records to the gesture recognisers and compares the gesture records that come
 * out. The first test pins the default list, whose order and event types the scenario results
 * build on. The scenarios then send whole frames through the fixture and compare everything seen
 * at the end. The last test bypasses the fixture and runs two BasicGesture objects side by side on
 * random input, one by frames and one record by record.
 */
#include "engine/platform/BasicGesture.h"

#include "GestureTestSupport.h"

#include <random>
#include <string>
#include <vector>

namespace {

using Seen = GestureRecordingLayer::Seen;
constexpr int began = InputEvent::TOUCH_BEGAN;
constexpr int tapped = InputEvent::TOUCH_TAPPED;
constexpr int ended = InputEvent::TOUCH_ENDED;

TEST_F(GestureTest, TheDefaultRecognisersComeInTheirOrderWithTheirNamesAndTypes)
{
    const auto& listeners = CorvaneApplication::gestureListeners();
    ASSERT_EQ(listeners.size(), 14u);
    const char* names[] = { "2 finger press", "2 finger release", "2 finger tap", "3 finger press", "3 finger release",
        "3 finger tap", "4 finger press", "4 finger release", "4 finger tap", "5 finger press", "5 finger release",
        "5 finger tap", "pinch", "swipe" };
    // The five-finger entries repeat 20, 22 and 21 from the four-finger ones, which is why a
    // five-finger tap shows up below as a second 21.
    const int types[] = { 12, 14, 13, 16, 18, 17, 20, 22, 21, 20, 22, 21, -1, 25 };
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        EXPECT_EQ(listeners[i]->name, names[i]) << i;
        EXPECT_EQ(listeners[i]->eventType, types[i]) << i;
    }
    // Entry 3 is the three-finger press: one step per finger, numbered from 0, with a limit of
    // 100000 microseconds, or 0.1 s.
    EXPECT_EQ(listeners[3]->steps.size(), 3u);
    EXPECT_EQ(listeners[3]->steps[2].finger, 2);
    EXPECT_EQ(listeners[3]->steps[2].limitMicros, 100000);
}

// Each inner list of frames is delivered as one frame; expected covers the gesture records of all
// frames together, in order.
struct Scenario {
    const char* what;
    std::vector<std::vector<Touch>> frames;
    std::vector<Seen> expected;
};

class BasicGestureScenarios : public GestureTest, public testing::WithParamInterface<Scenario> { };

TEST_P(BasicGestureScenarios, TouchRecordsWithTimesBecomeGestureRecords)
{
    // Nothing is reset between frames, so a pattern may start in one and finish in a later one.
    for (const auto& touches : GetParam().frames)
        frame(touches);
    EXPECT_EQ(seen(), GetParam().expected) << GetParam().what;
}

// A touch is finger, phase, two coordinates and a time in milliseconds. Each step is timed from
// the one before it, not from the first touch: presses at 0, 60 and 120 ms still make a
// three-finger press, while 0 and 150 ms make nothing. A longer pattern also reports the shorter
// ones on its way, hence 12 before 16.
INSTANTIATE_TEST_SUITE_P(Patterns, BasicGestureScenarios,
    testing::Values(Scenario { "two fingers 50 ms apart", { { { 0, began, 10, 10, 0 }, { 1, began, 200, 10, 50 } } },
                        { { 12, 0 } } },
        Scenario { "two fingers 150 ms apart", { { { 0, began, 10, 10, 0 }, { 1, began, 200, 10, 150 } } }, {} },
        Scenario { "three fingers within 0.1 s each",
            { { { 0, began, 10, 10, 0 }, { 1, began, 200, 10, 60 } }, { { 2, began, 400, 10, 120 } } },
            { { 12, 0 }, { 16, 0 } } },
        Scenario { "a five-finger tap reports as four",
            { { { 0, tapped, 0, 0, 0 }, { 1, tapped, 0, 0, 10 }, { 2, tapped, 0, 0, 20 }, { 3, tapped, 0, 0, 30 },
                { 4, tapped, 0, 0, 40 } } },
            { { 13, 0 }, { 17, 0 }, { 21, 0 }, { 21, 0 } } },
        Scenario { "a two-finger release", { { { 0, ended, 0, 0, 0 }, { 1, ended, 0, 0, 90 } } }, { { 14, 0 } } },
        Scenario { "a late move of a waited-for finger drops the started pattern",
            { { { 0, began, 0, 0, 0 }, { 1, began, 0, 0, 20 }, { 2, began, 0, 0, 40 },
                { 3, InputEvent::TOUCH_MOVED, 0, 0, 200 }, { 3, began, 0, 0, 60 } } },
            { { 12, 0 }, { 16, 0 } } },
        Scenario { "a wrong phase alone changes nothing",
            { { { 0, began, 0, 0, 0 }, { 1, InputEvent::TOUCH_MOVED, 0, 0, 20 }, { 1, began, 0, 0, 40 } } },
            { { 12, 0 } } },
        Scenario { "a late step restarts the pattern from nothing",
            { { { 0, began, 0, 0, 0 }, { 1, began, 0, 0, 150 } }, { { 0, began, 0, 0, 300 } },
                { { 1, began, 0, 0, 350 } } },
            { { 12, 0 } } }));

TEST_F(GestureTest, TheElapsedTimeDoesNotOverflowAfterAnHour)
{
    // 40 minutes between the start and the next step: a 32-bit count of microseconds would
    // wrap to a small or negative value and let the step pass.
    frame({ { 0, began, 0, 0, 0 } });
    // 40 * 60 * 1000 ms is 2,400,000,000 microseconds, which a signed 32-bit count would turn into
    // -1,894,967,296, well under the step limit.
    frame({ { 1, began, 0, 0, 40 * 60 * 1000 } });
    EXPECT_TRUE(seen().empty());
}

// The frame walk passes over runs of records; it must end every frame in the state the
// plain record-by-record matching reaches.
TEST(BasicGestureFrames, TheFrameWalkEndsInTheStateOfMatchingEveryRecord)
{
    // The fixed seed gives the same records on each run, so a failure can be reproduced.
    std::mt19937 random(20261227u);
    const std::vector<int> phases
        = { began, tapped, InputEvent::TOUCH_MOVED, ended, InputEvent::TOUCH_PRESSURE_CHANGED };
    for (int fingers = 2; fingers <= 5; ++fingers) {
        for (int phase : { began, tapped, ended }) {
            BasicGesture walked;
            BasicGesture plain;
            for (int finger = 0; finger < fingers; ++finger) {
                walked.addStep(finger, phase, GestureTuning::basicStepTime);
                plain.addStep(finger, phase, GestureTuning::basicStepTime);
            }
            // Time only moves forward, by less than 60 ms per record, and carries on across
            // frames. A value of 1,250,000 becomes one second past the base and 250000
            // microseconds.
            std::int64_t micros = 500000;
            for (int frameNumber = 0; frameNumber < 200; ++frameNumber) {
                // Between 0 and 11 records, so empty frames are covered too.
                std::vector<InputEvent> records(random() % 12);
                for (InputEvent& record : records) {
                    // Gives -1 to 6, so some records belong to no finger of the pattern.
                    record.index = static_cast<std::int16_t>(static_cast<int>(random() % 8) - 1);
                    record.phase = static_cast<std::uint16_t>(phases[random() % phases.size()]);
                    micros += static_cast<std::int64_t>(random() % 60000);
                    record.seconds = 1700000000 + micros / 1000000;
                    record.microseconds = micros % 1000000;
                }
                walked.onTouchFrame(TouchFrame(records.data(), static_cast<int>(records.size())));
                // The qualified name calls the base class version directly, bypassing any
                // override, which makes plain the reference for the frame walk.
                for (const InputEvent& record : records)
                    plain.GestureListener::onTouchEvent(record);
                ASSERT_EQ(walked.recognised, plain.recognised) << fingers << " " << phase << " " << frameNumber;
                ASSERT_EQ(walked.startSeconds, plain.startSeconds);
                ASSERT_EQ(walked.startMicroseconds, plain.startMicroseconds);
                // Compares which steps are filled, not the records in them. Both objects were
                // given the same steps, so plain's size serves for both.
                for (std::size_t k = 0; k < plain.recorded.size(); ++k)
                    ASSERT_EQ(walked.recorded[k].has_value(), plain.recorded[k].has_value()) << k;
                // Both are reset at the same point, so they enter the next frame in equal state
                // and a later mismatch comes from the matching itself.
                if (plain.recognised) {
                    walked.resetSteps();
                    plain.resetSteps();
                }
            }
        }
    }
}

} // namespace
