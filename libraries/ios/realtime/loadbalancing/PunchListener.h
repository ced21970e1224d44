// PunchListener: receives the user data that reaches the puncher, directly or through the room.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <vector>

namespace Nexus::Realtime::Punchthrough {

class PunchListener {
public:
    virtual ~PunchListener() = default;
    // The bytes after the user-data mark; player 0 for a direct datagram of no established connection.
    virtual void onReceive(const std::vector<Common::nByte>& bytes, int playerNumber, bool relayed) = 0;
};

} // namespace Nexus::Realtime::Punchthrough
