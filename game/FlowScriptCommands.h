// FlowScriptCommands: input-script commands that start scenarios and save and load games,
// added to the script command table at start-up:
//   campaign INDEX   the campaign of that index 0-4 becomes the current one (none when absent)
//   scenario ID      a new campaign game, the scenario of that id started, then the battle screen
//   save NAME        the current game saved under the name
//   load ID          the saved game of that id becomes the current one, then the battle screen
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace FlowScriptCommands {

// Adds the game-flow commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace FlowScriptCommands
