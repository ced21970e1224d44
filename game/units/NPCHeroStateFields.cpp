/*
 * Picks the heroes out of the terrain's id-ordered character list by their dynamic type, keeping
 * that order.
 */
#include "game/units/NPCHeroStateFields.h"

std::vector<const NPCHero*> heroesInIdOrder(const Terrain& terrain)
{
    std::vector<const NPCHero*> list;
    for (const TerrainCharacter* c : charactersInIdOrder(terrain)) {
        if (const auto* hero = dynamic_cast<const NPCHero*>(c)) {
            list.push_back(hero);
        }
    }
    return list;
}
