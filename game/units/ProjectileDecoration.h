// ProjectileDecoration: what a projectile carries in flight and shows on each turn of it - its
// trail settings, the model, sprite, box, aura or crackle it carries, the glow it starts with,
// the trail between the position before the move and the new one, the glows it sheds, the
// falling shell's whistle and the glow of a rocket still waiting on its pad.
//
// Presentation only: the trail settings and the carried children are read by no simulation
// step (the state hash leaves them out), and every draw is from generator A.
//
// Threads: the game thread only.
#pragma once

#include "engine/display/DisplayObject.h"

#include <array>
#include <cstdint>

class WeaponProjectile;

// The child that holds a projectile's carried look and turns it by its spin on every turn of
// flight.
class CarriedLook : public DisplayObject {
public:
    static constexpr const char* lookName = "carriedLook";

    CarriedLook();
    // Degrees per turn about x, y and z.
    std::array<float, 3> spin { 0.0f, 0.0f, 0.0f };
    void turn();
};

// The constructor's look: the type's trail settings, the carried look and the launch glow.
void decorateProjectile(WeaponProjectile& projectile);
// One turn of flight from `before` to the projectile's position: trail, shed glows, spin and
// the falling shell's whistle.
void playProjectileTurn(WeaponProjectile& projectile, const std::array<float, 3>& before);
// A rocket waiting on its launch pad (types 10, 14 and 24): now and then a glow beside it.
void playLaunchPadGlow(WeaponProjectile& projectile);
// The carried look of the projectile, or none.
CarriedLook* carriedLookOf(const WeaponProjectile& projectile);
