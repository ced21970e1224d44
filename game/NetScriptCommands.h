// NetScriptCommands: the `net` input-script lines, which drive the current game network as the
// multiplayer menus do:
//   net matchmake MIN MAX GROUP [host] [scenario ID]
//                                    a new match game, then matchmaking (with host, the
//                                    host decides the start: the session begins after the
//                                    handshake; with scenario, the match plays that scenario,
//                                    a campaign mission among them)
//   net server NAME | net client NAME  a local session as its server or a client
//   net join                         connects to the first server found
//   net accept                       a server accepts every peer asking to join
//   net begin | net leave            the lobby's start; leaving at the player's request
//   net region CODE                  sets the session name (the realtime service's region)
//   net named NAME MIN MAX GROUP     starts a named matchmaking
#pragma once

#include "engine/platform/InputScriptCommands.h"

namespace NetScriptCommands {

// Adds the commands to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

} // namespace NetScriptCommands
