/*
 * Opens an IPv4 or IPv6 datagram socket and reads one datagram per call, growing the buffer to
 * MAX_DATAGRAM before recv and trimming it to the received length, or emptying it on failure.
 */
#include "libraries/ios/realtime/peer/EnetConnect.h"

#include <sys/socket.h>

#include <cerrno>

namespace Nexus::Realtime::Internal {

int EnetConnect::receive(std::vector<Common::nByte>& unit)
{
    unit.resize(MAX_DATAGRAM);
    const ssize_t received = ::recv(mSocket, unit.data(), unit.size(), 0);
    if (received < 0) {
        unit.clear();
        return receiveErrorCode(errno);
    }
    unit.resize(static_cast<std::size_t>(received));
    addBytesIn(static_cast<int>(received));
    return 0;
}

int EnetConnect::createSocket()
{
    return ::socket(isIPv6() ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP);
}

} // namespace Nexus::Realtime::Internal
