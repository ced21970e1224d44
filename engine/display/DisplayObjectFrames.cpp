// Display object frame animation (frame ranges at 30 frames per second of game time, frame
// sounds, parent-synced frames, bone controllers) and the "sdk" show and hide transitions.
#include "engine/core/AnimationTemplated.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/BoneControllerCollection.h"
#include "engine/display/DisplayObject.h"

#include <algorithm>

namespace {

// Easing kinds a hide transition swaps so that it leaves the way the show came in.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 2> mirroredEasings { { { 16, 17 }, { 19, 20 } } };

// Works in both directions: 16 gives 17 and 17 gives 16. An easing found in neither pair comes
// back unchanged.
std::int32_t mirrorEasing(std::int32_t easing)
{
    for (const auto& [a, b] : mirroredEasings) {
        if (easing == a)
            return b;
        if (easing == b)
            return a;
    }
    return easing;
}

// A runnable float tween of a transition's field, tagged for the transition controls.
std::unique_ptr<Animation> transitionTween(DisplayObject* target, float* field)
{
    auto tween = std::make_unique<AnimationTemplated<float>>(target, field);
    tween->name = DisplayObject::transitionTag;
    return tween;
}

} // namespace

// `delete` needs the complete type, which BoneControllerCollection.h supplies here.
void DisplayObject::BoneControllersDeleter::operator()(BoneControllerCollection* collection) const
{
    delete collection;
}

// Unregisters on destruction, because the functors are bound to the object and must not be called
// after it is gone.
DisplayObject::AnimationHooks::~AnimationHooks()
{
    remove();
}

void DisplayObject::AnimationHooks::remove()
{
    if (!registered)
        return;
    // Removal passes the same two functors that startAnimationUpdates registered, so they must not
    // be replaced while `registered` is true.
    GlobalEvents::removeEventListener(GlobalEvent::animationFrameBegin, begin);
    GlobalEvents::removeEventListener(GlobalEvent::animationFrameEnd, update);
    registered = false;
}

bool& DisplayObject::animationsPaused()
{
    // One flag shared by all display objects. The reference lets callers set it as well as read
    // it; updateAnimation checks it, while a direct advanceAnimation call does not.
    static bool paused = false;
    return paused;
}

void DisplayObject::startAnimationUpdates()
{
    // Without this check a second start would register the listeners twice and overwrite the
    // functors needed to remove the first pair.
    if (animationHooks.registered)
        return;
    animationHooks.begin = Functor(this, &DisplayObject::beginAnimationFrame);
    animationHooks.update = Functor(this, &DisplayObject::updateAnimation);
    GlobalEvents::addEventListener(GlobalEvent::animationFrameBegin, animationHooks.begin);
    GlobalEvents::addEventListener(GlobalEvent::animationFrameEnd, animationHooks.update);
    animationHooks.registered = true;
}

void DisplayObject::stopAnimationUpdates()
{
    animationHooks.remove();
}

// Plays the sound of each frame crossed between two positions. One end of the range is open so
// that consecutive steps never play a frame twice: forwards, 3.4 to 4.2 plays frame 4, and the
// next step from 4.2 to 5.0 plays 5 only.
void DisplayObject::playFrameSounds(float from, float to)
{
    const bool forwards = animationSpeed > 0.0f;
    // A wrap is recognised by the position having moved against the sign of the speed.
    const bool wrappedForwards = forwards && from > to;
    const bool wrappedBackwards = !forwards && to > from;
    for (const auto& [frame, sound] : frameSounds) {
        const auto f = static_cast<float>(frame);
        bool crossed = false;
        if (wrappedForwards) {
            // A wrap crosses the frames up to the end, then those from the start.
            crossed
                = (from < f && f <= static_cast<float>(endFrame)) || (static_cast<float>(startFrame) <= f && f <= to);
        } else if (wrappedBackwards) {
            // With frames 0 to 10, a backward wrap from 0.5 to 10 plays frame 0. Frame 10 waits
            // for the next step, which leaves it.
            crossed
                = (static_cast<float>(startFrame) <= f && f <= from) || (to < f && f <= static_cast<float>(endFrame));
        } else if (forwards) {
            crossed = from < f && f <= to;
        } else {
            // Backwards the frame being left counts and the one reached does not. A speed of 0
            // also lands here, and equal positions then cross nothing.
            crossed = to < f && f <= from;
        }
        if (crossed)
            playSoundAt(sound, x, y, z);
    }
}

void DisplayObject::beginAnimationFrame(Event* event)
{
    (void)event;
    advancedThisFrame = false;
}

void DisplayObject::updateAnimation(Event* event)
{
    (void)event;
    // A synced child may run its parent's update before the parent's own event arrives; the flag
    // stops the parent from advancing twice in that frame.
    if (advancedThisFrame || animationsPaused())
        return;
    if (syncedToParent && parent != nullptr) {
        // A parent always advances before the children that show its frame.
        parent->updateAnimation(nullptr);
        const float old = framePosition;
        // The child copies the parent's position up to its cap: parent at 12.5 with a cap of 8
        // gives 8.
        framePosition = std::min(parent->framePosition, static_cast<float>(syncedFrameCap));
        playFrameSounds(old, framePosition);
        advancedThisFrame = true;
        applyFrame(framePosition, old);
        return;
    }
    if (playing)
        advanceAnimation(true, 1.0f / frameRate());
}

void DisplayObject::playAnimation()
{
    playing = true;
    // An object with neither skeleton nor frames gets the flag only and no listeners.
    if (isAnimated())
        startAnimationUpdates();
}

void DisplayObject::stopAnimation()
{
    playing = false;
    stopAnimationUpdates();
}

// Jumps without playing frame sounds. Negative frames become 0, there is no upper limit against
// endFrame, and the current position again is a no-op that skips applyFrame.
void DisplayObject::gotoFrame(float frame)
{
    if (hasSkeleton())
        return;
    frame = std::max(frame, 0.0f);
    if (frame == framePosition)
        return;
    const float old = framePosition;
    framePosition = frame;
    applyFrame(frame, old);
}

bool DisplayObject::isAnimated() const
{
    return hasSkeleton() || endFrame > 0;
}

float DisplayObject::advanceAnimation(bool playSounds, float dt)
{
    const float old = framePosition;
    if (boneControllers)
        boneControllers->advance(dt * animationSpeed);
    // At 60 updates a second, 30 animation frames per second and speed 1, each step adds 0.5.
    framePosition += dt * animationFramesPerSecond * animationSpeed;
    // With bone controllers the position runs on freely: no range, no stop at the end and no frame
    // sounds.
    if (!boneControllers) {
        const auto start = static_cast<float>(startFrame);
        const auto end = static_cast<float>(endFrame);
        if (framePosition > end || framePosition < start) {
            const bool above = framePosition > end;
            // With an end of 20, reaching 20.4 either stops at exactly 20 or restarts at
            // startFrame. Both happen before the sounds, so the clamped or wrapped position
            // decides which are played.
            if (stopAtEnd != 0) {
                framePosition = above ? end : start;
                playing = false;
                stopAnimationUpdates();
            } else {
                // Wraps without carrying the overshoot.
                framePosition = above ? start : end;
            }
        }
        if (playSounds)
            playFrameSounds(old, framePosition);
    }
    advancedThisFrame = true;
    applyFrame(framePosition, old);
    return framePosition;
}

void DisplayObject::applyFrame(float newFrame, float oldFrame)
{
    (void)newFrame;
    (void)oldFrame;
}

// Looks at direct children only, unlike isTransitionRunning, which descends the whole subtree.
bool DisplayObject::hasTransitions(bool withChildren) const
{
    if (!transitions.empty())
        return true;
    if (!withChildren)
        return false;
    for (int i = 0; i < getNumChildren(); ++i) {
        if (!getChildAt(i)->transitions.empty())
            return true;
    }
    return false;
}

bool DisplayObject::isTransitionRunning(bool withChildren)
{
    if (defaultAnimator().isAnimatingNamed(this, transitionTag, true))
        return true;
    if (!withChildren)
        return false;
    for (int i = 0; i < getNumChildren(); ++i) {
        if (getChildAt(i)->isTransitionRunning(true))
            return true;
    }
    return false;
}

bool DisplayObject::finishTransitions()
{
    if (transitions.empty())
        return false;
    return defaultAnimator().finishAnimationNamedOf(this, transitionTag, true);
}

// Starts the show tweens of this object and its children and returns the time until the last one
// ends, delays included. An object already shown returns 0 and does not pass the call on to its
// children.
float DisplayObject::playShowTransition(float extraDelay)
{
    if (shown)
        return 0.0f;
    shown = true;
    finishTransitions();
    float longest = 0.0f;
    for (const Transition& t : transitions) {
        if (t.field == nullptr)
            continue;
        *t.field = t.startValue;
        // The field has just been set to startValue, so it waits there through the delay and then
        // moves to endValue.
        Animation* a = defaultAnimator().start(
            transitionTween(this, t.field), t.easing, 1, t.duration, t.endValue, t.delay + extraDelay);
        if (a != nullptr)
            a->name = transitionTag;
        longest = std::max(longest, t.duration + t.delay + extraDelay);
    }
    for (int i = 0; i < getNumChildren(); ++i)
        longest = std::max(longest, getChildAt(i)->playShowTransition(extraDelay));
    // Transitions of zero length report one frame time, which keeps them distinct from the 0 of
    // having nothing to play.
    if (longest <= 0.0f && !transitions.empty())
        return frameTime();
    return longest;
}

float DisplayObject::playHideTransition(float extraDelay)
{
    if (!shown)
        return 0.0f;
    shown = false;
    // Has to come before the loop below, which computes its targets from the current field values.
    finishTransitions();
    // The longest delay must be known before any tween starts, since it reverses the order: show
    // delays of 0 and 0.5 become hide delays of 0.5 and 0.
    float maxDelay = 0.0f;
    for (const Transition& t : transitions)
        maxDelay = std::max(maxDelay, t.delay);
    float longest = 0.0f;
    for (const Transition& t : transitions) {
        if (t.field == nullptr)
            continue;
        // The last to come in is the first to go.
        const float delay = (maxDelay - t.delay) + extraDelay;
        // Hiding takes half the show duration and moves relative to the current value: a field at
        // 100 with a difference of 30 leaves for 70.
        Animation* a = defaultAnimator().start(transitionTween(this, t.field), mirrorEasing(t.easing), 1,
            t.duration / 2.0f, *t.field - t.difference, delay);
        if (a != nullptr)
            a->name = transitionTag;
        longest = std::max(longest, t.duration / 2.0f + delay);
    }
    for (int i = 0; i < getNumChildren(); ++i)
        longest = std::max(longest, getChildAt(i)->playHideTransition(extraDelay));
    if (longest <= 0.0f && !transitions.empty())
        return frameTime();
    return longest;
}

// Rebases position transitions on where the object now stands: x of 200 with a difference of 50
// gives a start of 150 and an end of 200. Transitions of other properties keep their values.
void DisplayObject::updateTransitionStartPositions()
{
    for (Transition& t : transitions) {
        if (t.property == transitionX) {
            t.endValue = x;
            t.startValue = x - t.difference;
        } else if (t.property == transitionY) {
            t.endValue = y;
            t.startValue = y - t.difference;
        }
    }
}
