#include "game/units/CharacterStateFields.h"

std::vector<const TerrainCharacter*> charactersInIdOrder(const Terrain& terrain)
{
    std::vector<const TerrainCharacter*> list;
    list.reserve(terrain.characters.size());
    for (const ITerrainCharacter* character : terrain.characters) {
        if (const auto* c = dynamic_cast<const TerrainCharacter*>(character)) {
            list.push_back(c);
        }
    }
    std::stable_sort(list.begin(), list.end(),
        [](const TerrainCharacter* a, const TerrainCharacter* b) { return a->unitId < b->unitId; });
    return list;
}
