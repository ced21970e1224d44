/*
 * Turns one row of optional values into a new GameWeapon and later stamps that weapon with its
 * catalogue entry. makeTemplateWeapon copies over just the values the row holds, and
 * readyTemplateWeapon then sets the identity and calls makeReady.
 */
#include "game/data/WeaponTemplate.h"

#include "game/data/GameWeapon.h"

namespace {

// An empty optional leaves the field as GameWeapon's constructor set it, so a row value of 0
// differs from an absent one: 0 is written, absent is not.
template <typename T> void setIfGiven(T& field, const std::optional<T>& value)
{
    if (value) {
        field = *value;
    }
}

} // namespace

GameWeapon* makeTemplateWeapon(const WeaponTemplate& row)
{
    auto* weapon = new GameWeapon();
    setIfGiven(weapon->range, row.range);
    setIfGiven(weapon->minRange, row.minRange);
    setIfGiven(weapon->minDamage, row.minDamage);
    setIfGiven(weapon->maxDamage, row.maxDamage);
    setIfGiven(weapon->aoe, row.aoe);
    setIfGiven(weapon->force, row.force);
    setIfGiven(weapon->armorPiercing, row.armorPiercing);
    setIfGiven(weapon->coolDownDuration, row.coolDownDuration);
    setIfGiven(weapon->projectileType, row.projectileType);
    setIfGiven(weapon->spread, row.spread);
    setIfGiven(weapon->slowChance, row.slowChance);
    setIfGiven(weapon->slowDuration, row.slowDuration);
    setIfGiven(weapon->poisonChance, row.poisonChance);
    setIfGiven(weapon->stunChance, row.stunChance);
    setIfGiven(weapon->stunDuration, row.stunDuration);
    setIfGiven(weapon->poisonDuration, row.poisonDuration);
    setIfGiven(weapon->reloadDuration, row.reloadDuration);
    setIfGiven(weapon->rangeLimit, row.rangeLimit);
    setIfGiven(weapon->catalogueFloats[0], row.firstCatalogueFloat);
    // Goes through the setter instead of writing a field, as the other values do.
    if (row.groupSize) {
        weapon->setGroupSize(*row.groupSize);
    }
    setIfGiven(weapon->statParameter, row.statParameter);
    if (row.meleeSelector) {
        weapon->flags[1] = *row.meleeSelector;
    }
    if (row.ninthFlag) {
        weapon->flags[8] = *row.ninthFlag;
    }
    // A plain bool, not an optional: false leaves the weapon's own flag alone and cannot clear it.
    if (row.impactFlag) {
        weapon->impactFlag = true;
    }
    weapon->loopSound = row.loopSound;
    for (const char* sound : row.startSounds) {
        // Unused places of the fixed array of three are null and are skipped, so startSounds grows
        // by the given names alone.
        if (sound != nullptr) {
            weapon->startSounds.emplace_back(sound);
        }
    }
    return weapon;
}

void readyTemplateWeapon(GameWeapon& weapon, int32_t entryId, int32_t entryKind)
{
    // Both numbers are stored before makeReady, which therefore runs on a weapon that already has
    // its identity.
    weapon.identifier = entryId;
    weapon.entryKind = entryKind;
    weapon.makeReady();
}
