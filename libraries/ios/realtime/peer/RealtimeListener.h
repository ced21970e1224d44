// RealtimeListener: the callbacks through which a RealtimePeer reports to the application.
#pragma once

#include "libraries/ios/realtime/common/BaseListener.h"
#include "libraries/ios/realtime/peer/EventData.h"
#include "libraries/ios/realtime/peer/OperationResponse.h"

namespace Nexus::Realtime {

// Every callback runs on the thread that calls the peer's service operations.
class RealtimeListener : public Common::BaseListener {
public:
    virtual void onOperationResponse(const OperationResponse& operationResponse) = 0;
    virtual void onStatusChanged(int statusCode) = 0;
    virtual void onEvent(const EventData& eventData) = 0;
    virtual void onPingResponse(const Common::JString& address, unsigned int pingMs)
    {
        (void)address;
        (void)pingMs;
    }
};

} // namespace Nexus::Realtime
