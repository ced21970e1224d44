/*
 * Summarises a frame's touch records and matches them against a pattern of finger steps. A
 * record's finger index picks its step and its slot in the recorded list; a match fills the slot
 * and restarts the time limit. When every slot is full the gesture fires, and the slots stay full
 * until resetSteps, so later records change nothing until then.
 */
#include "engine/platform/GestureListener.h"

#include <algorithm>
#include <cmath>

TouchFrame::TouchFrame(const InputEvent* frameRecords, int frameCount)
    : records(frameRecords)
    , count(frameRecords == nullptr ? 0 : std::max(frameCount, 0))
{
    for (auto& row : first) {
        for (std::int32_t& position : row)
            position = count;
    }
    // Bit (phase x fingers + finger): that pair's first position is known.
    std::uint64_t seen = 0;
    for (int i = 0; i < count; ++i) {
        // A negative index becomes a large unsigned number, so the range tests below leave it out
        // and no shift reaches the width of its mask.
        const auto finger = static_cast<std::uint32_t>(records[i].index);
        const std::uint32_t phase = records[i].phase;
        fingers |= finger < 64 ? std::uint64_t { 1 } << finger : 0;
        phases |= phase < 32 ? 1u << phase : 0;
        if (finger < INDEXED_FINGERS && phase < INDEXED_PHASES) {
            // Phase 2 with finger 3 gives bit 2 x 8 + 3 = 19. The highest indexed pair gives bit
            // 39, which fits the 64 bits.
            const std::uint64_t bit = std::uint64_t { 1 } << (phase * INDEXED_FINGERS + finger);
            if ((seen & bit) == 0) {
                seen |= bit;
                first[phase][finger] = i;
            }
        }
    }
}

int TouchFrame::firstAt(int phase, int finger) const
{
    if (phase < 0 || phase >= INDEXED_PHASES || finger < 0 || finger >= INDEXED_FINGERS)
        return -1;
    return first[phase][finger];
}

std::int64_t GestureListener::elapsedSinceStart(const InputEvent& record) const
{
    if (startSeconds == 0 || startMicroseconds == 0)
        return 0;
    // The seconds may differ while the microseconds run backwards: from 10 s 900000 to 11 s 100000
    // gives 1000000 + 100000 - 900000 = 200000.
    return (record.seconds - startSeconds) * GestureTuning::microsPerSecond + record.microseconds - startMicroseconds;
}

void GestureListener::onTouchEvent(const InputEvent& record)
{
    if (!enabled || record.index < 0 || static_cast<std::size_t>(record.index) >= steps.size())
        return;
    const auto stepIndex = static_cast<std::size_t>(record.index);
    // A filled slot keeps its first record, so a repeat for the same finger does not restart the
    // limit.
    if (stepIndex >= recorded.size() || recorded[stepIndex].has_value())
        return;
    const GestureStep& step = steps[stepIndex];
    const bool matches = step.finger == record.index && step.phase == record.phase;
    // Without a start no limit runs out, and a record matching no step changes nothing.
    if (!matches && (step.limitMicros < 1 || startSeconds == 0 || startMicroseconds == 0))
        return;
    const std::int64_t elapsed = elapsedSinceStart(record);
    // The limit is inclusive: with 100000 microseconds allowed, a record at exactly 100000 still
    // matches.
    const bool inTime = step.limitMicros == 0 || elapsed <= step.limitMicros;
    if (matches && inTime) {
        recordStepEvent(record, record.index);
        startSeconds = record.seconds;
        startMicroseconds = record.microseconds;
    } else if (step.limitMicros >= 1 && elapsed > step.limitMicros) {
        // A late record clears the whole pattern, whether or not it matches its step, and is not
        // itself taken as a new beginning.
        resetSteps();
        return;
    }
    // The slot of this record was empty: only a record just taken can complete the pattern.
    for (const std::optional<InputEvent>& slot : recorded) {
        if (!slot.has_value())
            return;
    }
    // Set before the virtual call, so the flag is already up when an override of fireGesture runs.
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
    // The slots are emptied but not removed, since their number must stay equal to that of the
    // steps.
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
    // Both lists grow together, so slot k always belongs to step k. Steps are therefore added in
    // finger order, starting with finger 0, for onTouchEvent to find them.
    steps.push_back(step);
    recorded.emplace_back();
}

void GestureListener::fireGesture()
{
    recognised = true;
    startSeconds = 0;
    startMicroseconds = 0;
}
