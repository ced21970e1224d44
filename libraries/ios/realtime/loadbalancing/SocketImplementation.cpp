#include "libraries/ios/realtime/loadbalancing/SocketImplementation.h"

#include "libraries/ios/realtime/loadbalancing/PunchSettings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#define SOCKET_LOG(level, ...)                                                                                         \
    mLogger.log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::Realtime::Internal::Punchthrough {

using Common::JString;
using Common::nByte;

SocketImplementation::SocketImplementation(const Common::Logger& logger)
    : mLogger(logger)
    , mReceiveBuffer(RECEIVE_BUFFER_SIZE)
{
}

SocketImplementation::~SocketImplementation()
{
    if (mSocket != -1)
        ::close(mSocket);
}

JString SocketImplementation::ipText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)))
        return JString();
    return JString(text);
}

bool SocketImplementation::fail(const char* function, unsigned int line, const Common::EG_CHAR* format)
{
    const int error = errno;
    mLogger.log(Common::DebugLevel::ERROR, __FILE__, function, true, line, format, error);
    if (mSocket != -1)
        ::close(mSocket);
    mSocket = -1;
    return false;
}

bool SocketImplementation::openNonBlocking()
{
    mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (mSocket == -1)
        return false;
    const int flags = ::fcntl(mSocket, F_GETFL, 0);
    return flags != -1 && ::fcntl(mSocket, F_SETFL, flags | O_NONBLOCK) != -1;
}

bool SocketImplementation::create()
{
    if (!openNonBlocking())
        return fail(__func__, __LINE__, L"failed with error: %ld\n");
    SOCKET_LOG(INFO, L"Created");
    // Connecting sends nothing: it lets the system choose the interface that leads to the STUN server.
    const sockaddr_in& server = ::Nexus::Realtime::Punchthrough::PunchSettings::instance().firstStunServer();
    if (::connect(mSocket, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0)
        return fail(__func__, __LINE__, L"Error %d while attempting to connect for getting the local IP");
    sockaddr_in local {};
    socklen_t length = sizeof(local);
    if (::getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return fail(__func__, __LINE__, L"Error %d while attempting to get the local IP");
    ::close(mSocket);
    local.sin_port = 0;
    if (!openNonBlocking() || ::bind(mSocket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
        return fail(__func__, __LINE__, L"Error %d while attempting to bind");
    length = sizeof(local);
    if (::getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return fail(__func__, __LINE__, L"Error %d while attempting to get the local port");
    mLocalAddress = std::make_unique<sockaddr_in>(local);
    SOCKET_LOG(INFO, L"Status binding: %d %ls:%hu", 0, ipText(local).cstr(), ntohs(local.sin_port));
    SOCKET_LOG(INFO, L"Bound");
    return true;
}

bool SocketImplementation::send(const sockaddr_in& address, const std::vector<nByte>& bytes)
{
    SOCKET_LOG(DEBUG, L">>>> SendTo: %ls:%hu %d bytes", ipText(address).cstr(), ntohs(address.sin_port),
        static_cast<int>(bytes.size()));
    if (mSocket == -1 || bytes.empty())
        return false;
    const ssize_t sent = ::sendto(
        mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (sent == -1) {
        SOCKET_LOG(ERROR, L"status == -1 Last Error == %d", errno);
        return false;
    }
    return sent > 0;
}

std::vector<nByte> SocketImplementation::recv(sockaddr_in& address)
{
    if (mSocket == -1)
        return {};
    socklen_t length = sizeof(address);
    const ssize_t received = ::recvfrom(
        mSocket, mReceiveBuffer.data(), mReceiveBuffer.size(), 0, reinterpret_cast<sockaddr*>(&address), &length);
    if (received <= 0 || length != sizeof(sockaddr_in) || address.sin_family != AF_INET)
        return {};
    SOCKET_LOG(DEBUG, L">>>> RecvFrom %ls:%hu %d bytes", ipText(address).cstr(), ntohs(address.sin_port),
        static_cast<int>(received));
    return std::vector<nByte>(mReceiveBuffer.begin(), mReceiveBuffer.begin() + received);
}

} // namespace Nexus::Realtime::Internal::Punchthrough
