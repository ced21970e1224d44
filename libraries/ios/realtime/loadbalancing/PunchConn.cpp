/*
 * Decides when a connection may be pinged again and when it should turn to the external address
 * early. Both decisions read the fields that the puncher updates, and neither sends anything.
 */
#include "libraries/ios/realtime/loadbalancing/PunchConn.h"

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::Realtime::Internal::Punchthrough {

PunchConn::PunchConn(int number, int now)
    : playerNumber(number)
    , lastAttempt(now)
{
}

bool PunchConn::isPingDue(int now) const
{
    if (state == PunchState::UNREACHABLE)
        return false;
    // The unsigned subtraction stays right when the millisecond clock wraps past the largest int.
    const int elapsed = static_cast<int>(static_cast<unsigned int>(now) - static_cast<unsigned int>(lastAttempt));
    // Strictly more than the interval: an internal ping attempted at 1000 is due again at 1051,
    // not at 1050.
    return elapsed > (useExternal ? EXTERNAL_PING_INTERVAL_MS : INTERNAL_PING_INTERVAL_MS);
}

void PunchConn::refreshAddressChoice(const sockaddr_in* localAddress, const sockaddr_in* ownExternalAddress)
{
    const bool ownOnOneIP
        = localAddress && ownExternalAddress && localAddress->sin_addr.s_addr == ownExternalAddress->sin_addr.s_addr;
    const bool otherOnOneIP
        = internalAddress && externalAddress && internalAddress->sin_addr.s_addr == externalAddress->sin_addr.s_addr;
    // An unknown address makes its comparison false, so the threshold stays as it was.
    if (ownOnOneIP || otherOnOneIP)
        pingsBeforeExternal = 0;
}

Common::JString& PunchConn::toString(Common::JString& retStr, bool /*withTypes*/) const
{
    return retStr = L"PunchConn";
}

bool sameEndpoint(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

} // namespace Nexus::Realtime::Internal::Punchthrough
