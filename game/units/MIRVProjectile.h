// MIRVProjectile: the ballistic shell that splits at the top of its arc into five bomblets
// flying on with its per-turn displacement plus a synchronised jitter per axis.
//
// Determinism: the bomblets' jitters are drawn x, y, z for each bomblet in turn; the bomblets
// join the projectile list behind every older projectile and fly in the same pass. Game thread.
#pragma once

#include "game/units/WeaponProjectile.h"

class MIRVProjectile : public WeaponProjectile {
public:
    static constexpr int32_t bombletCount = 5;
    static constexpr float bombletJitter = 15.0f;

    MIRVProjectile(Terrain* owner, GameWeapon* firingWeapon, int32_t shooterTeam);

    void playImpactEffects() override;
    void update() override;

private:
    void split();
};
