// NPCAI: the engage variants, the four target searches, reachability and the three seeks.
#include "game/data/GameWeapon.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCAIGeometry.h"
#include "game/units/TerrainNPC.h"
#include "game/world/ActiveBlock.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainPickup.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/TerrainResourceBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands for having no current target to beat. Its square, 1e20, still fits a float, so the
// searches that compare squared distances can square it without overflow.
constexpr float FAR_AWAY = 1e10f;
// A partial path ends short of its goal, so what is left of it is counted fourfold: 200 left on a
// partial path weighs like 800, which makes it easier for a new target to win.
constexpr float PARTIAL_PATH_FACTOR = 4.0f;
constexpr float SEARCH_MARGIN = 150.0f;
// Lower limit for the squared distance a new unit has to beat in the melee search. With 50 left on
// the path to the current block the reference is 2500, but this raises it to 22500, so a unit 100
// away can still take over.
constexpr float MELEE_MIN_BEST_SQUARED = 150.0f * 150.0f;
// Below this straight distance the melee searches run a real path search for a candidate. Farther
// ones get just the cheap reachability check, which keeps the number of path searches down.
constexpr float PROBE_DISTANCE = 300.0f;
constexpr float KEEP_PATH_LENGTH = 250.0f;
constexpr float MELEE_PRIORITY_FACTOR = 0.1f;
constexpr float BLOCK_GUESS_FACTOR = 4.0f;
constexpr float IDLE_ACTIVE_BLOCK_FACTOR = 3.0f;

// The running choice of a ranged search: the nearest candidate, one in the weapon's reach
// before any out of it, a marked one (an ordered unit, a priority block) kept on a tie with
// one in reach; the first met keeps any other tie.
template <typename Candidate> struct ReachChoice {
    Candidate* chosen = nullptr;
    // The caller seeds this before the first offer with the squared distance to beat. Left at 0,
    // only a candidate in reach could become the first choice, since no squared distance is below
    // 0.
    float best = 0.0f;
    bool chosenInReach = false;

    void offer(Candidate* candidate, float d2, bool inReach, bool marked)
    {
        // Suppose a unit out of reach is chosen at 100. One in reach at 400 replaces it, and best
        // rises to 400. After that an unmarked one out of reach at 50 is refused, while a marked
        // one at 50 is taken and chosenInReach falls back to false.
        const bool better = (inReach && !chosenInReach) || (d2 < best && (!chosenInReach || inReach || marked));
        // The first candidate must be nearer than the seed or in reach; later ones go by the
        // comparison above.
        if (chosen == nullptr ? d2 < best || inReach : better) {
            chosen = candidate;
            best = d2;
            chosenInReach = inReach;
        }
    }
};
constexpr float HEIGHT_STEP = 50.0f;
constexpr int32_t RESOURCE_KIND = 2;
constexpr int32_t RESOURCE_TYPE_CODE = 52;
constexpr float PICKUP_FLOOR_DROP = 50.0f;
constexpr int32_t DAMAGED_PROBE_CAP = 120;
// Squared, so 800 in a straight line.
constexpr float DAMAGED_RANGE_SQUARED = 640000.0f;
constexpr int32_t PROBE_END_BESIDE = 1;

bool hasWalkLink(const BlockFace* face)
{
    // A covered face counts as closed to walking whatever its links. The link list may hold null
    // entries, so a non-empty list is not enough: at least one entry must point to a face.
    if (face == nullptr || face->links == nullptr || face->covered != 0) {
        return false;
    }
    return std::any_of(face->links->begin(), face->links->end(), [](const BlockFace* link) { return link != nullptr; });
}

bool isComplete(const TerrainPath& path)
{
    // The point count is checked too, because a path that is neither failed nor partial can still
    // hold no points and then gives no usable length.
    return !path.isFailed() && !path.isPartial() && path.getPointCount() > 0;
}

int32_t cellOf(float v)
{
    return Terrain::truncateToInt(v);
}

// Restores a path's search cap on every way out of a scope.
class SearchCapScope {
public:
    // The old cap is saved in the initialiser list, before the body overwrites it. The scope keeps
    // a reference, so the path must outlive it.
    SearchCapScope(TerrainPath& path, int32_t cap)
        : path(path)
        , saved(path.iterationCap)
    {
        path.iterationCap = cap;
    }
    ~SearchCapScope() { path.iterationCap = saved; }
    // A copy would write the saved cap back a second time, possibly over a value set in between.
    SearchCapScope(const SearchCapScope&) = delete;
    SearchCapScope& operator=(const SearchCapScope&) = delete;

private:
    TerrainPath& path;
    int32_t saved;
};

} // namespace

// ---- shared pieces -------------------------------------------------------------------------------

std::array<float, 3> NPCAI::searchPoint(float px, float py, float pz) const
{
    // A negative x means that no point was given, and the search is centred on the unit itself. py
    // and pz are not looked at in that case, so a real point has to have an x of 0 or more.
    if (px < 0.0f) {
        return unit->getCenterPosition();
    }
    return { px, py, pz };
}

// Gives the distance left to the unit's current goal, which a new candidate must beat. It looks at
// a goal of the other kind: a unit search is measured against a block being walked to, a block
// search against a followed unit. Without such a goal the answer is FAR_AWAY and the search is
// bounded by its range alone.
float NPCAI::referenceDistance(bool unitSearch) const
{
    const TerrainCharacter* followed = unit->getTargetUnit();
    const bool applies = unitSearch ? unit->hasDestination() && unit->hasAttackTarget()
            && unit->getDestinationBlock() != nullptr && followed == nullptr
                                    : followed != nullptr && followed->unitId == unit->attackTargetId;
    if (!applies) {
        return FAR_AWAY;
    }
    const TerrainPath* path = unit->getMovePath();
    return path->distanceToEnd() * (path->isPartial() ? PARTIAL_PATH_FACTOR : 1.0f);
}

// An ordered unit has priority in any case; a secondary priority counts only while preferPriority
// is set. The searches shrink the distance of such a unit by priorityWeight rather than putting it
// first outright.
bool NPCAI::isPriority(const TerrainCharacter* character) const
{
    return character->orderToggle != 0 || (preferPriority && character->secondaryPriority != 0);
}

bool NPCAI::isCandidate(const TerrainCharacter* c) const
{
    if (c == nullptr || c == unit || !unit->isAliveUnit(c) || !c->isVisible()) {
        return false;
    }
    // Team 0 is passed over as well as the unit's own team, so units without a side are not picked
    // by themselves.
    if (c->team == 0 || c->team == unit->team) {
        return false;
    }
    return !c->isCamouflaged() || unit->detectsCamouflage != 0;
}

// Applies the AI's block filters, where a negative value switches a filter off. The team is not
// checked here: the two block searches walk blocksByTeam and skip team 0 and their own team before
// they call this.
bool NPCAI::isBlockCandidate(const Block* block) const
{
    if (!unit->isValidBlock(block)) {
        return false;
    }
    if (excludedCategory >= 0 && block->kind == excludedCategory) {
        return false;
    }
    if (onlyCategory >= 0 && block->kind != onlyCategory) {
        return false;
    }
    // With a structure wanted, a block that belongs to no structure is refused.
    return onlyStructureId < 0 || (block->structure != nullptr && block->structure->structureId == onlyStructureId);
}

// Settles the result of an engage from the state the searches left on the unit, not from their
// return values. A followed unit is judged before a block, and a target of a kind that is not
// being sought is cleared even if it is still an enemy.
bool NPCAI::keepOrClearTarget()
{
    if (unit->hasAttackTarget()) {
        if (const TerrainCharacter* followed = unit->getTargetUnit()) {
            if (seekUnits && unit->isEnemyUnit(followed)) {
                return true;
            }
        } else if (seekBlocks && unit->isEnemyBlock(unit->getAttackTargetBlock())) {
            return true;
        }
    }
    unit->clearAttackTargetCell();
    return false;
}

// ---- engage variants -----------------------------------------------------------------------------

bool NPCAI::engageMelee(float px, float py, float pz)
{
    if (weapon == nullptr) {
        return false;
    }
    // The order matters: the block search measures its candidates against the path to the unit
    // chosen here, so a block takes over only when it is the nearer goal. The return values are
    // ignored, since keepOrClearTarget reads the outcome from the unit.
    findMeleeUnitTarget(px, py, pz);
    findMeleeBlockTarget(px, py, pz);
    return keepOrClearTarget();
}

bool NPCAI::engageRanged(float px, float py, float pz)
{
    // Written as a negated comparison, so a range that is not a number is refused along with zero
    // and negative ones.
    if (weapon == nullptr || !(weapon->range > 0.0f)) {
        return false;
    }
    findRangedUnitTarget(px, py, pz);
    const TerrainCharacter* followed = unit->getTargetUnit();
    if (followed != nullptr && unit->isEnemyUnit(followed)) {
        // An enemy unit already in reach ends the engage here, so blocks are considered only when
        // there is no unit to shoot at from the present position.
        const std::array<float, 3> c = followed->getCenterPosition();
        if (unit->canWeaponReach(weapon, c[0], c[1], c[2])) {
            return true;
        }
    }
    findRangedBlockTarget(px, py, pz);
    return keepOrClearTarget();
}

// ---- melee searches ------------------------------------------------------------------------------

bool NPCAI::findMeleeUnitTarget(float px, float py, float pz)
{
    if (!seekUnits || unit->getTerrain() == nullptr) {
        return false;
    }
    TerrainCharacter* followed = unit->getTargetUnit();
    TerrainPath* path = unit->getMovePath();
    // Keeps the current target without a new search while the unit is hitting it or is about to
    // arrive. This saves the path searches below and stops the unit from switching targets at the
    // last moment.
    if (followed != nullptr && unit->isEnemyUnit(followed)) {
        const std::array<float, 3> c = followed->getCenterPosition();
        const bool attacking = unit->characterState() == TerrainCharacter::STATE_ATTACKING
            && unit->canWeaponReach(weapon, c[0], c[1], c[2]);
        // The null test is needed: a target attached to no block and a unit without a destination
        // would otherwise compare equal and count as closing in.
        const bool closing = unit->characterState() == TerrainCharacter::STATE_WALKING
            && unit->getDestinationBlock() != nullptr && unit->getDestinationBlock() == followed->getAttachedBlock()
            && isComplete(*path) && path->distanceToEnd() <= KEEP_PATH_LENGTH;
        if (attacking || closing) {
            return true;
        }
    }
    const std::array<float, 3> point = searchPoint(px, py, pz);
    const float reference = referenceDistance(true);
    float best = std::max(reference * reference, MELEE_MIN_BEST_SQUARED);
    const float limit = (searchRange + SEARCH_MARGIN) * (searchRange + SEARCH_MARGIN);
    const bool melee = weapon != nullptr && weapon->isMelee();
    TerrainCharacter* chosen = nullptr;
    bool confirmed = false;
    TerrainPath* probe = unit->getProbePath();
    for (ITerrainCharacter* entry : unit->getTerrain()->characters) {
        TerrainCharacter* c = TerrainCharacter::of(entry);
        if (!isCandidate(c)) {
            continue;
        }
        const std::array<float, 3> centre = c->getCenterPosition();
        float dx = centre[0] - point[0];
        float dy = centre[1] - point[1];
        float dz = centre[2] - point[2];
        // Taken before the priority scaling, because the choice to run a path search depends on
        // the real distance.
        const float straight = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (isPriority(c)) {
            // The weight scales the offset, so it acts squared on d2. With priorityWeight 1 and a
            // melee weapon, a priority unit 1000 away is treated as 100 away: d2 is 10000 instead
            // of 1000000. It can therefore pass the range limit from far outside it.
            const float scale = priorityWeight * (melee ? MELEE_PRIORITY_FACTOR : 1.0f);
            dx *= scale;
            dy *= scale;
            dz *= scale;
        }
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!(d2 < limit && d2 < best)) {
            continue;
        }
        // A complete path proves that the candidate can be walked to. From then on only another
        // proven candidate that is also nearer can replace it; a failed probe falls through to the
        // cheap check below.
        if (straight < PROBE_DISTANCE) {
            const std::array<float, 3> cell = c->attachedCell;
            // The search runs on the probe path, so the path the unit is walking on stays as it
            // is. Each call replaces the previous probe result, which is why it is read at once.
            probe->findPath(unit, cellOf(cell[0]), cellOf(cell[1]), cellOf(cell[2]), c->attachedFace, 0);
            if (isComplete(*probe)) {
                chosen = c;
                best = d2;
                confirmed = true;
                continue;
            }
        }
        if (!confirmed && canReachUnit(c)) {
            chosen = c;
            best = d2;
        }
    }
    if (chosen != nullptr) {
        // The unit keeps its course only while it still walks to the block the target stands
        // on: a destination moved elsewhere (the base point of an advancing unit, a target that
        // stepped away) sends it after the target again, or it would stand still out of reach.
        if (followed == chosen && unit->attackTargetId == chosen->unitId
            && unit->getDestinationBlock() == chosen->getAttachedBlock()) {
            return true;
        }
        unit->setAttackTargetUnit(chosen);
        unit->followTargetUnit(chosen);
        // With a search range of 0 the unit takes the target but is not sent after it.
        if (searchRange > 0.0f) {
            unit->moveToBlock(chosen->getAttachedBlock(), chosen->attachedFace, true);
        }
        return true;
    }
    if (followed != nullptr && followed->unitId == unit->attackTargetId) {
        unit->setAttackTargetUnit(nullptr);
        unit->followTargetUnit(nullptr);
    }
    return false;
}

bool NPCAI::findMeleeBlockTarget(float px, float py, float pz)
{
    Terrain* terrain = unit->getTerrain();
    if (!seekBlocks || terrain == nullptr) {
        return false;
    }
    Block* current = unit->getAttackTargetBlock();
    TerrainPath* path = unit->getMovePath();
    if (unit->hasAttackTarget() && !unit->hasTargetUnit() && unit->isEnemyBlock(current)) {
        const std::array<float, 3> c = blockCentre(*current);
        const bool attacking = unit->characterState() == TerrainCharacter::STATE_ATTACKING
            && unit->canWeaponReach(weapon, c[0], c[1], c[2]);
        // KEEP_PATH_LENGTH is compared with what is left to walk, so a long path also qualifies
        // once the unit has covered most of it.
        const bool closing = unit->hasDestination() && isComplete(*path) && path->distanceToEnd() <= KEEP_PATH_LENGTH;
        if (attacking || closing) {
            return true;
        }
    }
    const std::array<float, 3> point = searchPoint(px, py, pz);
    const bool melee = weapon != nullptr && weapon->isMelee();
    // Here best is a path length and not a squared distance as in the unit search, so it is used
    // without squaring.
    float best = referenceDistance(false);
    Block* chosen = nullptr;
    bool confirmed = false;
    TerrainPath* probe = unit->getProbePath();
    for (const auto& [team, blocks] : terrain->blocksByTeam) {
        if (team == 0 || team == unit->team) {
            continue;
        }
        for (Block* block : blocks) {
            if (!isBlockCandidate(block)) {
                continue;
            }
            const float straight = std::sqrt(squaredDistance(point, blockCentre(*block)));
            // Scales the distance itself, not its square. A priority block 500 away with weight 1
            // and a melee weapon counts as 50.
            const float d
                = block->priority != 0 ? straight * priorityWeight * (melee ? MELEE_PRIORITY_FACTOR : 1.0f) : straight;
            if (!(d < searchRange + SEARCH_MARGIN)) {
                continue;
            }
            if (straight < PROBE_DISTANCE) {
                const std::array<float, 3> cell = block->getPosition();
                probe->findPath(unit, cellOf(cell[0]), cellOf(cell[1]), cellOf(cell[2]), -1, PROBE_END_BESIDE);
                // Compares the real walking length, so a block behind a wall can lose to one that
                // is farther in a straight line but quicker to get to.
                if (isComplete(*probe) && probe->getTotalLength() < best) {
                    chosen = block;
                    best = probe->getTotalLength();
                    confirmed = true;
                    continue;
                }
            }
            // Without a proven path the length is guessed at four times the distance. A block 200
            // away stands at 800, so a later block with a proven path of 700 replaces it, and once
            // one is proven no guess is accepted any more.
            if (!confirmed && d * BLOCK_GUESS_FACTOR < best && canReachBlock(block)) {
                chosen = block;
                best = d * BLOCK_GUESS_FACTOR;
            }
        }
    }
    if (chosen != nullptr) {
        // Same block and already on the way: returning here avoids ordering the same move again at
        // each think.
        if (current == chosen && unit->getDestinationBlock() == chosen) {
            return true;
        }
        // The followed unit has to go first, because keepOrClearTarget and the next search look at
        // a followed unit before they look at a block.
        unit->followTargetUnit(nullptr);
        unit->setAttackTarget(chosen);
        if (searchRange > 0.0f) {
            unit->moveToBlock(chosen, -1, true);
        }
        return true;
    }
    // Drops a block target only. When the unit search has just chosen a unit, that target and the
    // walk to it must survive a block search that finds nothing.
    if (unit->hasAttackTarget() && !unit->hasTargetUnit()) {
        unit->clearAttackTarget();
        unit->moveToBlock(nullptr, -1, false);
    }
    return false;
}

// ---- ranged searches -----------------------------------------------------------------------------

bool NPCAI::findRangedUnitTarget(float px, float py, float pz)
{
    if (!seekUnits || unit->getTerrain() == nullptr || weapon == nullptr) {
        return false;
    }
    TerrainCharacter* followed = unit->getTargetUnit();
    // An attack that still reaches its target goes on, and the other candidates are not looked at.
    if (unit->characterState() == TerrainCharacter::STATE_ATTACKING && followed != nullptr
        && unit->isEnemyUnit(followed)) {
        const std::array<float, 3> c = followed->getCenterPosition();
        if (unit->canWeaponReach(weapon, c[0], c[1], c[2])) {
            return true;
        }
    }
    const std::array<float, 3> point = searchPoint(px, py, pz);
    const std::array<float, 3> own = unit->getCenterPosition();
    const float range = weapon->range;
    const float reference = referenceDistance(true);
    ReachChoice<TerrainCharacter> choice;
    // Candidates are compared by squared distance, so the reference is squared too: 300 left to
    // the current block gives 90000 to beat, unless a candidate is already in reach.
    choice.best = reference * reference;
    for (ITerrainCharacter* entry : unit->getTerrain()->characters) {
        TerrainCharacter* c = TerrainCharacter::of(entry);
        if (!isCandidate(c)) {
            continue;
        }
        const std::array<float, 3> centre = c->getCenterPosition();
        float dx = centre[0] - point[0];
        float dy = centre[1] - point[1];
        float dz = centre[2] - point[2];
        if (isPriority(c)) {
            dx *= priorityWeight;
            dy *= priorityWeight;
            dz *= priorityWeight;
        }
        const float d2 = dx * dx + dy * dy + dz * dz;
        float threshold = (range + searchRange) * (range + searchRange);
        // A unit that holds its position shoots farther downhill. With range 400, a bonus of 0.1
        // and a target 100 lower, the gain is 0.1 * 100 / 50 = 0.2 and the reach 480. The gain is
        // capped at 1, so height can at most double the range.
        if (searchRange == 0.0f && unit->heightRangeBonus > 0.0f) {
            const float below = own[1] - centre[1];
            const float reach
                = below > 0.0f ? range * (1.0f + std::min(unit->heightRangeBonus * below / HEIGHT_STEP, 1.0f)) : range;
            threshold = reach * reach;
        }
        if (!(d2 < threshold)) {
            continue;
        }
        // Reach is tested at the real centre, while d2 carries the priority scaling. Only an
        // ordered unit is marked here; a secondary priority shortens the distance but does not
        // displace a choice in reach from outside it.
        choice.offer(c, d2, unit->canWeaponReach(weapon, centre[0], centre[1], centre[2]), c->orderToggle != 0);
    }
    TerrainCharacter* chosen = choice.chosen;
    const bool chosenInReach = choice.chosenInReach;
    if (chosen != nullptr) {
        // The second test catches a target that has moved to another block: the unit is then sent
        // again although the target is the same.
        const bool differs = chosen != followed || chosen->getAttachedBlock() != unit->getDestinationBlock();
        if (differs) {
            unit->setAttackTargetUnit(chosen);
            unit->followTargetUnit(chosen);
            // A unit that can already shoot and has finished its path stays where it is. One still
            // walking is redirected to the new target even if it is in reach.
            const bool stay = chosenInReach && unit->getMovePath()->isFinished();
            if (!stay && searchRange > 0.0f) {
                unit->moveToBlock(chosen->getAttachedBlock(), chosen->attachedFace, true);
            }
        }
    } else if (followed != nullptr) {
        unit->setAttackTargetUnit(nullptr);
        unit->followTargetUnit(nullptr);
        unit->moveToBlock(nullptr, -1, false);
    }
    // Answers from the unit's state after the changes above, so a target that was kept counts as
    // much as a new one.
    const TerrainCharacter* now = unit->getTargetUnit();
    return now != nullptr && now->unitId == unit->attackTargetId;
}

bool NPCAI::findRangedBlockTarget(float px, float py, float pz)
{
    Terrain* terrain = unit->getTerrain();
    if (!seekBlocks || terrain == nullptr || weapon == nullptr) {
        return false;
    }
    Block* current = unit->getAttackTargetBlock();
    if (unit->characterState() == TerrainCharacter::STATE_ATTACKING && !unit->hasTargetUnit()
        && unit->isEnemyBlock(current)) {
        const std::array<float, 3> c = blockCentre(*current);
        if (unit->canWeaponReach(weapon, c[0], c[1], c[2])) {
            return true;
        }
    }
    const std::array<float, 3> point = searchPoint(px, py, pz);
    const std::array<float, 3> own = unit->getCenterPosition();
    const float range = weapon->range;
    const float reference = referenceDistance(false);
    ReachChoice<Block> choice;
    choice.best = reference * reference;
    for (const auto& [team, blocks] : terrain->blocksByTeam) {
        if (team == 0 || team == unit->team) {
            continue;
        }
        for (Block* block : blocks) {
            if (!isBlockCandidate(block)) {
                continue;
            }
            const std::array<float, 3> centre = blockCentre(*block);
            float dx = centre[0] - point[0];
            float dy = centre[1] - point[1];
            float dz = centre[2] - point[2];
            if (block->priority != 0) {
                dx *= priorityWeight;
                dy *= priorityWeight;
                dz *= priorityWeight;
            }
            // An active block that cannot operate counts as three times as far away, so one at 100
            // competes as if at 300. A working block at 250 is then preferred, provided reach does
            // not decide otherwise.
            const auto* active = block->isActive() ? dynamic_cast<const ActiveBlock*>(block) : nullptr;
            if (active != nullptr && !active->canOperate()) {
                dx *= IDLE_ACTIVE_BLOCK_FACTOR;
                dy *= IDLE_ACTIVE_BLOCK_FACTOR;
                dz *= IDLE_ACTIVE_BLOCK_FACTOR;
            }
            const float d2 = dx * dx + dy * dy + dz * dz;
            float threshold = (range + searchRange) * (range + searchRange);
            if (unit->heightRangeBonus > 0.0f) {
                const float below = own[1] - centre[1];
                if (below > 0.0f) {
                    // The search range is added after the height gain and is not multiplied by it.
                    // With range 400, a bonus of 0.5 and a block 200 lower, the gain of 2 is
                    // capped at 1, giving 800 plus searchRange.
                    const float reach
                        = range * (1.0f + std::min(unit->heightRangeBonus * below / HEIGHT_STEP, 1.0f)) + searchRange;
                    threshold = reach * reach;
                } else {
                    threshold = range * range;
                }
            }
            if (!(d2 < threshold)) {
                continue;
            }
            choice.offer(
                block, d2, unit->canWeaponReach(weapon, centre[0], centre[1], centre[2]), block->priority != 0);
        }
    }
    Block* chosen = choice.chosen;
    const bool chosenInReach = choice.chosenInReach;
    if (chosen != nullptr) {
        // Target, target id and destination must agree before the order is left alone. If the unit
        // was sent elsewhere meanwhile, the block is set again below.
        if (current == chosen && unit->attackTargetId == chosen->id && unit->getDestinationBlock() == chosen) {
            return true;
        }
        unit->followTargetUnit(nullptr);
        unit->setAttackTarget(chosen);
        const bool stay = chosenInReach && unit->getMovePath()->isFinished();
        if (!stay && searchRange > 0.0f) {
            unit->moveToBlock(chosen, -1, true);
        }
        return true;
    }
    if (unit->hasAttackTarget() && !unit->hasTargetUnit()) {
        unit->clearAttackTarget();
        unit->moveToBlock(nullptr, -1, false);
    }
    return false;
}

// ---- reachability --------------------------------------------------------------------------------

// The units' paths keep no blocked cells, so a face with a walk link is reachable.
bool NPCAI::canReachUnit(const TerrainCharacter* character) const
{
    return character != nullptr && hasWalkLink(character->getAttachedFace());
}

bool NPCAI::canReachBlock(Block* block) const
{
    // Any block that exists passes, with no path search. For near blocks the melee search relies
    // on its own probe, and for far ones on the fourfold guess.
    return block != nullptr;
}

// ---- seeks ---------------------------------------------------------------------------------------

bool NPCAI::seekNearestPickup()
{
    Terrain* terrain = unit->getTerrain();
    if (terrain == nullptr) {
        return false;
    }
    const std::array<float, 3> own = unit->getCenterPosition();
    Block* chosen = nullptr;
    float best = 0.0f;
    for (const ITerrainPickup* pickup : terrain->pickups) {
        if (pickup == nullptr || pickup->isTaken()) {
            continue;
        }
        const std::array<float, 3> p = pickup->pickupPosition();
        // The pickup's position is lowered to land in the block beneath it, since the unit walks
        // to that block's top face. A pickup with no attachable floor there is skipped.
        Block* floor = terrain->blockAtPosition(p[0], p[1] - PICKUP_FLOOR_DROP, p[2]);
        const BlockFace* top = floor != nullptr ? floor->getFace(FaceIndex::top) : nullptr;
        if (top == nullptr || !top->isAttachable()) {
            continue;
        }
        const float d2 = squaredDistance(own, p);
        // There is no range limit: the first usable pickup is taken at whatever distance and then
        // replaced by nearer ones.
        if (chosen == nullptr || d2 < best) {
            chosen = floor;
            best = d2;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // The attack target is given up only after a pickup was found, so a failed seek leaves the
    // unit's fight untouched.
    unit->clearAttackTarget();
    unit->moveToBlock(chosen, FaceIndex::top, false);
    return true;
}

bool NPCAI::seekNearestResource()
{
    Terrain* terrain = unit->getTerrain();
    if (terrain == nullptr) {
        return false;
    }
    // Uses find and not operator[], which would add an empty entry to the terrain's map when no
    // such block exists.
    const auto filed = terrain->blocksByKind.find(RESOURCE_KIND);
    if (filed == terrain->blocksByKind.end()) {
        return false;
    }
    const std::array<float, 3> own = unit->getCenterPosition();
    Block* chosen = nullptr;
    float best = 0.0f;
    for (Block* block : filed->second) {
        // A block with a neighbour on top is passed over, as is one whose amount is used up, which
        // the next check sorts out.
        if (block == nullptr || block->typeCode != RESOURCE_TYPE_CODE || !unit->isValidBlock(block)
            || block->getNeighbourUp() != nullptr) {
            continue;
        }
        const auto* resource = dynamic_cast<const TerrainResourceBlock*>(block);
        if (resource == nullptr || resource->getAmount() <= 0) {
            continue;
        }
        const float d2 = squaredDistance(own, blockCentre(*block));
        if (chosen == nullptr || d2 < best) {
            chosen = block;
            best = d2;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // The chosen cell is also stored as the order target, with no particular face, so the order
    // and the walk name the same block.
    unit->orderTargetCell = chosen->getPosition();
    unit->orderFace = -1;
    unit->moveToBlock(chosen, -1, true);
    return true;
}

bool NPCAI::seekDamagedBlock()
{
    Terrain* terrain = unit->getTerrain();
    if (terrain == nullptr) {
        return false;
    }
    TerrainPath* path = unit->getMovePath();
    const Block* destination = unit->getDestinationBlock();
    // Keeps the present course if it already leads to a damaged block by a complete path of at
    // most 250 in total. A unit with any attack target or followed unit does not qualify and
    // searches afresh.
    if (destination != nullptr && destination->hp < destination->maxHp && unit->hasDestination()
        && !unit->hasAttackTarget() && !unit->hasTargetUnit() && isComplete(*path)
        && path->getTotalLength() <= KEEP_PATH_LENGTH) {
        return true;
    }
    const auto own = terrain->blocksByTeam.find(unit->team);
    if (own == terrain->blocksByTeam.end()) {
        return false;
    }
    const std::array<float, 3> centre = unit->getCenterPosition();
    TerrainPath* probe = unit->getProbePath();
    Block* chosen = nullptr;
    float bestDistance = 0.0f;
    float bestLength = 0.0f;
    {
        // Many blocks may be probed in one call, so each search gets a lower cap. The enclosing
        // braces end the scope before the move below, which puts the path's own cap back.
        const SearchCapScope lowered(*probe, DAMAGED_PROBE_CAP);
        for (Block* block : own->second) {
            if (block == nullptr || !unit->isValidBlock(block) || !(block->hp < block->maxHp)) {
                continue;
            }
            const float d2 = squaredDistance(centre, blockCentre(*block));
            // Once a block is chosen, one farther in a straight line is skipped without a probe.
            // With a choice at 300 and a path of 500, a block at 400 is not probed even if its
            // path were 420, while one at 250 is probed but taken only if its path is under 500.
            if (!(d2 < DAMAGED_RANGE_SQUARED) || (chosen != nullptr && d2 > bestDistance)) {
                continue;
            }
            const std::array<float, 3> cell = block->getPosition();
            probe->findPath(unit, cellOf(cell[0]), cellOf(cell[1]), cellOf(cell[2]), -1, PROBE_END_BESIDE);
            if (isComplete(*probe) && (chosen == nullptr || probe->getTotalLength() < bestLength)) {
                chosen = block;
                bestDistance = d2;
                bestLength = probe->getTotalLength();
            }
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // A block that is already the order target is not ordered again, yet the seek still reports
    // success.
    if (chosen != unit->getOrderTargetBlock()) {
        unit->moveToBlock(chosen, -1, true);
    }
    return true;
}
