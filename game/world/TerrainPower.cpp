// The terrain's side of the power network.
#include "game/world/Terrain.h"

#include "game/world/BlockPower.h"

void Terrain::refreshPower()
{
    propagatePower();
}
