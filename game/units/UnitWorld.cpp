/*
 * Keeps the one set of hooks in a function-local static and reads the game-state values through
 * it, with a fixed neutral answer in place of a hook that is unset.
 */
#include "game/units/UnitWorld.h"

UnitWorld& unitWorld()
{
    static UnitWorld world;
    return world;
}

void resetUnitWorldForTests()
{
    unitWorld() = UnitWorld {};
}

int32_t unitSceneViewMode()
{
    const UnitWorld& world = unitWorld();
    return world.sceneViewMode ? world.sceneViewMode() : DEFAULT_SCENE_VIEW_MODE;
}

int32_t unitCurrentScenarioId()
{
    const UnitWorld& world = unitWorld();
    return world.currentScenarioId ? world.currentScenarioId() : -1;
}

int32_t unitCurrentScenarioLevel()
{
    const UnitWorld& world = unitWorld();
    return world.currentScenarioLevel ? world.currentScenarioLevel() : -1;
}
