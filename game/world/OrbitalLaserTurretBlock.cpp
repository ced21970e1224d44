/*
 * Runs the orbital lasers as one battery through a single shared group. Lasers join it on
 * construction and leave on removal, destruction or deletion, and one of them leads. The leader's
 * startAttack counts the ready lasers, fixes the strike point, then queues the beams and one final
 * strike as delayed calls. Those calls read the group when they run, so a change to it in between
 * affects them.
 */
#include "game/world/OrbitalLaserTurretBlock.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Functor.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"

#include <algorithm>

namespace {

constexpr std::uint8_t openFaceStrength = 1;
const char* const laserModel = "blockoid_turret_orbital.pmb2";

OrbitalLaserGroup& group()
{
    static OrbitalLaserGroup shared;
    return shared;
}

// The strike one second after the beams: the shared point scattered, area damage growing with
// the number of lasers that fired.
void strikeOrbitalPoint()
{
    // The leader is looked up when the strike lands, not when it was queued. If it has left by
    // then there is no damage, and only the ready count is cleared.
    OrbitalLaserGroup& shared = group();
    OrbitalLaserTurretBlock* leader = shared.leader;
    const std::int32_t n = shared.readyCount;
    GameWeapon* weapon = leader != nullptr ? leader->getWeapon() : nullptr;
    if (leader != nullptr && n >= 1 && weapon != nullptr && leader->terrain != nullptr) {
        const float dx = syncedRandomFloat(-OrbitalLaserTurretBlock::strikeScatter, OrbitalLaserTurretBlock::strikeScatter);
        shared.strikePoint[0] += dx;
        const float dz = syncedRandomFloat(-OrbitalLaserTurretBlock::strikeScatter, OrbitalLaserTurretBlock::strikeScatter);
        shared.strikePoint[2] += dz;
        const auto count = static_cast<float>(n);
        // The limit applies before the extra is added: an aoe of 80 with 3 lasers gives 240 + 50 =
        // 290, while 5 lasers give 300 + 50 = 350.
        const float radius
            = std::min(weapon->aoe * count, OrbitalLaserTurretBlock::radiusLimit) + OrbitalLaserTurretBlock::radiusExtra;
        const float rolled = weapon->rollDamage();
        // A roll of 60 with 4 lasers would be 240 and is held to 200. The force passed below grows
        // with the count without a limit.
        const float damage = std::min(rolled * count, OrbitalLaserTurretBlock::damageLimit);
        const std::array<float, 3> point = shared.strikePoint;
        if (turretHooks().fireTurret) {
            turretHooks().fireTurret(weapon, leader, 0.0f, 0.0f, n, leader->muzzlePoint[0], leader->muzzlePoint[1],
                leader->muzzlePoint[2], point[0], point[1], point[2]);
        }
        leader->terrain->applyForceToArea(
            leader->team, false, false, weapon, point[0], point[1], point[2], radius, weapon->force * count, damage);
    }
    shared.readyCount = 0;
}

} // namespace

const OrbitalLaserGroup& orbitalLaserGroup()
{
    return group();
}

void resetOrbitalLaserGroup()
{
    cancelDelayedCall(Functor(&strikeOrbitalPoint), -1);
    group() = OrbitalLaserGroup {};
}

OrbitalLaserTurretBlock::OrbitalLaserTurretBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    baseScale = 1.0f;
    makeModels(laserModel, "");
    hp = laserHitPoints;
    maxHp = laserHitPoints;
    heightRangeBonus = 0.0f;
    searchReference = 1;
    elevationLimit = laserElevationLimit;
    checkLineOfSight = false;
    limitElevation = false;
    turnsHeading = false;
    for (std::int32_t face :
        { FaceIndex::top, FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        faces[static_cast<std::size_t>(face)].strength = openFaceStrength;
    }
    // Only a laser with a terrain joins. The group holds plain pointers, so each member must leave
    // before it is deleted.
    if (terrain != nullptr) {
        registered = true;
        group().lasers.push_back(this);
    }
}

OrbitalLaserTurretBlock::~OrbitalLaserTurretBlock()
{
    // Queued beams point at this object and must be dropped before it goes.
    cancelDelayedCallsTo(this, -1);
    unregister();
}

// May be called repeatedly, since removal, destruction and the destructor all come here; the flag
// makes later calls do nothing. The next registered laser to attack takes over an empty lead.
void OrbitalLaserTurretBlock::unregister()
{
    if (!registered) {
        return;
    }
    OrbitalLaserGroup& shared = group();
    shared.lasers.erase(std::remove(shared.lasers.begin(), shared.lasers.end(), this), shared.lasers.end());
    registered = false;
    if (shared.leader == this) {
        shared.leader = nullptr;
    }
}

void OrbitalLaserTurretBlock::fireAtStrikePoint()
{
    const std::array<float, 3> point = group().strikePoint;
    fireAt(point[0], point[1], point[2]);
}

void OrbitalLaserTurretBlock::remove(bool deferred)
{
    unregister();
    TurretBlock::remove(deferred);
}

void OrbitalLaserTurretBlock::destroy()
{
    unregister();
    TurretBlock::destroy();
}

// The asked facing is ignored and stays 0; the model stands on the cell's centre, slightly raised.
void OrbitalLaserTurretBlock::setOrientation(std::int32_t /*facing*/)
{
    facing = 0;
    if (TerrainModel* shown = getModel()) {
        shown->rotationOrder = 1;
        shown->setPosition(centreX, cornerY + upright, centreZ);
    }
}

void OrbitalLaserTurretBlock::setForcedTarget(ITerrainCharacter* unit)
{
    if (!registered) {
        TurretBlock::setForcedTarget(unit);
        return;
    }
    // A copy: a search may not change the group, but the walk must not depend on that.
    const std::vector<OrbitalLaserTurretBlock*> lasers = group().lasers;
    for (OrbitalLaserTurretBlock* laser : lasers) {
        // The qualified call is needed: the virtual one would come back here and hand the order
        // round the group without end.
        laser->TurretBlock::setForcedTarget(unit);
    }
}

float OrbitalLaserTurretBlock::searchElevationTo(const std::array<float, 3>& at, float /*referenceDistance*/) const
{
    return getElevationTo(at[0], at[1], at[2], 0.0f);
}

bool OrbitalLaserTurretBlock::ready() const
{
    GameWeapon* used = getWeapon();
    if (dead != 0 || used == nullptr || terrain == nullptr || !used->canUse()) {
        return false;
    }
    if (const BlockPower* record = getPower(); record != nullptr && !record->isSatisfied()) {
        return false;
    }
    return terrain->findBlockAbove(gridX, gridY + 1, gridZ) == nullptr;
}

void OrbitalLaserTurretBlock::startAttack()
{
    OrbitalLaserGroup& shared = group();
    // Leadership is claimed once and kept until the leader leaves; the other lasers return below
    // without firing by themselves.
    if (shared.leader == nullptr && registered) {
        shared.leader = this;
    }
    if (shared.leader != this) {
        return;
    }
    if (targetUnit == nullptr || stateCode != attackMode) {
        return;
    }
    // A target that can no longer be hit is dropped and a new search made; the attack itself waits
    // for a later call.
    if (targetUnit->targetableCount() == 0) {
        setTargetUnit(nullptr);
        findTarget();
        lockstepLog(">> not targetable");
        return;
    }
    shared.readyCount = 0;
    const std::vector<OrbitalLaserTurretBlock*> lasers = shared.lasers;
    for (OrbitalLaserTurretBlock* laser : lasers) {
        // Stored because the count must be complete before the beam spacing is known, and because
        // the second pass starts the cool-downs.
        laser->readyThisStrike = laser->ready();
        if (laser->readyThisStrike) {
            ++shared.readyCount;
        }
    }
    // Nothing has been queued or used yet, so an attack without ready lasers costs no cool-down.
    if (shared.readyCount == 0) {
        return;
    }
    shared.strikePoint = targetUnit->getCenterPosition();
    // With 4 ready lasers the step is min(0.25, 0.1) = 0.1 seconds; with 20 it is 0.05.
    const float beamStep = std::min(1.0f / static_cast<float>(shared.readyCount), beamStepLimit);
    for (std::size_t index = 0; index < lasers.size(); ++index) {
        OrbitalLaserTurretBlock* laser = lasers[index];
        if (laser->readyThisStrike) {
            laser->updateMuzzlePoint(0);
            callLater(Functor(laser, &OrbitalLaserTurretBlock::fireAtStrikePoint),
                static_cast<float>(index) * beamStep);
        }
        if (GameWeapon* used = laser->getWeapon()) {
            // Done for lasers that did not fire too, so the whole battery's cool-downs start
            // together.
            used->skipCoolDown();
            used->use();
        }
    }
    callLater(Functor(&strikeOrbitalPoint), strikeDelay);
}
