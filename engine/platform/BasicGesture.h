// BasicGesture: a recogniser of a fixed sequence of finger steps (multi-finger press,
// release and tap).
#pragma once

#include "engine/platform/GestureListener.h"

// The steps are added by `installDefaultGestures`; the base matching does the rest.
class BasicGesture final : public GestureListener {
public:
    BasicGesture() = default;

    void onTouchEvents(const InputEvent* records, int count) override;
    // Passes over whole runs of records that cannot change the state: before the first
    // record of the steps' phase for a finger whose step is open (while nothing has
    // started), and every record once no open step's finger occurs in the frame.
    void onTouchFrame(const TouchFrame& frame) override;

private:
    // Bit k: step k's slot is empty.
    std::uint32_t openSteps() const;
};

// Appends the default recognisers to `CorvaneApplication::gestureListeners`: for n = 2..5
// a press, a release and a tap of n fingers, then the pinch, then the swipe.
void installDefaultGestures();
