// The terrain's side of its icon system: showing and hiding block icons.
#include "game/world/Terrain.h"

#include "game/world/Block.h"
#include "game/world/TerrainIconSystem.h"

TerrainIconSystem* Terrain::getTerrainIcons() const
{
    return dynamic_cast<TerrainIconSystem*>(iconSystem);
}

DisplayObject* Terrain::showIcon(Block* block, std::int32_t iconType)
{
    if (TerrainIconSystem* icons = getTerrainIcons()) {
        icons->addIcons(block, iconType);
    }
    return nullptr;
}

void Terrain::hideIcon(Block* block, std::int32_t iconType)
{
    if (TerrainIconSystem* icons = getTerrainIcons()) {
        icons->removeBlockIcons(block, iconType);
    }
}
