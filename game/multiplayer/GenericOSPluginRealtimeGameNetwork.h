// GenericOSPluginRealtimeGameNetwork: the game network that online matches run on. It keeps
// the Game Center network's log-in, identity, friends, leaderboards, achievements, views and
// local sessions, and makes and plays online matches over the realtime service through its
// load-balancing client: random matchmaking by room properties, named matches by room name,
// room membership and numbering by the service's player numbers, the session begin with a
// fixed handshake pause, the server regions with a best-region probe, a guest identity, and
// the latency figures.
//
// Design notes
// - The client and every listener callback run inside `processEvents` / `serviceFrame`, on
//   the thread that pumps the network; every frame drains the client completely (all received
//   commands dispatched, all queued commands sent).
// - `onMainThreadTick` hands a matchmaking request over to `matchmakingPending`; both flags
//   are atomics so that the hand-over is safe between threads.
// - Everything from the service and the peers (names narrowed to 8 bits, player numbers,
//   latencies, byte arrays) is bounded: a number is looked up, never used as an index; game
//   data from a number without a record is kept only for numbers in the room's player list.
// - A session begin closes the room but keeps it: this network never sets the
//   matchmaking-running flag, so beginning a session does not finish the matchmaking.
// - Local sessions do not run over the service: losing it (or giving up a connection to it that
//   was still being made, as leaving a matchmaking for a local session does) leaves a local
//   session running.
#pragma once

#include "game/multiplayer/CorvaneRealtimeClient.h"
#include "game/multiplayer/CorvaneRealtimeListener.h"
#include "game/multiplayer/IOSPluginGameNetwork.h"
#include "libraries/ios/realtime/common/Hashtable.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nexus::LoadBalancing {
class Player;
}

class GenericOSPluginRealtimeGameNetwork : public IOSPluginGameNetwork {
public:
    // Where the network connects and as which application.
    struct Settings {
        // The name server; without a port the client adds its UDP name-server port.
        std::string nameServer = DEFAULT_NAME_SERVER;
        std::string applicationId = DEFAULT_APPLICATION_ID;
    };
    static constexpr const char* DEFAULT_NAME_SERVER = "127.0.0.1";
    static constexpr const char* DEFAULT_APPLICATION_ID = "8f0f5d11-9d19-6b90-4c10-44b2e0b3c29f";

    // One event 1 carries at most 32767 bytes, header included: the largest reliable packet.
    static constexpr int32_t MAX_RELIABLE_BYTES = 32767 - PacketHeader::BYTES;
    static constexpr int32_t MAX_UNRELIABLE_BYTES = 1136;
    // Room properties of random matchmaking.
    static constexpr const char* PROPERTY_VERSION = "ver";
    static constexpr const char* PROPERTY_GROUP = "gId";
    static constexpr const char* PROPERTY_MAX_PLAYERS = "mPl";
    static constexpr const char* PROPERTY_GROUP_NAME = "grN";
    // Parts of a named match's room name: match name + ".v" + version + ".g" + group.
    static constexpr const char* ROOM_VERSION_MARK = ".v";
    static constexpr const char* ROOM_GROUP_MARK = ".g";
    // The join-random answer when no room matched: a room is created instead.
    static constexpr int NO_MATCH_FOUND = 32760;
    // Save-store keys of the region choice.
    static constexpr const char* KEY_LAST_SERVER = "lastRealtimeServer";
    static constexpr const char* KEY_BEST_SERVER = "bestRealtimeServer";
    static constexpr const char* DEFAULT_SERVER = "us";
    static constexpr const char* UNKNOWN_SERVER_NAME = "???";
    // The player group of the best-region probe's one-player rooms.
    static constexpr int32_t PROBE_GROUP = 100000;
    static constexpr float PROBE_STEP_SECONDS = 1.0f;
    static constexpr float HANDSHAKE_PAUSE_SECONDS = 1.1f;
    // Connection quality from latency: 100 + latency x this, at least 0.
    static constexpr double QUALITY_PER_MS = -0.08;
    static constexpr int32_t FULL_QUALITY = 100;
    static constexpr const char* GUEST_SEPARATOR = "__";
    static constexpr const char* LOCAL_ALIAS = "Me";
    static constexpr const char* PLAYER_NAME_PREFIX = "Player ";
    // The game network's name carried by every object of the class.
    static constexpr const char* CLASS_NAME = "GenericOSPluginRealtimeGameNetwork";

    GenericOSPluginRealtimeGameNetwork();
    ~GenericOSPluginRealtimeGameNetwork() override;

    static Settings& settings();
    static void resetSettingsForTests();

    // --- Replaced operations of the interface and the platform network ---------------------
    int32_t getMaxReliablePacketSize() const override { return MAX_RELIABLE_BYTES; }
    int32_t getMaxUnreliablePacketSize() const override { return MAX_UNRELIABLE_BYTES; }
    int32_t getMaxPacketSize() const override { return packetReliable ? MAX_RELIABLE_BYTES : MAX_UNRELIABLE_BYTES; }
    int64_t getServerTime() const override;
    bool isConnected() const override;
    bool isInOnlineMatch() const override;
    bool isMatchActive() const override { return isConnected() && matchStarted; }
    bool isMatchStarted() const override { return isConnected() && sessionBegun; }
    bool supportsInternetMatches() const override { return true; }
    void queryGroupActivity(int32_t group) override { (void)group; }
    bool supportsFriendInvites() const override { return false; }
    bool usesServerRegions() const override { return true; }
    int32_t getMatchPlayerCount() const override { return platformGetPlayerCount(); }
    void setActivityThreshold(float threshold) override;
    std::string getMatchPlayerId(int32_t index) const override;
    std::string getBestServer() const override;
    std::string getLastServer() const override;
    std::string getServerDisplayName(const std::string& server) const override;
    std::string getNextServer(const std::string& server) const override;
    void updateBestServer() override { updateBestServer(false); }
    virtual void updateBestServer(bool force);
    bool hasServerSelected() const override { return !probeRegion.empty(); }
    void disconnect(int32_t reason) override;
    void processEvents() override;
    void serviceFrame() override;
    void onPlayerStateChanged(int32_t state, const std::string& playerId, bool connected) override;
    void beginSession(bool noBroadcast) override;
    void assignPlayerNumbers() override;
    void onPlayerListStep() override;
    void endMatch() override;
    void finishHandshake() override;
    // The handshake is this transport's pause (`endMatch` to `finishHandshake`): the interface's
    // per-frame step, which would end the pause on its next frame with a second 299, does nothing.
    bool handshakeStep() override { return false; }
    bool platformSendToPlayers(
        const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable) override;
    bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable) override;
    void platformKickPlayer(const std::string& playerId) override;
    void platformDisconnectMatch() override;
    void platformLoadLocalPlayer() override;
    int32_t platformGetPlayerCount() const override { return roomPlayerCount - 1; }
    void platformFinishMatchmaking(bool cancel) override;
    int32_t platformGetConnectedCount() override;
    void platformFindMatch() override;
    void platformJoinOrCreateMatch() override;
    void onMainThreadTick() override;

    // --- Its own operations -------------------------------------------------------------------
    virtual void platformFindMatch(int32_t minimum, int32_t maximum, int32_t group);
    virtual void platformJoinOrCreateMatch(const std::string& name, int32_t minimum, int32_t maximum, int32_t group);
    virtual void disconnectFromService(int32_t reason);
    virtual void refreshPlayersFromRoom();
    virtual void onServiceConnectionFailed();
    virtual void onRoomPlayerJoined(const std::string& name, int32_t number, int32_t count);
    virtual void onRoomPlayerLeft(const std::string& name, int32_t number);
    virtual void onDataFromUnknownPlayer(int32_t number, const uint8_t* bytes, int32_t size);
    virtual void probeNextRegion();

    // What the listener hands over.
    void onRandomJoinResult(int errorCode);
    void onLatencyReport(int32_t sender, int32_t value);
    // Event 3: obeyed only from the player this device takes as host.
    void onRemovalRequest(int32_t sender, int32_t number);

    // The room name of a named match.
    std::string namedRoomName(const std::string& name, int32_t group) const;
    // Wide service text narrowed to bytes (each character's low 8 bits).
    static std::string narrow(const Nexus::Common::JString& text);
    // The region with the smallest latency; on equal values the first in code order; empty
    // when nothing was measured.
    static std::string bestRegion(const std::map<std::string, int32_t>& latencies);
    // The connection quality of a latency in milliseconds.
    static int32_t qualityForLatency(int32_t latencyMs);

    // --- Read access --------------------------------------------------------------------------
    CorvaneRealtimeClient& realtimeClient() { return *client; }
    const CorvaneRealtimeClient& realtimeClient() const { return *client; }
    CorvaneRealtimeListener& realtimeListener() { return *listener; }
    bool isMatchmakingPending() const { return matchmakingPending; }
    int32_t getRoomPlayerCount() const { return roomPlayerCount; }
    const std::map<int32_t, std::vector<uint8_t>>& bufferedMessages() const { return bufferedData; }
    const std::map<std::string, int32_t>& probeResults() const { return regionLatencies; }
    const std::map<int32_t, int32_t>& peerLatencies() const { return playerLatencies; }
    const Nexus::Common::Hashtable& currentMatchProperties() const { return matchProperties; }
    const std::string& currentProbeRegion() const { return probeRegion; }
    // The room player whose narrowed name is the id; null when none.
    const Nexus::LoadBalancing::Player* roomPlayerNamed(const std::string& playerId) const;
    // Whether a service number belongs to a player of the current room.
    bool isRoomPlayerNumber(int32_t number) const;

private:
    void reportLatency();
    void sendNameReport();
    bool raiseGameData(const uint8_t* bytes, int32_t size, bool reliable, const std::vector<int>& targets);
    void saveBestRegion();
    // The record this device takes as the match's host: highest host priority, ties to the
    // smaller player id.
    const GamePlayerRecord* presumedHost() const;

    std::atomic<bool> matchmakingPending { false };
    int32_t roomPlayerCount = 0;
    std::map<int32_t, std::vector<uint8_t>> bufferedData;
    std::string probeRegion;
    std::map<std::string, int32_t> regionLatencies;
    Nexus::Common::Hashtable matchProperties;
    std::unique_ptr<CorvaneRealtimeListener> listener;
    std::unique_ptr<CorvaneRealtimeClient> client;
    std::map<int32_t, int32_t> playerLatencies;
    // A round trip was read since the connection began.
    bool latencyMeasured = false;
};
