#include "libraries/ios/realtime/peer/EnetCommand.h"

#include <array>

namespace Nexus::Realtime::Internal {

using Common::nByte;

namespace {
constexpr int CONNECTED_STATE = 3;
constexpr int ABORTING_STATE = 6;
constexpr std::uint32_t CRC_POLYNOMIAL = 0xEDB88320u;
constexpr std::uint32_t CRC_INITIAL = 0xFFFFFFFFu;

const std::array<std::uint32_t, 256>& crcTable()
{
    // Built once per process (the initialisation of a function-local static is thread-safe).
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ CRC_POLYNOMIAL : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}
} // namespace

std::uint32_t packageCrc(const nByte* bytes, int length)
{
    std::uint32_t crc = CRC_INITIAL;
    if (!bytes || length <= 0)
        return crc;
    const auto& table = crcTable();
    for (int i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

EnetCommand EnetCommand::create(nByte type, const nByte* payload, int length, int peerState)
{
    EnetCommand command;
    command.commandType = type;
    switch (type) {
    case EnetCommandType::CT_ACK:
        command.commandLength = EnetLayout::ACK_SIZE;
        command.commandFlags = EnetCommandFlag::UNRELIABLE;
        break;
    case EnetCommandType::CT_CONNECT: {
        command.commandLength = EnetLayout::CONNECT_SIZE;
        for (int value : { EnetLayout::CONNECT_MTU, EnetLayout::CONNECT_WINDOW_SIZE, length, 0, 0,
                 EnetLayout::CONNECT_VALUE_6, EnetLayout::CONNECT_VALUE_7, EnetLayout::CONNECT_VALUE_8 })
            appendInt32(command.payload, value);
        return command;
    }
    case EnetCommandType::CT_DISCONNECT:
        if (peerState != CONNECTED_STATE) {
            command.commandFlags = EnetCommandFlag::UNSEQUENCED;
            if (peerState == ABORTING_STATE)
                command.reservedByte = EnetLayout::RESERVED_BYTE_ABORTING;
        }
        break;
    case EnetCommandType::CT_SENDRELIABLE:
        command.commandLength = length + EnetLayout::HEADER_SIZE;
        command.channelId = 0;
        break;
    case EnetCommandType::CT_SENDUNRELIABLE:
        command.commandLength = length + EnetLayout::UNRELIABLE_HEADER_SIZE;
        command.commandFlags = EnetCommandFlag::UNRELIABLE;
        command.channelId = 0;
        break;
    case EnetCommandType::CT_SENDFRAGMENT:
        command.commandLength = length + EnetLayout::FRAGMENT_HEADER_SIZE;
        command.channelId = 0;
        break;
    default:
        break;
    }
    if (payload && length > 0 && type != EnetCommandType::CT_CONNECT)
        command.payload.assign(payload, payload + length);
    return command;
}

void EnetCommand::write(std::vector<nByte>& out) const
{
    out.push_back(commandType);
    out.push_back(channelId);
    out.push_back(commandFlags);
    out.push_back(reservedByte);
    appendInt32(out, commandLength);
    appendInt32(out, reliableSequenceNumber);
    switch (commandType) {
    case EnetCommandType::CT_ACK:
        appendInt32(out, ackReceivedReliableSequenceNumber);
        appendInt32(out, ackReceivedSentTime);
        return;
    case EnetCommandType::CT_SENDUNRELIABLE:
        appendInt32(out, unreliableSequenceNumber);
        break;
    case EnetCommandType::CT_SENDFRAGMENT:
        for (int value : { startSequenceNumber, fragmentCount, fragmentNumber, totalLength, fragmentOffset })
            appendInt32(out, value);
        break;
    default:
        break;
    }
    out.insert(out.end(), payload.begin(), payload.end());
}

bool EnetCommand::read(const nByte* bytes, int remaining, EnetCommand& command, int& consumed, const char*& reason)
{
    if (remaining < EnetLayout::HEADER_SIZE) {
        reason = "command header cut off";
        return false;
    }
    command = EnetCommand();
    command.commandType = bytes[0];
    command.channelId = bytes[1];
    command.commandFlags = bytes[2];
    command.reservedByte = bytes[3];
    command.commandLength = readInt32(bytes + 4);
    command.reliableSequenceNumber = readInt32(bytes + 8);
    int size = EnetLayout::HEADER_SIZE;
    int header = EnetLayout::HEADER_SIZE;
    switch (command.commandType) {
    case EnetCommandType::CT_ACK:
        size = EnetLayout::ACK_SIZE;
        break;
    case EnetCommandType::CT_VERIFYCONNECT:
        size = EnetLayout::CONNECT_SIZE;
        break;
    case EnetCommandType::CT_SENDRELIABLE:
    case EnetCommandType::CT_SENDUNRELIABLE:
    case EnetCommandType::CT_SENDFRAGMENT:
        header = command.commandType == EnetCommandType::CT_SENDRELIABLE ? EnetLayout::HEADER_SIZE
            : command.commandType == EnetCommandType::CT_SENDUNRELIABLE  ? EnetLayout::UNRELIABLE_HEADER_SIZE
                                                                         : EnetLayout::FRAGMENT_HEADER_SIZE;
        if (command.commandLength < header) {
            reason = "commandLength below its type's header";
            return false;
        }
        size = command.commandLength;
        break;
    default:
        break;
    }
    if (size > remaining) {
        reason = "command claims more bytes than remain";
        return false;
    }
    switch (command.commandType) {
    case EnetCommandType::CT_ACK:
        command.ackReceivedReliableSequenceNumber = readInt32(bytes + 12);
        command.ackReceivedSentTime = readInt32(bytes + 16);
        break;
    case EnetCommandType::CT_VERIFYCONNECT:
        command.verifiedPeerId = static_cast<unsigned short>((bytes[12] << 8) | bytes[13]);
        break;
    case EnetCommandType::CT_SENDUNRELIABLE:
        command.unreliableSequenceNumber = readInt32(bytes + 12);
        break;
    case EnetCommandType::CT_SENDFRAGMENT:
        command.startSequenceNumber = readInt32(bytes + 12);
        command.fragmentCount = readInt32(bytes + 16);
        command.fragmentNumber = readInt32(bytes + 20);
        command.totalLength = readInt32(bytes + 24);
        command.fragmentOffset = readInt32(bytes + 28);
        break;
    default:
        break;
    }
    if (command.commandType >= EnetCommandType::CT_SENDRELIABLE
        && command.commandType <= EnetCommandType::CT_SENDFRAGMENT)
        command.payload.assign(bytes + header, bytes + size);
    consumed = size;
    return true;
}

} // namespace Nexus::Realtime::Internal
