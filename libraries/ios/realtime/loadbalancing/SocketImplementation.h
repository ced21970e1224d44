// SocketImplementation: the puncher's non-blocking UDP socket, bound to the interface that leads to the first STUN
// server.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"

#include <netinet/in.h>

#include <memory>
#include <vector>

namespace Nexus::Realtime::Internal::Punchthrough {

class SocketImplementation {
public:
    // The largest datagram the transport sends.
    static constexpr int RECEIVE_BUFFER_SIZE = 1200;

    explicit SocketImplementation(const Common::Logger& logger);
    virtual ~SocketImplementation();
    SocketImplementation(const SocketImplementation&) = delete;
    SocketImplementation& operator=(const SocketImplementation&) = delete;

    // True once the socket is bound; every failure is logged with the system error.
    virtual bool create();
    virtual bool isValid() const { return mSocket != -1; }
    // Null until known.
    virtual const sockaddr_in* getLocalAddress() const { return mLocalAddress.get(); }
    // One datagram; true when at least one byte went out.
    virtual bool send(const sockaddr_in& address, const std::vector<Common::nByte>& bytes);
    // One non-blocking receive: the bytes and their sender, or no bytes.
    virtual std::vector<Common::nByte> recv(sockaddr_in& address);

    // The dotted form of an address's IP.
    static Common::JString ipText(const sockaddr_in& address);

private:
    bool fail(const char* function, unsigned int line, const Common::EG_CHAR* format);
    bool openNonBlocking();

    int mSocket = -1;
    std::unique_ptr<sockaddr_in> mLocalAddress;
    const Common::Logger& mLogger;
    std::vector<Common::nByte> mReceiveBuffer;
};

} // namespace Nexus::Realtime::Internal::Punchthrough
