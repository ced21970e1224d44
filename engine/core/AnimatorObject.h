// AnimatorObject: owns and runs animations: starts them (seconds to frames, cancelling the
// animations they replace), advances them, delivers their events, collects and deletes the
// finished ones, and stops, finishes, pauses and speeds them up by target, field, name and
// group. Also the two global animators and the hooks that drive them.
//
// Lists. Every started animation sits in exactly one of `running` and `delayed` (waiting out
// its initial delay) until it is deleted, in its target's list, and at most once in the
// finished list. All lists are intrusive (O(1) append and unlink, no allocation beyond the
// animation itself and one entry per new target); appending never adds an animation twice.
// Listeners may start, stop or finish animations while update walks the lists: stopping only
// sets flags, starting appends at the tails, and nothing but update's own delayed-to-running
// move unlinks anything until the end-of-frame cleanup.
//
// Determinism. Every walk that runs listeners or changes values follows start order: the
// running list in the order animations started or left their delay, the delayed list and
// each target's list in start order, the finished list in the order animations ended. The
// per-target map is keyed by address for lookups only and is never walked, so completion
// events and value writes come in the same order on every peer whatever the allocator does.
// Animators themselves are driven in creation order; the two global animators are always the
// first two.
//
// Clock. The clocked animators advance (group 0 only) on GlobalEvent::updatePhaseTwo and every animator
// is cleaned up on GlobalEvent::layersUpdated; animationHold and animationRelease raise and lower a hold counter that
// suspends cleanup; graphicsReleased clears the two global animators. Seconds are converted with the global frame rate
// at the moment of conversion (start, and each yoyo leg).
//
// Object deaths. The Object destructor stops the dying object's animations on the default and
// camera animators (delayed ones included) and those animators forget the object, so an
// object created later at the same address starts clean. Animations on other animators must
// be stopped by their owners before their targets die.
//
// Game thread only; no locks. Listeners run synchronously inside update and the finish
// operations.
#pragma once

#include "engine/core/Animation.h"
#include "engine/core/AnimationTemplated.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

// The animations of one target, in start order (linked through the animations).
struct TargetList {
    Animation* head = nullptr;
    Animation* tail = nullptr;
    int count = 0;
};

class AnimatorObject : public Object {
public:
    // Bit 0 of start's flags: stop the replaced animations now even when there is a delay.
    static constexpr int START_CANCEL_NOW = 1;
    static constexpr uint8_t ALL_GROUPS = 255;

    // Removes a finished tween's target from the display tree (set by the scene graph:
    // the parent's destroyChild). Called only for a live target that is not destroyed.
    using RemoveTargetHandler = void (*)(Object* target);

    explicit AnimatorObject(bool useGlobalClock);
    // Deletes every animation, then leaves the registries.
    ~AnimatorObject() override;

    // Takes the animation over and starts it; returns it. Durations below one frame become
    // one frame (without a delay the end value is written at once); a delay of exactly 0
    // (or flag START_CANCEL_NOW) stops the other animations of the same target and field
    // at once; a non-zero delay (negative included) waits in the delayed list. Resets kind,
    // group, rate, paused, elapsed, removeTargetOnFinish and the yoyo settings; leaves name.
    Animation* start(std::unique_ptr<Animation> animation, int easingKind, int flags, float durationSeconds,
        float endValue, float delaySeconds);

    // One step of the animations of `group` (ALL_GROUPS: all of them).
    void update(uint8_t group);
    // Writes the animation's current eased value without advancing it.
    void evaluate(Animation* animation);
    // Deletes the finished animations unless the hold counter is raised.
    void cleanup();
    // Deletes every animation of this animator. Called from inside this animator's update
    // it stops them all instead and deletes them when the update returns.
    void clear();

    // --- control by target (includeDelayed false: started animations only) ---------------

    // Marks them finished silently (values untouched) and forgets the target's rate.
    void stopAnimationsOf(Object* target, bool includeDelayed);
    // The same for the animations started with `key` (Animation::key: a pooled record inside
    // their target); the target's rate is kept.
    void stopAnimationsOfKey(const void* key, bool includeDelayed);
    // The same for one field address; the rate is kept.
    void stopAnimation(Object* target, const void* field, bool includeDelayed);
    void stopAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed);
    void stopGroupOf(Object* target, uint8_t animationGroup, bool includeDelayed);
    // Jumps them to their end value with ANIMATION_UPDATE and ANIMATION_COMPLETE; true when at
    // least one was finished.
    bool finishAnimationsOf(Object* target, bool includeDelayed);
    bool finishAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed);
    void pauseAnimationsOf(Object* target);
    void resumeAnimationsOf(Object* target);
    // Sets the rate of the target's current animations and remembers it for its next ones.
    void setRateOf(Object* target, float rate);
    // Finished animations count until the cleanup deleted them.
    bool isAnimatingNamed(Object* target, std::string_view animationName, bool includeDelayed) const;
    bool hasGroupAnimation(Object* target, uint8_t animationGroup, bool includeDelayed) const;
    // The first unfinished animation of the target that drives `field` (delayed ones only with
    // the flag), in start order; null when none.
    Animation* findFieldAnimation(Object* target, const void* field, bool includeDelayed) const;
    bool isAnimatingField(Object* target, const void* field, bool includeDelayed) const;

    // --- control over all animations -----------------------------------------------------

    // The running ones first, then (includeDelayed) the delayed ones.
    bool finishAnimationsNamed(std::string_view animationName, bool includeDelayed);
    // A group of 128..255 means all groups.
    bool finishGroup(uint8_t animationGroup, bool includeDelayed);
    void pauseAnimationsNamed(std::string_view animationName);
    void resumeAnimationsNamed(std::string_view animationName);

    // --- inspection --------------------------------------------------------------------

    int runningCount() const { return running.count; }
    int delayedCount() const { return delayed.count; }
    int finishedCount() const { return finishedList.count; }
    // The target's animations (finished ones included until cleanup), or 0.
    int animationCountOf(Object* target) const;
    int animationCountOfKey(const void* key) const;
    bool usesGlobalClock() const { return useGlobalClock; }

    // --- process-wide ------------------------------------------------------------------

    // The global clock's phases (GlobalEvent::updatePhaseTwo, layersUpdated, animationHold, animationRelease,
    // graphicsReleased).
    static void updateClockedAnimators();
    static void cleanupAllAnimators();
    static void holdAllAnimators();
    static void releaseAllAnimators();
    static void clearGlobalAnimators();
    // The death hook installed in Object: stops and forgets `dying` on the global animators.
    static void onObjectDeath(Object* dying);
    static void setRemoveTargetHandler(RemoveTargetHandler handler);

    // --- animate operations: each takes its kind from the kind's pool and starts it on the
    // animator; null (nothing allocated) for a null target -------------------------------------
    static Animation* animateAlpha(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateX(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateY(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateZ(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateScaleX(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateScaleY(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateScaleZ(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRotationX(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRotationY(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRotationZ(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRegistrationX(AnimatorObject& animator, Object* target, int easing, float* field,
        int flags, float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRegistrationY(AnimatorObject& animator, Object* target, int easing, float* field,
        int flags, float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateRegistrationZ(AnimatorObject& animator, Object* target, int easing, float* field,
        int flags, float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateWidth(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateHeight(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateFloat(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateDouble(AnimatorObject& animator, Object* target, int easing, double* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateInt(AnimatorObject& animator, Object* target, int easing, int* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    static Animation* animateByte(AnimatorObject& animator, Object* target, int easing, unsigned char* field, int flags,
        float durationSeconds, float endValue, float delaySeconds);
    // Jump the field to `fromValue` (raising the kind's invalidation) and tween to the end
    // value, or (the "From" forms) back to the value the field had.
    static Animation* animateAlphaFromTo(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float fromValue, float endValue, float delaySeconds);
    static Animation* animateAlphaFrom(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
        float durationSeconds, float fromValue, float delaySeconds);
    // On defaultAnimator.
    static Animation* animateScaleXFrom(Object* target, int easing, float* field, int flags, float durationSeconds,
        float fromValue, float delaySeconds);
    static Animation* animateScaleYFrom(Object* target, int easing, float* field, int flags, float durationSeconds,
        float fromValue, float delaySeconds);
    static Animation* animateScaleZFrom(Object* target, int easing, float* field, int flags, float durationSeconds,
        float fromValue, float delaySeconds);
    static Animation* animateRotationXFrom(Object* target, int easing, float* field, int flags, float durationSeconds,
        float fromValue, float delaySeconds);
    static Animation* animateRotationYFrom(Object* target, int easing, float* field, int flags, float durationSeconds,
        float fromValue, float delaySeconds);
    // Endless rotation by speed degrees per 1/30 s at the global frame rate.
    static Animation* spinRotationX(
        AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds);
    static Animation* spinRotationY(
        AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds);
    static Animation* spinRotationZ(
        AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds);
    // Every animator, in creation order (the two global animators first).
    static std::vector<AnimatorObject*> allAnimators();
    // For test fixtures: clears the global animators and gives them their start settings
    // (time scale 1, hold count 0, no rates).
    static void resetForTests();

    // While non-zero the end-of-frame cleanup of this animator does nothing.
    int holdCount = 0;
    // Multiplies every advance; owners may change it at any time.
    float timeScale = 1.0f;

private:
    struct AnimationList {
        Animation* head = nullptr;
        Animation* tail = nullptr;
        int count = 0;
    };

    void appendRunning(Animation* a);
    void unlinkRunning(Animation* a);
    void appendDelayed(Animation* a);
    void unlinkDelayed(Animation* a);
    void appendFinished(Animation* a);
    void appendToTarget(Animation* a);
    void unlinkFromTarget(Animation* a);
    void markStopped(Animation* a);
    void finishNow(Animation* a);
    void advance(Animation* a, float step);
    void endWalk();
    void forgetTarget(Object* target);
    void deleteAll();
    TargetList* findTargetList(const void* key) const;
    template <typename Match> void stopMatching(const void* key, bool includeDelayed, Match match);
    template <typename Match> bool finishMatching(Object* target, bool includeDelayed, Match match);
    template <typename Match> bool finishInList(bool delayedList, Match match);

    bool useGlobalClock = false;
    std::map<Object*, float> targetRates;
    // Keyed by each animation's `key` (its target unless a pooled record inside it).
    std::map<const void*, std::unique_ptr<TargetList>> targetAnimations;
    // Lists of targets that died while animations of theirs awaited deletion.
    std::vector<std::unique_ptr<TargetList>> detachedTargets;
    AnimationList running;
    AnimationList delayed;
    AnimationList finishedList; // linked through finishedNext
    // Depth of the walks that run listeners (update, finish operations): cleanup and clear
    // wait until the outermost one returns, so no listener can delete what a walk holds.
    int walkDepth = 0;
    bool clearAfterWalk = false;
    bool cleanupAfterWalk = false;

    // Links in the process-wide registries.
    AnimatorObject* allPrev = nullptr;
    AnimatorObject* allNext = nullptr;
    AnimatorObject* clockedPrev = nullptr;
    AnimatorObject* clockedNext = nullptr;
};

// The animator nearly every caller uses, and the one of the camera shake. Created together
// before any other animator.
AnimatorObject& defaultAnimator();
AnimatorObject& cameraAnimator();

// Shorthands on defaultAnimator.
void stopAnimationsOf(Object* target, bool includeDelayed);
void stopAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed);
bool finishAnimationsOf(Object* target, bool includeDelayed);
bool finishAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed);
bool finishAnimationsNamed(std::string_view animationName, bool includeDelayed);
void pauseAnimationsOf(Object* target);
void resumeAnimationsOf(Object* target);
void pauseAnimationsNamed(std::string_view animationName);
void resumeAnimationsNamed(std::string_view animationName);
void setAnimationRateOf(Object* target, float rate);
bool isAnimatingNamed(Object* target, std::string_view animationName, bool includeDelayed);
