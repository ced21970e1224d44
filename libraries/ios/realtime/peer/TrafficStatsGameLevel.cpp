/*
 * Writes the game level byte counts and timing figures as text, and measures the longest gaps
 * between calls of send and dispatch. The counter class updates the values that the two text
 * methods read.
 */
#include "libraries/ios/realtime/peer/TrafficStatsGameLevel.h"

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::Realtime {

Common::JString& TrafficStatsGameLevel::toString(Common::JString& retStr, bool) const
{
    retStr += L"OperationByteCount: ";
    retStr += getOperationByteCount();
    retStr += L" ResultByteCount: ";
    retStr += getResultByteCount();
    retStr += L" EventByteCount: ";
    retStr += getEventByteCount();
    return retStr;
}

Common::JString TrafficStatsGameLevel::toStringVitalStats() const
{
    Common::JString text(L"Longest delta between Send: ");
    text += getLongestDeltaBetweenSending();
    text += L"ms Dispatch: ";
    text += getLongestDeltaBetweenDispatching();
    text += L"ms. Longest callback OnEv: ";
    text += static_cast<int>(mLongestEventCallbackCode);
    text += L"=";
    text += getLongestEventCallback();
    text += L"ms OnResp: ";
    text += static_cast<int>(mLongestOpResponseCallbackOpCode);
    text += L"=";
    text += getLongestOpResponseCallback();
    text += L"ms. Calls of Send: ";
    text += getSendOutgoingCommandsCalls();
    text += L" Dispatch: ";
    text += getDispatchIncomingCommandsCalls();
    text += L".";
    return text;
}

namespace Internal {

// The timestamps are cleared with the maxima, otherwise the first call afterwards would measure a
// gap reaching back before the reset. Call counts and byte counts are kept.
void TrafficStatsGameLevelCounter::resetMaximumCounters()
{
    mLongestDeltaBetweenDispatching = 0;
    mLongestDeltaBetweenSending = 0;
    mLongestEventCallback = 0;
    mLongestEventCallbackCode = 0;
    mLongestOpResponseCallback = 0;
    mLongestOpResponseCallbackOpCode = 0;
    mTimestampOfLastDispatch = 0;
    mTimestampOfLastSend = 0;
}

void TrafficStatsGameLevelCounter::call(
    std::uint32_t& previous, std::uint32_t& longestGap, std::uint32_t& calls, int now)
{
    // 0 stands for no earlier call, so the first one is counted without a gap.
    if (previous != 0) {
        // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32. A clock that
        // steps back gives a negative gap, which never becomes the maximum.
        const auto gap = static_cast<int>(static_cast<std::uint32_t>(now) - previous);
        if (gap > static_cast<int>(longestGap))
            longestGap = static_cast<std::uint32_t>(gap);
    }
    ++calls;
    previous = static_cast<std::uint32_t>(now);
}

} // namespace Internal
} // namespace Nexus::Realtime
