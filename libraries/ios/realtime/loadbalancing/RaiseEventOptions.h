// RaiseEventOptions: where and how a raised event goes (channel, caching, targets, groups, web flags, cache slice).
#pragma once

#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/loadbalancing/WebFlags.h"

namespace Nexus::LoadBalancing {

class RaiseEventOptions : public Common::Base {
public:
    using ToString::toString;

    explicit RaiseEventOptions(Common::nByte channelID = 0, Common::nByte eventCaching = 0,
        const int* targetPlayers = nullptr, short numTargetPlayers = 0, Common::nByte receiverGroup = 0,
        Common::nByte interestGroup = 0, const WebFlags& webFlags = WebFlags(), int cacheSliceIndex = 0);

    Common::nByte getChannelID() const { return mChannelID; }
    Common::nByte getEventCaching() const { return mEventCaching; }
    // Null when no target is set.
    const int* getTargetPlayers() const { return mTargetPlayers.getSize() ? mTargetPlayers.begin() : nullptr; }
    short getNumTargetPlayers() const { return static_cast<short>(mTargetPlayers.getSize()); }
    Common::nByte getReceiverGroup() const { return mReceiverGroup; }
    Common::nByte getInterestGroup() const { return mInterestGroup; }
    const WebFlags& getWebFlags() const { return mWebFlags; }
    int getCacheSliceIndex() const { return mCacheSliceIndex; }

    RaiseEventOptions& setTargetPlayers(const int* targetPlayers, short numTargetPlayers);

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mChannelID;
    Common::nByte mEventCaching;
    Common::JVector<int> mTargetPlayers;
    Common::nByte mReceiverGroup;
    Common::nByte mInterestGroup;
    WebFlags mWebFlags;
    int mCacheSliceIndex;
};

} // namespace Nexus::LoadBalancing
