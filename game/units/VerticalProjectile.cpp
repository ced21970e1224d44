/*
 * Sends a shell straight up and, once it stands above its turning altitude, places it over the
 * target and points it down. Strikes and the end of the flight come from the base class; this code
 * replaces the aim and adds the turn after each base update.
 */
#include "game/units/VerticalProjectile.h"

#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

namespace {
constexpr float DROP_SPEED = 2000.0f;
constexpr int32_t HEAVY_TRAIL_MODE = 1;
constexpr int32_t HOMING_TRAIL_MODE = 2;
constexpr float HOMING_TRAIL_SIZE = 25.0f;
constexpr std::array<int32_t, 3> HOMING_TRAIL_COLOUR { 109, 255, 240 };
constexpr float RAMP_START_SHARE = 0.3f;
constexpr int RAMP_EASING = 1;
constexpr float RAMP_SECONDS = 0.6f;
constexpr float TRAIL_TURNED_DOWN = 180.0f;
} // namespace

VerticalProjectile::VerticalProjectile(
    Terrain* owner, int32_t projectileType, GameWeapon* firingWeapon, int32_t shooterTeam)
    : WeaponProjectile(owner, projectileType, firingWeapon, shooterTeam)
{
    className = "VerticalProjectile";
    speed = DROP_SPEED;
    if (type == TYPE_HEAVY_DROP) {
        trailMode = HEAVY_TRAIL_MODE;
    } else {
        trailSize = HOMING_TRAIL_SIZE;
        trailMode = HOMING_TRAIL_MODE;
        trailColour = HOMING_TRAIL_COLOUR;
    }
    // The weapon is the projectile's own copy, so lifting the range leaves the firing weapon as it
    // was.
    weapon->range = unlimited;
}

void VerticalProjectile::launchFrom(int32_t launcher, float px, float py, float pz)
{
    WeaponProjectile::launchFrom(launcher, px, py, pz);
    rampSpeed(RAMP_START_SHARE, RAMP_EASING, RAMP_SECONDS, 0.0f);
}

void VerticalProjectile::aimAt(float px, float py, float pz)
{
    targetPoint = { px, py, pz };
    direction = { 0.0f, 1.0f, 0.0f };
    // Keeps the base update from ending the climb after the straight-line distance to the target.
    targetDistance = unlimited;
}

void VerticalProjectile::update()
{
    WeaponProjectile::update();
    if (y <= turnAltitude) {
        return;
    }
    if (targetCharacterId >= 0 && getTerrain() != nullptr) {
        if (ITerrainCharacter* followed = getTerrain()->findCharacterById(targetCharacterId)) {
            targetPoint = followed->getCenterPosition();
        }
    }
    // Two statements fix the draw order; as arguments of one call it would be unspecified.
    const float jx = syncedRandomFloat(-dropJitter, dropJitter);
    const float jz = syncedRandomFloat(-dropJitter, dropJitter);
    setPosition(targetPoint[0] + jx, y, targetPoint[2] + jz);
    direction = { 0.0f, -1.0f, 0.0f };
    // The first child is the trail effect the base constructor adds.
    if (DisplayObject* trail = getFirstChild()) {
        trail->setRotation(TRAIL_TURNED_DOWN, trail->rotationY, trail->rotationZ);
    }
}
