// IGameNetwork: the match network's interface, in the part the application shell and the game
// data use: signing the local player in, whether a player is signed in or a match runs, and
// the players of the match; and what the lockstep turn queue asks of it (the match events it
// hears, player look-up by number, leaving the match).
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/online/GamePlayerRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The neutral default has no game service: nothing is authenticated. The match networking
// installs its own.
class IGameNetwork {
public:
    // Events posted on `events()` that the lockstep turn queue listens to.
    static constexpr int32_t MATCH_STARTED = 288; // the match has started: the turn queue resets
    static constexpr int32_t DISCONNECTED_FROM_MATCH = 291; // left an active match; key "reason"

    // Reasons given to `disconnect` by the lockstep turn queue.
    static constexpr int32_t REASON_OUT_OF_SYNC = 2250; // the devices diverged at turn 10 or later
    static constexpr int32_t REASON_OUT_OF_SYNC_EARLY = 2251; // they diverged before turn 10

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

    // --- What the lockstep turn queue and the versus ratings ask of the network ---------------
    // Whether this device is in a match over the internet (not a local session).
    virtual bool isInOnlineMatch() const { return false; }
    // The player with that one-based number (the local one first, then the match players,
    // with `includeLeft` also those that left), or null. The base knows no players.
    virtual const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const
    {
        (void)number;
        (void)includeLeft;
        return nullptr;
    }
    // Leaves the match with a reason; the base is never connected, so there is nothing to leave.
    virtual void disconnect(int32_t reason) { (void)reason; }
    // The per-frame pump of the network's posted events (normally on GlobalEvent::updatePhaseOne)
    // and the per-frame service that sends the frame's packet (normally on
    // GlobalEvent::afterLayersUpdated); the battle step calls both itself while it waits for a
    // turn. The event may be null. The base has nothing to pump or send.
    virtual void processEvents(Event* event) { (void)event; }
    virtual void serviceFrame(Event* event) { (void)event; }

    // With no more players than this left besides this device, a match ends (reason 45).
    int32_t minRemainingPlayers = 1;

    // Reports an achievement's progress (percent, 100 = earned) to the platform's service.
    virtual void reportAchievement(const std::string& idName, double percent)
    {
        (void)idName;
        (void)percent;
    }

    // Accepts the invitation waiting for the local player; the base has none.
    virtual void acceptInvite() { }
    // The name the local player shows to the others in a match.
    virtual void setDisplayName(const std::string& name) { (void)name; }
};

// The match events the network posts on `IGameNetwork::events()` for the application, with
// the keys of their data.
namespace GameNetworkEvent {
inline constexpr int32_t inviteReceived = 286;
inline constexpr int32_t matchStarting = 288;
inline constexpr int32_t matchStarted = 289;
// "data", "dataSize", "playerNumber", "playerId", "host".
inline constexpr int32_t data = 290;
// "reason".
inline constexpr int32_t disconnected = 291;
// "playerGroup".
inline constexpr int32_t invitePlayerGroup = 292;
// "playerId", "name".
inline constexpr int32_t playerDisconnected = 293;
} // namespace GameNetworkEvent

// Reasons a match ends with (the "reason" of GameNetworkEvent::disconnected).
namespace GameNetworkReason {
// Fewer players than the network's minimum remain.
inline constexpr int32_t playersGone = 45;
// The lockstep stalled for longer than its time-out.
inline constexpr int32_t timedOut = 46;
} // namespace GameNetworkReason
