// UnitStateFields: the synchronised fields of the fielded units in the fixed order in which the
// per-turn state hash takes them - the units in unit-id order, each with its equipment (items
// in the order equipped, the item models by item id), its equipment counters, its think
// counters, its weapons (default, ranged, melee, extras) and its squad. Written for any writer
// with beginObject, writeInt32, writeFloat and writeBool. Floats go by their bit pattern.
//
// Presentation stays out: the tint, the scale tween's progress, the models' looks.
#pragma once

#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/NPCUnit.h"
#include "game/world/Terrain.h"

#include <cstdint>
#include <vector>

// Object kind of a unit's entry in the hash.
inline constexpr int32_t UNIT_OBJECT_KIND = 13;

// The terrain's fielded units in unit-id order.
std::vector<const NPCUnit*> unitsInIdOrder(const Terrain& terrain);

template <typename Writer> void writeWeaponFields(Writer& writer, const GameWeapon* weapon)
{
    writer.writeBool("present", weapon != nullptr);
    if (weapon == nullptr) {
        return;
    }
    writer.writeInt32("identifier", weapon->identifier);
    writer.writeFloat("minDamage", weapon->minDamage);
    writer.writeFloat("maxDamage", weapon->maxDamage);
    writer.writeFloat("range", weapon->range);
    writer.writeFloat("aoe", weapon->aoe);
    writer.writeFloat("coolDownDuration", weapon->coolDownDuration);
    writer.writeFloat("armorPiercing", weapon->armorPiercing);
    writer.writeInt32("owner", weapon->ints[WEAPON_ATTACKER_ID_INT]);
}

template <typename Writer> void writeOneUnit(Writer& writer, const NPCUnit& unit)
{
    writer.beginObject(UNIT_OBJECT_KIND, unit.unitId);
    writer.writeInt32("items", static_cast<int32_t>(unit.items.size()));
    for (const auto& item : unit.items) {
        writer.writeInt32("item", item->id);
        writer.writeFloat("itemCoolDown", item->coolDownDuration);
    }
    writer.writeInt32("itemModels", static_cast<int32_t>(unit.itemModels.size()));
    for (const auto& entry : unit.itemModels) {
        writer.writeInt32("itemModel", entry.first);
    }
    writer.writeBool("equipmentApplied", unit.equipmentApplied != 0);
    writer.writeFloat("baseScale", unit.baseScale);
    writer.writeInt32("jumpItemCount", unit.jumpItemCount);
    writer.writeBool("jumping", unit.jumping != 0);
    writer.writeInt32("teleportItemCount", unit.teleportItemCount);
    writer.writeFloat("blockSoundTimer", unit.blockSoundTimer);
    writer.writeInt32("aiThinkCountdown", unit.aiThinkCountdown);
    writer.writeInt32("aiThinkInterval", unit.aiThinkInterval);
    writer.writeInt32("behaviourCode", unit.behaviourCode);
    writer.writeBool("hovering", unit.hovering != 0);
    writer.writeInt32("squadId", unit.squadId);
    writer.writeFloat("camouflageDistance", unit.camouflageDistance);
    writer.writeFloat("blockChance", unit.blockChance);
    writer.writeFloat("speedBonus", unit.speedBonus);
    writer.writeFloat("armourBonus", unit.armourBonus);
    writer.writeInt32("rewardValue", unit.rewardValue);
    writer.writeInt32("currentWeapon", unit.currentWeapon != nullptr ? unit.currentWeapon->identifier : -2);
    writeWeaponFields(writer, unit.defaultWeapon.get());
    writeWeaponFields(writer, unit.rangedWeapon.get());
    writeWeaponFields(writer, unit.meleeWeapon.get());
    writer.writeInt32("extraWeapons", static_cast<int32_t>(unit.furtherWeapons.size()));
    for (const auto& weapon : unit.furtherWeapons) {
        writeWeaponFields(writer, weapon.get());
    }
}

// Every unit's fields, named (state dumps and tests).
template <typename Writer> void writeUnitFields(Writer& writer, const Terrain& terrain)
{
    for (const NPCUnit* unit : unitsInIdOrder(terrain)) {
        writeOneUnit(writer, *unit);
    }
}

// The per-turn hash's entry: the number of units and one digest over their digests in id order.
template <typename Writer> void writeUnitDigests(Writer& writer, const Terrain& terrain)
{
    const std::vector<const NPCUnit*> list = unitsInIdOrder(terrain);
    std::uint64_t all = CharacterDigest::start;
    for (const NPCUnit* unit : list) {
        CharacterDigest digest;
        writeOneUnit(digest, *unit);
        all = (all ^ digest.value()) * CharacterDigest::multiplier;
        all ^= all >> 32;
    }
    writer.beginObject(UNIT_OBJECT_KIND, static_cast<int32_t>(list.size()));
    writer.writeUint64("units", all);
}
