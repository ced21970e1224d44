// CorvaneRealtimeClient: the load-balancing client of the realtime game network, with the
// network's own view of the connection (states 0-6) and the connection retries.
//
// States: 0 connecting to the name server, 1 idle on a master server, 2 joining a room, 3 in
// a room, 4 leaving a room, 5 disconnecting, 6 disconnected or failed (the start state).
// Every operation runs on the thread that pumps the network.
#pragma once

#include "libraries/ios/realtime/loadbalancing/Client.h"

#include <cstdint>
#include <string>

class GenericOSPluginRealtimeGameNetwork;

class CorvaneRealtimeClient : public Nexus::LoadBalancing::Client {
public:
    static constexpr int32_t STATE_CONNECTING = 0;
    static constexpr int32_t STATE_IDLE = 1;
    static constexpr int32_t STATE_JOINING = 2;
    static constexpr int32_t STATE_IN_ROOM = 3;
    static constexpr int32_t STATE_LEAVING = 4;
    static constexpr int32_t STATE_DISCONNECTING = 5;
    static constexpr int32_t STATE_DISCONNECTED = 6;
    // Connection attempts in a row before the network is told the service cannot be reached.
    static constexpr int32_t MAX_CONNECT_ATTEMPTS = 3;
    // The attempt count after a connection lost while joining or in a room: the next attempt
    // gives up at once.
    static constexpr int32_t GIVE_UP_ATTEMPTS = 99;
    // The client's log level (warnings).
    static constexpr int DEBUG_LEVEL = 2;

    CorvaneRealtimeClient(GenericOSPluginRealtimeGameNetwork& network, Nexus::LoadBalancing::Listener& listener,
        const std::string& applicationId);

    // Asks for a disconnect; acts at once only while idle on a master server or in a room.
    void disconnect() override;
    // One connection attempt to the name server; false when it was not started (or, after
    // MAX_CONNECT_ATTEMPTS in a row, when the network was told of the failure instead).
    virtual bool connectWithRetries();
    virtual void setState(int32_t newState);
    virtual int32_t getState() const { return state; }

    bool isDisconnectRequested() const { return disconnectRequested; }
    int32_t getConnectAttempts() const { return connectAttempts; }
    int32_t getPreviousState() const { return previousState; }

private:
    bool disconnectRequested = true;
    int32_t connectAttempts = 0;
    int32_t state = STATE_DISCONNECTED;
    int32_t previousState = STATE_DISCONNECTED;
    GenericOSPluginRealtimeGameNetwork& network;
};
