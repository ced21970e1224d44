/*
 * Splits a climbing shell at the top of its arc. Each update compares the vertical direction
 * before and after the base class update, and a change from climbing to falling while the shell
 * still flies releases the bomblets and then detonates the shell itself.
 */
#include "game/units/MIRVProjectile.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/units/ProjectileLooks.h"

namespace {
constexpr int32_t MIRV_TRAIL_MODE = 1;
} // namespace

MIRVProjectile::MIRVProjectile(Terrain* owner, GameWeapon* firingWeapon, int32_t shooterTeam)
    : WeaponProjectile(owner, TYPE_MIRV, firingWeapon, shooterTeam)
{
    className = "MIRVProjectile";
    trailMode = MIRV_TRAIL_MODE;
    ballistic = true;
}

void MIRVProjectile::update()
{
    const float rising = direction[1];
    WeaponProjectile::update();
    if (rising > 0.0f && direction[1] < 0.0f && isFlying()) {
        split();
    }
}

void MIRVProjectile::split()
{
    DisplayObject* holder = getParent();
    const float s = speed * frameTime();
    const std::array<float, 3> d = direction;
    for (int32_t i = 0; i < bombletCount; ++i) {
        WeaponProjectile* bomblet = createWeaponProjectile(getTerrain(), TYPE_BOMBLET, weapon.get(), team);
        bomblet->ballistic = true;
        bomblet->launchFrom(-1, x, y, z);
        // Three separate statements fix the draw order as x, y, z; C++ leaves the evaluation order
        // of call arguments open, so drawing inside setVelocity could swap the axes between
        // builds.
        const float r1 = syncedRandomFloat(-bombletJitter, bombletJitter);
        const float r2 = syncedRandomFloat(-bombletJitter, bombletJitter);
        const float r3 = syncedRandomFloat(-bombletJitter, bombletJitter);
        bomblet->setVelocity(d[0] * s + r1, d[1] * s + r2, d[2] * s + r3);
        holder->addChild(bomblet);
    }
    detonate();
}

void MIRVProjectile::playImpactEffects()
{
    // Its own medium blast; a MIRV never draws the equipment shot again.
    if (projectileLooks().playMIRVImpactEffects) {
        projectileLooks().playMIRVImpactEffects(*this);
    }
}
