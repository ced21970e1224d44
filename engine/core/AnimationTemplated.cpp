/*
 * Keeps two process-wide items for the tween kinds: the list of pool teardowns, run as one group
 * through ProcessSingletons, and the hook that scene tweens call after a write. A pool adds its
 * teardown when it is created, which also registers the group.
 */
#include "engine/core/AnimationTemplated.h"

#include "engine/core/ProcessSingletons.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The teardowns of the kinds' pools, in creation order; never destroyed.
struct PoolTeardowns {
    std::mutex lock;
    std::vector<void (*)()> teardowns;
};

PoolTeardowns& poolTeardowns()
{
    alignas(PoolTeardowns) static unsigned char storage[sizeof(PoolTeardowns)];
    static PoolTeardowns* const group = ::new (static_cast<void*>(storage)) PoolTeardowns;
    return *group;
}

void tearDownAnimationPools()
{
    // Copied under the lock and run without it, so a teardown that reaches
    // addAnimationPoolTeardown cannot deadlock; the latest pool goes first.
    std::vector<void (*)()> teardowns;
    {
        PoolTeardowns& group = poolTeardowns();
        std::lock_guard<std::mutex> hold(group.lock);
        teardowns = group.teardowns;
    }
    for (auto it = teardowns.rbegin(); it != teardowns.rend(); ++it)
        (*it)();
}

SceneTweenHook& hookStorage()
{
    // While no hook is set this is null and scene tweens only write their field.
    static SceneTweenHook hook = nullptr;
    return hook;
}

} // namespace

void ensureAnimationPoolsRegistered()
{
    [[maybe_unused]] static const bool registered = [] {
        ProcessSingletons::process().add("tween pools", &tearDownAnimationPools);
        return true;
    }();
}

void addAnimationPoolTeardown(void (*teardown)())
{
    ensureAnimationPoolsRegistered();
    PoolTeardowns& group = poolTeardowns();
    std::lock_guard<std::mutex> hold(group.lock);
    group.teardowns.push_back(teardown);
}

void setSceneTweenHook(SceneTweenHook hook)
{
    hookStorage() = hook;
}

SceneTweenHook sceneTweenHook()
{
    return hookStorage();
}

