// TerrainNPC: attack targets, the followed unit, validity tests, weapon choice, reach and
// melee engagement.

#include "game/units/TerrainNPC.h"

#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>

namespace {

// Holds what an NPC is attacking and decides whether the attack can go on. A block target is kept
// as its cell plus the block's id, a unit target as the unit's id with the cell at -1, and the
// followed unit is kept apart from both. tickAttacking drives the check: canAttackTarget resolves
// the target to an aim point, selectWeapon settles the weapon, and canWeaponReach tests distance
// and line of sight. Melee pairs are one-sided: the attacker keeps meleeOpponentId, while the unit
// it draws in has just its meleeEngaged flag set.
constexpr float MELEE_REACH_SQUARED = TerrainCharacter::meleeReach * TerrainCharacter::meleeReach;
constexpr float LINE_STEP = 10.0f;

int32_t cellInt(float v)
{
    return Terrain::truncateToInt(v);
}

// Left squared to save the root, so callers compare it with a squared range: a gap of 3, 4, 0
// gives 25, within a reach of 5.
float squaredDistance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// ---- targets -----------------------------------------------------------------------------------

void TerrainNPC::setAttackTargetCell(int32_t cx, int32_t cy, int32_t cz)
{
    const Block* block = terrain != nullptr ? terrain->blockAt(cx, cy, cz) : nullptr;
    if (block == nullptr) {
        clearAttackTargetCell();
        return;
    }
    // The id is stored beside the cell so that isEnemyBlock can later tell this block from another
    // that has taken its place.
    attackTargetCell = { static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz) };
    attackTargetId = block->id;
}

// Goes by the block's cell, so the id stored is that of the block the terrain holds there; an
// empty cell clears the target.
void TerrainNPC::setAttackTarget(Block* block)
{
    if (block == nullptr) {
        clearAttackTargetCell();
        return;
    }
    const std::array<float, 3> cell = block->getPosition();
    setAttackTargetCell(cellInt(cell[0]), cellInt(cell[1]), cellInt(cell[2]));
}

// Sets the target but does not follow it. canAttackTarget treats the target as a unit only while
// that same unit is followed, so the callers that engage a unit also call followTargetUnit.
void TerrainNPC::setAttackTargetUnit(TerrainCharacter* unit)
{
    if (unit == nullptr) {
        clearAttackTargetCell();
        return;
    }
    // The negative cell makes updateFacingTarget pass over the attack cell.
    attackTargetCell = { -1.0f, -1.0f, -1.0f };
    attackTargetId = unit->unitId;
}

void TerrainNPC::clearAttackTargetCell()
{
    attackTargetCell = { -1.0f, -1.0f, -1.0f };
    attackTargetId = -1;
}

// The id is not compared here, so the result may be null or a different block from the one
// targeted; callers check it with isEnemyBlock.
Block* TerrainNPC::getAttackTargetBlock() const
{
    if (terrain == nullptr) {
        return nullptr;
    }
    return terrain->blockAt(cellInt(attackTargetCell[0]), cellInt(attackTargetCell[1]), cellInt(attackTargetCell[2]));
}

void TerrainNPC::followTargetUnit(TerrainCharacter* unit)
{
    // The old unit's listener comes off before the fields are overwritten; otherwise its removal
    // would later drop whichever unit is followed by then.
    if (TerrainCharacter* previous = getTargetUnit()) {
        previous->removeEventListener(EVENT_CHARACTER_REMOVED, Functor(this, &TerrainNPC::dropTargetUnit));
    }
    followedUnit = unit;
    followedLink.set(unit);
    if (unit != nullptr) {
        unit->addEventListener(EVENT_CHARACTER_REMOVED, Functor(this, &TerrainNPC::dropTargetUnit));
    } else if (hasDestinationFlag != 0) {
        // This also ends the walk. moveToBlock may call back here, but stopMoving has cleared
        // hasDestinationFlag by then, so the two do not loop.
        moveToBlock(nullptr, -1, false);
    }
}

void TerrainNPC::dropTargetUnit(Event* /*event*/)
{
    followTargetUnit(nullptr);
}

// ---- validity ----------------------------------------------------------------------------------

bool TerrainNPC::isValidBlock(const Block* block) const
{
    return block != nullptr && !block->dead && !block->isRemoved();
}

// True for the current target alone, not for enemies at large. For an NPC of team 2 with target id
// 40, block 40 of team 1 passes, block 41 of team 1 fails, and team 0 is nobody's enemy.
bool TerrainNPC::isEnemyBlock(const Block* block) const
{
    return isValidBlock(block) && block->team != 0 && block->team != team && block->id == attackTargetId;
}

bool TerrainNPC::isAliveUnit(const TerrainCharacter* unit) const
{
    return unit != nullptr && unit->dead == 0 && !unit->isDestroyed() && unit->spawned != 0
        && unit->targetableCountValue > 0;
}

bool TerrainNPC::isEnemyUnit(const TerrainCharacter* unit) const
{
    return isAliveUnit(unit) && unit->team != 0 && unit->team != team && unit->unitId == attackTargetId;
}

bool TerrainNPC::isTargetUnitValid() const
{
    const TerrainCharacter* followed = getTargetUnit();
    // Following nobody counts as valid.
    return followed == nullptr || isAliveUnit(followed);
}

bool TerrainNPC::isAttackTargetBlockValid() const
{
    if (!hasAttackTarget()) {
        // Having no target counts as valid too; with one, the block must still be there, alive,
        // hostile and of the stored id.
        return true;
    }
    return isEnemyBlock(getAttackTargetBlock());
}

// ---- weapons and reach -------------------------------------------------------------------------

GameWeapon* TerrainNPC::selectWeapon()
{
    if (meleeEngaged != 0) {
        // In melee a ranged weapon stays in hand if it is meleeUsable. Otherwise the melee weapon
        // is taken, and without one the default weapon replaces a current weapon that is not
        // melee. This writes currentWeapon, so canAttackTarget can change the weapon as well as
        // test it.
        if (currentWeapon != nullptr && currentWeapon == rangedWeapon.get() && currentWeapon->meleeUsable != 0.0f) {
            return currentWeapon;
        }
        if (meleeWeapon != nullptr) {
            currentWeapon = meleeWeapon.get();
        } else if (currentWeapon != nullptr && !currentWeapon->isMelee()) {
            currentWeapon = defaultWeapon.get();
        }
        return currentWeapon;
    }
    if (isOnBlockSide()) {
        currentWeapon = meleeWeapon != nullptr ? meleeWeapon.get() : defaultWeapon.get();
    }
    return currentWeapon;
}

bool TerrainNPC::canWeaponReach(GameWeapon* weapon, float px, float py, float pz) const
{
    // An NPC attached to no face reaches nothing.
    if (weapon == nullptr || attachedFace < 0 || terrain == nullptr) {
        return false;
    }
    const BlockFace* face = getAttachedFace();
    if (face == nullptr) {
        return false;
    }
    const std::array<float, 3> point { px, py, pz };
    // Melee is measured from the body's centre with a fixed reach, leaving out the weapon's range,
    // its bonuses and line of sight.
    if (weapon->isMelee()) {
        return squaredDistance(getCenterPosition(), point) <= MELEE_REACH_SQUARED;
    }
    const std::array<float, 3> standing = movePath->getFacePoint(face);
    const std::array<float, 3> cell = terrain->positionToCell(standing[0], standing[1], standing[2]);
    // Ranged distance starts at the centre of the cell stood in, so reach does not vary with the
    // exact spot inside that cell.
    const std::array<float, 3> from = terrain->cellCentre(cellInt(cell[0]), cellInt(cell[1]), cellInt(cell[2]));
    const float range = weapon->range;
    // A range of 100 with a bonus of 0.25 reaches 125; a bonus of 3 is clamped to 1 and reaches
    // 200.
    float reach = range * (1.0f + std::clamp(weapon->distanceBonus, 0.0f, 1.0f));
    if (heightRangeBonus > 0.0f && py < from[1]) {
        // Shooting down adds range per cell of height, up to one more full range: with range 100
        // and a bonus of 0.1, a target four cells lower adds 40.
        reach += std::min(heightRangeBonus * (from[1] - py) / cellSize, 1.0f) * range;
    }
    if (squaredDistance(from, point) > reach * reach) {
        return false;
    }
    if (weapon->checksLineOfSight == 0) {
        return true;
    }
    // Every block counts, models do not, and the block holding the aim point is no obstacle.
    std::array<float, 3> hit {};
    const BlockFace* struck = terrain->castRay(hit, false, true, true, false, from, point, LINE_STEP);
    if (struck == nullptr) {
        return true;
    }
    const Block* aimed = terrain->blockAtPosition(px, py, pz);
    // If the aim point lies in an empty cell, aimed is null and whatever the ray struck blocks the
    // shot.
    return aimed != nullptr && struck->block == aimed;
}

bool TerrainNPC::canAttackTarget()
{
    std::array<float, 3> aim {};
    TerrainCharacter* followed = getTargetUnit();
    // An NPC may follow one unit while attacking a block; the unit counts as the target only when
    // the ids agree.
    if (followed != nullptr && followed->unitId == attackTargetId) {
        if (!isEnemyUnit(followed)) {
            return false;
        }
        const std::array<float, 3> centre = getCenterPosition();
        aim = followed->getCenterPosition();
        // Camouflage hides a unit only beyond its camouflageDistance: at a distance of 30 it can
        // be attacked from 30 away but not from 31.
        if (detectsCamouflage == 0 && followed->isCamouflaged()
            && squaredDistance(centre, aim) > followed->camouflageDistance * followed->camouflageDistance) {
            return false;
        }
    } else {
        const Block* block = getAttackTargetBlock();
        if (block == nullptr || block->id != attackTargetId || !isEnemyBlock(block)) {
            return false;
        }
        aim = { block->centreX, block->centreY, block->centreZ };
    }
    return canWeaponReach(selectWeapon(), aim[0], aim[1], aim[2]);
}

// ---- melee -------------------------------------------------------------------------------------

void TerrainNPC::engageMelee(TerrainNPC* unit)
{
    if (state != STATE_ATTACKING || currentWeapon == nullptr || !currentWeapon->isMelee()) {
        return;
    }
    // The old pairing is undone before its id is overwritten, so the former opponent is released.
    if (meleeOpponentId >= 0 && (unit == nullptr || unit->unitId != meleeOpponentId)) {
        disengageMelee();
    }
    // The opponent is drawn in without getting a meleeOpponentId of its own, which is how
    // disengageMelee later knows it may be released.
    if (unit != nullptr && unit->state == STATE_ATTACKING && unit->meleeEngaged == 0 && unit->noMeleeEngage == 0) {
        unit->meleeEngaged = 1;
        if (!(unit->getTargetUnit() == this && unit->attackTargetId == unitId)) {
            unit->setAttackTargetUnit(this);
            unit->followTargetUnit(this);
        }
        unit->onMeleeEngaged();
    }
    if (meleeEngaged == 0 && lockstepLinesWanted()) {
        appendLog("TerrainNPC::engageMelee - character %d engages %d in melee", unitId,
            unit != nullptr ? unit->unitId : -1);
    }
    meleeEngaged = 1;
    if (unit != nullptr) {
        meleeOpponentId = unit->unitId;
    }
    // Runs on each successful call, even when already engaged, unlike the log line above.
    onMeleeEngaged();
}

void TerrainNPC::disengageMelee()
{
    meleeEngaged = 0;
    if (terrain == nullptr || meleeOpponentId < 0) {
        return;
    }
    TerrainNPC* opponent = npcOf(terrain->findCharacterById(meleeOpponentId));
    // Must be cleared before the opponent searches: findMeleeOpponent looks for characters naming
    // it as their opponent and would find this one again.
    meleeOpponentId = -1;
    // An opponent that has named its own opponent is an attacker in its own right and keeps that
    // pairing.
    if (opponent != nullptr && opponent->canBeTargeted() && opponent->meleeOpponentId < 0) {
        const bool wasEngaged = opponent->meleeEngaged != 0;
        // Cleared first because findMeleeOpponent returns at once for an engaged unit.
        opponent->meleeEngaged = 0;
        opponent->findMeleeOpponent();
        // Nobody else has claimed the opponent and it still aims at this unit, so it drops the
        // target and goes idle.
        if (wasEngaged && opponent->meleeEngaged == 0 && opponent->attackTargetId == unitId
            && opponent->getTargetUnit() == this) {
            opponent->followTargetUnit(nullptr);
            opponent->setAttackTargetUnit(nullptr);
            opponent->setState(static_cast<int16_t>(STATE_IDLE));
            opponent->onMeleeDisengaged();
        }
    }
    onMeleeDisengaged();
}

// Works in reverse: it picks no victim but finds the first character that already names this one
// as its melee opponent, then turns to face that attacker.
void TerrainNPC::findMeleeOpponent()
{
    if ((currentWeapon != nullptr && currentWeapon->isMelee()) || noMeleeEngage != 0 || meleeEngaged != 0
        || meleeOpponentId >= 0 || state != STATE_ATTACKING || terrain == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < terrain->characters.size(); ++i) {
        TerrainNPC* other = npcOf(terrain->characters[i]);
        if (other == nullptr || other == this || !other->canBeTargeted() || other->team == team
            || other->meleeOpponentId != unitId || other->state != STATE_ATTACKING) {
            continue;
        }
        meleeEngaged = 1;
        if (!(getTargetUnit() == other && attackTargetId == other->unitId)) {
            setAttackTargetUnit(other);
            followTargetUnit(other);
        }
        onMeleeEngaged();
        return;
    }
}

void TerrainNPC::meleeBookkeeping()
{
    if (meleeOpponentId >= 0
        && (currentWeapon == nullptr || !currentWeapon->isMelee() || state != STATE_ATTACKING)) {
        // Disengaging clears the flag and id that would stop the search. The search then matters
        // for a unit still attacking without a melee weapon, which another may have engaged.
        disengageMelee();
        findMeleeOpponent();
    }
}

void TerrainNPC::tickAttacking()
{
    updateFacingTarget();
    // At least 1, since a frame rate below 1 would make the modulo divide by zero.
    const int32_t second = std::max(1, static_cast<int32_t>(frameRate()));
    // Heroes are tested on every tick, others about once a second: at 30 frames a second, when
    // frameCounter is 0, 30, 60.
    const bool test = characterKind == heroKindCode || frameCounter % second == 0;
    if (test && !canAttackTarget()) {
        setState(static_cast<int16_t>(STATE_IDLE));
        clearAttackTarget();
        // A null block stops the walk and also drops the followed unit.
        moveToBlock(nullptr, -1, false);
    }
}

void TerrainNPC::setAttackTarget(ITerrainCharacter* target)
{
    // The tag check is what makes the downcast below valid. Another class of character leaves the
    // target as it was, while null clears it.
    if (target != nullptr && target->characterClassTag() != UNITS_CHARACTER_TAG) {
        return;
    }
    setAttackTargetUnit(static_cast<TerrainCharacter*>(target));
}
