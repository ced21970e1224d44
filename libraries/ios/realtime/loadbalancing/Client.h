// Client: the load-balancing client: carries the application from the name server through a region's master server
// to the game server of a room and back, keeping the rooms, players, regions, friends and lobby statistics it learns.
#pragma once

#include "libraries/ios/realtime/loadbalancing/AuthenticationValues.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/FriendInfo.h"
#include "libraries/ios/realtime/loadbalancing/Listener.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoomFactory.h"
#include "libraries/ios/realtime/loadbalancing/Peer.h"

#include <map>
#include <memory>
#include <string>

namespace Nexus::LoadBalancing {

// Every operation and callback runs on the thread that calls service().
class Client : public Realtime::RealtimeListener {
public:
    // The listener is held as a reference, so it has to outlive the client.
    Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
        Common::nByte connectionProtocol = Realtime::ConnectionProtocol::UDP, bool useLobbyStats = false,
        Common::nByte regionSelectionMode = RegionSelectionMode::DEFAULT, bool useAlternativePorts = false);
    ~Client() override;
    // Copying is ruled out because the client holds its peer in a unique_ptr and keeps raw
    // pointers to rooms and to the local player, which a copy would share.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void onDebugOutput(int debugLevel, const Common::JString& string) override;
    // Room entry is answered twice, first by the master server and then by the game server, with
    // the same operation codes; the current state tells the two answers apart.
    void onOperationResponse(const Realtime::OperationResponse& operationResponse) override;
    // Moves the client from server to server: a disconnect in one of the LEAVING states starts the
    // next connection, while in other states it ends the session.
    void onStatusChanged(int statusCode) override;
    void onEvent(const Realtime::EventData& eventData) override;
    void onPingResponse(const Common::JString& address, unsigned int pingMs) override;

    // On the name server, established encryption leads to a region query first; on the other
    // servers it leads straight to authentication.
    virtual bool connect(const AuthenticationValues& authenticationValues = AuthenticationValues(),
        const Common::JString& username = Common::JString(), const Common::JString& serverAddress = Common::JString(),
        Common::nByte serverType = ServerType::NAME_SERVER);
    virtual void disconnect();
    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(const Realtime::OperationRequest& operationRequest, bool sendReliable,
        Common::nByte channelID = 0, bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    virtual Common::JString vitalStatsToString(bool all) const;

    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0);
    virtual bool opLeaveLobby();
    virtual bool opCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinOrCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
        int cacheSliceIndex = 0,
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinRoom(const Common::JString& gameID, bool rejoin = false, int cacheSliceIndex = 0,
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(),
        Common::nByte maxPlayers = 0, Common::nByte matchmakingMode = 0,
        const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0,
        const Common::JString& sqlLobbyFilter = Common::JString(),
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    // The answer is matched to the question by position, through the IDs kept in mFriendQueryIDs,
    // because the handler reads no IDs from the response.
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery);
    virtual bool opChangeInterestGroups(
        const Common::JVector<Common::nByte>* groupsToRemove, const Common::JVector<Common::nByte>* groupsToAdd);
    virtual void continueAuthentication(const AuthenticationValues& authenticationValues);
    virtual bool opWebRpcWithoutParameters(const Common::JString& uriPath);
    virtual bool selectRegion(const Common::JString& selectedRegion);
    virtual bool reconnectAndRejoin();
    virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties,
        const Common::Hashtable& expectedProperties = Common::Hashtable(), const WebFlags& webFlags = WebFlags());
    virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties,
        const Common::Hashtable& expectedProperties = Common::Hashtable(), const WebFlags& webFlags = WebFlags());
    // May return null, in which case the room-list handlers leave that room out. A subclass that
    // overrides this should override destroyRoomObject() to match, since listed rooms are given
    // back through it.
    virtual Room* createRoomObject(const Common::JString& name, const Common::Hashtable& properties);
    virtual void destroyRoomObject(const Room* room);
    virtual Internal::MutablePlayerFactory& getMutablePlayerFactory() const;
    virtual Internal::MutableRoomFactory& getMutableRoomFactory() const;
    virtual bool pingBestRegion(unsigned int pingsPerRegion);

    // Raising the two typed payloads the game uses: an int ('i') and a byte array ('b', one dimension).
    bool opRaiseEvent(bool reliable, const Common::Object& parameters, Common::nByte eventCode,
        const RaiseEventOptions& options = RaiseEventOptions());
    bool opRaiseEvent(
        bool reliable, int parameter, Common::nByte eventCode, const RaiseEventOptions& options = RaiseEventOptions());
    bool opRaiseEvent(bool reliable, const Common::nByte* bytes, int size, Common::nByte eventCode,
        const RaiseEventOptions& options = RaiseEventOptions());

    // Called by the current room when its master client changes.
    void onMasterClientChanged(int id, int oldID);

    // Never null: an empty room (or a local player numbered -1) is made when there is none.
    MutableRoom& getCurrentRoom();
    // The reference holds until the player is replaced, which happens on entering a room, on
    // leaving one and when the server sends a user ID.
    MutablePlayer& getLocalPlayer();
    Peer& getPeer() { return *mPeer; }
    int getState() const { return mState; }
    int getServerTime() const { return mPeer->getServerTime(); }
    int getRoundTripTime() const { return mPeer->getRoundTripTime(); }
    bool setDebugOutputLevel(int debugLevel);
    // The client destroys these rooms when a new full list arrives or an update removes them, so a
    // pointer taken from here must not be kept across room-list events.
    const Common::JVector<Room*>& getRoomList() const { return mRoomList; }
    // Runs parallel to getRoomList(): the same index names the same room in both.
    const Common::JVector<Common::JString>& getRoomNameList() const { return mRoomNameList; }
    const Common::JVector<FriendInfo>& getFriendList() const { return mFriendList; }
    // Turns false on an answer, failed ones included, and also on leaving a room or losing the
    // connection, when no answer can follow.
    bool getIsFetchingFriendList() const { return mFriendQueryPending; }
    // Runs parallel to getAvailableRegionServers(): a region's code and its address share an
    // index.
    const Common::JVector<Common::JString>& getAvailableRegions() const { return mAvailableRegions; }
    const Common::JVector<Common::JString>& getAvailableRegionServers() const { return mRegionServers; }
    const Common::JString& getSelectedRegion() const { return mSelectedRegion; }
    const Common::JString& getBestRegion() const { return mBestRegion; }
    const Common::JString& getCluster() const { return mCluster; }
    const Common::JString& getMasterServerAddress() const { return mMasterServerAddress; }
    const Common::JString& getGameServerAddress() const { return mGameServerAddress; }
    const Common::JString& getRoomName() const { return mRoomName; }
    // Not just what the application passed in: the server's secret and user ID are written into it
    // as they arrive.
    const AuthenticationValues& getAuthenticationValues() const { return mAuthenticationValues; }
    const Common::JString& getConnectID() const { return mConnectID; }
    Common::nByte getCachedJoinType() const { return mCachedJoinType; }
    // The three counts of the last application-statistics event (peers, rooms, statistics).
    int getAppStatsPeerCount() const { return mAppStatsPeerCount; }
    int getAppStatsRoomCount() const { return mAppStatsRoomCount; }
    int getAppStatsCount() const { return mAppStatsCount; }

    // The address the client connects to for a server type: a default port added where none is given.
    Common::JString serverAddressFor(const Common::JString& address, Common::nByte serverType) const;
    // A server-given address with the alternative-ports rewrite (when enabled) of `from` to `to`.
    Common::JString rewritePort(const Common::JString& address, unsigned short from, unsigned short to) const;

private:
    const PortTable& ports() const;
    // A plain assignment that checks no transition and tells no one. A handler that needs the
    // earlier state has to read it before calling this, as handleJoinLobby() does.
    void setState(int state) { mState = state; }
    void authenticate();
    void joinLobbyAutomatically();
    // Runs once the game server has accepted the authentication, to ask it for the room the master
    // server has already granted.
    void repeatRoomEntry();
    // Called after the previous connection has closed; nextState is the CONNECTING or RETURNING
    // state that handleConnected() later uses to tell which server has answered.
    void connectToServer(const Common::JString& address, int nextState);
    // Common end of a refused authentication, a refused room entry on the game server and a failed
    // encryption setup; oldState is the state in which the step failed.
    void handleConnectionFlowError(int oldState, int errorCode, const Common::JString& errorString);
    // The flag is true when the lobby was joined after coming back from a game server, false on
    // the first arrival at the master server.
    void onConnectToMasterFinished(bool comingFromGameServer);
    void reportRoomResult(Common::nByte joinType, int localPlayerNr, const Common::Hashtable& roomProperties,
        const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString);
    bool sendRoomEntry(const Realtime::OperationRequest& request, bool viaPeer);
    void replaceCurrentRoom(MutableRoom* room);
    // The number -1 stands for a player to whom no server has given a number yet. The room is
    // handed a pointer to this player, so handlers that reset to -1 empty the room first.
    void replaceLocalPlayer(int number);
    MutableRoom* makeRoomFromOptions(
        const Common::JString& name, const RoomOptions& options, const Common::JVector<Common::JString>& expectedUsers);
    RoomOptions optionsFromCurrentRoom() const;
    RoomOptions optionsToSend(const RoomOptions& options) const;
    Common::Hashtable playerPropertiesToSend();
    // Runs after both region lists have been filled, since a region's code and address are found
    // by the same index.
    void chooseRegion();
    void finishRegionPing();
    bool refuse(const char* function, const Common::EG_CHAR* text) const;

    // Responses.
    void handleSecret(const Realtime::OperationResponse& response);
    void handleWebRpc(const Realtime::OperationResponse& response);
    void handleGetRegions(const Realtime::OperationResponse& response);
    void handleLobbyStats(const Realtime::OperationResponse& response);
    void handleFindFriends(const Realtime::OperationResponse& response);
    void handleJoinRandomOnMaster(const Realtime::OperationResponse& response);
    void handleRoomEntryOnMaster(const Realtime::OperationResponse& response);
    void handleRoomEntryOnGameServer(const Realtime::OperationResponse& response);
    void handleJoinLobby();
    void handleAuthentication(const Realtime::OperationResponse& response);
    // Takes over the user ID and nickname a server assigns, and is called before the
    // authentication handler changes the state.
    void applyServerIdentity(const Realtime::OperationResponse& response);
    void applyEncryptionData(const Common::Object* encryptionData);
    void handleLeave();
    // With fromStoredRequest, a message without lobby names is read against the lobbies of the
    // last request; without it, such a message gives an empty list.
    Common::JVector<LobbyStatsResponse> lobbyStatsFrom(
        const Realtime::OperationParameters& parameters, bool fromStoredRequest) const;
    // Both tables are input and output: the room and its players get the full tables, and the
    // caller gets back reduced ones for the listener.
    void readoutProperties(Common::Hashtable& roomProperties, Common::Hashtable& playerProperties, bool multiplePlayers,
        int targetPlayerNr);

    // Events.
    void handleJoinEvent(const Realtime::EventData& event);
    void handleLeaveEvent(const Realtime::EventData& event);
    void handlePropertiesChangedEvent(const Realtime::EventData& event);
    void handleRoomListEvent(const Realtime::EventData& event);
    void handleRoomListUpdateEvent(const Realtime::EventData& event);
    void clearRoomList();
    void rebuildRoomNameIndex();

    // Status.
    void handleErrorStatus(int statusCode);
    void handleConnected();
    void handleDisconnected();

    // The inline getters above dereference it unchecked, so it must be set for as long as the
    // client can be used.
    std::unique_ptr<Peer> mPeer;
    Listener& mListener;
    Common::Logger mLogger;
    // Stored while the master server is still connected and read again when that connection has
    // closed.
    Common::JString mGameServerAddress;
    Common::JString mAppVersion;
    // The master server's answer can replace it, for a random join and for a created room whose
    // name the server chose.
    Common::JString mRoomName;
    Common::JString mAppID;
    Common::JString mConnectID;
    // Outlasts the change of server, so that the game server's answer is reported as the kind of
    // entry the application asked for.
    Common::nByte mCachedJoinType = 0;
    // Decides who hears of a joined lobby: AUTOMATIC completes the connect sequence, other values
    // report a lobby result to the listener.
    Common::nByte mLobbyJoinMarker = LobbyJoinMarker::BY_APPLICATION;
    bool mRejoin = false;
    int mCacheSliceIndex = 0;
    // May be null. Handlers that merely empty the room test it, while those that need a room go
    // through getCurrentRoom(), which makes one.
    MutableRoom* mCurrentRoom = nullptr;
    // Holds plain pointers from createRoomObject(), so a room has to pass through
    // destroyRoomObject() before its entry is dropped. It must keep the same length and order as
    // mRoomNameList.
    Common::JVector<Room*> mRoomList;
    Common::JVector<Common::JString> mRoomNameList;
    // Room name -> index into the lists, for the room-list updates.
    std::map<std::wstring, unsigned int> mRoomNameIndex;
    int mStoredErrorCode = 0;
    Common::JString mStoredErrorString;
    MutablePlayer* mLocalPlayer = nullptr;
    Common::JVector<FriendInfo> mFriendList;
    Common::JVector<Common::JString> mFriendQueryIDs;
    bool mFriendQueryPending = false;
    // Kept after sending because the response may leave out the lobby names, and its counts are
    // then read in the order of this list.
    Common::JVector<LobbyStatsRequest> mLobbyStatsRequest;
    // Steers the whole receiving half: the same response or status leads to different steps
    // depending on this value.
    int mState = ClientState::CREATED;
    AuthenticationValues mAuthenticationValues;
    bool mUseLobbyStats;
    Common::JVector<Common::JString> mAvailableRegions;
    Common::JVector<Common::JString> mRegionServers;
    Common::JString mSelectedRegion;
    Common::nByte mRegionSelectionMode;
    // Outlives the first connection to the master server, because the way back from a game server
    // uses it again without another visit to the name server.
    Common::JString mMasterServerAddress;
    Common::nByte mConnectionProtocol;
    unsigned int mPingsPerRegion = 0;
    Common::JVector<Common::JVector<unsigned int>> mPingResults;
    bool mPingInProgress = false;
    Common::JString mBestRegion;
    Common::JString mCluster;
    bool mUseAlternativePorts;
    int mAppStatsPeerCount = 0;
    int mAppStatsRoomCount = 0;
    int mAppStatsCount = 0;
};

} // namespace Nexus::LoadBalancing
