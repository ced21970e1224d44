// Punch-through test helpers: a stepped clock for the puncher, raw loopback UDP sockets, and the settings reset.
#pragma once

#include "libraries/ios/realtime/loadbalancing/PunchSettings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PunchTest {

struct PunchClock {
    static int& now()
    {
        static int value = 0x7FFFFF00;
        return value;
    }
    static int read() { return now(); }
    // Milliseconds since `start`, across the wrap.
    static int since(int start)
    {
        return static_cast<int>(static_cast<unsigned int>(now()) - static_cast<unsigned int>(start));
    }
    // Moves the clock on, wrapping like the realtime clock.
    static void advance(int ms)
    {
        now() = static_cast<int>(static_cast<unsigned int>(now()) + static_cast<unsigned int>(ms));
    }
};

// The process-wide punch-through settings afresh, with the stepped clock and the given first STUN endpoint.
inline void resetPunchSettings(const std::string& firstStunServer)
{
    using Nexus::Realtime::Punchthrough::PunchSettings;
    PunchSettings::resetForTests();
    PunchSettings::instance().setClock(&PunchClock::read);
    PunchSettings::instance().setStunServers({ firstStunServer, "", "" });
}

// A non-blocking UDP socket bound to a free port of 127.0.0.1.
class RawSocket {
public:
    RawSocket()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(local);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        address = local;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    }
    ~RawSocket() { ::close(fd); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    std::string text() const { return "127.0.0.1:" + std::to_string(ntohs(address.sin_port)); }
    void sendTo(const sockaddr_in& to, const std::vector<std::uint8_t>& bytes) const
    {
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    // Every datagram waiting, each with its sender.
    std::vector<std::pair<std::vector<std::uint8_t>, sockaddr_in>> receiveAll() const
    {
        std::vector<std::pair<std::vector<std::uint8_t>, sockaddr_in>> received;
        std::uint8_t buffer[1500];
        for (;;) {
            sockaddr_in from {};
            socklen_t length = sizeof(from);
            const ssize_t size = ::recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (size < 0)
                return received;
            received.emplace_back(std::vector<std::uint8_t>(buffer, buffer + size), from);
        }
    }

    int fd = -1;
    sockaddr_in address {};
};

} // namespace PunchTest
