#include "engine/platform/SwipeGesture.h"

#include "GestureTestSupport.h"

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
    EXPECT_EQ(swipes(seen()), (std::vector<Seen> { { 25, 2 } }));
    frame({ { 2, ended, 160, 100, 90 }, { 2, began, 0, 0, 100 }, { 2, moved, 0, 30, 120 } });
    EXPECT_EQ(swipes(seen()), (std::vector<Seen> { { 25, 2 }, { 25, 2 } }));
}

TEST_F(GestureTest, ASlowFingerRestartsFromItsFirstMoveAfterTheSwipeTime)
{
    frame({ { 0, began, 0, 0, 0 }, { 0, moved, 15, 0, 90 } });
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
    frame({ { 6, began, 0, 0, 0 }, { 6, moved, 50, 0, 20 } });
    EXPECT_TRUE(swipes(seen()).empty());
}

} // namespace
