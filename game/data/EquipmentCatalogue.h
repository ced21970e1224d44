// EquipmentCatalogue: the compiled-in table of unit equipment and traits, one
// CharacterEquipmentObject per equipment id, with their texts, prices and template weapons.
#pragma once

#include "game/data/CharacterEquipmentObject.h"

#include <cstdint>

// The table holds ids 0 to EQUIPMENT_TABLE_LAST_ID; ids above it exist only when made directly.
inline constexpr int32_t EQUIPMENT_TABLE_LAST_ID = 128;
inline constexpr int32_t EQUIPMENT_ENTRY_COUNT = 102;

// Entries other catalogues refer to.
inline constexpr int32_t EQUIPMENT_HUMAN_HELMET = 0;
inline constexpr int32_t EQUIPMENT_HUMAN_MACHETE = 2;
inline constexpr int32_t EQUIPMENT_HUMAN_MACHINE_GUN = 3;
inline constexpr int32_t EQUIPMENT_DISINTEGRATOR = 35;
inline constexpr int32_t EQUIPMENT_LASERPACK = 42;
inline constexpr int32_t EQUIPMENT_RESILIENT = 132;

// Where the weapons of equipment keep their catalogue values: the ranged flag among the
// weapon's flags, and the value every ranged equipment weapon but the missile pack sets.
inline constexpr size_t WEAPON_RANGED_FLAG = 0;
inline constexpr size_t WEAPON_RANGED_CATALOGUE_FLOAT = 1;
inline constexpr float RANGED_EQUIPMENT_VALUE = 35.0f;
// The impact delay of melee equipment weapons.
inline constexpr float MELEE_EQUIPMENT_IMPACT_DELAY = 0.5f;

// A new entry of the id for the owner player (the caller owns it, destroys it with
// destroy()), or null for an id without an entry.
CharacterEquipmentObject* createCharacterEquipment(int32_t id, int32_t owner);
// Builds the table (ids 0 to 128, empty places included); a table already built is replaced.
void buildEquipmentCatalogue();
// The shared template of the id; null for negative ids, ids above 128 and empty places.
CharacterEquipmentObject* getCharacterEquipment(int32_t id);
// The places of the table (129 once built, 0 before).
int32_t getEquipmentTableSize();
void releaseEquipmentCatalogue();
