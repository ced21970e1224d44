// The area effects of a character: one AOEEffect per character, made on first use, whose
// entries its equipment, items and abilities add under their unique keys.
#include "game/units/TerrainCharacter.h"
#include "game/world/AOEEffect.h"

AreaRecord* TerrainCharacter::addAreaEffect(int32_t key, int32_t targetClass, int32_t side, float radius)
{
    if (terrain == nullptr) {
        return nullptr;
    }
    if (areaEffect == nullptr) {
        areaEffect = std::make_unique<AOEEffect>(terrain);
        areaEffect->ownerId = unitId;
        areaEffect->ownerTeam = team;
        areaEffect->ownerRace = unitClass;
        areaEffect->ownerKind = AOEEffect::ownerKindCharacter;
    }
    return areaEffect->addArea(key, targetClass, side, radius);
}

void TerrainCharacter::removeAreaEffect(int32_t key)
{
    if (areaEffect == nullptr) {
        return;
    }
    for (const std::unique_ptr<AreaRecord>& area : areaEffect->getAreas()) {
        if (area->key == key) {
            areaEffect->removeArea(area->id);
        }
    }
}
