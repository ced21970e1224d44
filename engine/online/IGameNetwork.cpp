// IGameNetwork: the base behaviour of the match network, its event pump and the shared instance.
#include "engine/online/IGameNetwork.h"

#include "engine/core/DelayObject.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Texts of the string table: the stem of a default player name, the local player's alias, and
// the alerts of unreachable network and missing log-in.
constexpr int32_t TEXT_PLAYER_NAME_STEM = StringId::LABEL_PLAYER;
constexpr int32_t TEXT_LOCAL_ALIAS = StringId::LABEL_ME;
constexpr int32_t TEXT_NETWORK_UNREACHABLE = StringId::ERROR_OFFLINE;
constexpr int32_t TEXT_NOT_LOGGED_IN = StringId::ERROR_LOG_IN;
// Pins the four ids to the string table's numbers, so that renumbering StringId stops the build
// here instead of showing another text at run time.
static_assert(TEXT_PLAYER_NAME_STEM == 250 && TEXT_LOCAL_ALIAS == 627);
static_assert(TEXT_NETWORK_UNREACHABLE == 1089 && TEXT_NOT_LOGGED_IN == 1094);

// The shared instance. The default lives for the process; an installed transport is owned here.
struct SharedNetworks {
    // Guards the two owning pointers below while they are read or exchanged. It is not held while
    // a network is built or destroyed, because both register or remove global listeners.
    std::mutex lock;
    std::unique_ptr<IGameNetwork> defaultNetwork;
    std::unique_ptr<IGameNetwork> installed;
    // Mirrors installed.get() so that getGameNetwork can read it without the lock; null means that
    // no transport is installed and the default serves.
    std::atomic<IGameNetwork*> current { nullptr };
    // Set by the first network constructed: that one takes FIRST_VERSION, later ones take
    // appVersion().
    bool firstCreated = false;
};

SharedNetworks& shared()
{
    // Allocated once and never deleted, so it is still there for code that runs during static
    // destruction at process exit.
    static auto* networks = new SharedNetworks();
    return *networks;
}

void createDefault(Event* event)
{
    (void)event;
    // Only creates it: a transport installed on the boot step before stays current.
    getDefaultGameNetwork();
}

// Cuts at the first NUL byte: "Ann", NUL, "x" gives "Ann", and a text without one comes back
// whole. The result is a view into the argument and must not outlive it.
std::string_view untilNul(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

} // namespace

INITIALIZER(IGameNetwork,
    { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&createDefault)); }, {});

// --- The shared instance --------------------------------------------------------------------

IGameNetwork& getDefaultGameNetwork()
{
    SharedNetworks& s = shared();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.defaultNetwork) {
            return *s.defaultNetwork;
        }
    }
    // Built outside the lock: the constructor takes the global event lock, which a thread
    // inside a global event holds while it asks for the network.
    auto created = std::make_unique<IGameNetwork>();
    std::lock_guard<std::mutex> hold(s.lock);
    // Two threads may both have built a network; the first to get here is kept. As created was
    // declared before hold, the lock is released before the loser's object is destroyed, so its
    // destructor does not run under the lock.
    if (!s.defaultNetwork) {
        s.defaultNetwork = std::move(created);
    }
    return *s.defaultNetwork;
}

// The reference stays good until setGameNetwork or resetGameNetwork replaces the transport, which
// destroys the old one; fetch it anew rather than keeping it.
IGameNetwork& getGameNetwork()
{
    IGameNetwork* current = shared().current.load();
    return current != nullptr ? *current : getDefaultGameNetwork();
}

void setGameNetwork(std::unique_ptr<IGameNetwork> network)
{
    SharedNetworks& s = shared();
    std::unique_ptr<IGameNetwork> previous;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        previous = std::move(s.installed);
        // Cleared before the exchange, so that a reader without the lock gets null and falls back
        // to the default rather than picking up the outgoing transport.
        s.current = nullptr;
        s.installed = std::move(network);
        // A null network leaves current null as well, which is how resetGameNetwork puts the
        // default back.
        s.current = s.installed.get();
    }
    // Destroyed outside the lock: its destructor may reach the shared instance.
    previous.reset();
}

void resetGameNetwork()
{
    setGameNetwork(nullptr);
}

void resetGameNetworkForTests()
{
    resetGameNetwork();
    SharedNetworks& s = shared();
    std::unique_ptr<IGameNetwork> old;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // Taken out under the lock and destroyed after it, like an installed transport. With
        // firstCreated cleared, the next network built takes FIRST_VERSION again.
        old = std::move(s.defaultNetwork);
        s.firstCreated = false;
    }
    old.reset();
    IGameNetwork::hooks() = GameNetworkHooks {};
}

// --- Construction ---------------------------------------------------------------------------

IGameNetwork::IGameNetwork()
{
    className = "IGameNetwork";
    SharedNetworks& s = shared();
    version = s.firstCreated ? appVersion() : FIRST_VERSION;
    s.firstCreated = true;
    localPlayerRecord = std::make_shared<GamePlayerRecord>();
    // packet.size() is the buffer's capacity; the bytes written so far are counted separately in
    // packetLength.
    packet.resize(PACKET_GROWTH_BYTES);
    // The three hooks into the frame: updatePhaseOne sends the posted events and runs the
    // countdowns, afterLayersUpdated does the handshake and the sending, applicationTeardown drops
    // the records.
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(this, &IGameNetwork::onPumpEvent));
    GlobalEvents::addEventListener(GlobalEvent::afterLayersUpdated, Functor(this, &IGameNetwork::onServiceEvent));
    GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(this, &IGameNetwork::onShutdownEvent));
}

IGameNetwork::~IGameNetwork()
{
    // Mirrors the three registrations of the constructor; a listener added there has to be removed
    // here too, or it would outlive the object it points to.
    GlobalEvents::removeEventListener(GlobalEvent::updatePhaseOne, Functor(this, &IGameNetwork::onPumpEvent));
    GlobalEvents::removeEventListener(GlobalEvent::afterLayersUpdated, Functor(this, &IGameNetwork::onServiceEvent));
    GlobalEvents::removeEventListener(
        GlobalEvent::applicationTeardown, Functor(this, &IGameNetwork::onShutdownEvent));
    // Queued events go with their payload copies (the vector owns both).
    posted.clear();
}

EventDispatcher& IGameNetwork::events()
{
    // Resolved at each call. Listeners added before setGameNetwork installs a transport sit on the
    // earlier instance, and that call does not carry them over.
    return getGameNetwork();
}

// One table shared by all instances. A hook may be null, so test it before calling, as the code
// here does; a null hook is skipped, except that a missing isNetworkReachable counts as
// unreachable.
GameNetworkHooks& IGameNetwork::hooks()
{
    static GameNetworkHooks table;
    return table;
}

void IGameNetwork::onPumpEvent(Event* event)
{
    (void)event;
    processEvents();
}

void IGameNetwork::onServiceEvent(Event* event)
{
    (void)event;
    serviceFrame();
}

void IGameNetwork::onShutdownEvent(Event* event)
{
    (void)event;
    shutdown();
}

// Turns seconds into a number of frames at the present rate, rounded to the nearest: 0.5 s at 30
// frames per second is 15. The result is a plain count and does not follow a later change of the
// rate.
int32_t IGameNetwork::framesFor(float seconds) const
{
    return static_cast<int32_t>(std::lround(seconds * frameRate()));
}

// --- Checks of outside input ---------------------------------------------------------------

bool IGameNetwork::isUsablePlayerId(std::string_view playerId)
{
    // An id of exactly MAX_PLAYER_ID_BYTES still passes. Ids are refused rather than shortened as
    // names are, because a shortened id could equal another player's key.
    return !playerId.empty() && playerId.size() <= MAX_PLAYER_ID_BYTES && playerId.find('\0') == std::string_view::npos;
}

std::string IGameNetwork::cleanPlayerName(std::string_view name)
{
    // Works from the inside out: cut at the NUL, straighten the quotes, then apply the length
    // limit, so that the limit holds for the text as shown. The result may be empty;
    // assignPlayerNumbers then fills in a default name.
    return utf8Truncate(straightenQuotes(untilNul(name)), MAX_PLAYER_NAME_CHARACTERS, "");
}

// --- State queries --------------------------------------------------------------------------

int32_t IGameNetwork::localPlayerId() const
{
    // Player numbers start at 1, so 0 says that there is no local record, as after shutdown.
    return localPlayerRecord ? localPlayerRecord->playerNumber : 0;
}

std::vector<int32_t> IGameNetwork::playerIds() const
{
    // Gives the numbers of the other players, since assignPlayerNumbers takes the local one out of
    // matchPlayers again. If this device is player 2 of 3, the result is 1 and 3.
    std::vector<int32_t> numbers;
    numbers.reserve(matchPlayers.size());
    for (const auto& [id, record] : matchPlayers) {
        numbers.push_back(record->playerNumber);
    }
    return numbers;
}

int32_t IGameNetwork::getMatchPlayerCount() const
{
    // Counts the other players; add one for this device, as removePlayer does.
    return static_cast<int32_t>(matchPlayers.size());
}

std::string IGameNetwork::getMatchPlayerId(int32_t index) const
{
    (void)index;
    return {};
}

std::string IGameNetwork::getPlayerDisplayName(const std::string& playerId) const
{
    (void)playerId;
    return {};
}

std::vector<std::string> IGameNetwork::knownServerIds() const
{
    std::vector<std::string> ids;
    for (const auto& [id, name] : knownServers)
        ids.push_back(id);
    return ids;
}

bool IGameNetwork::canAcceptPeer() const
{
    // Peers that are still connecting do not count. With maxPeers at 3 and two connected the
    // answer is true, with three it is false.
    return isInLocalSession() && static_cast<int64_t>(connectedPeers.size()) < maxPeers;
}

int32_t IGameNetwork::getCachedGroupActivity(int32_t group) const
{
    (void)group;
    // -1 stands for unknown, which startGroupMatchmaking tells apart from a known activity of 0.
    return -1;
}

std::string IGameNetwork::getServerDisplayName(const std::string& server) const
{
    (void)server;
    return {};
}

std::string IGameNetwork::getNextServer(const std::string& server) const
{
    (void)server;
    return {};
}

// --- Log-in and authentication ---------------------------------------------------------------

bool IGameNetwork::canLogIn() const
{
    // A cancelled log-in sets loginBlocked in turnQueuedCodesIntoEvents, so the answer stays false
    // for as long as that flag is set.
    return isPlatformAvailable() && !authenticated && !loginBlocked;
}

bool IGameNetwork::isLoggedIn(bool allowGuest) const
{
    // Guests count when the caller allows it: startMatchmaking passes true, getLocalPlayerName
    // passes false.
    return authenticated || (allowGuest && guestLoggedIn);
}

void IGameNetwork::authenticateLocalPlayer(float timeoutSeconds)
{
    // The flag goes up before the platform call, so that a result reported straight away finds the
    // attempt already marked as running.
    setAuthenticating(true);
    platformAuthenticatePlayer();
    // Zero or a negative value starts no timer; the attempt then runs until a queued code ends it.
    if (timeoutSeconds > 0.0f) {
        startAuthenticationTimeout(timeoutSeconds);
    }
}

void IGameNetwork::authenticateAlternate()
{
    setAuthenticating(true);
    platformAuthenticateAlternate();
}

void IGameNetwork::startAuthenticationTimeout(float seconds)
{
    callLater(Functor(this, &IGameNetwork::onAuthenticationTimeout), seconds);
}

void IGameNetwork::onAuthenticationTimeout()
{
    appendLog("GameNetwork authentication timed out");
    // Does nothing if the attempt ended before the timer fired, so a late time-out posts no second
    // AUTHENTICATION_FINISHED.
    setAuthenticating(false);
}

// Posts on the change from true to false alone. A log-in that reports several codes, or a code and
// then a time-out, therefore yields one AUTHENTICATION_FINISHED.
void IGameNetwork::setAuthenticating(bool value)
{
    if (authenticating == value) {
        return;
    }
    authenticating = value;
    if (!value) {
        postEvent(AUTHENTICATION_FINISHED);
    }
}

std::string IGameNetwork::getLocalPlayerName() const
{
    // A guest or a logged-out user gets the localized stem instead of the name in the record.
    if (isLoggedIn(false) && localPlayerRecord) {
        return localPlayerRecord->displayName;
    }
    return Text::localizedText(TEXT_PLAYER_NAME_STEM);
}

// --- Player tables ----------------------------------------------------------------------------

GamePlayerRecord& IGameNetwork::ensureLocalRecord()
{
    // shutdown drops the record, so a caller that runs after it gets a fresh, empty one rather
    // than a null pointer.
    if (!localPlayerRecord) {
        localPlayerRecord = std::make_shared<GamePlayerRecord>();
    }
    return *localPlayerRecord;
}

// Searches the local record, the match and then the players who left. Departed records keep their
// old number while the rest may be numbered afresh, so one number can occur twice; the present
// player is found first. The tables own the result.
const GamePlayerRecord* IGameNetwork::getPlayerByNumber(int32_t number, bool includeLeft) const
{
    if (localPlayerRecord && localPlayerRecord->playerNumber == number) {
        return localPlayerRecord.get();
    }
    for (const auto& [id, record] : matchPlayers) {
        if (record->playerNumber == number) {
            return record.get();
        }
    }
    if (includeLeft) {
        for (const auto& [id, record] : leftPlayers) {
            if (record->playerNumber == number) {
                return record.get();
            }
        }
    }
    return nullptr;
}

const GamePlayerRecord* IGameNetwork::getPlayerById(int32_t numericId, bool includeLeft) const
{
    // A record's numericId is 0 until it is set, and the local record is compared first, so 0
    // finds the local player while its id is unset.
    if (localPlayerRecord && localPlayerRecord->numericId == numericId) {
        return localPlayerRecord.get();
    }
    for (const auto& [id, record] : matchPlayers) {
        if (record->numericId == numericId) {
            return record.get();
        }
    }
    if (includeLeft) {
        for (const auto& [id, record] : leftPlayers) {
            if (record->numericId == numericId) {
                return record.get();
            }
        }
    }
    return nullptr;
}

// Looks up by player id, not by the shown name. With includeLeft it also searches pendingPlayers,
// which the lookups by number and by numeric id do not.
const GamePlayerRecord* IGameNetwork::getPlayerByName(const std::string& playerId, bool includeLeft) const
{
    if (localPlayerRecord && localPlayerRecord->playerId == playerId) {
        return localPlayerRecord.get();
    }
    if (const auto found = matchPlayers.find(playerId); found != matchPlayers.end()) {
        return found->second.get();
    }
    if (includeLeft) {
        if (const auto found = leftPlayers.find(playerId); found != leftPlayers.end()) {
            return found->second.get();
        }
        if (const auto found = pendingPlayers.find(playerId); found != pendingPlayers.end()) {
            return found->second.get();
        }
    }
    return nullptr;
}

const uint8_t* IGameNetwork::getPlayerDataByName(const std::string& playerId) const
{
    const auto found = playerData.find(playerId);
    // Null for an unknown player and for one with empty data alike. The pointer leads into the
    // stored vector: it ends when that data is replaced or when disconnect clears the table.
    return found == playerData.end() || found->second.empty() ? nullptr : found->second.data();
}

int32_t IGameNetwork::getPlayerDataSizeByName(const std::string& playerId) const
{
    const auto found = playerData.find(playerId);
    return found == playerData.end() ? 0 : static_cast<int32_t>(found->second.size());
}

const uint8_t* IGameNetwork::getPlayerDataByNumber(int32_t number) const
{
    // Goes from the number to the record to the id, which is the key of playerData. Players who
    // have left are not found this way, even if their data is still stored.
    const GamePlayerRecord* record = getPlayerByNumber(number, false);
    return record != nullptr ? getPlayerDataByName(record->playerId) : nullptr;
}

int32_t IGameNetwork::getPlayerDataSizeByNumber(int32_t number) const
{
    const GamePlayerRecord* record = getPlayerByNumber(number, false);
    return record != nullptr ? getPlayerDataSizeByName(record->playerId) : 0;
}

bool IGameNetwork::isPeerConnected(int32_t number) const
{
    return std::any_of(leftPlayers.begin(), leftPlayers.end(),
        [number](const auto& entry) { return entry.second->playerNumber == number; });
}

bool IGameNetwork::isPeerConnectedByName(const std::string& playerId) const
{
    return leftPlayers.count(playerId) != 0;
}

void IGameNetwork::setPlayerName(const std::string& playerId, const std::string& name)
{
    // The lookup is const for its callers' sake, but the records themselves are not const objects,
    // so writing through the cast pointer is allowed.
    GamePlayerRecord* record = const_cast<GamePlayerRecord*>(getPlayerByName(playerId, true));
    if (record == nullptr) {
        return;
    }
    // A name held in announcedNames wins over the argument, here and in addPlayer, so a name that
    // arrives later from elsewhere does not replace it. disconnect empties that table.
    const auto announced = announcedNames.find(playerId);
    const std::string shown = cleanPlayerName(announced != announcedNames.end() ? announced->second : name);
    record->displayName = shown;
    record->alias = shown;
    postEvent(PLAYER_NAME_CHANGED);
}

GamePlayerRecord* IGameNetwork::addPlayer(
    const std::string& playerId, const std::string& name, int32_t priority, bool pending)
{
    if (!isUsablePlayerId(playerId)) {
        appendLog("IGameNetwork::addPlayer - refused a player id of %zu bytes", playerId.size());
        return nullptr;
    }
    const auto announced = announcedNames.find(playerId);
    const std::string shown = cleanPlayerName(announced != announcedNames.end() ? announced->second : name);
    // A player who comes back must not stay listed as left or departing as well, or the queries on
    // those tables would still report the departure.
    leftPlayers.erase(playerId);
    departing.erase(playerId);
    // A new id creates an empty slot. A known id keeps its record, and with it its number and
    // numericId; just the fields set below are refreshed.
    std::shared_ptr<GamePlayerRecord>& slot = matchPlayers[playerId];
    if (!slot) {
        slot = std::make_shared<GamePlayerRecord>();
        slot->playerId = playerId;
    }
    slot->displayName = shown;
    slot->alias = shown;
    slot->hostPriority = priority;
    slot->pending = pending ? 1 : 0;
    // The table owns the record; the pointer is for immediate use and ends when the entry and its
    // other holders are gone.
    return slot.get();
}

GamePlayerRecord* IGameNetwork::addPendingPlayer(const std::string& playerId, const std::string& name, int32_t priority)
{
    if (!isUsablePlayerId(playerId)) {
        appendLog("IGameNetwork::addPendingPlayer - refused a player id of %zu bytes", playerId.size());
        return nullptr;
    }
    // Kept apart from matchPlayers, so an announced player takes no number and does not count as a
    // match player.
    std::shared_ptr<GamePlayerRecord>& slot = pendingPlayers[playerId];
    if (!slot) {
        slot = std::make_shared<GamePlayerRecord>();
        slot->playerId = playerId;
    }
    const std::string shown = cleanPlayerName(name);
    slot->displayName = shown;
    slot->alias = shown;
    slot->hostPriority = priority;
    slot->pending = 1;
    return slot.get();
}

void IGameNetwork::clearPlayers()
{
    matchPlayers.clear();
    leftPlayers.clear();
    numberedPlayers.clear();
}

void IGameNetwork::clearPendingPlayers()
{
    pendingPlayers.clear();
}

void IGameNetwork::clearPlayerRecords()
{
    // Empties the achievement records and leaves the player tables alone. Log-in and log-out both
    // call it, so that one account's records are not carried over to the next.
    achievementRecords.clear();
}

void IGameNetwork::assignPlayerNumbers()
{
    GamePlayerRecord& local = ensureLocalRecord();
    if (const auto stale = matchPlayers.find(local.playerId);
        stale != matchPlayers.end() && stale->second != localPlayerRecord) {
        matchPlayers.erase(stale);
    }
    numberedPlayers.clear();
    // The local record joins the table for the numbering only: the table's byte order of ids is
    // the same on every device, so every device gives the same numbers.
    matchPlayers[local.playerId] = localPlayerRecord;
    // With the ids "a", "b" and "c" the numbers are 1, 2 and 3. The device of "b" holds "a" and
    // "c" as others and adds itself, the device of "c" adds "c", and both arrive at the same
    // result.
    int32_t number = 1;
    for (auto& [id, record] : matchPlayers) {
        record->playerNumber = static_cast<uint8_t>(number);
        // Without a name, the player gets the stem and the number as both names. For the local
        // player the alias then becomes the localized word for oneself, while displayName keeps
        // the numbered form.
        if (record->displayName.empty()) {
            record->alias = Text::localizedText(TEXT_PLAYER_NAME_STEM) + " " + intToString(number);
            record->displayName = record->alias;
            if (record == localPlayerRecord) {
                record->alias = Text::localizedText(TEXT_LOCAL_ALIAS);
            }
        }
        // Filled while the local record is still in the table, so numberedPlayers includes this
        // device although matchPlayers does not.
        numberedPlayers[id] = record;
        ++number;
    }
    // matchPlayers stands for the others alone; left in, the local player would be counted twice
    // in removePlayer and the table would never be empty.
    matchPlayers.erase(local.playerId);
}

std::vector<const GamePlayerRecord*> IGameNetwork::numberedPlayerList() const
{
    std::vector<const GamePlayerRecord*> list;
    list.reserve(numberedPlayers.size());
    for (const auto& [id, record] : numberedPlayers) {
        list.push_back(record.get());
    }
    return list;
}

// The higher priority wins, and on a tie the smaller id: at equal priority "a" outranks "b". Ids
// differ between players, so two devices that compare the same values cannot both come out ahead.
bool IGameNetwork::outranksThisDevice(const GamePlayerRecord& record) const
{
    if (record.hostPriority != hostPriority) {
        return record.hostPriority > hostPriority;
    }
    return localPlayerRecord && record.playerId < localPlayerRecord->playerId;
}

// Called from beforeDispatch for a left event, so the tables are already up to date when the
// listeners hear of it.
void IGameNetwork::removePlayer(const std::string& playerId)
{
    // A hello or ready from a player who has gone must not stay recorded while the handshake goes
    // on.
    if (handshakeState != HANDSHAKE_IDLE) {
        hellosReceived.erase(playerId);
        readiesReceived.erase(playerId);
    }
    departing.erase(playerId);
    if (const auto found = matchPlayers.find(playerId); found != matchPlayers.end()) {
        // Moved to leftPlayers instead of being destroyed, so that the name and number can still
        // be looked up with includeLeft after the departure.
        leftPlayers[playerId] = std::move(found->second);
        matchPlayers.erase(found);
    }
    if (isInOnlineMatch() && (matchName.empty() || isMatchStarted())) {
        // When no remaining player outranks this device, it takes over as host. A named match that
        // has not started is left out by the condition above. Nothing here takes the role away
        // again.
        const bool outranked = std::any_of(matchPlayers.begin(), matchPlayers.end(),
            [this](const auto& entry) { return outranksThisDevice(*entry.second); });
        if (!outranked) {
            isHost = true;
        }
    }
    if (isMatchStarted()) {
        // The + 1 is this device. With minRemainingPlayers at 1, losing the last other player
        // gives 0 + 1 <= 1 and ends the match; with one other left, 2 <= 1 is false and play goes
        // on.
        if (static_cast<int64_t>(matchPlayers.size()) + 1 <= minRemainingPlayers) {
            disconnect(REASON_TOO_FEW_PLAYERS);
        }
    } else if (!(isInLocalSession() && sessionMode == SESSION_SERVER) && !isInOnlineMatch() && matchPlayers.empty()) {
        // Reached before the match starts, once nobody else is left. A local server is exempt and
        // stays open for new peers, and so is an online match.
        disconnect(REASON_TOO_FEW_PLAYERS);
    }
}

// --- Packet and message buffers ---------------------------------------------------------------

int32_t IGameNetwork::getMaxPacketSize() const
{
    // The answer belongs to the packet being written: under autoReliability a later write can
    // change the mode, and the limit with it.
    return packetReliable ? getMaxReliablePacketSize() : getMaxUnreliablePacketSize();
}

// Appends all the bytes or none: on false the contents, the length and the reliability of the
// packet are as before. Writing is refused until the match has started.
bool IGameNetwork::writePacketBytes(const uint8_t* bytes, int32_t count, bool forceReliable)
{
    if (!matchStarted || count < 0 || (bytes == nullptr && count > 0)) {
        return false;
    }
    // Summed in 64 bits, so that a huge count cannot overflow and slip under the limit.
    const int64_t total = static_cast<int64_t>(packetLength) + count;
    bool reliable = packetReliable;
    if (autoReliability) {
        // A packet that outgrows the unreliable limit becomes reliable instead of failing. If that
        // limit were 1000 bytes, adding 200 to 900 would give 1100 and switch the packet over.
        reliable = forceReliable || total > getMaxUnreliablePacketSize();
    } else if (forceReliable) {
        reliable = true;
    }
    const int32_t limit = reliable ? getMaxReliablePacketSize() : getMaxUnreliablePacketSize();
    if (total > limit) {
        return false;
    }
    packetReliable = reliable;
    // May move the buffer, so a pointer into packet taken before a write must not be used after
    // it.
    growPacketBuffers(static_cast<int32_t>(total));
    if (count > 0) {
        std::memcpy(packet.data() + packetLength, bytes, static_cast<std::size_t>(count));
    }
    packetLength = static_cast<int32_t>(total);
    return true;
}

bool IGameNetwork::writePacketBytesAt(const uint8_t* bytes, int32_t offset, int32_t count)
{
    // Overwrites bytes already written and cannot lengthen the packet. With packetLength at 10,
    // offset 8 takes a count of 2, while a count of 3 is refused. The sum is in 64 bits so that it
    // cannot wrap.
    if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > packetLength
        || (bytes == nullptr && count > 0)) {
        return false;
    }
    if (count > 0) {
        std::memcpy(packet.data() + offset, bytes, static_cast<std::size_t>(count));
    }
    return true;
}

void IGameNetwork::growPacketBuffers(int32_t bytes)
{
    std::size_t capacity = packet.size();
    // Grows in whole steps and never shrinks; the size is worked out first so that the buffer is
    // resized once. With steps of 100, a need for 250 takes a buffer of 100 to 300.
    while (capacity < static_cast<std::size_t>(std::max(bytes, 0))) {
        capacity += PACKET_GROWTH_BYTES;
    }
    if (capacity != packet.size()) {
        packet.resize(capacity);
    }
}

void IGameNetwork::setMessageBuffer(const uint8_t* bytes, int32_t count)
{
    // The old content goes before the copy, so bytes must not point into messageBuffer. Null or an
    // empty input leaves the buffer empty.
    messageBuffer.clear();
    appendMessageBuffer(bytes, count);
}

void IGameNetwork::appendMessageBuffer(const uint8_t* bytes, int32_t count)
{
    if (bytes == nullptr || count <= 0) {
        return;
    }
    messageBuffer.insert(messageBuffer.end(), bytes, bytes + count);
}

// --- Invitations ------------------------------------------------------------------------------

void IGameNetwork::closeViewState()
{
    // Gives the pointer input back and marks the view as gone. matchmakerShown and viewReady are
    // left to the callers, which treat them differently.
    if (hooks().handPointerInputBack != nullptr) {
        hooks().handPointerInputBack();
    }
    platformViewShown = false;
}

void IGameNetwork::onInviteReceived(int32_t group, int32_t kind)
{
    // Forgotten first, so that the group of an earlier invitation does not linger where the branch
    // for newer systems below is not taken.
    playerGroup = -1;
    pendingInvite = true;
    // joinInvitedMatchCommon reads this later: kind 1 makes hostDecides true.
    inviteKind = kind;
    viewReady = true;
    if (matchmakerShown) {
        closeViewState();
        matchmakerShown = false;
        hideLoading();
    }
    if (hooks().isOSVersionAtLeast != nullptr && hooks().isOSVersionAtLeast(INVITE_GROUP_OS_VERSION)) {
        // The event carries playerGroup, not the argument, because setPlayerGroup may have reduced
        // it. It is posted ahead of INVITE_RECEIVED, so listeners know the group before they hear
        // of the invitation.
        setPlayerGroup(group);
        auto event = makeEvent(PLAYER_GROUP_INVITE);
        event->ints[KEY_PLAYER_GROUP] = playerGroup;
        postEvent(std::move(event));
    }
    postEvent(INVITE_RECEIVED);
}

void IGameNetwork::joinInvitedMatchCommon()
{
    // Replaces the search settings left by an earlier startMatchmaking: no name, no group and zero
    // for both player limits. pendingInvite stays set, as the retry in countDownConnection depends
    // on it.
    matchmakingRequested = true;
    matchName.clear();
    minPlayers = 0.0f;
    maxPlayers = 0.0f;
    matchGroup = 0;
    hostDecides = inviteKind == 1;
    programmaticMatch = false;
    cancelInvites();
}

void IGameNetwork::acceptInvite()
{
    if (!pendingInvite) {
        return;
    }
    // Has to come before joinInvitedMatchCommon: disconnect clears hostDecides, and it would also
    // finish the matchmaking that the common part requests.
    disconnect(REASON_ACCEPTING_INVITE);
    // Refilled on acceptance alone. joinInvitedMatch, which countDownConnection uses for its
    // retries, must leave the count as it is, or the retries would not run out.
    inviteRetries = INVITE_RETRIES;
    joinInvitedMatchCommon();
    postEvent(INVITE_ACCEPTED);
}

void IGameNetwork::joinInvitedMatch()
{
    if (!pendingInvite) {
        return;
    }
    disconnect(REASON_ACCEPTING_INVITE);
    joinInvitedMatchCommon();
}

void IGameNetwork::declineInvite()
{
    if (!pendingInvite) {
        return;
    }
    // Cleared together with the kind before the platform is told. Without a pending invitation the
    // call returns early and the platform's matchmaker is not touched.
    pendingInvite = false;
    inviteKind = 0;
    platformCancelMatchmaker();
}

void IGameNetwork::cancelInvites()
{
    // Taken out first: the platform call may reach the set.
    const std::set<std::string> cancelled = std::move(invitees);
    // A moved-from set is valid but its content is unspecified; this makes it empty for certain,
    // so ids added during the platform calls start a new list.
    invitees.clear();
    for (const std::string& id : cancelled) {
        platformCancelInvite(id);
    }
}

void IGameNetwork::setPlayerGroup(int32_t group)
{
    // Negative values such as -1, the mark for no group, pass through unchanged. Others are
    // reduced to the range below the modulus: with a modulus of 1000, 2345 would become 345.
    playerGroup = group >= 0 ? group % PLAYER_GROUP_MODULUS : group;
}

// --- Matchmaking --------------------------------------------------------------------------------

bool IGameNetwork::startMatchmaking(int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart)
{
    // The old session is ended before the checks below, so a refused start does not bring it back.
    disconnect(REASON_ANOTHER_SESSION);
    // A missing hook counts as no network, so matchmaking needs isNetworkReachable to be set.
    if (hooks().isNetworkReachable == nullptr || !hooks().isNetworkReachable()) {
        Text::showLocalizedAlert(TEXT_NETWORK_UNREACHABLE);
        return false;
    }
    if (!isLoggedIn(true)) {
        Text::showLocalizedAlert(TEXT_NOT_LOGGED_IN, getServiceName());
        return false;
    }
    matchName.clear();
    minPlayers = static_cast<float>(std::max(minimum, MATCH_MIN_PLAYERS));
    // Capped from above first, then raised to the minimum. If the limit were 4, a request for 3 to
    // 9 players would become 3 to 4, and one for 3 to 1 would become 3 to 3.
    maxPlayers = static_cast<float>(std::max(minimum, std::min(maximum, MATCH_MAX_PLAYERS)));
    matchGroup = group;
    hostDecides = hostDecidesStart;
    // Withdraws the invitations this device sent; the next call drops the one it received. The new
    // search replaces both.
    cancelInvites();
    declineInvite();
    matchmakingRequested = true;
    programmaticMatch = false;
    return true;
}

bool IGameNetwork::startNamedMatchmaking(
    const std::string& name, int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart)
{
    if (!startMatchmaking(minimum, maximum, group, hostDecidesStart)) {
        return false;
    }
    // Set after the start has succeeded, because startMatchmaking clears the name; setting it
    // earlier would lose it.
    matchName = name;
    return true;
}

bool IGameNetwork::startGroupMatchmaking(int32_t minimum, int32_t maximum, int32_t group, float threshold)
{
    // A small positive threshold is raised to the minimum and a large one cut to the maximum. Zero
    // and negative values pass through unchanged.
    if (threshold > 0.0f && threshold < MIN_ACTIVITY_THRESHOLD) {
        threshold = MIN_ACTIVITY_THRESHOLD;
    } else if (threshold > MAX_ACTIVITY_THRESHOLD) {
        threshold = MAX_ACTIVITY_THRESHOLD;
    }
    setActivityThreshold(threshold);
    queryGroupActivity(group);
    const int32_t activity = getCachedGroupActivity(group);
    // A group known to be quiet, from 0 up to LOW_GROUP_ACTIVITY, drops the threshold to 0.
    // Unknown activity, -1, keeps it. The cached value is read right after the query, so it is
    // whatever is held at that moment.
    if (activity >= 0 && activity <= LOW_GROUP_ACTIVITY) {
        setActivityThreshold(0.0f);
    }
    // hostDecides is copied into the argument before startMatchmaking calls disconnect, which
    // clears the member; the copy then restores it.
    return startMatchmaking(minimum, std::min(maximum, MATCH_MAX_PLAYERS), getGroupActivityKey(group), hostDecides);
}

void IGameNetwork::startLocalMatch()
{
    if (!isInOnlineMatch()) {
        return;
    }
    // Sets request flags alone: unlike startMatchmaking it does not disconnect first, and outside
    // an online match nothing changes.
    matchmakingRequested = true;
    hostDecides = true;
    programmaticMatch = true;
}

void IGameNetwork::keepInvitees(const std::vector<std::string>& ids)
{
    // A bad id is skipped and logged by its length while the others are kept. invitees is a set,
    // so an id given twice is stored once.
    for (const std::string& id : ids) {
        if (isUsablePlayerId(id)) {
            invitees.insert(id);
        } else {
            appendLog("IGameNetwork::keepInvitees - refused an invitee id of %zu bytes", id.size());
        }
    }
}

void IGameNetwork::startLocalMatchWithInvitees(const std::vector<std::string>& ids)
{
    if (!isInOnlineMatch()) {
        return;
    }
    startLocalMatch();
    handshakeState = HANDSHAKE_IDLE;
    keepInvitees(ids);
}

bool IGameNetwork::startGroupMatchmakingWithInvitees(
    const std::vector<std::string>& ids, int32_t minimum, int32_t maximum, int32_t group, float threshold)
{
    const bool started = startGroupMatchmaking(minimum, maximum, group, threshold);
    // Must follow the start, since startMatchmaking calls cancelInvites, which would withdraw
    // these ids and empty the set.
    keepInvitees(ids);
    return started;
}

// --- Local sessions ----------------------------------------------------------------------------

void IGameNetwork::startLocalSession(int32_t mode, const std::string& name, const std::string& session)
{
    // An empty name falls back to the local player's, and an empty session name to the name chosen
    // here: "Ann" without a session name gives a session "Ann".
    const std::string shownName = name.empty() ? getLocalPlayerName() : cleanPlayerName(name);
    const std::string shownSession = session.empty() ? shownName : cleanPlayerName(session);
    if (isInLocalSession()) {
        disconnect(REASON_ANOTHER_SESSION);
    }
    // Set before the platform is called, because onPeerStateChanged picks its branch by
    // sessionMode and may be called as soon as the session exists.
    sessionMode = mode;
    displayName = shownName;
    sessionName = shownSession;
    sessionBegun = false;
    switch (mode) {
    case SESSION_SERVER:
        platformCreateServerSession(shownName, shownSession);
        break;
    case SESSION_CLIENT:
        platformCreateClientSession(shownName, shownSession);
        break;
    default:
        // Taken for SESSION_PEER and for a mode that is neither server nor client.
        platformCreatePeerSession(shownName, shownSession);
        break;
    }
}

void IGameNetwork::startServerSession(const std::string& name, const std::string& session)
{
    startLocalSession(SESSION_SERVER, name, session);
}

void IGameNetwork::startClientSession(const std::string& name, const std::string& session)
{
    startLocalSession(SESSION_CLIENT, name, session);
}

void IGameNetwork::startPeerSession(const std::string& name, const std::string& session)
{
    startLocalSession(SESSION_PEER, name, session);
}

void IGameNetwork::onPeerStateChanged(const std::string& peerId, const std::string& name, int32_t state)
{
    if (!isUsablePlayerId(peerId)) {
        appendLog("IGameNetwork::onPeerStateChanged - refused a peer id of %zu bytes", peerId.size());
        return;
    }
    // False for a server and also for SESSION_PEER_CONNECTED. Once a peer session has made its
    // first connection, further peers are therefore recorded in connectedPeers, as on a server.
    const bool clientOrPeer = sessionMode == SESSION_CLIENT || sessionMode == SESSION_PEER;
    switch (state) {
    case PEER_AVAILABLE:
        if (clientOrPeer) {
            onServerFound(peerId, name);
        }
        break;
    case PEER_UNAVAILABLE:
        if (clientOrPeer) {
            onServerLost(peerId);
        }
        break;
    case PEER_CONNECTED:
        if (clientOrPeer) {
            // A count above zero makes serviceFrame send this device's player list at intervals
            // until the match starts.
            pendingPlayerLists = 1;
            postEvent(JOINED_LOCAL_SESSION);
            if (sessionMode == SESSION_PEER) {
                sessionMode = SESSION_PEER_CONNECTED;
            }
        } else if (connectedPeers.count(peerId) == 0 || connectingPeers.count(peerId) != 0) {
            // A peer that is already connected is not announced again unless it was connecting
            // anew. Its entry in connectingPeers stays until beforeDispatch handles the event
            // posted here.
            connectedPeers[peerId] = cleanPlayerName(name);
            auto event = makeEvent(PEERS_CHANGED);
            event->strings[KEY_NEW_PEER] = peerId;
            postEvent(std::move(event));
        }
        break;
    case PEER_DISCONNECTED:
        if (connectedPeers.count(peerId) != 0 || connectingPeers.count(peerId) != 0) {
            // The peer is not erased here: beforeDispatch does that when the event goes out, so
            // the tables and the listeners change in step.
            auto event = makeEvent(PEERS_CHANGED);
            event->strings[KEY_DC_PEER] = peerId;
            postEvent(std::move(event));
        }
        // The match side of the departure: posts a left event if a match is active or few enough
        // players remain.
        onPlayerIdentified(peerId);
        break;
    case PEER_CONNECTING:
        connectingPeers.insert(peerId);
        postEvent(PEERS_CHANGED);
        break;
    default:
        break;
    }
    // Runs after each state, but does work just on a server with no active match, where the player
    // table has to follow the connected peers.
    hostAssignPeers();
}

void IGameNetwork::onServerFound(const std::string& peerId, const std::string& name)
{
    if (!isUsablePlayerId(peerId)) {
        return;
    }
    knownServers[peerId] = cleanPlayerName(name);
    postEvent(SERVER_CHANGED);
}

void IGameNetwork::onServerLost(const std::string& peerId)
{
    // knownServers still holds the lost server until beforeDispatch erases it, right before the
    // listeners are told. The key tells this event from the one onServerFound posts.
    auto event = makeEvent(SERVER_CHANGED);
    event->strings[KEY_SERVER_LOST] = peerId;
    postEvent(std::move(event));
}

void IGameNetwork::hostAssignPeers()
{
    // Numbers must not change under an active match, so joins and losses renumber the players
    // beforehand only.
    if (sessionMode != SESSION_SERVER || !isInLocalSession() || isMatchActive()) {
        return;
    }
    // Rebuilt from connectedPeers rather than patched, so no entry of a lost peer can remain.
    matchPlayers.clear();
    ensureLocalRecord().hostPriority = SERVER_HOST_PRIORITY;
    for (const auto& [id, name] : connectedPeers) {
        addPlayer(id, name, -1, false);
    }
    assignPlayerNumbers();
}

void IGameNetwork::denyPeer(const std::string& peerId)
{
    // Goes through the ordinary disconnect path, so the event and the tables are handled as for a
    // peer that left by itself, and then tells the platform.
    onPeerStateChanged(peerId, {}, PEER_DISCONNECTED);
    platformDenyPeer(peerId);
}

void IGameNetwork::disconnectPeer(const std::string& peerId)
{
    // A peer still connecting is denied, which also posts the change. An established one is handed
    // to the platform, and the tables here are left as they are.
    if (connectingPeers.count(peerId) != 0) {
        denyPeer(peerId);
    } else {
        platformDisconnectPeer(peerId);
    }
}

// --- Presence ------------------------------------------------------------------------------------

void IGameNetwork::onPlayerStateChanged(int32_t state, const std::string& playerId, bool connected)
{
    if (!isUsablePlayerId(playerId)) {
        appendLog("IGameNetwork::onPlayerStateChanged - refused a player id of %zu bytes", playerId.size());
        return;
    }
    if (state == PLAYER_LEFT) {
        const GamePlayerRecord* record = getPlayerByName(playerId, false);
        const bool wasFirst = record != nullptr && record->playerNumber == 1;
        onPlayerIdentified(playerId);
        // In a named match, player 1 leaving ends the match for this device, however many players
        // remain.
        if (!matchName.empty() && wasFirst) {
            disconnect(REASON_TOO_FEW_PLAYERS);
        }
    } else if (state == PLAYER_JOINED) {
        // The first connected player of an unnamed match begins the session; while the match is
        // active, later joins do not begin it again.
        if (!isMatchActive() && connected && matchName.empty()) {
            beginSession(false);
        }
        if (hostDecides) {
            // While the host decides on the start, each join sets the waiting time back to its
            // full length.
            connectTimeout = framesFor(JOINED_CONNECT_TIMEOUT_SECONDS);
        }
    }
}

void IGameNetwork::onPlayerIdentified(const std::string& playerId)
{
    if (!isUsablePlayerId(playerId)) {
        return;
    }
    // Marks a departure; the record itself moves to leftPlayers later, when beforeDispatch hands
    // the posted event to removePlayer.
    departing.insert(playerId);
    int32_t type = 0;
    if (isMatchActive()) {
        type = PLAYER_LEFT_MATCH;
    } else if (static_cast<int64_t>(matchPlayers.size()) <= minRemainingPlayers) {
        // Outside an active match the table size decides. With minRemainingPlayers at 1, one
        // listed player gives 1 <= 1 and an event; with two listed none is posted, and the id is
        // just kept in departing.
        type = PLAYER_LEFT_OUTSIDE_MATCH;
    } else {
        return;
    }
    // Looks among left and pending players too, so that the notice can show a name. An unknown
    // player gives an empty name and the number -1.
    const GamePlayerRecord* record = getPlayerByName(playerId, true);
    auto event = makeEvent(type);
    event->strings[KEY_NAME] = record != nullptr ? record->displayName : std::string();
    event->strings[KEY_PLAYER_ID] = playerId;
    event->ints[KEY_PLAYER_NUMBER] = record != nullptr ? record->playerNumber : -1;
    postEvent(std::move(event));
}

// --- Views and notices --------------------------------------------------------------------------

void IGameNetwork::onMatchmakerCancelled()
{
    closeViewState();
    matchmakerShown = false;
    viewReady = true;
    hideLoading();
}

void IGameNetwork::onMatchmakerFailed()
{
    onMatchmakerCancelled();
}

void IGameNetwork::onMatchmakerFoundMatch()
{
    // matchmakerShown stays as it was, unlike after a cancel, so a later disconnect still finishes
    // the matchmaking on the platform.
    closeViewState();
}

void IGameNetwork::onDashboardClosed()
{
    closeViewState();
    viewReady = true;
    hideLoading();
}

void IGameNetwork::onAchievementsClosed()
{
    onDashboardClosed();
}

void IGameNetwork::onLeaderboardClosed()
{
    onDashboardClosed();
}

void IGameNetwork::onMatchReady()
{
    // Zero switches countDownConnection off, so a match that is ready can no longer time out while
    // it connects.
    connectTimeout = 0;
    postEvent(MATCH_READY);
}

void IGameNetwork::onError(const std::string& text)
{
    auto event = makeEvent(NETWORK_ERROR);
    event->strings[KEY_ERROR] = text;
    postEvent(std::move(event));
}

void IGameNetwork::resetSessionFlags()
{
    sessionBegun = false;
    platformViewShown = false;
    matchmakerShown = false;
    handshakeState = HANDSHAKE_IDLE;
}

// --- Match protocol (the packets, handshake and match start are in IGameNetworkMatchProtocol.cpp) ---

void IGameNetwork::resetMatchState()
{
    hellosReceived.clear();
    readiesReceived.clear();
    lastHelloNumbers.clear();
    // The starting value for the next match, so that a poor connection in the last one does not
    // carry over.
    connectionQuality = 100;
    handshakeState = HANDSHAKE_IDLE;
}

void IGameNetwork::applyDeferredDisconnect()
{
    if (deferredDisconnectReason == 0) {
        return;
    }
    // Copied and cleared first: if a handshake is running again, disconnect can put the same
    // reason off once more, which it does only while none is stored.
    const int32_t reason = deferredDisconnectReason;
    deferredDisconnectReason = 0;
    disconnect(reason);
}

void IGameNetwork::disconnect(int32_t reason)
{
    announcedNames.clear();
    // Leaving in the middle of a handshake is put off until applyDeferredDisconnect runs. A
    // time-out or a failed handshake goes through at once, since it ends the handshake itself.
    const bool handshaking = handshakeState != HANDSHAKE_DONE && handshakeState != HANDSHAKE_IDLE;
    if (handshaking && reason != REASON_TIMED_OUT && reason != REASON_HANDSHAKE_FAILED) {
        // The first reason is kept; later requests during the same handshake do not replace it.
        if (deferredDisconnectReason == 0) {
            deferredDisconnectReason = reason;
        }
        return;
    }
    deferredDisconnectReason = 0;
    // Comes before the connection test, so a search that has not connected to anyone is ended as
    // well.
    if (matchmakingRequested || matchmakerShown) {
        platformFinishMatchmaking(true);
        cancelInvites();
    }
    hostDecides = false;
    isHost = false;
    // Without a connection the call ends here and posts no disconnect event. Callers such as
    // startMatchmaking can therefore call it whether or not a session is open.
    if (!isConnected()) {
        return;
    }
    // Read before the platform lets go and the flags are reset, because the event type further
    // down depends on it.
    const bool wasActive = isMatchActive();
    appendLog("IGameNetwork::disconnect - leaving the %s with reason %d", wasActive ? "match" : "session", reason);
    if (isInOnlineMatch()) {
        cancelInvites();
    }
    if (isInLocalSession()) {
        connectedPeers.clear();
        connectingPeers.clear();
        knownServers.clear();
        loadLocalPlayer();
    }
    platformDisconnectMatch();

    matchStarted = false;
    sessionBegun = false;
    restartPending = false;
    hostPriority = 0;
    pendingPlayerLists = 0;
    connectTimeout = 0;
    // Per-match data goes now, while matchPlayers and leftPlayers stay until afterDispatch, so
    // listeners of the disconnect event can still look up who took part.
    playerData.clear();
    heldPackets.clear();
    lastDataFrames.clear();
    packetLength = 0;
    resetMatchState();

    auto event = makeEvent(wasActive ? DISCONNECTED_FROM_MATCH : DISCONNECTED_OUTSIDE_MATCH);
    event->ints[KEY_REASON] = reason;
    postEvent(std::move(event));
    // Puts back the frame rate the application booted with; a boot-up rate of 0 leaves the present
    // one alone.
    if (bootUpFrameRate() > 0.0f) {
        setFrameRate(static_cast<int>(bootUpFrameRate()));
    }
    latency = 0;
    // Stays true until the posted disconnect event has been dispatched; afterDispatch clears it.
    justDisconnected = true;
    viewReady = true;
    hideLoading();
}

// --- Events ----------------------------------------------------------------------------------------

std::unique_ptr<DataEvent> IGameNetwork::makeEvent(int32_t type)
{
    return std::make_unique<DataEvent>(type, static_cast<EventDispatcher*>(this));
}

void IGameNetwork::postEvent(int32_t type)
{
    postEvent(makeEvent(type));
}

void IGameNetwork::postEvent(std::unique_ptr<DataEvent> event)
{
    // Nothing is sent here: the event waits for the next processEvents, so a caller may post in
    // the middle of its own changes. The list has no lock; other threads go through queueCode
    // instead.
    if (event) {
        posted.push_back(PostedEvent { std::move(event), {} });
    }
}

void IGameNetwork::postEventWithPayload(std::unique_ptr<DataEvent> event, const uint8_t* bytes, int32_t size)
{
    if (!event) {
        return;
    }
    PostedEvent entry { std::move(event), {} };
    if (bytes != nullptr && size > 0) {
        // Copied, so the caller's buffer may go as soon as this returns. Null or a size of 0 and
        // below gives an event with a null pointer and a size of 0.
        entry.payload.assign(bytes, bytes + size);
    }
    // The vector's buffer stays where it is when the entry moves.
    entry.event->pointers[KEY_DATA] = entry.payload.empty() ? nullptr : entry.payload.data();
    entry.event->ints[KEY_DATA_SIZE] = static_cast<int32_t>(entry.payload.size());
    posted.push_back(std::move(entry));
}

// Makes the table changes that an event stands for right before it is sent, so that listeners see
// the new state.
void IGameNetwork::beforeDispatch(DataEvent& event)
{
    switch (event.type) {
    case PLAYER_LEFT_MATCH:
    case PLAYER_LEFT_OUTSIDE_MATCH:
        removePlayer(event.strings[KEY_PLAYER_ID]);
        break;
    case SERVER_CHANGED:
        // Absent when a server was found or renamed; that entry was written when the event was
        // posted.
        if (const auto lost = event.strings.find(KEY_SERVER_LOST); lost != event.strings.end()) {
            knownServers.erase(lost->second);
        }
        break;
    case PEERS_CHANGED:
        if (const auto added = event.strings.find(KEY_NEW_PEER); added != event.strings.end()) {
            connectingPeers.erase(added->second);
        }
        if (const auto gone = event.strings.find(KEY_DC_PEER); gone != event.strings.end()) {
            connectedPeers.erase(gone->second);
            connectingPeers.erase(gone->second);
            // Follows the erasing, so that a server's new numbering no longer includes the peer
            // that left.
            hostAssignPeers();
        }
        break;
    default:
        break;
    }
}

void IGameNetwork::afterDispatch(const DataEvent& event)
{
    switch (event.type) {
    case DISCONNECTED_FROM_MATCH:
    case DISCONNECTED_OUTSIDE_MATCH:
        // Runs after the listeners, which may still need the names and numbers of the players.
        clearPlayers();
        joiningByInvite = false;
        justDisconnected = false;
        break;
    case MATCH_STARTED:
        // A listener of this very event may have disconnected; the match must not then be marked
        // as started.
        if (isConnected()) {
            matchStarted = true;
        }
        break;
    default:
        break;
    }
}

void IGameNetwork::dispatchPosted(PostedEvent& entry)
{
    beforeDispatch(*entry.event);
    dispatchEvent(entry.event.get());
    afterDispatch(*entry.event);
}

// --- The thread-safe queue and the pump --------------------------------------------------------------

void IGameNetwork::queueCode(int32_t code)
{
    // The way in for other threads: it touches nothing but the locked list, and the pump later
    // does the real work on its own thread.
    std::lock_guard<Mutex> hold(queueMutex);
    queuedCodes.push_back(code);
}

void IGameNetwork::turnQueuedCodesIntoEvents()
{
    // Held for the whole walk, during which a further code is queued, so Mutex must be of a kind
    // that its owner may lock again.
    std::lock_guard<Mutex> hold(queueMutex);
    // Indexed: a cancelled log-in queues a log-out that this walk handles too.
    for (std::size_t i = 0; i < queuedCodes.size(); ++i) {
        switch (queuedCodes[i]) {
        case CODE_LOGIN_CANCELLED:
            appendLog("GameNetwork::THREADSAFE_LOGIN_CANCELLED - Log in cancelled");
            // From here on canLogIn answers false, so a user who cancelled is not offered the
            // log-in again while the flag is set.
            loginBlocked = true;
            queueLoggedOut();
            postEvent(LOGIN_CANCELLED);
            break;
        case CODE_LOGGED_OUT:
            // A repeated log-out is dropped once one has been handled. The break leaves the switch
            // alone, so setAuthenticating(false) below still runs.
            if (!authenticated && logoutHandled) {
                break;
            }
            appendLog("GameNetwork::THREADSAFE_LOGGED_OUT - Player has been logged out");
            clearPlayerRecords();
            authenticated = false;
            logoutHandled = true;
            platformLoadLocalPlayer();
            postEvent(LOCAL_PLAYER_LOGGED_OUT);
            break;
        case CODE_AUTHENTICATED:
            clearPlayerRecords();
            // Set before the local player is loaded, and the log line comes after the loading, so
            // that it shows the new player's name.
            authenticated = true;
            platformLoadLocalPlayer();
            appendLog("GameNetwork::THREADSAFE_AUTHENTICATED - Successfully authenticated local player '%s'",
                localPlayerRecord ? localPlayerRecord->displayName.c_str() : "");
            postEvent(LOCAL_PLAYER_AUTHENTICATED);
            break;
        default:
            break;
        }
        // Each code ends a running attempt, whatever its outcome; for the second code of a
        // cancelled log-in this does nothing.
        setAuthenticating(false);
    }
    queuedCodes.clear();
}

void IGameNetwork::countDownLoading()
{
    if (loadingCountdown <= 0) {
        return;
    }
    --loadingCountdown;
    // Asks for the close instead of closing; updateLoadingIndicator runs later in the same pump
    // and carries it out.
    if (loadingCountdown == 0 && loadingState == LOADING_SHOWN) {
        loadingState = LOADING_CLOSE_REQUESTED;
    }
}

void IGameNetwork::countDownConnection()
{
    if (!isConnected() || matchStarted || connectTimeout <= 0) {
        return;
    }
    // Counts pumps: a value of 300 lasts ten seconds at 30 frames per second. Zero means no
    // time-out is running, which the test above relies on.
    --connectTimeout;
    if (connectTimeout != 0) {
        return;
    }
    if (pendingInvite && hostDecides && platformIsWaitingForPlayers()) {
        // Compared with its value before the decrement: a count of 2 allows two more joins, and
        // the third time-out gives up and declines the invitation.
        const int32_t retries = inviteRetries;
        --inviteRetries;
        if (retries > 0) {
            joinInvitedMatch();
        } else {
            disconnect(REASON_TIMED_OUT);
            declineInvite();
        }
    } else {
        disconnect(REASON_TIMED_OUT);
    }
}

void IGameNetwork::updateLoadingIndicator()
{
    // Carries out at most one request per pump. The state moves on even when the hook is null, so
    // a request is not repeated on each frame.
    if (loadingState == LOADING_CLOSE_REQUESTED) {
        if (hooks().closeAlert != nullptr) {
            hooks().closeAlert(LOADING_ALERT);
        }
        loadingState = LOADING_NONE;
    } else if (loadingState == LOADING_SHOW_REQUESTED) {
        if (hooks().showNamedAlert != nullptr) {
            hooks().showNamedAlert(LOADING_ALERT, LOADING_ALERT_LEVEL);
        }
        loadingState = LOADING_SHOWN;
    }
}

void IGameNetwork::processEvents()
{
    // Only the events posted before this pump: those its listeners post wait for the next one,
    // so a posting listener can neither keep the pump running nor change the list it walks.
    std::vector<PostedEvent> batch = std::move(posted);
    // The moved-from vector is emptied for certain, ready for what the listeners post.
    posted.clear();
    for (PostedEvent& entry : batch) {
        dispatchPosted(entry);
    }
    // Frees the events with their payloads; a listener that needs the bytes behind KEY_DATA for
    // longer must have copied them.
    batch.clear();
    // Comes after the batch, so events made from queued codes go out with the next pump. The
    // countdowns follow, and the indicator comes last so that it acts on their results at once.
    turnQueuedCodesIntoEvents();
    countDownLoading();
    countDownConnection();
    updateLoadingIndicator();
}

void IGameNetwork::serviceFrame()
{
    // True means that the handshake has taken this frame; neither match traffic nor lists are sent
    // then.
    if (handshakeStep()) {
        return;
    }
    if (isMatchActive()) {
        if (packetLength > 0) {
            sendKeepAlive();
        }
        return;
    }
    // Without a frame counter the value is 0, whose remainder is 0, so the lists go out on each
    // frame instead of at intervals. With an interval of 30, a counter would let frames 0, 30 and
    // 60 through.
    const int32_t frame = hooks().frameCounter != nullptr ? hooks().frameCounter() : 0;
    if (frame % LIST_REPEAT_FRAMES != 0) {
        return;
    }
    if (isInLocalSession() && !isMatchStarted()) {
        broadcastPeerList();
    } else if (isConnected() && !matchStarted && pendingPlayerLists > 0) {
        sendPlayerList();
    }
}

void IGameNetwork::shutdown()
{
    // The object lives on after this, so code that reads localPlayerRecord tests it first or goes
    // through ensureLocalRecord.
    localPlayerRecord.reset();
    pendingPlayers.clear();
    matchPlayers.clear();
    leftPlayers.clear();
    numberedPlayers.clear();
    achievementRecords.clear();
    // Events still queued go with their payload copies.
    posted.clear();
}

// --- Platform operations with results -----------------------------------------------------------------

bool IGameNetwork::platformSendToPlayers(
    const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable)
{
    (void)playerIds;
    (void)bytes;
    (void)size;
    (void)reliable;
    // The base has no transport, so nothing is sent and the caller is told so; a transport
    // overrides this.
    return false;
}

bool IGameNetwork::platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable)
{
    (void)bytes;
    (void)size;
    (void)reliable;
    return false;
}

std::string IGameNetwork::platformCreateServerSession(const std::string& name, const std::string& session)
{
    (void)name;
    (void)session;
    return {};
}

std::string IGameNetwork::platformCreateClientSession(const std::string& name, const std::string& session)
{
    (void)name;
    (void)session;
    return {};
}

std::string IGameNetwork::platformCreatePeerSession(const std::string& name, const std::string& session)
{
    (void)name;
    (void)session;
    return {};
}
