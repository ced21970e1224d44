#include "libraries/ios/realtime/loadbalancing/Client.h"

#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "libraries/ios/realtime/peer/StatusCode.h"

#include <algorithm>

#define CLIENT_LOG(level, ...)                                                                                         \
    mLogger.log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::LoadBalancing {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::nByte;
namespace RoomKeys = Properties::Room;
namespace PlayerKeys = Properties::Player;

Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol,
    bool useLobbyStats, nByte regionSelectionMode, bool useAlternativePorts)
    : mPeer(std::make_unique<Peer>(*this, connectionProtocol))
    , mListener(listener)
    , mLogger(Common::DebugLevel::WARNING)
    , mAppVersion(appVersion)
    , mAppID(applicationID)
    , mConnectID(applicationID.replace(JString(L"-"), JString()))
    , mUseLobbyStats(useLobbyStats)
    , mRegionSelectionMode(regionSelectionMode)
    , mConnectionProtocol(connectionProtocol)
    , mUseAlternativePorts(useAlternativePorts)
{
    mLogger.setListener(this);
    mPuncherClient = std::make_unique<Internal::PuncherClient>(*this, listener, mLogger);
}

Client::~Client()
{
    // The puncher relays through the peer and asks for the local player: it goes first.
    mPuncherClient.reset();
    getMutableRoomFactory().destroy(mCurrentRoom);
    mCurrentRoom = nullptr;
    getMutablePlayerFactory().destroy(mLocalPlayer);
    mLocalPlayer = nullptr;
    clearRoomList();
    mPeer.reset();
}

void Client::onDebugOutput(int debugLevel, const JString& string)
{
    mListener.onDebugOutput(debugLevel, string);
}

const PortTable& Client::ports() const
{
    if (mConnectionProtocol == Realtime::ConnectionProtocol::TCP)
        return TCP_PORTS;
    return mUseAlternativePorts ? UDP_ALTERNATIVE_PORTS : UDP_PORTS;
}

JString Client::serverAddressFor(const JString& address, nByte serverType) const
{
    const unsigned short port = serverType == ServerType::NAME_SERVER ? ports().nameServer : ports().master;
    const bool dotted = address.indexOf(L'.') >= 0;
    const bool localhost = address.indexOf(JString(L"localhost")) >= 0;
    if (!dotted && !localhost) {
        const int bracket = address.indexOf(L']');
        if (bracket >= 0 && address.indexOf(L':', static_cast<unsigned int>(bracket)) >= 0)
            return address;
        JString result(L"[");
        result += address;
        result += L"]:";
        result += port;
        return result;
    }
    if (address.indexOf(L':') >= 0)
        return address;
    JString result(address);
    result += L":";
    result += port;
    return result;
}

JString Client::rewritePort(const JString& address, unsigned short from, unsigned short to) const
{
    if (!mUseAlternativePorts)
        return address;
    // Only a port that is exactly `from`: ":50551" is another port and stays.
    JString pattern(L":");
    pattern += from;
    JString result;
    unsigned int start = 0;
    for (int found = address.indexOf(pattern); found >= 0; found = address.indexOf(pattern, start)) {
        const unsigned int end = static_cast<unsigned int>(found) + pattern.length();
        result += address.substring(start, static_cast<unsigned int>(found));
        const Common::EG_CHAR next = end < address.length() ? address.charAt(end) : L'\0';
        if (next >= L'0' && next <= L'9')
            result += pattern;
        else {
            result += L":";
            result += to;
        }
        start = end;
    }
    result += address.substring(start);
    return result;
}

bool Client::connect(const AuthenticationValues& authenticationValues, const JString& username,
    const JString& serverAddress, nByte serverType)
{
    if (!mPeer->connect(serverAddressFor(serverAddress, serverType), mConnectID))
        return false;
    const JString previousUserID = mAuthenticationValues.getUserID();
    mAuthenticationValues = authenticationValues;
    if (!authenticationValues.getUserID().length())
        mAuthenticationValues.setUserID(previousUserID);
    getLocalPlayer().setName(username);
    if (serverType == ServerType::MASTER_SERVER)
        mMasterServerAddress = serverAddress;
    setState(serverType == ServerType::MASTER_SERVER ? ClientState::CONNECTING_TO_MASTER
                                                     : ClientState::CONNECTING_TO_NAME_SERVER);
    return true;
}

void Client::disconnect()
{
    setState(ClientState::DISCONNECTING);
    mPeer->disconnect();
}

void Client::service(bool dispatchIncomingCommands)
{
    mPeer->service(dispatchIncomingCommands);
    mPuncherClient->service();
}

void Client::serviceBasic()
{
    mPeer->serviceBasic();
    mPuncherClient->service();
}

bool Client::opCustom(
    const Realtime::OperationRequest& operationRequest, bool sendReliable, nByte channelID, bool encrypt)
{
    return mPeer->opCustom(operationRequest, sendReliable, channelID, encrypt);
}

bool Client::sendOutgoingCommands()
{
    return mPeer->sendOutgoingCommands();
}

bool Client::sendAcksOnly()
{
    return mPeer->sendAcksOnly();
}

bool Client::dispatchIncomingCommands()
{
    return mPeer->dispatchIncomingCommands();
}

void Client::fetchServerTimestamp()
{
    mPeer->fetchServerTimestamp();
}

void Client::resetTrafficStats()
{
    mPeer->resetTrafficStats();
}

void Client::resetTrafficStatsMaximumCounters()
{
    mPeer->resetTrafficStatsMaximumCounters();
}

JString Client::vitalStatsToString(bool all) const
{
    return mPeer->vitalStatsToString(all);
}

bool Client::setDebugOutputLevel(int debugLevel)
{
    if (!mLogger.setLevel(debugLevel))
        return false;
    return mPeer->setDebugOutputLevel(debugLevel);
}

bool Client::refuse(const char* function, const Common::EG_CHAR* text) const
{
    mLogger.log(Common::DebugLevel::ERROR, __FILE__, function, true, __LINE__, L"%ls", text);
    return false;
}

bool Client::opJoinLobby(const JString& lobbyName, nByte lobbyType)
{
    if (mState == ClientState::JOINED || mState == ClientState::IN_LOBBY)
        return refuse("opJoinLobby", L"already in a room");
    mLobbyJoinMarker = LobbyJoinMarker::BY_APPLICATION;
    return mPeer->opJoinLobby(lobbyName, lobbyType);
}

bool Client::opLeaveLobby()
{
    if (mState != ClientState::IN_LOBBY)
        return refuse("opLeaveLobby", L"lobby isn't currently joined");
    return opCustom(Realtime::OperationRequest(OperationCode::LEAVE_LOBBY), true, 0, false);
}

bool Client::sendRoomEntry(const Realtime::OperationRequest& request, bool viaPeer)
{
    // The local name goes into the player properties (249), into a table of its own when there is none.
    if (!mLocalPlayer || !mLocalPlayer->getName().length())
        return viaPeer ? mPeer->opCustom(request, true) : opCustom(request, true, 0, false);
    Realtime::OperationParameters parameters = request.getParameters();
    Hashtable players = Internal::valueOf<Hashtable>(parameters.getValue(ParameterCode::PLAYER_PROPERTIES));
    players.put(PlayerKeys::PLAYER_NAME, mLocalPlayer->getName());
    parameters.put(ParameterCode::PLAYER_PROPERTIES, players);
    const Realtime::OperationRequest named(request.getOperationCode(), parameters);
    return viaPeer ? mPeer->opCustom(named, true) : opCustom(named, true, 0, false);
}

MutableRoom* Client::makeRoomFromOptions(
    const JString& name, const RoomOptions& options, const JVector<JString>& expectedUsers)
{
    Hashtable properties = keepStringKeys(options.getCustomRoomProperties());
    properties.put(RoomKeys::IS_OPEN, options.getIsOpen());
    properties.put(RoomKeys::IS_VISIBLE, options.getIsVisible());
    properties.put(RoomKeys::MAX_PLAYERS, options.getMaxPlayers());
    if (options.getDirectMode())
        properties.put(RoomKeys::DIRECT, options.getDirectMode());
    return getMutableRoomFactory().create(name, properties, this, options.getPropsListedInLobby(),
        options.getPlayerTtl(), options.getEmptyRoomTtl(), options.getSuppressRoomEvents(), options.getPlugins(),
        options.getPublishUserID(), expectedUsers);
}

void Client::replaceCurrentRoom(MutableRoom* room)
{
    if (mLocalPlayer && mCurrentRoom && mLocalPlayer->getRoom() == mCurrentRoom)
        mLocalPlayer->setRoom(room);
    getMutableRoomFactory().destroy(mCurrentRoom);
    mCurrentRoom = room;
}

void Client::replaceLocalPlayer(int number)
{
    Hashtable properties = mLocalPlayer ? mLocalPlayer->getCustomProperties() : Hashtable();
    properties.put(PlayerKeys::PLAYER_NAME, mLocalPlayer ? mLocalPlayer->getName() : JString());
    properties.put(PlayerKeys::USER_ID, mAuthenticationValues.getUserID());
    MutablePlayer* player = getMutablePlayerFactory().create(number, properties, mCurrentRoom, this);
    if (mCurrentRoom && mLocalPlayer)
        mCurrentRoom->forgetPlayer(mLocalPlayer);
    getMutablePlayerFactory().destroy(mLocalPlayer);
    mLocalPlayer = player;
}

RoomOptions Client::optionsToSend(const RoomOptions& options) const
{
    // The master server gets neither the custom properties nor the lobby list; the game server gets them all.
    RoomOptions sent = options;
    if (!ClientState::isOnGameServer(mState))
        sent.setCustomRoomProperties(Hashtable()).setPropsListedInLobby(JVector<JString>());
    return sent;
}

Hashtable Client::playerPropertiesToSend()
{
    return ClientState::isOnGameServer(mState) ? getLocalPlayer().getCustomProperties() : Hashtable();
}

bool Client::opCreateRoom(const JString& gameID, const RoomOptions& options, const JVector<JString>& expectedUsers)
{
    if (mState == ClientState::JOINED)
        return refuse("opCreateRoom", L"already in a gameroom");
    const RoomOptions sent = optionsToSend(options);
    const Hashtable players = playerPropertiesToSend();
    mRoomName = gameID;
    if (!sendRoomEntry(Peer::createRoomRequest(gameID, sent, players, expectedUsers), false))
        return false;
    replaceCurrentRoom(makeRoomFromOptions(gameID, options, expectedUsers));
    if (mState != ClientState::ENTERING_ROOM)
        mCachedJoinType = JoinType::CREATE_ROOM;
    return true;
}

bool Client::opJoinOrCreateRoom(
    const JString& gameID, const RoomOptions& options, int cacheSliceIndex, const JVector<JString>& expectedUsers)
{
    if (mState == ClientState::JOINED)
        return refuse("opJoinOrCreateRoom", L"already in a gameroom");
    if (!gameID.length())
        return false;
    const bool onGameServer = ClientState::isOnGameServer(mState);
    const RoomOptions sent = optionsToSend(options);
    const Hashtable players = playerPropertiesToSend();
    mRoomName = gameID;
    const Realtime::OperationRequest request
        = Peer::joinRoomRequest(gameID, sent, players, true, false, onGameServer ? cacheSliceIndex : 0, expectedUsers);
    if (!sendRoomEntry(request, false))
        return false;
    replaceCurrentRoom(makeRoomFromOptions(gameID, options, expectedUsers));
    mCacheSliceIndex = cacheSliceIndex;
    if (mState != ClientState::ENTERING_ROOM)
        mCachedJoinType = JoinType::JOIN_OR_CREATE_ROOM;
    return true;
}

bool Client::opJoinRoom(const JString& gameID, bool rejoin, int cacheSliceIndex, const JVector<JString>& expectedUsers)
{
    if (mState == ClientState::JOINED)
        return refuse("opJoinRoom", L"already in a gameroom");
    if (!gameID.length())
        return false;
    const bool onGameServer = ClientState::isOnGameServer(mState);
    const Hashtable players = playerPropertiesToSend();
    mRoomName = gameID;
    const Realtime::OperationRequest request = Peer::joinRoomRequest(
        gameID, RoomOptions(), players, false, rejoin, onGameServer ? cacheSliceIndex : 0, expectedUsers);
    if (!sendRoomEntry(request, false))
        return false;
    replaceCurrentRoom(getMutableRoomFactory().create(
        gameID, Hashtable(), this, JVector<JString>(), 0, 0, false, nullptr, false, expectedUsers));
    mRejoin = rejoin;
    mCacheSliceIndex = cacheSliceIndex;
    if (mState != ClientState::ENTERING_ROOM)
        mCachedJoinType = JoinType::JOIN_ROOM;
    return true;
}

bool Client::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode,
    const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter, const JVector<JString>& expectedUsers)
{
    if (mState == ClientState::JOINED)
        return refuse("opJoinRandomRoom", L"already in a gameroom");
    const Realtime::OperationRequest request = Peer::joinRandomRoomRequest(
        customRoomProperties, maxPlayers, matchmakingMode, lobbyName, lobbyType, sqlLobbyFilter, expectedUsers);
    if (!sendRoomEntry(request, true))
        return false;
    replaceCurrentRoom(getMutableRoomFactory().create(JString(), keepStringKeys(customRoomProperties), this,
        JVector<JString>(), 0, 0, false, nullptr, false, expectedUsers));
    if (mState != ClientState::ENTERING_ROOM)
        mCachedJoinType = JoinType::JOIN_RANDOM_ROOM;
    return true;
}

bool Client::opLeaveRoom(bool willComeBack, bool sendAuthCookie)
{
    if (mState != ClientState::JOINED)
        return refuse("opLeaveRoom", L"no gameroom is currently joined");
    if (!mPeer->opLeaveRoom(willComeBack, sendAuthCookie))
        return false;
    setState(ClientState::LEAVING_ROOM);
    return true;
}

bool Client::opFindFriends(const JString* friendsToFind, short numFriendsToFind)
{
    if (ClientState::isOnGameServer(mState) || mFriendQueryPending)
        return false;
    mFriendQueryIDs = JVector<JString>();
    for (short i = 0; friendsToFind && i < numFriendsToFind; ++i)
        mFriendQueryIDs.addElement(friendsToFind[i]);
    mFriendQueryPending = mPeer->opFindFriends(friendsToFind, numFriendsToFind);
    return mFriendQueryPending;
}

bool Client::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery)
{
    if (ClientState::isOnGameServer(mState))
        return refuse("opLobbyStats", L"lobby stats can't be retrieved while being inside a game room");
    mLobbyStatsRequest = lobbiesToQuery;
    return mPeer->opLobbyStats(lobbiesToQuery);
}

bool Client::opChangeInterestGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd)
{
    if (mState != ClientState::JOINED)
        return false;
    return mPeer->opChangeInterestGroups(groupsToRemove, groupsToAdd);
}

void Client::continueAuthentication(const AuthenticationValues& authenticationValues)
{
    if (mState != ClientState::WAITING_FOR_AUTH_STEP)
        return;
    setState(ClientState::CONNECTED_TO_NAME_SERVER);
    mAuthenticationValues = authenticationValues;
    authenticate();
}

bool Client::opWebRpcWithoutParameters(const JString& uriPath)
{
    return mPeer->opWebRpcWithoutParameters(uriPath);
}

bool Client::selectRegion(const JString& selectedRegion)
{
    if (mRegionSelectionMode != RegionSelectionMode::SELECT)
        return refuse("selectRegion",
            L"this function should only be called, when you have explicitly specified in the constructor to use "
            L"RegionSelectionMode::SELECT.");
    mSelectedRegion = selectedRegion;
    authenticate();
    return true;
}

bool Client::reconnectAndRejoin()
{
    if (!mGameServerAddress.length())
        return refuse("reconnectAndRejoin", L"No gameserver address known.");
    CLIENT_LOG(INFO, L"");
    setState(ClientState::CONNECTING_TO_GAME_SERVER);
    mRejoin = true;
    if (!mPeer->connect(mGameServerAddress, mConnectID))
        return false;
    mCachedJoinType = JoinType::JOIN_ROOM;
    return true;
}

bool Client::opSetPropertiesOfPlayer(
    int playerNr, const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
{
    if (mState != ClientState::JOINED)
        return false;
    return mPeer->opSetPropertiesOfPlayer(playerNr, properties, expectedProperties, WebFlags(webFlags));
}

bool Client::opSetPropertiesOfRoom(
    const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
{
    if (mState != ClientState::JOINED)
        return false;
    return mPeer->opSetPropertiesOfRoom(properties, expectedProperties, WebFlags(webFlags));
}

bool Client::opRaiseEvent(
    bool reliable, const Common::Object& parameters, nByte eventCode, const RaiseEventOptions& options)
{
    return mPeer->opRaiseEvent(reliable, parameters, eventCode, options);
}

bool Client::opRaiseEvent(bool reliable, int parameter, nByte eventCode, const RaiseEventOptions& options)
{
    return mPeer->opRaiseEvent(reliable, Common::ValueObject<int>(parameter), eventCode, options);
}

bool Client::opRaiseEvent(
    bool reliable, const nByte* bytes, int size, nByte eventCode, const RaiseEventOptions& options)
{
    return mPeer->opRaiseEvent(reliable, Common::ValueObject<nByte>(bytes, size), eventCode, options);
}

Room* Client::createRoomObject(const JString& name, const Hashtable& properties)
{
    return newLoadBalancingRoom(name, properties);
}

void Client::destroyRoomObject(const Room* room)
{
    deleteLoadBalancingRoom(room);
}

Internal::MutablePlayerFactory& Client::getMutablePlayerFactory() const
{
    static Internal::MutablePlayerFactory factory;
    return factory;
}

Internal::MutableRoomFactory& Client::getMutableRoomFactory() const
{
    static Internal::MutableRoomFactory factory;
    return factory;
}

MutableRoom& Client::getCurrentRoom()
{
    if (!mCurrentRoom)
        mCurrentRoom = getMutableRoomFactory().create(
            JString(), Hashtable(), this, JVector<JString>(), 0, 0, false, nullptr, false, JVector<JString>());
    return *mCurrentRoom;
}

MutablePlayer& Client::getLocalPlayer()
{
    if (!mLocalPlayer) {
        Hashtable properties;
        properties.put(PlayerKeys::USER_ID, mAuthenticationValues.getUserID());
        mLocalPlayer = getMutablePlayerFactory().create(-1, properties, mCurrentRoom, this);
    }
    return *mLocalPlayer;
}

void Client::onMasterClientChanged(int id, int oldID)
{
    if (mCurrentRoom && mCurrentRoom->getDirectMode() == DirectMode::MASTER_TO_ALL
        && id != getLocalPlayer().getNumber())
        mPuncherClient->startPunch(id);
    mListener.onMasterClientChanged(id, oldID);
}

void Client::authenticate()
{
    mPeer->opAuthenticate(mAppID, mAppVersion, !mAuthenticationValues.getSecret().length(), mAuthenticationValues,
        mUseLobbyStats, mSelectedRegion);
}

void Client::joinLobbyAutomatically()
{
    mLobbyJoinMarker = LobbyJoinMarker::AUTOMATIC;
    mPeer->opJoinLobby();
}

RoomOptions Client::optionsFromCurrentRoom() const
{
    const MutableRoom& room = *mCurrentRoom;
    return RoomOptions(room.getIsVisible(), room.getIsOpen(), room.getMaxPlayers(), room.getCustomProperties(),
        room.getPropsListedInLobby(), JString(), 0, room.getPlayerTtl(), room.getEmptyRoomTtl(),
        room.getSuppressRoomEvents(), room.getPlugins(), room.getPublishUserID(), room.getDirectMode());
}

void Client::repeatRoomEntry()
{
    const JVector<JString> expectedUsers = getCurrentRoom().getExpectedUsers();
    switch (mCachedJoinType) {
    case JoinType::JOIN_RANDOM_ROOM:
        opJoinRoom(mRoomName, false, 0, expectedUsers);
        break;
    case JoinType::JOIN_ROOM:
        opJoinRoom(mRoomName, mRejoin, mCacheSliceIndex, expectedUsers);
        break;
    case JoinType::JOIN_OR_CREATE_ROOM:
        opJoinOrCreateRoom(mRoomName, optionsFromCurrentRoom(), mCacheSliceIndex, expectedUsers);
        break;
    case JoinType::CREATE_ROOM:
        opCreateRoom(mRoomName, optionsFromCurrentRoom(), expectedUsers);
        break;
    default:
        CLIENT_LOG(ERROR, L"unexpected cached join type value");
        break;
    }
}

void Client::connectToServer(const JString& address, int nextState)
{
    if (mPeer->connect(address, mConnectID)) {
        setState(nextState);
        return;
    }
    // A server-given address the peer cannot use ends the flow as a failed connect.
    CLIENT_LOG(ERROR, L"connect to the server address given by the previous server failed");
    mListener.onError(Realtime::StatusCode::CONNECT_FAILED);
    setState(ClientState::DISCONNECTED);
}

void Client::handleConnectionFlowError(int oldState, int errorCode, const JString& errorString)
{
    if (ClientState::isFailureOnGameServer(oldState)) {
        mStoredErrorCode = errorCode;
        mStoredErrorString = errorString;
        setState(ClientState::LEAVING_GAME_SERVER);
        mPeer->disconnect();
        return;
    }
    setState(ClientState::DISCONNECTING);
    mPeer->disconnect();
    mListener.onConnected(errorCode, errorString, JString(), JString());
}

void Client::reportRoomResult(nByte joinType, int localPlayerNr, const Hashtable& roomProperties,
    const Hashtable& playerProperties, int errorCode, const JString& errorString)
{
    switch (joinType) {
    case JoinType::JOIN_RANDOM_ROOM:
        mListener.onJoinRandomRoomResult(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JOIN_ROOM:
        mListener.onJoinRoomResult(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JOIN_OR_CREATE_ROOM:
        mListener.onJoinOrCreateRoomResult(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::CREATE_ROOM:
        mListener.onCreateRoomResult(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
        break;
    default:
        CLIENT_LOG(ERROR, L"unexpected cached join type value");
        break;
    }
}

void Client::onConnectToMasterFinished(bool comingFromGameServer)
{
    if (!comingFromGameServer) {
        mListener.onConnected(0, JString(), mSelectedRegion, mCluster);
        return;
    }
    if (!mStoredErrorCode) {
        mListener.onLeaveRoomResult(0, JString());
        return;
    }
    const int code = mStoredErrorCode;
    const JString text = mStoredErrorString;
    mStoredErrorCode = 0;
    mStoredErrorString = JString();
    reportRoomResult(mCachedJoinType, 0, Hashtable(), Hashtable(), code, text);
}

bool Client::pingBestRegion(unsigned int pingsPerRegion)
{
    CLIENT_LOG(INFO, L"");
    mPingResults = JVector<JVector<unsigned int>>();
    for (unsigned int i = 0; i < mRegionServers.getSize(); ++i) {
        mPeer->pingServer(mRegionServers.getElementAt(i), pingsPerRegion);
        mPingResults.addElement(JVector<unsigned int>(pingsPerRegion, 1));
    }
    mPingsPerRegion = pingsPerRegion;
    mPingInProgress = true;
    return true;
}

void Client::onPingResponse(const JString& address, unsigned int pingMs)
{
    if (!mPingInProgress)
        return;
    const unsigned int regions = std::min(mRegionServers.getSize(), mPingResults.getSize());
    for (unsigned int i = 0; i < regions; ++i)
        if (mRegionServers.getElementAt(i) == address)
            mPingResults.getElementAt(i).addElement(pingMs);
    for (unsigned int i = 0; i < mPingResults.getSize(); ++i)
        if (mPingResults.getElementAt(i).getSize() < mPingsPerRegion)
            return;
    finishRegionPing();
}

void Client::finishRegionPing()
{
    mPingInProgress = false;
    const unsigned int regions = std::min(mAvailableRegions.getSize(), mPingResults.getSize());
    unsigned int best = 0;
    unsigned int bestAverage = 0;
    for (unsigned int i = 0; i < regions; ++i) {
        unsigned int sum = 0;
        for (unsigned int j = 0; j < mPingsPerRegion; ++j)
            sum += mPingResults.getElementAt(i).getElementAt(j);
        const unsigned int average = mPingsPerRegion ? sum / mPingsPerRegion : 0;
        if (i == 0 || average < bestAverage) {
            best = i;
            bestAverage = average;
        }
    }
    mPingResults = JVector<JVector<unsigned int>>();
    if (!regions)
        return;
    mBestRegion = mAvailableRegions.getElementAt(best);
    mSelectedRegion = mBestRegion;
    authenticate();
}

void Client::chooseRegion()
{
    if (!mAvailableRegions.getSize()) {
        // Without a region there is nothing to authenticate for: the connect has failed, and the
        // application hears it as it hears any other failure of the flow.
        CLIENT_LOG(ERROR, L"the name server returned no region; the connect fails");
        handleConnectionFlowError(
            mState, Realtime::StatusCode::CONNECT_FAILED, JString(L"the name server returned no region"));
        return;
    }
    switch (mRegionSelectionMode) {
    case RegionSelectionMode::SELECT:
        mListener.onAvailableRegions(mAvailableRegions, mRegionServers);
        return;
    case RegionSelectionMode::BEST:
        if (mBestRegion.length()) {
            mSelectedRegion = mBestRegion;
            authenticate();
        } else
            pingBestRegion(DEFAULT_PINGS_PER_REGION);
        return;
    default:
        mSelectedRegion = mAvailableRegions.getElementAt(0);
        authenticate();
        return;
    }
}

} // namespace Nexus::LoadBalancing
