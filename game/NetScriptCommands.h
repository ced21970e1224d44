// NetScriptCommands: input-script commands that drive the current game network:
//   net region CODE                  sets the session name (the realtime service's region)
//   net named NAME MIN MAX GROUP     starts a named matchmaking
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace NetScriptCommands {

// Adds the commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace NetScriptCommands
