// CorvaneRealtimeListener: the load-balancing client's callbacks for the realtime game network.
// Connection results move the client's state, room results and the room's players reach the
// network, custom events are the match messages (RealtimeMatchEvents.h); every other callback
// (warnings, server errors, lobby statistics, room lists, property changes, web calls, direct
// messages, authentication steps) does nothing.
//
// Everything a callback receives comes from the service or a peer: sizes, numbers and names
// are checked before use and never taken as indices.
#pragma once

#include "libraries/ios/realtime/loadbalancing/Listener.h"

#include <string>

class GenericOSPluginRealtimeGameNetwork;

class CorvaneRealtimeListener : public Nexus::LoadBalancing::Listener {
public:
    explicit CorvaneRealtimeListener(GenericOSPluginRealtimeGameNetwork& network);

    void onDebugOutput(int debugLevel, const Nexus::Common::JString& string) override;

    void onError(int errorCode) override;
    void onClientError(int errorCode) override { (void)errorCode; }
    void onWarning(int warningCode) override { (void)warningCode; }
    void onServerError(int errorCode) override { (void)errorCode; }
    void onPlayerJoined(
        int playerNr, const Nexus::Common::JVector<int>& playernrs, const Nexus::LoadBalancing::Player& player) override;
    void onPlayerLeft(int playerNr, bool isInactive) override;
    void onCustomEvent(int playerNr, Nexus::Common::nByte eventCode, const Nexus::Common::Object& eventContent) override;
    void onConnected(int errorCode, const Nexus::Common::JString& errorString, const Nexus::Common::JString& region,
        const Nexus::Common::JString& cluster) override;
    void onDisconnected() override;
    void onCreateRoomResult(int localPlayerNr, const Nexus::Common::Hashtable& roomProperties,
        const Nexus::Common::Hashtable& playerProperties, int errorCode,
        const Nexus::Common::JString& errorString) override;
    void onJoinOrCreateRoomResult(int localPlayerNr, const Nexus::Common::Hashtable& roomProperties,
        const Nexus::Common::Hashtable& playerProperties, int errorCode,
        const Nexus::Common::JString& errorString) override;
    void onJoinRoomResult(int localPlayerNr, const Nexus::Common::Hashtable& roomProperties,
        const Nexus::Common::Hashtable& playerProperties, int errorCode,
        const Nexus::Common::JString& errorString) override;
    void onJoinRandomRoomResult(int localPlayerNr, const Nexus::Common::Hashtable& roomProperties,
        const Nexus::Common::Hashtable& playerProperties, int errorCode,
        const Nexus::Common::JString& errorString) override;
    void onLeaveRoomResult(int errorCode, const Nexus::Common::JString& errorString) override;
    void onAvailableRegions(const Nexus::Common::JVector<Nexus::Common::JString>& regions,
        const Nexus::Common::JVector<Nexus::Common::JString>& regionServers) override;

    // Reports the player of that service number as having left, as onPlayerLeft does.
    virtual void onPlayerLeftByNumber(int playerNr);

private:
    void onJoinRoomCommon(int errorCode);
    void receiveGameData(int sender, const Nexus::Common::Object& content);
    void receiveRemoval(int sender, const Nexus::Common::Object& content);
    void receiveName(int sender, const Nexus::Common::Object& content);

    GenericOSPluginRealtimeGameNetwork& network;
};
