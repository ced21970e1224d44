// TurretShotEffects: the look of a turret block's shot - flashes, smoke, tracers, beams,
// lightning, explosions, glows and pixel sparks - chosen by the turret's type code.
//
// The block has already applied the shot. Everything drawn takes generator A. The one object
// with a simulation life is the Pulse Gun's weaponless type-7 projectile, made whatever is
// shown (and not for a shot without a direction).
//
// Threads: the game thread only.
#pragma once

#include <cstdint>

class Block;
class GameWeapon;

// The shot of the turret block from the muzzle (mx, my, mz) to the target (tx, ty, tz). The two
// spare values are not read; the count is the number of orbital lasers firing together (0 while
// they charge) and 1 for other shots.
void fireTurret(GameWeapon* weapon, Block* block, float spare1, float spare2, std::int32_t count, float mx, float my,
    float mz, float tx, float ty, float tz);
