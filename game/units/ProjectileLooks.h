// ProjectileLooks: what the projectiles and the attacks call in the presentation above them -
// a projectile's construction look and trail settings, its smoke while it waits on the launch
// pad, its trail in flight, its impact visuals and sounds, the shot drawn again at the impact
// of an equipment weapon (the ranged discharge), and the battle's screen flash.
//
// Each call goes through one hook; an unfilled hook shows nothing. None of them may change
// the simulation or draw from the synchronised generator: they run only on the peers whose
// camera sees the impact.
//
// Threads: the game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class GameWeapon;
class MIRVProjectile;
class TerrainCharacter;
class WeaponProjectile;

struct ProjectileLooks {
    // The constructor's visuals: model, carried glow, trail size, mode and colour.
    std::function<void(WeaponProjectile& projectile)> decorateProjectile;
    // The launch-pad smoke of the slow-starting types while their speed is still 0.
    std::function<void(WeaponProjectile& projectile)> playLaunchSmoke;
    // The trail particles and streak of one turn of flight, from the position before the move.
    std::function<void(WeaponProjectile& projectile, const std::array<float, 3>& before)> playTrail;
    // The impact's explosion, flashes and sounds (a MIRV's medium blast has its own).
    std::function<void(WeaponProjectile& projectile)> playImpactEffects;
    std::function<void(MIRVProjectile& projectile)> playMIRVImpactEffects;
    // The shot of an equipment weapon drawn at a point; no shooter at a projectile's impact.
    std::function<void(GameWeapon* weapon, TerrainCharacter* shooter, float x, float y, float z)> rangedDischarge;
    // Raises the battle's screen-flash level to at least the level.
    std::function<void(std::int32_t level)> raiseScreenFlash;
};

// The hooks in use.
ProjectileLooks& projectileLooks();
// Every hook back to unset. For the flow's reset and tests.
void resetProjectileLooks();
