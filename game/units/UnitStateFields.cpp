/*
 * Picks the units out of the terrain's characters by dynamic cast, keeping the order
 * charactersInIdOrder gives.
 */
#include "game/units/UnitStateFields.h"

std::vector<const NPCUnit*> unitsInIdOrder(const Terrain& terrain)
{
    std::vector<const NPCUnit*> list;
    for (const TerrainCharacter* c : charactersInIdOrder(terrain)) {
        if (const auto* unit = dynamic_cast<const NPCUnit*>(c)) {
            list.push_back(unit);
        }
    }
    return list;
}
