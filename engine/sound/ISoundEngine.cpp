/*
 * Holds the pointer to the installed engine, with a silent fallback, and lowers the pause counter
 * without going below zero.
 */
#include "engine/sound/ISoundEngine.h"

namespace {

std::atomic<ISoundEngine*> installed { nullptr };

} // namespace

ISoundEngine& ISoundEngine::instance()
{
    static ISoundEngine fallback;
    ISoundEngine* engine = installed.load();
    return engine != nullptr ? *engine : fallback;
}

void ISoundEngine::setInstance(ISoundEngine* engine)
{
    installed = engine;
}

void ISoundEngine::restoreContext()
{
    // The default engine has no context: restoring lowers the counter.
    int count = pauseCounter_.load();
    // A failed exchange reloads count, so concurrent changes are retried and 0 ends the loop.
    while (count > 0 && !pauseCounter_.compare_exchange_weak(count, count - 1)) { }
}

void ISoundEngine::resumeAllSounds()
{
    int count = pauseCounter_.load();
    while (count > 0 && !pauseCounter_.compare_exchange_weak(count, count - 1)) { }
}
