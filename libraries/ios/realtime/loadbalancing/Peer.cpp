#include "libraries/ios/realtime/loadbalancing/Peer.h"

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"

namespace Nexus::LoadBalancing {

namespace Code = ParameterCode;
namespace RoomKeys = Properties::Room;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::nByte;
using Common::ValueObject;

namespace {

template <class T> Common::Object arrayValue(const JVector<T>& list)
{
    return ValueObject<T>(list.begin(), static_cast<int>(list.getSize()));
}

// The room's initial property table and the option parameters (the room options' part of a room entry).
void putRoomOptions(OperationParameters& parameters, const RoomOptions& options)
{
    Hashtable roomProperties = keepStringKeys(options.getCustomRoomProperties());
    if (!options.getIsOpen())
        roomProperties.put(RoomKeys::IS_OPEN, false);
    if (!options.getIsVisible())
        roomProperties.put(RoomKeys::IS_VISIBLE, false);
    if (options.getMaxPlayers())
        roomProperties.put(RoomKeys::MAX_PLAYERS, options.getMaxPlayers());
    if (options.getDirectMode())
        roomProperties.put(RoomKeys::DIRECT, options.getDirectMode());
    roomProperties.putObject(Common::ValueObject<nByte>(RoomKeys::PROPS_LISTED_IN_LOBBY),
        Internal::stringArray(options.getPropsListedInLobby()));
    parameters.put(Code::ROOM_PROPERTIES, roomProperties);
    parameters.put(Code::ROOM_FLAG_241, true);
    if (options.getLobbyName().length()) {
        parameters.put(Code::LOBBY_NAME, options.getLobbyName());
        if (options.getLobbyType())
            parameters.put(Code::LOBBY_TYPE, options.getLobbyType());
    }
    if (options.getPlayerTtl() > 0 || options.getPlayerTtl() == -1)
        parameters.put(Code::PLAYER_TTL, options.getPlayerTtl());
    if (options.getEmptyRoomTtl() > 0)
        parameters.put(Code::EMPTY_ROOM_TTL, options.getEmptyRoomTtl());
    parameters.put(Code::ROOM_FLAG_232, true);
    if (options.getSuppressRoomEvents())
        parameters.put(Code::SUPPRESS_ROOM_EVENTS, true);
    if (const JVector<JString>* plugins = options.getPlugins())
        parameters.put(Code::PLUGINS, Internal::stringArray(*plugins));
    if (options.getPublishUserID())
        parameters.put(Code::PUBLISH_USER_ID, true);
}

// 210, 225 and the custom-authentication fields of an authentication without a secret.
void putAuthenticationFields(
    OperationParameters& parameters, const AuthenticationValues& values, const JString& regionCode)
{
    if (regionCode.length())
        parameters.put(Code::REGION, regionCode);
    if (values.getUserID().length())
        parameters.put(Code::USER_ID, values.getUserID());
    if (values.getType() == AuthenticationType::NONE)
        return;
    parameters.put(Code::AUTH_TYPE, values.getType());
    if (values.getParameters().length())
        parameters.put(Code::AUTH_PARAMETERS, values.getParameters());
    if (values.getData().getSize())
        parameters.put(Code::AUTH_DATA, arrayValue(values.getData()));
}

} // namespace

Peer::Peer(Realtime::RealtimeListener& listener, nByte connectionProtocol)
    : RealtimePeer(listener, connectionProtocol)
{
}

OperationParameters Peer::roomEntryParameters(
    const RoomOptions* options, const Hashtable& localPlayerProperties, const JVector<JString>& expectedUsers)
{
    OperationParameters parameters;
    const Hashtable playerProperties = keepStringKeys(localPlayerProperties);
    if (playerProperties.getSize())
        parameters.put(Code::PLAYER_PROPERTIES, playerProperties);
    parameters.put(Code::BROADCAST, true);
    if (options)
        putRoomOptions(parameters, *options);
    if (expectedUsers.getSize())
        parameters.put(Code::EXPECTED_USERS, Internal::stringArray(expectedUsers));
    return parameters;
}

OperationRequest Peer::createRoomRequest(const JString& roomName, const RoomOptions& options,
    const Hashtable& localPlayerProperties, const JVector<JString>& expectedUsers)
{
    OperationParameters parameters = roomEntryParameters(&options, localPlayerProperties, expectedUsers);
    if (roomName.length())
        parameters.put(Code::ROOM_NAME, roomName);
    return OperationRequest(OperationCode::CREATE_ROOM, parameters);
}

OperationRequest Peer::joinRoomRequest(const JString& roomName, const RoomOptions& options,
    const Hashtable& localPlayerProperties, bool createIfNotExists, bool rejoin, int cacheSliceIndex,
    const JVector<JString>& expectedUsers)
{
    OperationParameters parameters
        = roomEntryParameters(createIfNotExists ? &options : nullptr, localPlayerProperties, expectedUsers);
    parameters.put(Code::ROOM_NAME, roomName);
    if (createIfNotExists)
        parameters.put(Code::JOIN_MODE, JoinMode::CREATE_IF_NOT_EXISTS);
    else {
        if (rejoin)
            parameters.put(Code::JOIN_MODE, JoinMode::REJOIN_ONLY);
        if (cacheSliceIndex > 0)
            parameters.put(Code::CACHE_SLICE_INDEX, cacheSliceIndex);
    }
    return OperationRequest(OperationCode::JOIN_ROOM, parameters);
}

OperationRequest Peer::joinRandomRoomRequest(const Hashtable& expectedRoomProperties, nByte maxPlayers,
    nByte matchmakingMode, const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter,
    const JVector<JString>& expectedUsers)
{
    OperationParameters parameters;
    Hashtable expected = keepStringKeys(expectedRoomProperties);
    if (maxPlayers)
        expected.put(RoomKeys::MAX_PLAYERS, maxPlayers);
    if (expected.getSize())
        parameters.put(Code::ROOM_PROPERTIES, expected);
    if (matchmakingMode)
        parameters.put(Code::MATCHMAKING_MODE, matchmakingMode);
    if (lobbyName.length()) {
        parameters.put(Code::LOBBY_NAME, lobbyName);
        if (lobbyType)
            parameters.put(Code::LOBBY_TYPE, lobbyType);
    }
    if (sqlLobbyFilter.length())
        parameters.put(Code::DATA, sqlLobbyFilter);
    if (expectedUsers.getSize())
        parameters.put(Code::EXPECTED_USERS, Internal::stringArray(expectedUsers));
    return OperationRequest(OperationCode::JOIN_RANDOM_ROOM, parameters);
}

OperationRequest Peer::authenticateRequest(const JString& appID, const JString& appVersion,
    const AuthenticationValues& authenticationValues, bool lobbyStats, const JString& regionCode)
{
    OperationParameters parameters;
    if (lobbyStats)
        parameters.put(Code::LOBBY_STATS, true);
    if (authenticationValues.getSecret().length()) {
        parameters.put(Code::SECRET, authenticationValues.getSecret());
        return OperationRequest(OperationCode::AUTHENTICATE, parameters);
    }
    parameters.put(Code::APP_ID, appID);
    parameters.put(Code::APP_VERSION, appVersion);
    putAuthenticationFields(parameters, authenticationValues, regionCode);
    return OperationRequest(OperationCode::AUTHENTICATE, parameters);
}

OperationRequest Peer::authenticateOnceRequest(const JString& appID, const JString& appVersion,
    nByte connectionProtocol, nByte encryptionMode, const AuthenticationValues& authenticationValues, bool lobbyStats,
    const JString& regionCode)
{
    OperationParameters parameters;
    parameters.put(Code::APP_ID, appID);
    parameters.put(Code::APP_VERSION, appVersion);
    putAuthenticationFields(parameters, authenticationValues, regionCode);
    if (lobbyStats) {
        Common::Dictionary<Common::Object, Common::Object> options;
        options.put(ValueObject<nByte>(Code::LOBBY_STATS), ValueObject<bool>(true));
        parameters.put(Code::AUTH_OPTIONS, options);
    }
    parameters.put(Code::ENCRYPTION_MODE, encryptionMode);
    parameters.put(Code::CONNECTION_PROTOCOL, connectionProtocol);
    return OperationRequest(OperationCode::AUTHENTICATE_ONCE, parameters);
}

OperationRequest Peer::raiseEventRequest(
    const Common::Object& parameters, nByte eventCode, const RaiseEventOptions& options)
{
    OperationParameters request;
    const nByte caching = options.getEventCaching();
    if (caching >= EventCache::SLICE_INC_INDEX && caching <= EventCache::SLICE_PURGE_UP_TO_INDEX) {
        request.put(Code::EVENT_CACHING, caching);
        if (caching != EventCache::SLICE_INC_INDEX)
            request.put(Code::CACHE_SLICE_INDEX, options.getCacheSliceIndex());
        return OperationRequest(OperationCode::RAISE_EVENT, request);
    }
    request.put(Code::DATA, parameters);
    request.put(Code::EVENT_CODE, eventCode);
    if (caching)
        request.put(Code::EVENT_CACHING, caching);
    if (options.getNumTargetPlayers() > 0)
        request.put(Code::PLAYER_LIST, ValueObject<int>(options.getTargetPlayers(), options.getNumTargetPlayers()));
    else if (options.getInterestGroup())
        request.put(Code::INTEREST_GROUP, options.getInterestGroup());
    else if (options.getReceiverGroup())
        request.put(Code::RECEIVER_GROUP, options.getReceiverGroup());
    if (options.getWebFlags().getHttpForward())
        request.put(Code::WEB_FLAGS, options.getWebFlags().getFlags());
    return OperationRequest(OperationCode::RAISE_EVENT, request);
}

OperationRequest Peer::setPropertiesRequest(
    const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags, const int* playerNr)
{
    OperationParameters parameters;
    parameters.put(Code::PROPERTIES, properties);
    if (playerNr)
        parameters.put(Code::PLAYER_NUMBER, *playerNr);
    parameters.put(Code::BROADCAST, true);
    if (expectedProperties.getSize())
        parameters.put(Code::EXPECTED_PROPERTIES, expectedProperties);
    if (webFlags.getHttpForward())
        parameters.put(Code::WEB_FLAGS, webFlags.getFlags());
    return OperationRequest(OperationCode::SET_PROPERTIES, parameters);
}

OperationRequest Peer::changeGroupsRequest(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd)
{
    OperationParameters parameters;
    if (groupsToRemove)
        parameters.put(Code::GROUPS_TO_REMOVE, arrayValue(*groupsToRemove));
    if (groupsToAdd)
        parameters.put(Code::GROUPS_TO_ADD, arrayValue(*groupsToAdd));
    return OperationRequest(OperationCode::CHANGE_GROUPS, parameters);
}

OperationRequest Peer::lobbyStatsRequest(const JVector<LobbyStatsRequest>& lobbiesToQuery)
{
    OperationParameters parameters;
    if (!lobbiesToQuery.getSize())
        return OperationRequest(OperationCode::LOBBY_STATS, parameters);
    JVector<JString> names;
    JVector<nByte> types;
    for (unsigned int i = 0; i < lobbiesToQuery.getSize(); ++i) {
        names.addElement(lobbiesToQuery.getElementAt(i).getName());
        types.addElement(lobbiesToQuery.getElementAt(i).getType());
    }
    parameters.put(Code::LOBBY_NAME, Internal::stringArray(names));
    parameters.put(Code::LOBBY_TYPE, arrayValue(types));
    return OperationRequest(OperationCode::LOBBY_STATS, parameters);
}

OperationRequest Peer::joinLobbyRequest(const JString& lobbyName, nByte lobbyType)
{
    OperationParameters parameters;
    if (lobbyName.length()) {
        parameters.put(Code::LOBBY_NAME, lobbyName);
        if (lobbyType)
            parameters.put(Code::LOBBY_TYPE, lobbyType);
    }
    return OperationRequest(OperationCode::JOIN_LOBBY, parameters);
}

OperationRequest Peer::leaveRoomRequest(bool willComeBack, bool sendAuthCookie)
{
    OperationParameters parameters;
    if (willComeBack)
        parameters.put(Code::IS_INACTIVE, true);
    if (sendAuthCookie)
        parameters.put(Code::WEB_FLAGS, WebFlags().setSendAuthCookie(true).getFlags());
    return OperationRequest(OperationCode::LEAVE, parameters);
}

bool Peer::opJoinLobby(const JString& lobbyName, nByte lobbyType)
{
    return opCustom(joinLobbyRequest(lobbyName, lobbyType), true);
}

bool Peer::opLeaveLobby()
{
    return opCustom(OperationRequest(OperationCode::LEAVE_LOBBY), true);
}

bool Peer::opCreateRoom(const JString& roomName, const RoomOptions& options, const Hashtable& localPlayerProperties,
    const JVector<JString>& expectedUsers)
{
    return opCustom(createRoomRequest(roomName, options, localPlayerProperties, expectedUsers), true);
}

bool Peer::opJoinRoom(const JString& roomName, const RoomOptions& options, const Hashtable& localPlayerProperties,
    bool createIfNotExists, bool rejoin, int cacheSliceIndex, const JVector<JString>& expectedUsers)
{
    if (!roomName.length())
        return false;
    return opCustom(joinRoomRequest(roomName, options, localPlayerProperties, createIfNotExists, rejoin,
                        cacheSliceIndex, expectedUsers),
        true);
}

bool Peer::opJoinRandomRoom(const Hashtable& expectedRoomProperties, nByte maxPlayers, nByte matchmakingMode,
    const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter, const JVector<JString>& expectedUsers)
{
    return opCustom(joinRandomRoomRequest(expectedRoomProperties, maxPlayers, matchmakingMode, lobbyName, lobbyType,
                        sqlLobbyFilter, expectedUsers),
        true);
}

bool Peer::opLeaveRoom(bool willComeBack, bool sendAuthCookie)
{
    return opCustom(leaveRoomRequest(willComeBack, sendAuthCookie), true);
}

bool Peer::opAuthenticate(const JString& appID, const JString& appVersion, bool encrypted,
    const AuthenticationValues& authenticationValues, bool lobbyStats, const JString& regionCode)
{
    const OperationRequest request
        = authenticateRequest(appID, appVersion, authenticationValues, lobbyStats, regionCode);
    const bool withSecret = authenticationValues.getSecret().length() > 0;
    if (getLogger().getLevel() >= Common::DebugLevel::INFO)
        getLogger().log(Common::DebugLevel::INFO, __FILE__, "opAuthenticate", true, __LINE__, L"%ls",
            Internal::requestText(request).cstr());
    return opCustom(request, true, 0, !withSecret && encrypted);
}

bool Peer::opAuthenticateOnce(const JString& appID, const JString& appVersion, nByte connectionProtocol,
    nByte encryptionMode, const AuthenticationValues& authenticationValues, bool lobbyStats, const JString& regionCode)
{
    const OperationRequest request = authenticateOnceRequest(
        appID, appVersion, connectionProtocol, encryptionMode, authenticationValues, lobbyStats, regionCode);
    if (getLogger().getLevel() >= Common::DebugLevel::INFO)
        getLogger().log(Common::DebugLevel::INFO, __FILE__, "opAuthenticateOnce", true, __LINE__, L"%ls",
            Internal::requestText(request).cstr());
    return opCustom(request, true, 0, true);
}

bool Peer::opFindFriends(const JString* friendsToFind, short numFriendsToFind)
{
    if (!friendsToFind || numFriendsToFind <= 0)
        return false;
    OperationParameters parameters;
    parameters.put(Code::FRIEND_IDS, ValueObject<JString>(friendsToFind, numFriendsToFind));
    return opCustom(OperationRequest(OperationCode::FIND_FRIENDS, parameters), true);
}

bool Peer::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery)
{
    return opCustom(lobbyStatsRequest(lobbiesToQuery), true);
}

bool Peer::opChangeInterestGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd)
{
    return opCustom(changeGroupsRequest(groupsToRemove, groupsToAdd), true);
}

bool Peer::opWebRpcWithoutParameters(const JString& uriPath)
{
    return opWebRpc(uriPath, Common::Object(), false);
}

bool Peer::opGetRegions(bool encrypted, const JString& appID)
{
    OperationParameters parameters;
    parameters.put(Code::APP_ID, appID);
    return opCustom(OperationRequest(OperationCode::GET_REGIONS, parameters), true, 0, encrypted);
}

bool Peer::opSetPropertiesOfPlayer(
    int playerNr, const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
{
    return opCustom(setPropertiesRequest(properties, expectedProperties, webFlags, &playerNr), true);
}

bool Peer::opSetPropertiesOfRoom(
    const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
{
    return opCustom(setPropertiesRequest(properties, expectedProperties, webFlags, nullptr), true);
}

bool Peer::opRaiseEvent(
    bool reliable, const Common::Object& parameters, nByte eventCode, const RaiseEventOptions& options)
{
    const nByte caching = options.getEventCaching();
    const bool cacheCommand = caching >= EventCache::SLICE_INC_INDEX && caching <= EventCache::SLICE_PURGE_UP_TO_INDEX;
    return opCustom(
        raiseEventRequest(parameters, eventCode, options), cacheCommand || reliable, options.getChannelID());
}

bool Peer::opWebRpc(const JString& uriPath, const Common::Object& parameters, bool sendAuthCookie)
{
    OperationParameters request;
    request.put(Code::URI_PATH, uriPath);
    request.put(Code::WEB_RPC_PARAMETERS, parameters);
    if (sendAuthCookie)
        request.put(Code::WEB_FLAGS, WebFlags().setSendAuthCookie(true).getFlags());
    return opCustom(OperationRequest(OperationCode::WEB_RPC, request), true);
}

} // namespace Nexus::LoadBalancing
