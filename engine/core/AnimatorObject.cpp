/*
 * Runs the tweens. start links an animation into the running or delayed list and into the list of
 * its key, update advances both lists, and cleanup deletes what has ended. Ending or stopping only
 * sets the finished flag and queues the animation, so the lists keep their nodes while a walk or a
 * listener is under way; walkDepth and holdCount put the deletion off. Global events drive update,
 * cleanup and the holds, and the object death hook stops a dying target's tweens in the two global
 * animators. The animate functions at the end build a kind object and pass it to start.
 */
#include "engine/core/AnimatorObject.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ProcessSingletons.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Doubly linked list threaded through the animators themselves, so joining and leaving allocate
// nothing. The registry of all animators uses the allPrev and allNext links, the clocked one uses
// clockedPrev and clockedNext.
struct AnimatorRegistry {
    AnimatorObject* head = nullptr;
    AnimatorObject* tail = nullptr;
    int count = 0;
};

// Plain data, so the registries outlive every animator, static ones included.
constinit AnimatorRegistry allRegistry;
constinit AnimatorRegistry clockedRegistry;

// Both are clocked, so updateClockedAnimators drives them. Members are built in declaration order,
// which puts defaultOne before camera in both registries and makes it the first to be updated.
struct GlobalAnimators {
    AnimatorObject defaultOne { true };
    AnimatorObject camera { true };
};

// Never destroyed: objects dying during static destruction still reach the death hook, and
// the hook must find the animators whole. They are built in place in static storage and
// cleared by their teardown at exit (ProcessSingletons), which runs before the tween pools
// holding their animations are freed; a death after that finds them empty.
std::atomic<GlobalAnimators*> globalAnimators { nullptr };
// Set on the thread that builds them: the animators' own constructors ask for them again.
thread_local bool creatingGlobalAnimators = false;

// While this is null, advance skips the removal of targets whose tween has ended.
AnimatorObject::RemoveTargetHandler removeTargetHandler = nullptr;

std::mutex& globalAnimatorsLock()
{
    static std::mutex lock;
    return lock;
}

// Any thread may ask first: one builds them under the lock, the others wait for it.
void ensureGlobalAnimators()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees finished animators. The second test ends a recursion: the constructors of the two
    // animators call this function, and locking the same mutex again on this thread would
    // deadlock.
    if (globalAnimators.load(std::memory_order_acquire) != nullptr || creatingGlobalAnimators) {
        return;
    }
    std::lock_guard<std::mutex> hold(globalAnimatorsLock());
    // A thread that waited for the lock finds the animators already built and must not construct a
    // second pair over the same storage.
    if (globalAnimators.load(std::memory_order_acquire) != nullptr) {
        return;
    }
    // The animators hold the pools' objects: the pools are registered first, torn down last.
    ensureAnimationPoolsRegistered();
    alignas(GlobalAnimators) static unsigned char storage[sizeof(GlobalAnimators)];
    creatingGlobalAnimators = true;
    GlobalAnimators* made = ::new (static_cast<void*>(storage)) GlobalAnimators;
    creatingGlobalAnimators = false;
    // Stored before the death hook is installed, because onObjectDeath finds the animators through
    // this pointer and does nothing while it is null.
    globalAnimators.store(made, std::memory_order_release);
    Object::setDeathHook(ObjectDeathHook::Animators, &AnimatorObject::onObjectDeath);
    ProcessSingletons::process().add("global animators", &AnimatorObject::clearGlobalAnimators);
}

// Filter for update: ALL_GROUPS lets any animation pass, another value only those with exactly
// that group number.
bool inGroup(const Animation* a, uint8_t group)
{
    return group == AnimatorObject::ALL_GROUPS || a->group == group;
}

// Without a dispatcher nothing is sent. Listeners may start, stop or finish animations, so callers
// put their own state in order first and run with walkDepth raised.
void send(Animation* a, int32_t type)
{
    if (EventDispatcher* d = a->getDispatcher()) {
        d->dispatch(type, a);
    }
}

// At 30 frames per second 0.25 s is 7.5 and gives 8, while 0.01 s is 0.3 and gives 0. Both callers
// therefore raise the result to at least one frame.
float wholeFrames(float seconds, float framesPerSecond)
{
    // Nearest whole number, halves away from zero.
    return std::round(seconds * framesPerSecond);
}

} // namespace

// --- construction and the registries -------------------------------------------------------

AnimatorObject::AnimatorObject(bool clocked)
    : useGlobalClock(clocked)
{
    // The global animators come first in both registries, whoever creates an animator first.
    ensureGlobalAnimators();
    // Appending at the tail makes creation order the update order. An animator created by a
    // listener during updateClockedAnimators lands behind the current one and is still reached in
    // that pass.
    allPrev = allRegistry.tail;
    if (allRegistry.tail != nullptr) {
        allRegistry.tail->allNext = this;
    } else {
        allRegistry.head = this;
    }
    allRegistry.tail = this;
    ++allRegistry.count;
    if (useGlobalClock) {
        clockedPrev = clockedRegistry.tail;
        if (clockedRegistry.tail != nullptr) {
            clockedRegistry.tail->clockedNext = this;
        } else {
            clockedRegistry.head = this;
        }
        clockedRegistry.tail = this;
        ++clockedRegistry.count;
    }
}

AnimatorObject::~AnimatorObject()
{
    // The animations go without any event, whether or not they had ended.
    deleteAll();
    // useGlobalClock must still hold the value the constructor saw, or the clocked registry would
    // keep a pointer to a destroyed animator.
    if (useGlobalClock) {
        (clockedPrev != nullptr ? clockedPrev->clockedNext : clockedRegistry.head) = clockedNext;
        (clockedNext != nullptr ? clockedNext->clockedPrev : clockedRegistry.tail) = clockedPrev;
        --clockedRegistry.count;
    }
    (allPrev != nullptr ? allPrev->allNext : allRegistry.head) = allNext;
    (allNext != nullptr ? allNext->allPrev : allRegistry.tail) = allPrev;
    --allRegistry.count;
}

// --- intrusive lists -------------------------------------------------------------------------

void AnimatorObject::appendRunning(Animation* a)
{
    // An animation is in the list when it has a predecessor or is the head; the second test covers
    // the first node, whose runningPrev is null. A repeated append thus changes nothing instead of
    // tearing the links.
    if (a->runningPrev != nullptr || running.head == a) {
        return;
    }
    a->runningNext = nullptr;
    a->runningPrev = running.tail;
    (running.tail != nullptr ? running.tail->runningNext : running.head) = a;
    running.tail = a;
    ++running.count;
}

void AnimatorObject::unlinkRunning(Animation* a)
{
    // An animation outside the list is left alone, which lets cleanup call each unlink function
    // without knowing where the animation sits.
    if (a->runningPrev == nullptr && running.head != a) {
        return;
    }
    (a->runningPrev != nullptr ? a->runningPrev->runningNext : running.head) = a->runningNext;
    (a->runningNext != nullptr ? a->runningNext->runningPrev : running.tail) = a->runningPrev;
    // Both links go back to null because the membership test relies on runningPrev.
    a->runningPrev = nullptr;
    a->runningNext = nullptr;
    --running.count;
}

void AnimatorObject::appendDelayed(Animation* a)
{
    // Same membership test as in appendRunning. Outside the moment in which update moves it, an
    // animation is in either the delayed or the running list.
    if (a->delayedPrev != nullptr || delayed.head == a) {
        return;
    }
    a->delayedNext = nullptr;
    a->delayedPrev = delayed.tail;
    (delayed.tail != nullptr ? delayed.tail->delayedNext : delayed.head) = a;
    delayed.tail = a;
    ++delayed.count;
}

void AnimatorObject::unlinkDelayed(Animation* a)
{
    if (a->delayedPrev == nullptr && delayed.head != a) {
        return;
    }
    (a->delayedPrev != nullptr ? a->delayedPrev->delayedNext : delayed.head) = a->delayedNext;
    (a->delayedNext != nullptr ? a->delayedNext->delayedPrev : delayed.tail) = a->delayedPrev;
    a->delayedPrev = nullptr;
    a->delayedNext = nullptr;
    --delayed.count;
}

void AnimatorObject::appendFinished(Animation* a)
{
    // This list is singly linked, so a member shows itself by having a successor or by being the
    // tail. Appending the tail again would link it to itself and make cleanup loop over it.
    if (a->finishedNext != nullptr || finishedList.tail == a) {
        return;
    }
    (finishedList.tail != nullptr ? finishedList.tail->finishedNext : finishedList.head) = a;
    finishedList.tail = a;
    ++finishedList.count;
}

// Looks up without creating an entry, so queries leave the map as it is. The list found may be
// empty, since a live target keeps its list after its last animation has gone.
TargetList* AnimatorObject::findTargetList(const void* key) const
{
    const auto it = targetAnimations.find(key);
    return it != targetAnimations.end() ? it->second.get() : nullptr;
}

void AnimatorObject::appendToTarget(Animation* a)
{
    if (a->targetList != nullptr) {
        return;
    }
    // The map holds the list through a pointer, so its address stays the same when the map grows
    // or forgetTarget moves it to detachedTargets. Each animation's raw targetList depends on
    // that.
    auto& slot = targetAnimations[a->key];
    if (!slot) {
        slot = std::make_unique<TargetList>();
    }
    TargetList* list = slot.get();
    a->targetList = list;
    a->targetNext = nullptr;
    a->targetPrev = list->tail;
    (list->tail != nullptr ? list->tail->targetNext : list->head) = a;
    list->tail = a;
    ++list->count;
}

void AnimatorObject::unlinkFromTarget(Animation* a)
{
    // Taken from the animation and not looked up by key: after forgetTarget the key no longer
    // leads to this list, or leads to the list of a new object at the same address.
    TargetList* list = a->targetList;
    if (list == nullptr) {
        return;
    }
    (a->targetPrev != nullptr ? a->targetPrev->targetNext : list->head) = a->targetNext;
    (a->targetNext != nullptr ? a->targetNext->targetPrev : list->tail) = a->targetPrev;
    a->targetPrev = nullptr;
    a->targetNext = nullptr;
    a->targetList = nullptr;
    --list->count;
    if (list->count == 0 && !detachedTargets.empty()) {
        // A dead target's list goes with its last animation; live targets keep theirs.
        for (auto it = detachedTargets.begin(); it != detachedTargets.end(); ++it) {
            if (it->get() == list) {
                detachedTargets.erase(it);
                break;
            }
        }
    }
}

// Cuts the link between an address and its animations. A later object at the same address then
// gets a fresh list, while the old animations stay linked in theirs until cleanup deletes them.
void AnimatorObject::forgetTarget(Object* target)
{
    const auto it = targetAnimations.find(target);
    if (it == targetAnimations.end()) {
        return;
    }
    std::unique_ptr<TargetList> list = std::move(it->second);
    targetAnimations.erase(it);
    // An empty list is freed here at once, because unlinkFromTarget drops a detached list only
    // when its last animation leaves.
    if (list->count > 0) {
        detachedTargets.push_back(std::move(list));
    }
}

// Deletes every animation, finished or not, and ignores holdCount. The rates in targetRates are
// kept.
void AnimatorObject::deleteAll()
{
    std::vector<std::unique_ptr<Animation>> doomed;
    // The two counts are enough: finished animations stay linked in the running or delayed list
    // until cleanup, so the finished list adds no animation of its own.
    doomed.reserve(static_cast<std::size_t>(running.count + delayed.count));
    for (Animation* a = running.head; a != nullptr; a = a->runningNext) {
        doomed.emplace_back(a);
    }
    for (Animation* a = delayed.head; a != nullptr; a = a->delayedNext) {
        doomed.emplace_back(a);
    }
    // The lists are emptied before the first destructor runs, so code reached from a destructor
    // finds no pointer to an animation that is being deleted.
    running = {};
    delayed = {};
    finishedList = {};
    targetAnimations.clear();
    detachedTargets.clear();
    // Deleted in start order once nothing points at them any more.
    doomed.clear();
}

// --- starting ----------------------------------------------------------------------------------

Animation* AnimatorObject::start(std::unique_ptr<Animation> animation, int easingKind, int flags, float durationSeconds,
    float endValue, float delaySeconds)
{
    if (!animation) {
        return nullptr;
    }
    // From here on the animator owns the animation through its lists. The pointer returned to the
    // caller is good only until cleanup or deleteAll deletes the animation.
    Animation* a = animation.release();
    const float framesPerSecond = frameRate();
    const float secondsPerFrame = frameTime();
    // A duration below one frame is raised to one, so the tween still passes through an update and
    // sends its events. Without a delay the end value is written at once; the start value read
    // below is then the end value too, and change is 0. A duration of -1 skips this branch, which
    // spin depends on.
    if (durationSeconds >= 0.0f && durationSeconds < secondsPerFrame) {
        if (delaySeconds <= 0.0f) {
            a->setValue(endValue);
        }
        durationSeconds = secondsPerFrame;
    }
    // Ends other animations of the same field, waiting ones included, so that two tweens do not
    // write it in turn. With a delay and no START_CANCEL_NOW this is left to update, when the wait
    // is over. The new animation is not in the list of its key yet and cannot stop itself.
    if ((flags & START_CANCEL_NOW) != 0 || delaySeconds == 0.0f) {
        stopMatching(a->key, true, [field = a->field](const Animation* other) { return other->field == field; });
    }
    // The settings from here on are overwritten by each start. Group, yoyo, removeTargetOnFinish
    // and a kind other than tween must therefore be set on the returned animation, while key has
    // to be in place before the call.
    a->kind = Animation::KIND_TWEEN;
    a->group = 0;
    a->rate = 1.0f;
    a->frameTime = secondsPerFrame;
    a->paused = false;
    a->elapsed = 0.0f;
    a->removeTargetOnFinish = false;
    // Negative durations are left to the first update (which ends them at the end value);
    // the duration itself is at least one frame, since one of -0 frames (from just below 0 s)
    // or NaN would make the eased value NaN.
    a->duration = std::fmax(wholeFrames(durationSeconds, framesPerSecond), 1.0f);
    a->easing = static_cast<uint8_t>(easingKind);
    a->easingFunction = easingFunctionOf(easingKind);
    // Not rounded, unlike the duration: 0.25 s at 30 frames per second waits 7.5 frames.
    a->delay = delaySeconds * framesPerSecond;
    a->endValue = endValue;
    a->startValue = a->getValue();
    a->change = endValue - a->startValue;
    a->yoyo = false;
    a->yoyoLegs = 0;
    a->yoyoLegsDone = 0;
    a->returnValue = a->startValue;
    a->returnDelay = 0.0f;
    a->returnDuration = durationSeconds;
    a->returnEasing = easingKind;
    // Only an exact zero starts at once. A negative delay goes to the delayed list as well, and
    // the next update starts it without sending ANIMATION_DELAY_ELAPSED.
    if (delaySeconds == 0.0f) {
        a->started = true;
        appendRunning(a);
    } else {
        a->started = false;
        appendDelayed(a);
    }
    appendToTarget(a);
    // Rates are filed by target and not by key. A rate given to setRateOf earlier applies to this
    // new animation too, and it has to come after the reset to 1 above.
    if (const auto it = targetRates.find(a->target); it != targetRates.end()) {
        a->rate = it->second;
    }
    return a;
}

// --- advancing -------------------------------------------------------------------------------

void AnimatorObject::endWalk()
{
    // Walks nest, for example when a listener calls a finish operation during update. Only the end
    // of the outermost one may delete, since the outer loops still stand on animations in the
    // lists.
    if (--walkDepth > 0) {
        return;
    }
    // A pending clear takes precedence, because deleteAll also removes everything that cleanup
    // would have deleted.
    if (clearAfterWalk) {
        clearAfterWalk = false;
        cleanupAfterWalk = false;
        deleteAll();
    } else if (cleanupAfterWalk) {
        cleanupAfterWalk = false;
        cleanup();
    }
}

// Stops without an event. The test keeps an animation from being queued twice, and the other links
// stay untouched, so a walk standing on it can still go on to the next one.
void AnimatorObject::markStopped(Animation* a)
{
    if (!a->finished) {
        a->finished = true;
        appendFinished(a);
    }
}

void AnimatorObject::update(uint8_t group)
{
    // Until endWalk, cleanup and clear only leave a flag behind, so listeners may call them
    // without freeing an animation that the loops below still need.
    ++walkDepth;
    // Delayed animations count down; those whose delay ran out start and join the running
    // list, where the walk below reaches them in this same update.
    for (Animation* a = delayed.head; a != nullptr;) {
        if (a->finished || a->paused || !inGroup(a, group)) {
            a = a->delayedNext;
            continue;
        }
        // The field lies in the target, so a target that has died is noticed before any read or
        // write. With a null target there is no life to watch and the test is skipped.
        if (a->target != nullptr && a->targetAlive.isNull()) {
            markStopped(a);
            a = a->delayedNext;
            continue;
        }
        // Measured in frames: rate 2 with timeScale 0.5 gives a step of 1.
        const float step = a->rate * timeScale;
        // The update that uses up the delay only sends the event; the animation starts in the
        // following one. With a delay of 2 frames and a step of 1, updates one and two count down,
        // the second sends the event, and the third starts and advances the tween.
        if (a->delay > 0.0f) {
            a->delay -= step;
            if (a->delay <= 0.0f) {
                send(a, Animation::ANIMATION_DELAY_ELAPSED);
            }
            a = a->delayedNext;
            continue;
        }
        // Read now, because unlinkDelayed clears the link.
        Animation* next = a->delayedNext;
        // Only started animations of the field are stopped, so others still waiting keep their
        // turn. It must come before started is set, or the animation would match and stop itself.
        stopMatching(a->key, false, [field = a->field](const Animation* other) { return other->field == field; });
        a->started = true;
        // A spin is left out because its change is the increment per frame, not a distance between
        // two values.
        if (a->kind == Animation::KIND_TWEEN) {
            // The start value is read when the animation really starts, not at the start call.
            a->startValue = a->getValue();
            a->change = a->endValue - a->startValue;
        }
        appendRunning(a);
        unlinkDelayed(a);
        a = next;
    }
    // Animations appended while this walk runs are advanced in it too.
    for (Animation* a = running.head; a != nullptr; a = a->runningNext) {
        if (a->finished || a->paused || !inGroup(a, group)) {
            continue;
        }
        if (a->target != nullptr && a->targetAlive.isNull()) {
            markStopped(a);
            continue;
        }
        advance(a, a->rate * timeScale);
    }
    endWalk();
}

// Moves a running animation by `step` frames. The cases are tried in order: return delay, spin,
// tween still under way, next yoyo leg, final end. The caller has already ruled out finished,
// paused and orphaned animations.
void AnimatorObject::advance(Animation* a, float step)
{
    if (a->delay > 0.0f) {
        // A yoyo leg's return delay.
        a->delay -= step;
        if (a->delay <= 0.0f) {
            send(a, Animation::ANIMATION_DELAY_ELAPSED);
        }
        // What the step has left over is dropped: with 0.5 frames to wait and a step of 1, delay
        // becomes -0.5 and the leg still begins from elapsed 0 in the next update.
        return;
    }
    if (a->kind == Animation::KIND_SPIN) {
        // Adds to the value now in the field, so a write from elsewhere is carried on from. The
        // return keeps the duration of -1 out of the end test below.
        a->setValue(a->getValue() + a->change * step);
        return;
    }
    a->elapsed += step;
    // Brings the last step to the exact end: elapsed 9.5 plus 1 of 10 frames is evaluated at 10,
    // not at 10.5.
    if (a->elapsed > a->duration) {
        a->elapsed = a->duration;
    }
    a->setValue(a->easingFunction(a->elapsed, a->startValue, a->change, a->duration));
    if (a->elapsed < a->duration) {
        send(a, Animation::ANIMATION_UPDATE);
        return;
    }
    // The first run does not count as a leg. With yoyoLegs 2 the tween turns at 0 and 1 legs done
    // and ends at 2, after three runs in all; 0 turns without limit.
    if (a->yoyo && (a->yoyoLegsDone < a->yoyoLegs || a->yoyoLegs == 0)) {
        // Done before the swap, so that the first return leg ends at returnValue. A tween from 0
        // to 10 with returnValue 4 turns into one from 10 to 4 with change -6, and later legs go
        // back and forth between 4 and 10.
        if (a->yoyoLegsDone == 0) {
            a->startValue = a->returnValue;
        }
        a->easing = static_cast<uint8_t>(a->returnEasing);
        a->easingFunction = easingFunctionOf(a->returnEasing);
        a->elapsed = 0.0f;
        std::swap(a->startValue, a->endValue);
        // The return times are kept in seconds and converted at each turn, so a leg follows the
        // frame rate in force when it begins.
        const float framesPerSecond = frameRate();
        a->delay = framesPerSecond * a->returnDelay;
        // A leg of less than one frame would divide by a zero duration and write NaN.
        a->duration = std::max(wholeFrames(a->returnDuration, framesPerSecond), 1.0f);
        // Computed from the swapped values, hence after the swap.
        a->change = a->endValue - a->startValue;
        ++a->yoyoLegsDone;
        send(a, Animation::ANIMATION_UPDATE);
        return;
    }
    // Marked and queued before the events go out. A listener that stops or finishes animations
    // then passes over this one, and it is not queued or completed a second time.
    a->finished = true;
    appendFinished(a);
    send(a, Animation::ANIMATION_UPDATE);
    send(a, Animation::ANIMATION_COMPLETE);
    // The listeners have run by now and may have destroyed the target, so its life is checked
    // again before it is handed over.
    if (a->removeTargetOnFinish && removeTargetHandler != nullptr && !a->targetAlive.isNull()
        && !a->target->isDestroyed()) {
        removeTargetHandler(a->target);
    }
}

// Writes the value for the current elapsed time without advancing, ending or sending anything. The
// animation must have its easing function and a duration set, as start leaves them.
void AnimatorObject::evaluate(Animation* animation)
{
    animation->setValue(
        animation->easingFunction(animation->elapsed, animation->startValue, animation->change, animation->duration));
}

// Frees the queued animations. While the animator is held the queue is simply kept for a later
// call; during a walk the request is noted and endWalk carries it out.
void AnimatorObject::cleanup()
{
    if (holdCount != 0) {
        return;
    }
    if (walkDepth > 0) {
        cleanupAfterWalk = true;
        return;
    }
    // The queue is detached before anything is deleted, so an animation that ends meanwhile goes
    // into a new queue instead of the one being taken apart.
    Animation* a = finishedList.head;
    finishedList = {};
    while (a != nullptr) {
        // Saved first, since the animation is gone after the delete below.
        Animation* next = a->finishedNext;
        a->finishedNext = nullptr;
        unlinkFromTarget(a);
        unlinkRunning(a);
        unlinkDelayed(a);
        delete a;
        a = next;
    }
}

void AnimatorObject::clear()
{
    // During a walk nothing may be freed, so all animations are marked finished and the loops pass
    // over them. What a listener starts later in the same walk is deleted with the rest, because
    // endWalk empties both lists.
    if (walkDepth > 0) {
        for (Animation* a = running.head; a != nullptr; a = a->runningNext) {
            markStopped(a);
        }
        for (Animation* a = delayed.head; a != nullptr; a = a->delayedNext) {
            markStopped(a);
        }
        clearAfterWalk = true;
        return;
    }
    deleteAll();
}

// --- control by target -----------------------------------------------------------------------

template <typename Match> void AnimatorObject::stopMatching(const void* key, bool includeDelayed, Match match)
{
    TargetList* list = findTargetList(key);
    if (list == nullptr) {
        return;
    }
    // markStopped runs no listener and leaves targetNext alone, so this loop needs neither
    // walkDepth nor a saved successor.
    for (Animation* a = list->head; a != nullptr; a = a->targetNext) {
        if (!a->finished && (a->started || includeDelayed) && match(a)) {
            markStopped(a);
        }
    }
}

// Jumps to the end of the current leg and completes there: remaining yoyo legs are not run, and
// removeTargetOnFinish is not acted on. For a tween from 2 with change 8 the curve is evaluated at
// its full duration, where it normally gives 10.
void AnimatorObject::finishNow(Animation* a)
{
    a->delay = 0.0f;
    a->elapsed = a->duration;
    // Set before the value is written and the events are sent, so a listener that calls a finish
    // operation again does not come back to this animation.
    a->finished = true;
    appendFinished(a);
    const EasingFunction f = a->easingFunction != nullptr ? a->easingFunction : easingFunctionOf(a->easing);
    a->setValue(f(a->duration, a->startValue, a->change, a->duration));
    send(a, Animation::ANIMATION_UPDATE);
    send(a, Animation::ANIMATION_COMPLETE);
}

template <typename Match> bool AnimatorObject::finishMatching(Object* target, bool includeDelayed, Match match)
{
    TargetList* list = findTargetList(target);
    if (list == nullptr) {
        return false;
    }
    bool any = false;
    // Keeps the animations in place while listeners run. `last` therefore stays in the list, and
    // the loop is sure to meet it and stop there.
    ++walkDepth;
    // Animations that listeners start meanwhile (appended after `last`) are left running.
    Animation* const last = list->tail;
    for (Animation* a = list->head; a != nullptr;) {
        Animation* next = a == last ? nullptr : a->targetNext;
        if (!a->finished && (a->started || includeDelayed) && match(a)) {
            finishNow(a);
            any = true;
        }
        a = next;
    }
    endWalk();
    return any;
}

template <typename Match> bool AnimatorObject::finishInList(bool delayedList, Match match)
{
    // A reference to the live list, whose tail moves when a listener starts an animation. The copy
    // of the tail in `last` is what limits the loop to those present at the call.
    const AnimationList& list = delayedList ? delayed : running;
    bool any = false;
    ++walkDepth;
    Animation* const last = list.tail;
    for (Animation* a = list.head; a != nullptr;) {
        // Each list has its own links, so the successor must come from the same list that is being
        // walked.
        Animation* next = a == last ? nullptr : (delayedList ? a->delayedNext : a->runningNext);
        if (!a->finished && match(a)) {
            finishNow(a);
            any = true;
        }
        a = next;
    }
    endWalk();
    return any;
}

void AnimatorObject::stopAnimationsOf(Object* target, bool includeDelayed)
{
    stopMatching(target, includeDelayed, [](const Animation*) { return true; });
    // The rate goes with the animations, so tweens started later on this target run at 1 again.
    // The stop by key, field, name or group leaves it in place.
    targetRates.erase(target);
}

void AnimatorObject::stopAnimationsOfKey(const void* key, bool includeDelayed)
{
    stopMatching(key, includeDelayed, [](const Animation*) { return true; });
}

// Includes animations that have finished but have not been deleted by cleanup yet, so the count
// may stay above zero right after a stop.
int AnimatorObject::animationCountOfKey(const void* key) const
{
    const TargetList* list = findTargetList(key);
    return list != nullptr ? list->count : 0;
}

// The field serves only as an address to compare; its value is not read.
void AnimatorObject::stopAnimation(Object* target, const void* field, bool includeDelayed)
{
    stopMatching(target, includeDelayed, [field](const Animation* a) { return a->field == field; });
}

void AnimatorObject::stopAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed)
{
    stopMatching(target, includeDelayed, [animationName](const Animation* a) { return a->name == animationName; });
}

void AnimatorObject::stopGroupOf(Object* target, uint8_t animationGroup, bool includeDelayed)
{
    stopMatching(target, includeDelayed, [animationGroup](const Animation* a) { return a->group == animationGroup; });
}

bool AnimatorObject::finishAnimationsOf(Object* target, bool includeDelayed)
{
    // True when this call ended at least one animation; those that had already finished do not
    // count.
    return finishMatching(target, includeDelayed, [](const Animation*) { return true; });
}

bool AnimatorObject::finishAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed)
{
    return finishMatching(
        target, includeDelayed, [animationName](const Animation* a) { return a->name == animationName; });
}

// Affects the animations the target has at this moment, waiting ones included. Those started later
// run, because start clears the flag.
void AnimatorObject::pauseAnimationsOf(Object* target)
{
    if (TargetList* list = findTargetList(target)) {
        for (Animation* a = list->head; a != nullptr; a = a->targetNext) {
            a->paused = true;
        }
    }
}

void AnimatorObject::resumeAnimationsOf(Object* target)
{
    if (TargetList* list = findTargetList(target)) {
        for (Animation* a = list->head; a != nullptr; a = a->targetNext) {
            a->paused = false;
        }
    }
}

// Changes the target's present animations and remembers the rate for those that start later. At
// rate 2 and timeScale 1 a tween of 30 frames takes 15 updates, and a delay runs out twice as
// fast.
void AnimatorObject::setRateOf(Object* target, float rate)
{
    if (TargetList* list = findTargetList(target)) {
        for (Animation* a = list->head; a != nullptr; a = a->targetNext) {
            a->rate = rate;
        }
    }
    targetRates[target] = rate;
}

// Goes by the links and does not look at the finished flag, so an ended animation counts until
// cleanup removes it.
bool AnimatorObject::isAnimatingNamed(Object* target, std::string_view animationName, bool includeDelayed) const
{
    if (const TargetList* list = findTargetList(target)) {
        for (const Animation* a = list->head; a != nullptr; a = a->targetNext) {
            if ((a->started || includeDelayed) && a->name == animationName) {
                return true;
            }
        }
    }
    return false;
}

// Returns the earliest started match. Finished animations are passed over, so the result is one
// that can still be retargeted or stopped; the pointer lasts until the animation is deleted.
Animation* AnimatorObject::findFieldAnimation(Object* target, const void* field, bool includeDelayed) const
{
    if (const TargetList* list = findTargetList(target)) {
        for (Animation* a = list->head; a != nullptr; a = a->targetNext) {
            if (!a->finished && a->field == field && (a->started || includeDelayed)) {
                return a;
            }
        }
    }
    return nullptr;
}

bool AnimatorObject::isAnimatingField(Object* target, const void* field, bool includeDelayed) const
{
    return findFieldAnimation(target, field, includeDelayed) != nullptr;
}

// Like the query by name, this counts an ended animation until cleanup has unlinked it.
bool AnimatorObject::hasGroupAnimation(Object* target, uint8_t animationGroup, bool includeDelayed) const
{
    if (const TargetList* list = findTargetList(target)) {
        for (const Animation* a = list->head; a != nullptr; a = a->targetNext) {
            if ((a->started || includeDelayed) && a->group == animationGroup) {
                return true;
            }
        }
    }
    return false;
}

int AnimatorObject::animationCountOf(Object* target) const
{
    const TargetList* list = findTargetList(target);
    return list != nullptr ? list->count : 0;
}

// --- control over all animations -------------------------------------------------------------

bool AnimatorObject::finishAnimationsNamed(std::string_view animationName, bool includeDelayed)
{
    const auto named = [animationName](const Animation* a) { return a->name == animationName; };
    bool any = finishInList(false, named);
    if (includeDelayed) {
        // The call stands to the left of the operator on purpose: with `any` first, a match in the
        // running list would skip the delayed list altogether.
        any = finishInList(true, named) || any;
    }
    return any;
}

bool AnimatorObject::finishGroup(uint8_t animationGroup, bool includeDelayed)
{
    // Numbers from 128 up mean every group here: 200 finishes all animations, 5 only those in
    // group 5.
    const auto inGroupOf
        = [animationGroup](const Animation* a) { return animationGroup >= 128 || a->group == animationGroup; };
    bool any = finishInList(false, inGroupOf);
    if (includeDelayed) {
        any = finishInList(true, inGroupOf) || any;
    }
    return any;
}

// Goes through both lists whatever the target, so waiting animations stop counting down as well.
void AnimatorObject::pauseAnimationsNamed(std::string_view animationName)
{
    for (Animation* a = running.head; a != nullptr; a = a->runningNext) {
        if (a->name == animationName) {
            a->paused = true;
        }
    }
    for (Animation* a = delayed.head; a != nullptr; a = a->delayedNext) {
        if (a->name == animationName) {
            a->paused = true;
        }
    }
}

void AnimatorObject::resumeAnimationsNamed(std::string_view animationName)
{
    for (Animation* a = running.head; a != nullptr; a = a->runningNext) {
        if (a->name == animationName) {
            a->paused = false;
        }
    }
    for (Animation* a = delayed.head; a != nullptr; a = a->delayedNext) {
        if (a->name == animationName) {
            a->paused = false;
        }
    }
}

// --- process-wide --------------------------------------------------------------------------

void AnimatorObject::updateClockedAnimators()
{
    // start puts animations in group 0, so freshly started ones match this call. The link is read
    // after update returns, which brings in animators that listeners have appended.
    for (AnimatorObject* animator = clockedRegistry.head; animator != nullptr; animator = animator->clockedNext) {
        animator->update(0);
    }
}

// Covers animators outside the global clock too: whoever updates those, their finished animations
// are still deleted here.
void AnimatorObject::cleanupAllAnimators()
{
    for (AnimatorObject* animator = allRegistry.head; animator != nullptr; animator = animator->allNext) {
        animator->cleanup();
    }
}

void AnimatorObject::holdAllAnimators()
{
    // Holds are counted, so two of them need two releases before cleanup deletes again. Updates go
    // on during a hold and finished animations pile up in the queue.
    for (AnimatorObject* animator = allRegistry.head; animator != nullptr; animator = animator->allNext) {
        ++animator->holdCount;
    }
}

void AnimatorObject::releaseAllAnimators()
{
    for (AnimatorObject* animator = allRegistry.head; animator != nullptr; animator = animator->allNext) {
        // An animator created during a hold starts without it; the test keeps the matching release
        // from taking its count below zero.
        if (animator->holdCount > 0) {
            --animator->holdCount;
        }
    }
}

void AnimatorObject::clearGlobalAnimators()
{
    // Null when no animator was ever asked for, in which case there is nothing to clear. The
    // animators themselves stay usable afterwards.
    if (GlobalAnimators* animators = globalAnimators.load(std::memory_order_acquire)) {
        animators->defaultOne.clear();
        animators->camera.clear();
    }
}

// Reaches only the two global animators; any other notices the death through targetAlive in its
// next update. The same holds for animations filed under a key other than the object's address.
void AnimatorObject::onObjectDeath(Object* dying)
{
    GlobalAnimators* animators = globalAnimators.load(std::memory_order_acquire);
    if (animators == nullptr) {
        return;
    }
    for (AnimatorObject* animator : { &animators->defaultOne, &animators->camera }) {
        // Must come before forgetTarget, since it finds the animations through the map entry that
        // forgetTarget removes. It also drops the rate, so a new object at the same address does
        // not inherit it.
        animator->stopAnimationsOf(dying, true);
        animator->forgetTarget(dying);
    }
}

// There is one handler for all animators; a new one replaces the previous, and null switches the
// removal off.
void AnimatorObject::setRemoveTargetHandler(RemoveTargetHandler handler)
{
    removeTargetHandler = handler;
}

// A snapshot in creation order, with the two global animators first. The pointers are not owned
// and hold only as long as the animators live.
std::vector<AnimatorObject*> AnimatorObject::allAnimators()
{
    std::vector<AnimatorObject*> result;
    for (AnimatorObject* animator = allRegistry.head; animator != nullptr; animator = animator->allNext) {
        result.push_back(animator);
    }
    return result;
}

void AnimatorObject::resetForTests()
{
    ensureGlobalAnimators();
    GlobalAnimators* animators = globalAnimators.load(std::memory_order_acquire);
    for (AnimatorObject* animator : { &animators->defaultOne, &animators->camera }) {
        animator->clear();
        animator->timeScale = 1.0f;
        animator->holdCount = 0;
        // Cleared separately because clear leaves the rates alone, and a kept rate would change
        // the next test's tweens.
        animator->targetRates.clear();
    }
}

// Builds the global animators on the first call. The reference stays valid until the process ends,
// because their storage is never destroyed.
AnimatorObject& defaultAnimator()
{
    ensureGlobalAnimators();
    return globalAnimators.load(std::memory_order_acquire)->defaultOne;
}

AnimatorObject& cameraAnimator()
{
    ensureGlobalAnimators();
    return globalAnimators.load(std::memory_order_acquire)->camera;
}

// This and the free functions below act on the default animator alone; animations in the camera
// animator or in others are untouched.
void stopAnimationsOf(Object* target, bool includeDelayed)
{
    defaultAnimator().stopAnimationsOf(target, includeDelayed);
}

void stopAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed)
{
    defaultAnimator().stopAnimationNamedOf(target, animationName, includeDelayed);
}

bool finishAnimationsOf(Object* target, bool includeDelayed)
{
    return defaultAnimator().finishAnimationsOf(target, includeDelayed);
}

bool finishAnimationNamedOf(Object* target, std::string_view animationName, bool includeDelayed)
{
    return defaultAnimator().finishAnimationNamedOf(target, animationName, includeDelayed);
}

bool finishAnimationsNamed(std::string_view animationName, bool includeDelayed)
{
    return defaultAnimator().finishAnimationsNamed(animationName, includeDelayed);
}

void pauseAnimationsOf(Object* target)
{
    defaultAnimator().pauseAnimationsOf(target);
}

void resumeAnimationsOf(Object* target)
{
    defaultAnimator().resumeAnimationsOf(target);
}

void pauseAnimationsNamed(std::string_view animationName)
{
    defaultAnimator().pauseAnimationsNamed(animationName);
}

void resumeAnimationsNamed(std::string_view animationName)
{
    defaultAnimator().resumeAnimationsNamed(animationName);
}

void setAnimationRateOf(Object* target, float rate)
{
    defaultAnimator().setRateOf(target, rate);
}

bool isAnimatingNamed(Object* target, std::string_view animationName, bool includeDelayed)
{
    return defaultAnimator().isAnimatingNamed(target, animationName, includeDelayed);
}

namespace {

void onUpdatePhase(Event*)
{
    AnimatorObject::updateClockedAnimators();
}
void onCleanupPhase(Event*)
{
    AnimatorObject::cleanupAllAnimators();
}
void onHold(Event*)
{
    AnimatorObject::holdAllAnimators();
}
void onRelease(Event*)
{
    AnimatorObject::releaseAllAnimators();
}
// Only the two global animators are emptied; other animators keep their animations.
void onGraphicsReleased(Event*)
{
    AnimatorObject::clearGlobalAnimators();
}

void registerAnimatorHooks()
{
    // Update and cleanup hang on separate events. An animation that ended in an update is
    // therefore still linked, and its pointer still valid, until the next cleanup.
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseTwo, Functor(&onUpdatePhase));
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&onCleanupPhase));
    GlobalEvents::addEventListener(GlobalEvent::animationHold, Functor(&onHold));
    GlobalEvents::addEventListener(GlobalEvent::animationRelease, Functor(&onRelease));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onGraphicsReleased));
}

} // namespace

// The hooks stay registered until the process ends.
INITIALIZER(AnimatorObject, { registerAnimatorHooks(); }, {})

// --- animate operations ----------------------------------------------------------------------

namespace {

// Common path of the animate functions. The allocation goes through the kind's own operator new,
// so the object comes from that kind's pool; Field must be the type the kind stores.
template <typename Kind, typename Field>
Animation* startTween(AnimatorObject& animator, Object* target, int easing, Field* field, int flags,
    float durationSeconds, float endValue, float delaySeconds)
{
    if (target == nullptr)
        return nullptr;
    return animator.start(
        std::make_unique<Kind>(target, field), easing, flags, durationSeconds, endValue, delaySeconds);
}

// Each property makes its own type and so has its own pool and passes its own field name to the
// hook.
template <SceneTweenField F> using SceneTween = AnimationTemplated<SceneFloat<F>>;

// Writes the start value of a "From" tween through the kind, so its invalidation is raised.
template <typename Kind> void jumpTo(Object* target, float* field, float value)
{
    // Lives on the stack and is never started, so it enters no list and sends no event; it is
    // there only for setValue.
    Kind jump(target, field);
    jump.setValue(value);
}

template <SceneTweenField F>
Animation* tweenFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    if (target == nullptr)
        return nullptr;
    // Read before jumpTo overwrites it. With the field at 1 and fromValue 0, the field becomes 0
    // at once and the tween leads back to 1; during a delay it rests at 0.
    const float endValue = *field;
    jumpTo<SceneTween<F>>(target, field, fromValue);
    return startTween<SceneTween<F>>(
        defaultAnimator(), target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

template <SceneTweenField F>
Animation* spin(AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds)
{
    // The duration of -1 avoids the short duration branch in start, which would write the end
    // value of 0 into the field and make the object jump.
    Animation* animation = startTween<SceneTween<F>>(animator, target, 0, field, flags, -1.0f, 0.0f, delaySeconds);
    if (animation == nullptr)
        return nullptr;
    // Has to follow start, which sets up a tween and would overwrite these fields.
    animation->kind = Animation::KIND_SPIN;
    animation->startValue = 0.0f;
    animation->endValue = 0.0f;
    animation->duration = -1.0f;
    // The speed is per thirtieth of a second. A speed of 2 adds 2 per frame at 30 frames per
    // second and 1 at 60, which is 60 per second either way. It is worked out once, with the frame
    // rate at the start.
    animation->change = static_cast<float>(static_cast<double>(speed) * 30.0 / static_cast<double>(frameRate()));
    return animation;
}

} // namespace

// Defines the animate function of one property. The caller's `field` must be the storage of that
// same property, because the write goes through the pointer while the invalidation is raised for
// FIELD.
#define KM_SCENE_TWEEN(NAME, FIELD)                                                                                    \
    Animation* AnimatorObject::NAME(AnimatorObject& animator, Object* target, int easing, float* field, int flags,     \
        float durationSeconds, float endValue, float delaySeconds)                                                     \
    {                                                                                                                  \
        return startTween<SceneTween<SceneTweenField::FIELD>>(                                                         \
            animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);                          \
    }

KM_SCENE_TWEEN(animateAlpha, alpha)
KM_SCENE_TWEEN(animateX, positionX)
KM_SCENE_TWEEN(animateY, positionY)
KM_SCENE_TWEEN(animateZ, positionZ)
KM_SCENE_TWEEN(animateScaleX, scaleX)
KM_SCENE_TWEEN(animateScaleY, scaleY)
KM_SCENE_TWEEN(animateScaleZ, scaleZ)
KM_SCENE_TWEEN(animateRotationX, rotationX)
KM_SCENE_TWEEN(animateRotationY, rotationY)
KM_SCENE_TWEEN(animateRotationZ, rotationZ)
KM_SCENE_TWEEN(animateRegistrationX, registrationX)
KM_SCENE_TWEEN(animateRegistrationY, registrationY)
KM_SCENE_TWEEN(animateRegistrationZ, registrationZ)
KM_SCENE_TWEEN(animateWidth, width)
KM_SCENE_TWEEN(animateHeight, height)
#undef KM_SCENE_TWEEN

Animation* AnimatorObject::animateFloat(AnimatorObject& animator, Object* target, int easing, float* field, int flags,
    float durationSeconds, float endValue, float delaySeconds)
{
    // The plain kinds write the field and raise no scene invalidation, so whoever shows the value
    // has to notice the change itself.
    return startTween<AnimationTemplated<float>>(
        animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateDouble(AnimatorObject& animator, Object* target, int easing, double* field, int flags,
    float durationSeconds, float endValue, float delaySeconds)
{
    // The value passes through float on reading and writing, so a double keeps only about seven
    // significant digits while it is driven.
    return startTween<AnimationTemplated<double>>(
        animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateInt(AnimatorObject& animator, Object* target, int easing, int* field, int flags,
    float durationSeconds, float endValue, float delaySeconds)
{
    // Values in between lose their fraction: 2.9 is stored as 2, so going up from 0 to 3 the field
    // shows 3 only when the curve reaches it.
    return startTween<AnimationTemplated<int>>(
        animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateByte(AnimatorObject& animator, Object* target, int easing, unsigned char* field,
    int flags, float durationSeconds, float endValue, float delaySeconds)
{
    // Only the low eight bits are stored, so values should stay within 0 to 255: 260 would appear
    // as 4.
    return startTween<AnimationTemplated<unsigned char>>(
        animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateAlphaFromTo(AnimatorObject& animator, Object* target, int easing, float* field,
    int flags, float durationSeconds, float fromValue, float endValue, float delaySeconds)
{
    if (target == nullptr)
        return nullptr;
    // Written before the tween is made, since start takes its start value from the field. It shows
    // immediately, even when a delay follows.
    jumpTo<SceneTween<SceneTweenField::alpha>>(target, field, fromValue);
    return animateAlpha(animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateAlphaFrom(AnimatorObject& animator, Object* target, int easing, float* field,
    int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    if (target == nullptr)
        return nullptr;
    // Taken before the jump, as the current alpha is where the tween ends. tweenFrom does the
    // same, but always on the default animator.
    const float endValue = *field;
    jumpTo<SceneTween<SceneTweenField::alpha>>(target, field, fromValue);
    return animateAlpha(animator, target, easing, field, flags, durationSeconds, endValue, delaySeconds);
}

Animation* AnimatorObject::animateScaleXFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    // The end is the scale the field holds at the call, so calling it while another tween is
    // moving the field ends at that momentary value.
    return tweenFrom<SceneTweenField::scaleX>(target, easing, field, flags, durationSeconds, fromValue, delaySeconds);
}

Animation* AnimatorObject::animateScaleYFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    return tweenFrom<SceneTweenField::scaleY>(target, easing, field, flags, durationSeconds, fromValue, delaySeconds);
}

Animation* AnimatorObject::animateScaleZFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    return tweenFrom<SceneTweenField::scaleZ>(target, easing, field, flags, durationSeconds, fromValue, delaySeconds);
}

Animation* AnimatorObject::animateRotationXFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    return tweenFrom<SceneTweenField::rotationX>(
        target, easing, field, flags, durationSeconds, fromValue, delaySeconds);
}

Animation* AnimatorObject::animateRotationYFrom(
    Object* target, int easing, float* field, int flags, float durationSeconds, float fromValue, float delaySeconds)
{
    return tweenFrom<SceneTweenField::rotationY>(
        target, easing, field, flags, durationSeconds, fromValue, delaySeconds);
}

Animation* AnimatorObject::spinRotationX(
    AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds)
{
    // The animation runs until it is stopped or its target dies. A yoyo or a new end value has no
    // effect on its motion, since advance leaves the spin branch before looking at either.
    return spin<SceneTweenField::rotationX>(animator, target, field, flags, speed, delaySeconds);
}

Animation* AnimatorObject::spinRotationY(
    AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds)
{
    return spin<SceneTweenField::rotationY>(animator, target, field, flags, speed, delaySeconds);
}

Animation* AnimatorObject::spinRotationZ(
    AnimatorObject& animator, Object* target, float* field, int flags, float speed, float delaySeconds)
{
    return spin<SceneTweenField::rotationZ>(animator, target, field, flags, speed, delaySeconds);
}
