// Peer: the request side of the load-balancing protocol: one operation per request, each building its parameter
// table and queueing it through the realtime peer with its reliability, channel and encryption.
#pragma once

#include "libraries/ios/realtime/loadbalancing/AuthenticationValues.h"
#include "libraries/ios/realtime/loadbalancing/LobbyStatsRequest.h"
#include "libraries/ios/realtime/loadbalancing/RaiseEventOptions.h"
#include "libraries/ios/realtime/loadbalancing/RoomOptions.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"

namespace Nexus::LoadBalancing {

using Realtime::OperationParameters;
using Realtime::OperationRequest;

// The virtual op methods send requests, while the static builders at the end only make them. Being
// static, a builder needs no Peer, so a request can be made and inspected without a connection.
// The default arguments sit on virtual methods and are taken from the static type at the call, so
// an override that declares other defaults would not apply them when called through a Peer
// reference.
class Peer : public Realtime::RealtimePeer {
public:
    // Not explicit, so a listener alone converts to a Peer over UDP. The listener comes by
    // reference, which leaves no null case to handle.
    Peer(Realtime::RealtimeListener& listener, Common::nByte connectionProtocol = Realtime::ConnectionProtocol::UDP);

    // Without arguments this asks for an empty lobby name with type 0. joinLobbyRequest has no
    // defaults, so its callers must give both.
    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0);
    virtual bool opLeaveLobby();
    // Takes the same four values in the same order as createRoomRequest; just the last two may be
    // left out here.
    virtual bool opCreateRoom(const Common::JString& roomName, const RoomOptions& options,
        const Common::Hashtable& localPlayerProperties = Common::Hashtable(),
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    // False for an empty name. The options go out only with createIfNotExists.
    virtual bool opJoinRoom(const Common::JString& roomName, const RoomOptions& options,
        const Common::Hashtable& localPlayerProperties, bool createIfNotExists, bool rejoin, int cacheSliceIndex,
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    // maxPlayers, matchmakingMode and lobbyType are all one-byte values, so swapped arguments
    // still compile. A caller that wants to set just expectedUsers must write out the six
    // arguments before it.
    virtual bool opJoinRandomRoom(const Common::Hashtable& expectedRoomProperties = Common::Hashtable(),
        Common::nByte maxPlayers = 0, Common::nByte matchmakingMode = 0,
        const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0,
        const Common::JString& sqlLobbyFilter = Common::JString(),
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    // Two bools side by side: opLeaveRoom(true) sets willComeBack and leaves sendAuthCookie false.
    virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    // authenticateRequest has no encrypted parameter, so the flag concerns how the request is sent
    // and not what it holds.
    virtual bool opAuthenticate(const Common::JString& appID, const Common::JString& appVersion, bool encrypted,
        const AuthenticationValues& authenticationValues, bool lobbyStats, const Common::JString& regionCode);
    // Has no encrypted flag, so a caller cannot choose it per call as with opAuthenticate.
    // connectionProtocol and encryptionMode are passed to authenticateOnceRequest instead and
    // belong to building the request.
    virtual bool opAuthenticateOnce(const Common::JString& appID, const Common::JString& appVersion,
        Common::nByte connectionProtocol, Common::nByte encryptionMode,
        const AuthenticationValues& authenticationValues, bool lobbyStats, const Common::JString& regionCode);
    // The array and its length travel separately: friendsToFind must point to at least
    // numFriendsToFind strings. The short count limits one call to 32767 names.
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery);
    // An absent list sends nothing for it; an empty one sends an empty array.
    virtual bool opChangeInterestGroups(
        const Common::JVector<Common::nByte>* groupsToRemove, const Common::JVector<Common::nByte>* groupsToAdd);
    // A separate method because opWebRpc takes its parameters by reference, and a reference cannot
    // say that there are none.
    virtual bool opWebRpcWithoutParameters(const Common::JString& uriPath);
    virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
    // Shares setPropertiesRequest with opSetPropertiesOfRoom; the player number sets the two
    // apart.
    virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties,
        const Common::Hashtable& expectedProperties = Common::Hashtable(), const WebFlags& webFlags = WebFlags());
    virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties,
        const Common::Hashtable& expectedProperties = Common::Hashtable(), const WebFlags& webFlags = WebFlags());
    // reliable is not passed to raiseEventRequest, so the same request can go out either way.
    virtual bool opRaiseEvent(bool reliable, const Common::Object& parameters, Common::nByte eventCode,
        const RaiseEventOptions& options = RaiseEventOptions());
    virtual bool opWebRpc(const Common::JString& uriPath, const Common::Object& parameters, bool sendAuthCookie);

    // The requests the operations send.
    static OperationParameters roomEntryParameters(const RoomOptions* options,
        const Common::Hashtable& localPlayerProperties, const Common::JVector<Common::JString>& expectedUsers);
    // options is a reference here but a pointer in roomEntryParameters, which can thus also be
    // called without room options.
    static OperationRequest createRoomRequest(const Common::JString& roomName, const RoomOptions& options,
        const Common::Hashtable& localPlayerProperties, const Common::JVector<Common::JString>& expectedUsers);
    // createIfNotExists and rejoin are neighbouring bools followed by an int, so a slip in their
    // order still compiles.
    static OperationRequest joinRoomRequest(const Common::JString& roomName, const RoomOptions& options,
        const Common::Hashtable& localPlayerProperties, bool createIfNotExists, bool rejoin, int cacheSliceIndex,
        const Common::JVector<Common::JString>& expectedUsers);
    static OperationRequest joinRandomRoomRequest(const Common::Hashtable& expectedRoomProperties,
        Common::nByte maxPlayers, Common::nByte matchmakingMode, const Common::JString& lobbyName,
        Common::nByte lobbyType, const Common::JString& sqlLobbyFilter,
        const Common::JVector<Common::JString>& expectedUsers);
    static OperationRequest authenticateRequest(const Common::JString& appID, const Common::JString& appVersion,
        const AuthenticationValues& authenticationValues, bool lobbyStats, const Common::JString& regionCode);
    static OperationRequest authenticateOnceRequest(const Common::JString& appID, const Common::JString& appVersion,
        Common::nByte connectionProtocol, Common::nByte encryptionMode,
        const AuthenticationValues& authenticationValues, bool lobbyStats, const Common::JString& regionCode);
    // Takes the event code after the parameters, as opRaiseEvent does, but without a default for
    // the options.
    static OperationRequest raiseEventRequest(
        const Common::Object& parameters, Common::nByte eventCode, const RaiseEventOptions& options);
    // playerNr is a pointer so that the number can be absent, as it is for the room. A player
    // number of 0 therefore stays distinct from no player.
    static OperationRequest setPropertiesRequest(const Common::Hashtable& properties,
        const Common::Hashtable& expectedProperties, const WebFlags& webFlags, const int* playerNr);
    // Pointers keep null apart from an empty list: with nullptr to remove and a list of 2 and 5 to
    // add, just the added groups are sent.
    static OperationRequest changeGroupsRequest(
        const Common::JVector<Common::nByte>* groupsToRemove, const Common::JVector<Common::nByte>* groupsToAdd);
    static OperationRequest lobbyStatsRequest(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery);
    static OperationRequest joinLobbyRequest(const Common::JString& lobbyName, Common::nByte lobbyType);
    static OperationRequest leaveRoomRequest(bool willComeBack, bool sendAuthCookie);
};

} // namespace Nexus::LoadBalancing
