/*
 * Shows a flame along the barrel and burns the units in a cone ahead of the muzzle. fireAt() swaps
 * the requested target for a point at weapon range along the barrel, passes it to the base turret,
 * then rolls once for the whole shot whether it burns. Synced draws decide the burn and the
 * damage, plain draws only the particles; the two must not be exchanged, and the order of the
 * synced ones must hold.
 */
#include "game/world/FlameThrowerTurretBlock.h"

#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float flameHitPoints = 300.0f;
constexpr float flameStep = 3.0f;
constexpr float flameTolerance = 45.0f;

bool isListed(const Terrain& terrain, const ITerrainCharacter* unit)
{
    // Compares pointers only, so it can be asked about a unit that may no longer exist.
    return std::find(terrain.characters.begin(), terrain.characters.end(), unit) != terrain.characters.end();
}

} // namespace

FlameThrowerTurretBlock::FlameThrowerTurretBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    hp = flameHitPoints;
    maxHp = flameHitPoints;
    checkLineOfSight = true;
    limitElevation = true;
    turnsHeading = true;
    maxElevationStep = flameStep;
    maxHeadingStep = flameStep;
    aimTolerance = flameTolerance;
    heightRangeBonus = 0.0f;
    makeModels("turret_base_flamer.pmb2", "turret_flamer.pmb2");
}

void FlameThrowerTurretBlock::fireAt(float x, float y, float z)
{
    GameWeapon* flame = getWeapon();
    const float range = flame != nullptr ? flame->range : 0.0f;
    std::array<float, 3> end { x, y, z };
    const float bx = muzzlePoint[0] - centreX;
    const float by = muzzlePoint[1] - centreY;
    const float bz = muzzlePoint[2] - centreZ;
    const float barrel = std::sqrt(bx * bx + by * by + bz * bz);
    // With the centre at the origin, the muzzle at (3, 4, 0) and range 100, the barrel length is 5
    // and the end is (63, 84, 0). A muzzle on the centre gives no direction, so the requested
    // point stays.
    if (barrel > 0.0f) {
        end = { muzzlePoint[0] + bx / barrel * range, muzzlePoint[1] + by / barrel * range,
            muzzlePoint[2] + bz / barrel * range };
    }
    TurretBlock::fireAt(end[0], end[1], end[2]);
    // The synced draw stands first, so it is made even without a terrain or weapon; moving it
    // behind those tests would change how many draws are made.
    if (!syncedRandomChance(burnChance) || terrain == nullptr || flame == nullptr) {
        return;
    }
    float ex = end[0] - muzzlePoint[0];
    float ey = end[1] - muzzlePoint[1];
    float ez = end[2] - muzzlePoint[2];
    const float length = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (length > 0.0f) {
        ex /= length;
        ey /= length;
        ez /= length;
    }
    // Walks a copy, because a hit may change the terrain's own list during the loop.
    const std::vector<ITerrainCharacter*> units = terrain->characters;
    for (ITerrainCharacter* unit : units) {
        // A unit destroyed by an earlier hit of this walk is passed over.
        if (!isListed(*terrain, unit) || unit->isCharacterDestroyed()) {
            continue;
        }
        const std::int32_t unitTeam = unit->characterTeam();
        if (unitTeam == 0 || unitTeam == team) {
            continue;
        }
        const std::array<float, 3> at = unit->getCenterPosition();
        const float cx = at[0] - centreX;
        const float cy = at[1] - centreY;
        const float cz = at[2] - centreZ;
        // Range is measured from the block's centre, but the cone below from the muzzle. The
        // negated form also rejects a NaN distance.
        if (!(cx * cx + cy * cy + cz * cz <= range * range)) {
            continue;
        }
        const float vx = at[0] - muzzlePoint[0];
        const float vy = at[1] - muzzlePoint[1];
        const float vz = at[2] - muzzlePoint[2];
        const float v = std::sqrt(vx * vx + vy * vy + vz * vz);
        // A unit whose centre is the muzzle has no direction from it.
        if (!(v > 0.0f)) {
            continue;
        }
        const float c = (ex * vx + ey * vy + ez * vz) / v;
        // c is the cosine of the angle off the flame's axis. The value to beat rises from 0.6 at
        // the muzzle (about 53 degrees) to 0.9 at full range (about 26 degrees).
        if (!(v / range * coneWidening + coneBase < c)) {
            continue;
        }
        if (randomChance(particleChance) && turretHooks().spawnFireParticle) {
            const float jx = randomFloat(-particleJitter, particleJitter);
            const float jy = randomFloat(-particleJitter, particleJitter);
            const float jz = randomFloat(-particleJitter, particleJitter);
            const float size = randomFloat(particleSizeLow, particleSizeHigh);
            turretHooks().spawnFireParticle(particleKind, particleColour, size, at[0] + jx, at[1] + jy, at[2] + jz);
        }
        const float rolled = syncedRandomFloat(flame->minDamage, flame->maxDamage);
        // A unit with c 0.9 and a roll of 10 takes 8.1; one on the axis takes the full roll.
        unit->takeWeaponHit(flame, c * c * rolled, ex, ey, ez);
    }
}
