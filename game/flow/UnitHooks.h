// The hooks through which the fielded units and the world's spawners and area blocks read the
// game state: the current scenario for the units, and the commanders (their unit types, hero,
// spawning and events) for the world's special blocks.
#pragma once

// Fills the hooks; called with the game state's other hooks.
void installUnitHooks();
