// ScriptCommands: the game's own commands for input scripts, added to the script command
// table at start-up: `action TYPE FLAGS P1 P2 P3 P4 P5` files a lockstep action;
// `order commander|hero TYPE TARGET P1 P2 P3 P4 P5` (TARGET `none`, `face X Y Z F` or `unit ID`)
// files the local commander's offered action, or the local hero's order, of that type on the
// target (a missing action, hero, block or unit is logged and files nothing). The `net` lines
// are NetScriptCommands'.
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace ScriptCommands {

// Adds the game's commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace ScriptCommands
