// ReservedPort: a loopback TCP port for a test's rendezvous that stays this test's while the
// object lives.
//
// A port the kernel handed out and the test closed again is free only for a moment: under a
// parallel test run any socket bound to port 0 or any outgoing connection may take it next, and
// a program that then finds the rendezvous port in use connects to a stranger. So the port comes
// from below the kernel's ephemeral range, which it never hands out by itself, and the tests of
// the machine share it out through lock files: a port is taken while its file is locked, and the
// lock goes with the process, even a killed one.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

class ReservedPort {
public:
    // How many ports below the ephemeral range the tests share.
    static constexpr int POOL_SIZE = 8192;
    // The lowest port handed out, above the well-known ones.
    static constexpr int LOWEST_PORT = 1024;
    // The ephemeral range's start when the kernel does not tell it.
    static constexpr int DEFAULT_EPHEMERAL_START = 32768;
    // Spreads the first port tried across processes, so concurrent tests rarely probe the same.
    static constexpr int START_SPREAD = 7919;

    ReservedPort()
    {
        const int high = ephemeralStart();
        const int low = std::max(LOWEST_PORT, high - POOL_SIZE);
        const int count = high - low;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "corvane-test-ports";
        std::filesystem::create_directories(folder, error);
        const int start = static_cast<int>((static_cast<long>(getpid()) * START_SPREAD) % count);
        for (int i = 0; i < count; ++i) {
            const int port = low + (start + i) % count;
            const std::string file = (folder / (std::to_string(port) + ".lock")).string();
            const int fd = open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0 && isBindable(port)) {
                lockFd_ = fd;
                port_ = port;
                return;
            }
            close(fd);
        }
        throw std::runtime_error("ReservedPort - no port below " + std::to_string(high) + " is free");
    }

    ~ReservedPort()
    {
        if (lockFd_ >= 0)
            close(lockFd_);
    }

    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    int number() const { return port_; }

private:
    static int ephemeralStart()
    {
        std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
        int first = 0;
        if (range >> first && first > LOWEST_PORT)
            return first;
        return DEFAULT_EPHEMERAL_START;
    }

    // Whether a listening socket on the loopback port can be opened now (as the rendezvous's is).
    static bool isBindable(int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return bound;
    }

    int lockFd_ = -1;
    int port_ = 0;
};
