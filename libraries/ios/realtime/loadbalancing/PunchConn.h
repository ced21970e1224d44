// PunchConn: the puncher's connection to one other player of the room: its state, addresses and ping schedule.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

#include <netinet/in.h>

#include <optional>

namespace Nexus::Realtime::Internal::Punchthrough {

namespace PunchState {
inline constexpr int NEW = 0;
inline constexpr int OFFER_SENT = 1;
inline constexpr int PUNCHING = 2;
inline constexpr int ESTABLISHED = 3;
inline constexpr int UNREACHABLE = 4;
inline constexpr int RELAY_FAILED = 5;
} // namespace PunchState

class PunchConn : public Common::Base {
public:
    using ToString::toString;

    static constexpr int MAX_PINGS = 10;
    static constexpr int PINGS_BEFORE_EXTERNAL = 5;
    static constexpr int INTERNAL_PING_INTERVAL_MS = 50;
    static constexpr int EXTERNAL_PING_INTERVAL_MS = 1000;

    PunchConn(int playerNumber = 0, int now = 0);

    // No ping in the unreachable state; else more than the target's interval since the last attempt.
    bool isPingDue(int now) const;
    // The external address once useExternal is set, else the internal one (either may be unknown).
    const std::optional<sockaddr_in>& currentTarget() const { return useExternal ? externalAddress : internalAddress; }
    // Both addresses on one IP (the own pair or the other player's): every ping after the first goes outside.
    void refreshAddressChoice(const sockaddr_in* localAddress, const sockaddr_in* ownExternalAddress);

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

    int state = PunchState::NEW;
    int playerNumber;
    bool useExternal = false;
    std::optional<sockaddr_in> internalAddress;
    std::optional<sockaddr_in> externalAddress;
    int lastPingSent = 0;
    int lastAttempt;
    int pingCount = 0;
    int maxPings = MAX_PINGS;
    int pingsBeforeExternal = PINGS_BEFORE_EXTERNAL;
    bool offerPending = false;
    bool answerPending = false;
};

// The same IP and port.
bool sameEndpoint(const sockaddr_in& a, const sockaddr_in& b);

} // namespace Nexus::Realtime::Internal::Punchthrough
