/*
 * Hands out one shared set of hooks, created on first call.
 */
#include "game/units/CommanderWorld.h"

CommanderWorld& commanderWorld()
{
    static CommanderWorld world;
    return world;
}

void resetCommanderWorldForTests()
{
    commanderWorld() = CommanderWorld {};
}
