// WebFlags: the byte of web-forwarding flags carried by raised events, property changes and web calls.
#pragma once

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::LoadBalancing {

class WebFlags : public Common::Base {
public:
    using ToString::toString;

    static constexpr Common::nByte HTTP_FORWARD = 0x01;
    static constexpr Common::nByte SEND_AUTH_COOKIE = 0x02;
    static constexpr Common::nByte SEND_SYNC = 0x04;
    static constexpr Common::nByte SEND_STATE = 0x08;

    explicit WebFlags(Common::nByte flags = 0)
        : mFlags(flags)
    {
    }

    Common::nByte getFlags() const { return mFlags; }
    bool getHttpForward() const { return mFlags & HTTP_FORWARD; }
    bool getSendAuthCookie() const { return mFlags & SEND_AUTH_COOKIE; }
    bool getSendSync() const { return mFlags & SEND_SYNC; }
    bool getSendState() const { return mFlags & SEND_STATE; }
    WebFlags& setSendAuthCookie(bool sendAuthCookie);

    // "5 {httpForward: true, SendAuthCookie: false, sendSync: true, sendState: false}".
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mFlags;
};

} // namespace Nexus::LoadBalancing
