#include "game/data/GameBehavior.h"

namespace {

bool gamePaused = false;

// Calls `step` on every pausable behaviour of the collection, in order, over a copy: a step
// may destroy behaviours.
template <typename Step> void forEachPausable(Step step)
{
    for (Object* item : behaviourCollection().getItemsVector()) {
        auto* behaviour = dynamic_cast<GameBehaviorObject*>(item);
        if (behaviour != nullptr && behaviour->isPausable()) {
            step(*behaviour);
        }
    }
}

} // namespace

void pausePausables()
{
    if (gamePaused) {
        return;
    }
    gamePaused = true;
    forEachPausable([](GameBehaviorObject& behaviour) { behaviour.pause(); });
}

void resumePausables()
{
    if (!gamePaused) {
        return;
    }
    gamePaused = false;
    forEachPausable([](GameBehaviorObject& behaviour) { behaviour.resume(); });
}

bool isGamePaused()
{
    return gamePaused;
}

void resetGamePausedForTests()
{
    gamePaused = false;
}
