// LobbyStatsResponse: one lobby's statistics (name, type, peers, rooms).
#pragma once

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::LoadBalancing {

class LobbyStatsResponse : public Common::Base {
public:
    using ToString::toString;

    explicit LobbyStatsResponse(
        const Common::JString& name = Common::JString(), Common::nByte type = 0, int peerCount = 0, int roomCount = 0)
        : mName(name)
        , mType(type)
        , mPeerCount(peerCount)
        , mRoomCount(roomCount)
    {
    }

    const Common::JString& getName() const { return mName; }
    Common::nByte getType() const { return mType; }
    int getPeerCount() const { return mPeerCount; }
    int getRoomCount() const { return mRoomCount; }
    bool operator==(const LobbyStatsResponse& other) const
    {
        return mName == other.mName && mType == other.mType && mPeerCount == other.mPeerCount
            && mRoomCount == other.mRoomCount;
    }

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::JString mName;
    Common::nByte mType;
    int mPeerCount;
    int mRoomCount;
};

} // namespace Nexus::LoadBalancing
