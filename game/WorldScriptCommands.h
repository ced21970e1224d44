// WorldScriptCommands: input-script commands that show a small world and edit it, added to the
// script command table at start-up:
//   world-preview                              a seeded 16 x 12 x 16 terrain as the world layer
//   world-place CODE X Y Z TEAM PLAYER [FACING] a block made and placed, then turned
//   world-remove X Y Z                         the cell's block removed
//   world-damage X Y Z AMOUNT                  the cell's block damaged (type 0, piercing 0)
//   world-addon X Y Z FACE TYPE TEAM PLAYER    a face add-on attached to a face of the cell's block
//   control-mode N                             the HUD's control mode (6, 8, 9 or 10)
// The edits wait for the next executed turn of the preview; without a preview they are refused
// with a logged line.
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace WorldScriptCommands {

// Adds the world commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace WorldScriptCommands
