// IGameNetwork: the packets every transport carries, the hello and ready handshake, the player
// lists that fix host and seed, the match start, and the frame's game-data packet.
//
// Packet layout (little-endian): a 12-byte header (int32 a, int32 b, uint16 c, int16 code)
// then the kind's body:
//     -1   game data    a payload length, b frame counter or -1 (reliable); the payload
//     -998 hello        a hello number, b frame counter; 64-byte name, zeros to the full
//                       unreliable packet size
//     -997 ready        a hellos received from the addressee, c lowest hello count
//     -996 begin        nothing
//     -999 peer list    64-byte entries (32-byte id, 32-byte name)
//     >= 0 player list  code = host priority, a group, c message-buffer length; int32 seed,
//                       32-byte name, the message buffer, then 64-byte entries
// Everything a peer sends is outside input: every read is bounded by the packet, and a packet
// shorter than its kind needs is dropped whole with a log line.
#include "engine/online/IGameNetwork.h"

#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/online/ByteBuffer.h"

#include <algorithm>
#include <array>

namespace {

// Host priority by device model index 1-13.
constexpr std::array<int32_t, 13> MODEL_HOST_PRIORITIES = { 1, 1, 2, 3, 1, 1, 2, 3, 4, 1, 5, 4, 6 };

// The sum is made in unsigned arithmetic because signed overflow is undefined in C++. 2147483647
// plus 1 wraps to -2147483648. Wrapping addition also gives the same total in whatever order the
// terms come, which the shared match seed relies on.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Field order is the wire format: the writes here must land at offsets 0, 4, 8 and 10, where
// readHeader looks for them.
void appendHeader(ByteBuffer& out, const IGameNetwork::PacketHeader& header)
{
    out.appendInt32(header.a);
    out.appendInt32(header.b);
    out.appendUint16(header.c);
    out.appendInt16(header.code);
}

// The reads are chained, so a short packet stops at the first field that does not fit and leaves
// the later fields as they were.
bool readHeader(std::span<const uint8_t> packet, IGameNetwork::PacketHeader& header)
{
    return readInt32At(packet, 0, header.a) && readInt32At(packet, 4, header.b) && readUint16At(packet, 8, header.c)
        && readInt16At(packet, 10, header.code);
}

// A name for a 32-byte field: at most 31 characters, then at most 31 bytes (which may cut a
// character; readers keep the bytes that remain).
std::string listName(const std::string& name)
{
    std::string cut = utf8Truncate(name, IGameNetwork::LIST_NAME_CHARACTERS, "");
    // Thirty-one two-byte characters make 62 bytes. The resize keeps 31 of them: fifteen whole
    // characters and the first byte of the sixteenth.
    if (cut.size() > static_cast<std::size_t>(IGameNetwork::LIST_NAME_CHARACTERS)) {
        cut.resize(static_cast<std::size_t>(IGameNetwork::LIST_NAME_CHARACTERS));
    }
    return cut;
}

// One entry as read from a list packet. Both texts are still the sender's raw words: receiveList
// checks the id and cleans the name before storing them.
struct ListEntry {
    std::string id;
    std::string name;
};

} // namespace

// --- Small parts ----------------------------------------------------------------------------

int32_t IGameNetwork::currentFrame() const
{
    // Without the hook every packet carries frame 0, which is still a valid unreliable frame
    // number because only negative values mark the reliable form.
    return hooks().frameCounter != nullptr ? hooks().frameCounter() : 0;
}

int32_t IGameNetwork::modelHostPriority() const
{
    const int32_t model = hooks().deviceModelIndex != nullptr ? hooks().deviceModelIndex() : 0;
    int32_t priority = UNKNOWN_MODEL_HOST_PRIORITY;
    // Model indices start at 1, hence the shift by one: model 9 reads element 8 and gets priority
    // 4. Index 0, also used when there is no hook, and indices past the table keep the
    // unknown-model priority.
    if (model >= 1 && model <= static_cast<int32_t>(MODEL_HOST_PRIORITIES.size())) {
        priority = MODEL_HOST_PRIORITIES[static_cast<std::size_t>(model - 1)];
    }
    if (hooks().isReachableViaWiFi != nullptr && hooks().isReachableViaWiFi()) {
        priority += WIFI_HOST_PRIORITY_BONUS;
    }
    return priority;
}

// The first name that is not empty wins: the display name set here, then the local record's, then
// the name from getLocalPlayerName.
std::string IGameNetwork::announcedLocalName() const
{
    if (!displayName.empty()) {
        return displayName;
    }
    if (localPlayerRecord && !localPlayerRecord->displayName.empty()) {
        return localPlayerRecord->displayName;
    }
    return getLocalPlayerName();
}

// Looks in this class's own table first and then asks the transport, since the transport may know
// a player before matchPlayers has been filled.
bool IGameNetwork::hasMatchPlayer(const std::string& playerId) const
{
    if (matchPlayers.count(playerId) != 0) {
        return true;
    }
    const int32_t count = getMatchPlayerCount();
    for (int32_t index = 0; index < count; ++index) {
        if (getMatchPlayerId(index) == playerId) {
            return true;
        }
    }
    return false;
}

// Compares ids, not counts, so a ready from someone outside matchPlayers does not stand in for a
// missing one. With no match players the answer is true.
bool IGameNetwork::allReadiesIn() const
{
    return std::all_of(matchPlayers.begin(), matchPlayers.end(),
        [this](const auto& entry) { return readiesReceived.count(entry.first) != 0; });
}

void IGameNetwork::scheduleStartMatch()
{
    const Functor start(this, &IGameNetwork::startMatch);
    // Cancelling first leaves a single pending start when this is called again, and the delay then
    // runs anew from the latest call.
    DelayObject::defaultManager().cancelCall(start, -1);
    callLater(start, matchStartDelay);
}

// --- Beginning the session ----------------------------------------------------------------------

void IGameNetwork::beginSession(bool noBroadcast)
{
    // Runs once per session. The early returns below leave sessionBegun unset, so a later call can
    // try again when players have joined or the handshake is done.
    if (sessionBegun) {
        return;
    }
    if (isInOnlineMatch()) {
        // The transport's own match players: a transport may fill the player tables only in
        // step 5 (platformGetConnectedCount), after this check.
        if (getMatchPlayerCount() == 0) {
            // An empty match is given up only when nobody was invited; with invitees outstanding
            // the session simply waits for another call.
            if (invitees.empty()) {
                disconnect(REASON_NO_PLAYERS);
            }
            return;
        }
        // When the host decides, the handshake has to be done before seed and priority are fixed.
        // Until then this branch returns without beginning the session.
        if (hostDecides && handshakeState != HANDSHAKE_DONE) {
            // An invited device reports that it is ready and waits. The begin packet brings it
            // back here through onDataReceived with noBroadcast true, which passes this test.
            if (joiningByInvite && !noBroadcast) {
                postEvent(MATCH_READY);
                return;
            }
            const bool inviteesMissing = std::any_of(invitees.begin(), invitees.end(),
                [this](const std::string& id) { return !hasMatchPlayer(id); });
            if (inviteesMissing) {
                return;
            }
            // noBroadcast is true when the call answers a received begin packet; sending another
            // would make the devices echo it to one another.
            if (!noBroadcast) {
                PacketHeader begin;
                begin.code = PACKET_BEGIN;
                sendHeaderOnly(begin, nullptr);
            }
            // Despite its name, endMatch starts the handshake; handshakeStep carries it on from
            // here.
            endMatch();
            return;
        }
    }

    // Exactly one case sets the priority. Server and named-match host get the server value, their
    // followers and invited joiners get 0, and the remaining sessions compare devices by model and
    // Wi-Fi.
    if (isInLocalSession()) {
        hostPriority = sessionMode == SESSION_SERVER ? SERVER_HOST_PRIORITY : 0;
    } else if (joiningByInvite) {
        hostPriority = 0;
    } else if (!matchName.empty()) {
        hostPriority = isHost ? SERVER_HOST_PRIORITY : 0;
    } else {
        hostPriority = modelHostPriority();
    }

    // clockSeed gives the run's --seed when there is one, else the wall clock in seconds.
    seed = fixedSeed >= 0 ? fixedSeed : clockSeed();
    // The sum starts with this device's own contribution, and handleInvite adds one per player
    // list. With seeds 5, 7 and 9 each of three devices reaches 21, whatever order the lists
    // arrive in.
    seedSum = seed;
    sessionBegun = true;
    matchStarted = false;
    matchmakerShown = false;
    // Provisional: handleInvite clears the flag when a player list arrives from someone who
    // outranks this device.
    isHost = hostPriority > 0;
    connectTimeout = framesFor(CONNECT_TIMEOUT_SECONDS);
    appendLog("IGameNetwork::beginSession - session begun: host priority %d, seed %d", hostPriority, seed);

    if (isInOnlineMatch()) {
        cancelInvites();
        // Only a running matchmaking is finished: a transport may map finishing to leaving
        // the match it has just formed.
        if (matchmakingRunning) {
            matchmakingRunning = false;
            platformFinishMatchmaking(false);
        }
        platformGetConnectedCount();
        return;
    }
    if (isInLocalSession()) {
        platformStopAdvertising();
        // The list carries the seed and host priority, so it can go out only after both are set
        // above.
        sendPlayerList();
        // One list is awaited from each numbered player except this device: three players leave
        // two pending.
        pendingPlayerLists = static_cast<int32_t>(numberedPlayers.size()) - 1;
    }
}

void IGameNetwork::restartSession()
{
    // restartPending makes a second request during a restart do nothing. It also keeps receiveList
    // from rebuilding the player tables again.
    if (!isInLocalSession() || restartPending) {
        return;
    }
    for (auto& [id, record] : matchPlayers) {
        // A priority of -1 means that the player's list has not been counted yet. Without this
        // reset handleInvite would ignore the lists sent for the restarted session.
        record->hostPriority = -1;
    }
    restartPending = true;
    beginSession(false);
    showLoading();
}

// --- Handshake -------------------------------------------------------------------------------------

void IGameNetwork::endMatch()
{
    // Only the sending side is reset. Hellos that arrived from a faster peer before this point
    // keep their counts, because receiveHello accepts them in whatever handshake state this device
    // is in.
    handshakeState = HANDSHAKE_HELLO;
    hellosSent = 0;
    handshakeTimer = 0;
    appendLog("IGameNetwork::endMatch - handshake started (%d)", HANDSHAKE_STARTED);
    postEvent(HANDSHAKE_STARTED);
}

void IGameNetwork::sendHello(int32_t number)
{
    PacketHeader header;
    header.a = number;
    header.b = currentFrame();
    header.code = PACKET_HELLO;
    // Every hello is a full-size unreliable packet, so that the handshake tests the largest
    // packet the match will send unreliably.
    const int32_t size = std::max(getMaxUnreliablePacketSize(), PacketHeader::BYTES + HELLO_NAME_BYTES);
    ByteBuffer out;
    out.reserve(size);
    appendHeader(out, header);
    out.appendTextField(announcedLocalName(), HELLO_NAME_BYTES);
    // Pads up to the chosen size. Header and name take 76 bytes, so with a limit of 1000 bytes 924
    // zeros follow. The size is never below 76, so the count cannot go negative.
    out.appendZeros(size - out.length());
    // Sent unreliably on purpose: the handshake measures how many hellos get through, and
    // resending lost ones would hide the loss.
    platformSendToAll(out.data(), out.length(), false);
}

void IGameNetwork::sendReadies()
{
    // Starts at the highest possible count and falls to the worst peer's. With counts of 8 and 10,
    // both peers are told a lowest of 8, while each gets its own count in the header's a.
    int32_t lowest = HELLO_COUNT;
    for (const auto& [id, count] : hellosReceived) {
        lowest = std::min(lowest, count);
    }
    // Goes through the hello counts, so a peer from whom no hello has arrived gets no ready.
    for (const auto& [id, count] : hellosReceived) {
        PacketHeader ready;
        ready.a = count;
        ready.b = currentFrame();
        ready.c = static_cast<uint16_t>(std::clamp(lowest, 0, HELLO_COUNT));
        ready.code = PACKET_READY;
        const std::vector<std::string> to { id };
        sendHeaderOnly(ready, &to);
    }
}

// A null list means all players. These packets go reliably, unlike hellos, since losing one would
// stall the begin or ready step.
void IGameNetwork::sendHeaderOnly(const PacketHeader& header, const std::vector<std::string>* to)
{
    ByteBuffer out;
    out.reserve(PacketHeader::BYTES);
    appendHeader(out, header);
    if (to != nullptr) {
        platformSendToPlayers(*to, out.data(), out.length(), true);
    } else {
        platformSendToAll(out.data(), out.length(), true);
    }
}

// Does one step of the handshake and returns true when it handled the step, false when no
// handshake state applies. One timer serves all three states, and its zero means something
// different in the ready state.
bool IGameNetwork::handshakeStep()
{
    switch (handshakeState) {
    case HANDSHAKE_HELLO:
        if (!isInOnlineMatch()) {
            return false;
        }
        if (hellosSent < HELLO_COUNT) {
            packetReliable = false;
            // Hellos go out in bursts, numbered from 0. With a total of 10 and 4 per step, three
            // steps send 4, 4 and 2.
            for (int32_t i = 0; i < HELLOS_PER_FRAME && hellosSent < HELLO_COUNT; ++i) {
                sendHello(hellosSent++);
            }
            // Set anew after each burst, so the wait counts from the last one. A hello received
            // meanwhile replaces it with the quiet period.
            handshakeTimer = HELLO_TIMER_FRAMES;
            return true;
        }
        if (handshakeTimer > 0) {
            --handshakeTimer;
        }
        if (handshakeTimer == 0) {
            handshakeState = HANDSHAKE_READY;
            // Here 0 means that readies are still missing, not that time has run out. receiveReady
            // starts the quiet period when the last one comes in.
            handshakeTimer = allReadiesIn() ? framesFor(HANDSHAKE_QUIET_SECONDS) : 0;
            connectTimeout = framesFor(CONNECT_TIMEOUT_SECONDS);
        }
        return true;
    case HANDSHAKE_READY:
        // With the timer at 0 (readies missing) it never ends: readies repeat every frame until
        // the connection countdown gives up.
        if (handshakeTimer > 0 && --handshakeTimer == 0) {
            finishHandshake();
            return true;
        }
        sendReadies();
        return true;
    case HANDSHAKE_FINISHING:
        if (handshakeTimer > 0) {
            --handshakeTimer;
        }
        if (handshakeTimer == 0) {
            // The state becomes done before the event is posted, so a beginSession that follows
            // gets past its handshake check.
            handshakeState = HANDSHAKE_DONE;
            applyDeferredDisconnect();
            const int32_t finished = isInOnlineMatch() || !invitees.empty() || joiningByInvite
                ? HANDSHAKE_FINISHED_ONLINE
                : HANDSHAKE_FINISHED_LOCAL;
            appendLog("IGameNetwork::handshakeStep - handshake finished (%d), connection quality %d", finished,
                connectionQuality);
            postEvent(finished);
        }
        return true;
    default:
        return false;
    }
}

void IGameNetwork::finishHandshake()
{
    // Silence is a failure only when no one was invited and this device was not invited itself.
    if (invitees.empty() && !joiningByInvite && readiesReceived.empty()) {
        appendLog("IGameNetwork::finishHandshake - no player answered the hellos");
        disconnect(REASON_HANDSHAKE_FAILED);
    } else {
        // Each count is the number of this device's hellos that the peer says it received. With a
        // threshold of 0.5 and 20 hellos, 10 is enough and 9 fails.
        const double needed = static_cast<double>(activityThreshold) * HELLO_COUNT;
        for (const auto& [id, count] : readiesReceived) {
            if (static_cast<double>(count) < needed) {
                appendLog("IGameNetwork::finishHandshake - %s received %d of %d hellos", id.c_str(), count, HELLO_COUNT);
                disconnect(REASON_HANDSHAKE_FAILED);
                // One weak connection is enough to give up, so the disconnect is requested once,
                // however many peers fall short.
                break;
            }
        }
    }
    resetMatchState();
    // Failure takes this path too: after either result the finishing state runs its timer, and
    // handshakeStep then applies the deferred disconnect.
    handshakeState = HANDSHAKE_FINISHING;
    handshakeTimer = framesFor(HANDSHAKE_FINISH_SECONDS);
}

void IGameNetwork::receiveHello(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> packet)
{
    if (!fitsIn(packet, PacketHeader::BYTES, HELLO_NAME_BYTES)) {
        appendLog("IGameNetwork::onDataReceived - dropped a hello of %zu bytes", packet.size());
        return;
    }
    // A late hello from a player who has left must not add that player to the match again.
    if (leftPlayers.count(senderId) != 0 || !isUsablePlayerId(senderId)) {
        return;
    }
    const auto last = lastHelloNumbers.find(senderId);
    // Numbers must rise, so repeated and overtaken packets are not counted: hellos arriving as 0,
    // 2, 1 count as two.
    if (last != lastHelloNumbers.end() && header.a <= last->second) {
        return;
    }
    const std::string name = readTextField(packet, PacketHeader::BYTES, HELLO_NAME_BYTES);
    announcedNames[senderId] = cleanPlayerName(name);
    // The priority of -1 marks a player whose list is still to come. If the player is refused,
    // neither the hello number nor the count changes.
    if (addPlayer(senderId, name, -1, false) == nullptr) {
        return;
    }
    lastHelloNumbers[senderId] = header.a;
    ++hellosReceived[senderId];
    // Hellos keep the hello state open while they come; later ones only count.
    if (handshakeState == HANDSHAKE_HELLO) {
        handshakeTimer = framesFor(HANDSHAKE_QUIET_SECONDS);
    }
}

void IGameNetwork::receiveReady(const std::string& senderId, const PacketHeader& header)
{
    // Readies count only while they are awaited: a peer whose ready state lasts longer keeps
    // sending them into this device's finishing state and beyond.
    if (handshakeState != HANDSHAKE_HELLO && handshakeState != HANDSHAKE_READY) {
        return;
    }
    // Peers repeat their ready each step, and just the first from each sender counts.
    if (leftPlayers.count(senderId) != 0 || readiesReceived.count(senderId) != 0 || !isUsablePlayerId(senderId)) {
        return;
    }
    const int32_t received = hellosReceived.count(senderId) != 0 ? hellosReceived.at(senderId) : 0;
    const int32_t lowest = std::clamp(static_cast<int32_t>(header.c), 0, HELLO_COUNT);
    // Keeps the worst figure seen so far: a quality of 20, a reported lowest of 18 and 19 hellos
    // received give 18. It can fall here but never rise.
    connectionQuality = std::min({ connectionQuality, lowest, received });
    // The peer's figure is outside input. Clamping it keeps an inflated or negative count out of
    // the test in finishHandshake.
    readiesReceived[senderId] = std::clamp(header.a, 0, HELLO_COUNT);
    if (allReadiesIn()) {
        handshakeTimer = framesFor(HANDSHAKE_QUIET_SECONDS);
    }
}

// --- Player lists ------------------------------------------------------------------------------------

void IGameNetwork::sendPlayerList()
{
    // Longer message buffers are cut to the limit, because receiveList ignores a list whose c
    // exceeds it.
    const int32_t bufferLength = std::min(static_cast<int32_t>(messageBuffer.size()), MAX_LIST_C);
    const bool withEntries = isInLocalSession() && sessionMode == SESSION_SERVER;
    PacketHeader header;
    // A device with no host priority sends -1, which handleInvite takes as no group to adopt.
    header.a = hostPriority < 1 ? -1 : matchGroup;
    header.b = -1;
    header.c = static_cast<uint16_t>(bufferLength);
    // The code doubles as the packet kind, so it must stay at 0 or above. A priority of 40000 is
    // sent as 32767; cast directly to int16 it would become -25536 and no longer read as a player
    // list.
    header.code = static_cast<int16_t>(std::clamp(hostPriority, 0, 0x7FFF));
    const int32_t entries = withEntries ? static_cast<int32_t>(numberedPlayers.size()) : 0;
    ByteBuffer out;
    out.reserve(PacketHeader::BYTES + PLAYER_LIST_FIXED_BYTES + bufferLength + entries * LIST_ENTRY_BYTES);
    appendHeader(out, header);
    out.appendInt32(seed);
    out.appendTextField(listName(announcedLocalName()), LIST_TEXT_BYTES);
    out.append(messageBuffer.data(), bufferLength);
    if (withEntries) {
        for (const auto& [id, record] : numberedPlayers) {
            out.appendTextField(id, LIST_TEXT_BYTES);
            // The two branches differ in kind, so the expression makes a temporary string, which
            // the const reference keeps alive to the end of the iteration.
            const std::string& name = record == localPlayerRecord ? announcedLocalName() : record->displayName;
            out.appendTextField(listName(name), LIST_TEXT_BYTES);
        }
    }
    platformSendToAll(out.data(), out.length(), true);
}

void IGameNetwork::broadcastPeerList()
{
    // Only a local server with at least one other numbered player sends this list.
    if (!isInLocalSession() || sessionMode != SESSION_SERVER || numberedPlayers.size() < 2) {
        return;
    }
    PacketHeader header;
    header.a = -1;
    header.b = -1;
    header.code = PACKET_PEER_LIST;
    ByteBuffer out;
    out.reserve(PacketHeader::BYTES + static_cast<int32_t>(numberedPlayers.size()) * LIST_ENTRY_BYTES);
    // Entries follow the header directly, with no seed, name or message buffer between, so
    // receiveList starts reading them at byte 12.
    appendHeader(out, header);
    for (const auto& [id, record] : numberedPlayers) {
        out.appendTextField(id, LIST_TEXT_BYTES);
        const std::string& name = record == localPlayerRecord ? announcedLocalName() : record->displayName;
        out.appendTextField(listName(name), LIST_TEXT_BYTES);
    }
    platformSendToAll(out.data(), out.length(), true);
}

void IGameNetwork::receiveList(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> packet)
{
    const bool peerList = header.code == PACKET_PEER_LIST;
    if (header.c > MAX_LIST_C) {
        return;
    }
    int64_t entriesAt = PacketHeader::BYTES;
    int32_t seedContribution = 0;
    std::string senderName;
    if (!peerList) {
        // Must come before the reads and the message buffer copy below, which rely on it. With c
        // at 10 the list needs 12 + 36 + 10 = 58 bytes, and the entries start at 58.
        if (!fitsIn(packet, PacketHeader::BYTES, PLAYER_LIST_FIXED_BYTES + static_cast<int64_t>(header.c))) {
            appendLog("IGameNetwork::onDataReceived - dropped a player list of %zu bytes", packet.size());
            return;
        }
        readInt32At(packet, PacketHeader::BYTES, seedContribution);
        senderName = readTextField(packet, PacketHeader::BYTES + 4, LIST_TEXT_BYTES);
        const int64_t bufferAt = PacketHeader::BYTES + PLAYER_LIST_FIXED_BYTES;
        if (isUsablePlayerId(senderId)) {
            playerData[senderId].assign(packet.begin() + bufferAt, packet.begin() + bufferAt + header.c);
        }
        entriesAt = bufferAt + header.c;
    }
    const int64_t entryBytes = static_cast<int64_t>(packet.size()) - entriesAt;
    if (entryBytes % LIST_ENTRY_BYTES != 0) {
        appendLog("IGameNetwork::onDataReceived - a list from %s ends inside an entry; the partial entry is ignored",
            senderId.c_str());
    }
    // Division drops the partial entry: 150 entry bytes give two entries and leave 22 unread.
    const int64_t entryCount = entryBytes / LIST_ENTRY_BYTES;
    if (entryCount > MAX_LIST_PLAYERS) {
        appendLog("IGameNetwork::onDataReceived - ignored a list of %lld players", static_cast<long long>(entryCount));
        return;
    }
    std::vector<ListEntry> entries;
    entries.reserve(static_cast<std::size_t>(entryCount));
    for (int64_t i = 0; i < entryCount; ++i) {
        const int64_t at = entriesAt + i * LIST_ENTRY_BYTES;
        entries.push_back({ readTextField(packet, at, LIST_TEXT_BYTES),
            readTextField(packet, at + LIST_TEXT_BYTES, LIST_TEXT_BYTES) });
    }

    if (!entries.empty()) {
        // A sender of entries is taken to be the server. Other players keep the priority already
        // known, and new ones get -1 until their own list arrives.
        auto priorityOf = [&](const std::string& id) {
            if (id == senderId) {
                return SERVER_HOST_PRIORITY;
            }
            const auto found = matchPlayers.find(id);
            return found != matchPlayers.end() ? found->second->hostPriority : -1;
        };
        // A peer list that matches the present players in order, priority and name changes
        // nothing, so it neither rebuilds the tables nor posts an event. Player lists skip this
        // test because their seed and priority still have to be handled.
        bool unchanged = false;
        if (peerList && entries.size() == numberedPlayers.size()) {
            unchanged = true;
            auto numbered = numberedPlayers.begin();
            for (const ListEntry& entry : entries) {
                const GamePlayerRecord& record = *numbered->second;
                if (numbered->first != entry.id || record.hostPriority != priorityOf(entry.id)
                    || record.displayName != cleanPlayerName(entry.name)) {
                    unchanged = false;
                    break;
                }
                ++numbered;
            }
        }
        if (unchanged) {
            return;
        }
        if (!restartPending) {
            // Gathered before matchPlayers is cleared, since priorityOf looks the players up
            // there.
            std::vector<int32_t> priorities;
            priorities.reserve(entries.size());
            for (const ListEntry& entry : entries) {
                priorities.push_back(priorityOf(entry.id));
            }
            matchPlayers.clear();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const ListEntry& entry = entries[i];
                if (!isUsablePlayerId(entry.id)) {
                    appendLog("IGameNetwork::onDataReceived - a list entry without a usable id is ignored");
                    continue;
                }
                announcedNames[entry.id] = cleanPlayerName(entry.name);
                addPlayer(entry.id, entry.name, priorities[i], false);
                connectedPeers[entry.id] = cleanPlayerName(entry.name);
            }
            pendingPlayerLists = static_cast<int32_t>(entries.size());
            assignPlayerNumbers();
            // Takes one off the count just set, so four entries leave three lists pending, and a
            // list of one entry schedules the start at once.
            onPlayerListStep();
            if (peerList) {
                appendLog("IGameNetwork::onDataReceived - applied a peer list of %zu players from %s", entries.size(),
                    senderId.c_str());
                postEvent(PEERS_CHANGED);
            }
        }
        if (!peerList) {
            // Must precede handleInvite. The rebuild above gave the sender the server priority,
            // and in a local session the restart puts it back to -1; otherwise handleInvite would
            // ignore this list and its seed.
            restartSession();
        }
    }
    if (!peerList) {
        handleInvite(senderId, senderName, header.code, seedContribution, header.a);
    }
}

void IGameNetwork::onPlayerListStep()
{
    --pendingPlayerLists;
    if (pendingPlayerLists == 0) {
        scheduleStartMatch();
    } else {
        replayHeldPackets();
    }
}

void IGameNetwork::replayHeldPackets()
{
    if (replayingHeldPackets) {
        return;
    }
    // The packets are taken out of the member before the replay, because onDataReceived can lead
    // back to holdPacket and to this method. Clearing afterwards makes the moved-from map
    // certainly empty.
    std::map<std::string, std::vector<uint8_t>> held = std::move(heldPackets);
    heldPackets.clear();
    // While this is set, a packet that still cannot be used is dropped by holdPacket instead of
    // being held again, and a nested replay returns at once.
    replayingHeldPackets = true;
    const std::string prefix = HELD_PACKET_PREFIX;
    for (const auto& [key, bytes] : held) {
        onDataReceived(key.substr(prefix.size()), bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    replayingHeldPackets = false;
}

void IGameNetwork::handleInvite(
    const std::string& senderId, const std::string& name, int32_t priority, int32_t seedContribution, int32_t group)
{
    const auto found = matchPlayers.find(senderId);
    // Each player's list counts once. The priority stored below is no longer -1, so a repeated
    // list can neither add its seed twice nor lower the pending count again.
    if (found == matchPlayers.end() || found->second->hostPriority != -1) {
        return;
    }
    GamePlayerRecord& sender = *found->second;
    if (!name.empty()) {
        sender.displayName = cleanPlayerName(name);
    }
    sender.hostPriority = priority;
    if (outranksThisDevice(sender)) {
        isHost = false;
    }
    seedSum = wrappingAdd(seedSum, seedContribution);
    appendLog("IGameNetwork::handleInvite - player list of %s: priority %d, seed %d", senderId.c_str(), priority,
        seedContribution);
    // From system version 6.0 on the invitation itself carries the group.
    const bool groupInInvite = hooks().isOSVersionAtLeast != nullptr && hooks().isOSVersionAtLeast(INVITE_GROUP_OS_VERSION);
    if (!groupInInvite && joiningByInvite && group != -1 && group != playerGroup) {
        setPlayerGroup(group);
        auto event = makeEvent(PLAYER_GROUP_INVITE);
        event->ints[KEY_PLAYER_GROUP] = playerGroup;
        postEvent(std::move(event));
    }
    --pendingPlayerLists;
    if (pendingPlayerLists == 0) {
        scheduleStartMatch();
    }
}

// --- Match start ---------------------------------------------------------------------------------------

void IGameNetwork::startMatch()
{
    viewReady = true;
    if (!isConnected()) {
        return;
    }
    // The method serves two moments: before the match has started it begins the session, and
    // afterwards, as the delayed call, it completes the start.
    if (!isMatchStarted()) {
        beginSession(false);
        return;
    }
    // Without all lists the seed sum would differ between devices, so the match is abandoned
    // instead.
    if (pendingPlayerLists > 0) {
        disconnect(REASON_TIMED_OUT);
        return;
    }
    seed = seedSum;
    seedSum = 0;
    // Frame numbers remembered from earlier data would make receiveGameData reject a counter that
    // has started again from a low value.
    lastDataFrames.clear();
    connectTimeout = 0;
    // The generator is seeded before the start events are posted, so that code reacting to them
    // draws from the shared sequence.
    setSyncedRandomSeed(seed);
    appendLog("IGameNetwork::startMatch - match started with seed %d (%d, %d), %s", seed, MATCH_STARTED,
        MATCH_BATTLE_START, isHost ? "host" : "not host");
    postEvent(MATCH_STARTED);
    postEvent(MATCH_BATTLE_START);
    if (force30FpsInMatch) {
        setFrameRate(MATCH_FRAME_RATE);
    }
    hideLoading();
}

// --- Game data -------------------------------------------------------------------------------------------

void IGameNetwork::sendKeepAlive()
{
    // While lists are pending the buffered payload stays in place and goes out with a later call.
    if (pendingPlayerLists > 0) {
        return;
    }
    PacketHeader header;
    header.a = packetLength;
    // The value -1 tells the receiver to skip the frame order and length checks, which apply to
    // unreliable packets.
    header.b = packetReliable ? -1 : currentFrame();
    header.code = PACKET_GAME_DATA;
    ByteBuffer out;
    out.reserve(PacketHeader::BYTES + packetLength);
    appendHeader(out, header);
    out.append(packet.data(), packetLength);
    platformSendToAll(out.data(), out.length(), packetReliable);
    // Cleared only after sending, as both values are used above. The next packet starts empty and
    // unreliable; an empty one is still sent.
    packetLength = 0;
    packetReliable = false;
}

void IGameNetwork::holdPacket(const std::string& senderId, std::span<const uint8_t> bytes)
{
    if (replayingHeldPackets) {
        return;
    }
    // One packet is kept per sender, and a newer one replaces it. The key's prefix is cut off
    // again in replayHeldPackets.
    heldPackets[HELD_PACKET_PREFIX + senderId].assign(bytes.begin(), bytes.end());
}

void IGameNetwork::receiveGameData(const std::string& senderId, const PacketHeader& header, std::span<const uint8_t> bytes)
{
    // The payload starts after the header and c further bytes. A 40-byte packet with c at 4 has it
    // at byte 16, 24 bytes long, and an unreliable one must then state 24 in a.
    const int64_t payloadAt = PacketHeader::BYTES + static_cast<int64_t>(header.c);
    if (!fitsIn(bytes, payloadAt, 0)) {
        appendLog("IGameNetwork::onDataReceived - dropped game data of %zu bytes with c = %u", bytes.size(),
            static_cast<unsigned>(header.c));
        return;
    }
    const auto payloadSize = static_cast<int32_t>(static_cast<int64_t>(bytes.size()) - payloadAt);
    // The reliable form's a is not used: its payload is whatever follows the header and c.
    if (header.b >= 0) {
        const auto last = lastDataFrames.find(senderId);
        // Drops repeated or overtaken frames and wrong lengths. The frame is recorded only after
        // both tests, so a packet with a bad length does not block a good one of the same frame.
        if ((last != lastDataFrames.end() && header.b <= last->second) || header.a != payloadSize) {
            return;
        }
        lastDataFrames[senderId] = header.b;
    }
    const GamePlayerRecord* record = getPlayerByName(senderId, false);
    auto event = makeEvent(DATA_RECEIVED);
    event->strings[KEY_PLAYER_ID] = senderId;
    // Data from a sender without a record is still posted, with player number -1.
    event->ints[KEY_PLAYER_NUMBER] = record != nullptr ? record->playerNumber : -1;
    postEventWithPayload(std::move(event), bytes.data() + payloadAt, payloadSize);
}

void IGameNetwork::onDataReceived(const std::string& senderId, const uint8_t* bytes, int32_t size)
{
    // The size is tested before the span is built, where a negative value would turn into a huge
    // length. It also guarantees that readHeader below finds all twelve bytes, so its result is
    // not needed.
    if (bytes == nullptr || size < PacketHeader::BYTES) {
        appendLog("IGameNetwork::onDataReceived - dropped a packet of %d bytes from %s", size, senderId.c_str());
        return;
    }
    const std::span<const uint8_t> packetBytes(bytes, static_cast<std::size_t>(size));
    PacketHeader header;
    readHeader(packetBytes, header);

    if (header.code == PACKET_BEGIN) {
        // Only followers obey a begin packet: invited devices, and those in a named match that are
        // not its host.
        if (joiningByInvite || (!matchName.empty() && !isHost)) {
            beginSession(true);
        }
        return;
    }
    // While player lists are awaited, packets of other kinds are dropped here, not held.
    if (pendingPlayerLists > 0 && (!matchPlayers.empty() || isInLocalSession())) {
        if (header.code == PACKET_PEER_LIST || header.code >= 0) {
            receiveList(senderId, header, packetBytes);
        }
        return;
    }
    if (!matchStarted || matchmakerShown) {
        if (header.code == PACKET_HELLO) {
            receiveHello(senderId, header, packetBytes);
        } else if (header.code == PACKET_READY) {
            receiveReady(senderId, header);
        } else {
            // Something that comes too early, such as a player list from a peer that finished its
            // handshake sooner, waits here until onPlayerListStep replays it.
            holdPacket(senderId, packetBytes);
        }
        return;
    }
    receiveGameData(senderId, header, packetBytes);
}
