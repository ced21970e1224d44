// NPCHero: a commander's hero on the battlefield.
#pragma once

#include "game/units/TerrainNPC.h"

// filled by the heroes: for now a unit with the hero's class.
class NPCHero : public TerrainNPC {
public:
    using TerrainNPC::TerrainNPC;
};
