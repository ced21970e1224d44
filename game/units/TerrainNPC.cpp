/*
 * Moves and animates a computer-driven unit on the terrain and turns player orders into work for
 * its AI. Orders write an AI mode and a target, then have the AI think at once instead of waiting
 * for its countdown. Each tick runs the base class timers first, lets the current state propose a
 * position, facing and tilt, and commits them near the end. Knock-back, death and being lifted out
 * of a block override this: they drop the attack target and the path. State changes pick the
 * animation and decide whether a delayed strike survives.
 */
#include "game/units/TerrainNPC.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCAI.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

// The AI's first think comes 1 to 10 frames short of a second after creation.
constexpr int32_t THINK_SPREAD_MIN = 1;
constexpr int32_t THINK_SPREAD_MAX = 10;
// A dead weapon-borne effect duration of 0 lasts this long.
constexpr float DEFAULT_EFFECT_SECONDS = 5.0f;
constexpr float WEAPON_POISON_STRENGTH = 1.0f;
// Hit directions shorter than this give no knock-back, which also keeps the normalising division
// away from zero.
constexpr float MIN_HIT_DIRECTION = 0.00001f;
constexpr float KNOCK_BACK_SCALE = 50.0f;
constexpr float KNOCK_BACK_LIFT = 0.25f;
constexpr float LANDING_DUST_SIZE = 0.5f;
constexpr float DUST_PER_SECOND = 1.0f;
// The turn and tilt rates are the share of the remaining angle closed in one tick, not a speed per
// second.
constexpr float TURN_RATE = 0.15f;
constexpr float TILT_RATE = 0.1f;
constexpr float HEAD_ROOM = 50.0f;
// Order codes and the AI modes they set.
constexpr int32_t ORDER_ATTACK_BLOCK = 16;
constexpr int32_t ORDER_TARGET = 17;
constexpr int32_t ORDER_BLOCK_MODE_A = 27;
constexpr int32_t ORDER_BLOCK_MODE_B = 28;
constexpr int32_t AI_MODE_FOR_28 = 3;
constexpr int32_t AI_MODE_FOR_27 = 4;
// Codes 29 to 32 index the table below by their distance from 29, so order 30 is slot 1 and sets
// mode 10.
constexpr int32_t FIRST_MODE_ORDER = 29;
constexpr std::array<int32_t, 4> MODE_OF_ORDER { 14, 10, 15, 16 };
// Blocks whose order face is dropped for code 28.
constexpr int32_t FACELESS_TYPE_A = 84;
constexpr int32_t FACELESS_TYPE_B = 52;
// The order marker.
constexpr int32_t MARKER_ATTACK = 3;
constexpr const char* MARKER_NAME = "unit_action_marker";
constexpr const char* MARKER_SOUND = "beep5.wav";

bool isLocalCommander(const PlayerCommander* commander)
{
    // The hook that names the local commander may be unset, so it is tested before the call;
    // without it no commander counts as local.
    const CharacterWorld& world = characterWorld();
    return commander != nullptr && world.localCommander && world.localCommander() == commander;
}

} // namespace

// ---- construction and removal ------------------------------------------------------------------

TerrainNPC::TerrainNPC(Terrain* owner, int32_t unitTypeId)
    : TerrainCharacter(owner)
{
    className = "TerrainNPC";
    typeId = unitTypeId;
    const int32_t second = static_cast<int32_t>(frameRate());
    // At 30 frames a second the first think falls 20 to 29 frames after creation, which spreads
    // units made together over several frames. The draw is synchronised, so a preview without a
    // terrain skips it and leaves the match's random sequence untouched.
    aiThinkCountdown = terrain != nullptr ? second - syncedRandomInt(THINK_SPREAD_MIN, THINK_SPREAD_MAX) : 0;
    aiThinkInterval = second;
    muzzlePoint = getCenterPosition();
    // A character made without a terrain is a preview, whose paths are no part of the match.
    const TerrainPath::Use pathUse = terrain != nullptr ? TerrainPath::Use::simulation : TerrainPath::Use::preview;
    movePath = std::make_unique<TerrainPath>(terrain, pathUse);
    probePath = std::make_unique<TerrainPath>(terrain, pathUse);
    // Only the probe path gets this cap here; the path the unit walks keeps its own setting.
    probePath->iterationCap = PROBE_SEARCH_CAP;
    ai = std::make_unique<NPCAI>(this, 0);
    playAnimationNamed(idleAnimation);
    setState(static_cast<int16_t>(STATE_IDLE));
    pendingPosition = { x, y, z };
}

TerrainNPC::~TerrainNPC()
{
    // The pending strike is bound to this object, so it is withdrawn before the object goes.
    cancelDelayedStrike();
    followedLink.reset();
    followedUnit = nullptr;
}

void TerrainNPC::destroy(bool deferred)
{
    // A second call stops here, so melee is disengaged once, and before the base class announces
    // the removal.
    if (isDestroyed()) {
        return;
    }
    disengageMelee();
    TerrainCharacter::destroy(deferred);
}

void TerrainNPC::removeSelf()
{
    destroy(true);
}

void TerrainNPC::loadModel(const std::string& modelName)
{
    // The name is read before the new model is loaded and replayed afterwards, so a model change
    // does not lose the running animation.
    const std::string playing = getCurrentAnimation();
    Model::loadModel(modelName);
    if (!playing.empty()) {
        playAnimationNamed(playing);
    }
}

void TerrainNPC::cancelDelayedStrike()
{
    // A functor built afresh from the same object and method identifies the call to withdraw, so
    // no handle to the strike has to be stored.
    cancelDelayedCall(Functor(this, &TerrainNPC::performAttackNow), -1);
}

// ---- animations --------------------------------------------------------------------------------

void TerrainNPC::playAnimationNamed(const std::string& animation)
{
    playNamedAnimationLooped(animation, true, 0.0f);
}

void TerrainNPC::queueAnimationNamed(const std::string& animation)
{
    queueAnimation(animation, true, 0.0f);
}

bool TerrainNPC::isPlaying(const std::string& animation) const
{
    return getCurrentAnimation() == animation;
}

// ---- states ------------------------------------------------------------------------------------

bool TerrainNPC::setState(int16_t newState)
{
    // Setting the same state again succeeds without restarting its animation. A change of
    // attachment alone therefore does not switch between the climbing and the standing idle.
    if (newState == state) {
        return true;
    }
    TerrainCharacter::setState(newState);
    if (newState != STATE_WALKING) {
        setMoveAnimation(MOVE_ANIM_RESET);
    }
    // Read from the attachment at this moment, so a caller that changes both must attach first and
    // set the state second, as liftOutOfBlock does.
    const bool climbing = isOnBlockSide() && hovering == 0;
    switch (newState) {
    case STATE_IDLE:
        clearAnimationQueue();
        queueAnimationNamed(climbing ? "climbidle" : idleAnimation);
        break;
    case STATE_AIRBORNE:
        clearAnimationQueue();
        playAnimationNamed("jumpidle");
        break;
    case STATE_ATTACKING:
        clearAnimationQueue();
        queueAnimationNamed(climbing ? "climbidle" : idleAnimation);
        updateFacingTarget();
        break;
    case STATE_DEAD:
        stopAnimation();
        break;
    default:
        break;
    }
    // A strike already under way survives changes among idle, walking and attacking; jumping,
    // becoming airborne or dying calls it off.
    if (newState != STATE_IDLE && newState != STATE_WALKING && newState != STATE_ATTACKING) {
        cancelDelayedStrike();
    }
    return true;
}

void TerrainNPC::die()
{
    // The base class handles the death first, then target and path are dropped, and removal comes
    // last.
    TerrainCharacter::die();
    clearAttackTarget();
    moveToBlock(nullptr, -1, false);
    removeSelf();
}

// ---- status overrides --------------------------------------------------------------------------

void TerrainNPC::takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz)
{
    // The rolls run in a fixed order (stun, slow, poison) and a chance of 0 draws no number.
    // Reordering them or adding a draw shifts the synchronised sequence for everything after it.
    if (weapon != nullptr) {
        auto seconds = [](float duration) { return duration != 0.0f ? duration : DEFAULT_EFFECT_SECONDS; };
        if (weapon->stunChance > 0.0f && syncedRandomChance(weapon->stunChance)) {
            stun(seconds(weapon->stunDuration));
        }
        if (weapon->slowChance > 0.0f && syncedRandomChance(weapon->slowChance)) {
            slow(seconds(weapon->slowDuration));
        }
        if (weapon->poisonChance > 0.0f && syncedRandomChance(weapon->poisonChance)) {
            poison(WEAPON_POISON_STRENGTH, seconds(weapon->poisonDuration));
        }
        // Only power above the resistance pushes. Power 1.5 against 0.5 leaves an excess of 1, so
        // a hit along x gives the velocity (50, 12.5, 0). The vertical part of the hit counts in
        // the length but not in the lift: direction (3, 4, 0) pushes 30 along x with the same 12.5
        // upwards.
        if (weapon->power > 0.0f && weapon->power > knockBackResistance) {
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (length > MIN_HIT_DIRECTION) {
                const float excess = weapon->power - knockBackResistance;
                knockBack(true, dx / length * excess * KNOCK_BACK_SCALE, excess * KNOCK_BACK_LIFT * KNOCK_BACK_SCALE,
                    dz / length * excess * KNOCK_BACK_SCALE);
            }
        }
    }
    // Damage comes last, so the effects above are rolled even for the hit that kills.
    TerrainCharacter::takeWeaponHit(weapon, damage, dx, dy, dz);
}

void TerrainNPC::stun(float duration)
{
    TerrainCharacter::stun(duration);
    // The base class may resist the stun, so the animation stops only if stun time is really
    // running.
    if (stunTime > 0.0f) {
        stopAnimation();
    }
}

void TerrainNPC::onStunEnded()
{
    playAnimation();
}

void TerrainNPC::slow(float duration)
{
    // Remembered so that renewing a running slow does not stretch the cooldown twice. With a
    // factor of 0.4 a cooldown of 2 becomes 5 when the slow starts.
    const bool before = isSlowed();
    TerrainCharacter::slow(duration);
    if (!before && isSlowed() && currentWeapon != nullptr && slowFactor != 0.0f) {
        currentWeapon->coolDownDuration *= 1.0f / slowFactor;
    }
}

void TerrainNPC::onSlowEnded()
{
    // Divides by the factor slow() multiplied with, so the cooldown of 5 returns to 2. The zero
    // test mirrors the one there.
    if (currentWeapon != nullptr && slowFactor != 0.0f) {
        currentWeapon->coolDownDuration /= 1.0f / slowFactor;
    }
}

void TerrainNPC::knockBack(bool clamp, float vx, float vy, float vz)
{
    if (immovable != 0) {
        return;
    }
    TerrainCharacter::knockBack(clamp, vx, vy, vz);
    clearAttackTarget();
    moveToBlock(nullptr, -1, false);
    // Tilt is smoothed in tick(), which stops early during the flight, so the unit levels out only
    // after landing.
    desiredTilt = 0.0f;
}

void TerrainNPC::onKnockBackEnded()
{
    // liftOutOfBlock also calls this without any flight before it, to get the same dust, idle
    // state and fresh think.
    if (!isInSolidBlock() && terrain != nullptr) {
        const std::array<float, 3> c = getCenterPosition();
        terrain->showImpactDust(c[0], c[1], c[2], LANDING_DUST_SIZE);
    }
    setState(static_cast<int16_t>(STATE_IDLE));
    refreshAi();
}

bool TerrainNPC::isHeadBlocked() const
{
    // Both must hold: the unit is inside a solid block and another block lies one cell height
    // above its position.
    return isInSolidBlock() && terrain != nullptr && terrain->blockAtPosition(x, y + HEAD_ROOM, z) != nullptr;
}

void TerrainNPC::refreshAi()
{
    if (ai != nullptr) {
        ai->think();
    }
}

// ---- the tick ----------------------------------------------------------------------------------

void TerrainNPC::tick()
{
    // The base tick can end a stun, kill or remove the unit, so the conditions are tested after it
    // and not before.
    TerrainCharacter::tick();
    if (dead != 0 || knockedBack != 0 || isStunned() || isDestroyed()) {
        return;
    }
    // Reset each tick, otherwise the slow factor below would multiply up from tick to tick.
    animationSpeed = 1.0f;
    pendingPosition = { x, y, z };
    // A unit bound to the ground whose block has gone starts to fall through a knock-back without
    // velocity. The tick ends there, so no walking step is mixed into the fall.
    if (immovable == 0 && groundMode != GROUND_FREE && getAttachedBlock() == nullptr) {
        knockBack(true, 0.0f, 0.0f, 0.0f);
        return;
    }
    if (isSlowed()) {
        animationSpeed *= slowFactor;
    }
    switch (state) {
    case STATE_ATTACKING:
        tickAttacking();
        break;
    case STATE_IDLE:
        if (autoResume != 0) {
            resumeMoving();
        }
        // Away from block sides an idle unit takes its present facing as the goal, which stops any
        // turn still in progress.
        if (!isOnBlockSide()) {
            desiredFacing = rotationY;
        }
        break;
    case STATE_WALKING:
        // When the step returns false the rest of the tick is skipped, so neither the pending
        // position nor the rotation is applied.
        if (!walkStep()) {
            return;
        }
        break;
    default:
        break;
    }
    meleeBookkeeping();
    // The turn slows as it nears its goal: a gap of 100 closes by 15 in the first tick and by
    // 12.75 in the next.
    const float turned = rotationY + (desiredFacing - rotationY) * TURN_RATE;
    const float tilted = rotationX + (desiredTilt - rotationX) * TILT_RATE;
    setRotation(tilted, turned, rotationZ);
    setPosition(pendingPosition[0], pendingPosition[1], pendingPosition[2]);
    if (terrain != nullptr && isInSolidBlock() && randomChancePerSecond(DUST_PER_SECOND, 1.0f, 0.0f)) {
        const std::array<float, 3> c = getCenterPosition();
        terrain->showImpactDust(c[0], c[1], c[2], LANDING_DUST_SIZE);
    }
    // Loses half the frame time per tick, so the timer takes twice its value to run out, and it
    // holds still while attacking.
    if (state != STATE_ATTACKING && aimTimer > 0.0f) {
        aimTimer -= frameTime() * 0.5f;
    }
    if (terrain != nullptr) {
        const int32_t cx = Terrain::truncateToInt(currentCell[0]);
        const int32_t cz = Terrain::truncateToInt(currentCell[2]);
        // Height 0 is passed so that only the column is tested; falling out below the terrain is
        // caught by the separate test of y.
        if (!terrain->isCellInside(cx, 0, cz) || y < 0.0f) {
            destroy(true);
            return;
        }
    }
    liftOutOfBlock();
}

void TerrainNPC::liftOutOfBlock()
{
    // The block the character stands on is below its centre's block, so only the knock-back
    // keeps a character in the grown block from being lifted.
    if (terrain == nullptr || knockedBack != 0) {
        return;
    }
    const std::array<float, 3> c = getCenterPosition();
    const Block* inside = terrain->blockAtPosition(c[0], c[1], c[2]);
    // Only a non-solid block whose top is above the unit's position lifts it: with corner 100 and
    // height 50, a unit at 120 is lifted and one at 150 is not.
    if (inside == nullptr || inside->isSolid() || !(y < inside->cornerY + inside->height)) {
        return;
    }
    Block* top = const_cast<Block*>(inside);
    float probeY = c[1];
    // Climbs the column cell by cell to the last block before a gap. From a centre at 125 with
    // blocks at 175 and 225 and none at 275, the block at 225 becomes the top.
    while (Block* above = terrain->blockAtPosition(c[0], probeY + cellSize, c[2])) {
        top = above;
        probeY += cellSize;
    }
    const std::array<float, 3> cell = top->getPosition();
    // Already attached to that top face: without this return the target and path would be thrown
    // away every tick.
    if (attachedFace == FaceIndex::top && attachedCell == cell) {
        return;
    }
    clearAttackTarget();
    moveToBlock(nullptr, -1, false);
    attachToBlockFace(FaceIndex::top, Terrain::truncateToInt(cell[0]), Terrain::truncateToInt(cell[1]),
        Terrain::truncateToInt(cell[2]));
    setPosition(x, top->cornerY + top->height, z);
    setState(static_cast<int16_t>(STATE_IDLE));
    // The state is already idle by now, so this call adds only the dust and an immediate think.
    onKnockBackEnded();
}

// ---- orders ------------------------------------------------------------------------------------

bool TerrainNPC::handleOrder(const UnitOrder& order)
{
    const int32_t slot = order.code - FIRST_MODE_ORDER;
    if (slot >= 0 && slot < static_cast<int32_t>(MODE_OF_ORDER.size())) {
        ai->setMode(MODE_OF_ORDER[static_cast<std::size_t>(slot)]);
        refreshAi();
        return true;
    }
    return TerrainCharacter::handleOrder(order);
}

bool TerrainNPC::handleBlockOrder(const UnitOrder& order, Block* target)
{
    if (target == nullptr) {
        return false;
    }
    const std::array<float, 3> cell = target->getPosition();
    const bool hero = characterKind == heroKindCode;
    if (order.code == ORDER_ATTACK_BLOCK || order.code == ORDER_BLOCK_MODE_A || order.code == ORDER_BLOCK_MODE_B) {
        restoreSearchCap();
        // Code 28 gives mode 3, code 27 gives mode 4, and the remaining code 16 attacks the
        // structure.
        const int32_t mode = order.code == ORDER_BLOCK_MODE_B
            ? AI_MODE_FOR_28
            : (order.code == ORDER_BLOCK_MODE_A ? AI_MODE_FOR_27 : AI_MODE_ATTACK_STRUCTURE);
        ai->setMode(mode);
        orderTargetCell = cell;
        orderFace = order.face;
        if (order.code == ORDER_BLOCK_MODE_B
            && (target->typeCode == FACELESS_TYPE_A || target->typeCode == FACELESS_TYPE_B)) {
            orderFace = -1;
        }
        // Thinking happens at once, so the mode, target cell and face must all be set before this
        // call.
        refreshAi();
        if (hero && commander != nullptr) {
            commander->updateMoveMarkers();
        }
        return true;
    }
    if (order.code != ORDER_TARGET) {
        return false;
    }
    restoreSearchCap();
    // A block of a structure with shared hit points stands for the whole structure, so the AI is
    // given the structure's id and told not to seek units. Other blocks are targeted singly by id
    // and cell.
    if (target->structure != nullptr && target->structure->sharedHitPoints != 0) {
        ai->setMode(AI_MODE_ATTACK_STRUCTURE);
        ai->onlyStructureId = target->structure->structureId;
        ai->seekUnits = false;
        orderTargetCell = cell;
    } else {
        ai->setMode(AI_MODE_ATTACK_TARGET);
        ai->targetBlockId = target->id;
        ai->targetBlockCell = cell;
        // The commander's base point becomes the order's cell here, while the AI keeps the block's
        // real cell; without a commander the block's cell serves for both.
        orderTargetCell = commander != nullptr ? commander->getBasePoint(x, y, z) : cell;
    }
    orderFace = -1;
    refreshAi();
    if (hero && commander != nullptr) {
        commander->updateMoveMarkers();
    }
    // The marker and its sound are shown only to the player whose commander gave the unit its
    // orders, and change nothing in the order itself.
    if (isLocalCommander(commander) && terrain != nullptr) {
        terrain->showFaceCallout(MARKER_ATTACK, Terrain::truncateToInt(cell[0]), Terrain::truncateToInt(cell[1]),
            Terrain::truncateToInt(cell[2]), order.face, MARKER_NAME, "", MARKER_SOUND);
    }
    return true;
}

void TerrainNPC::setAIMode(std::int32_t mode)
{
    if (ai != nullptr) {
        ai->setMode(mode);
    }
}

void TerrainNPC::setOrderTarget(float cellX, float cellY, float cellZ)
{
    // Only stores the target; the AI takes it up at its next think, as none is started here.
    orderTargetCell = { cellX, cellY, cellZ };
    orderFace = -1;
}

bool TerrainNPC::handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit)
{
    if (order.code != ORDER_TARGET || unit == nullptr) {
        return false;
    }
    ai->setMode(AI_MODE_ATTACK_TARGET);
    // The target is kept by id, not by pointer, so the order itself holds no reference to the
    // unit.
    ai->targetUnitId = unit->unitId;
    // Without a commander there is no base point, and the earlier order cell and face stay as they
    // were.
    if (commander != nullptr) {
        orderTargetCell = commander->getBasePoint(x, y, z);
        orderFace = -1;
    }
    refreshAi();
    if (characterKind == heroKindCode && commander != nullptr) {
        commander->updateMoveMarkers();
    }
    if (isLocalCommander(commander) && terrain != nullptr) {
        terrain->showUnitCallout(MARKER_ATTACK, unit, MARKER_NAME, "", MARKER_SOUND);
    }
    return true;
}
