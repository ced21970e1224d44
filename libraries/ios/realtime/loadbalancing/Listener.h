// Listener: the callbacks through which the load-balancing client reports to the application (every one runs on the
// thread that calls Client::service; the defaults do nothing).
#pragma once

#include "libraries/ios/realtime/common/BaseListener.h"
#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/loadbalancing/LobbyStatsResponse.h"
#include "libraries/ios/realtime/peer/OperationRequest.h"
#include "libraries/ios/realtime/peer/OperationResponse.h"

namespace Nexus::LoadBalancing {

class Player;

class Listener : public virtual Common::BaseListener {
public:
    using Data = Common::Dictionary<Common::JString, Common::Object>;

    virtual void onError(int errorCode) { (void)errorCode; }
    virtual void onClientError(int errorCode) { (void)errorCode; }
    virtual void onWarning(int warningCode) { (void)warningCode; }
    virtual void onServerError(int errorCode) { (void)errorCode; }
    virtual void onPlayerJoined(int playerNr, const Common::JVector<int>& playernrs, const Player& player)
    {
        (void)playerNr;
        (void)playernrs;
        (void)player;
    }
    virtual void onPlayerLeft(int playerNr, bool isInactive)
    {
        (void)playerNr;
        (void)isInactive;
    }
    virtual void onCustomEvent(int playerNr, Common::nByte eventCode, const Common::Object& eventContent)
    {
        (void)playerNr;
        (void)eventCode;
        (void)eventContent;
    }
    virtual void onConnected(int errorCode, const Common::JString& errorString, const Common::JString& region,
        const Common::JString& cluster)
    {
        (void)errorCode;
        (void)errorString;
        (void)region;
        (void)cluster;
    }
    virtual void onDisconnected() { }
    virtual void onCreateRoomResult(int localPlayerNr, const Common::Hashtable& roomProperties,
        const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString)
    {
        (void)localPlayerNr;
        (void)roomProperties;
        (void)playerProperties;
        (void)errorCode;
        (void)errorString;
    }
    virtual void onJoinOrCreateRoomResult(int localPlayerNr, const Common::Hashtable& roomProperties,
        const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString)
    {
        (void)localPlayerNr;
        (void)roomProperties;
        (void)playerProperties;
        (void)errorCode;
        (void)errorString;
    }
    virtual void onJoinRoomResult(int localPlayerNr, const Common::Hashtable& roomProperties,
        const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString)
    {
        (void)localPlayerNr;
        (void)roomProperties;
        (void)playerProperties;
        (void)errorCode;
        (void)errorString;
    }
    virtual void onJoinRandomRoomResult(int localPlayerNr, const Common::Hashtable& roomProperties,
        const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString)
    {
        (void)localPlayerNr;
        (void)roomProperties;
        (void)playerProperties;
        (void)errorCode;
        (void)errorString;
    }
    virtual void onLeaveRoomResult(int errorCode, const Common::JString& errorString)
    {
        (void)errorCode;
        (void)errorString;
    }
    virtual void onJoinLobbyResult() { }
    virtual void onLeaveLobbyResult() { }
    virtual void onFindFriendsResult() { }
    virtual void onLobbyStatsResult(const Common::JVector<LobbyStatsResponse>& lobbyStats) { (void)lobbyStats; }
    virtual void onWebRpcResult(int errorCode, const Common::JString& errorString, const Common::JString& uriPath,
        int resultCode, const Data& returnData)
    {
        (void)errorCode;
        (void)errorString;
        (void)uriPath;
        (void)resultCode;
        (void)returnData;
    }
    virtual void onRoomListUpdate() { }
    virtual void onRoomPropertiesChange(const Common::Hashtable& changes) { (void)changes; }
    virtual void onPlayerPropertiesChange(int playerNr, const Common::Hashtable& changes)
    {
        (void)playerNr;
        (void)changes;
    }
    virtual void onAppStatsUpdate() { }
    virtual void onLobbyStatsUpdate(const Common::JVector<LobbyStatsResponse>& lobbyStats) { (void)lobbyStats; }
    virtual void onCacheSliceChanged(int cacheSliceIndex) { (void)cacheSliceIndex; }
    virtual void onMasterClientChanged(int id, int oldID)
    {
        (void)id;
        (void)oldID;
    }
    virtual void onAuthenticationIntermediateStep(const Data& data) { (void)data; }
    virtual void onAvailableRegions(
        const Common::JVector<Common::JString>& regions, const Common::JVector<Common::JString>& regionServers)
    {
        (void)regions;
        (void)regionServers;
    }
    virtual void onSecretReceived(const Common::JString& secret) { (void)secret; }
    virtual void onDirectMessage(const Common::Object& message, int remoteID, bool relay)
    {
        (void)message;
        (void)remoteID;
        (void)relay;
    }
    virtual void onUnhandledOperationResponse(const Realtime::OperationResponse& operationResponse)
    {
        (void)operationResponse;
    }
};

} // namespace Nexus::LoadBalancing
