// TrafficStatsGameLevel and TrafficStatsGameLevelCounter: operation, result and event bytes, slowest callbacks and
// longest service gaps of a peer.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"
#include "libraries/ios/realtime/common/Types.h"

#include <cstdint>

namespace Nexus::Realtime {

// All counters are 32-bit and wrap (unsigned arithmetic, read as int).
class TrafficStatsGameLevel : public Common::Base {
public:
    using ToString::toString;

    int getOperationByteCount() const { return value(mOperationByteCount); }
    int getOperationCount() const { return value(mOperationCount); }
    int getResultByteCount() const { return value(mResultByteCount); }
    int getResultCount() const { return value(mResultCount); }
    int getEventByteCount() const { return value(mEventByteCount); }
    int getEventCount() const { return value(mEventCount); }
    int getLongestOpResponseCallback() const { return value(mLongestOpResponseCallback); }
    Common::nByte getLongestOpResponseCallbackOpCode() const { return mLongestOpResponseCallbackOpCode; }
    int getLongestEventCallback() const { return value(mLongestEventCallback); }
    Common::nByte getLongestEventCallbackCode() const { return mLongestEventCallbackCode; }
    int getLongestDeltaBetweenDispatching() const { return value(mLongestDeltaBetweenDispatching); }
    int getLongestDeltaBetweenSending() const { return value(mLongestDeltaBetweenSending); }
    int getDispatchIncomingCommandsCalls() const { return value(mDispatchIncomingCommandsCalls); }
    int getSendOutgoingCommandsCalls() const { return value(mSendOutgoingCommandsCalls); }

    // "OperationByteCount: .. ResultByteCount: .. EventByteCount: .."
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    // "Longest delta between Send: ..ms Dispatch: ..ms. Longest callback OnEv: ..."
    virtual Common::JString toStringVitalStats() const;

protected:
    static int value(std::uint32_t counter) { return static_cast<int>(counter); }

    std::uint32_t mTimestampOfLastDispatch = 0;
    std::uint32_t mTimestampOfLastSend = 0;
    std::uint32_t mOperationByteCount = 0;
    std::uint32_t mOperationCount = 0;
    std::uint32_t mResultByteCount = 0;
    std::uint32_t mResultCount = 0;
    std::uint32_t mEventByteCount = 0;
    std::uint32_t mEventCount = 0;
    std::uint32_t mLongestOpResponseCallback = 0;
    Common::nByte mLongestOpResponseCallbackOpCode = 0;
    std::uint32_t mLongestEventCallback = 0;
    Common::nByte mLongestEventCallbackCode = 0;
    std::uint32_t mLongestDeltaBetweenDispatching = 0;
    std::uint32_t mLongestDeltaBetweenSending = 0;
    std::uint32_t mDispatchIncomingCommandsCalls = 0;
    std::uint32_t mSendOutgoingCommandsCalls = 0;
};

namespace Internal {

class TrafficStatsGameLevelCounter : public TrafficStatsGameLevel {
public:
    void countOperation(int bytes) { add(mOperationCount, mOperationByteCount, bytes); }
    void countResult(int bytes) { add(mResultCount, mResultByteCount, bytes); }
    void countEvent(int bytes) { add(mEventCount, mEventByteCount, bytes); }
    // A longer time than the longest so far replaces it with its code; an equal one does not.
    void timeForResponseCallback(Common::nByte operationCode, int ms)
    {
        longest(mLongestOpResponseCallback, mLongestOpResponseCallbackOpCode, operationCode, ms);
    }
    void timeForEventCallback(Common::nByte code, int ms)
    {
        longest(mLongestEventCallback, mLongestEventCallbackCode, code, ms);
    }
    // One call at `now`: the gap since the previous call (when there was one) may become the longest.
    void dispatchIncomingCommandsCalled(int now)
    {
        call(mTimestampOfLastDispatch, mLongestDeltaBetweenDispatching, mDispatchIncomingCommandsCalls, now);
    }
    void sendOutgoingCommandsCalled(int now)
    {
        call(mTimestampOfLastSend, mLongestDeltaBetweenSending, mSendOutgoingCommandsCalls, now);
    }
    // Clears the longest gaps, the longest callbacks with their codes and both timestamps.
    void resetMaximumCounters();

private:
    static void add(std::uint32_t& count, std::uint32_t& total, int bytes)
    {
        ++count;
        total += static_cast<std::uint32_t>(bytes);
    }
    static void longest(std::uint32_t& longestMs, Common::nByte& longestCode, Common::nByte code, int ms)
    {
        if (ms > static_cast<int>(longestMs)) {
            longestMs = static_cast<std::uint32_t>(ms);
            longestCode = code;
        }
    }
    static void call(std::uint32_t& previous, std::uint32_t& longestGap, std::uint32_t& calls, int now);
};

} // namespace Internal
} // namespace Nexus::Realtime
