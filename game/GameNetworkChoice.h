// GameNetworkChoice: installs the game network the launch asked for when the platform plug-ins
// boot (GlobalEvent::bootPlatformPlugins): with `--game-network gamecenter` the Game Center
// network over the GameKit stand-in.
#pragma once

class Event;

namespace GameNetworkChoice {

// The boot step's listener.
void installChosenNetwork(Event* event);

} // namespace GameNetworkChoice
