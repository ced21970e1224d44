#include "libraries/ios/realtime/loadbalancing/AuthenticationValues.h"

namespace Nexus::LoadBalancing {

AuthenticationValues& AuthenticationValues::setType(Common::nByte type)
{
    mType = type;
    return *this;
}

AuthenticationValues& AuthenticationValues::setParameters(const Common::JString& parameters)
{
    mParameters = parameters;
    return *this;
}

AuthenticationValues& AuthenticationValues::setData(const Common::JVector<Common::nByte>& data)
{
    mData = data;
    return *this;
}

AuthenticationValues& AuthenticationValues::setSecret(const Common::JString& secret)
{
    mSecret = secret;
    return *this;
}

AuthenticationValues& AuthenticationValues::setUserID(const Common::JString& userID)
{
    mUserID = userID;
    return *this;
}

Common::JString& AuthenticationValues::toString(Common::JString& retStr, bool withTypes) const
{
    retStr += L"{";
    retStr += mType;
    retStr += L" ";
    retStr += mParameters;
    retStr += L" ";
    mData.toString(retStr, withTypes);
    retStr += L" ";
    retStr += mUserID;
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
