// TextEntryScriptCommands: the `text` input-script line, which types into the native text field
// that is editing, as a player on a keyboard would:
//   text LINE   the rest of the line (from its first word to its last, at most 512 bytes) is
//               typed into the focused native field, then Enter ends the editing. With no
//               field editing, a log line and nothing else. A longer line is a script error.
#pragma once

#include "engine/platform/InputScriptCommands.h"

#include <cstddef>

namespace TextEntryScriptCommands {

inline constexpr std::size_t maxTypedBytes = 512;

// Adds the command to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace TextEntryScriptCommands
