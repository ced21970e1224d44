// EnetConnect: the UDP socket connection of the reliable-UDP peer; one datagram per received unit.
#pragma once

#include "libraries/ios/realtime/peer/SocketConnect.h"

namespace Nexus::Realtime::Internal {

class EnetConnect : public SocketConnect {
public:
    static constexpr int DEFAULT_PORT = 5055;
    // Largest datagram received (and sent) by the reliable-UDP peer.
    static constexpr int MAX_DATAGRAM = 1200;

    using SocketConnect::SocketConnect;

protected:
    // One datagram; an empty one is read and dropped (0 without bytes).
    int receive(std::vector<Common::nByte>& unit) override;
    int createSocket() override;
    int getDefaultPort() const override { return DEFAULT_PORT; }
    bool isConnectFinished() override { return true; }
};

} // namespace Nexus::Realtime::Internal
