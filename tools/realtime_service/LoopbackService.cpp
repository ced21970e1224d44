#include "tools/realtime_service/LoopbackService.h"

#include "tools/realtime_service/HostileInput.h"
#include "tools/realtime_service/StunResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace LoopbackRealtime {

namespace {
// The peer id in a package from a client that has not been given one yet; findSession then goes by
// address.
constexpr std::uint16_t UNASSIGNED = 0xFFFF;
// Ids run from 1 to 32767, so a given id can never equal UNASSIGNED.
constexpr std::uint16_t MAX_PEER_ID = 0x7FFF;
// A released id rests this long, so that late packages of its former owner do not meet a new
// session with the same id.
constexpr int PEER_ID_REUSE_MS = 60000;
constexpr int UNKNOWN_REPLY_INTERVAL_MS = 1000;
// How long a connection the client ended itself is remembered: longer than the client resends its
// disconnect and acknowledges the last commands still on their way to it.
constexpr int CLOSED_BY_CLIENT_MS = 30000;
// The longest wait of one poll. Resends, timeouts, held pieces and room timers are checked once
// per pass, so this also bounds how late they run on a quiet service.
constexpr int LOOP_WAIT_MS = 5;
constexpr int PING_REQUEST_SIZE = 13;
constexpr std::uint8_t PING_BYTE = 0x7D;
constexpr std::uint8_t FRAME = 0xFB;
constexpr std::uint8_t TCP_PING = 0xF0;
constexpr int FRAME_HEADER = 7;
// The 7 header bytes and at least 2 message bytes; the length in a frame counts its own header.
constexpr int MIN_FRAME = 9;
constexpr int MAX_FRAME = 256 * 1024;
constexpr int TCP_PING_SIZE = 5;
constexpr int TCP_PING_REPLY = 9;
constexpr std::uint8_t DISCONNECT_FLAGS = 2;
// The channel count sits in bytes 8 to 11 of a connect's payload, which is why a payload under 12
// bytes is refused.
constexpr int CONNECT_CHANNEL_OFFSET = 8;

// Wraps a message for TCP. The length covers the header too: a message of 10 bytes gets the length
// 17, and processTcp subtracts the same 7 bytes on the way in.
Bytes frameOf(const Bytes& message)
{
    Bytes frame { FRAME };
    putInt32(frame, static_cast<int>(message.size()) + FRAME_HEADER);
    frame.push_back(0);
    frame.push_back(1);
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

// The internal operation response 1: parameter 1 the echoed client time, 2 the service time.
Bytes timeResponse(int echoed, int serviceTime)
{
    constexpr std::uint8_t OPERATION_SERVER_TIME = 1;
    constexpr std::uint8_t PARAMETER_ECHOED = 1;
    constexpr std::uint8_t PARAMETER_SERVICE_TIME = 2;
    Bytes message { MessageHandler::MAGIC, MessageHandler::TYPE_INTERNAL_RESPONSE };
    const Bytes body = responseBody(OPERATION_SERVER_TIME, 0, "",
        { { PARAMETER_ECHOED, intValue(echoed) }, { PARAMETER_SERVICE_TIME, intValue(serviceTime) } });
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

// Matches exactly 13 bytes: twelve PING_BYTE and a closing zero. The size is tested first, since
// the last byte is read straight after it.
bool isRegionPing(const std::uint8_t* bytes, std::size_t size)
{
    if (size != PING_REQUEST_SIZE || bytes[PING_REQUEST_SIZE - 1] != 0)
        return false;
    return std::all_of(bytes, bytes + PING_REQUEST_SIZE - 1, [](std::uint8_t b) { return b == PING_BYTE; });
}

// Reads four bytes, highest first: 00 00 01 2C gives 300. The caller must have checked that four
// bytes are there. Values from 0x80000000 up come out negative, so lengths and counts need a lower
// bound as well.
int readInt(const std::uint8_t* bytes)
{
    return static_cast<int>((static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3]);
}

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}
} // namespace

// Opens nothing yet: the sockets come with open and the thread with start. mStart is the zero
// point of clock, and mLastActivity begins there too, so a service that nobody connects to also
// counts as idle from its construction.
LoopbackService::LoopbackService(ServiceOptions options)
    : mOptions(std::move(options))
    , mHandler(mOptions)
    , mStart(std::chrono::steady_clock::now())
    , mLastActivity(mStart)
    , mFaults(mOptions.faults)
{
}

LoopbackService::~LoopbackService()
{
    // The thread must have ended before the descriptors are closed, because its loop polls and
    // reads them.
    stop();
    for (Endpoint& endpoint : mEndpoints) {
        if (endpoint.udp >= 0)
            ::close(endpoint.udp);
        if (endpoint.tcp >= 0)
            ::close(endpoint.tcp);
    }
    for (auto& session : mTcpSessions)
        if (session->fd >= 0)
            ::close(session->fd);
}

// Milliseconds from the given clock, or the time since construction plus clockStart.
int LoopbackService::clock() const
{
    if (mOptions.clock)
        return mOptions.clock();
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mStart);
    // The sum is unsigned so that it wraps instead of overflowing: a clockStart of 2147483647
    // reads -2147483648 one millisecond later. Time differences in this code are therefore taken
    // unsigned as well, which gives 1 for that step.
    return static_cast<int>(
        static_cast<std::uint32_t>(mOptions.clockStart) + static_cast<std::uint32_t>(elapsed.count()));
}

// Adds one endpoint with its sockets and its empty list of UDP sessions, or returns false with
// nothing added. Endpoints opened earlier stay open until the destructor closes them.
bool LoopbackService::openEndpoint(Role role, const std::string& region)
{
    // The UDP socket and the TCP listener share one port number: the UDP one picks it (or takes
    // the configured one), the TCP one follows; a taken TCP port means another try.
    for (int attempt = 0; attempt < 16; ++attempt) {
        Endpoint endpoint { role, region };
        endpoint.udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        endpoint.tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The configured port goes to the first endpoint alone; the others ask for port 0 and let
        // the system pick.
        address.sin_port = htons(static_cast<std::uint16_t>(mEndpoints.empty() ? mOptions.port : 0));
        socklen_t length = sizeof(address);
        const int reuse = 1;
        // Lets the listener take a port whose earlier connections still linger in TIME_WAIT, as
        // after a quick restart on a fixed port.
        setsockopt(endpoint.tcp, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        // getsockname writes the port the system picked back into the address, so the TCP bind
        // below asks for that same number.
        bool bound = endpoint.udp >= 0 && endpoint.tcp >= 0
            && ::bind(endpoint.udp, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && getsockname(endpoint.udp, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        bound = bound && ::bind(endpoint.tcp, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(endpoint.tcp, 16) == 0;
        if (bound) {
            endpoint.port = ntohs(address.sin_port);
            setNonBlocking(endpoint.udp);
            setNonBlocking(endpoint.tcp);
            mEndpoints.push_back(endpoint);
            // mUdpSessions runs parallel to mEndpoints: one index names an endpoint and its
            // sessions, so both must grow together.
            mUdpSessions.emplace_back();
            return true;
        }
        if (endpoint.udp >= 0)
            ::close(endpoint.udp);
        if (endpoint.tcp >= 0)
            ::close(endpoint.tcp);
        // A configured port would fail the same way on each further try, so the first failure is
        // final.
        if (mEndpoints.empty() && mOptions.port != 0)
            break;
    }
    std::fprintf(stderr, "LoopbackService::openEndpoint - cannot bind a port on 127.0.0.1: %s\n", std::strerror(errno));
    return false;
}

// The opening order fixes the endpoint indexes and must come before the roles are made, since
// their regions carry the addresses of ports that are known only once bound.
bool LoopbackService::open()
{
    std::fprintf(stderr, "LoopbackService::open - fault seed %u\n", static_cast<unsigned>(mFaults.seed()));
    mFaults.setLogging(mOptions.logDecoded);
    if (!openEndpoint(Role::NAME_SERVER, ""))
        return false;
    for (const std::string& region : mOptions.regions) {
        if (!openEndpoint(Role::MASTER, region) || !openEndpoint(Role::GAME, region))
            return false;
        // addressOf returns the first match, so the roles hand out the address of the first game
        // server; the second one is reached by its endpoint index.
        if (mOptions.twoGameServers && !openEndpoint(Role::GAME, region))
            return false;
    }
    if (!openEndpoint(Role::STUN, ""))
        return false;
    if (mOptions.loadBalancing) {
        std::vector<LoadBalancingRoles::Region> regions;
        for (const std::string& region : mOptions.regions)
            regions.push_back({ region, addressOf(Role::MASTER, region), addressOf(Role::GAME, region) });
        mRoles = std::make_unique<LoadBalancingRoles>(std::move(regions), [this] { return clock(); });
        // The hook runs inside mHandler.handle, on the service thread and with mOptionsMutex
        // already held by the caller.
        mHandler.setOperationHook([this](SessionState& session, const Request& request, bool encrypted) {
            return onOperation(session, request, encrypted);
        });
    }
    return true;
}

int LoopbackService::udpConnectionCount() const
{
    std::size_t count = 0;
    for (const auto& sessions : mUdpSessions)
        count += sessions.size();
    return static_cast<int>(count);
}

// Taken under the mutex because the service thread changes the rooms while it handles operations
// and ticks. Without load balancing the text is empty.
std::string LoopbackService::dumpRegistry()
{
    std::lock_guard<std::mutex> lock(mOptionsMutex);
    return mRoles ? mRoles->dump() : std::string();
}

void LoopbackService::setRoleReturnCode(Role role, std::uint8_t operation, int code)
{
    std::lock_guard<std::mutex> lock(mOptionsMutex);
    if (mRoles)
        mRoles->setReturnCode(role, operation, code);
}

// Returns the first endpoint with this role and region, or an empty string when none is open.
std::string LoopbackService::addressOf(Role role, const std::string& region) const
{
    for (const Endpoint& endpoint : mEndpoints)
        if (endpoint.role == role && endpoint.region == region)
            return "127.0.0.1:" + std::to_string(endpoint.port);
    return std::string();
}

// Splits what the roles answer: messages for the asking connection are returned, and the caller
// sends them the way the request came; messages for others are queued by deliver. mOptionsMutex is
// held here already, so neither this method nor deliver may lock it.
std::vector<Bytes> LoopbackService::onOperation(SessionState& session, const Request& request, bool encrypted)
{
    if (session.endpoint < 0 || static_cast<std::size_t>(session.endpoint) >= mEndpoints.size())
        return {};
    const Endpoint& endpoint = mEndpoints[static_cast<std::size_t>(session.endpoint)];
    std::vector<Bytes> replies;
    for (LoadBalancingRoles::Delivery& delivery :
        mRoles->handle(session.id, endpoint.role, endpoint.region, request, encrypted)) {
        if (delivery.connection != session.id) {
            // Other connections get the message on the channel the request came in on, whatever
            // channel the delivery carried.
            delivery.channel = session.channel;
            // Goes into the other session's queue while the caller is still working on its own
            // session; no session is added or removed here, so the caller's reference stays good.
            deliver(delivery);
        } else if (const auto message = mHandler.reply(session, delivery.type, delivery.encrypt, delivery.body))
            replies.push_back(*message);
    }
    return replies;
}

// Finds the connection by its id, first among the UDP sessions, then the TCP ones. The ids come
// from one counter, so at most one session matches. An id that has gone, or a message the handler
// cannot build, is dropped silently.
void LoopbackService::deliver(const LoadBalancingRoles::Delivery& delivery)
{
    for (auto& sessions : mUdpSessions)
        for (auto& session : sessions)
            if (session->session.id == delivery.connection) {
                const auto message = mHandler.reply(session->session, delivery.type, delivery.encrypt, delivery.body);
                if (!message)
                    return;
                // Only queued here; flushUdp at the end of the pass puts it into a package.
                if (delivery.reliable)
                    session->queueReliable(delivery.channel, *message);
                else
                    session->queueUnreliable(delivery.channel, *message);
                return;
            }
    for (auto& session : mTcpSessions)
        if (session->session.id == delivery.connection && !session->closing) {
            if (const auto message = mHandler.reply(session->session, delivery.type, delivery.encrypt, delivery.body))
                sendTcp(*session, frameOf(*message));
            return;
        }
}

// Tells the roles that a connection ended and passes the resulting events to those that remain. It
// locks mOptionsMutex itself, so a caller that still holds it would deadlock.
void LoopbackService::onSessionClosed(std::uint64_t id)
{
    if (!mRoles)
        return;
    // Tests read the rooms from their own thread.
    std::lock_guard<std::mutex> lock(mOptionsMutex);
    for (const LoadBalancingRoles::Delivery& delivery : mRoles->closed(id))
        deliver(delivery);
}

bool LoopbackService::start()
{
    if (!open())
        return false;
    mThread = std::thread([this] { run(); });
    return true;
}

// May be called more than once, or without a start: the thread is joined only while it is
// joinable. The loop sees mStop after its current pass.
void LoopbackService::stop()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

int LoopbackService::nameServerPort() const
{
    return mEndpoints.empty() ? 0 : mEndpoints.front().port;
}

int LoopbackService::gameServerPort() const
{
    for (const Endpoint& endpoint : mEndpoints)
        if (endpoint.role == Role::GAME)
            return endpoint.port;
    return 0;
}

std::string LoopbackService::nameServerAddress() const
{
    return "127.0.0.1:" + std::to_string(nameServerPort());
}

// Indexes follow the order of open. With one region and one game server, 0 is the name server, 1
// the master, 2 the game server and 3 STUN. An index out of range gives port 0.
int LoopbackService::endpointPort(int index) const
{
    return index >= 0 && index < endpointCount() ? mEndpoints[static_cast<std::size_t>(index)].port : 0;
}

// Only leaves a request; applyControl carries it out on the service thread, which owns the
// sessions.
void LoopbackService::disconnectAll(std::uint8_t reason)
{
    mControl.disconnect(ANY, reason);
}

void LoopbackService::setForcedReturnCode(int code)
{
    // The service thread handles messages under the same mutex, so the code does not change in the
    // middle of one.
    std::lock_guard<std::mutex> lock(mOptionsMutex);
    mOptions.forcedReturnCode = code;
}

// Hands out ids in a circle, going on from the last one, and skips those in use or released within
// the last minute. Returns 0, which is never a regular id, when a full round finds none.
std::uint16_t LoopbackService::nextPeerId()
{
    for (int tries = 0; tries < MAX_PEER_ID; ++tries) {
        // Keeps the id in 1 to 32767: after 5 comes 6, and after 32767 the remainder is 0, so 1
        // follows.
        mLastPeerId = static_cast<std::uint16_t>(mLastPeerId % MAX_PEER_ID + 1);
        auto released = mPeerIdReleased.find(mLastPeerId);
        if (released == mPeerIdReleased.end()
            || static_cast<int>(static_cast<std::uint32_t>(clock()) - static_cast<std::uint32_t>(released->second))
                > PEER_ID_REUSE_MS) {
            // The ids of all endpoints are checked, so an id is unique in the whole service and
            // not just on its own port.
            bool inUse = false;
            for (const auto& sessions : mUdpSessions)
                for (const auto& session : sessions)
                    inUse = inUse || session->peerId == mLastPeerId;
            if (!inUse)
                return mLastPeerId;
        }
    }
    return 0;
}

// The body of the service thread. It ends on stop, or by itself once no session has existed for
// idleStopMs; an idleStopMs of 0 keeps it running until stop.
void LoopbackService::run()
{
    while (!mStop) {
        loopOnce(LOOP_WAIT_MS);
        const bool idle = mTcpSessions.empty()
            && std::all_of(
                mUdpSessions.begin(), mUdpSessions.end(), [](const auto& sessions) { return sessions.empty(); });
        if (!idle)
            mLastActivity = std::chrono::steady_clock::now();
        else if (mOptions.idleStopMs > 0
            && std::chrono::steady_clock::now() - mLastActivity > std::chrono::milliseconds(mOptions.idleStopMs))
            break;
    }
    // Remaining UDP clients are told at once instead of having to time out. sendDisconnect does
    // not use the session queues, which no further pass would flush.
    const int reason = Udp::REASON_STOPPING;
    for (std::size_t e = 0; e < mUdpSessions.size(); ++e)
        for (const auto& session : mUdpSessions[e])
            sendDisconnect(e, *session, static_cast<std::uint8_t>(reason));
}

// One pass: wait, read, handle, let the roles' timers run, drop closed TCP sessions, carry out
// control requests and finally send UDP. Sending comes last so that whatever the earlier steps
// queued leaves in the same pass.
void LoopbackService::loopOnce(int timeoutMs)
{
    std::vector<pollfd> fds;
    // Two entries per endpoint come first, so endpoint 3 has its UDP socket at 6 and its listener
    // at 7. The TCP sessions follow. A closed endpoint has descriptors of -1, which poll skips.
    for (const Endpoint& endpoint : mEndpoints) {
        fds.push_back({ endpoint.udp, POLLIN, 0 });
        fds.push_back({ endpoint.tcp, POLLIN, 0 });
    }
    for (const auto& session : mTcpSessions)
        fds.push_back({ session->fd, static_cast<short>(POLLIN | (session->out.empty() ? 0 : POLLOUT)), 0 });
    ::poll(fds.data(), fds.size(), timeoutMs);
    for (std::size_t e = 0; e < mEndpoints.size(); ++e) {
        if (fds[2 * e].revents & POLLIN)
            receiveUdp(e);
        if (fds[2 * e + 1].revents & POLLIN)
            acceptTcp(e);
    }
    // Each session is serviced whatever poll said about it: its socket does not block, and bytes
    // the fault layer released into its input buffer show up in no poll result.
    for (auto& session : mTcpSessions)
        serviceTcp(*session);
    if (mRoles) {
        std::lock_guard<std::mutex> lock(mOptionsMutex);
        for (const LoadBalancingRoles::Delivery& delivery : mRoles->tick())
            deliver(delivery);
    }
    // The ids are noted before the sessions are destroyed and reported after it, so the leave
    // events are not delivered to connections that have just ended.
    std::vector<std::uint64_t> closing;
    for (const auto& session : mTcpSessions)
        if (session->closing)
            closing.push_back(session->session.id);
    mTcpSessions.erase(std::remove_if(mTcpSessions.begin(), mTcpSessions.end(),
                           [](const auto& session) {
                               if (!session->closing)
                                   return false;
                               ::close(session->fd);
                               return true;
                           }),
        mTcpSessions.end());
    for (std::uint64_t id : closing)
        onSessionClosed(id);
    applyControl();
    // After applyControl, so that injected messages leave in this pass.
    flushUdp();
}

// Sends a finished package through the fault layer, past any session queue. What pass returns goes
// out now; what the layer holds back comes out in releaseHeld. With ANY as connection the number
// is looked up by address, as for ping and STUN answers.
void LoopbackService::sendUdp(std::size_t endpoint, const sockaddr_in& to, const Bytes& bytes, int connection)
{
    FaultLayer::Piece piece;
    piece.endpoint = static_cast<int>(endpoint);
    piece.connection = connection == ANY ? connectionAt(endpoint, to) : connection;
    piece.to = to;
    piece.bytes = bytes;
    for (const FaultLayer::Piece& out : mFaults.pass(std::move(piece), true, clock()))
        if (mEndpoints[endpoint].udp >= 0)
            ::sendto(mEndpoints[endpoint].udp, out.bytes.data(), out.bytes.size(), 0,
                reinterpret_cast<const sockaddr*>(&out.to), sizeof(out.to));
}

void LoopbackService::receiveUdp(std::size_t endpoint)
{
    // One byte more than the largest package: recvfrom cuts a longer datagram to the buffer, so
    // without the extra byte an oversized one would look like a full package of legal size.
    std::uint8_t buffer[Udp::MAX_PACKAGE + 1];
    // The cap lets the other endpoints have their turn when one socket is flooded; what is left
    // waits for the next pass.
    for (int units = 0; units < 256; ++units) {
        sockaddr_in from {};
        socklen_t length = sizeof(from);
        const ssize_t size = ::recvfrom(
            mEndpoints[endpoint].udp, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (size < 0)
            return;
        // Datagrams above 1200 bytes are foreign; the fault layer may drop incoming ones too.
        if (size == 0 || size > Udp::MAX_PACKAGE)
            continue;
        receiveDatagram(endpoint, from, buffer, static_cast<std::size_t>(size));
    }
}

// The challenge must match in any case. A client without a peer id is recognised by its address,
// so a resent connect finds its first session instead of making another; with a peer id the
// address does not matter.
UdpSession* LoopbackService::findSession(
    std::size_t endpoint, const sockaddr_in& from, std::uint16_t peerId, int challenge)
{
    for (const auto& session : mUdpSessions[endpoint]) {
        if (session->challenge != challenge)
            continue;
        if (peerId == UNASSIGNED ? sameAddress(session->address, from) : session->peerId == peerId) {
            // A known pair from a new address: the client restarted its socket.
            session->address = from;
            return session.get();
        }
    }
    return nullptr;
}

// Builds a package with one disconnect command by hand and sends it directly, because callers
// usually drop the session right after and its queue would never be flushed. It does not end the
// session itself.
void LoopbackService::sendDisconnect(std::size_t endpoint, const UdpSession& session, std::uint8_t reason)
{
    std::fprintf(stderr, "LoopbackService::sendDisconnect - connection %d (peer id %d), reason %d\n",
        session.session.connection, session.peerId, reason);
    UdpCommand command;
    command.type = Udp::DISCONNECT;
    command.channel = Udp::CONTROL;
    command.flags = DISCONNECT_FLAGS;
    command.reserved = reason;
    // Bytes 0 and 1 hold the peer id, byte 2 stays 0 for a package without CRC, byte 3 is the
    // number of commands, and from byte 4 follow the service time and the challenge. onDatagram
    // reads incoming packages by the same layout.
    Bytes package(Udp::HEADER, 0);
    package[0] = static_cast<std::uint8_t>(session.peerId >> 8);
    package[1] = static_cast<std::uint8_t>(session.peerId);
    package[3] = 1;
    Bytes header;
    putInt32(header, clock());
    putInt32(header, session.challenge);
    std::copy(header.begin(), header.end(), package.begin() + 4);
    writeUdpCommand(command, package);
    // Sent twice: it is not acknowledged.
    sendUdp(endpoint, session.address, package, session.session.connection);
    sendUdp(endpoint, session.address, package, session.session.connection);
}

// Handles one datagram the fault layer let through: STUN and pings are answered without a session,
// then header, CRC and commands are checked before a session is looked up or made. A package that
// fails a check is logged and changes no session.
void LoopbackService::onDatagram(
    std::size_t endpoint, const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size)
{
    if (mEndpoints[endpoint].role == Role::STUN) {
        if (const auto reply = StunResponder::answer(from, bytes, size))
            sendUdp(endpoint, from, *reply);
        return;
    }
    // Tested before the header, since a ping read as a package would have PING_BYTE as its flags
    // and be dropped as foreign.
    if (isRegionPing(bytes, size)) {
        sendUdp(endpoint, from, Bytes(bytes, bytes + size));
        return;
    }
    auto dropped = [size](const char* why) {
        std::fprintf(stderr, "LoopbackService::onDatagram - package of %zu bytes dropped: %s\n", size, why);
    };
    if (size < static_cast<std::size_t>(Udp::HEADER))
        return dropped("shorter than its header");
    const std::uint8_t flags = bytes[2];
    std::size_t offset = Udp::HEADER;
    if (flags == 0xCC) {
        if (size < static_cast<std::size_t>(Udp::HEADER + Udp::CRC))
            return dropped("shorter than its header and CRC");
        // The sender computed the CRC with its own field set to zero, so the check works on a copy
        // with those bytes cleared; the received bytes stay as they are for the comparison.
        Bytes copy(bytes, bytes + size);
        std::fill(copy.begin() + Udp::HEADER, copy.begin() + Udp::HEADER + Udp::CRC, std::uint8_t { 0 });
        if (static_cast<int>(udpCrc(copy.data(), copy.size())) != readInt(bytes + Udp::HEADER)) {
            ++mLostByCrc;
            return dropped("wrong CRC");
        }
        offset += Udp::CRC;
    } else if (flags != 0)
        return dropped("foreign flags");
    const auto peerId = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    const int sentTime = readInt(bytes + 4);
    const int challenge = readInt(bytes + 8);
    std::vector<UdpCommand> commands;
    // An empty list is rejected too, because the code below reads the first command.
    if (!readUdpCommands(bytes + offset, size - offset, bytes[3], commands) || commands.empty())
        return dropped("a command does not fit its package");
    UdpSession* session = findSession(endpoint, from, peerId, challenge);
    if (!session) {
        // Only a package that begins with a connect makes a session.
        if (commands.front().type == Udp::CONNECT) {
            auto created = std::make_unique<UdpSession>(nextPeerId(), challenge, from);
            created->giveUpMs = mOptions.clientTimeoutMs;
            // TCP sessions draw on the same counters, so ids and connection numbers are unique
            // across both transports.
            created->session.id = mNextSessionId++;
            created->session.endpoint = static_cast<int>(endpoint);
            created->session.connection = ++mConnections;
            session = created.get();
            mUdpSessions[endpoint].push_back(std::move(created));
        } else {
            // A lone disconnect for an unknown pair needs no answer: the client is ending anyway.
            if (commands.size() == 1 && commands.front().type == Udp::DISCONNECT)
                return;
            // A client that ended the connection itself still acknowledges what reached it after its
            // disconnect, and resends the disconnect with those acks until its own is acknowledged: a
            // disconnect in answer would end its deliberate disconnect (a server switch) as if the
            // server had dropped it.
            if (closedByClient(endpoint, peerId, challenge))
                return;
            // An unknown pair: one DISCONNECT (reason 0), at most one a second per address.
            const std::uint32_t key = from.sin_addr.s_addr ^ (static_cast<std::uint32_t>(from.sin_port) << 16);
            auto last = mLastUnknownReply.find(key);
            if (last == mLastUnknownReply.end()
                || static_cast<int>(static_cast<std::uint32_t>(clock()) - static_cast<std::uint32_t>(last->second))
                    >= UNKNOWN_REPLY_INTERVAL_MS) {
                mLastUnknownReply[key] = clock();
                // A throwaway session that only carries what sendDisconnect reads; it is never
                // stored.
                UdpSession stranger(peerId, challenge, from);
                sendDisconnect(endpoint, stranger, Udp::REASON_TIMEOUT);
            }
            return;
        }
    }
    // Set before the commands are handled, because they may destroy the session; it must not be
    // touched after the next call.
    session->lastReceive = clock();
    handleUdpCommands(endpoint, *session, commands, sentTime);
}

// Works through the commands of one package in order. Whenever the session is ended, by refuse, by
// a client disconnect or by a script step, the method returns at once, since the reference is then
// dangling and the rest of the package has no owner.
void LoopbackService::handleUdpCommands(
    std::size_t endpoint, UdpSession& session, const std::vector<UdpCommand>& commands, int sentTime)
{
    auto refuse = [&](std::uint8_t reason) {
        sendDisconnect(endpoint, session, reason);
        endUdpSession(endpoint, session);
    };
    for (const UdpCommand& command : commands) {
        if (command.type == Udp::CONNECT) {
            const int channels
                = command.payload.size() >= 12 ? readInt(command.payload.data() + CONNECT_CHANNEL_OFFSET) : 0;
            // A repeated connect is accepted only with the channel count of the first one.
            if (channels <= 0 || channels > Udp::MAX_CHANNELS || (session.verified && channels != session.channelCount))
                return refuse(Udp::REASON_REFUSED);
            session.queueAck(command, sentTime);
            // A connect resent because its acknowledgement got lost is acknowledged again but must
            // not come in here, where the channels are reset.
            if (!session.verified) {
                const std::optional<ScriptStep> step
                    = mFaults.onConnect(static_cast<int>(endpoint), session.session.connection);
                if (step && step->action == StepAction::DISCONNECT)
                    return refuse(step->reason);
                session.channelCount = channels;
                // One entry more than the client asked for: a connect with 2 channels gives 3
                // entries.
                session.channels.assign(static_cast<std::size_t>(channels) + 1, UdpChannel());
                // The connect itself took number 1 of the client's control channel.
                UdpCommand verify;
                verify.type = Udp::VERIFY;
                verify.channel = Udp::CONTROL;
                // Bit 0 of the flags asks the other side for an acknowledgement; the same bit is
                // tested below for incoming commands.
                verify.flags = 1;
                verify.length = 44;
                verify.payload.assign(32, 0);
                // The client learns its new peer id from the first two payload bytes, high byte
                // first.
                verify.payload[0] = static_cast<std::uint8_t>(session.peerId >> 8);
                verify.payload[1] = static_cast<std::uint8_t>(session.peerId);
                session.queueControl(std::move(verify));
                // Set as soon as the verify is queued, without waiting for its acknowledgement, so
                // further commands in this same package are already accepted.
                session.verified = true;
                bool answered = false;
                if (step && applyUdpStep(endpoint, session, *step, {}, Udp::CONTROL, answered))
                    return;
            }
            continue;
        }
        // Anything but a connect needs the channels that the first connect sets up.
        if (!session.verified)
            return refuse(Udp::REASON_REFUSED);
        // Handled before the flag test below, so an acknowledgement is never itself acknowledged.
        if (command.type == Udp::ACK) {
            // The round trip time: the command's second extra value is the send time echoed back,
            // so 1000 echoed at clock 1035 gives a sample of 35 ms.
            const int sample
                = static_cast<int>(static_cast<std::uint32_t>(clock()) - static_cast<std::uint32_t>(command.extra[1]));
            session.onAck(command.channel, command.extra[0], sample);
            continue;
        }
        // Queued before receive looks at the command, so a resend whose first acknowledgement was
        // lost is acknowledged again.
        if (command.flags & 1)
            session.queueAck(command, sentTime);
        if (command.type == Udp::DISCONNECT) {
            // Acknowledged at once, then forgotten.
            bool dead = false;
            // The queue dies with the session, so the acknowledgement has to be sent now and not
            // in flushUdp.
            for (const Bytes& package : session.packages(clock(), mOptions.crc, dead))
                sendUdp(endpoint, session.address, package, session.session.connection);
            // Needs the peer id and challenge, so it comes before endUdpSession destroys the
            // session.
            rememberClosedByClient(endpoint, session);
            endUdpSession(endpoint, session);
            return;
        }
        std::vector<Bytes> messages;
        if (!session.receive(command, messages))
            return refuse(Udp::REASON_REFUSED);
        for (const Bytes& message : messages) {
            const std::optional<ScriptStep> step = mFaults.onMessage(
                static_cast<int>(endpoint), session.session.connection, message.data(), message.size());
            bool answered = false;
            if (step && applyUdpStep(endpoint, session, *step, message, command.channel, answered))
                return;
            // The script has already queued an answer, so the handler must not see the message.
            if (answered)
                continue;
            // A message on the control channel is handled and answered on channel 0.
            const std::uint8_t channel = command.channel == Udp::CONTROL ? 0 : command.channel;
            MessageHandler::Outcome outcome;
            {
                // The block releases the mutex before refuse can run below, which locks it again
                // through onSessionClosed.
                std::lock_guard<std::mutex> lock(mOptionsMutex);
                session.session.channel = channel;
                outcome = mHandler.handle(session.session, message.data(), message.size());
            }
            if (outcome.refuse) {
                std::fprintf(stderr, "LoopbackService::handleUdpCommands - connection %d refused: %s\n",
                    session.session.connection, outcome.reason.c_str());
                return refuse(Udp::REASON_REFUSED);
            }
            // Unreliable requests are answered unreliably.
            for (const Bytes& reply : outcome.replies)
                if (command.type == Udp::UNRELIABLE)
                    session.queueUnreliable(channel, reply);
                else
                    session.queueReliable(channel, reply);
        }
    }
}

// Ends the UDP side of a pass: held pieces are released first, so answers to datagrams among them
// still leave now, then each session is sent out or, when silent too long or given up by packages,
// ended.
void LoopbackService::flushUdp()
{
    releaseHeld();
    for (std::size_t e = 0; e < mUdpSessions.size(); ++e) {
        auto& sessions = mUdpSessions[e];
        // The index moves on only when the session stays; after an erase the next session sits at
        // the same index.
        for (std::size_t i = 0; i < sessions.size();) {
            UdpSession& session = *sessions[i];
            const int silentFor = static_cast<int>(
                static_cast<std::uint32_t>(clock()) - static_cast<std::uint32_t>(session.lastReceive));
            // Strictly more: with a limit of 10000 ms, a client silent for exactly 10000 ms still
            // lives.
            bool dead = silentFor > mOptions.clientTimeoutMs;
            if (dead)
                std::fprintf(stderr,
                    "LoopbackService::flushUdp - connection %d (peer id %d) timed out: silent for %d ms\n",
                    session.session.connection, session.peerId, silentFor);
            else {
                for (const Bytes& package : session.packages(clock(), mOptions.crc, dead))
                    sendUdp(e, session.address, package, session.session.connection);
                if (dead)
                    std::fprintf(stderr, "LoopbackService::flushUdp - connection %d (peer id %d) timed out: %s\n",
                        session.session.connection, session.peerId, session.giveUpReason().c_str());
            }
            if (dead) {
                // The same steps as endUdpSession, with the erase done by index. The erase must
                // stay last, since the lines before it still read the session.
                sendDisconnect(e, session, Udp::REASON_TIMEOUT);
                onSessionClosed(session.session.id);
                mPeerIdReleased[session.peerId] = clock();
                mFaults.forget(session.session.connection);
                sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(i));
            } else
                ++i;
        }
    }
}

void LoopbackService::acceptTcp(std::size_t endpoint)
{
    // Takes waiting clients until accept fails, which on this non-blocking listener also means
    // that none are left.
    for (;;) {
        const int fd = ::accept(mEndpoints[endpoint].tcp, nullptr, nullptr);
        if (fd < 0)
            return;
        // Set for each accepted socket: a blocking one would stop the whole service in the recv or
        // send loops.
        setNonBlocking(fd);
        auto session = std::make_unique<TcpSession>();
        session->fd = fd;
        session->endpoint = static_cast<int>(endpoint);
        session->session.id = mNextSessionId++;
        session->session.endpoint = session->endpoint;
        session->session.connection = ++mConnections;
        const std::optional<ScriptStep> step = mFaults.onConnect(session->endpoint, session->session.connection);
        bool answered = false;
        // Even a connection the script refuses is stored, because loopOnce closes the descriptor
        // and reports the end only for stored sessions.
        if (step && applyTcpStep(*session, *step, nullptr, answered))
            session->closing = true;
        mTcpSessions.push_back(std::move(session));
    }
}

// Reads what has arrived, handles the complete units and writes what is queued. It marks a session
// as closing but leaves the closing to loopOnce, which is still iterating over the list.
void LoopbackService::serviceTcp(TcpSession& session)
{
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t size = ::recv(session.fd, buffer, sizeof(buffer), 0);
        if (size == 0) {
            session.closing = true;
            return;
        }
        if (size < 0) {
            // Having nothing more to read is the normal way out of the loop; any other error ends
            // the connection.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                session.closing = true;
            break;
        }
        FaultLayer::Piece piece;
        piece.endpoint = session.endpoint;
        piece.connection = session.session.connection;
        piece.direction = Direction::IN;
        piece.bytes.assign(buffer, buffer + size);
        // The layer may give back altered bytes, nothing for now, or a piece that ends the stream.
        for (const FaultLayer::Piece& in : mFaults.pass(std::move(piece), false, clock())) {
            session.in.insert(session.in.end(), in.bytes.begin(), in.bytes.end());
            session.closing = session.closing || in.endsStream;
        }
        // Stops reading at 524288 buffered bytes, room for two of the largest frames; the rest
        // stays in the socket until the next pass.
        if (session.in.size() > static_cast<std::size_t>(MAX_FRAME) * 2)
            break;
    }
    if (!processTcp(session))
        session.closing = true;
    // Also tried after a failed processTcp, so that answers queued before the failure still have a
    // chance to go out before the descriptor is closed.
    writeTcp(session);
}

// Takes complete units off the front of the input, told apart by their first byte: a frame, a ping
// or a region ping. An incomplete unit stays for the next call. Returns false when the connection
// must end, and then leaves the buffer as it was.
bool LoopbackService::processTcp(TcpSession& session)
{
    std::size_t at = 0;
    Bytes& in = session.in;
    while (at < in.size()) {
        const std::size_t left = in.size() - at;
        const std::uint8_t first = in[at];
        if (first == FRAME) {
            if (left < static_cast<std::size_t>(FRAME_HEADER))
                break;
            const int length = readInt(in.data() + at + 1);
            // Checked before waiting for the rest, so an impossible length ends the connection at
            // once instead of making it wait for bytes that may never come.
            if (length < MIN_FRAME || length > MAX_FRAME)
                return false;
            if (left < static_cast<std::size_t>(length))
                break;
            // Points into session.in, so nothing that runs before the erase at the end may change
            // that buffer; sendTcp adds to the output alone.
            const std::uint8_t* message = in.data() + at + FRAME_HEADER;
            // The length includes the header, so a frame of length 20 carries a message of 13
            // bytes.
            const auto size = static_cast<std::size_t>(length - FRAME_HEADER);
            const std::optional<ScriptStep> step
                = mFaults.onMessage(session.endpoint, session.session.connection, message, size);
            bool answered = false;
            if (step && applyTcpStep(session, *step, message, answered))
                return false;
            MessageHandler::Outcome outcome;
            if (!answered) {
                // Held for the handler only; the replies below go into this session's own buffer.
                std::lock_guard<std::mutex> lock(mOptionsMutex);
                outcome = mHandler.handle(session.session, message, size);
            }
            if (outcome.refuse) {
                std::fprintf(stderr, "LoopbackService::processTcp - connection %d refused: %s\n",
                    session.session.connection, outcome.reason.c_str());
                return false;
            }
            for (const Bytes& reply : outcome.replies)
                sendTcp(session, frameOf(reply));
            at += static_cast<std::size_t>(length);
        } else if (first == TCP_PING) {
            if (left < static_cast<std::size_t>(TCP_PING_SIZE))
                break;
            // A ping before the connection is initialised is consumed without an answer.
            if (session.session.initDone) {
                const int echoed = readInt(in.data() + at + 1);
                // With this option the first ping gets an operation response in a frame, later
                // ones the plain 9-byte reply.
                if (mOptions.tcpTimeResponse && !session.timeResponseSent) {
                    session.timeResponseSent = true;
                    sendTcp(session, frameOf(timeResponse(echoed, clock())));
                } else {
                    // The ping byte, the service time, then the client's time as it was sent.
                    Bytes reply { TCP_PING };
                    putInt32(reply, clock());
                    putInt32(reply, echoed);
                    sendTcp(session, reply);
                }
            }
            at += TCP_PING_SIZE;
        } else if (first == PING_BYTE) {
            if (left < static_cast<std::size_t>(PING_REQUEST_SIZE))
                break;
            if (!isRegionPing(in.data() + at, PING_REQUEST_SIZE))
                return false;
            Bytes reply { TCP_PING };
            putInt32(reply, clock());
            // A region ping carries no client time to echo, so zero takes its place.
            putInt32(reply, 0);
            sendTcp(session, reply);
            at += PING_REQUEST_SIZE;
        } else
            return false;
    }
    // One erase for everything consumed, after the loop, so the offsets inside it stay valid.
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    static_assert(TCP_PING_REPLY == 9);
    return true;
}

// Sends as much as the socket takes and keeps the rest in order; loopOnce then polls for POLLOUT
// because the buffer is not empty.
void LoopbackService::writeTcp(TcpSession& session)
{
    while (!session.out.empty()) {
        // MSG_NOSIGNAL turns a write to a connection the client has closed into an error; without
        // it the signal SIGPIPE would by default end the process.
        const ssize_t sent = ::send(session.fd, session.out.data(), session.out.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                session.closing = true;
            return;
        }
        session.out.erase(session.out.begin(), session.out.begin() + sent);
    }
}

void LoopbackService::receiveDatagram(
    std::size_t endpoint, const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size)
{
    FaultLayer::Piece piece;
    piece.endpoint = static_cast<int>(endpoint);
    // ANY when no session has this address yet, as with a client's first connect.
    piece.connection = connectionAt(endpoint, from);
    piece.direction = Direction::IN;
    // For incoming pieces this field holds the sender, which releaseHeld hands to onDatagram when
    // the piece was delayed.
    piece.to = from;
    piece.bytes.assign(bytes, bytes + size);
    for (const FaultLayer::Piece& in : mFaults.pass(std::move(piece), true, clock()))
        onDatagram(endpoint, from, in.bytes.data(), in.bytes.size());
}

// Puts bytes through the fault layer into the output buffer; the socket is written in writeTcp. A
// piece that ends the stream marks the session as closing.
void LoopbackService::sendTcp(TcpSession& session, const Bytes& bytes)
{
    FaultLayer::Piece piece;
    piece.endpoint = session.endpoint;
    piece.connection = session.session.connection;
    piece.bytes = bytes;
    for (const FaultLayer::Piece& out : mFaults.pass(std::move(piece), false, clock())) {
        session.out.insert(session.out.end(), out.bytes.begin(), out.bytes.end());
        session.closing = session.closing || out.endsStream;
    }
}

// Brings delayed pieces back where they would have gone without delay. They do not pass the fault
// layer a second time.
void LoopbackService::releaseHeld()
{
    for (FaultLayer::Piece& piece : mFaults.due(clock())) {
        if (!piece.datagram) {
            // Stream pieces are matched by connection number; if that connection has ended or is
            // closing, the piece is dropped.
            for (auto& session : mTcpSessions) {
                if (session->session.connection != piece.connection || session->closing)
                    continue;
                // Incoming bytes only join the buffer here and are parsed when serviceTcp next
                // runs for the session.
                Bytes& target = piece.direction == Direction::IN ? session->in : session->out;
                target.insert(target.end(), piece.bytes.begin(), piece.bytes.end());
                session->closing = piece.endsStream;
            }
            continue;
        }
        const auto endpoint = static_cast<std::size_t>(piece.endpoint);
        if (piece.direction == Direction::IN)
            onDatagram(endpoint, piece.to, piece.bytes.data(), piece.bytes.size());
        else if (mEndpoints[endpoint].udp >= 0)
            ::sendto(mEndpoints[endpoint].udp, piece.bytes.data(), piece.bytes.size(), 0,
                reinterpret_cast<const sockaddr*>(&piece.to), sizeof(piece.to));
    }
}

// Removes outdated entries on each call, so the map holds little more than the disconnects of the
// last 30 seconds.
void LoopbackService::rememberClosedByClient(std::size_t endpoint, const UdpSession& session)
{
    const int now = clock();
    for (auto it = mClosedByClient.begin(); it != mClosedByClient.end();)
        if (static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(it->second))
            > CLOSED_BY_CLIENT_MS)
            it = mClosedByClient.erase(it);
        else
            ++it;
    mClosedByClient[{ endpoint, session.peerId, session.challenge }] = now;
}

// Checks the age as well, since an outdated entry stays in the map until the next client
// disconnect sweeps it out.
bool LoopbackService::closedByClient(std::size_t endpoint, std::uint16_t peerId, int challenge) const
{
    const auto found = mClosedByClient.find({ endpoint, peerId, challenge });
    return found != mClosedByClient.end()
        && static_cast<int>(static_cast<std::uint32_t>(clock()) - static_cast<std::uint32_t>(found->second))
        <= CLOSED_BY_CLIENT_MS;
}

// Gives the first session at this address, or ANY when there is none.
int LoopbackService::connectionAt(std::size_t endpoint, const sockaddr_in& from) const
{
    for (const auto& session : mUdpSessions[endpoint])
        if (sameAddress(session->address, from))
            return session->session.connection;
    return ANY;
}

// Ends and destroys the session, so the caller's reference is invalid afterwards. Its id, peer id
// and connection number are read before the erase. mOptionsMutex must be free, because
// onSessionClosed locks it.
void LoopbackService::endUdpSession(std::size_t endpoint, UdpSession& session)
{
    onSessionClosed(session.session.id);
    auto& sessions = mUdpSessions[endpoint];
    mPeerIdReleased[session.peerId] = clock();
    mFaults.forget(session.session.connection);
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.get() == &session; }),
        sessions.end());
}

// Carries out a scripted step. True means the session has been destroyed and the caller must
// return at once. Otherwise `answered` tells whether the step queued a reply in place of the
// handler's.
bool LoopbackService::applyUdpStep(std::size_t endpoint, UdpSession& session, const ScriptStep& step,
    const Bytes& message, std::uint8_t channel, bool& answered)
{
    if (step.action == StepAction::DISCONNECT) {
        // The acknowledgements go first, as they would from a server that decided to end.
        bool dead = false;
        for (const Bytes& package : session.packages(clock(), mOptions.crc, dead))
            sendUdp(endpoint, session.address, package, session.session.connection);
        sendDisconnect(endpoint, session, step.reason);
        endUdpSession(endpoint, session);
        return true;
    }
    if (step.action != StepAction::HOSTILE)
        return false;
    const std::uint8_t replyChannel = channel == Udp::CONTROL ? 0 : channel;
    switch (HostileInput::kindOf(step.hostile)) {
    case HostileInput::Kind::MESSAGE:
        // The third byte of the message is passed along when there is one; the empty message of a
        // connect gives 0.
        session.queueReliable(replyChannel, HostileInput::message(step.hostile, message.size() > 2 ? message[2] : 0));
        answered = true;
        break;
    case HostileInput::Kind::PUBLIC_VALUE:
        session.queueReliable(replyChannel, HostileInput::publicValueAnswer(step.hostile));
        answered = true;
        break;
    case HostileInput::Kind::COMMAND:
        // `answered` stays false: the hostile command goes out in addition to the normal answer.
        session.queueOnce(HostileInput::command(step.hostile, session));
        break;
    case HostileInput::Kind::STREAM:
        std::fprintf(stderr, "LoopbackService::applyUdpStep - a stream fault has no meaning over UDP\n");
        break;
    }
    return false;
}

// The TCP counterpart of applyUdpStep. True asks the caller to close the connection; nothing is
// closed here. `message` is null when the step belongs to a new connection.
bool LoopbackService::applyTcpStep(
    TcpSession& session, const ScriptStep& step, const std::uint8_t* message, bool& answered)
{
    if (step.action == StepAction::DISCONNECT)
        return true;
    if (step.action != StepAction::HOSTILE)
        return false;
    const std::uint8_t code = message ? message[2] : 0;
    switch (HostileInput::kindOf(step.hostile)) {
    case HostileInput::Kind::MESSAGE:
        sendTcp(session, frameOf(HostileInput::message(step.hostile, code)));
        answered = true;
        break;
    case HostileInput::Kind::PUBLIC_VALUE:
        sendTcp(session, frameOf(HostileInput::publicValueAnswer(step.hostile)));
        answered = true;
        break;
    case HostileInput::Kind::STREAM:
        // Sent without frameOf, because these faults concern the byte stream itself.
        sendTcp(session, HostileInput::stream(step.hostile));
        answered = true;
        break;
    case HostileInput::Kind::COMMAND:
        std::fprintf(stderr, "LoopbackService::applyTcpStep - a command fault has no meaning over TCP\n");
        break;
    }
    return false;
}

// Closes the sockets but keeps the entry, since sessions and control requests name endpoints by
// index and removing one would shift the others.
void LoopbackService::closeEndpoint(std::size_t endpoint)
{
    if (endpoint >= mEndpoints.size())
        return;
    Endpoint& closed = mEndpoints[endpoint];
    for (int* fd : { &closed.udp, &closed.tcp })
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    // The sessions are cleared before their ends are reported, so leave events are not queued for
    // other sessions of the same closed endpoint.
    std::vector<std::uint64_t> ended;
    for (const auto& session : mUdpSessions[endpoint]) {
        mFaults.forget(session->session.connection);
        ended.push_back(session->session.id);
    }
    mUdpSessions[endpoint].clear();
    for (std::uint64_t id : ended)
        onSessionClosed(id);
    for (auto& session : mTcpSessions)
        if (session->endpoint == static_cast<int>(endpoint))
            session->closing = true;
}

// Carries out, on the service thread, what disconnectAll and the like left in mControl. A request
// for ANY reaches the sessions of all endpoints.
void LoopbackService::applyControl()
{
    for (ServiceControl::Request& request : mControl.take()) {
        if (request.kind == ServiceControl::Kind::CLOSE_ENDPOINT) {
            closeEndpoint(static_cast<std::size_t>(std::max(request.target, 0)));
            continue;
        }
        const bool all = request.target == ANY;
        for (std::size_t e = 0; e < mUdpSessions.size(); ++e) {
            // Collected first, because endUdpSession erases from the list being searched. The
            // pointers stay good: the list owns its sessions through unique_ptr, so erasing one
            // does not move the others.
            std::vector<UdpSession*> matching;
            for (const auto& session : mUdpSessions[e])
                if (all || session->session.connection == request.target)
                    matching.push_back(session.get());
            for (UdpSession* session : matching) {
                if (request.kind == ServiceControl::Kind::DISCONNECT) {
                    sendDisconnect(e, *session, request.reason);
                    endUdpSession(e, *session);
                } else if (request.kind == ServiceControl::Kind::INJECT_RAW)
                    sendUdp(e, session->address, request.bytes, session->session.connection);
                else if (session->channelIndex(request.channel) < 0 || !session->verified)
                    std::fprintf(stderr, "LoopbackService::applyControl - no channel %d on connection %d\n",
                        request.channel, session->session.connection);
                else if (request.reliable)
                    session->queueReliable(request.channel, request.bytes);
                else
                    session->queueUnreliable(request.channel, request.bytes);
            }
        }
        for (auto& session : mTcpSessions) {
            if (!all && session->session.connection != request.target)
                continue;
            if (request.kind == ServiceControl::Kind::DISCONNECT)
                session->closing = true;
            else
                sendTcp(
                    *session, request.kind == ServiceControl::Kind::INJECT ? frameOf(request.bytes) : request.bytes);
        }
    }
}

} // namespace LoopbackRealtime
