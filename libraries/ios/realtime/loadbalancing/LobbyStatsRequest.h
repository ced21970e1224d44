// LobbyStatsRequest: one lobby asked for in the lobby-statistics operation.
#pragma once

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::LoadBalancing {

class LobbyStatsRequest : public Common::Base {
public:
    using ToString::toString;

    explicit LobbyStatsRequest(const Common::JString& name = Common::JString(), Common::nByte type = 0)
        : mName(name)
        , mType(type)
    {
    }

    const Common::JString& getName() const { return mName; }
    Common::nByte getType() const { return mType; }
    bool operator==(const LobbyStatsRequest& other) const { return mName == other.mName && mType == other.mType; }

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::JString mName;
    Common::nByte mType;
};

} // namespace Nexus::LoadBalancing
