/*
 * Checks when a moving finger is reported as a swipe, seen as phase 25 in the recording layer, and
 * when its starting point is replaced or dropped. The fixture tests send touches written as
 * finger, phase, x, y and milliseconds. The last test runs two recognisers over the same random
 * records, one by whole frames and one record by record, and swaps the static distances and
 * directions in and out so that neither disturbs the other.
 */
#include "engine/platform/SwipeGesture.h"

#include "GestureTestSupport.h"

#include <array>
#include <random>
#include <vector>

namespace {

using Seen = GestureRecordingLayer::Seen;
constexpr int began = InputEvent::TOUCH_BEGAN;
constexpr int moved = InputEvent::TOUCH_MOVED;
constexpr int ended = InputEvent::TOUCH_ENDED;

std::vector<Seen> swipes(const std::vector<Seen>& all)
{
    std::vector<Seen> result;
    for (const Seen& entry : all) {
        if (entry.phase == 25)
            result.push_back(entry);
    }
    return result;
}

TEST_F(GestureTest, AFingerTravellingFarSoonAfterItsStartSwipesOnceUntilLifted)
{
    frame({ { 2, began, 100, 100, 0 } });
    frame({ { 2, moved, 125, 100, 50 } });
    frame({ { 2, moved, 160, 100, 80 } });
    // The finger goes on to 60 points from its start, yet the list holds one entry: a finger that
    // has swiped stays silent until it is lifted.
    EXPECT_EQ(swipes(seen()), (std::vector<Seen> { { 25, 2 } }));
    // Lift, new start and move arrive in a single frame, so the records must be handled in order
    // for the second swipe to count. Its 30 points are vertical, and the list still holds the
    // first swipe.
    frame({ { 2, ended, 160, 100, 90 }, { 2, began, 0, 0, 100 }, { 2, moved, 0, 30, 120 } });
    EXPECT_EQ(swipes(seen()), (std::vector<Seen> { { 25, 2 }, { 25, 2 } }));
}

TEST_F(GestureTest, ASlowFingerRestartsFromItsFirstMoveAfterTheSwipeTime)
{
    frame({ { 0, began, 0, 0, 0 }, { 0, moved, 15, 0, 90 } });
    // This move comes 150 ms after the start, too late for a swipe, so x = 18 becomes the new
    // start. The move to 30 is then 12 points away, and the one to 40 is 22 points away after 90
    // ms, which swipes.
    frame({ { 0, moved, 18, 0, 150 } });
    frame({ { 0, moved, 30, 0, 200 } });
    EXPECT_TRUE(swipes(seen()).empty()) << "12 points from the new start";
    frame({ { 0, moved, 40, 0, 240 } });
    EXPECT_EQ(swipes(seen()), (std::vector<Seen> { { 25, 0 } }));
}

TEST_F(GestureTest, AMoveTurningBackDropsTheStart)
{
    frame({ { 1, began, 100, 100, 0 }, { 1, moved, 110, 100, 20 } });
    frame({ { 1, moved, 95, 100, 40 } });
    EXPECT_EQ(SwipeGesture::swipeDistances()[1], 0.0f);
    // The next move is the new start; 25 points back would have made a swipe from the old.
    frame({ { 1, moved, 85, 100, 60 } });
    EXPECT_TRUE(swipes(seen()).empty());
}

TEST_F(GestureTest, FingersBeyondTheSixthAreNotWatched)
{
    // Index 6 is the seventh finger; 50 points in 20 ms would be a swipe for a watched one.
    frame({ { 6, began, 0, 0, 0 }, { 6, moved, 50, 0, 20 } });
    EXPECT_TRUE(swipes(seen()).empty());
}

// The frame loop passes over the moves of fingers that have swiped; every frame must end as
// the plain record-by-record handling ends it, the shared distances and directions included.
TEST(SwipeGestureFrames, TheFrameLoopEndsInTheStateOfHandlingEveryRecord)
{
    struct Shared {
        std::array<float, SwipeGesture::FINGER_COUNT> distances {};
        std::array<SwipeGesture::Direction, SwipeGesture::FINGER_COUNT> directions {};
    };
    // Distances and directions are static, so each recogniser's own copy is put in place before
    // its turn and taken back afterwards.
    const auto load = [](const Shared& shared) {
        SwipeGesture::swipeDistances() = shared.distances;
        SwipeGesture::swipeDirections() = shared.directions;
    };
    const auto save = [](Shared& shared) {
        shared.distances = SwipeGesture::swipeDistances();
        shared.directions = SwipeGesture::swipeDirections();
    };
    // The fixed seed gives the same records on each run, so a failing frame number can be
    // reproduced.
    std::mt19937 random(1227u);
    // Moves are listed three times and so make up three in seven draws, which gives swiped fingers
    // further moves to pass over.
    const std::vector<int> phases
        = { began, InputEvent::TOUCH_TAPPED, moved, moved, moved, ended, InputEvent::POINTER_HOVER };
    SwipeGesture looped;
    SwipeGesture plain;
    Shared loopedShared;
    Shared plainShared;
    std::int64_t micros = 500000;
    for (int frameNumber = 0; frameNumber < 400; ++frameNumber) {
        // Between 0 and 9 records, so empty frames are covered too.
        std::vector<InputEvent> records(random() % 10);
        for (InputEvent& record : records) {
            record.kind = random() % 8 == 0 ? InputEvent::MOUSE : InputEvent::TOUCH;
            record.index = static_cast<std::int16_t>(static_cast<int>(random() % 4));
            record.phase = static_cast<std::uint16_t>(phases[random() % phases.size()]);
            record.x = static_cast<float>(random() % 200);
            record.y = static_cast<float>(random() % 200);
            micros += static_cast<std::int64_t>(random() % 30000);
            // Time only runs forward and is split into whole seconds and a remainder: micros of
            // 1250000 adds 1 second and leaves 250000.
            record.seconds = 1700000000 + micros / 1000000;
            record.microseconds = micros % 1000000;
        }
        load(loopedShared);
        looped.onTouchEvents(records.data(), static_cast<int>(records.size()));
        save(loopedShared);
        load(plainShared);
        for (const InputEvent& record : records)
            plain.onTouchEvent(record);
        save(plainShared);
        // State carries over between frames, so the test stops at the first frame that differs
        // instead of reporting what follows from it.
        ASSERT_EQ(looped.recognised, plain.recognised) << frameNumber;
        ASSERT_EQ(looped.eventIndex, plain.eventIndex) << frameNumber;
        ASSERT_EQ(loopedShared.distances, plainShared.distances) << frameNumber;
        for (int finger = 0; finger < SwipeGesture::FINGER_COUNT; ++finger) {
            const auto slot = static_cast<std::size_t>(finger);
            // Only the presence of a recorded start is compared here, not its contents.
            ASSERT_EQ(looped.recorded[slot].has_value(), plain.recorded[slot].has_value()) << frameNumber;
            ASSERT_EQ(loopedShared.directions[slot].x, plainShared.directions[slot].x) << frameNumber;
            ASSERT_EQ(loopedShared.directions[slot].y, plainShared.directions[slot].y) << frameNumber;
        }
        looped.resetSteps();
        plain.resetSteps();
    }
    // No fixture cleans up after this test, and the static arrays still hold the last frame's
    // values.
    SwipeGesture::resetForTests();
}

} // namespace
