/*
 * Passes the world's calls to the layers above through one shared WorldHooks object. Each wrapper
 * tests its std::function and calls it, or falls back to a fixed answer, because calling an empty
 * std::function throws.
 */
#include "game/world/WorldHooks.h"

WorldHooks& worldHooks()
{
    static WorldHooks hooks;
    return hooks;
}

void resetWorldHooks()
{
    // Assigning a fresh object empties the hooks that have no wrapper here as well, and references
    // already taken from worldHooks() stay valid.
    worldHooks() = WorldHooks {};
}

std::int32_t worldExecutingTurn()
{
    return worldHooks().getExecutingTurn ? worldHooks().getExecutingTurn() : 0;
}

std::int32_t worldChecksum()
{
    return worldHooks().getChecksum ? worldHooks().getChecksum() : 0;
}

void worldAddToChecksum(std::int32_t value)
{
    if (worldHooks().addToChecksum) {
        worldHooks().addToChecksum(value);
    }
}

std::int32_t worldGameType()
{
    return worldHooks().gameType ? worldHooks().gameType() : GAME_TYPE_CAMPAIGN;
}

bool worldGameScreenShown()
{
    return worldHooks().isGameScreenShown ? worldHooks().isGameScreenShown() : false;
}

Layer3D* worldLayer3D()
{
    return worldHooks().gameLayer3D ? worldHooks().gameLayer3D() : nullptr;
}

bool worldIsMultiplayerGame()
{
    return worldHooks().isMultiplayerGame ? worldHooks().isMultiplayerGame() : false;
}

std::int32_t worldScenarioId()
{
    return worldHooks().currentScenarioId ? worldHooks().currentScenarioId() : -1;
}

std::int32_t worldLocalPlayer()
{
    return worldHooks().localPlayer ? worldHooks().localPlayer() : -1;
}
