/*
 * Runs the loopback networking between processes on one thread: a rendezvous that one process
 * serves and each connects to, a TCP link per pair of processes, and a UDP socket for unreliable
 * data under faults. Callers change shared state under lock_, mostly by appending to a stream's
 * `out`, and wake() the thread. Each round of run() moves bytes and decodes frames under the lock,
 * collecting sink calls as events; it then releases the lock and runs them in order, so sink_ is
 * called on the connection thread. start() must come first, and stop() joins the thread before
 * closing the descriptors.
 */
#include "engine/platform/host/GameKitConnections.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int LISTEN_BACKLOG = 16;
constexpr std::size_t READ_CHUNK_BYTES = 65536;
// How long the thread sleeps at most when nothing happens.
constexpr int IDLE_POLL_MILLISECONDS = 50;
// Tries at finding or serving the rendezvous while another process is just setting it up.
constexpr int RENDEZVOUS_TRIES = 50;
// 50 tries with a 20 ms sleep after each failed one make start() wait about a second before it
// gives up.
constexpr int RENDEZVOUS_RETRY_MILLISECONDS = 20;
constexpr std::size_t DATAGRAM_FIELDS = 3;
// Datagrams held for processes not linked yet: at most this many, each this long.
constexpr std::size_t EARLY_DATAGRAM_LIMIT = 512;
constexpr std::chrono::seconds EARLY_DATAGRAM_LIFETIME { 5 };

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int boundPort(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A listening TCP socket on the port (0: any), or -1.
int listenOn(int port, bool reuse)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // The rendezvous port is fixed, and without this option old connections in TIME_WAIT could
    // stop a new server from taking it. On Linux two such sockets may both bind, but the second
    // listen fails, so one process at most serves.
    if (reuse)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    const sockaddr_in address = loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || listen(fd, LISTEN_BACKLOG) != 0) {
        close(fd);
        return -1;
    }
    setNonBlocking(fd);
    return fd;
}

// A connected TCP socket (the connect on loopback ends at once), non-blocking, or -1.
int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = loopback(port);
    // The socket is made non-blocking after connect, so the connect ends with a plain success or
    // failure and no EINPROGRESS has to be handled.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    setNonBlocking(fd);
    return fd;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

GameKitConnections::GameKitConnections(
    Sink& sink, int rendezvousPort, std::string endpointId, std::string playerId, std::string alias)
    : sink_(sink)
    , rendezvousPort_(rendezvousPort)
    , endpointId_(std::move(endpointId))
    , playerId_(std::move(playerId))
    , alias_(std::move(alias))
{
}

GameKitConnections::~GameKitConnections()
{
    stop();
}

// False has two outcomes. When the pipe or sockets cannot be opened, nothing runs; when just the
// rendezvous is out of reach, the thread runs all the same, links work and stop() still has work
// to do.
bool GameKitConnections::start()
{
    std::lock_guard hold(lock_);
    if (running_)
        return true;
    int pipeFds[2] = { -1, -1 };
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        appendLog("GameKitConnections::start - no wake-up pipe: %s", std::strerror(errno));
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listenFd_ = listenOn(0, false);
    udpFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udpFd_ >= 0) {
        const sockaddr_in address = loopback(0);
        if (bind(udpFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            closeFd(udpFd_);
        else
            setNonBlocking(udpFd_);
    }
    if (listenFd_ < 0 || udpFd_ < 0) {
        appendLog("GameKitConnections::start - the stand-in's sockets cannot be opened");
        closeFd(listenFd_);
        closeFd(udpFd_);
        closeFd(wakeRead_);
        closeFd(wakeWrite_);
        return false;
    }
    tcpPort_ = boundPort(listenFd_);
    udpPort_ = boundPort(udpFd_);
    // Each try first attempts to become the server and then connects as a client, even to its own
    // server. If another process holds the port but is not listening yet, both steps fail and the
    // next try starts after a sleep.
    for (int attempt = 0; attempt < RENDEZVOUS_TRIES && rendezvousStream_.fd < 0; ++attempt) {
        if (serverFd_ < 0) {
            serverFd_ = listenOn(rendezvousPort_, true);
            if (serverFd_ >= 0) {
                rendezvous_ = std::make_unique<GameKitRendezvous>();
                appendLog("GameKitConnections::start - serving the rendezvous on port %d", rendezvousPort_);
            }
        }
        // This can succeed against our own listener before any accept, because the kernel
        // completes the connection in the backlog; the thread accepts it later.
        rendezvousStream_.fd = connectTo(rendezvousPort_);
        if (rendezvousStream_.fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(RENDEZVOUS_RETRY_MILLISECONDS));
    }
    if (rendezvousStream_.fd < 0) {
        appendLog("GameKitConnections::start - the rendezvous on port %d cannot be reached", rendezvousPort_);
        rendezvousLost_ = true;
    } else {
        rendezvousStream_.out += GameKitWire::encodeFrame(GameKitMessage::HELLO,
            { endpointId_, playerId_, alias_, std::to_string(tcpPort_), std::to_string(udpPort_) });
    }
    // Set before the thread starts, since run() ends as soon as it finds running_ false. The
    // thread waits on lock_ until start() returns.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return rendezvousStream_.fd >= 0;
}

void GameKitConnections::stop()
{
    {
        // The lock is given up before the join: run() needs it to see that running_ is false, and
        // holding it here would block both threads. As sink calls run on that thread, stop() must
        // not be called from one.
        std::lock_guard hold(lock_);
        if (!running_)
            return;
        running_ = false;
    }
    wake();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard hold(lock_);
    for (auto& [id, link] : links_)
        closeFd(link.stream.fd);
    links_.clear();
    closedLinks_.clear();
    for (auto& stream : unlinked_)
        closeFd(stream->fd);
    unlinked_.clear();
    for (auto& [id, client] : serverClients_)
        closeFd(client->fd);
    serverClients_.clear();
    closeFd(rendezvousStream_.fd);
    closeFd(serverFd_);
    closeFd(listenFd_);
    closeFd(udpFd_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

bool GameKitConnections::serving() const
{
    std::lock_guard hold(lock_);
    return rendezvous_ != nullptr;
}

void GameKitConnections::wake()
{
    // The pipe is non-blocking, so a failed write on a full pipe loses nothing: bytes already in
    // it will end the poll.
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
    }
}

void GameKitConnections::sendToRendezvous(std::uint8_t kind, std::vector<std::string> fields)
{
    {
        std::lock_guard hold(lock_);
        if (rendezvousStream_.fd < 0)
            return;
        rendezvousStream_.out += GameKitWire::encodeFrame(kind, fields);
    }
    wake();
}

void GameKitConnections::openLink(const std::string& endpointId, int tcpPort, int udpPort)
{
    {
        std::lock_guard hold(lock_);
        if (endpointId == endpointId_)
            return;
        // Forgotten as closed, so sends are judged by the new link. An existing link keeps its
        // stream and queued bytes and just takes the new ports; a new one gets its socket later,
        // from serviceLinks or serviceUnlinked.
        closedLinks_.erase(endpointId);
        Link& link = links_[endpointId];
        link.tcpPort = tcpPort;
        link.udpPort = udpPort;
    }
    wake();
}

void GameKitConnections::closeLink(const std::string& endpointId)
{
    std::lock_guard hold(lock_);
    // A link closed from this side is not remembered in closedLinks_, so a later send() returns
    // false, unlike after dropLink. Bytes still queued are discarded and no onLinkDown follows,
    // though events gathered earlier in the round may still arrive.
    closedLinks_.erase(endpointId);
    const auto found = links_.find(endpointId);
    if (found == links_.end())
        return;
    closeFd(found->second.stream.fd);
    links_.erase(found);
}

bool GameKitConnections::isLinkUp(const std::string& endpointId) const
{
    std::lock_guard hold(lock_);
    const auto found = links_.find(endpointId);
    return found != links_.end() && found->second.up;
}

void GameKitConnections::setFaults(const Faults& faults)
{
    std::lock_guard hold(lock_);
    faults_ = faults;
    faultRandom_.seed(faults.seed);
}

bool GameKitConnections::send(const std::string& endpointId, int channel, const std::string& bytes, bool reliable)
{
    if (bytes.size() > GameKitWire::MAX_PACKET_BYTES)
        return false;
    std::lock_guard hold(lock_);
    const auto found = links_.find(endpointId);
    // A link closed by the other process's departure drops its messages, as the wire would. The
    // departure reaches the owner as the link-down event, which the owner's thread may not have
    // handled yet when it sends: such a send is no failure of this process.
    if (found == links_.end())
        return closedLinks_.count(endpointId) != 0;
    // Without a fault option unreliable messages travel on the link as well: loopback UDP loses
    // every datagram that finds the receiver's socket buffer full (about a hundred full packets)
    // whenever the receiving process is slow to read, as a loaded machine makes it, which would
    // make a clean run depend on the scheduler. The fault option's seeded loss is the repeatable
    // lossy network.
    if (reliable || !faults_.any()) {
        const std::uint8_t kind = reliable ? GameKitMessage::DATA : GameKitMessage::UNRELIABLE_DATA;
        found->second.stream.out += GameKitWire::encodeFrame(kind, { std::to_string(channel), bytes });
        wake();
        return true;
    }
    std::string datagram;
    GameKitWire::appendField(datagram, endpointId_);
    GameKitWire::appendField(datagram, std::to_string(channel));
    GameKitWire::appendField(datagram, bytes);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Draws lie in [0, 1), so a loss of 1.0 drops each datagram, and 0.25 drops on a draw of 0.1
    // but not on one of 0.25. A lost datagram still returns true, as the sender of an unreliable
    // message cannot know.
    if (faults_.loss > 0.0 && chance(faultRandom_) < faults_.loss)
        return true;
    const int copies = faults_.duplication > 0.0 && chance(faultRandom_) < faults_.duplication ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        if (faults_.maxDelayMilliseconds > 0) {
            // Each copy draws its own delay, so duplicates can arrive apart and datagrams can
            // overtake one another.
            std::uniform_int_distribution<int> delay(0, faults_.maxDelayMilliseconds);
            delayed_.push_back(
                Delayed { std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(faultRandom_)),
                    found->second.udpPort, datagram });
        } else {
            sendDatagram(found->second.udpPort, datagram);
        }
    }
    // run() must work out its poll timeout again, or a short delay could last as long as the idle
    // wait.
    if (!delayed_.empty())
        wake();
    return true;
}

void GameKitConnections::sendDatagram(int udpPort, const std::string& datagram)
{
    const sockaddr_in address = loopback(udpPort);
    // A full socket buffer loses the datagram, as an unreliable message may be lost.
    sendto(udpFd_, datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
        sizeof(address));
}

bool GameKitConnections::flush(Stream& stream)
{
    while (!stream.out.empty() && stream.fd >= 0) {
        // A short write is normal: the sent bytes are cut from the front and the rest stays
        // queued. When the buffer is full, run() polls for POLLOUT and comes back here.
        const ssize_t sent = ::send(stream.fd, stream.out.data(), stream.out.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return true;
            // The other process is gone (a killed process resets its connections): what was
            // left for it is dropped and the read reports the close.
            if (errno == EPIPE || errno == ECONNRESET) {
                stream.out.clear();
                return true;
            }
            return false;
        }
        stream.out.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

bool GameKitConnections::readInto(Stream& stream, bool& closed)
{
    closed = false;
    std::vector<std::uint8_t> chunk(READ_CHUNK_BYTES);
    // Reads until the socket is empty or closed. Bytes that came before a close are already in the
    // reader, so callers decode the remaining frames before they act on `closed`.
    for (;;) {
        const ssize_t got = recv(stream.fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
            stream.reader.feed(chunk.data(), static_cast<std::size_t>(got));
            continue;
        }
        // A reset is the other process going away with data unread, as a killed one does: a
        // close like an orderly one, not a failure of the link.
        if (got == 0 || errno == ECONNRESET) {
            closed = true;
            return true;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return true;
        return false;
    }
}

void GameKitConnections::serviceServer(Events& events)
{
    (void)events;
    if (serverFd_ < 0)
        return;
    for (;;) {
        const int fd = accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        auto stream = std::make_unique<Stream>();
        stream->fd = fd;
        serverClients_[nextClient_++] = std::move(stream);
    }
    // Leavers are gathered and erased after the loop, because erasing inside it would invalidate
    // the iterator and replies may still be addressed to other clients.
    std::vector<int> gone;
    for (auto& [client, stream] : serverClients_) {
        bool closed = false;
        const bool readOk = readInto(*stream, closed);
        GameKitWire::Frame frame;
        GameKitWire::Reader::Result result;
        while ((result = stream->reader.next(frame)) == GameKitWire::Reader::Result::frame) {
            for (auto& [target, reply] : rendezvous_->onMessage(client, frame)) {
                if (const auto to = serverClients_.find(target); to != serverClients_.end())
                    to->second->out += GameKitWire::encodeFrame(reply.kind, reply.fields);
            }
        }
        if (result == GameKitWire::Reader::Result::failed)
            appendLog(
                "GameKitConnections::serviceServer - dropped a client that sent %s", stream->reader.error().c_str());
        if (!readOk || closed || result == GameKitWire::Reader::Result::failed)
            gone.push_back(client);
    }
    for (const int client : gone) {
        closeFd(serverClients_[client]->fd);
        serverClients_.erase(client);
        for (auto& [target, reply] : rendezvous_->onClientGone(client)) {
            if (const auto to = serverClients_.find(target); to != serverClients_.end())
                to->second->out += GameKitWire::encodeFrame(reply.kind, reply.fields);
        }
    }
    // Flushed after reading, so replies made above can leave in this round. Those made for broken
    // clients below wait in `out` for the next one.
    std::vector<int> broken;
    for (auto& [client, stream] : serverClients_) {
        if (!flush(*stream))
            broken.push_back(client);
    }
    for (const int client : broken) {
        closeFd(serverClients_[client]->fd);
        serverClients_.erase(client);
        for (auto& [target, reply] : rendezvous_->onClientGone(client)) {
            if (const auto to = serverClients_.find(target); to != serverClients_.end())
                to->second->out += GameKitWire::encodeFrame(reply.kind, reply.fields);
        }
    }
}

void GameKitConnections::serviceRendezvous(Events& events)
{
    if (rendezvousStream_.fd < 0)
        return;
    bool closed = false;
    const bool ok = readInto(rendezvousStream_, closed) && flush(rendezvousStream_);
    GameKitWire::Frame frame;
    GameKitWire::Reader::Result result;
    // Frames are queued ahead of the loss, so the sink sees the last messages before
    // onRendezvousLost. Each event copies the frame because the loop reuses it.
    while ((result = rendezvousStream_.reader.next(frame)) == GameKitWire::Reader::Result::frame)
        events.push_back([this, frame] { sink_.onRendezvousFrame(frame); });
    if (!ok || closed || result == GameKitWire::Reader::Result::failed) {
        const std::string reason = result == GameKitWire::Reader::Result::failed ? rendezvousStream_.reader.error()
                                                                                 : std::string("the connection closed");
        closeFd(rendezvousStream_.fd);
        rendezvousLost_ = true;
        events.push_back([this, reason] { sink_.onRendezvousLost(reason); });
    }
}

void GameKitConnections::connectLink(const std::string& endpointId, Link& link)
{
    link.stream.fd = connectTo(link.tcpPort);
    if (link.stream.fd < 0) {
        link.tcpPort = 0;
        return;
    }
    // The hello must be the first frame the other side reads, so it goes in front of data that
    // send() queued before the connection: DATA becomes LINK_HELLO, DATA.
    link.stream.out.insert(0, GameKitWire::encodeFrame(GameKitMessage::LINK_HELLO, { endpointId_ }));
    link.up = true;
    (void)endpointId;
}

void GameKitConnections::dropLink(const std::string& endpointId, bool failed, Events& events)
{
    const auto found = links_.find(endpointId);
    if (found == links_.end())
        return;
    closeFd(found->second.stream.fd);
    links_.erase(found);
    // Remembered so that send() treats messages to the departed process as lost and returns true
    // until openLink or closeLink clears the entry.
    closedLinks_.insert(endpointId);
    events.push_back([this, endpointId, failed] { sink_.onLinkDown(endpointId, failed); });
}

void GameKitConnections::serviceLinks(Events& events)
{
    // Names are copied here and dropped after the loop, since dropLink erases from links_, the map
    // being walked.
    std::vector<std::pair<std::string, bool>> dropped;
    for (auto& [endpointId, link] : links_) {
        // Of two processes, the one with the smaller id connects and the other waits, so a pair
        // does not open two links: p1 connects to p2 because "p1" < "p2", while p2 leaves its link
        // without a socket until p1 arrives.
        if (link.stream.fd < 0 && link.tcpPort > 0 && endpointId_ < endpointId) {
            connectLink(endpointId, link);
            if (link.stream.fd < 0) {
                dropped.emplace_back(endpointId, true);
                continue;
            }
            events.push_back([this, id = endpointId] { sink_.onLinkUp(id); });
        }
        if (link.stream.fd < 0)
            continue;
        bool closed = false;
        const bool ok = readInto(link.stream, closed) && flush(link.stream);
        GameKitWire::Frame frame;
        GameKitWire::Reader::Result result;
        bool malformed = false;
        while ((result = link.stream.reader.next(frame)) == GameKitWire::Reader::Result::frame) {
            // A data frame has two fields, the channel and the bytes. The count is tested first
            // because the fields are indexed next, and a channel outside the range leaves
            // `channel` empty and ends the link.
            const auto channel = frame.fields.size() == 2
                ? GameKitWire::readNumber(frame.fields[0], CHANNEL_MATCH, CHANNEL_SESSION)
                : std::nullopt;
            const bool reliable = frame.kind == GameKitMessage::DATA;
            if ((!reliable && frame.kind != GameKitMessage::UNRELIABLE_DATA) || !channel) {
                malformed = true;
                break;
            }
            events.push_back([this, id = endpointId, c = static_cast<int>(*channel),
                                 bytes = std::move(frame.fields[1]), reliable]() mutable {
                sink_.onData(c, id, std::move(bytes), reliable);
            });
        }
        if (result == GameKitWire::Reader::Result::failed || malformed) {
            appendLog("GameKitConnections::serviceLinks - the link to %s sent %s", endpointId.c_str(),
                malformed ? "a message of no known kind" : link.stream.reader.error().c_str());
            dropped.emplace_back(endpointId, true);
        } else if (!ok || closed) {
            // An orderly close gives failed = false and a read or write error gives true. The
            // frames decoded above are delivered first in either case.
            dropped.emplace_back(endpointId, !ok);
        }
    }
    for (const auto& [endpointId, failed] : dropped)
        dropLink(endpointId, failed, events);
}

void GameKitConnections::serviceUnlinked(Events& events)
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto stream = std::make_unique<Stream>();
        stream->fd = fd;
        unlinked_.push_back(std::move(stream));
    }
    std::vector<std::unique_ptr<Stream>> kept;
    for (auto& stream : unlinked_) {
        bool closed = false;
        const bool ok = readInto(*stream, closed);
        GameKitWire::Frame frame;
        // One frame is taken, the hello. What follows belongs to the link and is decoded by
        // serviceLinks, which run() calls next, after the onLinkUp event is queued.
        const auto result = stream->reader.next(frame);
        if (result == GameKitWire::Reader::Result::frame) {
            // A valid hello comes from a smaller id, matching the rule in serviceLinks: p2 accepts
            // p1 but refuses p3, which p2 itself has to connect to.
            if (frame.kind != GameKitMessage::LINK_HELLO || frame.fields.size() != 1 || frame.fields[0].empty()
                || frame.fields[0] == endpointId_ || frame.fields[0] >= endpointId_) {
                appendLog("GameKitConnections::serviceUnlinked - a link opened without a usable hello");
                closeFd(stream->fd);
                continue;
            }
            const std::string endpointId = frame.fields[0];
            // Creates the link when openLink has not run yet, with ports still 0. An earlier
            // socket of the same process is replaced by this one.
            Link& link = links_[endpointId];
            closeFd(link.stream.fd);
            // What was written for the process before its link came stays first in line; bytes
            // read past the hello stay in the reader.
            stream->out = std::move(link.stream.out) + stream->out;
            link.stream = std::move(*stream);
            link.up = true;
            events.push_back([this, endpointId] { sink_.onLinkUp(endpointId); });
            continue;
        }
        // Tested after the hello, so a process that sent hello and data and then closed still has
        // its data delivered.
        if (result == GameKitWire::Reader::Result::failed || !ok || closed) {
            closeFd(stream->fd);
            continue;
        }
        kept.push_back(std::move(stream));
    }
    unlinked_ = std::move(kept);
}

void GameKitConnections::serviceUdp(Events& events)
{
    // MSG_TRUNC makes recvfrom return the datagram's real size even when it was cut, so one beyond
    // MAX_FRAME_BYTES is recognised and not decoded in part.
    std::vector<char> buffer(GameKitWire::MAX_FRAME_BYTES + 1);
    for (;;) {
        sockaddr_in from {};
        socklen_t length = sizeof(from);
        const ssize_t got
            = recvfrom(udpFd_, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0)
            break;
        if (static_cast<std::size_t>(got) > GameKitWire::MAX_FRAME_BYTES) {
            appendLog("GameKitConnections::serviceUdp - dropped a datagram of %zd bytes", got);
            continue;
        }
        auto fields = GameKitWire::decodeFields(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        const auto channel = fields && fields->size() == DATAGRAM_FIELDS
            ? GameKitWire::readNumber((*fields)[1], CHANNEL_MATCH, CHANNEL_SESSION)
            : std::nullopt;
        // An absent `channel` also covers undecodable fields, so it has to be tested before
        // (*fields)[2] is touched.
        if (!channel || (*fields)[2].size() > GameKitWire::MAX_PACKET_BYTES) {
            appendLog("GameKitConnections::serviceUdp - dropped a malformed datagram");
            continue;
        }
        const std::string& endpointId = (*fields)[0];
        // A link the other side opened before this side learnt the match has no ports yet.
        const auto link = links_.find(endpointId);
        if (link == links_.end() || link->second.udpPort == 0) {
            if (early_.size() < EARLY_DATAGRAM_LIMIT && endpointId != endpointId_)
                early_.push_back(Early { std::chrono::steady_clock::now(), ntohs(from.sin_port), endpointId,
                    static_cast<int>(*channel), std::move((*fields)[2]) });
            else
                appendLog("GameKitConnections::serviceUdp - dropped a datagram of an unknown process");
            continue;
        }
        // The id in the datagram is the sender's own word; the source port has to match the one
        // openLink was given for it.
        if (link->second.udpPort != ntohs(from.sin_port)) {
            appendLog("GameKitConnections::serviceUdp - dropped a datagram from another port than its sender's");
            continue;
        }
        deliverDatagram(events, link->first, static_cast<int>(*channel), std::move((*fields)[2]));
    }
}

void GameKitConnections::serviceEarly(Events& events)
{
    if (early_.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<Early> waiting;
    for (Early& item : early_) {
        const auto link = links_.find(item.endpointId);
        if (link != links_.end() && link->second.udpPort != 0) {
            if (link->second.udpPort == item.fromPort)
                deliverDatagram(events, link->first, item.channel, std::move(item.bytes));
            else
                appendLog("GameKitConnections::serviceEarly - dropped a datagram from another port than its sender's");
        } else if (now - item.kept < EARLY_DATAGRAM_LIFETIME) {
            waiting.push_back(std::move(item));
        } else {
            appendLog("GameKitConnections::serviceEarly - dropped a datagram of a process never linked");
        }
    }
    early_ = std::move(waiting);
}

void GameKitConnections::deliverDatagram(Events& events, const std::string& endpointId, int channel, std::string bytes)
{
    events.push_back([this, id = endpointId, channel, bytes = std::move(bytes)]() mutable {
        sink_.onData(channel, id, std::move(bytes), false);
    });
}

void GameKitConnections::run()
{
    for (;;) {
        Events events;
        int timeout = IDLE_POLL_MILLISECONDS;
        std::vector<pollfd> watched;
        {
            std::lock_guard hold(lock_);
            if (!running_)
                return;
            const auto now = std::chrono::steady_clock::now();
            std::vector<Delayed> waiting;
            for (Delayed& item : delayed_) {
                if (item.due <= now) {
                    sendDatagram(item.udpPort, item.datagram);
                } else {
                    waiting.push_back(std::move(item));
                    // The cast cuts off fractions, so 1 is added: 7.4 ms left gives 7 + 1 = 8 and
                    // poll does not time out before the datagram is due. The shortest wait among
                    // the delayed ones wins, capped at the idle time.
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(item.due - now).count() + 1;
                    timeout = std::min<int>(timeout, static_cast<int>(left));
                }
            }
            delayed_ = std::move(waiting);
            // Order matters: a newly accepted link is filed by serviceUnlinked before serviceLinks
            // reads it, and serviceEarly releases held datagrams before serviceUdp reads newer
            // ones.
            serviceServer(events);
            serviceRendezvous(events);
            serviceUnlinked(events);
            serviceLinks(events);
            serviceEarly(events);
            serviceUdp(events);
            auto watch = [&watched](int fd, bool writing) {
                // POLLOUT is asked for just when bytes wait; an idle socket is nearly always
                // writable and would end each poll at once.
                if (fd >= 0)
                    watched.push_back(pollfd { fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0 });
            };
            watch(wakeRead_, false);
            watch(listenFd_, false);
            watch(udpFd_, false);
            watch(serverFd_, false);
            watch(rendezvousStream_.fd, !rendezvousStream_.out.empty());
            for (auto& [id, client] : serverClients_)
                watch(client->fd, !client->out.empty());
            for (auto& [id, link] : links_) {
                watch(link.stream.fd, !link.stream.out.empty());
                if (link.stream.fd < 0 && link.tcpPort > 0 && endpointId_ < id)
                    timeout = 0;
            }
            for (auto& stream : unlinked_)
                watch(stream->fd, false);
        }
        // Run without lock_, so the sink may call send() or closeLink(), which take it themselves.
        for (auto& event : events)
            event();
        // The sink may have queued data or closed descriptors listed in `watched`, so the round
        // starts again and builds a new list before polling.
        if (!events.empty())
            continue;
        poll(watched.data(), watched.size(), timeout);
        char drain[64];
        // Emptied after the poll and before the next locked pass. Work queued before a drained
        // byte is seen in that pass, and a byte written later ends the next poll.
        while (read(wakeRead_, drain, sizeof(drain)) > 0) { }
    }
}
