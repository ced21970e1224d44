// A realtime listener that takes every callback and prints the texts it is given, for the fuzz targets of the realtime
// peer.
#pragma once

#include "libraries/ios/realtime/peer/RealtimeListener.h"

namespace RealtimeFuzz {

class QuietListener : public Nexus::Realtime::RealtimeListener {
public:
    void onDebugOutput(int, const Nexus::Common::JString&) override { }
    void onOperationResponse(const Nexus::Realtime::OperationResponse& response) override
    {
        (void)response.toString(true, true, true);
    }
    void onStatusChanged(int) override { }
    void onEvent(const Nexus::Realtime::EventData& event) override { (void)event.toString(true, true); }
};

} // namespace RealtimeFuzz
