// RealtimeConnectListener: what a socket connection reports to its owner (peer or region ping).
#pragma once

#include "libraries/ios/realtime/common/Types.h"

namespace Nexus::Realtime::Internal {

class RealtimeConnectListener {
public:
    virtual ~RealtimeConnectListener() = default;
    // 0 connected, -1 failed.
    virtual void onConnect(int error) = 0;
    // One received unit (a datagram or a TCP frame body or ping reply), or an error (-1, 540)
    // without bytes.
    virtual void onReceiveData(const Common::nByte* bytes, int length, int error) = 0;
    virtual void onSendCompleted(int error) = 0;
};

} // namespace Nexus::Realtime::Internal
