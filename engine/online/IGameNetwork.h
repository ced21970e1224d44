// IGameNetwork: the match network's interface, in the part the application shell and the game
// data use: signing the local player in, whether a player is signed in or a match runs, and
// the players of the match.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Whether the local player is authenticated; with `allowGuest` a guest log-in counts too.
    virtual bool isLoggedIn(bool allowGuest) const
    {
        (void)allowGuest;
        return false;
    }
    // Whether the platform's game service (achievements, leaderboards) can be reached.
    virtual bool isPlatformAvailable() const { return false; }
    // Whether a networked match runs.
    virtual bool isMatchActive() const { return false; }
    // The local player's id in the match, and the ids of the match's players.
    virtual int32_t localPlayerId() const { return 0; }
    virtual std::vector<int32_t> playerIds() const { return {}; }
    // The channel on which the network posts its events to the game (for example
    // GlobalEvent::localPlayerAuthenticated); it exists whether or not a network is installed.
    static EventDispatcher& events();

    // Reports an achievement's progress (percent, 100 = earned) to the platform's service.
    virtual void reportAchievement(const std::string& idName, double percent)
    {
        (void)idName;
        (void)percent;
    }
};
