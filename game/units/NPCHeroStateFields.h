// NPCHeroStateFields: the synchronised fields of the heroes in the fixed order in which the
// per-turn state hash takes them - the heroes in unit-id order, each with its points, its
// healing delay, its block work, the fields its abilities change (hit points, speeds, armour,
// camouflage, invulnerability, the healing share, attack permission, the temporary weapon) and
// its abilities in slot order with their timers, charges and weapons. Written for any writer
// with beginObject, writeInt32, writeFloat and writeBool. Floats go by their bit pattern.
#pragma once

#include "game/data/HeroAbilityObject.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/NPCHero.h"
#include "game/units/UnitStateFields.h"
#include "game/world/Terrain.h"

#include <cstdint>
#include <vector>

// Object kind of a hero's entry in the hash.
inline constexpr int32_t HERO_OBJECT_KIND = 15;

// The terrain's heroes in unit-id order.
std::vector<const NPCHero*> heroesInIdOrder(const Terrain& terrain);

template <typename Writer> void writeOneHero(Writer& writer, const NPCHero& hero)
{
    writer.beginObject(HERO_OBJECT_KIND, hero.unitId);
    writer.writeInt32("kind", hero.kindId);
    writer.writeFloat("abilityPoints", hero.abilityPoints);
    writer.writeFloat("abilityPointCap", hero.abilityPointCap);
    writer.writeFloat("regenDelay", hero.regenDelay);
    writer.writeFloat("baseMaxHp", hero.baseMaxHp);
    writer.writeInt32("miningState", hero.miningState);
    writer.writeFloat("miningTimerA", hero.miningTimerA);
    writer.writeFloat("miningTimerB", hero.miningTimerB);
    writer.writeFloat("hp", hero.hp);
    writer.writeFloat("maxHp", hero.maxHp);
    writer.writeFloat("moveSpeed", hero.moveSpeed);
    writer.writeFloat("baseMoveSpeed", hero.baseMoveSpeed);
    writer.writeFloat("armour", hero.armour);
    writer.writeFloat("damageToHealFactor", hero.damageToHealFactor);
    writer.writeInt32("invulnerable", hero.invulnerable);
    writer.writeBool("canAttack", hero.canAttack != 0);
    writer.writeInt32("tempWeapon", hero.tempWeapon != nullptr ? hero.tempWeapon->identifier : -2);
    writer.writeInt32("abilities", static_cast<int32_t>(hero.abilities.size()));
    for (const auto& ability : hero.abilities) {
        writer.writeInt32("ability", ability->id);
        writer.writeBool("active", ability->active);
        writer.writeFloat("timeLeft", ability->timeLeft);
        writer.writeInt32("coolingDown", ability->coolingDown);
        writer.writeInt32("reloading", ability->reloading);
        writer.writeFloat("uses", ability->uses);
        writeWeaponFields(writer, ability->weapon);
        if (ability->weapon != nullptr) {
            writer.writeFloat("stunChance", ability->weapon->stunChance);
            writer.writeInt32("weaponCoolingDown", ability->weapon->coolingDown);
        }
    }
}

// Every hero's fields, named (state dumps and tests).
template <typename Writer> void writeHeroFields(Writer& writer, const Terrain& terrain)
{
    for (const NPCHero* hero : heroesInIdOrder(terrain)) {
        writeOneHero(writer, *hero);
    }
}

// The per-turn hash's entry: the number of heroes and one digest over their digests in id order.
template <typename Writer> void writeHeroDigests(Writer& writer, const Terrain& terrain)
{
    const std::vector<const NPCHero*> list = heroesInIdOrder(terrain);
    std::uint64_t all = CharacterDigest::start;
    for (const NPCHero* hero : list) {
        CharacterDigest digest;
        writeOneHero(digest, *hero);
        all = (all ^ digest.value()) * CharacterDigest::multiplier;
        all ^= all >> 32;
    }
    writer.beginObject(HERO_OBJECT_KIND, static_cast<int32_t>(list.size()));
    writer.writeUint64("heroes", all);
}
