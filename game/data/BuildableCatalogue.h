// BuildableCatalogue: the compiled-in table of blocks, turrets and block face add-ons, one
// BuildableObject per block type code, with their texts, prices and template weapons.
#pragma once

#include "game/data/BuildableObject.h"

#include <cstdint>

// Slots of the table: ids 0 to BUILDABLE_TABLE_SIZE - 1.
inline constexpr int32_t BUILDABLE_TABLE_SIZE = 255;
inline constexpr int32_t FIRST_FACE_ADDON_ID = 1;
inline constexpr int32_t LAST_FACE_ADDON_ID = 4;
inline constexpr int32_t FIRST_BLOCK_ID = 20;
inline constexpr int32_t LAST_BLOCK_ID = 137;

// Entries other catalogues place or refer to.
inline constexpr int32_t ADDON_BLOCK_ARMOR = 1;
inline constexpr int32_t ADDON_LAND_MINE = 2;
inline constexpr int32_t ADDON_DEPTH_CHARGE = 3;
inline constexpr int32_t BLOCK_BARRACKS = 20;
inline constexpr int32_t BLOCK_HIDDEN_MACHINE_GUN = 85;
inline constexpr int32_t BLOCK_BOMB = 86;
inline constexpr int32_t BLOCK_GOBLOCK_GENERATOR = 91;

// The builder's projectile types for turrets.
inline constexpr int32_t PROJECTILE_FLAME = 0;
inline constexpr int32_t PROJECTILE_BULLET = 1;
inline constexpr int32_t PROJECTILE_ROCKET = 9;
inline constexpr int32_t PROJECTILE_SHELL = 19;
inline constexpr int32_t PROJECTILE_MULTIPLE_WARHEAD = 20;
inline constexpr int32_t PROJECTILE_PLASMA = 24;
inline constexpr int32_t PROJECTILE_GAS_CANISTER = 27;

// Destroys every entry and builds the table afresh: at start-up and on every profile load, so
// each entry starts from its built-in unlock state.
void buildBuildableCatalogue();
// The entry of the slot, or null (empty slots, negative ids, ids past the table, no table).
BuildableObject* getBuildableObject(int32_t id);
// The reset of a new game: with clearCounts the built counts are emptied and every entry's
// `enabled` is set from the unrestricted-build flag or its default; always, reloads finish at
// once and weapons are made ready.
void resetBuildableCatalogue(bool clearCounts);
// Destroys every entry and empties the table (the application's shutdown and the tests).
void releaseBuildableCatalogue();
