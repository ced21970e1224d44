/*
 * Recognises a swipe for each finger by measuring the straight line from a recorded start to the
 * latest move. A start is dropped when it grows too old, when the movement turns back or when the
 * finger lifts, and the next move can then become a new start. Distances and directions are
 * process-wide statics reached through accessors, while the fired flags stop a finger from
 * reporting again before it lifts.
 */
#include "engine/platform/SwipeGesture.h"

#include <cmath>

namespace {

// Dot product of successive directions below which a move counts as turning back.
constexpr double turnBackDot = 0.3;

// The swipe time in whole microseconds.
const std::int64_t swipeMaxMicros
    = static_cast<std::int64_t>(std::trunc(static_cast<double>(GestureTuning::swipeMaxTime) * 1000000.0));

} // namespace

SwipeGesture::SwipeGesture()
{
    // The slots are indexed directly by finger, so they must exist before the first record
    // arrives.
    recorded.resize(FINGER_COUNT);
    initialize();
}

void SwipeGesture::initialize()
{
    name = "swipe";
    eventType = GestureType::swipe;
}

std::array<float, SwipeGesture::FINGER_COUNT>& SwipeGesture::swipeDistances()
{
    static std::array<float, FINGER_COUNT> distances {};
    return distances;
}

std::array<SwipeGesture::Direction, SwipeGesture::FINGER_COUNT>& SwipeGesture::swipeDirections()
{
    static std::array<Direction, FINGER_COUNT> directions {};
    return directions;
}

void SwipeGesture::resetForTests()
{
    swipeDistances().fill(0.0f);
    swipeDirections().fill(Direction {});
}

void SwipeGesture::onTouchEvents(const InputEvent* records, int count)
{
    if (!enabled)
        return;
    for (int i = 0; i < count; ++i) {
        const InputEvent& record = records[i];
        if (record.kind != InputEvent::TOUCH || record.index < 0 || record.index >= FINGER_COUNT)
            continue;
        // A move of a finger that has swiped, within the time of its start, changes nothing.
        const auto slot = static_cast<std::size_t>(record.index);
        const bool moved = record.phase == InputEvent::TOUCH_MOVED || record.phase == InputEvent::POINTER_HOVER;
        if (moved && fired_[slot] && recorded[slot].has_value()
            && microsecondsBetween(*recorded[slot], record) <= swipeMaxMicros)
            continue;
        // The qualified call bypasses virtual dispatch, so a subclass's override of onTouchEvent
        // is not run for batches.
        SwipeGesture::onTouchEvent(record);
    }
}

void SwipeGesture::onTouchEvent(const InputEvent& record)
{
    if (!enabled || record.kind != InputEvent::TOUCH || record.index < 0 || record.index >= FINGER_COUNT)
        return;
    const int finger = record.index;
    const auto slot = static_cast<std::size_t>(finger);
    // An expired start is cleared before the phase is looked at, so a late move finds an empty
    // slot and becomes the new start itself. An age equal to the limit still counts as in time.
    if (recorded[slot].has_value() && microsecondsBetween(*recorded[slot], record) > swipeMaxMicros)
        clearFinger(finger);
    const bool moved = record.phase == InputEvent::TOUCH_MOVED || record.phase == InputEvent::POINTER_HOVER;
    if (record.phase == InputEvent::TOUCH_BEGAN || (moved && !recorded[slot].has_value())) {
        recordStepEvent(record, finger);
        return;
    }
    if (record.phase == InputEvent::TOUCH_TAPPED || record.phase == InputEvent::TOUCH_ENDED) {
        clearFinger(finger);
        // clearFinger leaves this flag alone, so expiry or turning back does not let a finger that
        // has swiped fire again; a tap or end does.
        fired_[slot] = false;
        return;
    }
    if (!moved || fired_[slot])
        return;
    const float deltaX = record.x - recorded[slot]->x;
    const float deltaY = record.y - recorded[slot]->y;
    // A zero distance would divide by zero when the direction is normalised below.
    if (deltaX == 0.0f && deltaY == 0.0f)
        return;
    const float distance = std::sqrt(deltaX * deltaX + deltaY * deltaY);
    swipeDistances()[slot] = distance;
    const Direction previous = swipeDirections()[slot];
    const Direction current { deltaX / distance, deltaY / distance };
    swipeDirections()[slot] = current;
    // A zero direction means there is no earlier move to compare with, so the turn-back test is
    // skipped.
    if (previous.x != 0.0f || previous.y != 0.0f) {
        const double dot = static_cast<double>(previous.x) * static_cast<double>(current.x)
            + static_cast<double>(previous.y) * static_cast<double>(current.y);
        // Both directions run from the start point and have unit length, so 0.3 is an angle of
        // about 72.5 degrees. Going from (1, 0) to (0, 1) gives 0 and drops the start.
        if (dot < turnBackDot) {
            clearFinger(finger);
            return;
        }
    }
    if (distance > GestureTuning::swipeMinDistance) {
        fireGesture();
        eventIndex = finger;
        fired_[slot] = true;
    }
}

void SwipeGesture::resetSteps()
{
    // Only the report is withdrawn; starts and fired flags stay, so a finger still down does not
    // repeat its swipe.
    recognised = false;
}

void SwipeGesture::fireGesture()
{
    recognised = true;
}

void SwipeGesture::clearFinger(int finger)
{
    if (finger < 0 || finger >= FINGER_COUNT)
        return;
    const auto slot = static_cast<std::size_t>(finger);
    // Start, distance and direction go together, since a leftover direction would be compared with
    // moves from a different start.
    recorded[slot].reset();
    swipeDistances()[slot] = 0.0f;
    swipeDirections()[slot] = Direction {};
}
