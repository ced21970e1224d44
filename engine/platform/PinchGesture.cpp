/*
 * Touch records only move the stored positions of fingers 0 and 1; onTrackingUpdate then turns
 * those positions into a centre, a distance and at most one report per call. The active and
 * started flags and the measurements live in the shared PinchValues, so they are not private to
 * one recogniser.
 */
#include "engine/platform/PinchGesture.h"

#include "engine/core/FastMath.h"
#include "engine/core/PinchValues.h"

#include <cmath>

PinchGesture::PinchGesture()
{
    initialize();
}

void PinchGesture::initialize()
{
    name = "pinch";
    eventType = GestureType::none;
    PinchValues::instance().pinchActive = false;
}

std::uint32_t PinchGesture::elapsedMilliseconds()
{
    return stopwatch_.getElapsedMilliseconds();
}

void PinchGesture::onTouchEvents(const InputEvent* records, int count)
{
    if (!enabled)
        return;
    PinchValues& pinch = PinchValues::instance();
    for (int i = 0; i < count; ++i)
        touch(records[i], pinch);
}

void PinchGesture::onTouchEvent(const InputEvent& record)
{
    if (enabled)
        touch(record, PinchValues::instance());
}

void PinchGesture::touch(const InputEvent& record, PinchValues& pinch)
{
    if (pinch.pinchActive) {
        const bool moving
            = record.phase == InputEvent::TOUCH_MOVED || record.phase == InputEvent::TOUCH_PRESSURE_CHANGED;
        if (!moving) {
            // Any finger's record can end the pinch here, a third finger going down included.
            // Moves of fingers above 1 fall through and change nothing.
            pinch.pinchActive = false;
            pinch.pinchStarted = false;
        } else if (record.index == 0 || record.index == 1) {
            const auto finger = static_cast<std::size_t>(record.index);
            previous_[finger] = current_[finger];
            current_[finger] = Point { record.x, record.y };
        }
        return;
    }
    if (record.phase != InputEvent::TOUCH_BEGAN)
        return;
    if (record.index == 0) {
        firstDownMillis_ = elapsedMilliseconds();
        current_[0] = previous_[0] = Point { record.x, record.y };
        return;
    }
    if (record.index != 1)
        return;
    // The unsigned subtraction still gives the right delay if the millisecond counter wraps once
    // between the two touches.
    const double delayMillis = static_cast<double>(elapsedMilliseconds() - firstDownMillis_);
    // The limit is in seconds and exclusive: a delay equal to it starts no pinch.
    if (!(static_cast<double>(GestureTuning::pinchMaxFingerDelay) * 1000.0 > delayMillis))
        return;
    pinch.pinchActive = true;
    current_[1] = previous_[1] = Point { record.x, record.y };
    pinch.pinchCentreX = (current_[0].x + current_[1].x) * 0.5f;
    pinch.pinchCentreY = (current_[0].y + current_[1].y) * 0.5f;
    pinch.pinchStartDistance = distance2D(current_[0].x, current_[0].y, current_[1].x, current_[1].y);
    // Starting equal to the start distance means an update before any movement sees no change.
    pinch.pinchDistance = pinch.pinchStartDistance;
}

void PinchGesture::onTrackingUpdate()
{
    PinchValues& pinch = PinchValues::instance();
    if (!pinch.pinchActive)
        return;
    pinch.pinchCentreX = (current_[0].x + current_[1].x) * 0.5f;
    pinch.pinchCentreY = (current_[0].y + current_[1].y) * 0.5f;
    const float distance = distance2D(current_[0].x, current_[0].y, current_[1].x, current_[1].y);
    const bool changed = distance != pinch.pinchDistance;
    // Until the pinch has started, pinchDistance stays at the start value, so slow movement adds
    // up. With a threshold of 10 and a start of 100, 106 reports nothing and 111 reports a delta
    // of 11; after that 112 reports 1.
    const bool reports = pinch.pinchStarted
        ? changed
        : changed && std::fabs(distance - pinch.pinchStartDistance) > GestureTuning::pinchStartThreshold;
    if (!reports)
        return;
    pinch.pinchStarted = true;
    // Direction and delta both compare with the last reported distance, so it is overwritten only
    // after them.
    const bool apart = distance > pinch.pinchDistance;
    name = apart ? "pinch out" : "pinch in";
    eventType = apart ? GestureType::pinchOut : GestureType::pinchIn;
    pinch.pinchDelta = distance - pinch.pinchDistance;
    pinch.pinchDistance = distance;
    fireGesture();
}

void PinchGesture::fireGesture()
{
    recognised = true;
}
