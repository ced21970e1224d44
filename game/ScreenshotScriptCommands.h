// ScreenshotScriptCommands: the `screenshot` input-script line, which writes the picture of a
// scripted run's frame:
//   screenshot FILE   the frame the line runs before, once shown, as a PNG file. A relative
//                     FILE is taken inside the data folder, an absolute one as given. A name
//                     with a ".." part (which could leave its folder) or naming a folder is
//                     refused with a log line, and the script goes on.
#pragma once

#include "engine/platform/InputScriptCommands.h"

#include <optional>
#include <string>
#include <string_view>

namespace ScreenshotScriptCommands {

// Where FILE is written for the data folder `dataFolder` (ending in "/"); nothing for a name
// that is refused.
std::optional<std::string> picturePath(std::string_view file, const std::string& dataFolder);

// Adds the command to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace ScreenshotScriptCommands
