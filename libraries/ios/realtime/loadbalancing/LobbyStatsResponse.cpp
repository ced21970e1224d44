#include "libraries/ios/realtime/loadbalancing/LobbyStatsResponse.h"

namespace Nexus::LoadBalancing {

Common::JString& LobbyStatsResponse::toString(Common::JString& retStr, bool) const
{
    retStr += L"{name=";
    retStr += mName;
    retStr += L", type=";
    retStr += mType;
    retStr += L", peerCount=";
    retStr += mPeerCount;
    retStr += L", roomCount=";
    retStr += mRoomCount;
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
