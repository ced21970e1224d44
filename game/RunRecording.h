// RunRecording: what a run of the program records and replays for checking lockstep: the
// per-turn state hash after every executed turn, the desync logs of --desync-dir, and the
// executing turn that input scripts' `turn` lines wait for.
#pragma once

#include <string>

namespace RunRecording {

// Installs the turn-loop and script hooks; with a folder, also the desync recorder writing
// there (an unusable folder is logged and records nothing). Before the application starts.
void install(const std::string& desyncDir);
// Closes the desync logs and removes the hooks. After the application has stopped.
void remove();

} // namespace RunRecording
