// NPCUnit: a fielded unit of a unit type, and unit creation.
#pragma once

#include <cstdint>
#include <memory>

class NPCUnitType;
class Squad;
class Terrain;
class TerrainCharacter;

// A new unit of the type (a hero for a hero type) for the player (-1 none) in the squad (or
// none), owned by the caller. Without a terrain it is a preview: it takes nothing from the
// synchronised generator or the serial counter. Filled by unit creation; until then none.
std::unique_ptr<TerrainCharacter> createUnitFromType(Terrain* terrain, NPCUnitType* type, int32_t player, Squad* squad);
