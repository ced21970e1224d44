#include "game/units/CharacterStateFields.h"

std::vector<const TerrainCharacter*> charactersInIdOrder(const Terrain& terrain)
{
    std::vector<const TerrainCharacter*> list;
    list.reserve(terrain.characters.size());
    for (const ITerrainCharacter* character : terrain.characters) {
        if (const TerrainCharacter* c = TerrainCharacter::of(character)) {
            list.push_back(c);
        }
    }
    // The list is in creation order, which is id order unless ids were restored: sort only then.
    auto byId = [](const TerrainCharacter* a, const TerrainCharacter* b) { return a->unitId < b->unitId; };
    if (!std::is_sorted(list.begin(), list.end(), byId)) {
        std::stable_sort(list.begin(), list.end(), byId);
    }
    return list;
}
