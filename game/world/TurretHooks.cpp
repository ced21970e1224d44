/*
 * Keeps one shared hook set, built on first use and emptied by the reset.
 */
#include "game/world/TurretHooks.h"

TurretHooks& turretHooks()
{
    static TurretHooks hooks;
    return hooks;
}

void resetTurretHooks()
{
    turretHooks() = TurretHooks {};
}
