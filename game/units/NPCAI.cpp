#include "game/units/NPCAI.h"

NPCAI::NPCAI(TerrainNPC* controlled, int32_t startMode)
    : unit(controlled)
    , mode(startMode)
{
    className = "NPCAI";
}

void NPCAI::setMode(int32_t newMode)
{
    mode = newMode;
    preferPriority = false;
    seekUnits = true;
    seekBlocks = true;
    targetUnitId = -1;
    targetBlockId = -1;
    excludedCategory = -1;
    onlyCategory = -1;
    onlyStructureId = -1;
    abilityType = -1;
}
