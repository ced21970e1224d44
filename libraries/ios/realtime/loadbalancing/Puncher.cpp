/*
 * Opens direct UDP paths between players of a room by hole punching. startPunch only marks a
 * connection, and repeated calls of service do the work: they read datagrams, learn the own
 * external address from the STUN server, then send offers, answers and pings. Offers and answers
 * travel through the room and exchange addresses; pings go straight to those addresses, and a
 * matching pong establishes the connection. Incoming bytes pass through processPackage, which
 * splits user data from punch messages. The state of each connection in mConnections decides which
 * messages count.
 */
#include "libraries/ios/realtime/loadbalancing/Puncher.h"

#include "libraries/ios/realtime/loadbalancing/PunchSettings.h"

#include <arpa/inet.h>

// Uses mLogger by name, so it works only in members of a class that has one. The level is given as
// the bare name of a DebugLevel value.
#define PUNCH_LOG(level, ...)                                                                                          \
    mLogger.log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::Realtime::Punchthrough {

using Common::JString;
using Common::JVector;
using Common::nByte;
using Internal::Punchthrough::sameEndpoint;
using Internal::Punchthrough::SocketImplementation;
using Internal::Punchthrough::StunAddress;
using Internal::Punchthrough::StunAttributes;
using Internal::Punchthrough::StunMessage;
namespace Stun = Internal::Punchthrough::Stun;
namespace State = Internal::Punchthrough::PunchState;

namespace {

// Subtracts as unsigned so that a wrapped clock still gives the true distance: from 2147483646 to
// -2147483646 is 4 ms.
int elapsedSince(int now, int then)
{
    return static_cast<int>(static_cast<unsigned int>(now) - static_cast<unsigned int>(then));
}

// The IP text and port of an address that may be unknown (shown as 0.0.0.0:0).
struct Shown {
    // Owns the text, so the pointer from ip.cstr() stays valid for the whole log call. The port is
    // converted to host order for reading.
    explicit Shown(const sockaddr_in* address)
        : ip(address ? SocketImplementation::ipText(*address) : JString(L"0.0.0.0"))
        , port(address ? ntohs(address->sin_port) : 0)
    {
    }
    explicit Shown(const std::optional<sockaddr_in>& address)
        : Shown(address ? &*address : nullptr)
    {
    }
    JString ip;
    unsigned short port;
};

// Folds two cases into one: an attribute that was absent and an address without an IPv4 form both
// come out as unknown.
std::optional<sockaddr_in> ipv4Of(const std::optional<StunAddress>& address)
{
    return address ? address->toIPv4() : std::nullopt;
}

const wchar_t* typeName(std::uint16_t type)
{
    switch (type) {
    case Stun::Type::BINDING_REQUEST:
        return L"BINDING REQUEST";
    case Stun::Type::BINDING_RESPONSE:
        return L"BINDING RESPONSE";
    case Stun::Type::OFFER:
        return L"OFFER";
    case Stun::Type::ANSWER:
        return L"ANSWER";
    case Stun::Type::PING:
        return L"PING";
    case Stun::Type::PONG:
        return L"PONG";
    default:
        return L"OTHER";
    }
}

} // namespace

Puncher::Puncher(RelayClient& relayClient, const Common::Logger& logger)
    : mRelayClient(relayClient)
    , mLogger(logger)
{
}

Puncher::~Puncher() = default;

// On failure the socket is dropped again and the listener stays unset. The other methods test
// mSocket, so a puncher without a socket can still relay but sends and receives nothing directly.
bool Puncher::init(PunchListener* listener)
{
    mSocket = std::make_unique<SocketImplementation>(mLogger);
    if (!mSocket->create()) {
        mSocket.reset();
        PUNCH_LOG(ERROR, L"Failed to create socket");
        return false;
    }
    mListener = listener;
    return true;
}

// The pointer leads into mConnections, so it must not be kept across an addElement, which may move
// the elements.
Puncher::PunchConn* Puncher::findConnection(int playerNumber)
{
    for (PunchConn& connection : mConnections)
        if (connection.playerNumber == playerNumber)
            return &connection;
    return nullptr;
}

const Internal::Punchthrough::PunchConn* Puncher::getConnection(int playerNumber) const
{
    for (const PunchConn& connection : mConnections)
        if (connection.playerNumber == playerNumber)
            return &connection;
    return nullptr;
}

// State changes go through here so that the log shows each transition. It is const because it
// touches just the connection passed in.
void Puncher::setState(PunchConn& connection, int state) const
{
    PUNCH_LOG(INFO, L"Player %d connection state %d -> %d", connection.playerNumber, connection.state, state);
    connection.state = state;
}

// Starts a connection for an unknown player or restarts one that ended in UNREACHABLE or
// RELAY_FAILED. In the other states it returns false, so a second call before the first offer has
// left is refused. Nothing is sent here: service sends the offer once the external address is
// known.
bool Puncher::startPunch(int playerNumber)
{
    PunchConn* connection = findConnection(playerNumber);
    if (!connection) {
        mConnections.addElement(PunchConn(playerNumber, PunchSettings::instance().now()));
        // Fetched after the insertion, because the list holds its own copy of the new connection.
        connection = &mConnections.getElementAt(mConnections.getSize() - 1);
    } else if (connection->state != State::UNREACHABLE && connection->state != State::RELAY_FAILED) {
        PUNCH_LOG(ERROR, L" player %d connection is in wrong state %d", playerNumber, connection->state);
        return false;
    }
    // A restarted connection keeps its ping count, target choice and times.
    if (connection->state != State::NEW)
        setState(*connection, State::NEW);
    connection->offerPending = true;
    PUNCH_LOG(INFO, L"sending offer to player %d pending external address receival", playerNumber);
    return true;
}

void Puncher::service()
{
    // The limit lets the call return even when datagrams keep arriving; the rest wait for the next
    // call.
    for (int i = 0; i < MAX_DATAGRAMS_PER_SERVICE && mSocket; ++i) {
        sockaddr_in from {};
        const std::vector<nByte> bytes = mSocket->recv(from);
        if (bytes.empty())
            break;
        processPackage(bytes, false, &from, 0);
    }
    // Offers and answers carry the own external address, so they wait until it is known, and so do
    // the pings. Since the datagrams are read first, a binding response that has just arrived lets
    // the connections proceed in this same call.
    if (!mExternalAddressKnown) {
        acquireExternalAddress();
        return;
    }
    const int now = PunchSettings::instance().now();
    for (PunchConn& connection : mConnections)
        serviceConnection(connection, now);
}

void Puncher::acquireExternalAddress()
{
    PunchSettings& settings = PunchSettings::instance();
    const int now = settings.now();
    // The first call in the process sets the stamp and sends nothing, so the first request leaves
    // after a full interval. The stamp lives in the shared settings, so several punchers share one
    // spacing.
    if (!settings.hasBindingRequestStamp()) {
        settings.setBindingRequestStamp(now);
        return;
    }
    if (elapsedSince(now, settings.getBindingRequestStamp()) <= BINDING_REQUEST_INTERVAL_MS)
        return;
    PUNCH_LOG(INFO, L"Request external endpoint...");
    if (sendDirect(Stun::Type::BINDING_REQUEST, settings.firstStunServer()))
        PUNCH_LOG(INFO, L"External endpoint requested");
    else
        PUNCH_LOG(INFO, L"Failed to request external endpoint");
    // Set after a failed send as well, so a failure also waits out the interval before the next
    // try.
    settings.setBindingRequestStamp(now);
}

// Sends what is pending, then pings if the connection is punching. An answer takes precedence over
// an offer: when the other player's offer arrives before the own one has left, the answer alone
// completes the exchange, and both flags are cleared.
void Puncher::serviceConnection(PunchConn& connection, int now)
{
    const int player = connection.playerNumber;
    if (connection.answerPending) {
        // Needs both players' addresses, which onOffer has stored by now, and must run before the
        // first ping so that the threshold is already right.
        connection.refreshAddressChoice(
            mSocket ? mSocket->getLocalAddress() : nullptr, mExternalAddress ? &*mExternalAddress : nullptr);
        const bool sent = sendThroughRoom(Stun::Type::ANSWER, Stun::ANSWER_ID, player);
        // A relay failure ends the attempt in RELAY_FAILED, from where startPunch can begin again.
        setState(connection, sent ? State::PUNCHING : State::RELAY_FAILED);
        if (sent)
            PUNCH_LOG(INFO, L"answer sent to player %d", player);
        else
            PUNCH_LOG(INFO, L"answer send to player %d failed", player);
        connection.answerPending = false;
        connection.offerPending = false;
    } else if (connection.offerPending) {
        connection.offerPending = false;
        // The offer goes out from NEW alone; in another state the flag is just cleared.
        if (connection.state == State::NEW) {
            const bool sent = sendThroughRoom(Stun::Type::OFFER, Stun::OFFER_ID, player);
            setState(connection, sent ? State::OFFER_SENT : State::RELAY_FAILED);
            if (sent)
                PUNCH_LOG(INFO, L"offer sent to player %d", player);
            else
                PUNCH_LOG(INFO, L"offer send to player %d failed", player);
        }
    }
    // Tested after the sends above, so a connection that has just answered can ping in the same
    // call once its interval has passed.
    if (connection.state == State::PUNCHING && connection.isPingDue(now)) {
        // With the default of 10, counts 0 to 10 still ping and 11 gives up, so eleven attempts
        // pass without a matching pong before UNREACHABLE. The check waits for the next due time,
        // which leaves the last ping a full interval to be answered.
        if (connection.pingCount > connection.maxPings)
            setState(connection, State::UNREACHABLE);
        else
            ping(connection, now);
    }
}

// Attempts one ping and advances the schedule. A failed send changes neither count nor times, so
// the next service call tries again at once.
void Puncher::ping(PunchConn& connection, int now)
{
    const std::optional<sockaddr_in> target = connection.currentTarget();
    const Shown shown(target);
    PUNCH_LOG(INFO, L"Sending PING to player %d %ls:%hu", connection.playerNumber, shown.ip.cstr(), shown.port);
    // A target the other player never told counts as an attempt that reached nobody, so the pings still run out.
    if (target && !sendDirect(Stun::Type::PING, *target))
        return;
    connection.lastPingSent = now;
    connection.lastAttempt = now;
    ++connection.pingCount;
    // With the default of 5, pings 1 to 5 go to the internal address more than 50 ms apart. The
    // fifth sets useExternal, so from the sixth on they go to the external address, more than 1000
    // ms apart.
    if (connection.pingCount >= connection.pingsBeforeExternal)
        connection.useExternal = true;
}

// Carries the own internal and external address for the other player to ping, either of which may
// be absent. The local player number goes along because the receiver drops a relayed message whose
// number differs from that of the player who raised it.
bool Puncher::sendThroughRoom(std::uint16_t type, const Stun::TransactionId& id, int player)
{
    const std::vector<nByte> message = StunMessage::build(type, id, mSocket ? mSocket->getLocalAddress() : nullptr,
        mExternalAddress ? &*mExternalAddress : nullptr, mRelayClient.getLocalPlayerNumber());
    JVector<int> targets;
    targets.addElement(player);
    return sendRelay(message, targets);
}

bool Puncher::sendDirect(std::uint16_t type, const sockaddr_in& address)
{
    // Pings and pongs use the same transaction id as offers; just the binding request has its own.
    const Stun::TransactionId& id = type == Stun::Type::BINDING_REQUEST ? Stun::BINDING_REQUEST_ID : Stun::OFFER_ID;
    const std::vector<nByte> message
        = StunMessage::build(type, id, nullptr, nullptr, mRelayClient.getLocalPlayerNumber());
    // Direct messages carry no addresses, as a ping or pong is judged by the address it came from.
    // Without a socket the result is false.
    return mSocket && mSocket->send(address, message);
}

bool Puncher::sendRelay(const std::vector<nByte>& bytes, const JVector<int>& targetPlayers)
{
    PUNCH_LOG(DEBUG, L"Send (relay) %u bytes to %u players", static_cast<unsigned int>(bytes.size()),
        targetPlayers.getSize());
    return mRelayClient.sendRelay(bytes, targetPlayers);
}

// Entry point for direct datagrams and relayed messages alike. True means the bytes were
// recognised, even if the message is then ignored; false means they were empty or of an unknown
// kind.
bool Puncher::processPackage(
    const std::vector<nByte>& bytes, bool relayed, const sockaddr_in* fromAddress, int playerNumber)
{
    if (bytes.empty())
        return false;
    const sockaddr_in from = fromAddress ? *fromAddress : sockaddr_in {};
    if (!relayed) {
        // The number passed in counts for relayed messages alone. A direct datagram gets its
        // player from the sender's endpoint, compared with the address in use for each established
        // connection, and stays 0 when none matches.
        playerNumber = 0;
        for (const PunchConn& connection : mConnections) {
            const std::optional<sockaddr_in>& target = connection.currentTarget();
            if (connection.state == State::ESTABLISHED && target && sameEndpoint(*target, from)) {
                playerNumber = connection.playerNumber;
                break;
            }
        }
    }
    const wchar_t* way = relayed ? L"relay" : L"direct";
    const Shown shown(&from);
    // Indexing the first byte relies on the empty check above. The mark is stripped before
    // delivery, so the listener sees the payload alone.
    if (bytes[0] == Stun::USER_DATA) {
        PUNCH_LOG(DEBUG, L"Received (%ls) User data from %d %ls:%hu", way, playerNumber, shown.ip.cstr(), shown.port);
        // Without a listener the data is dropped but still reported as handled.
        if (mListener)
            mListener->onReceive(std::vector<nByte>(bytes.begin() + 1, bytes.end()), playerNumber, relayed);
        return true;
    }
    if (StunMessage::isValid(bytes.data(), bytes.size())) {
        PUNCH_LOG(DEBUG, L"Received (%ls) Puncher data from %d %ls:%hu %ls", way, playerNumber, shown.ip.cstr(),
            shown.port, typeName(StunMessage::typeOf(bytes.data())));
        processPunchMessage(bytes, relayed, from, playerNumber);
        return true;
    }
    PUNCH_LOG(ERROR, L"Received (%ls) Puncher from %d data %ls:%hu %ls: Unknown message first byte %d", way,
        playerNumber, shown.ip.cstr(), shown.port, L"", static_cast<int>(bytes[0]));
    return false;
}

// Returns true just when a new external address was stored, which processPunchMessage needs to
// know before it ends the search for one.
bool Puncher::acceptExternalAddress(
    const StunAttributes& attributes, std::uint16_t type, bool relayed, const sockaddr_in& from)
{
    if (!attributes.xorMapped)
        return false;
    // Only the STUN server tells the own external address: any datagram or relayed message could claim one.
    if (relayed || type != Stun::Type::BINDING_RESPONSE
        || !sameEndpoint(from, PunchSettings::instance().firstStunServer())) {
        PUNCH_LOG(WARNING, L"XOR-MAPPED-ADDRESS ignored: not a binding response of the STUN server");
        return false;
    }
    const std::optional<sockaddr_in> external = attributes.xorMapped->toIPv4();
    // An address without an IPv4 form leaves the one known so far in place.
    if (!external)
        return false;
    mExternalAddress = external;
    const Shown shown(external);
    PUNCH_LOG(INFO, L"External Address: %ls:%hu", shown.ip.cstr(), shown.port);
    return true;
}

// Filters a valid message in stages before acting on it: the claimed sender, the state of the
// connection, then the way it came. Just what passes all three reaches the handlers, which
// therefore need not repeat these checks.
void Puncher::processPunchMessage(const std::vector<nByte>& bytes, bool relayed, const sockaddr_in& from, int raisedBy)
{
    const StunAttributes attributes = StunMessage::readAttributes(bytes.data(), bytes.size());
    const std::uint16_t type = StunMessage::typeOf(bytes.data());
    const bool externalLearned = acceptExternalAddress(attributes, type, relayed, from);
    const int player = attributes.playerNumber;
    // The room knows who raised a relayed message, so the number inside must agree with it. A
    // direct datagram has no such second source and passes on to the later checks.
    if (relayed && player != raisedBy) {
        PUNCH_LOG(WARNING, L"message of player %d raised by player %d dropped", player, raisedBy);
        return;
    }
    // An unreachable connection ignores even a new offer; it takes a startPunch to bring it back.
    if (const PunchConn* connection = findConnection(player); connection && connection->state == State::UNREACHABLE) {
        PUNCH_LOG(INFO, L"player %d UNREACHABLE", player);
        return;
    }
    // OFFER and ANSWER only ever travel through the room; PING and PONG only directly.
    const bool roomMessage = type == Stun::Type::OFFER || type == Stun::Type::ANSWER;
    const bool directMessage = type == Stun::Type::PING || type == Stun::Type::PONG;
    // The way matters for the handlers: onPing replies to the sender's address and onPong compares
    // it, and a relayed message has no such address to use.
    if ((roomMessage && !relayed) || (directMessage && relayed)) {
        PUNCH_LOG(WARNING, L"%ls from player %d ignored: it came %ls", typeName(type), player,
            relayed ? L"through the room" : L"directly");
        return;
    }
    switch (type) {
    case Stun::Type::BINDING_REQUEST:
        PUNCH_LOG(INFO, L"Binding request");
        return;
    case Stun::Type::BINDING_RESPONSE:
        PUNCH_LOG(INFO, L"Binding response");
        // Once set, service stops asking the STUN server and starts to serve the connections. A
        // response without a usable address leaves the requests going.
        if (externalLearned)
            mExternalAddressKnown = true;
        return;
    case Stun::Type::OFFER:
        PUNCH_LOG(INFO, L"OFFER from player %d", player);
        return onOffer(player, attributes);
    case Stun::Type::ANSWER:
        PUNCH_LOG(INFO, L"ANSWER from player %d", player);
        return onAnswer(player, attributes);
    case Stun::Type::PING:
        PUNCH_LOG(INFO, L"PING from player %d", player);
        return onPing(player, from);
    case Stun::Type::PONG:
        PUNCH_LOG(INFO, L"PONG from player %d", player);
        return onPong(player, from);
    default:
        PUNCH_LOG(INFO, L"OTHER MSG from player %d", player);
        return;
    }
}

// Handles the other player's wish to connect, creating the connection when this side has not
// started one. From NEW it leads to an answer. From OFFER_SENT the offers have crossed, and both
// sides can start pinging at once.
void Puncher::onOffer(int player, const StunAttributes& attributes)
{
    const std::optional<sockaddr_in> internal = ipv4Of(attributes.internal);
    const std::optional<sockaddr_in> external = ipv4Of(attributes.mapped);
    const Shown in(internal);
    const Shown out(external);
    PUNCH_LOG(INFO, L"Incoming OFFER from player %d, with internal address %ls:%hu and external address %ls:%hu",
        player, in.ip.cstr(), in.port, out.ip.cstr(), out.port);
    PunchConn* connection = findConnection(player);
    if (!connection) {
        mConnections.addElement(PunchConn(player, PunchSettings::instance().now()));
        connection = &mConnections.getElementAt(mConnections.getSize() - 1);
    }
    // The states are compared as numbers: PUNCHING and those above it, including UNREACHABLE and
    // RELAY_FAILED, ignore the offer. Addresses already in use are therefore not replaced by a
    // repeated one.
    if (connection->state >= State::PUNCHING)
        return;
    PUNCH_LOG(INFO, L"Setting player %d connection addresses %ls:%hu %ls:%hu", player, in.ip.cstr(), in.port,
        out.ip.cstr(), out.port);
    connection->internalAddress = internal;
    connection->externalAddress = external;
    if (connection->state == State::NEW) {
        // The answer is left to service, since it must carry the own external address, which may
        // not be known yet.
        connection->answerPending = true;
        return;
    }
    // Both players offered: no ANSWER is needed.
    connection->refreshAddressChoice(
        mSocket ? mSocket->getLocalAddress() : nullptr, mExternalAddress ? &*mExternalAddress : nullptr);
    setState(*connection, State::PUNCHING);
}

// Completes the exchange on the side that offered: it stores the addresses to ping and starts
// punching. An answer does not create a connection, as it makes sense only after an own offer.
void Puncher::onAnswer(int player, const StunAttributes& attributes)
{
    const std::optional<sockaddr_in> internal = ipv4Of(attributes.internal);
    const std::optional<sockaddr_in> external = ipv4Of(attributes.mapped);
    const Shown in(internal);
    const Shown out(external);
    PUNCH_LOG(INFO, L"Incoming ANSWER from player %d, with internal address %ls:%hu and external address %ls:%hu",
        player, in.ip.cstr(), in.port, out.ip.cstr(), out.port);
    PunchConn* connection = findConnection(player);
    if (!connection) {
        PUNCH_LOG(ERROR, L"Player %d connection not found", player);
        return;
    }
    // Accepting answers in OFFER_SENT alone makes a repeated answer harmless, because the first
    // one has already moved the state on.
    if (connection->state != State::OFFER_SENT)
        return;
    PUNCH_LOG(INFO, L"Setting player %d connection addresses %ls:%hu %ls:%hu", player, in.ip.cstr(), in.port,
        out.ip.cstr(), out.port);
    connection->internalAddress = internal;
    connection->externalAddress = external;
    setState(*connection, State::PUNCHING);
}

// Replies but leaves the own state alone: each side establishes the connection through the pongs
// to its own pings.
void Puncher::onPing(int player, const sockaddr_in& from)
{
    const PunchConn* connection = findConnection(player);
    if (!connection) {
        PUNCH_LOG(ERROR, L"Player %d connection not found", player);
        return;
    }
    // Covers OFFER_SENT, PUNCHING and ESTABLISHED. The other player may ping before its answer
    // arrives here, and may still be waiting for a pong after this side is established.
    if (connection->state < State::OFFER_SENT || connection->state > State::ESTABLISHED)
        return;
    const Shown shown(&from);
    PUNCH_LOG(INFO, L"Sending PONG to player %d %ls:%hu", player, shown.ip.cstr(), shown.port);
    // Replies to the address the ping came from and not to the stored one, since a router on the
    // way may have changed it.
    sendDirect(Stun::Type::PONG, from);
}

// A pong moves a connection from PUNCHING to ESTABLISHED; in the other states it just logs the
// time.
void Puncher::onPong(int player, const sockaddr_in& from)
{
    PunchConn* connection = findConnection(player);
    if (!connection) {
        PUNCH_LOG(ERROR, L"Player %d connection not found", player);
        return;
    }
    const std::optional<sockaddr_in>& target = connection->currentTarget();
    if (connection->state == State::PUNCHING) {
        // Only the address being pinged can answer for the player.
        if (target && sameEndpoint(*target, from)) {
            const Shown shown(target);
            PUNCH_LOG(INFO, L"player %d connection ESTABLISHED %ls:%hu", player, shown.ip.cstr(), shown.port);
            setState(*connection, State::ESTABLISHED);
        } else
            PUNCH_LOG(WARNING, L"PONG for player %d from an address it is not pinged at ignored", player);
    }
    // Measured from the latest ping: with pings at 1000 and 1051, a pong at 1080 logs 29 ms,
    // whichever ping it answers.
    PUNCH_LOG(INFO, L"Player %d Direct rtt: %dms", player,
        elapsedSince(PunchSettings::instance().now(), connection->lastPingSent));
}

} // namespace Nexus::Realtime::Punchthrough
