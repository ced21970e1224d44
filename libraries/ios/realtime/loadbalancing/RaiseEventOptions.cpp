#include "libraries/ios/realtime/loadbalancing/RaiseEventOptions.h"

namespace Nexus::LoadBalancing {

RaiseEventOptions::RaiseEventOptions(Common::nByte channelID, Common::nByte eventCaching, const int* targetPlayers,
    short numTargetPlayers, Common::nByte receiverGroup, Common::nByte interestGroup, const WebFlags& webFlags,
    int cacheSliceIndex)
    : mChannelID(channelID)
    , mEventCaching(eventCaching)
    , mReceiverGroup(receiverGroup)
    , mInterestGroup(interestGroup)
    , mWebFlags(webFlags)
    , mCacheSliceIndex(cacheSliceIndex)
{
    setTargetPlayers(targetPlayers, numTargetPlayers);
}

RaiseEventOptions& RaiseEventOptions::setTargetPlayers(const int* targetPlayers, short numTargetPlayers)
{
    mTargetPlayers = Common::JVector<int>(0, 1);
    if (!targetPlayers || numTargetPlayers <= 0)
        return *this;
    mTargetPlayers.ensureCapacity(static_cast<unsigned int>(numTargetPlayers));
    for (short i = 0; i < numTargetPlayers; ++i)
        mTargetPlayers.addElement(targetPlayers[i]);
    return *this;
}

Common::JString& RaiseEventOptions::toString(Common::JString& retStr, bool withTypes) const
{
    retStr += L"{channelID=";
    retStr += mChannelID;
    retStr += L", eventCaching=";
    retStr += mEventCaching;
    retStr += L", targetPlayers=[";
    for (unsigned int i = 0; i < mTargetPlayers.getSize(); ++i) {
        if (i)
            retStr += L", ";
        retStr += mTargetPlayers.getElementAt(i);
    }
    retStr += L"], receiverGroup=";
    retStr += mReceiverGroup;
    retStr += L", interestGroup";
    retStr += mInterestGroup;
    retStr += L", webFlags=";
    mWebFlags.toString(retStr, withTypes);
    retStr += L", cacheSliceIndex";
    retStr += mCacheSliceIndex;
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
