/*
 * Adds up the byte counters on demand and writes the totals as text; no total is stored, so each
 * call reflects the counters of that moment.
 */
#include "libraries/ios/realtime/peer/TrafficStats.h"

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::Realtime {

int TrafficStats::getTotalCommandBytes() const
{
    return value(mReliableCommandBytes + mUnreliableCommandBytes + mFragmentCommandBytes + mControlCommandBytes);
}

int TrafficStats::getTotalPacketBytes() const
{
    // With 100 command bytes, 3 packages and a header size of 12 this gives 136.
    return value(static_cast<std::uint32_t>(getTotalCommandBytes()) + mTotalPacketCount * mPackageHeaderSize);
}

// Appends to `retStr` without clearing it.
Common::JString& TrafficStats::toString(Common::JString& retStr, bool) const
{
    retStr += L"TotalPacketBytes: ";
    retStr += getTotalPacketBytes();
    retStr += L" TotalCommandBytes: ";
    retStr += getTotalCommandBytes();
    retStr += L" TotalPacketCount: ";
    retStr += getTotalPacketCount();
    retStr += L" TotalCommandsInPackets: ";
    retStr += getTotalCommandsInPackets();
    return retStr;
}

} // namespace Nexus::Realtime
