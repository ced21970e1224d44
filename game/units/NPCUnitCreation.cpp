/*
 * Unit factory that ignores its arguments and returns null, so callers must test the result.
 */
#include "game/units/NPCUnit.h"

#include "game/units/TerrainCharacter.h"

std::unique_ptr<TerrainCharacter> createUnitFromType(Terrain* terrain, NPCUnitType* type, int32_t player, Squad* squad)
{
    (void)terrain, (void)type, (void)player, (void)squad;
    return nullptr;
}
