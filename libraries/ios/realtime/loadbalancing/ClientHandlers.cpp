// The receiving half of Client: operation responses, events and status changes. Every parameter is outside input:
// one absent or of another type reads as 0, an empty string or table, or an empty array.
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "libraries/ios/realtime/peer/PeerBase.h"
#include "libraries/ios/realtime/peer/StatusCode.h"

#include <algorithm>

// The lines of the receiving half name the client's source file, like those of the rest of Client.
#define CLIENT_LOG(level, ...)                                                                                         \
    mLogger.log(::Nexus::Common::DebugLevel::level, CLIENT_SOURCE, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::LoadBalancing {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::nByte;
using Internal::arrayOf;
using Internal::valueOf;
using Realtime::EventData;
using Realtime::OperationParameters;
using Realtime::OperationResponse;
namespace Code = ParameterCode;
namespace Status = Realtime::StatusCode;
namespace PlayerKeys = Properties::Player;

namespace {

constexpr const char* CLIENT_SOURCE = "Client.cpp";

// getValue() gives a null pointer for an absent code, which valueOf() turns into the default for
// T. A handler that must tell an absent value from a 0 or an empty string tests getValue() itself,
// as applyServerIdentity() does.
template <class T> T parameter(const OperationParameters& parameters, nByte code)
{
    return valueOf<T>(parameters.getValue(code));
}

template <class T> JVector<T> arrayParameter(const OperationParameters& parameters, nByte code)
{
    return arrayOf<T>(parameters.getValue(code));
}

// Guards parallel arrays of unequal length: with three names and two peer counts, index 2 yields
// the fallback instead of reading past the end.
template <class T> T elementOr(const JVector<T>& list, unsigned int index, T fallback)
{
    return index < list.getSize() ? list.getElementAt(index) : fallback;
}

// Passes the length along, so the map key covers the whole text even if it contains a null
// character.
std::wstring key(const JString& text)
{
    return std::wstring(text.cstr(), text.length());
}

} // namespace

// Logs the response, takes out a secret if there is one, then hands over to one handler by
// operation code. Codes without a case go to the listener unchanged.
void Client::onOperationResponse(const OperationResponse& response)
{
    const OperationParameters& parameters = response.getParameters();
    // The text is built only when a line of its level is written.
    const int responseLevel = response.getReturnCode() ? Common::DebugLevel::ERROR : Common::DebugLevel::INFO;
    if (mLogger.getLevel() >= responseLevel)
        mLogger.log(responseLevel, CLIENT_SOURCE, "onOperationResponse", true, __LINE__, L"%ls",
            Internal::responseText(response).cstr());
    // Comes before the switch because a secret may accompany any operation, and the handler chosen
    // below should already find it stored. The return code is not consulted, so a secret in a
    // failed response is kept too.
    if (parameters.getValue(Code::SECRET))
        handleSecret(response);
    switch (response.getOperationCode()) {
    case OperationCode::WEB_RPC:
        return handleWebRpc(response);
    case OperationCode::GET_REGIONS:
        return handleGetRegions(response);
    case OperationCode::LOBBY_STATS:
        return handleLobbyStats(response);
    case OperationCode::FIND_FRIENDS:
        return handleFindFriends(response);
    case OperationCode::JOIN_RANDOM_ROOM:
        return handleJoinRandomOnMaster(response);
    case OperationCode::JOIN_ROOM:
    case OperationCode::CREATE_ROOM:
        // On the master server, success merely yields the address of the game server; on the game
        // server, it means the room has been entered.
        if (ClientState::isOnGameServer(mState))
            return handleRoomEntryOnGameServer(response);
        return handleRoomEntryOnMaster(response);
    case OperationCode::LEAVE_LOBBY:
        setState(ClientState::AUTHENTICATED_ON_MASTER);
        return mListener.onLeaveLobbyResult();
    case OperationCode::JOIN_LOBBY:
        return handleJoinLobby();
    case OperationCode::AUTHENTICATE:
    case OperationCode::AUTHENTICATE_ONCE:
        return handleAuthentication(response);
    case OperationCode::LEAVE:
        return handleLeave();
    default:
        return mListener.onUnhandledOperationResponse(response);
    }
}

void Client::handleSecret(const OperationResponse& response)
{
    const JString secret = parameter<JString>(response.getParameters(), Code::SECRET);
    // Stored before the listener is told, so a callback that reads getAuthenticationValues()
    // already sees the new secret.
    mAuthenticationValues.setSecret(secret);
    CLIENT_LOG(INFO, L"Server returned secret");
    mListener.onSecretReceived(secret);
}

void Client::handleWebRpc(const OperationResponse& response)
{
    const OperationParameters& parameters = response.getParameters();
    // Failure is logged but does not end the handler: the listener gets the result either way and
    // has to look at the error code, because the remaining values may be defaults.
    if (response.getReturnCode())
        CLIENT_LOG(ERROR, L"WebRpc failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
            response.getDebugMessage().cstr());
    mListener.onWebRpcResult(response.getReturnCode(), response.getDebugMessage(),
        parameter<JString>(parameters, Code::URI_PATH), parameter<int>(parameters, Code::WEB_RPC_RESULT),
        parameter<Listener::Data>(parameters, Code::WEB_RPC_PARAMETERS));
}

// Turns two parallel arrays into the region lists and starts the choice of a region. After an
// error, the lists from an earlier answer stay as they were and no region is chosen.
void Client::handleGetRegions(const OperationResponse& response)
{
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR, L"GetRegions failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
            response.getDebugMessage().cstr());
        return;
    }
    const JVector<JString> codes = arrayParameter<JString>(response.getParameters(), Code::REGION);
    const JVector<JString> servers = arrayParameter<JString>(response.getParameters(), Code::ADDRESS);
    // Only the pairs both lists hold.
    const unsigned int count = std::min(codes.getSize(), servers.getSize());
    if (codes.getSize() != servers.getSize())
        CLIENT_LOG(WARNING, L"the region list holds %u codes and %u addresses; using %u", codes.getSize(),
            servers.getSize(), count);
    // Started afresh so that nothing of an earlier answer remains. With five codes and four
    // addresses, four pairs are stored and the fifth code is dropped.
    mAvailableRegions = JVector<JString>();
    mRegionServers = JVector<JString>();
    for (unsigned int i = 0; i < count; ++i) {
        mAvailableRegions.addElement(codes.getElementAt(i));
        mRegionServers.addElement(servers.getElementAt(i));
    }
    chooseRegion();
}

// Builds one entry per lobby from parallel arrays. Names in the message take precedence; when
// there are none, a response falls back on the stored request, while an event has no request to
// fall back on and yields an empty list.
JVector<LobbyStatsResponse> Client::lobbyStatsFrom(const OperationParameters& parameters, bool fromStoredRequest) const
{
    const JVector<JString> names = arrayParameter<JString>(parameters, Code::LOBBY_NAME);
    const JVector<nByte> types = arrayParameter<nByte>(parameters, Code::LOBBY_TYPE);
    const JVector<int> peers = arrayParameter<int>(parameters, Code::PEER_COUNT);
    const JVector<int> rooms = arrayParameter<int>(parameters, Code::ROOM_COUNT);
    JVector<LobbyStatsResponse> stats;
    if (names.getSize() || !fromStoredRequest) {
        for (unsigned int i = 0; i < names.getSize(); ++i)
            stats.addElement(LobbyStatsResponse(
                names.getElementAt(i), elementOr<nByte>(types, i, 0), elementOr(peers, i, 0), elementOr(rooms, i, 0)));
        return stats;
    }
    // The position in the request stands in for the missing name. For two requested lobbies with
    // peers {7} and rooms {2, 1}, the entries carry 7 peers and 2 rooms, then 0 peers and 1 room.
    for (unsigned int i = 0; i < mLobbyStatsRequest.getSize(); ++i) {
        const LobbyStatsRequest& request = mLobbyStatsRequest.getElementAt(i);
        stats.addElement(
            LobbyStatsResponse(request.getName(), request.getType(), elementOr(peers, i, 0), elementOr(rooms, i, 0)));
    }
    return stats;
}

void Client::handleLobbyStats(const OperationResponse& response)
{
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR, L"opLobbyStats failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
            response.getDebugMessage().cstr());
        return;
    }
    mListener.onLobbyStatsResult(lobbyStatsFrom(response.getParameters(), true));
}

void Client::handleFindFriends(const OperationResponse& response)
{
    // Cleared before the return code is looked at, so a failed query does not leave
    // getIsFetchingFriendList() true.
    mFriendQueryPending = false;
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR, L"opFindFriends failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
            response.getDebugMessage().cstr());
        return;
    }
    // In this response the FRIEND_IDS code carries the online flags, not IDs; the IDs come from
    // the query the client kept.
    const JVector<bool> online = arrayParameter<bool>(response.getParameters(), Code::FRIEND_IDS);
    const JVector<JString> rooms = arrayParameter<JString>(response.getParameters(), Code::FRIENDS_ROOMS);
    mFriendList = JVector<FriendInfo>();
    // Ends at the shortest of the three lists, so an entry is never built from a missing part.
    // Three IDs, three flags and two rooms give two friends.
    for (unsigned int i = 0; i < mFriendQueryIDs.getSize() && i < online.getSize() && i < rooms.getSize(); ++i)
        mFriendList.addElement(
            FriendInfo(mFriendQueryIDs.getElementAt(i), online.getElementAt(i), rooms.getElementAt(i)));
    mListener.onFindFriendsResult();
}

// A failure is reported at once and the client stays connected to the master server. Success is
// not reported here: the listener hears of it after the game server has let the client in.
void Client::handleJoinRandomOnMaster(const OperationResponse& response)
{
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR,
            L"opJoinRandomRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
            static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
        mListener.onJoinRandomRoomResult(
            0, Hashtable(), Hashtable(), response.getReturnCode(), response.getDebugMessage());
        return;
    }
    // For a random match the server picks the room, so its name is first known here and has to be
    // kept for the entry on the game server.
    mRoomName = parameter<JString>(response.getParameters(), Code::ROOM_NAME);
    mGameServerAddress = rewritePort(
        parameter<JString>(response.getParameters(), Code::ADDRESS), UDP_PORTS.game, UDP_ALTERNATIVE_PORTS.game);
    // The state has to be set before the disconnect: handleDisconnected() reads it to learn that a
    // game server comes next, and would otherwise report the end of the session.
    setState(ClientState::LEAVING_MASTER);
    mPeer->disconnect();
}

// Serves joining and creating alike: an error goes to the callback of the operation that failed,
// and success stores the game server's address and leaves the master server.
void Client::handleRoomEntryOnMaster(const OperationResponse& response)
{
    const bool create = response.getOperationCode() == OperationCode::CREATE_ROOM;
    if (response.getReturnCode()) {
        if (create) {
            CLIENT_LOG(ERROR,
                L"opCreateRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
                static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
            // Player number 0 and empty tables fill the places of a result that does not exist;
            // the error code tells the listener so.
            mListener.onCreateRoomResult(
                0, Hashtable(), Hashtable(), response.getReturnCode(), response.getDebugMessage());
        } else {
            CLIENT_LOG(ERROR, L"opJoinRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
                static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
            mListener.onJoinRoomResult(
                0, Hashtable(), Hashtable(), response.getReturnCode(), response.getDebugMessage());
        }
        return;
    }
    mGameServerAddress = rewritePort(
        parameter<JString>(response.getParameters(), Code::ADDRESS), UDP_PORTS.game, UDP_ALTERNATIVE_PORTS.game);
    if (create) {
        // Creating a room may leave the naming to the server. An empty or absent name in the
        // answer keeps the one already held, for example the name the application gave.
        const JString name = parameter<JString>(response.getParameters(), Code::ROOM_NAME);
        if (name.length())
            mRoomName = name;
    }
    // As with a random join, the state must be in place before the connection closes, so that the
    // new address is used.
    setState(ClientState::LEAVING_MASTER);
    mPeer->disconnect();
}

// Completes the room entry: gives the local player its number, fills the room with the players and
// properties the server sent, then reports the result. The order matters, because the later steps
// update players that the earlier ones add.
void Client::handleRoomEntryOnGameServer(const OperationResponse& response)
{
    const OperationParameters& parameters = response.getParameters();
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR, L"%ls failed with errorcode %d: %ls. Client is therefore returning to masterserver!",
            response.getOperationCode() == OperationCode::CREATE_ROOM ? L"opCreateRoom" : L"opJoinRoom",
            static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
        // The state is still the one in which the entry failed, and goes along so that the error
        // can be reported for the right step.
        handleConnectionFlowError(mState, response.getReturnCode(), response.getDebugMessage());
        return;
    }
    setState(ClientState::JOINED);
    const int localNumber = parameter<int>(parameters, Code::PLAYER_NUMBER);
    MutableRoom& room = getCurrentRoom();
    // The number is known only from this response, so the player is made anew with it and then
    // linked both ways: the player learns its room, and the room gets the player.
    replaceLocalPlayer(localNumber);
    mLocalPlayer->setRoom(&room);
    room.addLocalPlayer(mLocalPlayer);
    Hashtable roomProperties = parameter<Hashtable>(parameters, Code::ROOM_PROPERTIES);
    Hashtable playerProperties = parameter<Hashtable>(parameters, Code::PLAYER_PROPERTIES);
    const JVector<int> numbers = arrayParameter<int>(parameters, Code::PLAYER_LIST);
    // The local player is already in the room and is skipped. The others are entered with empty
    // tables, so players who have no properties, and are therefore missing from the property
    // table, are still in the room.
    for (unsigned int i = 0; i < numbers.getSize(); ++i)
        if (numbers.getElementAt(i) != localNumber)
            room.addOrUpdatePlayer(numbers.getElementAt(i), Hashtable());
    // Passes true because the player table here is keyed by player number; the target number is
    // then unused. It also reduces both tables to what the listener is given below.
    readoutProperties(roomProperties, playerProperties, true, 0);
    // The cached join type, not this response's operation code, selects the callback, since
    // several kinds of entry can end in the same operation.
    reportRoomResult(
        mCachedJoinType, localNumber, roomProperties, playerProperties, response.getReturnCode(), JString());
}

void Client::handleJoinLobby()
{
    // Read before setState() overwrites it; it is the one remaining sign of whether the client
    // came back from a game server.
    const int previous = mState;
    setState(ClientState::IN_LOBBY);
    // A lobby the client joined by itself is a part of connecting, so the listener hears that the
    // connection is complete rather than getting a lobby result it did not ask for.
    if (mLobbyJoinMarker == LobbyJoinMarker::AUTOMATIC)
        onConnectToMasterFinished(previous == ClientState::AUTHENTICATED_ON_MASTER_FROM_GAME);
    else
        mListener.onJoinLobbyResult();
}

void Client::applyServerIdentity(const OperationResponse& response)
{
    const OperationParameters& parameters = response.getParameters();
    // Tested for presence, because reading an absent user ID would give an empty string and wipe
    // the one already held.
    if (parameters.getValue(Code::USER_ID)) {
        mAuthenticationValues.setUserID(parameter<JString>(parameters, Code::USER_ID));
        // The room is emptied before the local player is replaced, since it may still hold a
        // pointer to the old player.
        if (mCurrentRoom)
            mCurrentRoom->removeAllPlayers();
        replaceLocalPlayer(-1);
        CLIENT_LOG(INFO, L"Setting userID sent by server: %ls", mAuthenticationValues.getUserID().cstr());
    }
    // Comes after the user ID, whose branch replaces the local player; a name set earlier would be
    // lost with the old player object.
    if (parameters.getValue(Code::NICKNAME)) {
        getLocalPlayer().setName(parameter<JString>(parameters, Code::NICKNAME), WebFlags());
        CLIENT_LOG(INFO, L"Setting nickname sent by server: %ls", getLocalPlayer().getName().cstr());
    }
}

// Sets up payload encryption from the table the name server sent with its authentication answer.
// Other modes are logged and leave the peer unchanged.
void Client::applyEncryptionData(const Common::Object* encryptionData)
{
    const Hashtable data = valueOf<Common::Dictionary<nByte, Common::Object>>(encryptionData).getHashtable();
    const nByte mode = valueOf<nByte>(data.getValue(EncryptionMode::KEY_MODE));
    if (mode == EncryptionMode::PAYLOAD) {
        const JVector<nByte> secret = arrayOf<nByte>(data.getValue(EncryptionMode::KEY_SECRET));
        // The length is checked before the bytes are passed on, so too short a secret never
        // reaches the peer; the log line gives its length and not its content.
        if (secret.getSize() < static_cast<unsigned int>(EncryptionMode::MIN_SECRET_SIZE)) {
            CLIENT_LOG(ERROR, L"the payload encryption secret holds %u bytes, fewer than %d; refused", secret.getSize(),
                EncryptionMode::MIN_SECRET_SIZE);
            return;
        }
        mPeer->initUserDataEncryption(std::vector<nByte>(secret.begin(), secret.end()));
    } else if (mode == EncryptionMode::DATAGRAM)
        CLIENT_LOG(ERROR, L"UDP packet encryption is not supported on this platform.");
    else
        CLIENT_LOG(ERROR, L"Unsupported encryption mode!");
}

// The name, master and game servers all answer authentication through this handler, and the state
// tells which one spoke. The name server's answer leads on to the master server, the master
// server's to the lobby step, and the game server's to the room entry.
void Client::handleAuthentication(const OperationResponse& response)
{
    const OperationParameters& parameters = response.getParameters();
    if (response.getReturnCode()) {
        CLIENT_LOG(ERROR, L"authentication failed with errorcode %d: %ls", static_cast<int>(response.getReturnCode()),
            response.getDebugMessage().cstr());
        handleConnectionFlowError(mState, response.getReturnCode(), response.getDebugMessage());
        return;
    }
    // Has to run while mState still names the server, since the branches below change it. A game
    // server's answer is left out, so it does not alter the identity.
    if (mState == ClientState::CONNECTED_TO_NAME_SERVER || mState == ClientState::CONNECTED_TO_MASTER
        || mState == ClientState::CONNECTED_TO_MASTER_FROM_GAME)
        applyServerIdentity(response);
    if (mState != ClientState::CONNECTED_TO_NAME_SERVER) {
        if (mState == ClientState::CONNECTED_TO_MASTER) {
            setState(ClientState::AUTHENTICATED_ON_MASTER);
            joinLobbyAutomatically();
        } else if (mState == ClientState::CONNECTED_TO_MASTER_FROM_GAME) {
            // Kept apart from the first arrival so that handleJoinLobby() can later tell a return
            // from a game server from a fresh connection.
            setState(ClientState::AUTHENTICATED_ON_MASTER_FROM_GAME);
            joinLobbyAutomatically();
        } else if (mState == ClientState::CONNECTED_TO_GAME_SERVER) {
            setState(ClientState::ENTERING_ROOM);
            // An error kept from an earlier room entry is dropped before a new attempt, so that it
            // cannot be taken for the outcome of this one.
            mStoredErrorCode = 0;
            mStoredErrorString = JString();
            repeatRoomEntry();
        }
        return;
    }
    // Handled before the check for a further step, so encryption data sent with an intermediate
    // answer is applied as well.
    if (const Common::Object* encryptionData = parameters.getValue(Code::ENCRYPTION_DATA))
        applyEncryptionData(encryptionData);
    // An answer without a cluster keeps the earlier value instead of blanking it.
    if (parameters.getValue(Code::CLUSTER))
        mCluster = parameter<JString>(parameters, Code::CLUSTER);
    // Data in the answer means that authentication is not finished. The client stays connected to
    // the name server, and no master address is read from this answer.
    if (parameters.getValue(Code::DATA)) {
        // Set before the listener is called, so a callback that continues the authentication right
        // away already finds the waiting state.
        setState(ClientState::WAITING_FOR_AUTH_STEP);
        mListener.onAuthenticationIntermediateStep(parameter<Listener::Data>(parameters, Code::DATA));
        return;
    }
    setState(ClientState::LEAVING_NAME_SERVER);
    // Must be stored before the connection closes, because handleDisconnected() connects to it,
    // both now and on each later return from a game server.
    mMasterServerAddress
        = rewritePort(parameter<JString>(parameters, Code::ADDRESS), UDP_PORTS.master, UDP_ALTERNATIVE_PORTS.master);
    mPeer->disconnect();
}

// Leaving a room means leaving its game server: the room and the local player are reset, then the
// connection is closed, and the disconnect that follows leads back to the master server.
void Client::handleLeave()
{
    // Emptied first, while the local player the room may point to is still there. The room object
    // itself stays.
    if (mCurrentRoom)
        mCurrentRoom->removeAllPlayers();
    replaceLocalPlayer(-1);
    mFriendQueryPending = false;
    setState(ClientState::LEAVING_GAME_SERVER);
    mPeer->disconnect();
}

// Updates the cached room and players from the full tables, then cuts the same tables down for the
// listener. An empty table skips its half, which lets a caller pass one kind of properties alone.
void Client::readoutProperties(
    Hashtable& roomProperties, Hashtable& playerProperties, bool multiplePlayers, int targetPlayerNr)
{
    MutableRoom& room = getCurrentRoom();
    if (roomProperties.getSize()) {
        // The room must see the table before it is reduced, null values and keys that are not
        // strings included. From {"map": 3, "old": null} the room gets both entries, while the
        // listener is later shown {"map": 3}.
        room.cacheProperties(roomProperties);
        roomProperties = removeNullValues(keepStringKeys(roomProperties));
    }
    if (!playerProperties.getSize())
        return;
    // With one target, the table holds that player's properties directly instead of being keyed by
    // player number.
    if (!multiplePlayers) {
        room.updatePlayerProperties(targetPlayerNr, playerProperties);
        playerProperties = removeNullValues(keepStringKeys(playerProperties));
        return;
    }
    // Collected in a new table, since the loop reads playerProperties by index. An entry 2 ->
    // {"score": 5, "tmp": null} updates player 2 with both values and leaves 2 -> {"score": 5} for
    // the listener.
    Hashtable reduced;
    for (unsigned int i = 0; i < playerProperties.getSize(); ++i) {
        const Common::Object& number = playerProperties.getKeys().getElementAt(i);
        const Hashtable properties = valueOf<Hashtable>(&playerProperties.getValueAt(i));
        // Only a single integer can be a player number; an entry under another key updates no
        // player but still appears in the reduced table.
        if (number.getType() == Common::TypeCode::INTEGER && number.getDimensions() == 0)
            room.updatePlayerProperties(valueOf<int>(&number), properties);
        reduced.putObject(number, Common::ValueObject<Hashtable>(removeNullValues(keepStringKeys(properties))));
    }
    playerProperties = reduced;
}

// Keeps the client's own view of rooms, players and counts up to date before the listener is
// called, and passes codes without a case on as custom events.
void Client::onEvent(const EventData& event)
{
    const nByte code = event.getCode();
    // Picks the log level by code: PUNCH and the codes up to LAST_DEBUG_LOGGED need the more
    // detailed DEBUG level, the rest appear at INFO.
    const int eventLevel = code <= EventCode::LAST_DEBUG_LOGGED || code == EventCode::PUNCH ? Common::DebugLevel::DEBUG
                                                                                            : Common::DebugLevel::INFO;
    if (mLogger.getLevel() >= eventLevel)
        mLogger.log(eventLevel, CLIENT_SOURCE, "onEvent", true, __LINE__, L"%ls", Internal::eventText(event).cstr());
    const OperationParameters& parameters = event.getParameters();
    switch (code) {
    case EventCode::JOIN:
        return handleJoinEvent(event);
    case EventCode::LEAVE:
        return handleLeaveEvent(event);
    case EventCode::PROPERTIES_CHANGED:
        return handlePropertiesChangedEvent(event);
    case EventCode::CACHE_SLICE_CHANGED:
        return mListener.onCacheSliceChanged(parameter<int>(parameters, Code::CACHE_SLICE_INDEX));
    case EventCode::ROOM_LIST:
        return handleRoomListEvent(event);
    case EventCode::ROOM_LIST_UPDATE:
        return handleRoomListUpdateEvent(event);
    case EventCode::APP_STATS:
        // The callback takes no arguments, so the counts are stored first and the listener reads
        // them through the getters. A count missing from the event becomes 0.
        mAppStatsPeerCount = parameter<int>(parameters, Code::PEER_COUNT);
        mAppStatsRoomCount = parameter<int>(parameters, Code::ROOM_COUNT);
        mAppStatsCount = parameter<int>(parameters, Code::APP_STATS_COUNT);
        return mListener.onAppStatsUpdate();
    case EventCode::LOBBY_STATS:
        return mListener.onLobbyStatsUpdate(lobbyStatsFrom(parameters, false));
    // A secret can also arrive as an event, without a request, and replaces the stored one just as
    // one in a response does.
    case EventCode::SECRET: {
        const JString secret = parameter<JString>(parameters, Code::SECRET);
        mAuthenticationValues.setSecret(secret);
        CLIENT_LOG(INFO, L"Server returned secret");
        return mListener.onSecretReceived(secret);
    }
    // Logged and then dropped; the listener does not hear of it.
    case EventCode::PUNCH:
        CLIENT_LOG(DEBUG, L"Punch event from player %d", parameter<int>(parameters, Code::PLAYER_NUMBER));
        return;
    default: {
        // An event without content reaches the listener as an empty Object. The argument is a
        // temporary that lives until the callback returns, so a listener has to copy what it wants
        // to keep.
        const Common::Object* content = parameters.getValue(Code::DATA);
        return mListener.onCustomEvent(
            parameter<int>(parameters, Code::PLAYER_NUMBER), code, content ? *content : Common::Object());
    }
    }
}

// Adds or updates the player who joined and then tells the listener, who gets a reference to the
// player as the room now holds it.
void Client::handleJoinEvent(const EventData& event)
{
    const OperationParameters& parameters = event.getParameters();
    const int number = parameter<int>(parameters, Code::PLAYER_NUMBER);
    MutableRoom& room = getCurrentRoom();
    // The client's own join event is left out here, because the answer to the room entry has
    // already put the local player into the room.
    if (number != room.getLocalPlayerNumber())
        room.addOrUpdatePlayer(number, parameter<Hashtable>(parameters, Code::PLAYER_PROPERTIES));
    const JVector<int> numbers = arrayParameter<int>(parameters, Code::PLAYER_LIST);
    const Player* player = room.getPlayerForNumber(number);
    // The callback needs a real player to refer to, so a number the room does not know ends in a
    // warning and no call.
    if (!player) {
        CLIENT_LOG(WARNING, L"EventCode::JOIN - player %d is not in the room", number);
        return;
    }
    mListener.onPlayerJoined(number, numbers, *player);
}

void Client::handleLeaveEvent(const EventData& event)
{
    const OperationParameters& parameters = event.getParameters();
    const int number = parameter<int>(parameters, Code::PLAYER_NUMBER);
    const bool inactive = parameter<bool>(parameters, Code::IS_INACTIVE);
    MutableRoom& room = getCurrentRoom();
    // An inactive player stays in the room and is merely marked, since that player may come back;
    // otherwise the player is removed.
    const bool found = inactive ? room.setPlayerInactive(number, true) : room.removePlayer(number);
    // An unknown number is worth a warning but does not stop the handler: the change of master
    // client and the callback still follow.
    if (!found)
        CLIENT_LOG(WARNING,
            L"EventCode::LEAVE - player %d who is leaving the room, has not been found in list of players, who are "
            L"currently in the room",
            number);
    const int masterClient = parameter<int>(parameters, Code::MASTER_CLIENT);
    // Zero, which an absent parameter also reads as, means that the event names no master client.
    // A new one is set before onPlayerLeft(), so that callback already sees it.
    if (masterClient)
        room.setMasterClient(masterClient);
    mListener.onPlayerLeft(number, inactive);
}

void Client::handlePropertiesChangedEvent(const EventData& event)
{
    const OperationParameters& parameters = event.getParameters();
    // A target of 0, or none, means that the room's own properties changed; another number names
    // the player concerned.
    const int target = parameter<int>(parameters, Code::TARGET_PLAYER);
    Hashtable changes = parameter<Hashtable>(parameters, Code::PROPERTIES);
    // readoutProperties() takes both tables by non-const reference, so the unused half needs a
    // real, empty table.
    Hashtable none;
    if (!target) {
        readoutProperties(changes, none, false, 0);
        // By now the table holds just the reduced changes, and the room already has the new
        // values.
        mListener.onRoomPropertiesChange(changes);
        return;
    }
    readoutProperties(none, changes, false, target);
    mListener.onPlayerPropertiesChange(target, changes);
}

// Gives the rooms back before dropping the pointers, which are the list's hold on them, and clears
// the three containers together so that none refers to an entry the others lack.
void Client::clearRoomList()
{
    for (unsigned int i = 0; i < mRoomList.getSize(); ++i)
        destroyRoomObject(mRoomList.getElementAt(i));
    mRoomList = JVector<Room*>();
    mRoomNameList = JVector<JString>();
    mRoomNameIndex.clear();
}

// Needed whenever positions in the lists have shifted. emplace() keeps an existing key, so of two
// equal names the lower index stays.
void Client::rebuildRoomNameIndex()
{
    mRoomNameIndex.clear();
    for (unsigned int i = 0; i < mRoomNameList.getSize(); ++i)
        mRoomNameIndex.emplace(key(mRoomNameList.getElementAt(i)), i);
}

// A full list replaces the old one: the known rooms are destroyed even when they appear again, and
// new objects are made from the event.
void Client::handleRoomListEvent(const EventData& event)
{
    clearRoomList();
    const Hashtable empty;
    // Points into the event instead of copying the table, which is enough because it is used only
    // within this call. Anything but a table gives null and is treated as an empty list.
    const Hashtable* found = Internal::tableOf(event.getParameters().getValue(Code::ROOM_LIST));
    const Hashtable& list = found ? *found : empty;
    mRoomList.ensureCapacity(list.getSize());
    mRoomNameList.ensureCapacity(list.getSize());
    for (unsigned int i = 0; i < list.getSize(); ++i) {
        const JString name = valueOf<JString>(&list.getKeys().getElementAt(i));
        const Hashtable* properties = Internal::tableOf(&list.getValueAt(i));
        Room* room = createRoomObject(name, properties ? *properties : empty);
        // A room that could not be made enters neither list, which keeps them aligned; positions
        // may then differ from i, so the index is built afterwards from the finished name list.
        if (!room)
            continue;
        mRoomList.addElement(room);
        mRoomNameList.addElement(name);
    }
    rebuildRoomNameIndex();
    mListener.onRoomListUpdate();
}

// Applies changes to the known rooms: an unknown name adds a room, a known one is updated in
// place, and one marked as removed is taken out. The listener is told once, after the whole batch.
void Client::handleRoomListUpdateEvent(const EventData& event)
{
    const Hashtable empty;
    const Hashtable* found = Internal::tableOf(event.getParameters().getValue(Code::ROOM_LIST));
    const Hashtable& list = found ? *found : empty;
    // Removed rooms leave a gap that is closed once at the end, which keeps the order of removing one by one.
    bool removedAny = false;
    for (unsigned int i = 0; i < list.getSize(); ++i) {
        const JString name = valueOf<JString>(&list.getKeys().getElementAt(i));
        const Hashtable* entry = Internal::tableOf(&list.getValueAt(i));
        const Hashtable& properties = entry ? *entry : empty;
        // An entry without the flag reads as false and so counts as new or changed.
        const bool removed = valueOf<bool>(properties.getValue(Properties::Room::REMOVED));
        const auto found = mRoomNameIndex.find(key(name));
        if (found == mRoomNameIndex.end()) {
            // The removal of a room that was never listed needs no action and must not create one.
            if (removed)
                continue;
            Room* room = createRoomObject(name, properties);
            if (!room)
                continue;
            // The current size is the index the new room is about to get, so this has to come
            // before the room is added. With four rooms listed, the new one is entered under 4.
            mRoomNameIndex.emplace(key(name), mRoomList.getSize());
            mRoomList.addElement(room);
            mRoomNameList.addElement(name);
        } else if (!removed)
            mRoomList.getElementAt(found->second)->cacheProperties(properties);
        else {
            destroyRoomObject(mRoomList.getElementAt(found->second));
            // The empty slot keeps the indexes of the rooms behind it valid for the rest of the
            // loop.
            mRoomList.getElementAt(found->second) = nullptr;
            // Erased last, because this invalidates the iterator whose index the lines above use.
            // If the same name comes up again in this event, it is treated as a new room.
            mRoomNameIndex.erase(found);
            removedAny = true;
        }
    }
    // Copies the remaining rooms in their old order. Removing B from A, B, C, D leaves A, C, D and
    // moves D from index 3 to 2, which is why the name index must be rebuilt.
    if (removedAny) {
        JVector<Room*> rooms(mRoomList.getSize(), 1);
        JVector<JString> names(mRoomNameList.getSize(), 1);
        for (unsigned int i = 0; i < mRoomList.getSize(); ++i)
            if (mRoomList.getElementAt(i)) {
                rooms.addElement(mRoomList.getElementAt(i));
                names.addElement(mRoomNameList.getElementAt(i));
            }
        mRoomList = std::move(rooms);
        mRoomNameList = std::move(names);
        rebuildRoomNameIndex();
    }
    mListener.onRoomListUpdate();
}

// Sorts the peer's status codes into errors, warnings and the steps that carry the connection
// forward.
void Client::onStatusChanged(int statusCode)
{
    switch (statusCode) {
    case Status::CONNECT_FAILED:
    case Status::CONNECTION_LOST:
    case Status::RECEIVE_FAILED:
    case Status::TIMEOUT_DISCONNECTED:
    case Status::SERVER_DISCONNECTED:
    case Status::SERVER_DISCONNECTED_CODE_3:
    case Status::SERVER_DISCONNECTED_CODE_1:
        return handleErrorStatus(statusCode);
    case Status::CONNECTED:
        return handleConnected();
    case Status::DISCONNECTED:
        return handleDisconnected();
    case Status::OUTGOING_RELIABLE_QUEUE_WARNING:
    case Status::OUTGOING_UNRELIABLE_QUEUE_WARNING:
    case Status::OUTGOING_ACKS_QUEUE_WARNING:
    case Status::INCOMING_RELIABLE_QUEUE_WARNING:
    case Status::INCOMING_UNRELIABLE_QUEUE_WARNING:
    case Status::SENT_RELIABLE_QUEUE_WARNING:
        return mListener.onWarning(statusCode);
    case Status::SEND_FAILED:
        return mListener.onClientError(statusCode);
    case -1:
    case -2:
        return mListener.onServerError(statusCode);
    case Status::ENCRYPTION_ESTABLISHED:
        // The name server is first asked for its regions, and authentication there waits until one
        // is chosen. The master and game servers need no such choice, so authentication starts at
        // once.
        if (mState == ClientState::CONNECTED_TO_NAME_SERVER)
            mPeer->opGetRegions(true, mAppID);
        else
            authenticate();
        return;
    case Status::ENCRYPTION_FAILED:
        // Ends the attempt in the same way as a refused authentication, with the status code in
        // place of a server's error code.
        return handleConnectionFlowError(mState, statusCode, JString(L"Encryption failed to establish"));
    default:
        CLIENT_LOG(ERROR, L"received unknown status-code from server");
        return;
    }
}

// Reports the error and then makes sure the session ends rather than moving on to another server.
void Client::handleErrorStatus(int statusCode)
{
    mListener.onError(statusCode);
    // Read after the callback, so it reflects whatever the listener did to the connection in
    // onError().
    const int peerState = mPeer->getPeerState();
    if (peerState == Realtime::Internal::PeerState::DISCONNECTED
        || peerState == Realtime::Internal::PeerState::DISCONNECTING)
        setState(ClientState::DISCONNECTED);
    else
        disconnect();
}

void Client::handleConnected()
{
    if (mState == ClientState::CONNECTING_TO_GAME_SERVER) {
        CLIENT_LOG(INFO, L"connected to gameserver");
        setState(ClientState::CONNECTED_TO_GAME_SERVER);
    } else if (mState == ClientState::CONNECTING_TO_NAME_SERVER) {
        CLIENT_LOG(INFO, L"connected to nameserver");
        setState(ClientState::CONNECTED_TO_NAME_SERVER);
    } else {
        CLIENT_LOG(INFO, L"connected to masterserver");
        // The argument is worked out from the old state before setState() replaces it. States
        // other than CONNECTING_TO_MASTER, such as RETURNING_TO_MASTER, count as coming from a
        // game server.
        setState(mState == ClientState::CONNECTING_TO_MASTER ? ClientState::CONNECTED_TO_MASTER
                                                             : ClientState::CONNECTED_TO_MASTER_FROM_GAME);
    }
    // The same step on all three servers: nothing else is sent from here, and the flow goes on
    // when the status reports encryption as established.
    mPeer->establishEncryption();
}

// A closed connection is either a planned change of server or the end of the session, and the
// state set before the disconnect tells which.
void Client::handleDisconnected()
{
    // An answer still awaited cannot arrive over a closed connection, so a new friend query must
    // not be held up by it.
    mFriendQueryPending = false;
    switch (mState) {
    case ClientState::LEAVING_NAME_SERVER:
        return connectToServer(mMasterServerAddress, ClientState::CONNECTING_TO_MASTER);
    case ClientState::LEAVING_MASTER:
        return connectToServer(mGameServerAddress, ClientState::CONNECTING_TO_GAME_SERVER);
    case ClientState::LEAVING_GAME_SERVER:
        return connectToServer(mMasterServerAddress, ClientState::RETURNING_TO_MASTER);
    default:
        // Set before the listener is told, so that getState() already gives DISCONNECTED inside
        // the callback.
        setState(ClientState::DISCONNECTED);
        mListener.onDisconnected();
        return;
    }
}

} // namespace Nexus::LoadBalancing
