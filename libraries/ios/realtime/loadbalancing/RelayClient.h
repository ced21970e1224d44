// RelayClient: what the puncher needs of the room: the local player's number and sending a message through the room.
#pragma once

#include "libraries/ios/realtime/common/JVector.h"

#include <vector>

namespace Nexus::Realtime::Punchthrough {

class RelayClient {
public:
    virtual ~RelayClient() = default;
    virtual int getLocalPlayerNumber() = 0;
    // Sends the whole message to the listed players; false when it could not be queued.
    virtual bool sendRelay(const std::vector<Common::nByte>& bytes, const Common::JVector<int>& targetPlayers) = 0;
};

} // namespace Nexus::Realtime::Punchthrough
