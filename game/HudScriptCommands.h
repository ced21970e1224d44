// HudScriptCommands: the input-script command that takes a scripted run straight into a match
// of any game type with its HUD, added to the script command table at start-up:
//   game TYPE ID   a new game of the type 0-3, the scenario of that id 0-27 started, then the
//                  battle screen (asked again each frame while the change is refused)
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace HudScriptCommands {

// Adds the command to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace HudScriptCommands
