/*
 * Sets up the mortar kinds and works out their ballistic shots. The constructor picks hit points,
 * model and scale by type code, and init swaps the target action for one aimed at a point.
 * updateMuzzlePoint turns the muzzle offset in the model into the world position that
 * fireProjectile launches from, so the muzzle point must be current before a shot.
 */
#include "game/world/ArchingTurretBlock.h"

#include "engine/core/PortableTrig.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t mortarType = 79;
constexpr std::int32_t mirvType = 81;
constexpr std::int32_t nerveGasType = 94;
constexpr float mortarHitPoints = 300.0f;
constexpr float mirvHitPoints = 350.0f;
constexpr float nerveGasHitPoints = 200.0f;
constexpr float mirvScale = 0.9f;
constexpr float archingStep = 2.0f;
constexpr std::uint8_t lightFaceStrength = 1;

} // namespace

ArchingTurretBlock::ArchingTurretBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    checkLineOfSight = false;
    limitElevation = false;
    turnsHeading = true;
    maxElevationStep = archingStep;
    maxHeadingStep = archingStep;
    for (std::int32_t face :
        { FaceIndex::top, FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        faces[static_cast<std::size_t>(face)].strength = lightFaceStrength;
    }
    baseScale = 1.0f;
    switch (typeCode) {
    case mortarType:
        hp = mortarHitPoints;
        makeModels("turret_mortar.pmb2", "");
        break;
    case mirvType:
        hp = mirvHitPoints;
        // Must match the scale set on the model below, because updateMuzzlePoint uses it to place
        // the muzzle.
        baseScale = mirvScale;
        makeModels("turret_MIRV.pmb2", "");
        if (TerrainModel* shown = getModel()) {
            shown->setScale(mirvScale, mirvScale, mirvScale);
        }
        break;
    case nerveGasType:
        hp = nerveGasHitPoints;
        makeModels("goblock_turret_nervegas.pmb2", "");
        break;
    // Other type codes get no model here and keep the hit points the base class gave them.
    default:
        break;
    }
    maxHp = hp;
}

void ArchingTurretBlock::init()
{
    TurretBlock::init();
    removeAction(BlockActionType::target);
    offerTargetAction(targetKindPoint, -1);
}

void ArchingTurretBlock::setOrientation(std::int32_t /*facing*/)
{
    facing = 0;
    if (TerrainModel* shown = getModel()) {
        shown->rotationOrder = 1;
        shown->setPosition(centreX, cornerY + upright, centreZ);
    }
}

void ArchingTurretBlock::updateMuzzlePoint(std::int32_t variant)
{
    if (!hasModel()) {
        TurretBlock::updateMuzzlePoint(variant);
        return;
    }
    muzzlePoint = basePointToWorld(muzzleInModel, baseScale);
}

ITurretProjectile* ArchingTurretBlock::fireProjectile(float x, float y, float z)
{
    const float dx = x - muzzlePoint[0];
    const float dz = z - muzzlePoint[2];
    const double angle = PortableTrig::atan2(dz, dx) * (180.0 / PortableTrig::pi);
    const float d = std::sqrt(dx * dx + dz * dz);
    // Drawn before the early returns, so each call takes one number from the synced generator even
    // when no projectile is made.
    const float drawn = syncedRandomFloat(speedLow, speedHigh);
    float speed = d * drawn;
    if (centreY > y) {
        // A lower target shortens the throw: 250 below gives f = 0.5 and a factor of 0.9, and from
        // 750 down f stays at -0.5, a factor of 0.7. With d = 300 and a draw of 0.05, speed 15
        // becomes 13.5 in the first case.
        const float f = std::max(1.0f - (centreY - y) / downhillSpan, downhillFloor);
        speed *= downhillBase + downhillShare * f;
    }
    const float vy = d < nearDistance ? nearLift * speed : speed;
    // Taken from vy and not from speed, so the near lift scales the whole velocity and the launch
    // slope stays the same.
    const float h = horizontalShare * vy;
    const float vx = h * static_cast<float>(PortableTrig::cosDegrees(angle));
    const float vz = h * static_cast<float>(PortableTrig::sinDegrees(angle));
    if (!turretHooks().createWeaponProjectile) {
        return nullptr;
    }
    ITurretProjectile* projectile = turretHooks().createWeaponProjectile(terrain, weaponKind(), getWeapon(), team);
    if (projectile == nullptr) {
        return nullptr;
    }
    projectile->setVelocityFlight(true);
    projectile->launchFrom(id, muzzlePoint[0], muzzlePoint[1], muzzlePoint[2]);
    projectile->setVelocity(vx, vy, vz);
    return projectile;
}
