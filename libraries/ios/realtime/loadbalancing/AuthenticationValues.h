// AuthenticationValues: the client's custom-authentication settings and the secret the server returns.
#pragma once

#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"

namespace Nexus::LoadBalancing {

class AuthenticationValues : public Common::Base {
public:
    using ToString::toString;

    AuthenticationValues() = default;

    Common::nByte getType() const { return mType; }
    const Common::JString& getParameters() const { return mParameters; }
    const Common::JVector<Common::nByte>& getData() const { return mData; }
    const Common::JString& getSecret() const { return mSecret; }
    const Common::JString& getUserID() const { return mUserID; }

    AuthenticationValues& setType(Common::nByte type);
    AuthenticationValues& setParameters(const Common::JString& parameters);
    AuthenticationValues& setData(const Common::JVector<Common::nByte>& data);
    AuthenticationValues& setSecret(const Common::JString& secret);
    AuthenticationValues& setUserID(const Common::JString& userID);

    // "{type parameters data userID}"; the secret is never written.
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mType = AuthenticationType::NONE;
    Common::JString mParameters;
    Common::JVector<Common::nByte> mData;
    Common::JString mSecret;
    Common::JString mUserID;
};

} // namespace Nexus::LoadBalancing
