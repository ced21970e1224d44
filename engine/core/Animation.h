// Animation: one tween of a single value of a target object, the abstract base of the
// concrete value kinds, with its timing, easing, yoyo legs and events.
//
// An animation drives one field of its target from a start value to an end value over a
// whole number of frames, shaped by an easing curve (Easing.h), optionally after a delay
// and optionally back and forth (yoyo). A spin instead adds `change` every frame and never
// ends on its own. Concrete kinds know the field's type and what to invalidate after a
// write; they override getValue, setValue and clone. Animations are started, advanced and
// deleted by an AnimatorObject, which owns them from start on; an unstarted animation (a
// transition template) belongs to whoever created it and is never started itself: its owner
// plays clones of it.
//
// Events on the animation's dispatcher (created by the first addEventListener; the event's
// data is the animation): ANIMATION_UPDATE on each update in which a tween advances and once
// when a yoyo leg begins, ANIMATION_COMPLETE right after the last ANIMATION_UPDATE when the
// tween ends for good or a finish operation jumps it to its end, ANIMATION_DELAY_ELAPSED in
// the update in which a delay runs out. Spins send nothing; stop operations end animations
// silently.
//
// Game thread only. Not an Object: no identity, properties or class name.
#pragma once

#include "engine/core/Easing.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"
#include "engine/core/WeakReference.h"

#include <cstdint>
#include <memory>
#include <string>

class Object;
class AnimatorObject;

class Animation {
public:
    static constexpr uint8_t KIND_TWEEN = 0;
    static constexpr uint8_t KIND_SPIN = 1;
    static constexpr uint8_t KIND_NOT_STARTED = 255;

    static constexpr int32_t ANIMATION_COMPLETE = 0;
    static constexpr int32_t ANIMATION_UPDATE = 1;
    static constexpr int32_t ANIMATION_DELAY_ELAPSED = 2;

    // Not started, in no list, no dispatcher; frameTime from the global frame rate. The other
    // timing fields are left for start to set.
    explicit Animation(Object* animationTarget);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    // Deletes the dispatcher (with its listeners).
    virtual ~Animation();

    // The current value of the animated field.
    virtual float getValue() const = 0;
    // Writes the field (converted to its type) and raises the kind's invalidation.
    virtual void setValue(float value) = 0;
    // A new, unstarted animation of the same kind for the same target and field.
    virtual std::unique_ptr<Animation> clone() const = 0;

    // duration x frameTime, in seconds.
    float getDuration() const;
    // (duration - elapsed) x frameTime, in seconds.
    float getTimeRemaining() const;
    // Retargets a running tween without restarting it.
    void setEndValue(float value);
    // Further legs after the end (0 = endlessly), in seconds; a negative easing keeps the
    // return easing. Call after start: start resets the yoyo settings.
    void setYoyo(int legs, int returnEasingKind, float returnDurationSeconds, float returnDelaySeconds);
    // As setYoyo, and the first return leg goes to `toValue` instead of the start value.
    void setYoyoTo(
        int legs, int returnEasingKind, float returnDurationSeconds, float toValue, float returnDelaySeconds);
    bool isFinished() const { return finished; }
    // Creates the dispatcher on first use (its tag is the animation's name), then adds the
    // listener; listeners take Event* and find the animation in the event's data.
    void addEventListener(int32_t type, const Functor& listener);
    // Null until the first addEventListener.
    EventDispatcher* getDispatcher() const { return dispatcher.get(); }

    uint8_t kind = KIND_NOT_STARTED;
    // Set when the animation ends or is stopped; a finished animation is never advanced again.
    bool finished = false;
    // Selector for group-wise update and control; 0 after start.
    uint8_t group = 0;
    // When the tween finishes normally, the target is removed from its parent and destroyed.
    bool removeTargetOnFinish = false;
    // Skipped by update: neither delay nor time advance.
    bool paused = false;
    // False while the animation waits out its initial delay.
    bool started = false;
    uint8_t easing = 0;
    // Not owned: the object whose life guards the field; the field belongs to it.
    Object* target = nullptr;
    // What control by target matches, the target unless its owner sets another key before
    // start: a pooled record inside the target (a particle) whose removal stops the tweens of
    // its fields, so no tween writes the record once it is recycled.
    const void* key = nullptr;
    // Frames still to wait before the animation (or its next yoyo leg) moves.
    float delay = 0.0f;
    // Frames (a whole number for tweens; -1 for a spin).
    float duration = 0.0f;
    float elapsed = 0.0f;
    // Seconds per frame of the clock that started it.
    float frameTime = 0.0f;
    EasingFunction easingFunction = nullptr;
    // The animated value inside the target; its type is fixed by the kind.
    void* field = nullptr;
    float startValue = 0.0f;
    float endValue = 0.0f;
    // endValue - startValue; for a spin the per-frame increment.
    float change = 0.0f;
    // Speed factor (the animator's rate for the target, else 1).
    float rate = 1.0f;
    bool yoyo = false;
    int yoyoLegs = 0;
    int yoyoLegsDone = 0;
    float returnValue = 0.0f;
    float returnDelay = 0.0f; // seconds
    float returnDuration = 0.0f; // seconds
    int returnEasing = 0;
    // Name-based control matches it exactly; transitions tag theirs "sdk".
    std::string name;

private:
    friend class AnimatorObject;

    std::unique_ptr<EventDispatcher> dispatcher;
    // Tells whether the target still lives: the animator neither writes the field of a dead
    // target nor hands a dead target to the display tree.
    WeakReference targetAlive;

    // Links of the owning animator's lists (intrusive: O(1) append and unlink, no
    // allocation per animation). `targetList` is the per-target list this animation is in.
    Animation* runningPrev = nullptr;
    Animation* runningNext = nullptr;
    Animation* delayedPrev = nullptr;
    Animation* delayedNext = nullptr;
    Animation* finishedNext = nullptr;
    Animation* targetPrev = nullptr;
    Animation* targetNext = nullptr;
    struct TargetList* targetList = nullptr;
};
