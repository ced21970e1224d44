// The attack of the computer-moved character: one attempt per frame in the attacking state -
// instant hits, area blows and projectiles for ranged weapons, a delayed strike for melee
// weapons - with the attack clips and voices.
//
// Determinism. Draws come only after the target, reach, facing and weapon checks have passed,
// in this order: the hit test, the scatter of a miss (for each of x, y, z the size before its
// sign), the spread (x, y, z), then the strike's own draws (the target's dodge before the
// damage roll); a melee attempt draws its clip choice only when the model has "attack2". The
// melee strike is a delayed call counted in turns, so it lands in the same turn on every peer.
// The voice uses the cosmetic generator.
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/units/TerrainNPC.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

// A weapon whose projectileType equals this strikes in the frame it fires; other types go through
// fireProjectile.
constexpr int32_t INSTANT_HIT = 1;
// Facings within this many degrees of the wanted one let a ranged weapon fire.
constexpr float FIRING_TOLERANCE_DEGREES = 3.0f;
// Scatter of a miss: (1 - accuracy) x this, times distance / the scatter distance at a character.
constexpr float SCATTER_SCALE = 100.0f;
constexpr float SCATTER_DISTANCE = 800.0f;
constexpr float SCATTER_LOW_SHARE = 0.5f;
constexpr float VERTICAL_SPREAD_SHARE = 0.1f;
// A projectile at a block spreads at least this much either way.
constexpr float BLOCK_SPREAD_MARGIN = 5.0f;
// The delayed strike without an impact delay: this share of the cool-down, at most this many
// seconds.
constexpr float STRIKE_SHARE_OF_COOL_DOWN = 0.4f;
constexpr float STRIKE_MAX_SECONDS = 0.4f;
// The strike's aim point lies this far before the target along the facing.
constexpr float STRIKE_AIM_SHORTFALL = 0.1f;
// Hand to hand the strike reaches at least this far.
constexpr float STRIKE_MIN_REACH = 100.0f;
constexpr float BLAST_KNOCK_BACK_RESISTANCE = 1.0f;
// A piercing shot samples the line every quarter cell.
constexpr float PIERCE_STEP = 12.5f;
// Below this cool-down a ranged weapon plays its fast clip when the model has one.
constexpr float FAST_SHOT_COOL_DOWN = 0.4f;
constexpr float ATTACK_CLIP_CHANCE = 0.5f;
constexpr float VOICE_CHANCE = 0.5f;
constexpr float HEIGHT_BONUS_CELL = 50.0f;

// The cast drops the fraction toward zero, which is enough for target cells because they hold
// whole numbers as floats. pierceBlocks works on world positions and uses floor instead.
int32_t cellInt(float v)
{
    return static_cast<int32_t>(v);
}

const char* nameOf(const GameWeapon* weapon)
{
    // The pointer belongs to the weapon's name string, so use it at once, as the log calls do, and
    // do not store it.
    return weapon->name.c_str();
}

std::array<float, 3> minus(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

float lengthOf(const std::array<float, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// A miss scatters the aim point by m / 2 to m on every axis, either way.
void scatter(std::array<float, 3>& aim, float m)
{
    for (float& axis : aim) {
        // The size is drawn in its own statement because C++ leaves the order of a product's two
        // operands open, and peers must draw alike. With m = 20 each axis moves by 10 to 20, up or
        // down.
        const float size = syncedRandomFloat(m * SCATTER_LOW_SHARE, m);
        axis += size * syncedRandomSign();
    }
}

// The spread of a shot: x, y (a tenth) and z in low..high.
void spreadAim(std::array<float, 3>& aim, float low, float high)
{
    // Three separate statements fix the draw order x, y, z. With low = -8 and high = 8, x and z
    // move by up to 8 and y by up to 0.8.
    aim[0] += syncedRandomFloat(low, high);
    aim[1] += VERTICAL_SPREAD_SHARE * syncedRandomFloat(low, high);
    aim[2] += syncedRandomFloat(low, high);
}

} // namespace

bool TerrainNPC::strikesInMelee(const GameWeapon* weapon)
{
    return weapon->isMelee() || weapon->range <= 0.0f;
}

// Shared exit for targets that can no longer be attacked. Leaving the attacking state makes the
// next updateAttack return at its first check. The literal false selects the moveToBlock overload
// that takes a bool, not the one with integer flags.
void TerrainNPC::giveUpAttack()
{
    setState(static_cast<int16_t>(STATE_IDLE));
    clearAttackTarget();
    moveToBlock(nullptr, -1, false);
}

// The stored muzzlePoint matters more than the return value: fireProjectile reads the member, and
// both callers here discard the result. An override must therefore set muzzlePoint too.
std::array<float, 3> TerrainNPC::getMuzzlePosition(GameWeapon* /*weapon*/, float /*px*/, float /*py*/, float /*pz*/)
{
    muzzlePoint = getCenterPosition();
    return muzzlePoint;
}

float TerrainNPC::pendingStrikeSeconds() const
{
    // The pending call is found by object and method, so this functor must name the same method
    // that meleeAttack hands to callLater. The const_cast is there only to build that functor from
    // a const method.
    return getDelayedCallTimeLeftFor(Functor(const_cast<TerrainNPC*>(this), &TerrainNPC::performAttackNow), -1);
}

void TerrainNPC::releaseTempWeaponIfDepleted(GameWeapon* weapon)
{
    // Only the weapon held in the temporary slot is released. It is reloaded and forgotten, not
    // deleted, so callers keep using their own pointer after this call.
    if (weapon != nullptr && weapon == tempWeapon && tempWeapon->isDepleted()) {
        tempWeapon->startReload(false);
        tempWeapon = nullptr;
    }
}

float TerrainNPC::shotReach(
    const GameWeapon* weapon, const std::array<float, 3>& centre, const std::array<float, 3>& aim) const
{
    const float range = weapon->range;
    // With range 400 and distanceBonus 0.25 the reach is 500. Standing 100 above the aim point
    // with heightRangeBonus 0.1 adds 0.1 x 100 / 50 = 0.2 of the range, giving 580. Both bonuses
    // are capped at one full range, so the reach stays within three times the range.
    float reach = range * (1.0f + std::clamp(weapon->distanceBonus, 0.0f, 1.0f));
    if (heightRangeBonus > 0.0f && centre[1] > aim[1]) {
        reach += std::min(heightRangeBonus * (centre[1] - aim[1]) / HEIGHT_BONUS_CELL, 1.0f) * range;
    }
    return reach;
}

// ---- the attempt ---------------------------------------------------------------------------------

bool TerrainNPC::updateAttack(GameWeapon* given)
{
    // Most failed checks below return false and leave the state alone, so the attempt is simply
    // repeated in a later frame. Only giveUpAttack ends the attack.
    if (state != STATE_ATTACKING || canAttack == 0) {
        return false;
    }
    GameWeapon* weapon = given;
    // A weapon passed by the caller wins, then the temporary weapon, then the choice of
    // selectWeapon.
    if (weapon == nullptr && tempWeapon != nullptr) {
        weapon = tempWeapon;
        // With automatic reload off, the weapon's reload is started by releaseTempWeaponIfDepleted
        // once it is used up.
        weapon->autoReload = 0;
        lockstepLogf(">> (%d): set to temp weapon %s (%d)", unitId, nameOf(weapon), weapon->identifier);
    } else if (weapon == nullptr) {
        weapon = selectWeapon();
    }
    if (weapon == nullptr) {
        giveUpAttack();
        return false;
    }
    lockstepLogf(">> %d (%s): start attack with %s (%d) -- srands = %d", unitId, getName().c_str(), nameOf(weapon),
        weapon->identifier, syncedRandomCount());
    const bool melee = strikesInMelee(weapon);
    // On a block side only melee weapons work; a ranged one waits without losing its target.
    if (isOnBlockSide() && !melee) {
        return false;
    }
    const bool isTemp = weapon == tempWeapon;
    lockstepLogf(">> attack2 - %d, %d, %f, %d", meleeEngaged, weapon->isMelee() ? 1 : 0,
        static_cast<double>(weapon->meleeUsable), isTemp ? 1 : 0);
    // While locked in melee a ranged weapon is held back unless its meleeUsable is set or it is
    // the temporary weapon.
    if (meleeEngaged != 0 && !melee && weapon->meleeUsable == 0.0f && !isTemp) {
        return false;
    }
    lockstepLogf(">> attack3 - %d, %d ... %d/%f uses ... %d/%f group uses", weapon->coolingDown, weapon->reloading,
        static_cast<int32_t>(weapon->uses), static_cast<double>(weapon->maxUses),
        static_cast<int32_t>(weapon->groupUses), static_cast<double>(weapon->groupSize));
    // This asks without spending anything. The use itself is taken by weapon->use() in the attack
    // methods, after their target and reach checks.
    if (!weapon->canUse()) {
        return false;
    }
    TerrainCharacter* followed = getTargetUnit();
    // Following a unit is not enough: its id must also be the attack target's. Otherwise the
    // attack goes to the target cell, even while a unit is being followed.
    const bool atCharacter = followed != nullptr && followed->unitId == attackTargetId;
    std::array<float, 3> target {};
    if (atCharacter) {
        target = followed->getCenterPosition();
    } else if (terrain != nullptr) {
        target = terrain->cellCentre(
            cellInt(attackTargetCell[0]), cellInt(attackTargetCell[1]), cellInt(attackTargetCell[2]));
    }
    // Refreshes muzzlePoint for this frame before a projectile can start from it.
    getMuzzlePosition(weapon, target[0], target[1], target[2]);
    updateFacingTarget();
    lockstepLogf(">> attack4 - aoe = %f ... start = %f, %f, %f", static_cast<double>(weapon->aoe),
        static_cast<double>(muzzlePoint[0]), static_cast<double>(muzzlePoint[1]), static_cast<double>(muzzlePoint[2]));
    const std::array<float, 3> centre = getCenterPosition();
    const std::array<float, 3> offset = minus(target, centre);
    const float distance = lengthOf(offset);
    std::array<float, 3> unit {};
    // A target exactly at the character's centre has no direction, and dividing by zero would
    // spoil the aim, so the forward vector stands in.
    if (distance > 0.0f) {
        unit = { offset[0] / distance, offset[1] / distance, offset[2] / distance };
    } else {
        const Vector3 forward = getForwardVector();
        unit = { forward.x, forward.y, forward.z };
    }
    // The aim point lies one unit short of the target on the shooter's side: a target 300 away
    // along x is aimed at 299. The distance passed on is still the full 300.
    const std::array<float, 3> aim = minus(target, unit);
    if (!melee) {
        return rangedAttack(weapon, given != nullptr, centre, aim, distance);
    }
    return meleeAttack(weapon, given != nullptr, aim);
}

void TerrainNPC::fireProjectile(GameWeapon* weapon, const std::array<float, 3>& aim, bool fullReach, float reach)
{
    // The terrain takes the projectile in as a child. Without a terrain nothing would hold it, so
    // it is destroyed straight away.
    WeaponProjectile* projectile = createWeaponProjectile(terrain, weapon->projectileType, weapon, team);
    projectile->launchFrom(-1, muzzlePoint[0], muzzlePoint[1], muzzlePoint[2]);
    projectile->aimAt(aim[0], aim[1], aim[2]);
    if (fullReach) {
        // A miss flies the weapon's whole reach past the point it was aimed at.
        projectile->targetDistance = reach;
    }
    if (terrain != nullptr) {
        terrain->addChild(projectile);
    } else {
        projectile->destroy(true);
    }
}

bool TerrainNPC::rangedAttack(
    GameWeapon* weapon, bool given, const std::array<float, 3>& centre, std::array<float, 3> aim, float distance)
{
    // Aiming takes time: the timer grows by one frame per attempt, and no shot leaves before it
    // reaches aimTime.
    if (aimTimer < aimTime) {
        aimTimer += frameTime();
        return false;
    }
    // The difference is not wrapped, so desiredFacing has to be kept in the same turn as
    // rotationY: 359 against 1 would read as 358 degrees off. Exactly 3 degrees off still waits.
    if (std::fabs(rotationY - desiredFacing) >= FIRING_TOLERANCE_DEGREES) {
        return false;
    }
    const int32_t kind = weapon->projectileType;
    TerrainCharacter* followed = getTargetUnit();
    if (followed != nullptr && followed->unitId == attackTargetId) {
        // A target that is no enemy, or is camouflaged and undetected, ends the attack even when
        // the caller gave the weapon. Being out of reach, checked next, ends it only for a weapon
        // chosen here.
        if (!isEnemyUnit(followed) || (followed->isCamouflaged() && detectsCamouflage == 0)) {
            giveUpAttack();
            return false;
        }
        if (!canWeaponReach(weapon, aim[0], aim[1], aim[2])) {
            if (!given) {
                giveUpAttack();
            }
            return false;
        }
        // The use is spent before the first random draw of this branch, so a refused use leaves
        // the synced generator where it was.
        if (!weapon->use()) {
            return false;
        }
        releaseTempWeaponIfDepleted(weapon);
        // Old clips are dropped first, then the attack clip starts and idle is queued behind it.
        // Clearing later would throw the idle clip away.
        clearAnimationQueue();
        playAttackAnimation(weapon);
        queueAnimationNamed(idleAnimation);
        // Measured before scatter moves the aim point, so a miss cannot change the height bonus.
        const float reach = shotReach(weapon, centre, aim);
        const bool hit = syncedRandomChance(accuracy);
        // With accuracy 0.75 at distance 400 the scatter size is 0.25 x 100 x 400 / 800 = 12.5, so
        // each axis moves by 6.25 to 12.5. Instant hits are not scattered: a missed one deals no
        // damage.
        if (!hit && kind != INSTANT_HIT) {
            scatter(aim, (1.0f - accuracy) * SCATTER_SCALE * distance / SCATTER_DISTANCE);
        }
        // The spread grows with distance: a weapon spread of 20 at 300 of a 600 reach gives 10.
        // The reach cannot be zero here, since weapons without range count as melee.
        const float spread = weapon->spread > 0.0f ? distance * weapon->spread / reach : 0.0f;
        // An area blow lands whatever the hit test said, but the test has been drawn all the same.
        // The damage is rolled before the terrain check, so the draw does not depend on there
        // being a terrain.
        if (kind == INSTANT_HIT && weapon->aoe > 0.0f) {
            spreadAim(aim, -spread, spread);
            const float damage = weapon->rollDamage();
            if (terrain != nullptr) {
                terrain->applyForceToArea(
                    team, true, false, weapon, aim[0], aim[1], aim[2], weapon->aoe, weapon->force, damage);
            }
        } else if (kind == INSTANT_HIT) {
            if (hit) {
                // A dodged hit rolls no damage, so the number of draws depends on the dodge.
                // Swapping the two would shift later synced draws.
                if (followed->rollDodge(weapon)) {
                    followed->showStatusIcon(ICON_DODGED, 255, 255, 255);
                } else {
                    followed->playAttackEffect();
                    const float damage = weapon->rollDamage();
                    followed->takeWeaponHit(weapon, damage, aim[0] - centre[0], aim[1] - centre[1], aim[2] - centre[2]);
                }
            }
        } else {
            spreadAim(aim, -spread, spread);
            fireProjectile(weapon, aim, !hit, reach);
        }
        playAttackSound(weapon);
        // Missed and dodged shots are voiced and shown as well, and the attempt counts as an
        // attack.
        launchProjectile(followed, nullptr, weapon, aim[0], aim[1], aim[2]);
        lockstepLogf(">> %d: finish attack1 with %s (%d) (position = %f, %f, %f) -- srands = %d", unitId,
            nameOf(weapon), weapon->identifier, static_cast<double>(aim[0]), static_cast<double>(aim[1]),
            static_cast<double>(aim[2]), syncedRandomCount());
        return true;
    }
    Block* block = getAttackTargetBlock();
    // The block now found must still carry the targeted id, so another block in its place is not
    // shot at. A weapon given by the caller leaves the target set.
    if (block == nullptr || block->id != attackTargetId) {
        if (!given) {
            giveUpAttack();
        }
        lockstepLogf(">> %d: finish attack5 with %s (%d) -- srands = %d", unitId, nameOf(weapon), weapon->identifier,
            syncedRandomCount());
        return false;
    }
    if (!isEnemyBlock(block)) {
        giveUpAttack();
        return false;
    }
    if (!canWeaponReach(weapon, aim[0], aim[1], aim[2])) {
        if (!given) {
            giveUpAttack();
        }
        return false;
    }
    const bool hit = syncedRandomChance(accuracy);
    if (!hit) {
        // Unlike at a character, distance plays no part: accuracy 0.8 gives a size of 20, so 10 to
        // 20 on each axis, near or far.
        scatter(aim, (1.0f - accuracy) * SCATTER_SCALE);
    }
    if (!weapon->use()) {
        return false;
    }
    releaseTempWeaponIfDepleted(weapon);
    clearAnimationQueue();
    playAttackAnimation(weapon);
    queueAnimationNamed(idleAnimation);
    const float reach = shotReach(weapon, centre, aim);
    if (kind == INSTANT_HIT) {
        if (weapon->aoe > 0.0f) {
            const float damage = weapon->rollDamage();
            // The area blow again ignores the hit test, which decides only the single-block strike
            // below.
            if (terrain != nullptr) {
                terrain->applyForceToArea(
                    team, true, false, weapon, aim[0], aim[1], aim[2], weapon->aoe, weapon->force, damage);
            }
        } else if (hit) {
            const float damage = weapon->rollDamage();
            block->takeHit(weapon, damage, currentCell[0], currentCell[1], currentCell[2]);
        }
        // The shot goes on only when the target block is no longer valid after the blow; a block
        // that still stands holds it.
        if (weapon->impactFlag && !isValidBlock(block)) {
            pierceBlocks(weapon, centre, aim);
        }
    } else {
        const float spread = weapon->spread > 0.0f ? distance * weapon->spread / reach : 0.0f;
        // A weapon spread of 10 at this distance becomes -15 to 15 on x and z and -1.5 to 1.5 on
        // y. A miss does not fly the full reach here, as it does at a character.
        spreadAim(aim, -BLOCK_SPREAD_MARGIN - spread, spread + BLOCK_SPREAD_MARGIN);
        fireProjectile(weapon, aim, false, reach);
    }
    playAttackSound(weapon);
    launchProjectile(nullptr, block, weapon, aim[0], aim[1], aim[2]);
    lockstepLogf(">> %d: finish attack2 with %s (%d) -- srands = %d", unitId, nameOf(weapon), weapon->identifier,
        syncedRandomCount());
    return true;
}

void TerrainNPC::pierceBlocks(GameWeapon* weapon, const std::array<float, 3>& centre, const std::array<float, 3>& aim)
{
    if (terrain == nullptr) {
        return;
    }
    const std::array<float, 3> line = minus(aim, centre);
    const float length = lengthOf(line);
    // An aim point at the shooter's centre gives no direction: such a shot pierces nothing.
    if (length <= 0.0f) {
        return;
    }
    const std::array<float, 3> u { line[0] / length, line[1] / length, line[2] / length };
    std::array<float, 3> point = aim;
    auto cellAt = [](const std::array<float, 3>& p) {
        // Floor, not a cast, keeps positions below zero out of cell 0: -10 with a cell size of 50
        // gives cell -1, which the map check then rejects.
        return std::array<int32_t, 3> { static_cast<int32_t>(std::floor(p[0] / cellSize)),
            static_cast<int32_t>(std::floor(p[1] / cellSize)), static_cast<int32_t>(std::floor(p[2] / cellSize)) };
    };
    // Starting from the aim point's own cell keeps that cell from being struck again.
    std::array<int32_t, 3> last = cellAt(point);
    // The distance is counted from the shooter's centre, not from the aim point. With a length of
    // 300 and a rangeLimit of 400 the samples run from 312.5 to 400, eight in all.
    for (float travelled = length + PIERCE_STEP; travelled <= weapon->rangeLimit; travelled += PIERCE_STEP) {
        point = { point[0] + u[0] * PIERCE_STEP, point[1] + u[1] * PIERCE_STEP, point[2] + u[2] * PIERCE_STEP };
        const std::array<int32_t, 3> now = cellAt(point);
        // Several samples fall into one cell, so a block is struck only when the line enters a new
        // one.
        if (now == last) {
            continue;
        }
        last = now;
        if (!terrain->isCellInside(now[0], now[1], now[2])) {
            return;
        }
        Block* next = terrain->blockAt(now[0], now[1], now[2]);
        if (next == nullptr) {
            continue;
        }
        // Each block reached rolls its own damage, so the number of synced draws follows the
        // blocks on the line and must be the same on all peers.
        const float damage = weapon->rollDamage();
        next->takeHit(weapon, damage, currentCell[0], currentCell[1], currentCell[2]);
        // The first block that survives its hit stops the shot. Otherwise it runs on to the map's
        // edge or the weapon's range limit.
        if (isValidBlock(next)) {
            return;
        }
    }
}

// Checks the target, spends the use and starts the clip, but deals no damage: that is left to
// performAttack, which checks the target again when the delay is over.
bool TerrainNPC::meleeAttack(GameWeapon* weapon, bool given, const std::array<float, 3>& aim)
{
    TerrainCharacter* followed = getTargetUnit();
    const bool atCharacter = followed != nullptr && followed->unitId == attackTargetId;
    if (atCharacter) {
        if (!isEnemyUnit(followed)) {
            giveUpAttack();
            return false;
        }
        const std::array<float, 3> c = followed->getCenterPosition();
        // Against a character the reach is tested to its centre, while against a block it is
        // tested to the shortened aim point.
        if (!canWeaponReach(weapon, c[0], c[1], c[2])) {
            if (!given) {
                giveUpAttack();
            }
            return false;
        }
        if (!weapon->use()) {
            return false;
        }
        // The lock in melee needs an opponent that is itself a TerrainNPC, so other characters are
        // struck without it.
        if (followed->canBeTargeted() && followed->asNPC() != nullptr) {
            engageMelee(followed->asNPC());
        }
    } else {
        // Melee takes its block from the walking path's target, and it must match the attack
        // target's id. Without a path there is no block to strike.
        Block* block = movePath != nullptr ? movePath->getTargetBlock() : nullptr;
        if (block == nullptr || block->id != attackTargetId) {
            if (!given) {
                giveUpAttack();
            }
            lockstepLogf(">> %d: finish attack5 with %s (%d) -- srands = %d", unitId, nameOf(weapon),
                weapon->identifier, syncedRandomCount());
            return false;
        }
        if (!isEnemyBlock(block)) {
            giveUpAttack();
            return false;
        }
        if (!canWeaponReach(weapon, aim[0], aim[1], aim[2])) {
            if (!given) {
                giveUpAttack();
            }
            return false;
        }
        if (!weapon->use()) {
            return false;
        }
        releaseTempWeaponIfDepleted(weapon);
    }
    clearAnimationQueue();
    playAttackAnimation(weapon);
    queueAnimationNamed(isOnBlockSide() && hovering == 0 ? "climbidle" : idleAnimation);
    // A cool-down of 0.5 gives a delay of 0.2 seconds; one of 2 would give 0.8 and is cut to 0.4.
    // A weapon's own impactDelay is taken uncut.
    float delay = weapon->impactDelay > 0.0f
        ? weapon->impactDelay
        : std::min(weapon->coolDownDuration * STRIKE_SHARE_OF_COOL_DOWN, STRIKE_MAX_SECONDS);
    // Slowing stretches the delay: a slowFactor of 0.5 doubles it. The test above zero guards the
    // division.
    if (isSlowed() && slowFactor > 0.0f) {
        delay *= 1.0f / slowFactor;
    }
    callLater(Functor(this, &TerrainNPC::performAttackNow), delay);
    lockstepLogf(atCharacter ? ">> %d: finish attack3 with %s (%d) -- srands = %d"
                             : ">> %d: finish attack4 with %s (%d) -- srands = %d",
        unitId, nameOf(weapon), weapon->identifier, syncedRandomCount());
    return true;
}

// ---- the delayed strike ----------------------------------------------------------------------------

void TerrainNPC::performAttackNow(Event* /*event*/)
{
    // Null leaves the choice of weapon to the moment the strike lands, so a change during the
    // delay counts.
    performAttack(nullptr);
}

void TerrainNPC::performAttack(GameWeapon* given)
{
    // The character may have died or been removed while the strike was pending.
    if (dead != 0 || isDestroyed()) {
        return;
    }
    GameWeapon* weapon = nullptr;
    if (tempWeapon != nullptr) {
        // A depleted temporary weapon still strikes this once.
        weapon = tempWeapon;
        releaseTempWeaponIfDepleted(weapon);
    } else {
        weapon = given != nullptr ? given : currentWeapon;
    }
    // A ranged weapon may be in hand by the time the strike lands; the character's own melee
    // weapon then strikes in its place.
    if (weapon == nullptr || !strikesInMelee(weapon)) {
        weapon = meleeWeapon.get();
    }
    if (weapon == nullptr) {
        return;
    }
    TerrainCharacter* followed = getTargetUnit();
    std::array<float, 3> target {};
    // Any followed unit gives the aim here; whether it is still the attack target is checked only
    // in the single-target branch below.
    if (followed != nullptr) {
        target = followed->getCenterPosition();
    } else if (terrain != nullptr) {
        target = terrain->cellCentre(
            cellInt(attackTargetCell[0]), cellInt(attackTargetCell[1]), cellInt(attackTargetCell[2]));
    }
    const Vector3 forward = getForwardVector();
    const std::array<float, 3> aim { target[0] - STRIKE_AIM_SHORTFALL * forward.x,
        target[1] - STRIKE_AIM_SHORTFALL * forward.y, target[2] - STRIKE_AIM_SHORTFALL * forward.z };
    getMuzzlePosition(weapon, aim[0], aim[1], aim[2]);
    Block* block = movePath != nullptr ? movePath->getTargetBlock() : nullptr;
    const std::array<float, 3> centre = getCenterPosition();
    if (weapon->aoe > 0.0f) {
        std::array<float, 3> blast {};
        if (followed == nullptr) {
            if (terrain != nullptr && movePath != nullptr) {
                const std::array<float, 3> cell = movePath->targetCell;
                blast = terrain->cellCentre(cellInt(cell[0]), cellInt(cell[1]), cellInt(cell[2]));
            }
        } else {
            const std::array<float, 3> other = followed->getCenterPosition();
            // Against a unit the blast is centred halfway between the two: centres at 0 and 80 put
            // it at 40.
            blast = { (centre[0] + other[0]) * 0.5f, (centre[1] + other[1]) * 0.5f, (centre[2] + other[2]) * 0.5f };
        }
        const float saved = knockBackResistance;
        // The raised resistance holds only for the blast. Any return added before the restore
        // below would leave it raised for good.
        knockBackResistance = BLAST_KNOCK_BACK_RESISTANCE;
        const float damage = weapon->rollDamage();
        if (terrain != nullptr) {
            terrain->applyForceToArea(
                team, false, false, weapon, blast[0], blast[1], blast[2], weapon->aoe, weapon->force, damage);
        }
        knockBackResistance = saved;
    } else if (followed == nullptr && block != nullptr) {
        // The target may have changed during the delay, so the block must still be the attack
        // target, the destination valid, and the block's team neither 0 nor the character's own. A
        // failed check drops the strike without voice or shot.
        if (block->id != attackTargetId || hasDestinationFlag == 0 || !isDestinationValid() || block->team == 0
            || block->team == team) {
            return;
        }
        const float damage = weapon->rollDamage();
        block->takeHit(weapon, damage, currentCell[0], currentCell[1], currentCell[2]);
    } else if (followed != nullptr) {
        // A strike begun against one unit does not pass to another that is followed by the time it
        // lands.
        if (followed->unitId != attackTargetId || !isTargetUnitValid()) {
            return;
        }
        const std::array<float, 3> other = followed->getCenterPosition();
        // A range of 60 is raised to 100, while one of 150 stays. A target that has stepped beyond
        // this takes no damage, yet the voice and launchProjectile still follow.
        const float reach = std::max(weapon->range, STRIKE_MIN_REACH);
        if (lengthOf(minus(other, centre)) <= reach) {
            if (followed->rollDodge(weapon)) {
                followed->showStatusIcon(ICON_DODGED, 255, 255, 255);
            } else {
                followed->playAttackEffect();
                const float damage = weapon->rollDamage();
                followed->takeWeaponHit(weapon, damage, aim[0] - centre[0], aim[1] - centre[1], aim[2] - centre[2]);
            }
        }
    } else {
        return;
    }
    playAttackSound(weapon);
    launchProjectile(followed, block, weapon, aim[0], aim[1], aim[2]);
}

// ---- clips and voices -----------------------------------------------------------------------------

void TerrainNPC::playAttackAnimation(GameWeapon* given)
{
    GameWeapon* weapon = given != nullptr ? given : currentWeapon;
    const bool climbing = isOnBlockSide() && hovering == 0;
    std::string clip = "attack";
    if (weapon != nullptr && !strikesInMelee(weapon)) {
        // No shooting clip is played on a block side unless the character hovers.
        if (climbing) {
            return;
        }
        clip = weapon->coolDownDuration <= FAST_SHOT_COOL_DOWN && hasAnimation("shoot2") ? "shoot2" : "shoot";
    } else if (weapon != nullptr) {
        if (climbing) {
            clip = "climbattack";
        } else if (hasAnimation("attack2")) {
            // This is a synced draw, made only for models that have the second clip, so peers must
            // have the same clips and call this method equally often.
            clip = syncedRandomChance(ATTACK_CLIP_CHANCE) ? "attack" : "attack2";
        }
    }
    playNamedAnimationLooped(clip, false, 0.0f);
}

void TerrainNPC::playAttackSound(GameWeapon* /*weapon*/)
{
    // The empty test comes first because the index below needs at least one sound. These draws are
    // cosmetic and may differ between peers; a synced draw here would tie the game state to the
    // sound list.
    if (attackSounds.empty() || !randomChance(VOICE_CHANCE)) {
        return;
    }
    const auto last = static_cast<int32_t>(attackSounds.size()) - 1;
    const std::array<float, 3> c = getCenterPosition();
    playSoundAt(attackSounds[static_cast<std::size_t>(randomInt(0, last))], c[0], c[1], c[2]);
}
