// createUnitFromType: the one factory of fielded units and heroes. It makes the unit of a
// catalogue unit type for a player, gives it its model, scale and starting equipment, sets
// its combat values by race and rank, and hands it its owner. Without a terrain it makes a
// throw-away preview unit (player -1) that draws nothing from the synchronised generator.
//
// Determinism. With a terrain the draws are, in order: the scale (one per unit, even when
// the type's minimum and maximum are equal), then one give chance per equipment entry that
// gets that far. Game thread only.
#pragma once

#include <cstdint>
#include <memory>

class NPCUnit;
class NPCUnitType;
class Squad;
class Terrain;

// Race table values the factory writes.
inline constexpr float RACE_HOVER_OFFSET = -10.0f;
inline constexpr float RACE_HOVER_LOW = -18.0f;
inline constexpr int32_t HOVERLESS_BLOCKBOT_TYPE = 20;

// The new unit, owned by the caller (in a match it also stands in the terrain's character
// list from construction on); null only without a type.
std::unique_ptr<NPCUnit> createUnitFromType(
    Terrain* terrain, const NPCUnitType* type, int32_t playerNumber, Squad* squad);
