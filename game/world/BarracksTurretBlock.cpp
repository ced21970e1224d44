/*
 * Overwrites the turret settings once the base constructor has run, and leaves aiming and firing
 * to TurretBlock.
 */
#include "game/world/BarracksTurretBlock.h"

#include "game/world/BlockPower.h"

BarracksTurretBlock::BarracksTurretBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    kind = BlockKind::barracksPart;
    hp = barracksHitPoints;
    maxHp = barracksHitPoints;
    checkLineOfSight = true;
    limitElevation = false;
    turnsHeading = false;
    elevationLimit = barracksElevationLimit;
    power->setDemand(0.0f);
    facesVisible = 0;
}
