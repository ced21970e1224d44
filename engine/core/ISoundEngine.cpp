/*
 * Implements the neutral engine: its playing, instance and listener calls ignore their arguments
 * and answer false or an empty value, so callers need no test for a missing back-end. The only
 * state is the pause counter and the preload list, which derived engines inherit. The pause pair
 * counts nested requests and calls the virtual applyPause only when the counter leaves 0 or
 * returns to it.
 */
#include "engine/core/ISoundEngine.h"

#include "engine/core/ServiceInstance.h"

#include <algorithm>

ISoundEngine& ISoundEngine::instance()
{
    return ServiceInstance<ISoundEngine>::get();
}

void ISoundEngine::setInstance(ISoundEngine* engine)
{
    ServiceInstance<ISoundEngine>::set(engine);
}

Sound ISoundEngine::play(std::string_view name, const SoundPlayParameters& parameters)
{
    (void)name;
    (void)parameters;
    return {};
}

void ISoundEngine::stopSound(std::string_view name)
{
    (void)name;
}

bool ISoundEngine::fadeSound(std::string_view name, float seconds, bool fadeIn)
{
    (void)name;
    (void)seconds;
    (void)fadeIn;
    return false;
}

bool ISoundEngine::isSoundPlaying(std::string_view name)
{
    (void)name;
    return false;
}

bool ISoundEngine::loadSound(std::string_view name)
{
    (void)name;
    return false;
}

bool ISoundEngine::isSoundLoaded(std::string_view name)
{
    (void)name;
    return false;
}

void ISoundEngine::pauseInstance(uint32_t handle)
{
    (void)handle;
}

void ISoundEngine::resumeInstance(uint32_t handle)
{
    (void)handle;
}

void ISoundEngine::stopInstance(uint32_t handle)
{
    (void)handle;
}

void ISoundEngine::setInstancePosition(uint32_t handle, Vector3 position)
{
    (void)handle;
    (void)position;
}

void ISoundEngine::fadeOutInstance(uint32_t handle, float seconds)
{
    (void)handle;
    (void)seconds;
}

bool ISoundEngine::isInstancePlaying(uint32_t handle)
{
    (void)handle;
    return false;
}

bool ISoundEngine::isInstanceValid(uint32_t handle)
{
    (void)handle;
    return false;
}

void ISoundEngine::retainInstance(uint32_t handle)
{
    (void)handle;
}

void ISoundEngine::releaseInstance(uint32_t handle)
{
    (void)handle;
}

void ISoundEngine::refreshSoundVolumes() { }

void ISoundEngine::cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld)
{
    (void)group;
    (void)onlyFinished;
    (void)releaseHeld;
}

void ISoundEngine::setListenerPosition(Vector3 position)
{
    (void)position;
}

void ISoundEngine::setListenerOrientation(Vector3 forward, Vector3 up)
{
    (void)forward;
    (void)up;
}

Vector3 ISoundEngine::listenerPosition()
{
    return {};
}

void ISoundEngine::update(float seconds)
{
    (void)seconds;
}

void ISoundEngine::pauseAllSounds()
{
    // fetch_add answers the value before the addition, so of several threads pausing at once only
    // one sees 0 and calls applyPause.
    if (pauseCounter_.fetch_add(1) == 0)
        applyPause(true);
}

void ISoundEngine::resumeAllSounds()
{
    if (lowerPauseCounter())
        applyPause(false);
}

bool ISoundEngine::lowerPauseCounter()
{
    int count = pauseCounter_.load();
    // A failed exchange reloads count, so the bound is tested again on the fresh value and an
    // unmatched resume cannot push the counter below 0. After success count still holds the old
    // value: from 2 the answer is false, from 1 it is true.
    while (count > 0 && !pauseCounter_.compare_exchange_weak(count, count - 1)) { }
    return count == 1;
}

void ISoundEngine::restoreContext()
{
    // The default engine has no context: restoring lowers the counter.
    if (lowerPauseCounter())
        applyPause(false);
}

void ISoundEngine::queueSoundPreload(std::string_view name)
{
    preloads_.emplace_back(name);
}

bool ISoundEngine::takeSoundPreload(std::string_view name)
{
    // Removes the first match only: a name queued twice stays on the list once.
    auto found = std::find(preloads_.begin(), preloads_.end(), name);
    if (found == preloads_.end())
        return false;
    preloads_.erase(found);
    return true;
}

std::string ISoundEngine::nextSoundPreload()
{
    if (preloads_.empty())
        return {};
    std::string name = std::move(preloads_.front());
    preloads_.erase(preloads_.begin());
    return name;
}

void ISoundEngine::resetForTests()
{
    // Resets the default engine even while another is installed, without calling applyPause.
    ISoundEngine& engine = ServiceInstance<ISoundEngine>::fallback();
    engine.pauseCounter_ = 0;
    engine.preloads_.clear();
}
