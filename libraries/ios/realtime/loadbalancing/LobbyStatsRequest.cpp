#include "libraries/ios/realtime/loadbalancing/LobbyStatsRequest.h"

namespace Nexus::LoadBalancing {

Common::JString& LobbyStatsRequest::toString(Common::JString& retStr, bool) const
{
    retStr += L"{name=";
    retStr += mName;
    retStr += L", type=";
    retStr += mType;
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
