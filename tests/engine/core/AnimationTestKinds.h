// Test helpers: a float animation kind and a target object with a few float fields.
#pragma once

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

// A target whose fields can be tweened independently: animations are told apart by field address,
// so tweens of x and y run side by side while a second tween of x replaces the first.
class TweenTarget : public Object {
public:
    float x = 0.0f;
    float y = 0.0f;
    float alpha = 1.0f;
};

// Drives a plain float; counts its writes.
class FloatAnimation : public Animation {
public:
    // The float is not owned and must outlive the writes. `field` is untyped, so getValue and
    // setValue depend on a float being stored here.
    FloatAnimation(Object* target, float* value)
        : Animation(target)
    {
        field = value;
    }
    float getValue() const override { return *static_cast<float*>(field); }
    void setValue(float value) override
    {
        *static_cast<float*>(field) = value;
        ++writes;
    }
    std::unique_ptr<Animation> clone() const override
    {
        // Carries over only the target and the field; name, timing and the write count start
        // afresh.
        return std::make_unique<FloatAnimation>(target, static_cast<float*>(field));
    }
    int writes = 0;
};

// The animator takes ownership; the returned pointer is only borrowed and must not be used once a
// cleanup has dropped the animation.
inline Animation* animateFloat(AnimatorObject& animator, Object* target, float* field, int easing, int flags,
    float seconds, float end, float delay)
{
    return animator.start(std::make_unique<FloatAnimation>(target, field), easing, flags, seconds, end, delay);
}

// Records the events an animation sends, in order.
class EventLog : public Object {
public:
    void onEvent(Event* e)
    {
        types.push_back(e->type);
        // The cast holds only for events sent by animations, which put themselves in `data`.
        senders.push_back(static_cast<Animation*>(e->data));
    }
    void listenTo(Animation* a)
    {
        for (const int32_t type :
            { Animation::ANIMATION_COMPLETE, Animation::ANIMATION_UPDATE, Animation::ANIMATION_DELAY_ELAPSED }) {
            a->addEventListener(type, Functor(this, &EventLog::onEvent));
        }
    }
    int count(int32_t type) const
    {
        int n = 0;
        for (const int32_t t : types) {
            n += t == type ? 1 : 0;
        }
        return n;
    }
    // Runs parallel to `senders`: entry i of both describes the same event.
    std::vector<int32_t> types;
    std::vector<Animation*> senders;
};
