/*
 * Turns a searchlight towards a target and moves a terrain light to the point it can reach. The
 * target comes from a player's action or a save record for a place light, and from the unit search
 * for a follow light; it is kept in lightTarget, where a negative x means there is none. On each
 * turn update() checks power, alignment and line of sight, derives litPoint from the result, and
 * then switches the light and beam before it turns the head. The terrain light is made in init(),
 * so the other methods allow for it being null.
 */
#include "game/world/TargetLightBlock.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/display/Tube.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const baseModel = "spotlight_base.pmb2";
const char* const placeHead = "spotlight.pmb2";
const char* const followHead = "spotlight_skinny.pmb2";
const char* const beamTexture = "ui_range_line_gradient";
constexpr float placeBeamUpper = 26.0f;
constexpr float placeBeamLower = 16.0f;
constexpr float followBeamUpper = 14.0f;
constexpr float followBeamLower = 10.0f;
constexpr float beamTurn = 90.0f;

// Stores the low byte first and saturates instead of wrapping: 40000 is written as 32767, and -1
// as two bytes of 0xFF.
void writeInt16(std::uint8_t* at, std::int32_t value)
{
    const auto bits = static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::clamp(value, std::int32_t { INT16_MIN }, std::int32_t { INT16_MAX })));
    at[0] = static_cast<std::uint8_t>(bits & 0xFFu);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t readInt16(const std::uint8_t* at)
{
    // The bytes are joined as unsigned and converted last, so 0xFF 0xFF comes back as -1, the mark
    // for no target.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0]) | static_cast<std::uint16_t>(at[1] << 8));
}

} // namespace

TargetLightBlock::TargetLightBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    hp = lightHitPoints;
    maxHp = lightHitPoints;
    seesCamouflaged = true;
    maxElevationStep = lightStep;
    maxHeadingStep = lightStep;
    elevationLimit = lightElevationLimit;
    checkLineOfSight = true;
    limitElevation = true;
    turnsHeading = true;
    // One second's worth of turns lies between two sight checks.
    sightCheckInterval = static_cast<std::int32_t>(frameRate());
    baseScale = baseLightScale;
    const bool follows = typeCode == followLightType;
    makeModels(baseModel, follows ? followHead : placeHead);
    if (TerrainModel* shown = getModel()) {
        shown->setPosition(shown->x, shown->y + baseRaise, shown->z);
    }
    offerTargetAction(targetKindPoint, -1);
    if (TerrainModel* head = getHeadModel()) {
        auto* cone = new Tube(beamSegments, false, follows ? followBeamUpper : placeBeamUpper,
            follows ? followBeamLower : placeBeamLower, beamLength, 1.0f, 0.0f, 0.0f, 1.0f);
        cone->setImage(beamTexture, 0.0f, 0.0f);
        cone->setRotation(beamTurn, 0.0f, 0.0f);
        cone->setPosition(0.0f, 0.0f, beamOffset);
        cone->setAlpha(0.0f);
        // The head holds the cone as a child, so the beam turns with it. The member beam is a weak
        // pointer, which is why its users test it for null.
        head->addChild(cone);
        beam.set(cone);
    }
}

TargetLightBlock::~TargetLightBlock()
{
    // The light withdraws itself from its terrain as it goes.
    terrainLight.reset();
}

Tube* TargetLightBlock::getBeam() const
{
    return beam.get();
}

void TargetLightBlock::init()
{
    TurretBlock::init();
    // The light's radius comes from the weapon and its place from the terrain, so without either
    // no light is made.
    if (terrain == nullptr || getWeapon() == nullptr) {
        return;
    }
    terrainLight.reset(terrain->addLightAtCell(gridX, gridY, gridZ, 0.0f, getWeapon()->aoe));
    if (terrainLight != nullptr && typeCode == followLightType) {
        terrainLight->falloff = followFalloff;
    }
}

void TargetLightBlock::remove(bool deferred)
{
    if (terrainLight != nullptr) {
        // The terrain must drop its pointer before the light is deleted. The link is compared
        // first because a terrain that is being destroyed detaches its lights beforehand.
        if (terrain != nullptr && terrainLight->terrain == terrain) {
            terrain->removeLight(terrainLight.get());
        }
        terrainLight.reset();
    }
    TurretBlock::remove(deferred);
}

bool TargetLightBlock::readSaveRecord(const std::uint8_t* record, std::size_t size)
{
    if (!TurretBlock::readSaveRecord(record, size)) {
        return false;
    }
    ammoLeft = 0;
    // A follow light finds its units again by searching, so the saved cell is read for a place
    // light alone.
    if (typeCode != placeLightType) {
        return true;
    }
    const std::int32_t x = readInt16(record + cellOffset);
    const std::int32_t y = readInt16(record + cellOffset + 2);
    const std::int32_t z = readInt16(record + cellOffset + 4);
    // No target was saved; lightTarget keeps its starting value of -1.
    if (x < 0) {
        return true;
    }
    if (terrain == nullptr || !terrain->isCellInside(x, y, z)) {
        KM_LOG_ERROR("TargetLightBlock::readSaveRecord - the lit cell %d, %d, %d lies outside the terrain: ignored", x,
            y, z);
        return true;
    }
    // The record holds a cell, not a position, so the target comes back as the centre of that
    // cell.
    lightTarget = terrain->cellCentre(x, y, z);
    litPoint = lightTarget;
    aimAt(lightTarget[0], lightTarget[1], lightTarget[2]);
    // A full counter makes the next powered update() test the line of sight at once instead of a
    // second later.
    sightCheckCounter = sightCheckInterval;
    return true;
}

void TargetLightBlock::writeSaveRecord(std::array<std::uint8_t, recordSize>& record) const
{
    TurretBlock::writeSaveRecord(record);
    if (typeCode != placeLightType) {
        return;
    }
    std::array<float, 3> cell { -1.0f, -1.0f, -1.0f };
    if (terrain != nullptr) {
        cell = terrain->positionToCell(lightTarget[0], lightTarget[1], lightTarget[2]);
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // positionToCell() clamps into the grid and would turn a missing target into cell 0, 0, 0.
        // Testing the target itself keeps the -1 that readSaveRecord() looks for.
        const std::int32_t value = lightTarget[axis] < 0.0f ? -1 : static_cast<std::int32_t>(cell[axis]);
        writeInt16(record.data() + cellOffset + 2 * axis, value);
    }
}

void TargetLightBlock::findTarget()
{
    // update() calls this for both types; a place light must keep the point its player chose, so
    // the search is skipped.
    if (typeCode == placeLightType) {
        return;
    }
    TurretBlock::findTarget();
}

void TargetLightBlock::startAttack()
{
    // Lights never attack.
}

// Steps one cell out of the block through the given face: the top of the block at 3, 2, 5 gives
// the centre of cell 3, 3, 5. The terrain and the face's block must not be null, which the callers
// check.
std::array<float, 3> TargetLightBlock::pointInFrontOf(const BlockFace& face) const
{
    std::int32_t x = face.block->gridX;
    std::int32_t y = face.block->gridY;
    std::int32_t z = face.block->gridZ;
    switch (face.index) {
    case FaceIndex::top:
        ++y;
        break;
    case FaceIndex::bottom:
        --y;
        break;
    case FaceIndex::minusX:
        --x;
        break;
    case FaceIndex::plusX:
        ++x;
        break;
    case FaceIndex::minusZ:
        --z;
        break;
    default:
        ++z;
        break;
    }
    return terrain->cellCentre(x, y, z);
}

void TargetLightBlock::showAlertToActor(const BlockAction& action, const char* text) const
{
    // The action runs on every player's machine, but the alert is for the one who acted. A
    // negative acting player gets none, even if the local player number is negative too.
    if (action.actingPlayer >= 0 && action.actingPlayer == worldLocalPlayer() && turretHooks().showAlert) {
        turretHooks().showAlert(text, alertLevel);
    }
}

bool TargetLightBlock::performActionOnFace(const BlockAction& action, BlockFace* face)
{
    if (action.type != BlockActionType::target) {
        return TurretBlock::performActionOnFace(action, face);
    }
    if (typeCode != placeLightType || face == nullptr || face->block == nullptr || terrain == nullptr) {
        return false;
    }
    const std::array<float, 3> point = pointInFrontOf(*face);
    const float range = getWeapon() != nullptr ? getWeapon()->range : 0.0f;
    const float dx = point[0] - centreX;
    const float dy = point[1] - centreY;
    const float dz = point[2] - centreZ;
    // Written as a negated comparison so that a NaN distance is refused as well. Without a weapon
    // the range is 0.
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= range)) {
        showAlertToActor(action, tooFar);
        return false;
    }
    if (!(std::fabs(getElevationTo(point[0], point[1], point[2], 0.0f)) <= elevationLimit)) {
        showAlertToActor(action, badAngle);
        return false;
    }
    // Missing power does not refuse the target. It is stored below, and update() lights it once
    // the power is there.
    if (const BlockPower* record = getPower(); record != nullptr && !record->isSatisfied()) {
        showAlertToActor(action, needsPower);
    }
    lightTarget = point;
    litPoint = point;
    aimAt(point[0], point[1], point[2]);
    sightCheckCounter = sightCheckInterval;
    return true;
}

void TargetLightBlock::turnTowardsAim()
{
    // Each angle covers a fraction of its remaining gap, cut to the step limit: with a limit of 4
    // degrees, even a gap of 90 closes by no more than 4 in one call.
    elevation += std::clamp(turnFactor * (aimElevation - elevation), -maxElevationStep, maxElevationStep);
    heading += std::clamp(turnFactor * (aimHeading - heading), -maxHeadingStep, maxHeadingStep);
    elevation = std::clamp(elevation, -elevationLimit, elevationLimit);
    // The angles are simulation state, so they have moved by now whether or not there is a model
    // to show them.
    if (!hasModel()) {
        return;
    }
    if (TerrainModel* head = getHeadModel()) {
        head->setRotation(elevation, head->rotationY, head->rotationZ);
    }
    if (TerrainModel* shown = getModel()) {
        shown->setRotation(shown->rotationX, heading, shown->rotationZ);
    }
}

void TargetLightBlock::update()
{
    // Calls ActiveBlock directly and passes over the turret's own update; searching and turning
    // are therefore done in this method.
    ActiveBlock::update();
    if (turnsSinceSearch >= searchInterval) {
        // A unit above or below the reach of the head is let go first, so the search starts
        // without it.
        if (targetUnit != nullptr && limitElevation && std::fabs(aimElevation) > elevationLimit) {
            setTargetUnit(nullptr);
        }
        findTarget();
        turnsSinceSearch = 0;
    }
    turnsSinceSearch += 1;
    if (targetUnit != nullptr) {
        lightTarget = targetUnit->getCenterPosition();
        litPoint = lightTarget;
    }
    const BlockPower* record = getPower();
    // A light without a power record counts as powered.
    bool powered = record == nullptr || record->isSatisfied();
    bool aligned = powered;
    // With a tolerance of 5 degrees, a gap of 4 still counts as aligned and a gap of 6 does not.
    if (limitElevation && std::fabs(elevation - aimElevation) > alignTolerance) {
        aligned = false;
    }
    if (turnsHeading && std::fabs(heading - aimHeading) > alignTolerance) {
        aligned = false;
    }
    sightCheckCounter += 1;
    // A sight check needs a point to look at: without one there is nothing to light.
    if (powered && sightCheckCounter >= sightCheckInterval && terrain != nullptr && lightTarget[0] >= 0.0f) {
        sightCheckCounter = 0;
        std::array<float, 3> hit {};
        BlockFace* struck
            = terrain->castRay(hit, false, true, true, false, { centreX, centreY, centreZ }, lightTarget, raySteps);
        if (struck == nullptr) {
            litPoint = lightTarget;
        } else if (typeCode == placeLightType) {
            // The player's target stays as it is; just the lit point moves, to the cell in front
            // of the obstacle. When a later check finds the way clear, the target itself is lit
            // again.
            if (struck->block != nullptr) {
                litPoint = pointInFrontOf(*struck);
            }
        } else {
            // A follow light gives up a unit it cannot see and searches for another right away.
            setTargetUnit(nullptr);
            findTarget();
            if (targetUnit != nullptr) {
                const std::array<float, 3> at = targetUnit->getCenterPosition();
                aimAt(at[0], at[1], at[2]);
            }
        }
    }
    // From here on, powered also means that there is something to light. Clearing it darkens the
    // light below and stops the head.
    if ((typeCode == followLightType && targetUnit == nullptr) || (typeCode == placeLightType && lightTarget[0] < 0.0f)) {
        powered = false;
        aligned = false;
    }
    Tube* cone = beam.get();
    TerrainLight* light = terrainLight.get();
    if (aligned && powered) {
        if (cone != nullptr) {
            cone->setAlpha(beamAlphaOn);
        }
        if (light != nullptr && terrain != nullptr) {
            const std::array<float, 3> cell = terrain->positionToCell(litPoint[0], litPoint[1], litPoint[2]);
            terrain->spreadLight(light, static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                static_cast<std::int32_t>(cell[2]), false);
            // The respread flag is set when the light comes on, not on each lit turn.
            if (light->intensity < 1.0f) {
                light->intensity = 1.0f;
                light->needsRespread = 1;
            }
        }
    } else {
        if (light != nullptr && light->intensity > 0.0f) {
            if (cone != nullptr) {
                cone->setAlpha(0.0f);
            }
            light->intensity = 0.0f;
            light->needsRespread = 1;
            // A mode change draws from a random generator, so it is made just once, on the turn
            // the light goes out and if the block is not idle already.
            if (stateCode != idleMode) {
                setMode(idleMode);
            }
        } else if (light == nullptr && cone != nullptr) {
            cone->setAlpha(0.0f);
        }
    }
    if (powered) {
        aimAt(lightTarget[0], lightTarget[1], lightTarget[2]);
        turnTowardsAim();
    } else {
        // Making the current angles the goal holds the head still.
        aimElevation = elevation;
        aimHeading = heading;
    }
}
