#include "engine/platform/BasicGesture.h"

#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/PinchGesture.h"
#include "engine/platform/SwipeGesture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

struct BasicKind {
    const char* suffix;
    std::int32_t phase;
};

constexpr std::array<BasicKind, 3> basicKinds = { {
    { " finger press", InputEvent::TOUCH_BEGAN },
    { " finger release", InputEvent::TOUCH_ENDED },
    { " finger tap", InputEvent::TOUCH_TAPPED },
} };

// Types by finger count (2..5) and kind (press, release, tap); five fingers report as four.
constexpr std::array<std::array<std::int32_t, 3>, 4> basicTypes = { {
    { GestureType::twoFingerPress, GestureType::twoFingerRelease, GestureType::twoFingerTap },
    { GestureType::threeFingerPress, GestureType::threeFingerRelease, GestureType::threeFingerTap },
    { GestureType::fourFingerPress, GestureType::fourFingerRelease, GestureType::fourFingerTap },
    { GestureType::fourFingerPress, GestureType::fourFingerRelease, GestureType::fourFingerTap },
} };

constexpr int firstFingerCount = 2;

// Patterns up to this many steps keep their open steps as a bit mask.
constexpr std::size_t maskedSteps = 32;

} // namespace

void BasicGesture::onTouchEvents(const InputEvent* records, int count)
{
    onTouchFrame(TouchFrame(records, count));
}

std::uint32_t BasicGesture::openSteps() const
{
    std::uint32_t open = 0;
    const std::size_t slots = std::min({ steps.size(), recorded.size(), maskedSteps });
    for (std::size_t k = 0; k < slots; ++k) {
        if (!recorded[k].has_value())
            open |= 1u << k;
    }
    return open;
}

void BasicGesture::onTouchFrame(const TouchFrame& frame)
{
    if (steps.empty())
        return;
    // Records that cannot change the state are passed over without the full matching: while
    // nothing has started, one of another phase than that of every step.
    const std::int32_t phase = steps.front().phase;
    const bool onePhase
        = std::all_of(steps.begin(), steps.end(), [phase](const GestureStep& step) { return step.phase == phase; });
    // Only a record of a finger whose step is open can change anything; with more steps
    // than the mask holds every record is looked at.
    const bool masked = steps.size() <= maskedSteps;
    std::uint32_t open = openSteps();
    int begin = 0;
    if (masked && onePhase && !hasStart()) {
        begin = frame.count;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const int position = frame.firstAt(phase, static_cast<int>(k));
            if ((open >> k & 1u) != 0)
                begin = std::min(begin, position < 0 ? 0 : position);
        }
    }
    for (int i = begin; i < frame.count; ++i) {
        if (masked && (open & frame.fingers) == 0)
            return;
        const InputEvent& record = frame.records[i];
        if (onePhase && record.phase != phase && !hasStart())
            continue;
        // A finger whose step is taken already changes nothing either.
        const auto finger = static_cast<std::size_t>(record.index);
        if (record.index >= 0 && finger < recorded.size() && finger < steps.size() && recorded[finger].has_value())
            continue;
        GestureListener::onTouchEvent(record);
        open = openSteps();
    }
}

void installDefaultGestures()
{
    auto& listeners = CorvaneApplication::gestureListeners();
    for (std::size_t row = 0; row < basicTypes.size(); ++row) {
        const int fingers = firstFingerCount + static_cast<int>(row);
        for (std::size_t kind = 0; kind < basicKinds.size(); ++kind) {
            auto gesture = std::make_unique<BasicGesture>();
            gesture->name = std::to_string(fingers) + basicKinds[kind].suffix;
            gesture->eventType = basicTypes[row][kind];
            for (int finger = 0; finger < fingers; ++finger)
                gesture->addStep(finger, basicKinds[kind].phase, GestureTuning::basicStepTime);
            listeners.push_back(std::move(gesture));
        }
    }
    listeners.push_back(std::make_unique<PinchGesture>());
    listeners.push_back(std::make_unique<SwipeGesture>());
}
