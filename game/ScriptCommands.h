// ScriptCommands: the game's own commands for input scripts, added to the script command
// table at start-up: `action TYPE FLAGS P1 P2 P3 P4 P5` files a lockstep action; `net ...` does
// what the multiplayer menus do: `net matchmake MIN MAX GROUP` (a new match game, then
// matchmaking), `net server NAME` and `net client NAME` (local sessions), `net join` (the first
// server found), `net begin` (the lobby's start) and `net leave` (leaving at the player's request).
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace ScriptCommands {

// Adds the game's commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace ScriptCommands
