// IGameNetwork: the single, platform-neutral face of match networking: player tables and
// numbering, the numbered events through which the game learns what happened, the queue that
// carries platform callbacks onto the game thread, the outgoing packet, the disconnect reasons,
// and the shared current network.
//
// Design notes
// - A transport (the realtime-service network, the Game Center network) derives from this class
//   and overrides the platform operations (the names beginning with `platform`) and the state
//   queries. The base never connects: with it every match is local and the lockstep queue runs
//   offline.
// - There is always exactly one current network (`getGameNetwork`). The default instance of the
//   base exists from GlobalEvent::bootServiceDefaults on; `setGameNetwork` installs a transport
//   (destroying an installed one before), `resetGameNetwork` makes the default current again.
//   Boot step GlobalEvent::bootPlatformPlugins, which may install a transport, runs before the
//   default is created; creating the default never replaces an installed transport.
// - Every network is an EventDispatcher and dispatches its own events: `events()` is the current
//   network, so a listener hears the network that was current when it registered, and two
//   networks in one process (as in the transport tests) keep their events apart. Events are
//   posted on the network's list and dispatched by the next pump (`processEvents`, global event
//   GlobalEvent::updatePhaseOne); a pump dispatches only the events posted before it began, so
//   events posted by its listeners wait for the next pump.
// - Player tables are keyed by player id in byte order (std::map over std::string compares
//   bytes as unsigned chars), so every device that holds the same ids numbers them alike. A
//   player number is a key searched for in the tables, never an index.
// - Player ids and names that transports hand in are checked (`isUsablePlayerId`,
//   `cleanPlayerName`) before they enter a table.
// - What the class needs of the layers above (frame counter, system version, device model,
//   reachability and Wi-Fi, the "loading" alert, the pointer hand-back of platform views) comes
//   through `hooks()`, which the application shell fills when it starts; unset hooks answer as
//   a headless device with no network.
// - Threads: only `queueAuthenticated`, `queueLoggedOut` and `queueLoginCancelled` may be called
//   from other threads (they append a code under the network's recursive mutex). Everything
//   else, every event included, runs on the game thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"
#include "engine/online/GamePlayerRecord.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the network reads from the layers above it; the shell fills the table at start-up.
struct GameNetworkHooks {
    // Update steps run since start (serviceFrame acts on every 15th).
    std::int32_t (*frameCounter)() = nullptr;
    // Device::isOSVersionAtLeast.
    bool (*isOSVersionAtLeast)(std::string_view version) = nullptr;
    // Whether any network path is reachable (the shared reachability service).
    bool (*isNetworkReachable)() = nullptr;
    // Shows / closes the named alert on the top layer (the "loading" alert).
    void (*showNamedAlert)(const std::string& name, int level) = nullptr;
    void (*closeAlert)(const std::string& name) = nullptr;
    // Hands pointer input back to the game after a platform view, when the application's input
    // mode asks for it.
    void (*handPointerInputBack)() = nullptr;
    // The device's model index (Device::deviceClass) and whether the reachability service reports
    // a Wi-Fi connection: the two parts of the host priority.
    std::int32_t (*deviceModelIndex)() = nullptr;
    bool (*isReachableViaWiFi)() = nullptr;
};

class IGameNetwork : public EventDispatcher {
public:
    // --- Events (posted on the network itself) ----------------------------------------------
    static constexpr int32_t AUTHENTICATION_FINISHED = 280;
    static constexpr int32_t LOCAL_PLAYER_AUTHENTICATED = 281;
    static constexpr int32_t LOCAL_PLAYER_LOGGED_OUT = 282;
    static constexpr int32_t LOGIN_CANCELLED = 283;
    static constexpr int32_t FRIENDS_LOADED = 284;
    static constexpr int32_t FRIENDS_LOAD_FAILED = 285;
    static constexpr int32_t INVITE_RECEIVED = 286;
    static constexpr int32_t INVITE_ACCEPTED = 287;
    static constexpr int32_t MATCH_STARTED = 288; // the match has started: the turn queue resets
    static constexpr int32_t MATCH_BATTLE_START = 289; // second notice: the application starts the battle
    static constexpr int32_t DATA_RECEIVED = 290; // "playerId", "data", "dataSize", "playerNumber"
    static constexpr int32_t DISCONNECTED_FROM_MATCH = 291; // left an active match; key "reason"
    static constexpr int32_t PLAYER_GROUP_INVITE = 292; // "playerGroup"
    static constexpr int32_t PLAYER_LEFT_MATCH = 293; // "name", "playerId", "playerNumber"
    static constexpr int32_t SERVER_CHANGED = 294; // "serverLost" (the server's id, only when lost)
    static constexpr int32_t PEERS_CHANGED = 295; // "newPeer" or "dcPeer" (peer changes only)
    static constexpr int32_t JOINED_LOCAL_SESSION = 296;
    static constexpr int32_t HANDSHAKE_STARTED = 298;
    static constexpr int32_t HANDSHAKE_FINISHED_ONLINE = 299;
    static constexpr int32_t HANDSHAKE_FINISHED_LOCAL = 300;
    static constexpr int32_t DISCONNECTED_OUTSIDE_MATCH = 301; // "reason"
    static constexpr int32_t PLAYER_LEFT_OUTSIDE_MATCH = 302; // "name", "playerId", "playerNumber"
    static constexpr int32_t INVITEE_ANSWERED = 303; // "response", "playerId"
    static constexpr int32_t MATCH_READY = 304;
    static constexpr int32_t NETWORK_ERROR = 305; // "error"
    static constexpr int32_t PLAYER_NAME_CHANGED = 306;
    static constexpr int32_t SERVICE_CONNECT_FAILED = 307;
    static constexpr int32_t CONNECTED = 308;

    // Keys of the events' data.
    static constexpr const char* KEY_PLAYER_ID = "playerId";
    static constexpr const char* KEY_DATA = "data";
    static constexpr const char* KEY_DATA_SIZE = "dataSize";
    static constexpr const char* KEY_PLAYER_NUMBER = "playerNumber";
    static constexpr const char* KEY_REASON = "reason";
    static constexpr const char* KEY_NAME = "name";
    static constexpr const char* KEY_PLAYER_GROUP = "playerGroup";
    static constexpr const char* KEY_ERROR = "error";
    static constexpr const char* KEY_SERVER_LOST = "serverLost";
    static constexpr const char* KEY_NEW_PEER = "newPeer";
    static constexpr const char* KEY_DC_PEER = "dcPeer";
    static constexpr const char* KEY_RESPONSE = "response";

    // --- Disconnect reasons (argument of `disconnect`, "reason" of events 291 and 301) -------
    static constexpr int32_t REASON_TOO_FEW_PLAYERS = 45;
    static constexpr int32_t REASON_TIMED_OUT = 46;
    static constexpr int32_t REASON_NO_PLAYERS = 47;
    static constexpr int32_t REASON_ACCEPTING_INVITE = 48;
    static constexpr int32_t REASON_HANDSHAKE_FAILED = 49;
    static constexpr int32_t REASON_PLATFORM_FAILED = 50;
    static constexpr int32_t REASON_ANOTHER_SESSION = 51;
    static constexpr int32_t REASON_PLAYER_REQUEST = 52;
    static constexpr int32_t REASON_REMOVED_BY_HOST = 53;
    static constexpr int32_t REASON_SERVICE_LOST = 54;
    static constexpr int32_t REASON_OUT_OF_SYNC = 2250; // the devices diverged at turn 10 or later
    static constexpr int32_t REASON_OUT_OF_SYNC_EARLY = 2251; // they diverged before turn 10

    // --- Handshake, loading indicator, sessions, peers, thread-safe codes --------------------
    static constexpr int32_t HANDSHAKE_HELLO = 0;
    static constexpr int32_t HANDSHAKE_READY = 1;
    static constexpr int32_t HANDSHAKE_FINISHING = 2;
    static constexpr int32_t HANDSHAKE_DONE = 3;
    static constexpr int32_t HANDSHAKE_IDLE = 4;

    static constexpr int32_t LOADING_SHOW_REQUESTED = 0;
    static constexpr int32_t LOADING_SHOWN = 1;
    static constexpr int32_t LOADING_CLOSE_REQUESTED = 2;
    static constexpr int32_t LOADING_NONE = 3;
    static constexpr const char* LOADING_ALERT = "loading";
    static constexpr int LOADING_ALERT_LEVEL = 2;

    static constexpr int32_t SESSION_SERVER = 0;
    static constexpr int32_t SESSION_CLIENT = 1;
    static constexpr int32_t SESSION_PEER = 2;
    static constexpr int32_t SESSION_PEER_CONNECTED = 3;

    // Peer states reported by a local-session platform.
    static constexpr int32_t PEER_AVAILABLE = 1;
    static constexpr int32_t PEER_UNAVAILABLE = 2;
    static constexpr int32_t PEER_CONNECTED = 3;
    static constexpr int32_t PEER_DISCONNECTED = 4;
    static constexpr int32_t PEER_CONNECTING = 5;

    // Player states reported in online matches.
    static constexpr int32_t PLAYER_JOINED = 3;
    static constexpr int32_t PLAYER_LEFT = 4;

    // Codes of the thread-safe queue.
    static constexpr int32_t CODE_AUTHENTICATED = 0;
    static constexpr int32_t CODE_LOGGED_OUT = 1;
    static constexpr int32_t CODE_LOGIN_CANCELLED = 2;

    // --- Packets -------------------------------------------------------------------------------
    // Every packet starts with a 12-byte header: int32 a, int32 b, uint16 c, int16 code.
    struct PacketHeader {
        static constexpr int32_t BYTES = 12;
        int32_t a = 0;
        int32_t b = 0;
        uint16_t c = 0;
        int16_t code = 0;
    };
    static constexpr int16_t PACKET_GAME_DATA = -1;
    static constexpr int16_t PACKET_HELLO = -998;
    static constexpr int16_t PACKET_READY = -997;
    static constexpr int16_t PACKET_BEGIN = -996;
    static constexpr int16_t PACKET_PEER_LIST = -999;
    // A player list carries the sender's host priority as its code (0 or more).
    // The hello's name field; the lists' id and name fields, and one list entry (id and name).
    static constexpr int32_t HELLO_NAME_BYTES = 64;
    static constexpr int32_t LIST_TEXT_BYTES = 32;
    static constexpr int32_t LIST_NAME_CHARACTERS = LIST_TEXT_BYTES - 1;
    static constexpr int32_t LIST_ENTRY_BYTES = 2 * LIST_TEXT_BYTES;
    // A player list's seed contribution and name before its message buffer.
    static constexpr int32_t PLAYER_LIST_FIXED_BYTES = 4 + LIST_TEXT_BYTES;
    // A list whose c is above this is ignored.
    static constexpr int32_t MAX_LIST_C = 65530;
    // Player numbers are one byte: a list naming more players than this is ignored.
    static constexpr int32_t MAX_LIST_PLAYERS = 255;
    // The held packet of a sender is kept under this prefix followed by the sender's id.
    static constexpr const char* HELD_PACKET_PREFIX = "host";

    // --- Handshake ---------------------------------------------------------------------------
    static constexpr int32_t HELLO_COUNT = 100;
    static constexpr int32_t HELLOS_PER_FRAME = 3;
    static constexpr int32_t HELLO_TIMER_FRAMES = 2;
    static constexpr float HANDSHAKE_QUIET_SECONDS = 1.0f;
    static constexpr float HANDSHAKE_FINISH_SECONDS = 2.0f;
    static constexpr float CONNECT_TIMEOUT_SECONDS = 15.0f;
    // The host priority of a device of an unknown model, and the bonus on Wi-Fi.
    static constexpr int32_t UNKNOWN_MODEL_HOST_PRIORITY = 11;
    static constexpr int32_t WIFI_HOST_PRIORITY_BONUS = 20;
    // The frame rate of a match when force30FpsInMatch is on.
    static constexpr int MATCH_FRAME_RATE = 30;

    static constexpr int32_t MAX_RELIABLE_PACKET_BYTES = 89088;
    static constexpr int32_t MAX_UNRELIABLE_PACKET_BYTES = 960;
    static constexpr int32_t PACKET_GROWTH_BYTES = 1024;
    // The player group keeps its last three decimal digits.
    static constexpr int32_t PLAYER_GROUP_MODULUS = 1000;
    // A local session hears peers up to this many.
    static constexpr int32_t DEFAULT_MAX_PEERS = 4;
    // Matchmaking asks for at least 2 and at most 4 players.
    static constexpr int32_t MATCH_MIN_PLAYERS = 2;
    static constexpr int32_t MATCH_MAX_PLAYERS = 4;
    static constexpr float MIN_ACTIVITY_THRESHOLD = 0.01f;
    static constexpr float MAX_ACTIVITY_THRESHOLD = 1.0f;
    // A group whose cached activity is 0 .. this value matches with no threshold.
    static constexpr int32_t LOW_GROUP_ACTIVITY = 19;
    static constexpr int32_t INVITE_RETRIES = 2;
    static constexpr float JOINED_CONNECT_TIMEOUT_SECONDS = 10.0f;
    // serviceFrame repeats lists on every this-many frames.
    static constexpr int32_t LIST_REPEAT_FRAMES = 15;
    // The host priority of the server in a local session.
    static constexpr int32_t SERVER_HOST_PRIORITY = 100;
    // Bounds for ids and names handed in by transports.
    static constexpr std::size_t MAX_PLAYER_ID_BYTES = 255;
    static constexpr int MAX_PLAYER_NAME_CHARACTERS = 255;
    // The system version from which an invitation carries its player group.
    static constexpr const char* INVITE_GROUP_OS_VERSION = "6.0";
    // The version of the first instance created.
    static constexpr const char* FIRST_VERSION = "1.0";

    // One achievement as a transport loads it from its platform.
    struct AchievementRecord {
        std::string identifier;
        std::string title;
        std::string achievedDescription;
        std::string unachievedDescription;
        double percent = 0.0;
        bool completed = false;
        bool hidden = false;
    };

    // Registers the pump (GlobalEvent::updatePhaseOne), the service step
    // (GlobalEvent::afterLayersUpdated) and the shutdown (GlobalEvent::applicationTeardown).
    IGameNetwork();
    ~IGameNetwork() override;
    IGameNetwork(const IGameNetwork&) = delete;
    IGameNetwork& operator=(const IGameNetwork&) = delete;

    // The current network's event channel: the current network itself.
    static EventDispatcher& events();
    static GameNetworkHooks& hooks();

    // The local player's number, and the numbers of the match players (remote ones, in id
    // order). 0 when the local record is gone (after shutdown).
    virtual int32_t localPlayerId() const;
    virtual std::vector<int32_t> playerIds() const;

    // --- State queries (false or 0 in the base; transports answer) --------------------------
    virtual bool isPlatformAvailable() const { return false; }
    virtual bool spareQueryA() const { return false; }
    virtual bool isNetworkReachable() const { return false; }
    virtual bool supportsOnlinePlay() const { return false; }
    // In an online match or in a local session.
    virtual bool isConnected() const { return false; }
    virtual bool isInOnlineMatch() const { return false; }
    // The measured ping time in milliseconds; 0 before a transport measured one.
    virtual int32_t getPingTime() const { return latency; }
    virtual bool isInLocalSession() const { return false; }
    // Connected and the match has started (event 288).
    virtual bool isMatchActive() const { return false; }
    // Connected and the session has begun.
    virtual bool isMatchStarted() const { return false; }
    virtual bool supportsInternetMatches() const { return false; }
    virtual bool usesServerRegions() const { return false; }
    virtual int64_t getServerTime() const { return 0; }
    virtual bool supportsFriendInvites() const { return true; }
    virtual bool spareQueryTrue() const { return true; }
    virtual int32_t getMatchPlayerCount() const;
    virtual std::string getMatchPlayerId(int32_t index) const;
    virtual std::string getPlayerDisplayName(const std::string& playerId) const;
    virtual bool isPlayerListSettled() const { return pendingPlayerLists < 1; }
    virtual int32_t getMatchState() const { return handshakeState; }
    virtual int32_t getConnectionQuality() const { return connectionQuality; }
    virtual bool hasPendingInvite() const { return pendingInvite; }
    virtual int32_t getPlayerGroup() const { return playerGroup; }
    virtual bool isMatchmakerShown() const { return matchmakerShown; }
    virtual float getMaxPlayers() const { return maxPlayers; }
    virtual int32_t getMaxPeers() const { return maxPeers; }
    virtual void setMaxPeers(int32_t peers) { maxPeers = peers; }
    virtual int32_t getSessionMode() const { return sessionMode; }
    virtual bool isSessionServer() const { return sessionMode == SESSION_SERVER; }
    // A local session with fewer connected peers than the maximum.
    virtual bool canAcceptPeer() const;
    virtual void setActivityThreshold(float threshold) { activityThreshold = threshold; }
    virtual void queryGroupActivity(int32_t group) { (void)group; }
    // The base has no activity figures: -1 (unknown) for every group, which is the group's key.
    virtual int32_t getCachedGroupActivity(int32_t group) const;
    virtual int32_t getGroupActivityKey(int32_t group) const { return group; }
    virtual void setDisplayName(const std::string& name) { displayName = name; }
    virtual std::string getDisplayName() const { return displayName; }
    virtual void setSessionName(const std::string& name) { sessionName = name; }
    virtual std::string getSessionName() const { return sessionName; }
    virtual void setAutoReliability(bool on) { autoReliability = on; }
    virtual void setForce30FpsInMatch(bool on) { force30FpsInMatch = on; }
    virtual bool getAskBeforeJoin() const { return askBeforeJoin; }
    virtual void setAskBeforeJoin(bool ask) { askBeforeJoin = ask; }

    // --- Texts and server regions ------------------------------------------------------------
    virtual std::string getLocalUnavailableMessage() const { return "Local multiplayer not available."; }
    virtual std::string getLocalMultiplayerPitch() const { return "Play with friends over Local WiFi or Bluetooth!"; }
    virtual std::string getServiceName() const { return "The Game Network"; }
    virtual std::string getServiceIcon() const { return {}; }
    virtual std::string getBestServer() const { return {}; }
    virtual std::string getLastServer() const { return {}; }
    virtual std::string getServerDisplayName(const std::string& server) const;
    virtual std::string getNextServer(const std::string& server) const;
    virtual void updateBestServer() { }
    virtual bool hasServerSelected() const { return false; }

    // --- Log-in state and authentication ----------------------------------------------------
    // The platform is available, the local player is not authenticated and log-in is not
    // blocked (before a transport begins authenticating, and after a cancelled log-in).
    virtual bool canLogIn() const;
    // Authenticated, or with `allowGuest` a guest log-in.
    virtual bool isLoggedIn(bool allowGuest) const;
    virtual bool isAuthenticationIdle() const { return !authenticating; }
    // Sets authenticating and asks the platform; a positive time-out starts the time-out.
    virtual void authenticateLocalPlayer(float timeoutSeconds);
    virtual void authenticateAlternate();
    virtual void loadLocalPlayer() { platformLoadLocalPlayer(); }
    virtual void startAuthenticationTimeout(float seconds);
    virtual void onAuthenticationTimeout();
    // Clearing it posts 280 when it changes.
    virtual void setAuthenticating(bool value);
    // The local displayName when logged in, else the default name.
    virtual std::string getLocalPlayerName() const;

    // --- Player look-up and tables ------------------------------------------------------------
    // The local record first, then the match players, then (when asked) the players that left.
    virtual const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const;
    // The same by numericId.
    virtual const GamePlayerRecord* getPlayerById(int32_t numericId, bool includeLeft) const;
    // The local record's id, the match players, then (when asked) the players that left and the
    // pending players.
    virtual const GamePlayerRecord* getPlayerByName(const std::string& playerId, bool includeLeft) const;
    // What a player sent with its last player list, or null when it sent nothing.
    virtual const uint8_t* getPlayerDataByNumber(int32_t number) const;
    virtual const uint8_t* getPlayerDataByName(const std::string& playerId) const;
    virtual int32_t getPlayerDataSizeByNumber(int32_t number) const;
    virtual int32_t getPlayerDataSizeByName(const std::string& playerId) const;
    // Whether such a player is among the players that left.
    virtual bool isPeerConnected(int32_t number) const;
    virtual bool isPeerConnectedByName(const std::string& playerId) const;
    // Renames the player (to its announced name when it has one) and posts 306.
    virtual void setPlayerName(const std::string& playerId, const std::string& name);
    // Creates or updates a match player (taking it out of the players that left); null for an
    // unusable id.
    virtual GamePlayerRecord* addPlayer(
        const std::string& playerId, const std::string& name, int32_t hostPriority, bool pending);
    virtual GamePlayerRecord* addPendingPlayer(const std::string& playerId, const std::string& name, int32_t hostPriority);
    // Empties the match players, the players that left and the numbered players.
    virtual void clearPlayers();
    virtual void clearPendingPlayers();
    // Frees the achievement records.
    virtual void clearPlayerRecords();
    // Numbers every player of the match by ascending player id, the local one included.
    virtual void assignPlayerNumbers();
    // Moves the player to the players that left; may make this device the host, or leave the
    // match with reason 45 when too few players remain.
    virtual void removePlayer(const std::string& playerId);

    // --- Packet sizes and buffers -----------------------------------------------------------
    virtual int32_t getMaxReliablePacketSize() const { return MAX_RELIABLE_PACKET_BYTES; }
    virtual int32_t getMaxUnreliablePacketSize() const { return MAX_UNRELIABLE_PACKET_BYTES; }
    // The maximum of the packet's current mode.
    virtual int32_t getMaxPacketSize() const;
    // Appends to the frame's packet; false (nothing written) before the match has started or
    // when the packet would exceed the maximum of its mode.
    virtual bool writePacketBytes(const uint8_t* bytes, int32_t count, bool forceReliable);
    // Overwrites bytes already written; false (nothing written) outside them.
    virtual bool writePacketBytesAt(const uint8_t* bytes, int32_t offset, int32_t count);
    virtual int32_t getPacketLength() const { return packetLength; }
    // Grows the packet buffer in 1024-byte steps until it holds `bytes`.
    virtual void growPacketBuffers(int32_t bytes);
    // The message buffer sent inside the player list.
    virtual void setMessageBuffer(const uint8_t* bytes, int32_t count);
    virtual void appendMessageBuffer(const uint8_t* bytes, int32_t count);
    virtual void spareHookA() { }

    // --- Invitations ------------------------------------------------------------------------
    virtual void onInviteReceived(int32_t group, int32_t kind);
    virtual void acceptInvite();
    virtual void joinInvitedMatch();
    virtual void declineInvite();
    virtual void cancelInvites();
    // Keeps the last three decimal digits of a non-negative group; a negative one unchanged.
    virtual void setPlayerGroup(int32_t group);

    // --- Matchmaking --------------------------------------------------------------------------
    // Leaves with 51 first; false (with an alert) without reachability or when not logged in.
    virtual bool startMatchmaking(int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart);
    virtual bool startNamedMatchmaking(
        const std::string& name, int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart);
    virtual bool startGroupMatchmaking(int32_t minimum, int32_t maximum, int32_t group, float threshold);
    virtual void startLocalMatch();
    virtual void startLocalMatchWithInvitees(const std::vector<std::string>& invitees);
    virtual bool startGroupMatchmakingWithInvitees(
        const std::vector<std::string>& invitees, int32_t minimum, int32_t maximum, int32_t group, float threshold);

    // --- Local sessions ---------------------------------------------------------------------
    virtual void startServerSession(const std::string& name, const std::string& session);
    virtual void startClientSession(const std::string& name, const std::string& session);
    virtual void startPeerSession(const std::string& name, const std::string& session);
    virtual void onPeerStateChanged(const std::string& peerId, const std::string& name, int32_t state);
    virtual void onServerFound(const std::string& peerId, const std::string& name);
    virtual void onServerLost(const std::string& peerId);
    // In a server session outside an active match: the match players become the connected
    // peers, numbered.
    virtual void hostAssignPeers();
    virtual void acceptPeer(const std::string& peerId) { platformAcceptPeer(peerId); }
    virtual void denyPeer(const std::string& peerId);
    virtual void connectToPeer(const std::string& peerId) { platformConnectToPeer(peerId); }
    virtual void disconnectPeer(const std::string& peerId);
    virtual void disconnectAllPeers() { platformDisconnectAll(); }
    virtual void kickPlayer(const std::string& playerId) { platformKickPlayer(playerId); }

    // --- Presence in online matches -----------------------------------------------------------
    virtual void onPlayerStateChanged(int32_t state, const std::string& playerId, bool connected);
    // Records the id as departing and posts 293 (active match) or 302.
    virtual void onPlayerIdentified(const std::string& playerId);

    // --- Matchmaker and platform views, connection notices ----------------------------------
    virtual void onMatchmakerCancelled();
    virtual void onMatchmakerFailed();
    virtual void onMatchmakerFoundMatch();
    virtual void onDashboardClosed();
    virtual void onAchievementsClosed();
    virtual void onLeaderboardClosed();
    virtual void onConnected() { postEvent(CONNECTED); }
    virtual void onMatchReady();
    virtual void onError(const std::string& text);
    virtual void resetSessionFlags();

    // --- Match protocol (packets, handshake, match start) -----------------------------------
    // Reads one packet a transport received (begin packets, lists, hellos and readies, held
    // packets, game data). A packet shorter than its kind needs is dropped whole with a log line.
    virtual void onDataReceived(const std::string& senderId, const uint8_t* bytes, int32_t size);
    // The transport reports the match or session formed (also on a begin packet, then with
    // noBroadcast): host priority, seed, and the handshake or the player lists.
    virtual void beginSession(bool noBroadcast);
    // Seeds the synchronised generator with the agreed seed and posts 288 and 289, once the
    // session has begun and no list is pending; begins the session before that.
    virtual void startMatch();
    // Handshake state 0 (hello) and event 298.
    virtual void endMatch();
    // The end of the ready state: reason 49 for an empty handshake or a player under the
    // activity threshold, then the finishing state.
    virtual void finishHandshake();
    // The handshake's work of one frame (first thing of serviceFrame); whether it is busy.
    virtual bool handshakeStep();
    // One list fewer pending: the match start is scheduled when none remains, else the held
    // packets are replayed once.
    virtual void onPlayerListStep();
    // This device's player list (host priority, seed, name, message buffer, and a server's
    // entries), reliably to all.
    virtual void sendPlayerList();
    // Sends the frame's packet (no list pending); then it is empty and unreliable again.
    virtual void sendKeepAlive();
    // A local server's list of every player (at least two), reliably to all.
    virtual void broadcastPeerList();
    // In a local session, once: every match player's priority back to -1 and the session begun
    // again with the loading indicator.
    virtual void restartSession();
    // The player list of a sender whose priority is still -1: host choice, seed sum, the group
    // (below system version 6.0), and one list fewer pending.
    virtual void handleInvite(const std::string& senderId, const std::string& name, int32_t priority,
        int32_t seedContribution, int32_t group);
    // Handshake tables cleared, connection quality 100, handshake idle.
    virtual void resetMatchState();
    // Leaves the match (see the algorithm in the source); deferred during the handshake except
    // for reasons 46 and 49.
    virtual void disconnect(int32_t reason);

    // --- Leaderboards, achievements, dashboard (empty in the base) --------------------------
    virtual void loadFriends() { }
    virtual void submitScore(const std::string& board, int64_t score)
    {
        (void)board;
        (void)score;
    }
    virtual void reportScore(const std::string& board, int64_t score)
    {
        (void)board;
        (void)score;
    }
    virtual void showLeaderboard(const std::string& board) { (void)board; }
    // Reports an achievement's progress (percent, 100 = earned) to the platform's service.
    virtual void reportAchievement(const std::string& idName, double percent)
    {
        (void)idName;
        (void)percent;
    }
    virtual void showAchievements() { }
    virtual void loadAchievements() { }
    virtual void showDashboard() { }
    virtual void dismissPlatformView() { }

    // --- Frame work ---------------------------------------------------------------------------
    // The pump: posted events, the thread-safe queue, the loading and connection countdowns,
    // the loading indicator.
    virtual void processEvents();
    // The service step: handshake, the frame's packet, repeated lists.
    virtual void serviceFrame();
    // Frees the local record, the player tables, the achievement records and the queued events.
    virtual void shutdown();

    // --- From any thread ----------------------------------------------------------------------
    virtual void queueAuthenticated() { queueCode(CODE_AUTHENTICATED); }
    virtual void queueLoggedOut() { queueCode(CODE_LOGGED_OUT); }
    virtual void queueLoginCancelled() { queueCode(CODE_LOGIN_CANCELLED); }

    // --- Platform operations (transports override; nothing in the base) ---------------------
    virtual void platformAuthenticatePlayer() { }
    virtual void platformAuthenticateAlternate() { }
    virtual bool platformSendToPlayers(
        const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable);
    virtual bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable);
    virtual std::string platformCreateServerSession(const std::string& name, const std::string& session);
    virtual std::string platformCreateClientSession(const std::string& name, const std::string& session);
    virtual std::string platformCreatePeerSession(const std::string& name, const std::string& session);
    virtual void platformAcceptPeer(const std::string& peerId) { (void)peerId; }
    virtual void platformDenyPeer(const std::string& peerId) { (void)peerId; }
    virtual void platformConnectToPeer(const std::string& peerId) { (void)peerId; }
    virtual void platformDisconnectPeer(const std::string& peerId) { (void)peerId; }
    virtual void platformKickPlayer(const std::string& playerId) { (void)playerId; }
    virtual void platformDisconnectAll() { }
    virtual void platformDisconnectMatch() { }
    virtual void platformLoadLocalPlayer() { }
    virtual void platformCancelMatchmaker() { }
    virtual void platformCancelInvite(const std::string& playerId) { (void)playerId; }
    virtual bool platformIsWaitingForPlayers() const { return false; }
    virtual int32_t platformGetPlayerCount() const { return 0; }
    virtual void platformFinishMatchmaking(bool cancel) { (void)cancel; }
    virtual void platformStopAdvertising() { }
    virtual int32_t platformGetConnectedCount() { return 0; }
    virtual void platformFindMatch() { }
    virtual void platformJoinOrCreateMatch() { }

    // --- Read access for the game and for tests ----------------------------------------------
    const GamePlayerRecord* localRecord() const { return localPlayerRecord.get(); }
    // The numbered players in number order of their ids (the local one included).
    std::vector<const GamePlayerRecord*> numberedPlayerList() const;
    std::size_t matchPlayerTableSize() const { return matchPlayers.size(); }
    std::size_t leftPlayerTableSize() const { return leftPlayers.size(); }
    std::size_t pendingPlayerTableSize() const { return pendingPlayers.size(); }
    std::size_t postedEventCount() const { return posted.size(); }
    bool isDeparting(const std::string& playerId) const { return departing.count(playerId) != 0; }
    bool isConnectedPeer(const std::string& peerId) const { return connectedPeers.count(peerId) != 0; }
    bool isConnectingPeer(const std::string& peerId) const { return connectingPeers.count(peerId) != 0; }
    bool isKnownServer(const std::string& peerId) const { return knownServers.count(peerId) != 0; }
    // The servers a local session has found, in id order.
    std::vector<std::string> knownServerIds() const;
    // The peers asking to join this local session, in id order.
    std::vector<std::string> connectingPeerIds() const { return { connectingPeers.begin(), connectingPeers.end() }; }
    const std::set<std::string>& inviteeIds() const { return invitees; }

    // Whether a player id from a transport may enter a table: not empty, no NUL byte, at most
    // MAX_PLAYER_ID_BYTES bytes.
    static bool isUsablePlayerId(std::string_view playerId);
    // A name from a transport: cut at a NUL byte, typographic quotes straightened, at most
    // MAX_PLAYER_NAME_CHARACTERS characters.
    static std::string cleanPlayerName(std::string_view name);

    // --- State (initial values are the network's start state) --------------------------------
    bool authenticated = false;
    bool authenticating = true;
    bool loginBlocked = true;
    bool guestLoggedIn = false;
    bool matchStarted = false;
    bool sessionBegun = false;
    bool restartPending = false;
    bool isHost = false;
    int32_t hostPriority = 0;
    int32_t seed = 0;
    int32_t seedSum = 0;
    int32_t fixedSeed = -1;
    int32_t pendingPlayerLists = 0;
    int32_t handshakeState = HANDSHAKE_IDLE;
    int32_t connectionQuality = 100;
    float activityThreshold = 0.9f;
    int32_t connectTimeout = 0;
    int32_t loadingState = LOADING_NONE;
    int32_t deferredDisconnectReason = 0;
    bool pendingInvite = false;
    int32_t inviteKind = 0;
    int32_t inviteRetries = 0;
    bool joiningByInvite = false;
    bool matchmakerShown = false;
    int32_t playerGroup = -1;
    // The match's group value sent in the player list.
    int32_t matchGroup = 0;
    float minPlayers = 0.0f;
    float maxPlayers = 0.0f;
    int32_t minRemainingPlayers = 1;
    std::string matchName;
    int32_t sessionMode = SESSION_PEER;
    int32_t maxPeers = DEFAULT_MAX_PEERS;
    std::string sessionName;
    std::string displayName;
    bool askBeforeJoin = true;
    bool hostDecides = false;
    // Set by the game thread, taken over by a transport's main-thread tick.
    std::atomic<bool> matchmakingRequested { false };
    // A transport's matchmaker is running (set when it starts looking for players, cleared when
    // matchmaking is finished); finishing matchmaking is asked of the platform only meanwhile.
    bool matchmakingRunning = false;
    bool programmaticMatch = false;
    bool viewReady = true;
    int32_t loadingCountdown = 0;
    bool platformViewShown = false;
    bool justDisconnected = false;
    bool logoutHandled = false;
    int32_t latency = 0;
    bool autoReliability = false;
    bool force30FpsInMatch = true;
    bool packetReliable = false;
    float matchStartDelay = 2.5f;
    // Frames left of the handshake's current wait, and the hellos this device has sent.
    int32_t handshakeTimer = 0;
    int32_t hellosSent = 0;
    std::string version;

protected:
    // Queues an event for the next pump; the network is its sender.
    void postEvent(int32_t type);
    void postEvent(std::unique_ptr<DataEvent> event);
    // Queues an event whose "data" and "dataSize" are a copy of the bytes, freed with the event.
    void postEventWithPayload(std::unique_ptr<DataEvent> event, const uint8_t* bytes, int32_t size);
    std::unique_ptr<DataEvent> makeEvent(int32_t type);
    // Applies a disconnect reason deferred during the handshake (the handshake's end calls it).
    void applyDeferredDisconnect();
    // The local record, created when missing.
    GamePlayerRecord& ensureLocalRecord();
    int32_t framesFor(float seconds) const;
    void showLoading() { loadingState = LOADING_SHOW_REQUESTED; }
    void hideLoading() { loadingState = LOADING_CLOSE_REQUESTED; }

    using PlayerTable = std::map<std::string, std::shared_ptr<GamePlayerRecord>>;

    std::shared_ptr<GamePlayerRecord> localPlayerRecord;
    PlayerTable matchPlayers;
    PlayerTable pendingPlayers;
    PlayerTable leftPlayers;
    PlayerTable numberedPlayers;
    std::map<std::string, std::vector<uint8_t>> playerData;
    std::map<std::string, std::string> knownServers;
    std::map<std::string, std::string> connectedPeers;
    std::set<std::string> connectingPeers;
    std::set<std::string> departing;
    std::map<std::string, std::string> announcedNames;
    std::map<std::string, int32_t> hellosReceived;
    std::map<std::string, int32_t> readiesReceived;
    std::set<std::string> invitees;
    std::map<std::string, std::vector<uint8_t>> heldPackets;
    // Per sender: the last hello number, and the last frame counter of unreliable game data.
    std::map<std::string, int32_t> lastHelloNumbers;
    std::map<std::string, int32_t> lastDataFrames;
    std::vector<AchievementRecord> achievementRecords;

    std::vector<uint8_t> packet;
    int32_t packetLength = 0;
    std::vector<uint8_t> messageBuffer;

private:
    struct PostedEvent {
        std::unique_ptr<DataEvent> event;
        std::vector<uint8_t> payload;
    };

    void queueCode(int32_t code);
    void turnQueuedCodesIntoEvents();
    void dispatchPosted(PostedEvent& posted);
    void beforeDispatch(DataEvent& event);
    void afterDispatch(const DataEvent& event);
    void countDownLoading();
    void countDownConnection();
    void updateLoadingIndicator();
    void closeViewState();
    void joinInvitedMatchCommon();
    bool outranksThisDevice(const GamePlayerRecord& record) const;
    void keepInvitees(const std::vector<std::string>& ids);
    void startLocalSession(int32_t mode, const std::string& name, const std::string& session);
    void onPumpEvent(Event* event);
    void onServiceEvent(Event* event);
    void onShutdownEvent(Event* event);
    // The match protocol's parts.
    int32_t currentFrame() const;
    int32_t modelHostPriority() const;
    std::string announcedLocalName() const;
    // In the player tables or among the transport's match players.
    bool hasMatchPlayer(const std::string& playerId) const;
    bool allReadiesIn() const;
    void sendHello(int32_t number);
    void sendReadies();
    void sendHeaderOnly(const PacketHeader& header, const std::vector<std::string>* to);
    void receiveHello(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> packet);
    void receiveReady(const std::string& senderId, const PacketHeader& header);
    void receiveList(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> packet);
    void receiveGameData(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> packet);
    void holdPacket(const std::string& senderId, std::span<const uint8_t> packet);
    void replayHeldPackets();
    void scheduleStartMatch();

    std::vector<PostedEvent> posted;
    // Set while the held packets are replayed: a replayed packet is never held again.
    bool replayingHeldPackets = false;
    Mutex queueMutex;
    std::vector<int32_t> queuedCodes;
};

// --- The shared instance ------------------------------------------------------------------
// The default instance (the base class), created on first use and kept for the whole process,
// so that listeners of static objects may still remove themselves at exit.
IGameNetwork& getDefaultGameNetwork();
// The current network: the installed transport, else the default.
IGameNetwork& getGameNetwork();
// Destroys an installed transport, then makes `network` current (null: the default).
void setGameNetwork(std::unique_ptr<IGameNetwork> network);
// Destroys an installed transport and makes the default current.
void resetGameNetwork();
// resetGameNetwork, and a fresh default instance in place of the old one. For tests.
void resetGameNetworkForTests();
