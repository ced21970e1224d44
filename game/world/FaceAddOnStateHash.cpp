// The face add-ons' share of the full-state hash.
#include "game/data/GameWeapon.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/LightAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TrapAddOn.h"
#include "game/world/WorldStateHash.h"

namespace {

// The order and width of these values are part of the hash, so a reordered, added or dropped field
// changes the result for an unchanged state.
void addAddOn(const BlockFaceAddOn& addOn, StateHasher& hasher)
{
    hasher.addInt(addOn.id);
    hasher.addByte(addOn.type);
    hasher.addByte(addOn.team);
    // Cut to one byte: a player of -1 goes in as 255.
    hasher.addByte(static_cast<std::uint8_t>(addOn.player));
    hasher.addByte(addOn.hasModel);
    hasher.addByte(addOn.updatedEachTurn);
    hasher.addByte(static_cast<std::uint8_t>(addOn.moveCostPercent));
    hasher.addByte(static_cast<std::uint8_t>(addOn.speedPercent));
    hasher.addByte(addOn.climbable);
    hasher.addByte(addOn.strength);
    hasher.addFloat(addOn.armourMultiplier);
    hasher.addFloat(addOn.armourOffset);
    hasher.addInt(addOn.lastUpdatedTurn);
    // At most one branch runs. Any other kind of add-on contributes the shared fields above and
    // nothing more.
    if (const auto* trap = dynamic_cast<const TrapAddOn*>(&addOn)) {
        hasher.addByte(trap->armed);
        const GameWeapon* weapon = trap->getWeapon();
        // The presence byte goes in before the weapon's values, so a trap without a weapon differs
        // from one whose values are all zero.
        hasher.addByte(weapon != nullptr ? 1 : 0);
        if (weapon != nullptr) {
            hasher.addFloat(weapon->aoe);
            hasher.addFloat(weapon->force);
            hasher.addFloat(weapon->minDamage);
            hasher.addFloat(weapon->maxDamage);
        }
    } else if (const auto* coating = dynamic_cast<const RadioactiveAddOn*>(&addOn)) {
        hasher.addFloat(coating->fadeDelay);
        hasher.addFloat(coating->potency);
        hasher.addFloat(coating->secondsLeft);
    } else if (const auto* lamp = dynamic_cast<const LightAddOn*>(&addOn)) {
        // The light's cells are hashed with the terrain's lights; here only whether it shines.
        hasher.addByte(lamp->getLight() != nullptr ? 1 : 0);
    }
}

} // namespace

void addFaceAddOnsToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    terrain.forEachBlockInGridOrder([&](const Block& block) {
        if (block.shared != 0 || !block.hasFaceAddOns()) {
            return;
        }
        hasher.addInt(block.id);
        for (const BlockFace& face : block.getFaces()) {
            const BlockFaceAddOn* addOn = face.getAddOn();
            // Every face adds a number, -1 when bare, so moving an add-on to another face changes
            // the hash. An add-on on the face with index 2 puts in 2, followed by its own fields.
            hasher.addInt(addOn != nullptr ? face.index : -1);
            if (addOn != nullptr) {
                addAddOn(*addOn, hasher);
            }
        }
    });
    // The active list is hashed apart from the blocks, its length first and then the ids in list
    // order, so a difference in order counts as a difference in state.
    hasher.addInt(static_cast<std::int32_t>(terrain.activeFaceAddOns.size()));
    for (const BlockFaceAddOn* addOn : terrain.activeFaceAddOns) {
        hasher.addInt(addOn->id);
    }
}
