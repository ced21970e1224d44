#include "libraries/ios/realtime/loadbalancing/FriendInfo.h"

namespace Nexus::LoadBalancing {

Common::JString& FriendInfo::toString(Common::JString& retStr, bool) const
{
    retStr += L"{";
    retStr += mUserID;
    retStr += L" ";
    if (mIsOnline) {
        retStr += L"on, ";
        if (getIsInRoom()) {
            retStr += L"in room ";
            retStr += mRoom;
        } else
            retStr += L"not in a room";
    } else
        retStr += L"off";
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
