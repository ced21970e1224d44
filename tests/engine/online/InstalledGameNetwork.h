// Installs a test stand-in as the current game network and hands back a reference to it.
#pragma once

#include "engine/online/IGameNetwork.h"

#include <memory>

// The network stays installed (and the reference valid) until the next setGameNetwork,
// resetGameNetwork or resetGameNetworkForTests.
template <typename Network> Network& installGameNetwork()
{
    auto owned = std::make_unique<Network>();
    Network& network = *owned;
    setGameNetwork(std::move(owned));
    return network;
}
