// EnetCommand: one command of a reliable-UDP package, its wire layout, creation defaults and the bounded reader.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <cstdint>
#include <vector>

namespace Nexus::Realtime::Internal {

namespace EnetCommandType {
inline constexpr Common::nByte CT_ACK = 1;
inline constexpr Common::nByte CT_CONNECT = 2;
inline constexpr Common::nByte CT_VERIFYCONNECT = 3;
inline constexpr Common::nByte CT_DISCONNECT = 4;
inline constexpr Common::nByte CT_PING = 5;
inline constexpr Common::nByte CT_SENDRELIABLE = 6;
inline constexpr Common::nByte CT_SENDUNRELIABLE = 7;
inline constexpr Common::nByte CT_SENDFRAGMENT = 8;
inline constexpr Common::nByte CT_SERVERTIME = 12;
} // namespace EnetCommandType

namespace EnetCommandFlag {
inline constexpr Common::nByte UNRELIABLE = 0;
inline constexpr Common::nByte RELIABLE = 1;
inline constexpr Common::nByte UNSEQUENCED = 2;
} // namespace EnetCommandFlag

namespace EnetLayout {
inline constexpr int HEADER_SIZE = 12;
inline constexpr int ACK_SIZE = 20;
inline constexpr int CONNECT_SIZE = 44;
inline constexpr int UNRELIABLE_HEADER_SIZE = 16;
inline constexpr int FRAGMENT_HEADER_SIZE = 32;
inline constexpr Common::nByte CONTROL_CHANNEL = 255;
inline constexpr Common::nByte DEFAULT_RESERVED_BYTE = 4;
inline constexpr Common::nByte RESERVED_BYTE_ABORTING = 2;
// The connect payload: MTU, window size, channel count, 0, 0 and three values the server expects.
inline constexpr int CONNECT_MTU = 1200;
inline constexpr int CONNECT_WINDOW_SIZE = 32768;
inline constexpr int CONNECT_VALUE_6 = 514;
inline constexpr int CONNECT_VALUE_7 = 136;
inline constexpr int CONNECT_VALUE_8 = 19;
// Fragment series accepted from a server.
inline constexpr int MAX_FRAGMENT_COUNT = 1024;
inline constexpr int MAX_TOTAL_LENGTH = 256 * 1024;
} // namespace EnetLayout

struct EnetCommand {
    // A command as the peer creates it: flags 1, channel 255, reserved byte 4, length 12, then by type.
    static EnetCommand create(Common::nByte type, const Common::nByte* payload, int length, int peerState);

    // Reads one command at `bytes` (`remaining` bytes left in the package). False (with `reason`
    // set) when it claims more bytes than remain or less than its type's header.
    static bool read(
        const Common::nByte* bytes, int remaining, EnetCommand& command, int& consumed, const char*& reason);
    // Appends the wire form.
    void write(std::vector<Common::nByte>& out) const;
    bool isReliable() const { return (commandFlags & EnetCommandFlag::RELIABLE) != 0; }

    Common::nByte commandType = 0;
    Common::nByte channelId = EnetLayout::CONTROL_CHANNEL;
    Common::nByte commandFlags = EnetCommandFlag::RELIABLE;
    Common::nByte reservedByte = EnetLayout::DEFAULT_RESERVED_BYTE;
    int commandLength = EnetLayout::HEADER_SIZE;
    int reliableSequenceNumber = 0;
    int unreliableSequenceNumber = 0;
    int startSequenceNumber = 0;
    int fragmentCount = 0;
    int fragmentNumber = 0;
    int totalLength = 0;
    int fragmentOffset = 0;
    int ackReceivedReliableSequenceNumber = 0;
    int ackReceivedSentTime = 0;
    // For a received verify-connect: bytes 12-13.
    unsigned short verifiedPeerId = 0;
    // Message bytes, fragment bytes or the connect payload.
    std::vector<Common::nByte> payload;
    // Sending.
    int commandSentTime = 0;
    int firstSentTime = 0;
    Common::nByte commandSentCount = 0;
    int roundTripTimeout = 0;
    // Receiving: the sentTime of the package that carried it.
    int serverSentTime = 0;
};

// Big-endian helpers of the reliable-UDP layouts.
inline int readInt32(const Common::nByte* bytes)
{
    return static_cast<int>((static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3]);
}
inline void appendInt32(std::vector<Common::nByte>& out, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<Common::nByte>(bits >> 24));
    out.push_back(static_cast<Common::nByte>(bits >> 16));
    out.push_back(static_cast<Common::nByte>(bits >> 8));
    out.push_back(static_cast<Common::nByte>(bits));
}
inline void writeInt32(Common::nByte* bytes, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    bytes[0] = static_cast<Common::nByte>(bits >> 24);
    bytes[1] = static_cast<Common::nByte>(bits >> 16);
    bytes[2] = static_cast<Common::nByte>(bits >> 8);
    bytes[3] = static_cast<Common::nByte>(bits);
}

// CRC-32 of the packages: reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, no final
// inversion; 0xFFFFFFFF for a length of zero or less.
std::uint32_t packageCrc(const Common::nByte* bytes, int length);

} // namespace Nexus::Realtime::Internal
