// SwipeGesture: recognises a finger travelling far enough, in one direction, soon after it
// started.
#pragma once

#include "engine/platform/GestureListener.h"

#include <array>

// Watches fingers 0..5 of touch records. A finger's start is its touch-down (or its first
// move); a start older than the swipe time is dropped and the next move starts again; a
// move turning back on itself drops the start. A finger swipes at most once until lifted.
class SwipeGesture : public GestureListener {
public:
    static constexpr int FINGER_COUNT = 6;

    struct Direction {
        float x = 0.0f;
        float y = 0.0f;
    };

    SwipeGesture();

    void initialize() override;
    void onTouchEvent(const InputEvent& record) override;
    void onTouchEvents(const InputEvent* records, int count) override;
    // Clears the flag only: the starts stay.
    void resetSteps() override;
    // Sets the flag only.
    void fireGesture() override;
    virtual void clearFinger(int finger);

    // Each finger's distance from its start and its last direction, by finger index, shared
    // by every swipe recogniser.
    static std::array<float, FINGER_COUNT>& swipeDistances();
    static std::array<Direction, FINGER_COUNT>& swipeDirections();
    static void resetForTests();

private:
    std::array<bool, FINGER_COUNT> fired_ {};
};
