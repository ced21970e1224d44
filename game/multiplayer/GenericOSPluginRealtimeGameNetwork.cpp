/*
 * Runs online matches over the realtime service and leaves local sessions to the base class. A
 * matchmaking request is picked up by onMainThreadTick, and serviceFrame then connects, joins or
 * creates a room and sends what is queued, while processEvents dispatches what was received. Joins
 * and leaves rebuild the player records from the room's list, matched by player id and numbered in
 * service order. The best-region probe uses the same path: it enters a one-player room in each
 * probed region and stores the fastest. Leaving passes through disconnect, which can be held back
 * until the handshake pause ends.
 */
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"

#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/core/StringUtils.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostGameKit.h"
#include "engine/resources/DataManager.h"
#include "engine/text/Text.h"
#include "game/multiplayer/RealtimeMatchEvents.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"
#include "libraries/ios/realtime/loadbalancing/RaiseEventOptions.h"
#include "libraries/ios/realtime/loadbalancing/RoomOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;
using Nexus::LoadBalancing::Player;
using Nexus::LoadBalancing::RaiseEventOptions;
using Nexus::LoadBalancing::RoomOptions;

namespace {

struct RegionText {
    const char* code;
    int32_t textId;
};

// The region codes and the string-table entries of their names.
constexpr std::array<RegionText, 12> REGION_TEXTS { {
    { "us", 1075 },
    { "usw", 1076 },
    { "eu", 1077 },
    { "jp", 1078 },
    { "asia", 1079 },
    { "au", 1080 },
    { "cae", 1081 },
    { "in", 1082 },
    { "ru", 1083 },
    { "rue", 1084 },
    { "sa", 1085 },
    { "kr", 1086 },
} };

// The regions cycled by getNextServer and visited by the best-region probe, in order.
constexpr std::array<const char*, 4> PROBED_REGIONS { "us", "usw", "eu", "asia" };

// Installs this network at boot only while the current one is still the default object, which is
// recognised by its address.
void onBootCreateNetwork(Event*)
{
    // A run that chose the Game Center network (a test option) plays over it instead.
    if (HostGameKit::instance().isChosen())
        return;
    // A network installed before the boot stays: a replay's numbers the recorded players.
    if (&getGameNetwork() != &getDefaultGameNetwork())
        return;
    // Ownership passes to the global holder, and resetGameNetwork lets go of it when the
    // application is gone.
    setGameNetwork(std::make_unique<GenericOSPluginRealtimeGameNetwork>());
}

void onShutdownResetNetwork(Event*)
{
    resetGameNetwork();
}

void registerNetworkCreation()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootCreateNetwork));
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(&onShutdownResetNetwork));
}

// The functors must wrap the same functions and name the same events as in
// registerNetworkCreation, or the listeners would stay registered.
void unregisterNetworkCreation()
{
    GlobalEvents::removeEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootCreateNetwork));
    GlobalEvents::removeEventListener(GlobalEvent::applicationGone, Functor(&onShutdownResetNetwork));
}

} // namespace

INITIALIZER(GenericOSPluginRealtimeGameNetwork, { registerNetworkCreation(); }, { unregisterNetworkCreation(); });

// --- Settings -----------------------------------------------------------------------------------

GenericOSPluginRealtimeGameNetwork::Settings& GenericOSPluginRealtimeGameNetwork::settings()
{
    // Built on first use, so it can be read during static initialisation too. The constructor
    // reads the application id once; a later change reaches only networks created afterwards.
    static Settings current;
    return current;
}

void GenericOSPluginRealtimeGameNetwork::resetSettingsForTests()
{
    settings() = Settings();
}

// --- Construction -------------------------------------------------------------------------------

GenericOSPluginRealtimeGameNetwork::GenericOSPluginRealtimeGameNetwork()
{
    className = CLASS_NAME;
    // The listener comes first because the client is built with a reference to it.
    listener = std::make_unique<CorvaneRealtimeListener>(*this);
    client = std::make_unique<CorvaneRealtimeClient>(*this, *listener, settings().applicationId);
}

GenericOSPluginRealtimeGameNetwork::~GenericOSPluginRealtimeGameNetwork()
{
    // The client goes before the listener it refers to.
    client.reset();
    listener.reset();
    playerLatencies.clear();
    bufferedData.clear();
    regionLatencies.clear();
}

// --- Texts ----------------------------------------------------------------------------------------

std::string GenericOSPluginRealtimeGameNetwork::narrow(const JString& text)
{
    std::string narrowed;
    narrowed.reserve(text.length());
    // Keeping the low byte preserves the length but not the wide characters: 0x0141 becomes 0x41,
    // the letter A. Two different wide names can therefore narrow to the same text.
    for (unsigned int i = 0; i < text.length(); ++i)
        narrowed.push_back(static_cast<char>(static_cast<unsigned char>(text.cstr()[i] & 0xFF)));
    return narrowed;
}

int32_t GenericOSPluginRealtimeGameNetwork::qualityForLatency(int32_t latencyMs)
{
    // 250 ms gives 100 - 20 = 80, and 1250 ms or more gives 0. The cast drops the fraction, so 10
    // ms (99.2) reads as 99.
    const double quality = FULL_QUALITY + static_cast<double>(latencyMs) * QUALITY_PER_MS;
    // A negative latency (a peer's report) would read as better than perfect.
    return static_cast<int32_t>(std::clamp(quality, 0.0, static_cast<double>(FULL_QUALITY)));
}

std::string GenericOSPluginRealtimeGameNetwork::namedRoomName(const std::string& name, int32_t group) const
{
    // Match "duel" of version "1.2" in group 3 becomes "duel.v1.2.g3", so players with another
    // version or group end up in a different room although they typed the same name.
    return name + ROOM_VERSION_MARK + version + ROOM_GROUP_MARK + intToString(group);
}

// --- State queries --------------------------------------------------------------------------------

int64_t GenericOSPluginRealtimeGameNetwork::getServerTime() const
{
    return client->getServerTime();
}

bool GenericOSPluginRealtimeGameNetwork::isConnected() const
{
    return isInLocalSession() || isInOnlineMatch();
}

bool GenericOSPluginRealtimeGameNetwork::isInOnlineMatch() const
{
    // Joining and leaving do not count: room data may be used only while the client reports
    // STATE_IN_ROOM.
    return client->getState() == CorvaneRealtimeClient::STATE_IN_ROOM;
}

void GenericOSPluginRealtimeGameNetwork::setActivityThreshold(float threshold)
{
    (void)threshold;
    // The requested threshold is ignored, and 0 is stored whatever the caller passes.
    activityThreshold = 0.0f;
}

const Player* GenericOSPluginRealtimeGameNetwork::roomPlayerNamed(const std::string& playerId) const
{
    // Compares narrowed names, because player ids are held as bytes. The returned pointer belongs
    // to the client's room, so use it at once and do not store it.
    const JVector<Player*>& players = client->getCurrentRoom().getPlayers();
    for (unsigned int i = 0; i < players.getSize(); ++i) {
        if (players[i] != nullptr && narrow(players[i]->getName()) == playerId)
            return players[i];
    }
    return nullptr;
}

bool GenericOSPluginRealtimeGameNetwork::isRoomPlayerNumber(int32_t number) const
{
    if (!isInOnlineMatch())
        return false;
    const JVector<Player*>& players = client->getCurrentRoom().getPlayers();
    for (unsigned int i = 0; i < players.getSize(); ++i) {
        if (players[i] != nullptr && players[i]->getNumber() == number)
            return true;
    }
    return false;
}

std::string GenericOSPluginRealtimeGameNetwork::getMatchPlayerId(int32_t index) const
{
    // The index counts the other players only. With A, the local player and B in the room, index 0
    // gives A and index 1 gives B; index 2 gives an empty string.
    if (!isInOnlineMatch() || index < 0)
        return {};
    const std::string localId = localRecord() ? localRecord()->playerId : std::string();
    const JVector<Player*>& players = client->getCurrentRoom().getPlayers();
    int32_t remaining = index;
    for (unsigned int i = 0; i < players.getSize(); ++i) {
        if (players[i] == nullptr)
            continue;
        const std::string name = narrow(players[i]->getName());
        if (name == localId)
            continue;
        if (remaining == 0)
            return name;
        --remaining;
    }
    return {};
}

// --- Server regions -------------------------------------------------------------------------------

std::string GenericOSPluginRealtimeGameNetwork::getLastServer() const
{
    std::string saved;
    DataManager::getStringInto(KEY_LAST_SERVER, saved);
    return saved.empty() ? std::string(DEFAULT_SERVER) : saved;
}

std::string GenericOSPluginRealtimeGameNetwork::getBestServer() const
{
    // Falls back in steps: the probed region, then the last one used, then DEFAULT_SERVER. An
    // empty saved value counts as not measured.
    std::string saved;
    DataManager::getStringInto(KEY_BEST_SERVER, saved);
    return saved.empty() ? getLastServer() : saved;
}

std::string GenericOSPluginRealtimeGameNetwork::getServerDisplayName(const std::string& server) const
{
    for (const RegionText& region : REGION_TEXTS) {
        if (server == region.code)
            return Text::localizedText(region.textId);
    }
    return UNKNOWN_SERVER_NAME;
}

std::string GenericOSPluginRealtimeGameNetwork::getNextServer(const std::string& server) const
{
    // Stopping one short of the end keeps i + 1 inside the array. The last region and codes
    // outside the list both lead back to the first entry; probeNextRegion relies on that wrap to
    // know it is done.
    for (std::size_t i = 0; i + 1 < PROBED_REGIONS.size(); ++i) {
        if (server == PROBED_REGIONS[i])
            return PROBED_REGIONS[i + 1];
    }
    return PROBED_REGIONS[0];
}

void GenericOSPluginRealtimeGameNetwork::updateBestServer(bool force)
{
    // Without force, a saved result is kept and no connection is dropped for a new probe.
    if (!force) {
        std::string saved;
        DataManager::getStringInto(KEY_BEST_SERVER, saved);
        if (!saved.empty())
            return;
    }
    regionLatencies.clear();
    // An empty region makes probeNextRegion start at the first entry instead of recording a
    // measurement.
    probeRegion.clear();
    disconnect(REASON_PLAYER_REQUEST);
    probeNextRegion();
}

std::string GenericOSPluginRealtimeGameNetwork::bestRegion(const std::map<std::string, int32_t>& latencies)
{
    const std::string* best = nullptr;
    int32_t bestLatency = 0;
    // The map is sorted by code and the comparison is strict, so an equal value found later does
    // not replace the first: asia 90, eu 40, us 40 gives eu.
    for (const auto& [code, measured] : latencies) {
        if (best == nullptr || measured < bestLatency) {
            best = &code;
            bestLatency = measured;
        }
    }
    return best ? *best : std::string();
}

void GenericOSPluginRealtimeGameNetwork::probeNextRegion()
{
    // One step of the probe. The first call has no region and starts with "us"; each later call
    // comes from beginSession's timer, records the region just visited and moves on. After "asia"
    // the next region is "us" again, which ends the probe with four results.
    if (!probeRegion.empty()) {
        // Read before the disconnect below, while the room being measured is still there. In a
        // room reportLatency stores milliseconds as the quality, which is why bestRegion looks for
        // the smallest value.
        regionLatencies[probeRegion] = getConnectionQuality();
        probeRegion = getNextServer(probeRegion);
        disconnect(REASON_PLAYER_REQUEST);
        if (probeRegion == PROBED_REGIONS[0]) {
            // Clearing the region ends the probe: hasServerSelected turns false, and later matches
            // use their own group and begin normally.
            probeRegion.clear();
            DataManager::setString(KEY_BEST_SERVER, bestRegion(regionLatencies));
            return;
        }
    } else {
        probeRegion = PROBED_REGIONS[0];
    }
    setSessionName(probeRegion);
    startGroupMatchmaking(1, 1, 0, 0.0f);
}

// --- Frame work ---------------------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::processEvents()
{
    client->serviceBasic();
    // Runs until no received command is left, so the base class's work below sees the room and
    // player state as the callbacks left it.
    while (client->dispatchIncomingCommands()) {
    }
    IOSPluginGameNetwork::processEvents();
}

void GenericOSPluginRealtimeGameNetwork::serviceFrame()
{
    int32_t state = client->getState();
    // A requested disconnect is issued again each frame until the client reports that it is
    // disconnecting or disconnected.
    if (client->isDisconnectRequested() && state != CorvaneRealtimeClient::STATE_DISCONNECTING
        && state != CorvaneRealtimeClient::STATE_DISCONNECTED)
        client->disconnect();
    if (matchmakingPending) {
        // Read again because the disconnect above may have changed it.
        state = client->getState();
        // The request waits for an idle client. In states other than idle and disconnected nothing
        // is done, and the pending flag brings the check back next frame.
        if (state == CorvaneRealtimeClient::STATE_IDLE) {
            if (!client->isDisconnectRequested() && !justDisconnected) {
                if (pendingInvite)
                    setActivityThreshold(0.0f);
                viewReady = true;
                loadingCountdown = 0;
                if (!matchName.empty())
                    platformJoinOrCreateMatch(matchName, static_cast<int32_t>(minPlayers),
                        static_cast<int32_t>(maxPlayers), matchGroup);
                else
                    platformFindMatch(static_cast<int32_t>(minPlayers), static_cast<int32_t>(maxPlayers), matchGroup);
                matchmakingPending = false;
            }
        } else if (state == CorvaneRealtimeClient::STATE_DISCONNECTED) {
            // Saved before connecting, so that getLastServer already names the region of this
            // session. The request stays pending and is carried out once the client is idle.
            DataManager::setString(KEY_LAST_SERVER, sessionName);
            client->connectWithRetries();
        }
    }
    IOSPluginGameNetwork::serviceFrame();
    reportLatency();
    // Comes last so that what the matchmaking, the base class and the latency report queued in
    // this frame leaves in this frame.
    while (client->sendOutgoingCommands()) {
    }
}

void GenericOSPluginRealtimeGameNetwork::reportLatency()
{
    const int32_t state = client->getState();
    if (state != CorvaneRealtimeClient::STATE_IDLE && state != CorvaneRealtimeClient::STATE_IN_ROOM)
        return;
    // At 60 frames a second a report is due at each frame divisible by 60. The minimum of 1
    // prevents a division by zero when the rate reads below 1.
    const int32_t rate = std::max(1, static_cast<int32_t>(frameRate()));
    const int32_t frame = hooks().frameCounter ? hooks().frameCounter() : 0;
    // A round trip that reads 0 ms (a fast link) is a measurement too: after the first report of
    // a connection the reports keep to once a second.
    if (latencyMeasured && frame % rate != 0)
        return;
    const int32_t rtt = client->getRoundTripTime();
    latency = rtt;
    latencyMeasured = true;
    if (state != CorvaneRealtimeClient::STATE_IN_ROOM)
        return;
    // The match is rated by its slowest member: an own round trip of 40 ms with peers at 85 and 60
    // gives 85. Starting from the own value also keeps negative reports from winning.
    double largest = rtt;
    for (const auto& [number, reported] : playerLatencies)
        largest = std::max(largest, static_cast<double>(reported));
    latency = static_cast<int32_t>(largest);
    connectionQuality = latency;
    // Sends the own round trip, not the maximum. If devices passed the maximum around, they would
    // keep feeding one old peak back to each other and the figure could not fall.
    client->opRaiseEvent(false, rtt, RealtimeMatchEvents::LATENCY, RaiseEventOptions(RealtimeMatchEvents::REPORT_CHANNEL));
    if (!isMatchStarted())
        sendNameReport();
}

void GenericOSPluginRealtimeGameNetwork::sendNameReport()
{
    // Sent unreliably with each latency report until the session begins, so a lost name is made
    // good by the next report. Without a local record an empty name goes out.
    const GamePlayerRecord* local = localRecord();
    const RealtimeMatchEvents::NamePayload payload
        = RealtimeMatchEvents::namePayload(local ? local->displayName : std::string());
    client->opRaiseEvent(false, payload.data(), RealtimeMatchEvents::NAME_BYTES, RealtimeMatchEvents::PLAYER_NAME,
        RaiseEventOptions(RealtimeMatchEvents::REPORT_CHANNEL));
}

void GenericOSPluginRealtimeGameNetwork::onMainThreadTick()
{
    // The exchange reads and clears the request in one step, so a request set by another thread at
    // the same moment is either taken now or left for the next tick.
    if (matchmakingRequested.exchange(false))
        matchmakingPending = true;
    IOSPluginGameNetwork::onMainThreadTick();
}

// --- Matchmaking --------------------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::platformFindMatch()
{
    platformFindMatch(static_cast<int32_t>(minPlayers), static_cast<int32_t>(maxPlayers), matchGroup);
}

void GenericOSPluginRealtimeGameNetwork::platformJoinOrCreateMatch()
{
    platformJoinOrCreateMatch(
        matchName, static_cast<int32_t>(minPlayers), static_cast<int32_t>(maxPlayers), matchGroup);
}

void GenericOSPluginRealtimeGameNetwork::platformFindMatch(int32_t minimum, int32_t maximum, int32_t group)
{
    (void)minimum;
    resetSessionFlags();
    // The old room has to be left before the records are cleared and the new search is prepared.
    if (isInOnlineMatch())
        disconnect(REASON_ANOTHER_SESSION);
    clearPlayers();
    // Kept as a member because onRandomJoinResult creates a room from the same properties when the
    // search finds none, which lets the next player with equal criteria find it.
    matchProperties = Hashtable();
    matchProperties.put(JString(PROPERTY_VERSION), JString(version.c_str()));
    // During a probe hasServerSelected is true, and the probe's own group keeps its rooms apart
    // from those of ordinary matches.
    matchProperties.put(JString(PROPERTY_GROUP), hasServerSelected() ? PROBE_GROUP : group);
    matchProperties.put(JString(PROPERTY_MAX_PLAYERS), maximum);
    matchProperties.put(JString(PROPERTY_GROUP_NAME), JString());
    // The limit is clamped to what a byte can hold, so 300 is asked for as 255. The state moves to
    // joining only if the client accepted the operation.
    if (client->opJoinRandomRoom(matchProperties, static_cast<nByte>(std::clamp(maximum, 0, 255))))
        client->setState(CorvaneRealtimeClient::STATE_JOINING);
}

void GenericOSPluginRealtimeGameNetwork::platformJoinOrCreateMatch(
    const std::string& name, int32_t minimum, int32_t maximum, int32_t group)
{
    (void)minimum;
    (void)maximum;
    resetSessionFlags();
    if (isInOnlineMatch())
        disconnect(REASON_ANOTHER_SESSION);
    clearPlayers();
    matchProperties = Hashtable();
    // The name alone selects the room, so both player limits are ignored and the match properties
    // stay empty.
    const std::string room = namedRoomName(name, group);
    if (client->opJoinOrCreateRoom(JString(room.c_str()), RoomOptions(true, true, 0), 0))
        client->setState(CorvaneRealtimeClient::STATE_JOINING);
}

void GenericOSPluginRealtimeGameNetwork::onRandomJoinResult(int errorCode)
{
    if (errorCode == 0) {
        client->setState(CorvaneRealtimeClient::STATE_IN_ROOM);
        return;
    }
    // Finding no room is the normal case for the first player, who then opens one with the
    // criteria just searched for. Each property key is also passed in the listed set, so that no
    // criterion is left out.
    if (errorCode == NO_MATCH_FOUND) {
        JVector<JString> listed;
        const JVector<Nexus::Common::Object>& keys = matchProperties.getKeys();
        for (unsigned int i = 0; i < keys.getSize(); ++i) {
            const Nexus::Common::ValueObject<JString> key(keys[i]);
            listed.addElement(key.getDataCopy());
        }
        // Clamped before the cast, because converting a float outside the byte's range is
        // undefined.
        const float most = std::clamp(getMaxPlayers(), 0.0f, 255.0f);
        client->opCreateRoom(JString(), RoomOptions(true, true, static_cast<nByte>(most), matchProperties, listed));
        return;
    }
    // Any other error gives up the attempt. The state is set after the disconnect so that idle is
    // the state that remains.
    disconnect(REASON_PLAYER_REQUEST);
    client->setState(CorvaneRealtimeClient::STATE_IDLE);
}

void GenericOSPluginRealtimeGameNetwork::platformFinishMatchmaking(bool cancel)
{
    (void)cancel;
    // Outside joining and being in a room there is nothing to leave, so the call does nothing. The
    // cancel flag makes no difference.
    const int32_t state = client->getState();
    if (state != CorvaneRealtimeClient::STATE_JOINING && state != CorvaneRealtimeClient::STATE_IN_ROOM)
        return;
    if (client->opLeaveRoom(false, false))
        client->setState(CorvaneRealtimeClient::STATE_LEAVING);
}

int32_t GenericOSPluginRealtimeGameNetwork::platformGetConnectedCount()
{
    // Must be set before the refresh, which sends the player list and runs a list step only when
    // this is at least 1. The return value is what the refresh leaves here, so it can differ from
    // the room count.
    pendingPlayerLists = roomPlayerCount;
    refreshPlayersFromRoom();
    return pendingPlayerLists;
}

// --- Room membership ------------------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::onRoomPlayerJoined(const std::string& name, int32_t number, int32_t count)
{
    // A negative count means that the size was not given, and the join is then counted as one more
    // player.
    roomPlayerCount = count >= 0 ? count : roomPlayerCount + 1;
    GamePlayerRecord& local = ensureLocalRecord();
    // The own join supplies the service number. The full value stays in numericId while
    // playerNumber holds its low byte: 300 becomes 44. In a named match, being alone in the room
    // makes this device the host.
    if (name == local.playerId) {
        local.playerNumber = static_cast<uint8_t>(number & 0xFF);
        local.numericId = number;
        if (!matchName.empty() && count == 1)
            isHost = true;
    }
    // The records are rebuilt before the notices below, so that listeners can look up the new
    // player.
    refreshPlayersFromRoom();
    onPlayerStateChanged(PLAYER_JOINED, name, static_cast<float>(roomPlayerCount) >= getMaxPlayers());
    postEvent(PLAYER_NAME_CHANGED);
}

void GenericOSPluginRealtimeGameNetwork::onRoomPlayerLeft(const std::string& name, int32_t number)
{
    --roomPlayerCount;
    // Otherwise the last report of a departed slow player would keep holding up the latency of the
    // match.
    playerLatencies.erase(number);
    // Number 1 is the player who opened the named room; when that player goes, the guests leave as
    // well.
    if (!matchName.empty() && !isHost && number == 1)
        disconnect(REASON_TOO_FEW_PLAYERS);
    onPlayerStateChanged(PLAYER_LEFT, name, false);
    postEvent(PLAYER_NAME_CHANGED);
}

void GenericOSPluginRealtimeGameNetwork::onPlayerStateChanged(int32_t state, const std::string& playerId, bool connected)
{
    IOSPluginGameNetwork::onPlayerStateChanged(state, playerId, connected);
    if (state == PLAYER_JOINED)
        connectTimeout = 0;
}

void GenericOSPluginRealtimeGameNetwork::refreshPlayersFromRoom()
{
    const JVector<Player*>& players = client->getCurrentRoom().getPlayers();
    // A single entry means there are no other players to rebuild, so the existing records stay
    // untouched.
    if (players.getSize() == 1)
        return;
    const std::string localId = ensureLocalRecord().playerId;
    // Names already learned are copied out before clearPlayers removes the records holding them;
    // the rebuilt records get them back.
    std::map<std::string, std::string> kept;
    for (unsigned int i = 0; i < players.getSize(); ++i) {
        if (players[i] == nullptr)
            continue;
        const std::string name = narrow(players[i]->getName());
        if (name == localId)
            continue;
        const GamePlayerRecord* record = getPlayerByName(name, true);
        kept[name] = record ? record->displayName : std::string();
    }
    clearPlayers();
    for (const auto& [id, shown] : kept)
        addPlayer(id, shown, -1, false);
    assignPlayerNumbers();
    // Done after the numbering, so that the list goes out with the new numbers.
    if (isInOnlineMatch() && pendingPlayerLists >= 1) {
        sendPlayerList();
        onPlayerListStep();
    }
    postEvent(PLAYER_NAME_CHANGED);
}

void GenericOSPluginRealtimeGameNetwork::assignPlayerNumbers()
{
    if (isInLocalSession()) {
        IOSPluginGameNetwork::assignPlayerNumbers();
        return;
    }
    GamePlayerRecord& local = ensureLocalRecord();
    if (const auto stale = matchPlayers.find(local.playerId);
        stale != matchPlayers.end() && stale->second != localPlayerRecord)
        matchPlayers.erase(stale);
    numberedPlayers.clear();
    // The local record joins the map for the numbering only and is removed at the end, so that
    // matchPlayers holds the other players.
    matchPlayers[local.playerId] = localPlayerRecord;
    const JVector<Player*>& players = client->getCurrentRoom().getPlayers();
    std::map<int32_t, std::shared_ptr<GamePlayerRecord>> byServiceNumber;
    for (auto& [id, record] : matchPlayers) {
        for (unsigned int i = 0; i < players.getSize(); ++i) {
            if (players[i] == nullptr || narrow(players[i]->getName()) != id)
                continue;
            const int32_t number = players[i]->getNumber();
            record->playerNumber = static_cast<uint8_t>(number & 0xFF);
            // The service number is kept here because sends and removals address players by it,
            // whereas playerNumber is replaced below.
            record->numericId = number;
            if (record->displayName.empty()) {
                record->alias = PLAYER_NAME_PREFIX + intToString(number);
                record->displayName = record->alias;
                if (record == localPlayerRecord)
                    record->alias = LOCAL_ALIAS;
            }
            numberedPlayers[id] = record;
            byServiceNumber[number] = record;
        }
    }
    // Numbers are made consecutive in service order: service numbers 2, 5 and 9 become 1, 2 and 3.
    // Devices that see the same room list thus arrive at the same numbers without exchanging them.
    int32_t next = 1;
    for (auto& [number, record] : byServiceNumber)
        record->playerNumber = static_cast<uint8_t>(next++ & 0xFF);
    matchPlayers.erase(local.playerId);
}

void GenericOSPluginRealtimeGameNetwork::onPlayerListStep()
{
    if (pendingPlayerLists != 1) {
        // Delivery may reach this step again: the buffers are taken out first.
        std::map<int32_t, std::vector<uint8_t>> waiting;
        waiting.swap(bufferedData);
        for (const auto& [number, bytes] : waiting) {
            // The sender may have gained a record since its message was stored. If it still has
            // none, the message is dropped along with the local map.
            const GamePlayerRecord* record = getPlayerById(number, true);
            if (record != nullptr) {
                // Copied because handling the data may rebuild the player records and free this
                // one.
                const std::string id = record->playerId;
                onDataReceived(id, bytes.data(), static_cast<int32_t>(bytes.size()));
            }
        }
    }
    IOSPluginGameNetwork::onPlayerListStep();
    postEvent(PLAYER_NAME_CHANGED);
}

void GenericOSPluginRealtimeGameNetwork::onDataFromUnknownPlayer(int32_t number, const uint8_t* bytes, int32_t size)
{
    if (bytes == nullptr || size < 0)
        return;
    // The size check comes before the packet code is read. The code is little-endian: bytes 0x2B
    // 0x01 give 0x012B, which is 299.
    if (size >= PacketHeader::BYTES) {
        int16_t code = 0;
        code = static_cast<int16_t>(bytes[10] | (bytes[11] << 8));
        if (code == PACKET_BEGIN) {
            // A begin packet counts only in a named match whose session has not begun, and it is
            // not buffered in either case.
            if (!matchName.empty() && !sessionBegun)
                beginSession(true);
            return;
        }
    }
    if (!isRoomPlayerNumber(number)) {
        appendLog("GenericOSPluginRealtimeGameNetwork::onDataFromUnknownPlayer - dropped %d bytes from %d, who is not "
                  "in the room",
            size, number);
        return;
    }
    // Holds one message per sender until onPlayerListStep delivers it; a newer one replaces the
    // one before.
    bufferedData[number] = std::vector<uint8_t>(bytes, bytes + size);
}

// --- Session begin and handshake ------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::beginSession(bool noBroadcast)
{
    // Closed so that nobody joins once the session has begun; disconnectFromService can open it
    // again.
    if (isInOnlineMatch())
        client->getCurrentRoom().setIsOpen(false);
    if (hasServerSelected()) {
        const Functor step(this, &GenericOSPluginRealtimeGameNetwork::probeNextRegion);
        // Cancelling first leaves a single step queued even if the session begin is reported
        // twice; a second step would skip a region. The delay gives the round trip time to be
        // measured.
        cancelDelayedCall(step, -1);
        callLater(step, PROBE_STEP_SECONDS);
        return;
    }
    IOSPluginGameNetwork::beginSession(noBroadcast);
}

void GenericOSPluginRealtimeGameNetwork::endMatch()
{
    resetMatchState();
    // Set after the reset so that the reset cannot overwrite it. The delayed finishHandshake then
    // ends the pause.
    handshakeState = HANDSHAKE_FINISHING;
    callLater(Functor(this, &GenericOSPluginRealtimeGameNetwork::finishHandshake), HANDSHAKE_PAUSE_SECONDS);
}

void GenericOSPluginRealtimeGameNetwork::finishHandshake()
{
    handshakeTimer = 0;
    handshakeState = HANDSHAKE_DONE;
    // Turns the latency in milliseconds into the 0 to 100 scale: 250 ms becomes 80.
    connectionQuality = qualityForLatency(latency);
    postEvent(HANDSHAKE_FINISHED_ONLINE);
    // A leave asked for during the pause is applied now rather than lost.
    applyDeferredDisconnect();
}

// --- Leaving --------------------------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::disconnect(int32_t reason)
{
    // A local session runs beside the service, not over it: losing the service (or a connection
    // to it that was given up while it was still being made) leaves the session alone.
    if (reason == REASON_SERVICE_LOST && isInLocalSession() && !isInOnlineMatch()) {
        appendLog("GenericOSPluginRealtimeGameNetwork::disconnect - the service is gone; the local session goes on");
        return;
    }
    // Taken before the base call, which may end the connection. If nothing was connected and no
    // leave was deferred, there may still be a connection in the making, so it is dropped here.
    const bool wasConnected = isConnected();
    IOSPluginGameNetwork::disconnect(reason);
    if (!wasConnected && deferredDisconnectReason == 0)
        disconnectFromService(reason);
}

void GenericOSPluginRealtimeGameNetwork::disconnectFromService(int32_t reason)
{
    // A session that has begun but whose match has not started opens its room again for the
    // remaining players. This must come before the count is zeroed, as getMatchPlayerCount is
    // derived from it, and before the client leaves the room.
    if (isInOnlineMatch() && getMatchPlayerCount() >= 1 && isMatchStarted() && !isMatchActive())
        client->getCurrentRoom().setIsOpen(true);
    playerLatencies.clear();
    bufferedData.clear();
    roomPlayerCount = 0;
    // Lets the next connection report its first round trip at once instead of waiting for the
    // second to come round.
    latencyMeasured = false;
    // When the service was lost, the pending request survives, and serviceFrame connects again as
    // soon as the client is disconnected.
    if (reason != REASON_SERVICE_LOST) {
        matchmakingRequested = false;
        matchmakingPending = false;
    }
    client->disconnect();
}

void GenericOSPluginRealtimeGameNetwork::platformDisconnectMatch()
{
    disconnectFromService(REASON_PLAYER_REQUEST);
    IOSPluginGameNetwork::platformDisconnectMatch();
}

void GenericOSPluginRealtimeGameNetwork::onServiceConnectionFailed()
{
    disconnect(REASON_SERVICE_LOST);
    // A lost service leaves these flags set, so they are cleared here; otherwise serviceFrame
    // would start connecting again after the failure was announced.
    matchmakingRequested = false;
    matchmakingPending = false;
    postEvent(SERVICE_CONNECT_FAILED);
}

// --- Identity -------------------------------------------------------------------------------------

void GenericOSPluginRealtimeGameNetwork::platformLoadLocalPlayer()
{
    IOSPluginGameNetwork::platformLoadLocalPlayer();
    GamePlayerRecord& local = ensureLocalRecord();
    if (!isLoggedIn(false)) {
        guestLoggedIn = true;
        // Only the low 32 bits of the clock are kept and printed as a signed number, so the suffix
        // of a guest id can carry a minus sign.
        const auto millis = static_cast<int32_t>(static_cast<uint32_t>(currentTimeMillis() & 0xFFFFFFFF));
        local.playerId = Device::deviceIdentifier() + GUEST_SEPARATOR + formatString("%d", millis);
        local.displayName.clear();
        local.alias = LOCAL_ALIAS;
        local.pending = 0;
    }
    // The service name is the player id, not the shown name. Room players are matched to records
    // by it, so it must be set again whenever the id changes.
    client->getLocalPlayer().setName(JString(local.playerId.c_str()));
}

// --- Match messages -------------------------------------------------------------------------------

bool GenericOSPluginRealtimeGameNetwork::raiseGameData(
    const uint8_t* bytes, int32_t size, bool reliable, const std::vector<int>& targets)
{
    if (!isInOnlineMatch())
        return false;
    if (bytes == nullptr || size < 0 || size > RealtimeMatchEvents::MAX_EVENT_BYTES) {
        appendLog("GenericOSPluginRealtimeGameNetwork::raiseGameData - refused a message of %d bytes", size);
        return false;
    }
    RaiseEventOptions options(RealtimeMatchEvents::DATA_CHANNEL);
    // With no targets the options stay untargeted and the message goes to the whole room.
    if (!targets.empty())
        options.setTargetPlayers(targets.data(), static_cast<short>(targets.size()));
    return client->opRaiseEvent(reliable, bytes, size, RealtimeMatchEvents::GAME_DATA, options);
}

bool GenericOSPluginRealtimeGameNetwork::platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable)
{
    // While a local session runs, data goes over it and not over the service.
    if (isInLocalSession())
        return IOSPluginGameNetwork::platformSendToAll(bytes, size, reliable);
    return raiseGameData(bytes, size, reliable, {});
}

bool GenericOSPluginRealtimeGameNetwork::platformSendToPlayers(
    const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable)
{
    if (isInLocalSession())
        return IOSPluginGameNetwork::platformSendToPlayers(playerIds, bytes, size, reliable);
    std::vector<int> targets;
    for (const std::string& id : playerIds) {
        // Ids without a record are skipped; the others are addressed by service number.
        if (const GamePlayerRecord* record = getPlayerByName(id, true))
            targets.push_back(record->numericId);
    }
    // An empty list must stop here, because raiseGameData would take it as a send to everyone. The
    // upper limit is checked before the count is narrowed to a short.
    if (targets.empty() || targets.size() > static_cast<std::size_t>(RealtimeMatchEvents::MAX_EVENT_BYTES))
        return false;
    return raiseGameData(bytes, size, reliable, targets);
}

void GenericOSPluginRealtimeGameNetwork::platformKickPlayer(const std::string& playerId)
{
    if (!isInOnlineMatch())
        return;
    const Player* player = roomPlayerNamed(playerId);
    if (player == nullptr)
        return;
    // Goes reliably to the whole room; the receivers compare the number with their own in
    // onRemovalRequest.
    client->opRaiseEvent(true, player->getNumber(), RealtimeMatchEvents::REMOVE_PLAYER,
        RaiseEventOptions(RealtimeMatchEvents::DATA_CHANNEL));
}

void GenericOSPluginRealtimeGameNetwork::onLatencyReport(int32_t sender, int32_t value)
{
    // Keeps the latest value per sender; reportLatency takes the largest of them.
    playerLatencies[sender] = value;
}

const GamePlayerRecord* GenericOSPluginRealtimeGameNetwork::presumedHost() const
{
    // Starts with this device and lets each record challenge it. If local "b" has priority 5 and
    // the others are "a" with 5 and "c" with 7, "c" is host; without "c" it is "a". Ids compare as
    // text, so "10" comes before "9".
    const GamePlayerRecord* host = localRecord();
    int32_t hostPriorityValue = hostPriority;
    for (const auto& [id, record] : matchPlayers) {
        if (record == nullptr)
            continue;
        const bool higher = record->hostPriority > hostPriorityValue;
        const bool tieSmaller
            = record->hostPriority == hostPriorityValue && (host == nullptr || record->playerId < host->playerId);
        if (host == nullptr || higher || tieSmaller) {
            host = record.get();
            hostPriorityValue = record->hostPriority;
        }
    }
    return host;
}

void GenericOSPluginRealtimeGameNetwork::onRemovalRequest(int32_t sender, int32_t number)
{
    const GamePlayerRecord* from = getPlayerById(sender, true);
    const GamePlayerRecord* host = presumedHost();
    // The record pointers are compared, so the sender must be the very record chosen as host, and
    // a request from this device itself is ignored.
    if (from == nullptr || from != host || from == localRecord()) {
        appendLog("GenericOSPluginRealtimeGameNetwork::onRemovalRequest - ignored a removal sent by %d, who is not "
                  "the host",
            sender);
        return;
    }
    const GamePlayerRecord* local = localRecord();
    // The request reaches the whole room, so a device leaves only when the service number is its
    // own.
    if (local != nullptr && local->numericId == number)
        disconnect(REASON_REMOVED_BY_HOST);
}
