/*
 * Pauses and resumes the game's pausable behaviours together, using one process-wide flag and the
 * shared behaviour collection. The flag changes even in a networked match, where the behaviours
 * themselves are left running, so a paused game does not imply paused behaviours.
 */
#include "game/data/GameBehavior.h"

#include "engine/online/IGameNetwork.h"

namespace {

bool registryPaused = false;

// Calls `step` on every pausable behaviour of the registry, in order, over a copy: a step may
// destroy behaviours.
template <typename Step> void forEachPausable(Step step)
{
    for (Object* item : pausableRegistry().getItemsVector()) {
        auto* behaviour = dynamic_cast<GameBehaviorObject*>(item);
        // The collection holds plain Objects, so items of another type give null and are skipped.
        if (behaviour != nullptr && behaviour->isPausable()) {
            step(*behaviour);
        }
    }
}

bool inNetworkedMatch()
{
    return getGameNetwork().isMatchActive();
}

} // namespace

DataCollection& pausableRegistry()
{
    return behaviourCollection();
}

void registerPausable(Object* behaviour)
{
    pausableRegistry().addItem(behaviour, 0);
}

void pausePausables()
{
    if (registryPaused) {
        return;
    }
    // Set before the match check, so isGamePaused is true in a networked match too.
    registryPaused = true;
    if (inNetworkedMatch()) {
        return;
    }
    forEachPausable([](GameBehaviorObject& behaviour) { behaviour.pause(); });
}

void resumePausables()
{
    if (!registryPaused) {
        return;
    }
    registryPaused = false;
    if (inNetworkedMatch()) {
        return;
    }
    forEachPausable([](GameBehaviorObject& behaviour) { behaviour.resume(); });
}

bool pausablesPaused()
{
    return registryPaused;
}

bool isGamePaused()
{
    return pausablesPaused();
}

void resetGamePausedForTests()
{
    registryPaused = false;
}
