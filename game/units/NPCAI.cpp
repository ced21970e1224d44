// NPCAI: construction, the modes, walking to the ordered cell, following and pursuit. The
// target searches, reachability and the seeks are in NPCAISearches.cpp.
#include "game/units/NPCAI.h"

#include "engine/core/PortableTrig.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/data/HeroAbilityObject.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCAIGeometry.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MELEE_DEFEND_RANGE = 100.0f;
// In mode 5 searchRange becomes 50 * 8 = 400 with a melee weapon and 50 * 3 = 150 with a ranged
// one.
constexpr float ATTACK_RANGE_MELEE = 50.0f * 8.0f;
constexpr float ATTACK_RANGE_RANGED = 50.0f * 3.0f;
constexpr float ATTACK_RANGE_UNARMED = 150.0f;
constexpr float GUARD_RANGE = 400.0f;
constexpr float GUARD_RANGE_SQUARED = GUARD_RANGE * GUARD_RANGE;
constexpr float PURSUIT_RANGE = 300.0f;
constexpr float UNLIMITED_RANGE = 99999.0f;
constexpr float COLUMN_LOW = 0.25f;
constexpr float COLUMN_HIGH = 0.75f;
constexpr float MILL_CHANCE = 0.4f;
constexpr int32_t MILL_MIN = 1;
constexpr int32_t MILL_MAX = 4;
// Applied to followDistance before squaring: at the default 150 a melee unit counts as near within
// 225, so the squared limit is 50625 instead of 22500.
constexpr float MELEE_FOLLOW_FACTOR = 1.5f;
constexpr int32_t SCENARIO_WITH_HUMAN_HOLD = 1;
constexpr int32_t HERO_KIND = 130;
// Behaviour codes of the mode-11 fall-back.
constexpr int32_t BEHAVIOUR_BARRACKS = 1;
constexpr int32_t BEHAVIOUR_UNITS_ONLY = 2;
constexpr int32_t BEHAVIOUR_BLOCKS_ONLY = 3;
constexpr int32_t BEHAVIOUR_PRIORITY = 4;
constexpr int32_t BEHAVIOUR_FOLLOW_HERO = 5;
constexpr int32_t BARRACKS_CATEGORY = 4;

} // namespace

// The start mode is stored directly, not through setMode, so building the AI gives the unit no
// orders.
NPCAI::NPCAI(TerrainNPC* controlled, int32_t startMode)
    : unit(controlled)
    , mode(startMode)
{
    className = "NPCAI";
}

// Callers must set targets and limits after this call, since it resets them. followOffset,
// lastDestination, arrived, searchRange and followDistance keep their values across a mode change.
void NPCAI::setMode(int32_t newMode)
{
    mode = newMode;
    preferPriority = false;
    seekUnits = true;
    seekBlocks = true;
    targetUnitId = -1;
    targetBlockId = -1;
    excludedCategory = -1;
    onlyCategory = -1;
    onlyStructureId = -1;
    abilityType = -1;
    if (unit != nullptr) {
        unit->clearAttackTarget();
        unit->moveToBlock(nullptr, -1, false);
    }
}

bool NPCAI::engage(float px, float py, float pz)
{
    // The weapon is the one chosen by the latest think; without one nothing is engaged, and modes
    // such as 5 go on to walk instead.
    if (weapon == nullptr) {
        return false;
    }
    return weapon->isMelee() ? engageMelee(px, py, pz) : engageRanged(px, py, pz);
}

// ---- think ---------------------------------------------------------------------------------------

void NPCAI::think()
{
    if (unit == nullptr || unit->isDestroyed() || unit->dead != 0 || unit->isKnockedBack()) {
        return;
    }
    // Chosen afresh on every decision, because the engage, range and reach tests further down all
    // read this field. With no weapon, melee is false and the unit gets the non-melee ranges.
    weapon = unit->selectWeapon();
    const bool melee = weapon != nullptr && weapon->isMelee();
    switch (mode) {
    case MODE_RANDOM_COLUMN: {
        searchRange = 0.0f;
        Terrain* terrain = unit->getTerrain();
        if (terrain == nullptr) {
            return;
        }
        const int32_t w = terrain->gridWidth();
        const int32_t d = terrain->gridDepth();
        // The bounds are truncated to whole cells: a width of 10 gives 2 and 7. Both x and z are
        // drawn before the column is looked up, so an empty column uses up the same number of
        // synchronised draws as a filled one.
        const int32_t x = syncedRandomInt(static_cast<int32_t>(static_cast<float>(w) * COLUMN_LOW),
            static_cast<int32_t>(static_cast<float>(w) * COLUMN_HIGH));
        const int32_t z = syncedRandomInt(static_cast<int32_t>(static_cast<float>(d) * COLUMN_LOW),
            static_cast<int32_t>(static_cast<float>(d) * COLUMN_HIGH));
        // An empty column keeps the old destination.
        if (const Block* top = terrain->findBlockBelow(x, terrain->gridHeight(), z)) {
            unit->orderTargetCell = top->getPosition();
        }
        moveToDestination();
        return;
    }
    case MODE_HOLD:
        engageAtCentre();
        return;
    case MODE_MOVE:
        searchRange = 0.0f;
        moveToDestination();
        return;
    case MODE_DEFEND:
        searchRange = melee ? MELEE_DEFEND_RANGE : 0.0f;
        thinkDefend();
        return;
    case MODE_ATTACK:
        searchRange = weapon == nullptr ? ATTACK_RANGE_UNARMED : (melee ? ATTACK_RANGE_MELEE : ATTACK_RANGE_RANGED);
        // Fighting comes first: the walk to the ordered cell goes on only in a decision where
        // nothing could be engaged.
        if (!engageAtCentre()) {
            moveToDestination();
        }
        return;
    case MODE_GUARD:
        searchRange = GUARD_RANGE;
        thinkGuard();
        return;
    case MODE_FOLLOW:
        // With the default followDistance of 150 a melee unit searches within 300; the others get
        // 0.
        searchRange = melee ? 2.0f * followDistance : 0.0f;
        thinkFollow(false, false);
        return;
    case MODE_FOLLOW_ENGAGE:
        searchRange = melee ? 2.0f * followDistance : 0.0f;
        thinkFollow(true, false);
        return;
    case MODE_ENGAGE_FOLLOW:
        searchRange = melee ? 2.0f * followDistance : 0.0f;
        thinkFollow(false, true);
        return;
    case MODE_HUNT:
        searchRange = UNLIMITED_RANGE;
        engageAtCentre();
        return;
    case MODE_ATTACK_TARGET:
        searchRange = PURSUIT_RANGE;
        thinkAttackTarget();
        return;
    case MODE_PURSUE:
        searchRange = PURSUIT_RANGE;
        pursueTarget(true);
        return;
    case MODE_ABILITY:
        thinkAbility();
        return;
    case MODE_SEEK_PICKUP:
        searchRange = UNLIMITED_RANGE;
        if (!seekNearestPickup()) {
            engageAtCentre();
        }
        return;
    case MODE_SEEK_RESOURCE:
        searchRange = UNLIMITED_RANGE;
        if (!seekNearestResource()) {
            engageAtCentre();
        }
        return;
    case MODE_SEEK_DAMAGED:
        searchRange = UNLIMITED_RANGE;
        if (!seekDamagedBlock()) {
            engageAtCentre();
        }
        return;
    default:
        return;
    }
}

void NPCAI::thinkDefend()
{
    // The order is compared by exact value, so any change of the ordered cell counts as a new
    // order. That decision only starts the walk; engaging has to wait for a later one, after
    // arrival.
    const std::array<float, 3> destination = unit->orderTargetCell;
    if (destination != lastDestination) {
        arrived = false;
        lastDestination = destination;
        if (!moveToDestination()) {
            arrived = true;
        }
        return;
    }
    Block* ordered = unit->getOrderTargetBlock();
    // arrived stays set until the ordered cell changes, so a unit that has reached its post once
    // may engage from wherever it stands now.
    if (arrived && ordered != nullptr) {
        std::array<float, 3> point { -1.0f, 0.0f, 0.0f };
        // searchRange doubles as the melee flag here: 100 with a melee weapon, else 0. Melee units
        // search around the ordered face or block, while the rest keep x at -1 and so search from
        // their own centre.
        if (searchRange > 0.0f) {
            BlockFace* face = unit->orderFace >= 0 ? ordered->getFace(unit->orderFace) : nullptr;
            point = face != nullptr ? unit->getMovePath()->getFacePoint(face) : blockCentre(*ordered);
        }
        if (engage(point[0], point[1], point[2])) {
            return;
        }
    }
    if (!moveToDestination()) {
        arrived = true;
    }
}

void NPCAI::thinkGuard()
{
    Block* ordered = unit->getOrderTargetBlock();
    // Measured from the ordered block, so a unit drawn too far away walks back instead of
    // fighting. Offsets of 300 and 200 give 130000, within the limit of 160000; 300 and 300 give
    // 180000, and the unit returns.
    if (ordered != nullptr
        && squaredDistance(blockCentre(*ordered), unit->getCenterPosition()) <= GUARD_RANGE_SQUARED) {
        const std::array<float, 3> centre = blockCentre(*ordered);
        if (engage(centre[0], centre[1], centre[2])) {
            return;
        }
    }
    // Milling about the ordered cell: new offsets (x first, each a distance then a side) on a
    // chance, else the previous ones.
    if (syncedRandomChance(MILL_CHANCE)) {
        const int32_t ox = syncedRandomInt(MILL_MIN, MILL_MAX);
        const float sx = syncedRandomSign();
        const int32_t oz = syncedRandomInt(MILL_MIN, MILL_MAX);
        const float sz = syncedRandomSign();
        // In this mode lastDestination holds offsets in cells, not a cell as in thinkDefend: a
        // distance of 3 with a sign of -1 stores -3.
        lastDestination[0] = static_cast<float>(ox) * sx;
        lastDestination[2] = static_cast<float>(oz) * sz;
    }
    // moveToDestination takes its cell from the unit, so the order is shifted for the call and
    // then put back. Without the restore the offsets would add up: an ordered 10 with offset 2
    // would become 12, then 14, then 16.
    const std::array<float, 3> saved = unit->orderTargetCell;
    unit->orderTargetCell[0] += lastDestination[0];
    unit->orderTargetCell[2] += lastDestination[2];
    moveToDestination();
    unit->orderTargetCell = saved;
}

void NPCAI::thinkFollow(bool engageWhenLost, bool engageFirst)
{
    if (engageFirst && engageAtCentre()) {
        return;
    }
    if (pursueTarget(false)) {
        return;
    }
    if (engageWhenLost && engageAtCentre()) {
        return;
    }
    // With targetUnitId still set, a false result from the pursuit means the unit is close enough
    // to its leader, so the mode stays. pursueCharacter resets the id when the leader is gone, and
    // only then does the unit turn to mode 5.
    if (targetUnitId < 0) {
        setMode(MODE_ATTACK);
    }
}

void NPCAI::thinkAttackTarget()
{
    // A lost character clears just targetUnitId. If a block id is set as well, the AI returns here
    // and takes up that block on the next decision, before any fall-back.
    if (pursueTarget(true) || targetUnitId >= 0 || targetBlockId >= 0) {
        return;
    }
    fallBackByBehaviour();
    // Decides again at once, so no turn is lost. The recursion stays one level deep because no
    // branch of the fall-back selects mode 11.
    think();
}

void NPCAI::fallBackByBehaviour()
{
    switch (unit->behaviourCode) {
    case BEHAVIOUR_BARRACKS:
        // setMode runs before the limits in every branch, because it turns both seek flags back on
        // and clears the category and the target.
        setMode(MODE_ATTACK);
        onlyCategory = BARRACKS_CATEGORY;
        seekUnits = false;
        return;
    case BEHAVIOUR_UNITS_ONLY:
        setMode(MODE_HUNT);
        seekBlocks = false;
        return;
    case BEHAVIOUR_BLOCKS_ONLY:
        setMode(MODE_HUNT);
        seekUnits = false;
        return;
    case BEHAVIOUR_PRIORITY:
        setMode(MODE_HUNT);
        preferPriority = true;
        return;
    case BEHAVIOUR_FOLLOW_HERO: {
        PlayerCommander* commander = unit->commander;
        const NPCUnit* hero = commander != nullptr ? commander->getHero() : nullptr;
        if (hero != nullptr) {
            setMode(MODE_FOLLOW_ENGAGE);
            // If this hero dies later, pursueCharacter clears the id, and thinkFollow falls to
            // mode 5 as soon as there is nothing to engage.
            targetUnitId = hero->unitId;
            return;
        }
        const CharacterWorld& world = characterWorld();
        // The scenario lookup is optional; when it is not set, -1 matches no scenario and the
        // branch below is passed over.
        const int32_t scenario = world.currentScenarioId ? world.currentScenarioId() : -1;
        if (scenario == SCENARIO_WITH_HUMAN_HOLD && commander != nullptr && commander->isComputer == 0) {
            setMode(MODE_HUNT);
            seekUnits = false;
            return;
        }
        setMode(MODE_ATTACK);
        return;
    }
    default:
        setMode(MODE_ATTACK);
        return;
    }
}

void NPCAI::thinkAbility()
{
    auto* hero = unit->characterKind == HERO_KIND ? dynamic_cast<NPCHero*>(unit) : nullptr;
    HeroAbilityObject* ability = hero != nullptr && abilityType >= 0 ? hero->findAbility(abilityType) : nullptr;
    // The null test must come first: ability is null whenever hero is, which protects the reads
    // after it. The negated comparison also turns down a range that is not a number. The ability
    // needs at least coolDownDuration ability points.
    if (ability == nullptr || !(ability->targetRange > 0.0f) || !ability->canUse()
        || ability->coolDownDuration > hero->abilityPoints) {
        setMode(MODE_HOLD);
        return;
    }
    const float range = ability->targetRange;
    const std::array<float, 3> own = unit->getCharacterPosition();
    if (targetUnitId >= 0) {
        // Passing false admits characters of the unit's own team, so an ability can be aimed at
        // friends too.
        TerrainCharacter* target = findLiveCharacter(*unit, targetUnitId, false);
        if (target != nullptr) {
            const std::array<float, 3> there = target->getCharacterPosition();
            // Range is tested on x and z separately and height is ignored, so the area is a
            // square: with range 100, offsets of 90 and 90 pass although the straight distance is
            // about 127.
            const bool outOfRange = std::fabs(there[0] - own[0]) > range || std::fabs(there[2] - own[2]) > range;
            // useAbility is tried only in range. When it refuses, the unit keeps following and
            // mode 13 stays on, so the next decision tries again; success or a vanished target
            // leads to the hold mode below.
            if (outOfRange || !hero->useAbility(ability, nullptr, target)) {
                pursueTarget(false);
                return;
            }
        }
        setMode(MODE_HOLD);
        return;
    }
    Block* ordered = unit->getOrderTargetBlock();
    if (ordered == nullptr) {
        setMode(MODE_HOLD);
        return;
    }
    const std::array<float, 3> centre = blockCentre(*ordered);
    if (std::fabs(centre[0] - own[0]) <= range && std::fabs(centre[2] - own[2]) <= range) {
        const int32_t faceIndex = unit->orderFace >= 0 ? unit->orderFace : ordered->defaultFace;
        if (hero->useAbility(ability, ordered->getFace(faceIndex), nullptr)) {
            setMode(MODE_HOLD);
            return;
        }
    }
    // Reached when the block is out of range or the ability was refused; the mode is kept, so the
    // attempt is repeated on later decisions.
    moveToDestination();
}

// ---- walking -------------------------------------------------------------------------------------

bool NPCAI::moveToDestination()
{
    Terrain* terrain = unit->getTerrain();
    const std::array<float, 3>& cell = unit->orderTargetCell;
    const int32_t cx = Terrain::truncateToInt(cell[0]);
    const int32_t cy = Terrain::truncateToInt(cell[1]);
    const int32_t cz = Terrain::truncateToInt(cell[2]);
    // A cell outside the grid gives false, the same answer as having arrived, so thinkDefend then
    // treats the unit as being at its post.
    if (terrain == nullptr || !terrain->isCellInside(cx, cy, cz)) {
        return false;
    }
    TerrainPath* path = unit->getMovePath();
    // A failed path or a destination that is no longer valid is given up first, with the same two
    // calls setMode uses to stop the unit.
    if (path->isFailed() || (unit->hasDestination() && !unit->isDestinationValid())) {
        unit->clearAttackTarget();
        unit->moveToBlock(nullptr, -1, false);
    }
    Block* goal = unit->getOrderTargetBlock();
    int32_t face = unit->orderFace;
    // Without an ordered block the goal is the block at or below the cell, and face 0 replaces the
    // ordered face.
    if (goal == nullptr) {
        goal = terrain->findBlockBelow(cx, cy, cz);
        face = 0;
    }
    if (goal == nullptr) {
        return true;
    }
    // The same goal is not ordered twice, as a new order would also clear the attack target.
    // Block, id, face and path end must all match. An empty path fails pathEndsAt and so leads to
    // a fresh order.
    if (unit->hasDestination() && unit->getDestinationBlock() == goal && unit->destinationBlockId == goal->id
        && unit->pathMode == face && pathEndsAt(*path, *goal)) {
        return path->getPointCount() > 0 && !path->isFinished();
    }
    unit->clearAttackTarget();
    unit->moveToBlock(goal, face, false);
    return true;
}

Block* NPCAI::topOfStackAt(int32_t cx, int32_t cy, int32_t cz) const
{
    const Terrain* terrain = unit->getTerrain();
    if (terrain == nullptr) {
        return nullptr;
    }
    Block* block = terrain->findBlockBelow(cx, cy, cz);
    // Climbs until a block has no upper neighbour, so the result may lie above cy, but a gap ends
    // the climb: with blocks at heights 0 to 3 and at 6, a start at 2 gives 3, not 6.
    while (block != nullptr) {
        Block* up = block->getNeighbourUp();
        if (up == nullptr) {
            break;
        }
        block = up;
    }
    return block;
}

bool NPCAI::moveToFlankPoint(int32_t cx, int32_t cy, int32_t cz, float distance)
{
    const Terrain* terrain = unit->getTerrain();
    if (terrain == nullptr || !(distance >= FLANK_MIN_DISTANCE)) {
        return false;
    }
    const Block* block = terrain->blockAt(cx, cy, cz);
    if (block == nullptr) {
        return false;
    }
    const std::array<float, 3> centre = blockCentre(*block);
    const std::array<float, 3> own = unit->getCenterPosition();
    // The unit must already be near the block: a distance of 200 demands that it stands within
    // 200, a distance of 400 only within 250.
    const float reach = std::min(distance, FLANK_MAX_REACH);
    if (squaredDistance(centre, own) > reach * reach) {
        return false;
    }
    // The sum is in radians and is converted for the degree-based functions. A unit straight along
    // +x from the block has angle 0; the default flankAngle turns that by about 60 degrees, so a
    // distance of 200 gives roughly 100 along x and 173 along z, then cut to whole cells.
    const double angle = PortableTrig::atan2(own[2] - centre[2], own[0] - centre[0]) + flankAngle;
    const double degrees = angle * PortableTrig::degreesPerRadian;
    const int32_t stepX
        = static_cast<int32_t>(distance * PortableTrig::cosDegrees(degrees) / TerrainCharacter::cellSize);
    const int32_t stepZ
        = static_cast<int32_t>(distance * PortableTrig::sinDegrees(degrees) / TerrainCharacter::cellSize);
    const std::array<float, 3> cell = block->getPosition();
    // The inner max keeps the upper bound from dropping to -1 on an empty grid, since std::clamp
    // is undefined when the upper bound is below the lower.
    const int32_t x = std::clamp(Terrain::truncateToInt(cell[0]) + stepX, 0, std::max(terrain->gridWidth() - 1, 0));
    const int32_t z = std::clamp(Terrain::truncateToInt(cell[2]) + stepZ, 0, std::max(terrain->gridDepth() - 1, 0));
    Block* target = topOfStackAt(x, Terrain::truncateToInt(cell[1]), z);
    if (target == nullptr) {
        return false;
    }
    unit->moveToBlock(target, -1, true);
    return true;
}

// ---- pursuit -------------------------------------------------------------------------------------

bool NPCAI::pursueTarget(bool attack)
{
    // A character goes before a block when both ids are set; the block gets its turn once the
    // character id has been cleared.
    if (targetUnitId >= 0) {
        return pursueCharacter(attack);
    }
    if (targetBlockId >= 0) {
        return pursueBlock(attack);
    }
    return false;
}

void NPCAI::drawFollowOffset(int32_t h)
{
    const int32_t x = syncedRandomInt(-h, h);
    int32_t z = 0;
    // An x of 0 forces z away from 0, so the unit is not sent onto its target's own column. With h
    // at 2, x = 0 leaves z at -2, -1, 1 or 2. The distance is drawn before the sign, and that
    // order must stay for synchronised play.
    if (x != 0) {
        z = syncedRandomInt(-h, h);
    } else {
        const int32_t n = syncedRandomInt(1, h);
        z = n * static_cast<int32_t>(syncedRandomSign());
    }
    followOffset = { x, z };
}

bool NPCAI::walkUnlessThere(Block* target, int32_t face, bool flag, bool needFace, bool result)
{
    if (target == nullptr) {
        return result;
    }
    // A widened search does not count as being there, so the walk is ordered again. The caller's
    // result can turn from true to false here once the path is finished, but a false stays false.
    const bool there = unit->hasDestination() && unit->getDestinationBlock() == target
        && (!needFace || unit->pathMode == face) && unit->searchWidened == 0;
    if (there) {
        return result && !unit->getMovePath()->isFinished();
    }
    unit->clearAttackTarget();
    unit->moveToBlock(target, face, flag);
    return result;
}

bool NPCAI::pursueCharacter(bool attack)
{
    // For an attack, a character that is now on the unit's own team counts as lost; following
    // accepts every team.
    TerrainCharacter* target = findLiveCharacter(*unit, targetUnitId, attack);
    if (target == nullptr) {
        // Clears the unit's attack target only if it is this same one, so a different target is
        // kept. The comparison needs the old id and so must come before the reset.
        if (attack && unit->attackTargetId == targetUnitId) {
            unit->setAttackTargetUnit(nullptr);
        }
        targetUnitId = -1;
        return false;
    }
    if (attack) {
        if (unit->getTargetUnit() != target || unit->attackTargetId != target->unitId) {
            unit->setAttackTargetUnit(target);
            unit->followTargetUnit(target);
        }
        const std::array<float, 3> centre = target->getCenterPosition();
        // A unit that is already striking within reach gets no new walk order. Otherwise the walk
        // is ordered on every decision, since the target may have moved to another block.
        if (unit->characterState() == TerrainCharacter::STATE_ATTACKING
            && unit->canWeaponReach(weapon, centre[0], centre[1], centre[2])) {
            return true;
        }
        unit->moveToBlock(target->getAttachedBlock(), target->attachedFace, true);
        return true;
    }
    const float d2 = squaredDistance(unit->getCenterPosition(), target->getCenterPosition());
    const float near = followDistance * followDistance;
    const float meleeNear = MELEE_FOLLOW_FACTOR * followDistance * MELEE_FOLLOW_FACTOR * followDistance;
    bool result = true;
    if (d2 < near || (weapon != nullptr && weapon->isMelee() && d2 < meleeNear)) {
        // Near its leader, a fighting unit is left alone; going on could reach walkUnlessThere,
        // which clears the attack target.
        if (unit->hasAttackTarget()) {
            return false;
        }
        result = false;
    }
    if (unit->getTargetUnit() != target) {
        // The offset is drawn when the followed character changes and then kept, so the unit holds
        // its place beside the leader. One cell is taken off above 1 (3 becomes 2, 1 stays 1) to
        // stay inside the follow distance.
        int32_t h = static_cast<int32_t>(followDistance / TerrainCharacter::cellSize);
        if (h > 1) {
            h -= 1;
        }
        drawFollowOffset(h);
        unit->followTargetUnit(target);
    }
    // Needs no null test: findLiveCharacter finds nobody without a terrain, so a target implies
    // one.
    const Terrain* terrain = unit->getTerrain();
    Block* standing = target->getAttachedBlock();
    if (standing == nullptr) {
        const std::array<float, 3> p = target->getCharacterPosition();
        standing = terrain->findBlockBelowPosition(p[0], p[1], p[2]);
    }
    if (standing == nullptr) {
        return result;
    }
    const std::array<float, 3> cell = standing->getPosition();
    // Near the border the offset is cut short: in a grid 100 wide, cell 98 with offset 3 gives 99.
    const int32_t x = std::clamp(Terrain::truncateToInt(cell[0]) + followOffset[0], 0, terrain->gridWidth() - 1);
    const int32_t z = std::clamp(Terrain::truncateToInt(cell[2]) + followOffset[1], 0, terrain->gridDepth() - 1);
    return walkUnlessThere(topOfStackAt(x, Terrain::truncateToInt(cell[1]), z), 0, false, true, result);
}

bool NPCAI::pursueBlock(bool attack)
{
    const Terrain* terrain = unit->getTerrain();
    Block* block = terrain != nullptr ? findBlockById(*terrain, targetBlockId, targetBlockCell) : nullptr;
    // An attack drops a block that has passed to the unit's own team, while following keeps it.
    const bool usable = block != nullptr && !block->isRemoved() && (!attack || block->team != unit->team);
    if (!usable) {
        if (attack && unit->attackTargetId == targetBlockId) {
            unit->clearAttackTarget();
        }
        targetBlockId = -1;
        return false;
    }
    const std::array<float, 3> centre = blockCentre(*block);
    if (attack) {
        if (unit->characterState() == TerrainCharacter::STATE_ATTACKING && unit->getAttackTargetBlock() == block
            && unit->canWeaponReach(weapon, centre[0], centre[1], centre[2])) {
            return true;
        }
        unit->followTargetUnit(nullptr);
        // Walk and attack orders are given only when they differ from the current ones, so
        // repeated decisions do not restart them.
        if (!(unit->hasDestination() && unit->getDestinationBlock() == block)) {
            unit->moveToBlock(block, -1, true);
        }
        if (unit->attackTargetId != block->id) {
            unit->setAttackTarget(block);
        }
        return true;
    }
    const float d2 = squaredDistance(unit->getCenterPosition(), centre);
    const float near = followDistance * followDistance;
    const float meleeNear = MELEE_FOLLOW_FACTOR * followDistance * MELEE_FOLLOW_FACTOR * followDistance;
    bool result = true;
    if (d2 < near || (weapon != nullptr && weapon->isMelee() && d2 < meleeNear)) {
        if (unit->hasAttackTarget()) {
            return false;
        }
        result = false;
    }
    // With no follow distance the block itself is the goal, and no offset is drawn.
    if (!(followDistance > 0.0f)) {
        return walkUnlessThere(block, -1, true, false, result);
    }
    const std::array<float, 3> cell = block->getPosition();
    const int32_t bx = Terrain::truncateToInt(cell[0]);
    const int32_t bz = Terrain::truncateToInt(cell[2]);
    const int32_t h = static_cast<int32_t>(followDistance / TerrainCharacter::cellSize);
    const std::array<float, 3>& destination = unit->destinationCell;
    const int32_t ex = Terrain::truncateToInt(destination[0]) + followOffset[0];
    const int32_t ez = Terrain::truncateToInt(destination[2]) + followOffset[1];
    if (std::abs(ex - bx) > h || std::abs(ez - bz) > h) {
        drawFollowOffset(h);
    }
    // Picks the height at which topOfStackAt enters the column. This decides which stack is found
    // where a column has gaps.
    const int32_t height
        = unit->hasDestination() ? Terrain::truncateToInt(destination[1]) : Terrain::truncateToInt(cell[1]);
    const int32_t x = std::clamp(bx + followOffset[0], 0, terrain->gridWidth() - 1);
    const int32_t z = std::clamp(bz + followOffset[1], 0, terrain->gridDepth() - 1);
    return walkUnlessThere(topOfStackAt(x, height, z), -1, true, false, result);
}
