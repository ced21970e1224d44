// NPCUnit: the fielded unit, the computer-driven soldier of a squad. Only what the unit AI
// and the heroes' declarations need is declared here; the unit itself (equipment, its think
// step, its shots and death) is built by the unit group.
#pragma once

#include "game/units/TerrainNPC.h"

class NPCUnit : public TerrainNPC {
public:
    using TerrainNPC::TerrainNPC;
};
