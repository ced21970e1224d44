// RunRecording: what a run of the program records and replays for checking lockstep: the
// per-turn state hash after every executed turn, the desync logs of --desync-dir, and the
// executing turn that input scripts' `turn` lines wait for; and the state dump of one turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace RunRecording {

// Installs the turn-loop and script hooks; with a folder, also the desync recorder writing
// there (an unusable folder is logged and records nothing). With a dump turn, every hashed
// field of the state after that turn goes into "state-P-T.txt" in the folder (P the local
// player number, T the turn), or to standard output without one. Before the application
// starts.
void install(const std::string& desyncDir, std::optional<std::int32_t> dumpTurn = std::nullopt);
// The name of a state dump in the desync folder.
std::string stateDumpName(std::int32_t player, std::int32_t turn);
// Closes the desync logs and removes the hooks. After the application has stopped.
void remove();

} // namespace RunRecording
