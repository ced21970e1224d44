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
// The two target lights stand past the numbered run of blocks: hidden entries that carry only
// the weapon the lights read (their range and the reach of their terrain light).
inline constexpr int32_t BLOCK_PLACE_TARGET_LIGHT = 140;
inline constexpr int32_t BLOCK_FOLLOW_TARGET_LIGHT = 141;
// How far a target light shines: 8 cells. It is the range the light's refusals are meant for
// (a face 30 cells away is too far for it), and keeps the light a searchlight of the ground
// around it rather than of the whole field.
inline constexpr float TARGET_LIGHT_RANGE = 400.0f;
// The reach of a target light's terrain light: a spot of three cells around the lit cell. The
// following light loses 0.3 of its intensity a cell, so it is dark past 3.3 cells anyway; the
// place light fades linearly over the same three cells.
inline constexpr float TARGET_LIGHT_REACH = 150.0f;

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
