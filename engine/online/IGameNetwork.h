// IGameNetwork: the match network's interface, in the part the application shell uses:
// signing the local player in when the options screen is shown.
#pragma once

// The neutral default has no game service: nothing is authenticated. The match networking
// installs its own.
class IGameNetwork {
public:
    virtual ~IGameNetwork() = default;

    // The installed network, or null.
    static IGameNetwork* instance();
    static void setInstance(IGameNetwork* network);

    // Marks the network as authenticating and asks the game service to sign the local
    // player in; a positive time-out starts the time-out.
    virtual void authenticateLocalPlayer(float timeoutSeconds) { (void)timeoutSeconds; }
};
