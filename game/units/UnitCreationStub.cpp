#include "game/units/NPCUnit.h"

// Unit creation fills this: until then no unit is made.
std::unique_ptr<NPCUnit> createUnitFromType(Terrain* terrain, NPCUnitType* unitType, std::int32_t player, Squad* squad)
{
    (void)terrain;
    (void)unitType;
    (void)player;
    (void)squad;
    return nullptr;
}
