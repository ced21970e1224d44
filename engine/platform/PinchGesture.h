// PinchGesture: recognises two fingers moving apart or together and publishes the
// measurements in PinchValues.
#pragma once

#include "engine/core/PinchValues.h"
#include "engine/core/Stopwatch.h"
#include "engine/platform/GestureListener.h"

// Tracking starts when finger 1 goes down soon enough after finger 0 and ends at the first
// record of another phase than moved or pressure changed. Once the distance has changed
// by more than the start threshold, every frame in which it changes yields one record:
// "pinch out" when it grew, "pinch in" when it shrank.
class PinchGesture : public GestureListener {
public:
    PinchGesture();

    void initialize() override;
    void onTouchEvent(const InputEvent& record) override;
    void onTouchEvents(const InputEvent* records, int count) override;
    void onTrackingUpdate() override;
    // Sets the flag only.
    void fireGesture() override;

protected:
    // Milliseconds of the recogniser's stopwatch (tests replace the clock).
    virtual std::uint32_t elapsedMilliseconds();

private:
    // One record against the shared pinch values.
    void touch(const InputEvent& record, PinchValues& pinch);

    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    Point current_[2] {};
    Point previous_[2] {};
    Stopwatch stopwatch_;
    std::uint32_t firstDownMillis_ = 0;
};
