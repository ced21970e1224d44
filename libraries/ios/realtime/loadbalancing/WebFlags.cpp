#include "libraries/ios/realtime/loadbalancing/WebFlags.h"

namespace Nexus::LoadBalancing {

WebFlags& WebFlags::setSendAuthCookie(bool sendAuthCookie)
{
    mFlags = sendAuthCookie ? static_cast<Common::nByte>(mFlags | SEND_AUTH_COOKIE)
                            : static_cast<Common::nByte>(mFlags & ~SEND_AUTH_COOKIE);
    return *this;
}

Common::JString& WebFlags::toString(Common::JString& retStr, bool) const
{
    retStr += mFlags;
    retStr += L" {httpForward: ";
    retStr += getHttpForward();
    retStr += L", SendAuthCookie: ";
    retStr += getSendAuthCookie();
    retStr += L", sendSync: ";
    retStr += getSendSync();
    retStr += L", sendState: ";
    retStr += getSendState();
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
