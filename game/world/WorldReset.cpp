/*
 * Puts the process-wide world state back to its starting point by calling the reset of one owner
 * after another; nothing is kept here. A subsystem that gains process-wide state needs its reset
 * added to this list, or values from one game carry over into the next.
 */
#include "game/world/WorldReset.h"

#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/world/AOEEffect.h"
#include "game/world/ActiveBlock.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockPower.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockFactory.h"
#include "game/world/CalloutHooks.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/OrbitalLaserTurretBlock.h"
#include "game/world/FlareLight.h"
#include "game/world/LookoutBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/TurretHooks.h"
#include "game/world/UtilityBlockHooks.h"
#include "game/world/WorldHooks.h"

void resetWorldState()
{
    // Deleting the waiting blocks runs their destructors, so it comes first, while the cell pool,
    // hooks and power state those blocks were made under are still in place.
    deleteDeferredBlocks();
    resetTerrainCellPool();
    resetSerialNumbers();
    resetSyncedRandomForTests();
    resetWorldHooks();
    setSuppressDestroyEffects(false);
    resetBlockFactoryLog();
    resetStackRevision();
    resetPowerState();
    resetPathReservationGrid();
    resetPathNodePool();
    setFaceAddOnMaker(nullptr);
    resetFaceAddOnHooks();
    resetTurretHooks();
    resetSpecialBlockHooks();
    clearAreaRegistry();
    resetBattlefieldHooks();
    resetOrbitalLaserGroup();
    resetFlareLight();
    resetLookouts();
    resetUtilityBlockHooks();
    resetCalloutHooks();
    resetEnvironmentHooks();
}
