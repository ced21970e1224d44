/*
 * Runs a gun block that looks for an enemy, turns towards it and fires. update() drives it: it
 * counts down idle timers, periodically calls findTarget(), moves elevation and heading a limited
 * step towards their goals, and calls startAttack() when the weapon can be used. A new target is
 * taken through setTargetUnit(), which also switches between idle and attack mode and moves the
 * listeners to the new unit. Muzzle points are computed from the angles rather than read back from
 * the models. The simulation draws from a synchronised generator, so the order of those calls must
 * not change.
 */
#include "game/world/TurretBlock.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Animation.h"
#include "engine/core/DelayObject.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/PortableTrig.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Sphere.h"
#include "engine/display/Sprite.h"
#include "engine/display/Quad.h"
#include "engine/display/Tube.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float halfTurn = 180.0f;
constexpr float fullTurn = 360.0f;
// Past this many turns of difference the goal is reduced in one step.
constexpr float farTurns = 3600.0f;
constexpr std::int32_t delayedRecoilKind = 24;

// An empty head name makes a turret of a single model, so there is nothing to tilt or kick back. A
// recoilDistance of 0 also switches the recoil off. The one maxStep, in degrees per update, caps
// elevation and heading alike.
struct TurretRow {
    std::int32_t type;
    const char* base;
    const char* head;
    float hitPoints;
    float recoilDistance;
    float recoilPeriod;
    float maxStep;
    // Seconds until a second discharge; 0 means there is none. The types with 0.1 here are the
    // same ones that have two muzzle nodes in muzzleNodeName().
    float fireDelay;
};

// The turrets of this class, by type code.
constexpr std::array<TurretRow, 15> turretRows { {
    { 76, "turret_base.pmb2", "turret_MG.pmb2", 250.0f, 4.0f, 0.8f, 8.0f, 0.1f },
    { 77, "turret_base.pmb2", "turret_50cal.pmb2", 300.0f, 8.0f, 0.4f, 4.0f, 0.0f },
    { 80, "turret_base_howitzer.pmb2", "turret_howitzer.pmb2", 300.0f, 20.0f, 0.8f, 2.0f, 0.0f },
    { 85, "turret_base.pmb2", "turret_MG.pmb2", 250.0f, 4.0f, 0.8f, 12.0f, 0.1f },
    { 92, "goblock_turret_base_mg.pmb2", "goblock_turret_mg.pmb2", 150.0f, 4.0f, 0.8f, 8.0f, 0.1f },
    { 93, "goblock_turret_base_heavymg.pmb2", "goblock_turret_heavymg.pmb2", 200.0f, 8.0f, 0.4f, 4.0f, 0.0f },
    { 95, "goblock_turret_base_missile.pmb2", "goblock_turret_missile.pmb2", 200.0f, 8.0f, 0.8f, 4.0f, 0.0f },
    { 117, "viravadi_turret_base_plasma.pmb2", "viravadi_turret_plasma.pmb2", 200.0f, 8.0f, 0.8f, 6.0f, 0.0f },
    { 118, "viravadi_turret_base_heavyplasma.pmb2", "viravadi_turret_heavyplasma.pmb2", 250.0f, 20.0f, 0.8f, 2.0f,
        0.0f },
    { 127, "blockoid_turret_base_rapidplasma.pmb2", "blockoid_turret_rapidplasma.pmb2", 200.0f, 6.0f, 0.8f, 8.0f,
        0.0f },
    { 128, "blockoid_turret_base_laser.pmb2", "blockoid_turret_laser.pmb2", 250.0f, 0.0f, 0.8f, 2.0f, 0.0f },
    { 130, "blockoid_turret_base_heavyplasma.pmb2", "blockoid_turret_heavyplasma.pmb2", 250.0f, 20.0f, 0.8f, 3.0f,
        0.0f },
    { 131, "blockoid_turret_base_stasis.pmb2", "blockoid_turret_stasis.pmb2", 200.0f, 16.0f, 0.8f, 5.0f, 0.0f },
    { 135, "zomblock_turret_ward1.pmb2", "", 300.0f, 0.0f, 0.8f, 2.0f, 0.0f },
    { 137, "zomblock_turret_ward3.pmb2", "", 300.0f, 0.0f, 0.8f, 2.0f, 0.0f },
} };

constexpr std::int32_t wardType = 135;
constexpr std::int32_t turnedWardType = 137;
constexpr std::int32_t firstWardType = 135;
constexpr std::int32_t lastWardType = 137;
constexpr std::int32_t rapidPlasmaType = 127;
constexpr float rapidPlasmaTolerance = 5.0f;
constexpr float wardTurnLow = 5.0f;
constexpr float wardTurnHigh = 10.0f;

struct Mounting {
    std::array<float, 3> rotation;
    std::array<float, 3> offset;
    std::int32_t face;
    // Equal to the second rotation value in each row. baseRotation() puts the live heading in that
    // place, so a row where the two differ would start the model and the computed muzzle point at
    // different angles.
    float heading;
};

// By facing: the base's rotation, its offset from the cell's bottom centre, the face it is
// mounted on and the starting heading.
constexpr std::array<Mounting, TurretBlock::facingCount> mountings { {
    { { 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, FaceIndex::bottom, 0.0f },
    { { 180.0f, 0.0f, 0.0f }, { 0.0f, 49.0f, 0.0f }, FaceIndex::top, 0.0f },
    { { 0.0f, 270.0f, 270.0f }, { 24.0f, 25.0f, 0.0f }, FaceIndex::plusX, 270.0f },
    { { 0.0f, 90.0f, 90.0f }, { -24.0f, 25.0f, 0.0f }, FaceIndex::minusX, 90.0f },
    { { 90.0f, 0.0f, 0.0f }, { 0.0f, 25.0f, 24.0f }, FaceIndex::plusZ, 0.0f },
    { { 270.0f, 180.0f, 0.0f }, { 0.0f, 25.0f, -24.0f }, FaceIndex::minusZ, 180.0f },
} };

const TurretRow* findRow(std::int32_t type)
{
    for (const TurretRow& row : turretRows) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// The turns of a point about one axis by a positive angle, as the display tree makes them: a
// model facing -z turned 90 degrees about y faces +x.
void rotateX(std::array<double, 3>& v, double degrees)
{
    const double s = PortableTrig::sinDegrees(degrees);
    const double c = PortableTrig::cosDegrees(degrees);
    const double y = v[1];
    const double z = v[2];
    v[1] = y * c + z * s;
    v[2] = z * c - y * s;
}

void rotateY(std::array<double, 3>& v, double degrees)
{
    const double s = PortableTrig::sinDegrees(degrees);
    const double c = PortableTrig::cosDegrees(degrees);
    const double x = v[0];
    const double z = v[2];
    v[0] = x * c - z * s;
    v[2] = x * s + z * c;
}

void rotateZ(std::array<double, 3>& v, double degrees)
{
    const double s = PortableTrig::sinDegrees(degrees);
    const double c = PortableTrig::cosDegrees(degrees);
    const double x = v[0];
    const double y = v[1];
    v[0] = x * c + y * s;
    v[1] = y * c - x * s;
}

float degreesOf(double radians)
{
    return static_cast<float>(radians) * static_cast<float>(PortableTrig::degreesPerRadian);
}

// The goal brought within half a turn of the current angle; false (nothing changed) when
// either is not finite.
bool bringWithinHalfTurn(float& goal, float current)
{
    // An infinite goal would never leave the loops below, as taking 360 from it changes nothing.
    if (!std::isfinite(goal) || !std::isfinite(current)) {
        return false;
    }
    // The loops step 360 degrees at a time, so a difference above 3600 is cut down first; at very
    // large values a float no longer changes when 360 is subtracted.
    if (std::fabs(goal - current) > farTurns) {
        goal = current + std::remainder(goal - current, fullTurn);
    }
    // With current 10 and goal 350 the difference is 340, so the goal becomes -10 and the turret
    // turns 20 degrees back instead of 340 forward.
    while (goal - current > halfTurn) {
        goal -= fullTurn;
    }
    while (goal - current < -halfTurn) {
        goal += fullTurn;
    }
    return true;
}

float distanceSquaredBetween(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}

// Stores the low byte first and clamps instead of wrapping: 300 becomes 0x2C, 0x01, and 40000 is
// stored as 32767.
void writeInt16(std::uint8_t* at, std::int32_t value)
{
    const auto bits = static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::clamp(value, std::int32_t { INT16_MIN }, std::int32_t { INT16_MAX })));
    at[0] = static_cast<std::uint8_t>(bits & 0xFFu);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t readInt16(const std::uint8_t* at)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0]) | static_cast<std::uint16_t>(at[1] << 8));
}

} // namespace

TurretBlock::TurretBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::turret;
    facing = defaultFacing;
    lightPasses = 1;
    for (BlockFace& face : faces) {
        face.strength = defaultFaceStrength;
    }
    // Counted in updates, so a frame rate of 30 gives one search every 30 updates.
    searchInterval = static_cast<std::int32_t>(frameRate());
    if (terrain != nullptr) {
        idleElevationTimer = syncedRandomFloat(idleTimerLow, idleTimerHigh);
        idleHeadingTimer = syncedRandomFloat(idleTimerLow, idleTimerHigh);
    }
    // Defaults go in first and the table row overwrites them, so an unlisted type still has hit
    // points and a power record when the constructor returns early.
    hp = defaultHitPoints;
    maxHp = defaultHitPoints;
    power = std::make_unique<BlockPower>(this, powerNeed, 0.0f);
    refillCost = std::make_unique<GameCurrencyAmount>();

    const TurretRow* row = findRow(typeCode);
    if (row == nullptr) {
        return;
    }
    hp = row->hitPoints;
    maxHp = row->hitPoints;
    recoilDistance = row->recoilDistance;
    recoilPeriod = row->recoilPeriod;
    maxElevationStep = row->maxStep;
    maxHeadingStep = row->maxStep;
    fireDelay = row->fireDelay;
    if (typeCode == 85) {
        power->setDemand(0.0f);
    }
    if (typeCode == rapidPlasmaType) {
        aimTolerance = rapidPlasmaTolerance;
    }
    // Wards do not aim: aimAt() leaves both aim angles alone, the idle draws in update() are
    // skipped, and no ray test is made to the target.
    if (typeCode == wardType || typeCode == turnedWardType) {
        checkLineOfSight = false;
        limitElevation = false;
        turnsHeading = false;
        faces[FaceIndex::bottom].strength = mountedFaceStrength;
    }
    makeModels(row->base, row->head);
    if (typeCode == turnedWardType && terrain != nullptr) {
        // Both draws are made whether or not the model loaded: the count stays the same
        // on every device.
        const float magnitude = syncedRandomFloat(wardTurnLow, wardTurnHigh);
        const float sign = syncedRandomSign();
        if (TerrainModel* shown = getModel()) {
            shown->setRotation(shown->rotationX, magnitude * sign, shown->rotationZ);
        }
    }
}

// The units may outlive the turret, and their events would otherwise call handlers of a destroyed
// object.
TurretBlock::~TurretBlock()
{
    stopListening(targetUnit, &TurretBlock::onTargetUnitLost);
    stopListening(forcedTarget, &TurretBlock::onForcedTargetLost);
    targetUnit = nullptr;
    forcedTarget = nullptr;
    firingSound = nullptr;
}

// The names are kept even when no terrain is given and no model is made, because
// updateMuzzlePoint() looks up the muzzle node by headName.
void TurretBlock::makeModels(const std::string& base, const std::string& head)
{
    baseName = base;
    headName = head;
    if (terrain == nullptr) {
        return;
    }
    setModel(std::make_unique<TerrainModel>(terrain, base));
    TerrainModel* shown = getModel();
    if (shown == nullptr) {
        return;
    }
    // basePointToWorld() repeats this rotation order by hand; changing one without the other moves
    // the computed muzzle away from the drawn one.
    shown->rotationOrder = 1;
    if (!head.empty()) {
        // headOffset is in the base's own units, so the head's place is scaled with the base;
        // headPointToWorld() applies the same baseScale.
        shown->setScale(baseScale, baseScale, baseScale);
        auto headObject = std::make_unique<TerrainModel>(terrain, head);
        headObject->setPosition(headOffset[0], headOffset[1], headOffset[2]);
        TerrainModel* placed = headObject.release();
        shown->addChild(placed);
        headModel.set(placed);
    }
}

// ---- angles ----

float TurretBlock::getElevationTo(float x, float y, float z, float distance) const
{
    // A distance of 0 or less asks for it to be measured here, from the turret's centre.
    if (distance <= 0.0f) {
        distance = std::sqrt(distanceSquaredBetween({ centreX, centreY, centreZ }, { x, y, z }));
    }
    // d is the offset along the mounting axis, positive towards the face the turret is mounted on,
    // and d over the whole distance is the sine of the tilt. For facing 0, a point 30 units below
    // the centre and 60 away gives 0.5, so 30 degrees.
    float d = 0.0f;
    switch (facing) {
    case 0:
        d = -(y - centreY);
        break;
    case 2:
        d = x - centreX;
        break;
    case 3:
        d = -(x - centreX);
        break;
    case 4:
        d = z - centreZ;
        break;
    case 5:
        d = -(z - centreZ);
        break;
    default:
        d = y - centreY;
        break;
    }
    if (distance <= 0.0f) {
        // The point is the centre itself: no direction, no tilt.
        return 0.0f;
    }
    return degreesOf(PortableTrig::asin(static_cast<double>(d / distance)));
}

// Sets only the goals; update() does the turning. An axis that is switched off keeps its goal. For
// facing 0 a target straight along +x gives atan2(0, dx) = 0 and a goal of 90, the angle at which
// a model facing -z points to +x.
void TurretBlock::aimAt(float x, float y, float z)
{
    if (limitElevation) {
        aimElevation = getElevationTo(x, y, z, 0.0f);
    }
    if (!turnsHeading) {
        return;
    }
    const auto dx = static_cast<double>(x - centreX);
    const auto dz = static_cast<double>(z - centreZ);
    const auto down = static_cast<double>(centreY - y);
    float goal = 0.0f;
    // On a wall the base turns about a horizontal axis, so the heading is taken in the wall's
    // plane, from the horizontal offset along it and the drop below the centre. On floor and
    // ceiling it is the bearing in x and z, mirrored for the ceiling.
    switch (facing) {
    case 0:
        goal = degreesOf(PortableTrig::atan2(dz, dx)) + 90.0f;
        break;
    case 2:
        goal = -90.0f - degreesOf(PortableTrig::atan2(dz, down));
        break;
    case 3:
        goal = degreesOf(PortableTrig::atan2(dz, down)) + 90.0f;
        break;
    case 4:
        goal = degreesOf(PortableTrig::atan2(dx, down));
        break;
    case 5:
        goal = 180.0f - degreesOf(PortableTrig::atan2(dx, down));
        break;
    default:
        goal = 180.0f - (degreesOf(PortableTrig::atan2(dz, dx)) + 90.0f);
        break;
    }
    if (bringWithinHalfTurn(goal, heading)) {
        aimHeading = goal;
    }
}

// ---- targets ----

bool TurretBlock::canTarget(ITerrainCharacter* unit) const
{
    if (unit == nullptr || unit->isDeadOrDestroyed() || !unit->isSpawned()) {
        return false;
    }
    // Units of team 0 are never shot at, nor are those of the turret's own team. Being revealed
    // outweighs camouflage, so seesCamouflaged matters just for units that are camouflaged and not
    // revealed.
    const std::int32_t unitTeam = unit->characterTeam();
    if (unitTeam == 0 || unitTeam == team) {
        return false;
    }
    if (unit->isHeadBlocked() || unit->targetableCount() == 0) {
        return false;
    }
    return unit->isRevealed() || seesCamouflaged || !unit->isCamouflaged();
}

bool TurretBlock::hasLineOfSight(const std::array<float, 3>& to) const
{
    if (terrain == nullptr) {
        return false;
    }
    std::array<float, 3> hit {};
    return terrain->castRay(hit, false, false, true, false, { centreX, centreY, centreZ }, to, raySteps) == nullptr;
}

// Keeps the current target as the one to beat and lets the candidates challenge it through
// examine(). A forced target that passes ends the search without a look at the others. Otherwise a
// unit with a focus mark goes before unmarked ones, and among unmarked ones the nearest wins.
void TurretBlock::findTarget()
{
    if (terrain == nullptr || dead != 0 || removed != 0) {
        return;
    }
    if (const BlockPower* record = getPower(); record != nullptr && !record->isSatisfied()) {
        return;
    }
    if (weapon == nullptr) {
        return;
    }
    // With searchReference 1 the distances are measured from the player's barracks door, when the
    // hook finds one, while the line of sight still starts at the turret.
    std::array<float, 3> reference { centreX, centreY, centreZ };
    if (searchReference == 1 && turretHooks().barracksDoorPosition) {
        if (const auto door = turretHooks().barracksDoorPosition(player)) {
            reference = *door;
        }
    }
    // Unless it has a focus mark, a challenger must be strictly nearer than the current target, so
    // two units at equal distance do not make the turret swap between them.
    ITerrainCharacter* best = targetUnit;
    float bestScore = noTargetScore;
    if (best != nullptr) {
        bestScore = distanceSquaredBetween(reference, best->getCenterPosition());
    }
    // A range of 200 with a distanceBonus of 0.25 reaches 250; a bonus above 1 counts as 1.
    const float range = weapon->range;
    const float fallOff = range * std::clamp(weapon->distanceBonus, 0.0f, 1.0f);
    const float plainMax = range + fallOff;
    const float minRange = weapon->minRange;

    // Examines one candidate; returns false when the search must end at once.
    enum class Outcome { next, stop, restart };
    auto examine = [&](ITerrainCharacter* unit, bool isForced) -> Outcome {
        if (!isForced && unit == forcedTarget) {
            return Outcome::next;
        }
        const std::array<float, 3> at = unit->getCenterPosition();
        float maxRange = plainMax;
        // Height adds to the reach only for units below the turret: three cells down with a bonus
        // of 0.1 gives range * 1.3 plus the fall-off. The added part stops at the range itself.
        if (heightRangeBonus > 0.0f) {
            const float cellsAbove = std::max((centreY - at[1]) / cellSize, 0.0f);
            maxRange = range * (1.0f + std::min(cellsAbove * heightRangeBonus, 1.0f)) + fallOff;
        }
        const float d2 = distanceSquaredBetween(reference, at);
        const bool inRange = d2 >= minRange * minRange && d2 <= maxRange * maxRange;
        const bool ordinary = !isForced && unit != targetUnit;
        // For a unit that is neither the forced nor the current target, the validity, mark,
        // range and nearness tests all just pass it over, so the cheap ones go first.
        if (ordinary && (!inRange || (!(d2 < bestScore) && !unit->hasFocusMark()))) {
            return Outcome::next;
        }
        if (!canTarget(unit)) {
            return Outcome::next;
        }
        // Once the best unit carries a focus mark, unmarked ones are out, however near. For an
        // unmarked forced target this ends the whole search, so the marked target stays.
        if (best != nullptr && best->hasFocusMark() && !unit->hasFocusMark()) {
            return isForced ? Outcome::stop : Outcome::next;
        }
        // A valid current target that has left the range cannot stay the one to beat. The caller
        // clears it and starts over; the second run has no current target, so it cannot restart
        // again.
        if (!inRange) {
            return unit == targetUnit ? Outcome::restart : Outcome::next;
        }
        if (elevationLimit >= 0.0f) {
            const float tilt = searchElevationTo(at, std::sqrt(d2));
            // Written as a negated <= so that a tilt that is not a number is rejected too.
            if (!(std::fabs(tilt) <= elevationLimit)) {
                return Outcome::next;
            }
        }
        // The ray test comes last so that it runs just for units that have passed the other tests.
        if (checkLineOfSight && !hasLineOfSight(at)) {
            return Outcome::next;
        }
        best = unit;
        bestScore = d2;
        return Outcome::next;
    };

    if (forcedTarget != nullptr) {
        const Outcome outcome = examine(forcedTarget, true);
        if (outcome == Outcome::stop) {
            return;
        }
        if (outcome == Outcome::restart) {
            setTargetUnit(nullptr);
            findTarget();
            return;
        }
    }
    if (forcedTarget == nullptr || best != forcedTarget) {
        const std::vector<ITerrainCharacter*> candidates = terrain->characters;
        for (ITerrainCharacter* unit : candidates) {
            if (examine(unit, false) == Outcome::restart) {
                setTargetUnit(nullptr);
                findTarget();
                return;
            }
        }
    }
    if (best != nullptr && (best != targetUnit || best == forcedTarget)) {
        setTargetUnit(best);
    }
}

// Listens for death and removal alike, as either ends the target; stopListening() must name the
// same two events and the same handler or a subscription stays behind.
void TurretBlock::listenTo(ITerrainCharacter* unit, void (TurretBlock::*handler)(Event*))
{
    EventDispatcher* events = unit != nullptr ? unit->characterEvents() : nullptr;
    if (events == nullptr) {
        return;
    }
    events->addEventListener(ITerrainCharacter::EVENT_CHARACTER_DIED, Functor(this, handler));
    events->addEventListener(ITerrainCharacter::EVENT_CHARACTER_REMOVED, Functor(this, handler));
}

void TurretBlock::stopListening(ITerrainCharacter* unit, void (TurretBlock::*handler)(Event*))
{
    EventDispatcher* events = unit != nullptr ? unit->characterEvents() : nullptr;
    if (events == nullptr) {
        return;
    }
    events->removeEventListener(ITerrainCharacter::EVENT_CHARACTER_DIED, Functor(this, handler));
    events->removeEventListener(ITerrainCharacter::EVENT_CHARACTER_REMOVED, Functor(this, handler));
}

void TurretBlock::setTargetUnit(ITerrainCharacter* unit)
{
    if (unit == targetUnit) {
        return;
    }
    // The old unit has to be released before the pointer is overwritten, since its dispatcher is
    // reached through it.
    stopListening(targetUnit, &TurretBlock::onTargetUnitLost);
    targetUnit = unit;
    if (unit == nullptr) {
        setMode(idleMode);
    } else {
        setMode(attackMode);
        listenTo(unit, &TurretBlock::onTargetUnitLost);
    }
}

void TurretBlock::onTargetUnitLost(Event* event)
{
    // Compares the event's data with the present target's dispatcher, so that an event from
    // another unit is not taken for the loss of this one.
    if (event == nullptr || targetUnit == nullptr || event->data != targetUnit->characterEvents()) {
        return;
    }
    setTargetUnit(nullptr);
    findTarget();
}

// Passing null lifts the order. The unit is not checked here: findTarget() passes over a forced
// unit that is invalid or out of range, and the order stays in place for later searches.
void TurretBlock::setForcedTarget(ITerrainCharacter* unit)
{
    stopListening(forcedTarget, &TurretBlock::onForcedTargetLost);
    forcedTarget = unit;
    listenTo(unit, &TurretBlock::onForcedTargetLost);
    findTarget();
}

void TurretBlock::onForcedTargetLost(Event* event)
{
    if (event == nullptr || forcedTarget == nullptr || event->data != forcedTarget->characterEvents()) {
        return;
    }
    setForcedTarget(nullptr);
}

// ---- attack ----

std::int32_t TurretBlock::weaponKind() const
{
    return weapon != nullptr ? std::max(weapon->projectileType, 0) : 0;
}

// Tries one shot. The checks for target, ammunition, angles and view come before weapon->use(), so
// a turret that is not ready spends nothing and can try again in a later update. A target that
// cannot be hit is dropped and replaced by a new search, while one that is merely outside the aim
// tolerance is kept.
void TurretBlock::startAttack()
{
    lockstepLog(formatString(">> block %d: type = %d, start attack1 -- state = %d -- srands = %d", id,
        static_cast<std::int32_t>(typeCode), static_cast<std::int32_t>(stateCode), syncedRandomCount()));
    if (stateCode != attackMode || targetUnit == nullptr || weapon == nullptr) {
        return;
    }
    if (targetUnit->targetableCount() == 0) {
        setTargetUnit(nullptr);
        findTarget();
        lockstepLog(">> not targetable");
        return;
    }
    if (isOutOfAmmo()) {
        lockstepLog(">> out of ammo");
        stopFiringLoop();
        return;
    }
    if (limitElevation && std::fabs(elevation - aimElevation) > aimTolerance) {
        lockstepLog(">> out of x angle");
        stopFiringLoop();
        return;
    }
    if (turnsHeading && std::fabs(heading - aimHeading) > aimTolerance) {
        lockstepLog(">> out of y angle");
        stopFiringLoop();
        return;
    }
    if (!weapon->canUse()) {
        return;
    }
    const std::array<float, 3> targetPoint = targetUnit->getCenterPosition();
    if (checkLineOfSight && !hasLineOfSight(targetPoint)) {
        setTargetUnit(nullptr);
        findTarget();
        lockstepLog(">> no line of sight");
        return;
    }
    if (!weapon->use()) {
        lockstepLog(">> not used");
        return;
    }
    worldAddToChecksum(1);
    markFiringLoop();
    // With an ammoCapacity of 0 isOutOfAmmo() stays false and shots go on, so the count must not
    // be taken below 0.
    if (ammoLeft >= 1) {
        ammoLeft -= 1;
    }
    // Needed before fireProjectile() and fireAt(), which both read muzzlePoint.
    updateMuzzlePoint(0);
    const float dx = syncedRandomFloat(-scatter, scatter);
    const float dy = syncedRandomFloat(-scatter, scatter);
    const float dz = syncedRandomFloat(-scatter, scatter);
    startRecoil();
    std::array<float, 3> aim { targetPoint[0] + dx, targetPoint[1] + dy, targetPoint[2] + dz };
    const std::int32_t kindOfWeapon = weaponKind();
    // Projectiles add the weapon's own spread on top of the scatter. With scatter 5 and spread 10,
    // x can end up to 15 units off the target's centre.
    if (kindOfWeapon >= firstProjectileKind) {
        const float spread = weapon->spread;
        const float sx = syncedRandomFloat(-spread, spread);
        const float sy = syncedRandomFloat(-spread, spread);
        const float sz = syncedRandomFloat(-spread, spread);
        aim[0] += sx;
        aim[1] += verticalSpreadFactor * sy;
        aim[2] += sz;
        fireProjectile(aim[0], aim[1], aim[2]);
    } else if (kindOfWeapon == instantHitKind) {
        // An area weapon hits the aim point, scatter included, and asks for no dodge. A single hit
        // rolls the dodge first, so damage is rolled only when the hit lands.
        if (weapon->aoe > 0.0f) {
            const float damage = weapon->rollDamage();
            terrain->applyForceToArea(
                team, true, false, weapon.get(), aim[0], aim[1], aim[2], weapon->aoe, weapon->force, damage);
        } else if (targetUnit->rollDodge(weapon.get())) {
            targetUnit->showStatusIcon(dodgeIcon, 255, 255, 255);
        } else {
            targetUnit->playAttackEffect();
            const float damage = weapon->rollDamage();
            targetUnit->takeWeaponHit(weapon.get(), damage, aim[0] - centreX, aim[1] - centreY, aim[2] - centreZ);
        }
    }
    fireAt(aim[0], aim[1], aim[2]);
}

// The two legs take recoilOutShare and recoilBackShare of recoilPeriod; for type 77 the pivot goes
// to -8 and back, with a period of 0.4. Only the drawing moves: the muzzle point is computed
// without the pivot.
void TurretBlock::startRecoil()
{
    TerrainModel* head = headModel.get();
    if (recoilDistance <= 0.0f || head == nullptr) {
        return;
    }
    const float delay = weaponKind() == lateRecoilKind ? lateRecoilDelay : 0.0f;
    Animation* kick = AnimatorObject::animateRegistrationZ(defaultAnimator(), head, recoilOutEasing,
        &head->pivot.z, 0, recoilOutShare * recoilPeriod, -recoilDistance, delay);
    if (kick != nullptr) {
        // One further leg: back to rest.
        kick->setYoyo(1, recoilBackEasing, recoilBackShare * recoilPeriod, 0.0f);
    }
}

void TurretBlock::markFiringLoop()
{
    firing = true;
}

void TurretBlock::stopFiringLoop()
{
    if (!firing) {
        return;
    }
    // No kind attaches a firing sound; one attached would fade out here.
    firingSound = nullptr;
    firing = false;
}

// variant is 0 for the first shot and 1 for the delayed one from discharge(), so the listed types
// fire from one node and then the other.
std::string TurretBlock::muzzleNodeName(std::int32_t variant) const
{
    if (typeCode == 76 || typeCode == 85 || typeCode == 92) {
        return variant == 0 ? "shoot2" : "shoot1";
    }
    return "shoot";
}

// The table's middle angle is only the starting one, so the live heading takes its place. A facing
// outside the table falls back to the default row instead of reading past its end.
std::array<float, 3> TurretBlock::baseRotation() const
{
    const Mounting& mounting = mountings[facing < facingCount ? facing : defaultFacing];
    return { mounting.rotation[0], heading, mounting.rotation[2] };
}

std::array<float, 3> TurretBlock::baseOffset() const
{
    return mountings[facing < facingCount ? facing : defaultFacing].offset;
}

// Goes from the base's own units to the world: scale, turn, then move. The offset counts from the
// cell's centre in x and z but from cornerY in y, as in setOrientation(), so the two must be
// changed together.
std::array<float, 3> TurretBlock::basePointToWorld(const std::array<float, 3>& point, float scale) const
{
    std::array<double, 3> v { static_cast<double>(point[0]) * scale, static_cast<double>(point[1]) * scale,
        static_cast<double>(point[2]) * scale };
    const std::array<float, 3> rotation = baseRotation();
    // As the display tree turns a model of rotation order 1: about y first, then z, then x.
    rotateY(v, rotation[1]);
    rotateZ(v, rotation[2]);
    rotateX(v, rotation[0]);
    const std::array<float, 3> offset = baseOffset();
    return { static_cast<float>(v[0]) + centreX + offset[0], static_cast<float>(v[1]) + cornerY + offset[1],
        static_cast<float>(v[2]) + centreZ + offset[2] };
}

std::array<float, 3> TurretBlock::headPointToWorld(const std::array<float, 3>& point) const
{
    std::array<double, 3> v { point[0], point[1], point[2] };
    // The tilt turns about the head's own origin, so it comes before headOffset is added; the
    // other way round the mounting point itself would swing with the tilt.
    rotateX(v, elevation);
    return basePointToWorld({ static_cast<float>(v[0]) + headOffset[0], static_cast<float>(v[1]) + headOffset[1],
                                static_cast<float>(v[2]) + headOffset[2] },
        baseScale);
}

void TurretBlock::updateMuzzlePoint(std::int32_t variant)
{
    // Without a head the shot starts at the turret's centre; with a head but no known node it
    // starts at the head's origin.
    if (!hasHead()) {
        muzzlePoint = { centreX, centreY, centreZ };
        return;
    }
    std::array<float, 3> node { 0.0f, 0.0f, 0.0f };
    if (turretHooks().modelNodePosition) {
        if (const auto found = turretHooks().modelNodePosition(headName, muzzleNodeName(variant))) {
            node = *found;
        }
    }
    muzzlePoint = headPointToWorld(node);
}

ITurretProjectile* TurretBlock::fireProjectile(float x, float y, float z)
{
    if (!turretHooks().createWeaponProjectile) {
        return nullptr;
    }
    ITurretProjectile* projectile = turretHooks().createWeaponProjectile(terrain, weaponKind(), weapon.get(), team);
    if (projectile == nullptr) {
        return nullptr;
    }
    projectile->launchFrom(id, muzzlePoint[0], muzzlePoint[1], muzzlePoint[2]);
    projectile->aimAt(x, y, z);
    return projectile;
}

void TurretBlock::fireAt(float x, float y, float z)
{
    // Kept for discharge(), which runs later, when the target may have moved or be gone.
    lastAimPoint = { x, y, z };
    if (fireDelay > 0.0f) {
        callLater(Functor(this, &TurretBlock::discharge), fireDelay);
    }
    if (turretHooks().fireTurret) {
        turretHooks().fireTurret(
            weapon.get(), this, 0.0f, 0.0f, 0, muzzlePoint[0], muzzlePoint[1], muzzlePoint[2], x, y, z);
    }
}

void TurretBlock::discharge()
{
    // The turret may have turned since the first shot, and the second can come from another node,
    // so the point is computed again.
    updateMuzzlePoint(1);
    if (turretHooks().fireTurret) {
        turretHooks().fireTurret(weapon.get(), this, 0.0f, 0.0f, 1, muzzlePoint[0], muzzlePoint[1], muzzlePoint[2],
            lastAimPoint[0], lastAimPoint[1], lastAimPoint[2]);
    }
}

std::int32_t TurretBlock::getAmmo() const
{
    return ammoCapacity > 0 ? ammoLeft : -1;
}

// Also lifts a forced target, which in turn runs a search at once.
void TurretBlock::refillAmmo()
{
    ammoLeft = ammoCapacity;
    setForcedTarget(nullptr);
}

bool TurretBlock::isOutOfAmmo() const
{
    return ammoCapacity > 0 && ammoLeft < 1;
}

void TurretBlock::drawIdleTimers()
{
    idleElevationTimer = syncedRandomFloat(idleTimerLow, idleTimerHigh);
    idleHeadingTimer = syncedRandomFloat(idleTimerLow, idleTimerHigh);
}

// Entering idle mode takes two synchronised draws and a change of mode adds to the checksum, so a
// call with the mode already set must leave early.
bool TurretBlock::setMode(std::uint8_t code)
{
    if (stateCode == code) {
        return true;
    }
    setStateCode(code);
    if (terrain != nullptr) {
        worldAddToChecksum(code);
    }
    if (code != attackMode) {
        stopFiringLoop();
    }
    if (code == attackMode) {
        idleElevationTimer = attackIdleTimer;
        idleHeadingTimer = attackIdleTimer;
    } else if (code == idleMode) {
        drawIdleTimers();
    }
    // Pins the idle goals to the present angles: a turret that has just lost its target holds
    // still until an idle timer runs out and a new angle is drawn.
    if (code == attackMode || code == idleMode) {
        idleElevation = elevation;
        idleHeading = heading;
    }
    return true;
}

void TurretBlock::offerTargetAction(std::int32_t targetKind, std::int32_t targetTeam)
{
    if (BlockAction* action = addAction(BlockActionType::target, "")) {
        action->setTargetFields(static_cast<std::int16_t>(targetKind), static_cast<std::int16_t>(targetTeam));
    }
}

// ---- overrides ----

void TurretBlock::init()
{
    ActiveBlock::init();
    // Without a catalogue weapon the pointer stays null, and the turret then neither searches nor
    // fires.
    if (const BuildableObject* entry = getBuildableObject(typeCode); entry != nullptr && entry->weapon != nullptr) {
        weapon = std::make_unique<GameWeapon>(entry->weapon);
        weapon->ints[WEAPON_ATTACKER_ID_INT] = id;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
        if (TerrainModel* shown = getModel()) {
            weapon->setOwner(shown);
        }
    }
    offerTargetAction(targetKindUnit, team);
}

void TurretBlock::destroy()
{
    setTargetUnit(nullptr);
    ActiveBlock::destroy();
}

void TurretBlock::remove(bool deferred)
{
    // The targets go first: a block removed at once must not be touched afterwards. A search
    // of a removed turret finds nothing, so none is made.
    stopListening(targetUnit, &TurretBlock::onTargetUnitLost);
    stopListening(forcedTarget, &TurretBlock::onForcedTargetLost);
    forcedTarget = nullptr;
    if (targetUnit != nullptr) {
        targetUnit = nullptr;
        setMode(idleMode);
    }
    ActiveBlock::remove(deferred);
}

void TurretBlock::setOrientation(std::int32_t newFacing)
{
    if (newFacing < 0 || newFacing >= facingCount) {
        KM_LOG_ERROR(
            "TurretBlock::setOrientation - facing %d is not one of 0-5: taken as %d", newFacing, defaultFacing);
        newFacing = defaultFacing;
    }
    facing = static_cast<std::uint8_t>(newFacing);
    // The faces are reset first, so turning a turret that was already placed leaves no mounted
    // strength on its former face.
    for (BlockFace& face : faces) {
        face.strength = freeFaceStrength;
    }
    const Mounting& mounting = mountings[facing];
    faces[static_cast<std::size_t>(mounting.face)].strength = mountedFaceStrength;
    if (facing == 0 && typeCode >= firstWardType && typeCode <= lastWardType) {
        faces[FaceIndex::top].strength = mountedFaceStrength;
    }
    heading = mounting.heading;
    if (TerrainModel* shown = getModel()) {
        shown->rotationOrder = 1;
        shown->setRotation(mounting.rotation[0], mounting.rotation[1], mounting.rotation[2]);
        shown->setPosition(centreX + mounting.offset[0], cornerY + mounting.offset[1], centreZ + mounting.offset[2]);
    }
    // Otherwise the idle goals would still point where the turret looked before, and it would turn
    // away as soon as it idles.
    idleElevation = elevation;
    idleHeading = heading;
}

void TurretBlock::setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    ActiveBlock::setColour(r, g, b);
    if (TerrainModel* head = headModel.get()) {
        if (disabled != 0) {
            head->setColorComponents(0, 0, 0, -1.0f);
        } else {
            head->setColorComponents(r, g, b, -1.0f);
        }
    }
}

// Returns a new object that passes to the caller; null without a weapon, for a range of 0 and for
// one at or above rangeDisplayLimit.
DisplayObject* TurretBlock::createRangeDisplay()
{
    if (weapon == nullptr || !(weapon->range > 0.0f && weapon->range < rangeDisplayLimit)) {
        return nullptr;
    }
    const float range = weapon->range;
    const auto limit = static_cast<double>(elevationLimit);
    // The reach at the greatest tilt, seen flat: a limit of 60 degrees and a range of 200 give 200
    // * 0.5 = 100.
    const float r = static_cast<float>(PortableTrig::cosDegrees(limit)) * range;
    auto* container = new DisplayObject();
    container->setPosition(centreX, centreY, centreZ);
    auto* ring = new Tube(rangeSegments, false, r, r, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    ring->setColor(static_cast<std::int32_t>(rangeColour), -1.0f);
    ring->setIgnoreLighting(true);
    ring->setPosition(0.0f, -0.5f, 0.0f);
    container->addChild(ring);
    auto* edge = new Tube(rangeSegments, false, r + 0.5f, r - 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    edge->setColor(static_cast<std::int32_t>(rangeColour), -1.0f);
    edge->setIgnoreLighting(true);
    container->addChild(edge);
    if (elevationLimit <= 0.0f) {
        auto* sphere = new Sphere(rangeSegments, rangeSegments, r);
        sphere->setColor(static_cast<std::int32_t>(rangeColour), rangeSphereAlpha);
        container->addChild(sphere);
    } else {
        if (facing == 4 || facing == 5) {
            container->setRotation(90.0f, 0.0f, 0.0f);
        } else if (facing == 2 || facing == 3) {
            container->setRotation(0.0f, 0.0f, 90.0f);
        }
        // The lines lie elevationLimit to each side of -90: with 30 degrees they are at -60 and
        // -120.
        for (float turn : { elevationLimit - 90.0f, -90.0f - elevationLimit }) {
            auto* line = new Sprite(rangeLineGradient, rangeLineWidth, r);
            line->setRotation(0.0f, 0.0f, turn);
            container->addChild(line);
        }
        // The sector's height, half above and half below the centre: 30 degrees at a range of 200
        // gives 100, so the corners lie at -50 and 50.
        const float across = static_cast<float>(PortableTrig::sinDegrees(limit)) * range;
        const std::array<Vector3, 4> corners { Vector3 { 0.0f, -across / 2.0f, 0.0f },
            Vector3 { r, -across / 2.0f, 0.0f }, Vector3 { r, across / 2.0f, 0.0f },
            Vector3 { 0.0f, across / 2.0f, 0.0f } };
        const std::array<std::array<float, 2>, 4> uv { { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } } };
        auto* fan = new Quad(corners, uv);
        fan->setImage(rangeGradient, 0.0f, 0.0f);
        // The gradient fades the sector out by its alpha; drawn without it the fan is a plain
        // white slab over the turret.
        fan->setTextureAlpha(true);
        container->addChild(fan);
    }
    AnimatorObject::spinRotationY(defaultAnimator(), container, &container->rotationY, 0, rangeSpinSpeed, 0.0f);
    return container;
}

bool TurretBlock::performActionOnUnit(const BlockAction& action, ITerrainCharacter* unit)
{
    if (action.type != BlockActionType::target) {
        return false;
    }
    // The action counts as handled even when the unit is null, of team 0 or of the turret's own
    // team; the forced target is then left as it was.
    if (unit != nullptr && unit->characterTeam() != 0 && unit->characterTeam() != team) {
        setForcedTarget(unit);
    }
    return true;
}

bool TurretBlock::performAction(const BlockAction& action)
{
    if (action.type != BlockActionType::reload) {
        return ActiveBlock::performAction(action);
    }
    // Payment comes before the refill, and for a player who cannot pay nothing changes. The
    // refusal is shown just on the device of the player who asked.
    if (canPlayerAfford(*refillCost, action.actingPlayer)) {
        spendPlayerCurrencyAmount(*refillCost, action.actingPlayer);
        refillAmmo();
        return true;
    }
    if (action.actingPlayer >= 0 && action.actingPlayer == worldLocalPlayer() && turretHooks().showAlert) {
        turretHooks().showAlert(reloadRefusal, alertLevel);
    }
    return false;
}

void TurretBlock::pause()
{
    ActiveBlock::pause();
}

void TurretBlock::resume()
{
    ActiveBlock::resume();
}

bool TurretBlock::readSaveRecord(const std::uint8_t* record, std::size_t size)
{
    // The size is checked first because the offsets below index straight into the record. On a
    // mismatch the block is left as it is.
    if (record == nullptr || size != recordSize) {
        KM_LOG_ERROR("TurretBlock::readSaveRecord - a stored block record holds %zu bytes, not %zu: ignored",
            record == nullptr ? std::size_t { 0 } : size, recordSize);
        return false;
    }
    ActiveBlock::readSaveRecord(record, size);
    // Going through setOrientation() restores face strengths, starting heading and model position
    // as well, and replaces a facing outside 0 to 5.
    setOrientation(readInt16(record + facingOffset));
    ammoLeft = readInt16(record + ammoOffset);
    return true;
}

void TurretBlock::writeSaveRecord(std::array<std::uint8_t, recordSize>& record) const
{
    ActiveBlock::writeSaveRecord(record);
    writeInt16(record.data() + facingOffset, facing);
    writeInt16(record.data() + ammoOffset, ammoLeft);
}

// The order matters: timers, then the search, then the goals, then the turn and last the shot, so
// that the angle checks in startAttack() see the angles reached in this very update.
void TurretBlock::update()
{
    ActiveBlock::update();
    if (!canOperate()) {
        stopFiringLoop();
        return;
    }
    const float step = frameTime();
    idleElevationTimer -= step;
    idleHeadingTimer -= step;
    if (hasModel()) {
        if (limitElevation && idleElevationTimer <= 0.0f) {
            const float drawn = syncedRandomFloat(-elevationLimit, elevationLimit);
            idleElevation = idleElevationFactor * drawn;
            idleElevationTimer = syncedRandomFloat(idleRedrawLow, idleRedrawHigh);
        }
        if (turnsHeading && idleHeadingTimer <= 0.0f) {
            // With heading 20 a draw of 300 becomes -60, so the turret takes the short way of 80
            // degrees.
            float drawn = syncedRandomFloat(0.0f, fullTurn);
            bringWithinHalfTurn(drawn, heading);
            idleHeading = drawn;
            idleHeadingTimer = syncedRandomFloat(idleRedrawLow, idleRedrawHigh);
        }
    }
    // An empty turret stops here: it neither searches nor turns until it is refilled, though the
    // idle timers and draws above go on.
    if (isOutOfAmmo()) {
        stopFiringLoop();
        return;
    }
    if (turnsSinceSearch >= searchInterval) {
        // findTarget() keeps a current target that fails canTarget(), so an invalid one has to be
        // cleared here before the search. The tilt test uses the goal left by the last update.
        const bool invalid = targetUnit != nullptr && !canTarget(targetUnit);
        const bool outOfTilt = limitElevation && elevationLimit >= 0.0f && std::fabs(aimElevation) > elevationLimit;
        if (invalid || outOfTilt) {
            setTargetUnit(nullptr);
        }
        findTarget();
        // Zeroed and then raised to 1 below, so the next search comes after searchInterval updates
        // that get this far.
        turnsSinceSearch = 0;
    }
    turnsSinceSearch += 1;
    if (targetUnit != nullptr) {
        const std::array<float, 3> at = targetUnit->getCenterPosition();
        aimAt(at[0], at[1], at[2]);
    } else {
        // Without a target the goals are the present angles, so an axis that idle mode does not
        // move stays where it is.
        aimElevation = elevation;
        aimHeading = heading;
    }
    float elevationGoal = aimElevation;
    float headingGoal = aimHeading;
    if (stateCode == idleMode) {
        elevationGoal = limitElevation ? idleElevation : aimElevation;
        headingGoal = turnsHeading ? idleHeading : aimHeading;
    }
    // The step shrinks with the remaining difference and is capped: type 76 turns at most 8
    // degrees an update, so a goal 90 degrees away takes at least 12 updates.
    elevation += std::clamp(turnFactor * (elevationGoal - elevation), -maxElevationStep, maxElevationStep);
    heading += std::clamp(turnFactor * (headingGoal - heading), -maxHeadingStep, maxHeadingStep);
    // A negative limit leaves the tilt unbounded, here as in the search.
    if (elevationLimit >= 0.0f) {
        elevation = std::clamp(elevation, -elevationLimit, elevationLimit);
    }
    if (hasModel()) {
        if (TerrainModel* head = headModel.get()) {
            head->setRotation(elevation, head->rotationY, head->rotationZ);
        }
        if (TerrainModel* shown = getModel()) {
            shown->setRotation(shown->rotationX, heading, shown->rotationZ);
        }
    }
    if (stateCode == attackMode && targetUnit != nullptr && weapon != nullptr) {
        lockstepLog(formatString(">> turret %d can attack = %d - %d, %d ... %d/%f uses ... %d/%f group uses",
            static_cast<std::int32_t>(typeCode), weapon->canUse() ? 1 : 0, weapon->isCoolingDown() ? 1 : 0,
            weapon->isReloading() ? 1 : 0, weapon->getUsesLeft(), static_cast<double>(weapon->maxUses),
            weapon->getGroupUsesLeft(), static_cast<double>(weapon->groupSize)));
        if (weapon->canUse()) {
            startAttack();
        }
    } else {
        lockstepLog(formatString(">> turret %d not ready to attack -- state = %d, target = %d", id,
            static_cast<std::int32_t>(stateCode), targetUnit != nullptr ? 1 : 0));
    }
}
