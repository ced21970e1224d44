#include "engine/platform/SwipeGesture.h"

#include <cmath>

namespace {

// Dot product of successive directions below which a move counts as turning back.
constexpr double turnBackDot = 0.3;

} // namespace

SwipeGesture::SwipeGesture()
{
    recorded.resize(FINGER_COUNT);
    initialize();
}

void SwipeGesture::initialize()
{
    name = "swipe";
    eventType = GestureType::swipe;
}

std::map<int, float>& SwipeGesture::swipeDistances()
{
    static std::map<int, float> distances;
    return distances;
}

std::map<int, SwipeGesture::Direction>& SwipeGesture::swipeDirections()
{
    static std::map<int, Direction> directions;
    return directions;
}

void SwipeGesture::resetForTests()
{
    swipeDistances().clear();
    swipeDirections().clear();
}

void SwipeGesture::onTouchEvent(const InputEvent& record)
{
    if (!enabled || record.kind != InputEvent::TOUCH || record.index < 0 || record.index >= FINGER_COUNT)
        return;
    const int finger = record.index;
    const auto slot = static_cast<std::size_t>(finger);
    const auto maxMicros
        = static_cast<std::int64_t>(std::trunc(static_cast<double>(GestureTuning::swipeMaxTime) * 1000000.0));
    if (recorded[slot].has_value() && microsecondsBetween(*recorded[slot], record) > maxMicros)
        clearFinger(finger);
    const bool moved = record.phase == InputEvent::TOUCH_MOVED || record.phase == InputEvent::POINTER_HOVER;
    if (record.phase == InputEvent::TOUCH_BEGAN || (moved && !recorded[slot].has_value())) {
        recordStepEvent(record, finger);
        return;
    }
    if (record.phase == InputEvent::TOUCH_TAPPED || record.phase == InputEvent::TOUCH_ENDED) {
        clearFinger(finger);
        fired_[slot] = false;
        return;
    }
    if (!moved || fired_[slot])
        return;
    const float deltaX = record.x - recorded[slot]->x;
    const float deltaY = record.y - recorded[slot]->y;
    if (deltaX == 0.0f && deltaY == 0.0f)
        return;
    const float distance = std::sqrt(deltaX * deltaX + deltaY * deltaY);
    swipeDistances()[finger] = distance;
    const Direction previous = swipeDirections()[finger];
    const Direction current { deltaX / distance, deltaY / distance };
    swipeDirections()[finger] = current;
    if (previous.x != 0.0f || previous.y != 0.0f) {
        const double dot = static_cast<double>(previous.x) * static_cast<double>(current.x)
            + static_cast<double>(previous.y) * static_cast<double>(current.y);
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
    recorded[static_cast<std::size_t>(finger)].reset();
    swipeDistances()[finger] = 0.0f;
    swipeDirections()[finger] = Direction {};
}
