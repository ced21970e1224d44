// MenuScriptCommands: the `page` input-script line, which sets the main menu's page as the
// `screen` line sets the screen:
//   page N    the main menu shows page N; asked again every frame until a main menu shows.
//             A page the menu does not have is an error of the script.
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace MenuScriptCommands {

// Adds the command to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace MenuScriptCommands
