// TrafficStats and TrafficStatsCounter: package, command and byte counts of one direction of a peer's traffic.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

#include <cstdint>

namespace Nexus::Realtime {

// All counters are 32-bit and wrap (they are counted in unsigned arithmetic, read as int).
class TrafficStats : public Common::Base {
public:
    using ToString::toString;

    // With the default size of 0, the total packet bytes equal the total command bytes.
    explicit TrafficStats(int packageHeaderSize = 0)
        : mPackageHeaderSize(static_cast<std::uint32_t>(packageHeaderSize))
    {
    }

    int getPackageHeaderSize() const { return value(mPackageHeaderSize); }
    int getReliableCommandCount() const { return value(mReliableCommandCount); }
    int getReliableCommandBytes() const { return value(mReliableCommandBytes); }
    int getUnreliableCommandCount() const { return value(mUnreliableCommandCount); }
    int getUnreliableCommandBytes() const { return value(mUnreliableCommandBytes); }
    int getFragmentCommandCount() const { return value(mFragmentCommandCount); }
    int getFragmentCommandBytes() const { return value(mFragmentCommandBytes); }
    int getControlCommandCount() const { return value(mControlCommandCount); }
    int getControlCommandBytes() const { return value(mControlCommandBytes); }
    // Counts packages, not commands; this is the factor for the header bytes in
    // getTotalPacketBytes().
    int getTotalPacketCount() const { return value(mTotalPacketCount); }
    int getTotalCommandsInPackets() const { return value(mTotalCommandsInPackets); }
    int getTimestampOfLastAck() const { return value(mTimestampOfLastAck); }
    int getTimestampOfLastReliableCommand() const { return value(mTimestampOfLastReliableCommand); }
    // The four command byte counts.
    int getTotalCommandBytes() const;
    // The command bytes plus a package header per package.
    int getTotalPacketBytes() const;

    // "TotalPacketBytes: .. TotalCommandBytes: .. TotalPacketCount: .. TotalCommandsInPackets: .."
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

protected:
    // A counter past 2147483647 reads as negative: one more gives -2147483648. Differences between
    // two readings stay right if taken in unsigned arithmetic.
    static int value(std::uint32_t counter) { return static_cast<int>(counter); }

    // Fixed at construction and kept unsigned, so that multiplying it by the package count wraps
    // like the counters do.
    std::uint32_t mPackageHeaderSize;
    std::uint32_t mReliableCommandCount = 0;
    std::uint32_t mReliableCommandBytes = 0;
    std::uint32_t mUnreliableCommandCount = 0;
    std::uint32_t mUnreliableCommandBytes = 0;
    // Fragments have their own pair of counters. A fragment counted as a reliable command too
    // would enter the total command bytes twice.
    std::uint32_t mFragmentCommandCount = 0;
    std::uint32_t mFragmentCommandBytes = 0;
    std::uint32_t mControlCommandCount = 0;
    std::uint32_t mControlCommandBytes = 0;
    std::uint32_t mTotalPacketCount = 0;
    // Kept separately from the four command counts; nothing here makes their sum agree with it, so
    // a transport has to report both.
    std::uint32_t mTotalCommandsInPackets = 0;
    // The timestamps hold the bits of an int time, which value() restores unchanged, negative
    // times included. They are 0 until first set.
    std::uint32_t mTimestampOfLastAck = 0;
    std::uint32_t mTimestampOfLastReliableCommand = 0;
};

namespace Internal {

// The writers the transports count through.
class TrafficStatsCounter : public TrafficStats {
public:
    using TrafficStats::TrafficStats;

    // `bytes` should include the command's own header, as it goes straight into the total. TPeer
    // passes whole outgoing frames, so a body of 20 bytes counts as 27.
    void countReliableCommand(int bytes) { add(mReliableCommandCount, mReliableCommandBytes, bytes); }
    void countUnreliableCommand(int bytes) { add(mUnreliableCommandCount, mUnreliableCommandBytes, bytes); }
    void countFragmentCommand(int bytes) { add(mFragmentCommandCount, mFragmentCommandBytes, bytes); }
    void countControlCommand(int bytes) { add(mControlCommandCount, mControlCommandBytes, bytes); }
    // Adds no bytes: package headers enter only when getTotalPacketBytes() computes the total.
    void countPackage() { ++mTotalPacketCount; }
    // Takes the number of commands in one go, so a package with 3 frames needs one call with 3.
    void addCommandsInPackets(int commands) { mTotalCommandsInPackets += static_cast<std::uint32_t>(commands); }
    void setTimestampOfLastAck(int time) { mTimestampOfLastAck = static_cast<std::uint32_t>(time); }
    void setTimestampOfLastReliableCommand(int time)
    {
        mTimestampOfLastReliableCommand = static_cast<std::uint32_t>(time);
    }

private:
    // Raises a count and its byte total together, so the two cannot drift apart. The unsigned sum
    // makes overflow wrap instead of being undefined.
    static void add(std::uint32_t& count, std::uint32_t& total, int bytes)
    {
        ++count;
        total += static_cast<std::uint32_t>(bytes);
    }
};

} // namespace Internal
} // namespace Nexus::Realtime
