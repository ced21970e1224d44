// GestureListener: the base of the gesture recognisers fed with the frame's input records,
// with the gesture types and tuning values.
#pragma once

#include "engine/core/InputEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The phases of the touch records (kind 26, count 0) that recognised gestures produce.
namespace GestureType {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t twoFingerPress = 12;
inline constexpr std::int32_t twoFingerTap = 13;
inline constexpr std::int32_t twoFingerRelease = 14;
inline constexpr std::int32_t threeFingerPress = 16;
inline constexpr std::int32_t threeFingerTap = 17;
inline constexpr std::int32_t threeFingerRelease = 18;
inline constexpr std::int32_t fourFingerPress = 20;
inline constexpr std::int32_t fourFingerTap = 21;
inline constexpr std::int32_t fourFingerRelease = 22;
inline constexpr std::int32_t pinchIn = 23;
inline constexpr std::int32_t pinchOut = 24;
inline constexpr std::int32_t swipe = 25;
} // namespace GestureType

// Fixed tuning of the recognisers.
namespace GestureTuning {
// Seconds from a finger's start within which it must travel the swipe distance.
inline constexpr float swipeMaxTime = 0.1f;
// Travel that makes a swipe (strictly more), in points.
inline constexpr float swipeMinDistance = 20.0f;
// Longest delay between finger 0 and finger 1 going down, in seconds.
inline constexpr float pinchMaxFingerDelay = 0.25f;
// Change of distance from the start that begins a pinch (strictly more), in points.
inline constexpr float pinchStartThreshold = 5.0f;
// Seconds allowed between the steps of a multi-finger gesture.
inline constexpr float basicStepTime = 0.1f;
inline constexpr std::int64_t microsPerSecond = 1000000;
} // namespace GestureTuning

// One step of a pattern: the finger, its expected touch phase, and the time allowed since the
// previous matched step in microseconds (0: no limit).
struct GestureStep {
    std::int32_t finger = 0;
    std::int32_t phase = 0;
    std::int32_t limitMicros = 0;
};

// A frame's records with what recognisers pass over them by: the fingers and phases that
// occur, and where each of the first fingers first occurs with each touch phase.
struct TouchFrame {
    static constexpr int INDEXED_FINGERS = 8;
    static constexpr int INDEXED_PHASES = 5;

    TouchFrame(const InputEvent* frameRecords, int frameCount);

    // Position of the first record of finger `finger` with phase `phase`, `count` when there
    // is none; -1 when the pair is outside the indexed ones.
    int firstAt(int phase, int finger) const;
    bool hasPhase(int phase) const { return phase >= 0 && phase < 32 && (phases >> phase & 1u) != 0; }

    const InputEvent* records;
    int count;
    // Bit f: a record of index f (0..63) occurs.
    std::uint64_t fingers = 0;
    // Bit p: a record of phase p (0..31) occurs.
    std::uint32_t phases = 0;
    std::int32_t first[INDEXED_PHASES][INDEXED_FINGERS];
};

// The base recogniser matches a fixed sequence of finger steps: step k belongs to finger k,
// each limit runs from the previous matched step. The application hands every record to
// `onTouchEvent`, calls `onTrackingUpdate` once a frame, and dispatches a touch record
// (phase `eventType`, index `eventIndex`) for a recogniser whose `recognised` flag is set,
// then calls `resetSteps`. Game thread only.
class GestureListener {
public:
    GestureListener() = default;
    virtual ~GestureListener() = default;
    GestureListener(const GestureListener&) = delete;
    GestureListener& operator=(const GestureListener&) = delete;

    virtual void initialize() { }
    virtual void onTouchEvent(const InputEvent& record);
    // The frame's records in order. Each recogniser keeps state of its own only, so a frame
    // may be fed recogniser by recogniser; the loop calls `onTouchEvent` of its own class.
    virtual void onTouchEvents(const InputEvent* records, int count);
    // The same for a frame whose summary is built once for every recogniser.
    virtual void onTouchFrame(const TouchFrame& frame) { onTouchEvents(frame.records, frame.count); }
    // Replaces slot `index` by a copy of the record; an index outside the slots does nothing.
    virtual void recordStepEvent(const InputEvent& record, int index);
    // Frees the recorded copies, clears the flag and the start time.
    virtual void resetSteps();
    virtual void onTrackingUpdate() { }
    // Appends a step with a limit of trunc(seconds x 1000000) microseconds.
    virtual void addStep(int finger, int phase, float seconds);
    // Sets the flag and clears the start time.
    virtual void fireGesture();

    // Wall-clock time of the last matched step; both zero when unset.
    std::int64_t startSeconds = 0;
    std::int64_t startMicroseconds = 0;
    std::vector<std::optional<InputEvent>> recorded;
    std::vector<GestureStep> steps;
    std::string name;
    std::int32_t eventType = GestureType::none;
    std::int32_t eventIndex = 0;
    bool enabled = true;
    bool recognised = false;

protected:
    bool hasStart() const { return startSeconds != 0 && startMicroseconds != 0; }
    // Microseconds from the start time to the record (64-bit), 0 while the start is unset.
    std::int64_t elapsedSinceStart(const InputEvent& record) const;
};

// Microseconds from `from` to `to`.
inline std::int64_t microsecondsBetween(const InputEvent& from, const InputEvent& to)
{
    return (to.seconds - from.seconds) * GestureTuning::microsPerSecond + to.microseconds - from.microseconds;
}
