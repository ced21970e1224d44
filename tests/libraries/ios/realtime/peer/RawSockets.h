// Raw loopback sockets standing in for a server in the peer tests (UDP datagrams and one TCP stream).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PeerTest {

// A UDP socket on the loopback address with a port chosen by the kernel, so tests do not compete
// for a fixed one. It answers whoever sent last: receive notes the sender and send uses it, so a
// receive must have succeeded before the first send.
class RawUdpServer {
public:
    RawUdpServer()
    {
        mFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads back which.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~RawUdpServer() { ::close(mFd); }
    // A copy would close the same descriptor a second time in its destructor.
    RawUdpServer(const RawUdpServer&) = delete;
    RawUdpServer& operator=(const RawUdpServer&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(mPort); }
    // The next datagram within `waitMs` (empty when none came).
    std::vector<std::uint8_t> receive(int waitMs = 0)
    {
        pollfd entry { mFd, POLLIN, 0 };
        // Zero is a time-out and a negative result an error; both give an empty vector.
        if (::poll(&entry, 1, waitMs) <= 0)
            return {};
        // A datagram longer than 2048 bytes would lose its tail, since recvfrom discards what does
        // not fit.
        std::vector<std::uint8_t> bytes(2048);
        socklen_t length = sizeof(mPeer);
        const ssize_t size
            = ::recvfrom(mFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&mPeer), &length);
        // An empty datagram also gives an empty vector, so the caller cannot tell it from a
        // time-out.
        bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        return bytes;
    }
    // To the sender of the last datagram.
    void send(const std::vector<std::uint8_t>& bytes)
    {
        ::sendto(mFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&mPeer), sizeof(mPeer));
    }

private:
    int mFd = -1;
    int mPort = 0;
    sockaddr_in mPeer {};
};

// A loopback listener that serves one accepted stream at a time. Clients can connect as soon as it
// is constructed, but receive yields nothing until accept has returned true.
class RawTcpServer {
public:
    RawTcpServer()
    {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mListener, 4);
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~RawTcpServer()
    {
        if (mStream >= 0)
            ::close(mStream);
        ::close(mListener);
    }
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(mPort); }
    // Waits at most waitMs for a connection, so a client that never comes makes the test fail
    // instead of hanging.
    bool accept(int waitMs)
    {
        pollfd entry { mListener, POLLIN, 0 };
        if (::poll(&entry, 1, waitMs) <= 0)
            return false;
        mStream = ::accept(mListener, nullptr, nullptr);
        return mStream >= 0;
    }
    // Whatever arrived within `waitMs`.
    std::vector<std::uint8_t> receive(int waitMs = 0)
    {
        pollfd entry { mStream, POLLIN, 0 };
        // The descriptor is checked first because poll ignores a negative one and would wait out
        // the whole time.
        if (mStream < 0 || ::poll(&entry, 1, waitMs) <= 0)
            return {};
        std::vector<std::uint8_t> bytes(65536);
        // Returns what is there, which may be part of a message or several at once; callers must
        // join the pieces. Zero means the other side closed, which looks the same to them as no
        // data.
        const ssize_t size = ::recv(mStream, bytes.data(), bytes.size(), 0);
        bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        return bytes;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test process.
    void send(const std::vector<std::uint8_t>& bytes) { ::send(mStream, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void close()
    {
        ::close(mStream);
        // Keeps the destructor from closing the descriptor again, by which time its number may
        // belong to another socket.
        mStream = -1;
    }

private:
    int mListener = -1;
    int mStream = -1;
    int mPort = 0;
};

} // namespace PeerTest
