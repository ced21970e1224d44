/*
 * Runs three kinds of explosive block on one fuse. A countdown, the detonate action or, for the
 * kinds with explodeOnDeath, a destroy call leads to arm, which schedules nextTriggerTime. When
 * trigger runs, it plays the effect and calls explode, which deals the damage and then removes the
 * block through the base class destroy. The weapon is set up in init, so a block that has none by
 * then just vanishes without harming anything.
 */
#include "game/world/BombBlock.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/IDestructable.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <limits>
#include <vector>

namespace {

constexpr float bombHitPoints = 50.0f;
constexpr float tntHitPoints = 10.0f;
constexpr float blackHoleHitPoints = 100.0f;
constexpr std::uint8_t tntTile = 57;
constexpr float powerDemand = 1.0f;
constexpr float bombPivotY = 8.0f;
constexpr float bombPivotZ = 5.0f;
constexpr float bombTiltDegrees = 90.0f;
constexpr float fullTurnDegrees = 360.0f;
constexpr float bombModelScale = 2.0f;

} // namespace

BombBlock::BombBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::bomb;
    maxTriggers = 1;
    // The kinds differ in how they go off: the bomb has a countdown and simply breaks when
    // destroyed, while TNT and the black hole answer destruction by arming. The black hole alone
    // gets a power record, with a demand of 1 and no supply. Without a terrain no model is made.
    switch (typeCode_) {
    case BlockType::bomb:
        hp = maxHp = bombHitPoints;
        countdown = bombCountdown;
        explodeOnDeath = 0;
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "human_equip_backpack.pmb2"));
            if (TerrainModel* shown = getModel()) {
                shown->setPivot(0.0f, bombPivotY, bombPivotZ);
                // A look: generator A.
                shown->setRotation(bombTiltDegrees, shown->rotationY, randomFloat(0.0f, fullTurnDegrees));
                shown->setScale(bombModelScale, bombModelScale, bombModelScale);
            }
        }
        break;
    case BlockType::tnt:
        hp = maxHp = tntHitPoints;
        explodeOnDeath = 1;
        setFaceTiles(tntTile, tntTile, tntTile);
        break;
    case BlockType::blackHole:
        hp = maxHp = blackHoleHitPoints;
        fuseDelay = blackHoleFuse;
        explodeOnDeath = 1;
        power = std::make_unique<BlockPower>(this, powerDemand, 0.0f);
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "blockoid_turret_blackhole.pmb2"));
        }
        break;
    default:
        break;
    }
}

BombBlock::~BombBlock() = default;

void BombBlock::init()
{
    ActiveBlock::init();
    const BuildableObject* entry = getBuildableObject(typeCode);
    if (entry != nullptr && entry->weapon != nullptr) {
        weapon = std::make_unique<GameWeapon>(entry->weapon);
        // The weapon carries the block's id and player, so the attack can be traced back to them.
        weapon->ints[WEAPON_ATTACKER_ID_INT] = id;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
    }
    // A block without a player, marked by a negative number, gets no detonate action; its
    // countdown and destruction still arm it.
    if (player >= 0) {
        addAction(BlockActionType::detonate, detonateName);
    }
}

void BombBlock::onAddedToTerrain()
{
    ActiveBlock::onAddedToTerrain();
}

void BombBlock::arm()
{
    // Arming counts once: later calls return here, so repeated hits or clicks can't push the
    // trigger time back.
    if (armed != 0) {
        return;
    }
    armed = 1;
    nextTriggerTime = activeTime + fuseDelay;
    // A due time of 0 would read as "not scheduled": the fuse of 0 burns in the next
    // operating turn all the same.
    if (nextTriggerTime <= 0.0f) {
        // The smallest positive normal float: with activeTime 0 and fuseDelay 0 the sum is 0 and
        // would count as unscheduled.
        nextTriggerTime = std::numeric_limits<float>::min();
    }
    removeAction(BlockActionType::detonate);
    triggerBlockEffect(this, armEffect);
}

bool BombBlock::performAction(const BlockAction& action)
{
    if (action.type != BlockActionType::detonate) {
        return ActiveBlock::performAction(action);
    }
    if (removed != 0) {
        return true;
    }
    if (typeCode == BlockType::tnt) {
        // Must come before arm, which reads fuseDelay to set the trigger time. On TNT that is
        // already armed the new delay changes nothing.
        fuseDelay = tntDetonatedFuse;
    }
    arm();
    return true;
}

void BombBlock::update()
{
    ActiveBlock::update();
    // The base update may have removed the block, and a removed one must not arm.
    if (removed != 0) {
        return;
    }
    // The countdown runs whether or not the block can operate.
    if (countdown > 0.0f) {
        countdown -= frameTime();
        // Crossing zero happens once: 0.02 s left and a frame of 0.03 s give -0.01, which arms the
        // bomb and keeps the outer test false from then on.
        if (countdown <= 0.0f) {
            arm();
        }
    }
}

void BombBlock::trigger()
{
    // With maxTriggers at 1, a further call after a counted trigger can't set off a second blast.
    if (triggerCount >= maxTriggers) {
        return;
    }
    ActiveBlock::trigger();
    if (terrain != nullptr) {
        triggerBlockEffect(this, explosionEffect);
        explode();
    }
}

void BombBlock::explode()
{
    if (terrain == nullptr) {
        return;
    }
    if (weapon != nullptr) {
        if (typeCode == BlockType::blackHole) {
            const float r = weapon->aoe;
            // Collected first: a death may take a character out of the list.
            std::vector<IDestructable*> doomed;
            for (ITerrainCharacter* character : terrain->characters) {
                if (character->isDeadOrDestroyed() || character->isHero()) {
                    continue;
                }
                const std::array<float, 3> at = character->getCenterPosition();
                const float dx = at[0] - cornerX;
                const float dy = at[1] - cornerY;
                const float dz = at[2] - cornerZ;
                // Squares are compared, which needs no root, and the edge counts as inside: with r
                // = 300, offsets of 200, 200 and 100 give 90000 on both sides and the character is
                // doomed. Heroes were skipped above, and those caught die whatever hit points they
                // have left.
                if (dx * dx + dy * dy + dz * dz <= r * r) {
                    if (IDestructable* health = character->destructable()) {
                        doomed.push_back(health);
                    }
                }
            }
            for (IDestructable* health : doomed) {
                health->die();
            }
        } else {
            // Rolled once, so the whole area call works from the same damage figure.
            const float damage = weapon->rollDamage();
            terrain->applyForceToArea(
                blastTeam, true, false, nullptr, centreX, centreY, centreZ, weapon->aoe, weapon->force, damage);
        }
    }
    // The base destruction: it is not intercepted again.
    ActiveBlock::destroy();
}

void BombBlock::destroy()
{
    if (dead || indestructible) {
        return;
    }
    // A first destruction lights the fuse and leaves the block standing until it goes off; more
    // destroy calls meanwhile end in arm's early return. Once triggerCount has risen, the call
    // passes through to the base.
    if (explodeOnDeath != 0 && terrain != nullptr && triggerCount == 0) {
        arm();
        return;
    }
    ActiveBlock::destroy();
}
