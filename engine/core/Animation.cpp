/*
 * Sets up a tween's target data, converts its frame counts to seconds and stores the retargeting,
 * yoyo and listener settings. Times come in two units: duration and elapsed are frames, multiplied
 * by frameTime for callers, while the return leg's times stay in seconds until that leg begins.
 */
#include "engine/core/Animation.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"

Animation::Animation(Object* animationTarget)
    : target(animationTarget)
    , key(animationTarget)
    , frameTime(::frameTime())
{
    targetAlive.set(animationTarget);
}

Animation::~Animation() = default;

float Animation::getDuration() const
{
    return duration * frameTime;
}

float Animation::getTimeRemaining() const
{
    return (duration - elapsed) * frameTime;
}

void Animation::setEndValue(float value)
{
    endValue = value;
    // The easing function works from startValue and change, so change must follow each new end:
    // from 2 to 10 it is 8.
    change = value - startValue;
}

void Animation::setYoyo(int legs, int returnEasingKind, float returnDurationSeconds, float returnDelaySeconds)
{
    yoyo = true;
    yoyoLegs = legs;
    returnDuration = returnDurationSeconds;
    returnDelay = returnDelaySeconds;
    if (returnEasingKind >= 0) {
        returnEasing = returnEasingKind;
    }
}

void Animation::setYoyoTo(
    int legs, int returnEasingKind, float returnDurationSeconds, float toValue, float returnDelaySeconds)
{
    setYoyo(legs, returnEasingKind, returnDurationSeconds, returnDelaySeconds);
    returnValue = toValue;
}

void Animation::addEventListener(int32_t type, const Functor& listener)
{
    if (!dispatcher) {
        dispatcher = std::make_unique<EventDispatcher>();
        dispatcher->tag = name;
    }
    dispatcher->addEventListener(type, listener);
}
