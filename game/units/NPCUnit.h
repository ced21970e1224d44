// NPCUnit: a fielded unit or hero made from a catalogue unit type.
//
// Only what the unit info panel needs is declared here; the fielded unit fills the rest.
#pragma once

#include "game/units/TerrainNPC.h"

#include <cstdint>
#include <memory>

class Layout;
class NPCUnitType;
class Squad;
class Terrain;

class NPCUnit : public TerrainNPC {
public:
    using TerrainNPC::TerrainNPC;

    // ---- the unit info panel ----
    // The stat panel of this unit (or of the unit type when given), comparing the values with
    // and without the item when itemId is not -1. The caller owns it. The unit, the type and
    // the synchronised draws are left as they were: every pass reads a preview copy.
    std::unique_ptr<Layout> createInfoPanel(NPCUnitType* unitType, std::int32_t itemId);

    // Equips the catalogue item (with its bonuses when apply is set); filled by the fielded unit.
    virtual void equipItem(std::int32_t itemId, bool apply)
    {
        (void)itemId;
        (void)apply;
    }
};

// A unit of the type for the player, on the terrain (none: a preview) and in the squad (may be
// none). Filled by unit creation.
std::unique_ptr<NPCUnit> createUnitFromType(Terrain* terrain, NPCUnitType* unitType, std::int32_t player, Squad* squad);
