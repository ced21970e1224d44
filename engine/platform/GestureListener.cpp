#include "engine/platform/GestureListener.h"

#include <cmath>

std::int64_t microsecondsBetween(const InputEvent& from, const InputEvent& to)
{
    return (to.seconds - from.seconds) * GestureTuning::microsPerSecond + to.microseconds - from.microseconds;
}

std::int64_t GestureListener::elapsedSinceStart(const InputEvent& record) const
{
    if (startSeconds == 0 || startMicroseconds == 0)
        return 0;
    return (record.seconds - startSeconds) * GestureTuning::microsPerSecond + record.microseconds - startMicroseconds;
}

void GestureListener::onTouchEvent(const InputEvent& record)
{
    if (!enabled || record.index < 0 || static_cast<std::size_t>(record.index) >= steps.size())
        return;
    const auto stepIndex = static_cast<std::size_t>(record.index);
    if (stepIndex >= recorded.size() || recorded[stepIndex].has_value())
        return;
    const GestureStep& step = steps[stepIndex];
    const bool matches = step.finger == record.index && step.phase == record.phase;
    // Without a start no limit runs out, and a record matching no step changes nothing.
    if (!matches && (step.limitMicros < 1 || startSeconds == 0 || startMicroseconds == 0))
        return;
    const std::int64_t elapsed = elapsedSinceStart(record);
    const bool inTime = step.limitMicros == 0 || elapsed <= step.limitMicros;
    if (matches && inTime) {
        recordStepEvent(record, record.index);
        startSeconds = record.seconds;
        startMicroseconds = record.microseconds;
    } else if (step.limitMicros >= 1 && elapsed > step.limitMicros) {
        resetSteps();
        return;
    }
    // The slot of this record was empty: only a record just taken can complete the pattern.
    for (const std::optional<InputEvent>& slot : recorded) {
        if (!slot.has_value())
            return;
    }
    recognised = true;
    fireGesture();
}

void GestureListener::onTouchEvents(const InputEvent* records, int count)
{
    for (int i = 0; i < count; ++i)
        onTouchEvent(records[i]);
}

void GestureListener::recordStepEvent(const InputEvent& record, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= recorded.size())
        return;
    recorded[static_cast<std::size_t>(index)] = record;
}

void GestureListener::resetSteps()
{
    for (std::optional<InputEvent>& slot : recorded)
        slot.reset();
    recognised = false;
    startSeconds = 0;
    startMicroseconds = 0;
}

void GestureListener::addStep(int finger, int phase, float seconds)
{
    GestureStep step;
    step.finger = finger;
    step.phase = phase;
    step.limitMicros = static_cast<std::int32_t>(std::trunc(static_cast<double>(seconds) * 1000000.0));
    steps.push_back(step);
    recorded.emplace_back();
}

void GestureListener::fireGesture()
{
    recognised = true;
    startSeconds = 0;
    startMicroseconds = 0;
}
