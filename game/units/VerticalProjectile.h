// VerticalProjectile: the shell that climbs straight up to its turning altitude, then drops on
// its target point (re-aimed at a followed character every turn it spends above the altitude)
// with a synchronised jitter, and falls until it strikes something.
//
// Determinism: the drop draws x before z, on every turn that ends above the altitude. Game
// thread only.
#pragma once

#include "game/units/WeaponProjectile.h"

class VerticalProjectile : public WeaponProjectile {
public:
    static constexpr float defaultTurnAltitude = 3000.0f;
    static constexpr float dropJitter = 25.0f;

    VerticalProjectile(Terrain* owner, int32_t projectileType, GameWeapon* firingWeapon, int32_t shooterTeam);

    void launchFrom(int32_t launcher, float px, float py, float pz) override;
    void aimAt(float px, float py, float pz) override;
    void update() override;

    float turnAltitude = defaultTurnAltitude;
};
