// The special blocks' share of the full-state hash: the unit spawners, the area blocks with
// their engines and the process-wide area registry, the reaction blocks' counts and the bombs.
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/world/AOEBlock.h"
#include "game/world/AOEEffect.h"
#include "game/world/BombBlock.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/UnitReactionBlock.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/WorldStateHash.h"

namespace {

// Feeds ids in place of pointers, because addresses differ between peers that hold the same state.
// A spawner without a unit type or beast feeds -1, so the number of values stays the same for each
// spawner.
void addSpawner(const UnitSpawnBlock& block, StateHasher& hasher)
{
    hasher.addInt(block.id);
    hasher.addInt(block.unitType != nullptr ? block.unitType->id : -1);
    hasher.addInt(block.useCommanderTypes);
    hasher.addInt(block.maxRank);
    hasher.addInt(block.scatter);
    const ITerrainCharacter* beast = block.getBeast();
    hasher.addInt(beast != nullptr ? beast->characterId() : -1);
}

// Fields go in grouped by type: integers, flags, then floats. A braced list takes one element
// type, so a new field belongs in the list of its own type; an integer among the floats would not
// compile.
void addArea(const AreaRecord& area, StateHasher& hasher)
{
    // The record id only identifies: the record is hashed by its place in the list.
    for (std::int32_t value : { area.key, area.lookType, area.targetClass, area.side, area.typeFilter, area.raceFilter,
             area.playerFilter, area.interceptBonus, area.targetabilityBonus, area.unitFilter, area.fieldEquipmentId }) {
        hasher.addInt(value);
    }
    hasher.addByte(area.affectsOwner);
    hasher.addByte(area.repeatModifiers);
    hasher.addByte(area.showRings);
    for (float value : { area.secondsLeft, area.radius, area.depthDivisor, area.radiusBonus, area.maxHpBonus,
             area.speedBonus, area.accuracyBonus, area.dodgeBonus, area.rangedDodgeBonus, area.meleeDodgeBonus,
             area.healPerPass, area.resistanceBonus, area.damagePerPass, area.protectionBonus, area.armorBonus,
             area.meleeArmorBonus, area.rangedArmorBonus, area.damageBonus, area.meleeDamageBonus,
             area.rangedDamageBonus, area.distanceBonus, area.periodicValue, area.furtherValue }) {
        hasher.addFloat(value);
    }
    // The flag tells a record without a weapon from one with it, since the three damage values
    // follow just in the second case.
    hasher.addByte(area.weapon != nullptr ? 1 : 0);
    if (area.weapon != nullptr) {
        hasher.addFloat(area.weapon->damageMultiplier);
        hasher.addFloat(area.weapon->minDamage);
        hasher.addFloat(area.weapon->maxDamage);
    }
}

} // namespace

// Serves an area block's engine, and can be called for an engine held elsewhere. It reads the
// effect without changing it, so hashing cannot alter the simulation.
void addAreaEffectToStateHash(const AOEEffect& effect, StateHasher& hasher)
{
    hasher.addInt(effect.tickCounter);
    hasher.addInt(effect.passCount);
    hasher.addInt(effect.ownerId);
    hasher.addInt(effect.ownerTeam);
    hasher.addInt(effect.ownerRace);
    hasher.addInt(effect.ownerKind);
    hasher.addByte(effect.boxShape);
    hasher.addByte(effect.enabled);
    hasher.addByte(effect.isFinished() ? 1 : 0);
    hasher.addFloat(effect.centreX);
    hasher.addFloat(effect.centreY);
    hasher.addFloat(effect.centreZ);
    // Sizes go in ahead of their entries to mark where each list ends. One key 7 that affects
    // object 3 with pass 2 feeds 1, 7, 1, 3, 2. The entries follow the container's order, which
    // has to be the same on each peer.
    hasher.addInt(static_cast<std::int32_t>(effect.getAffected().size()));
    for (const auto& [key, objects] : effect.getAffected()) {
        hasher.addInt(key);
        hasher.addInt(static_cast<std::int32_t>(objects.size()));
        for (const auto& [objectId, pass] : objects) {
            hasher.addInt(objectId);
            hasher.addInt(pass);
        }
    }
    hasher.addInt(static_cast<std::int32_t>(effect.getAreas().size()));
    // Areas are told apart by position alone, so the same records in another order feed another
    // sequence. An entry must not be null, as it is dereferenced directly.
    for (const std::unique_ptr<AreaRecord>& area : effect.getAreas()) {
        addArea(*area, hasher);
    }
}

void addSpecialBlocksToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    // Blocks are taken in the order of the active list, so that order counts as state too. The
    // first matching cast wins: a class derived from the spawner is hashed as a spawner and not
    // tested further. Blocks of other kinds feed nothing here.
    for (const Block* block : terrain.activeBlocks) {
        if (const auto* spawner = dynamic_cast<const UnitSpawnBlock*>(block)) {
            addSpawner(*spawner, hasher);
        } else if (const auto* areaBlock = dynamic_cast<const AOEBlock*>(block)) {
            hasher.addInt(areaBlock->id);
            hasher.addFloat(areaBlock->radiusPerStack);
            const AOEEffect* effect = areaBlock->getEffect();
            // Marks whether engine values follow, so an area block without an engine differs from
            // one with an engine.
            hasher.addByte(effect != nullptr ? 1 : 0);
            if (effect != nullptr) {
                addAreaEffectToStateHash(*effect, hasher);
            }
        } else if (const auto* reaction = dynamic_cast<const UnitReactionBlock*>(block)) {
            hasher.addInt(reaction->id);
            for (float value : { reaction->radius, reaction->depthDivisor, reaction->radiusBonus, reaction->radiusPerStack }) {
                hasher.addFloat(value);
            }
            hasher.addByte(reaction->countHeroes);
            // Spawned counts come before died counts. A std::map walks its keys in ascending
            // order, so the order in which types were first counted has no influence. Three
            // spawned of type 2 and none died feed 1, 2, 3, 0.
            for (const std::map<std::int32_t, std::int32_t>* counts : { &reaction->spawnedCount, &reaction->diedCount }) {
                hasher.addInt(static_cast<std::int32_t>(counts->size()));
                for (const auto& [type, count] : *counts) {
                    hasher.addInt(type);
                    hasher.addInt(count);
                }
            }
        }
    }
    // Bombs and kill-all blocks: the bombs' fuses, then nothing more (a kill-all block's
    // state is its cell and actions, hashed with the cells).
    for (const Block* block : terrain.activeBlocks) {
        // A second walk places the bombs' values after those of the blocks above; merging the two
        // loops would change the sequence and so the hash.
        if (const auto* bomb = dynamic_cast<const BombBlock*>(block)) {
            hasher.addInt(bomb->id);
            hasher.addByte(bomb->armed);
            hasher.addByte(bomb->explodeOnDeath);
            hasher.addFloat(bomb->fuseDelay);
            hasher.addFloat(bomb->countdown);
        }
    }
    // The registry is shared by the process, so it goes in once, after the blocks, and not per
    // area block. Object 12 with keys 5 and 9 feeds 12, 2, 5, 9. Its order, too, must match
    // between peers.
    hasher.addInt(static_cast<std::int32_t>(areaRegistry().size()));
    for (const auto& [objectId, keys] : areaRegistry()) {
        hasher.addInt(objectId);
        hasher.addInt(static_cast<std::int32_t>(keys.size()));
        for (std::int32_t key : keys) {
            hasher.addInt(key);
        }
    }
}
