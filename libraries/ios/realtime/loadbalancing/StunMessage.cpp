#include "libraries/ios/realtime/loadbalancing/StunMessage.h"

#include <zlib.h>

#include <cstring>

namespace Nexus::Realtime::Internal::Punchthrough {

using Common::nByte;

namespace {

constexpr std::size_t LENGTH_OFFSET = 2;
constexpr std::size_t COOKIE_OFFSET = 4;
constexpr std::size_t IPV4_BYTES = 4;
constexpr std::size_t IPV6_BYTES = 16;
constexpr std::uint16_t XOR_PORT = static_cast<std::uint16_t>(Stun::MAGIC_COOKIE >> 16);

std::uint16_t read16(const nByte* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t read32(const nByte* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

void put16(std::vector<nByte>& out, std::uint16_t value)
{
    out.push_back(static_cast<nByte>(value >> 8));
    out.push_back(static_cast<nByte>(value));
}

void put32(std::vector<nByte>& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out, static_cast<std::uint16_t>(value));
}

std::size_t padded(std::size_t length)
{
    return (length + 3) & ~static_cast<std::size_t>(3);
}

// Raises the header's length field by the attribute just appended.
void setLength(std::vector<nByte>& message)
{
    const std::size_t length = message.size() - Stun::HEADER_SIZE;
    message[LENGTH_OFFSET] = static_cast<nByte>(length >> 8);
    message[LENGTH_OFFSET + 1] = static_cast<nByte>(length);
}

// The XOR mask of an address: the cookie, then (IPv6) the transaction id.
std::array<nByte, IPV6_BYTES> maskOf(const nByte* message)
{
    std::array<nByte, IPV6_BYTES> mask {};
    for (std::size_t i = 0; i < IPV6_BYTES; ++i)
        mask[i] = message[COOKIE_OFFSET + i];
    return mask;
}

std::optional<StunAddress> readAddress(const nByte* value, std::size_t length, const nByte* xorMask)
{
    // The length is checked before any byte of the value is read: a short attribute may end the message.
    if (length != Stun::IPV4_ADDRESS_LENGTH && length != Stun::IPV6_ADDRESS_LENGTH)
        return std::nullopt;
    StunAddress address;
    address.family = value[1];
    std::size_t bytes = 0;
    if (address.family == Stun::FAMILY_IPV4 && length == Stun::IPV4_ADDRESS_LENGTH)
        bytes = IPV4_BYTES;
    else if (address.family == Stun::FAMILY_IPV6 && length == Stun::IPV6_ADDRESS_LENGTH)
        bytes = IPV6_BYTES;
    else
        return std::nullopt;
    address.port = static_cast<std::uint16_t>(read16(value + 2) ^ (xorMask ? XOR_PORT : 0));
    for (std::size_t i = 0; i < bytes; ++i)
        address.address[i] = static_cast<nByte>(value[4 + i] ^ (xorMask ? xorMask[i] : 0));
    return address;
}

} // namespace

StunAddress StunAddress::fromIPv4(const sockaddr_in& ipv4)
{
    StunAddress address;
    address.family = Stun::FAMILY_IPV4;
    address.port = ntohs(ipv4.sin_port);
    std::memcpy(address.address.data(), &ipv4.sin_addr.s_addr, IPV4_BYTES);
    return address;
}

std::optional<sockaddr_in> StunAddress::toIPv4() const
{
    if (family != Stun::FAMILY_IPV4)
        return std::nullopt;
    sockaddr_in ipv4 {};
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    std::memcpy(&ipv4.sin_addr.s_addr, address.data(), IPV4_BYTES);
    return ipv4;
}

bool StunMessage::isValid(const nByte* bytes, std::size_t size)
{
    if (!bytes || size < Stun::HEADER_SIZE || bytes[0] > 1)
        return false;
    const std::size_t end = Stun::HEADER_SIZE + read16(bytes + LENGTH_OFFSET);
    if (end > size || end % 4)
        return false;
    std::size_t position = Stun::HEADER_SIZE;
    std::size_t last = 0;
    while (position < end) {
        if (end - position < Stun::ATTRIBUTE_HEADER_SIZE)
            return false;
        last = position;
        position += padded(Stun::ATTRIBUTE_HEADER_SIZE + read16(bytes + position + 2));
    }
    if (position != end)
        return false;
    if (!last || read16(bytes + last) != Stun::Attribute::FINGERPRINT)
        return true;
    return read16(bytes + last + 2) == Stun::FINGERPRINT_LENGTH
        && read32(bytes + last + Stun::ATTRIBUTE_HEADER_SIZE) == fingerprintOf(bytes, last);
}

std::uint16_t StunMessage::typeOf(const nByte* bytes)
{
    return read16(bytes);
}

StunAttributes StunMessage::readAttributes(const nByte* bytes, std::size_t size)
{
    StunAttributes attributes;
    if (!isValid(bytes, size))
        return attributes;
    const std::array<nByte, IPV6_BYTES> mask = maskOf(bytes);
    const std::size_t end = Stun::HEADER_SIZE + read16(bytes + LENGTH_OFFSET);
    for (std::size_t position = Stun::HEADER_SIZE; position < end;) {
        const std::uint16_t type = read16(bytes + position);
        const std::size_t length = read16(bytes + position + 2);
        const nByte* value = bytes + position + Stun::ATTRIBUTE_HEADER_SIZE;
        switch (type) {
        case Stun::Attribute::MAPPED_ADDRESS:
            attributes.mapped = readAddress(value, length, nullptr);
            break;
        case Stun::Attribute::INTERNAL_ADDRESS:
            attributes.internal = readAddress(value, length, nullptr);
            break;
        case Stun::Attribute::XOR_MAPPED_ADDRESS:
            attributes.xorMapped = readAddress(value, length, mask.data());
            break;
        case Stun::Attribute::PLAYER_NUMBER:
            if (length == Stun::PLAYER_NUMBER_LENGTH)
                attributes.playerNumber = value[0];
            break;
        default:
            break;
        }
        position += padded(Stun::ATTRIBUTE_HEADER_SIZE + length);
    }
    return attributes;
}

void StunMessage::appendAddress(std::vector<nByte>& message, std::uint16_t type, const StunAddress& address)
{
    const bool ipv6 = address.family == Stun::FAMILY_IPV6;
    const bool xored = type == Stun::Attribute::XOR_MAPPED_ADDRESS;
    const std::array<nByte, IPV6_BYTES> mask = maskOf(message.data());
    put16(message, type);
    put16(message, static_cast<std::uint16_t>(ipv6 ? Stun::IPV6_ADDRESS_LENGTH : Stun::IPV4_ADDRESS_LENGTH));
    message.push_back(0);
    message.push_back(address.family);
    put16(message, static_cast<std::uint16_t>(address.port ^ (xored ? XOR_PORT : 0)));
    for (std::size_t i = 0; i < (ipv6 ? IPV6_BYTES : IPV4_BYTES); ++i)
        message.push_back(static_cast<nByte>(address.address[i] ^ (xored ? mask[i] : 0)));
    setLength(message);
}

void StunMessage::appendPlayerNumber(std::vector<nByte>& message, int playerNumber)
{
    put16(message, Stun::Attribute::PLAYER_NUMBER);
    put16(message, static_cast<std::uint16_t>(Stun::PLAYER_NUMBER_LENGTH));
    message.push_back(static_cast<nByte>(playerNumber & 0xFF));
    message.insert(message.end(), 3, nByte { 0 });
    setLength(message);
}

void StunMessage::appendFingerprint(std::vector<nByte>& message)
{
    // The length already counts the FINGERPRINT when its CRC is taken.
    const std::size_t start = message.size();
    const std::size_t length = start + Stun::ATTRIBUTE_HEADER_SIZE + Stun::FINGERPRINT_LENGTH - Stun::HEADER_SIZE;
    message[LENGTH_OFFSET] = static_cast<nByte>(length >> 8);
    message[LENGTH_OFFSET + 1] = static_cast<nByte>(length);
    const std::uint32_t crc = fingerprintOf(message.data(), start);
    put16(message, Stun::Attribute::FINGERPRINT);
    put16(message, static_cast<std::uint16_t>(Stun::FINGERPRINT_LENGTH));
    put32(message, crc);
}

std::uint32_t StunMessage::fingerprintOf(const nByte* bytes, std::size_t size)
{
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc) ^ Stun::FINGERPRINT_XOR;
}

std::vector<nByte> StunMessage::build(std::uint16_t type, const Stun::TransactionId& id,
    const sockaddr_in* internalAddress, const sockaddr_in* externalAddress, int playerNumber)
{
    std::vector<nByte> message;
    message.reserve(Stun::HEADER_SIZE + 32);
    put16(message, type);
    put16(message, 0);
    put32(message, Stun::MAGIC_COOKIE);
    message.insert(message.end(), id.begin(), id.end());
    if (type == Stun::Type::OFFER || type == Stun::Type::ANSWER) {
        if (internalAddress)
            appendAddress(message, Stun::Attribute::INTERNAL_ADDRESS, StunAddress::fromIPv4(*internalAddress));
        if (externalAddress)
            appendAddress(message, Stun::Attribute::MAPPED_ADDRESS, StunAddress::fromIPv4(*externalAddress));
    }
    if (type == Stun::Type::OFFER || type == Stun::Type::ANSWER || type == Stun::Type::PING || type == Stun::Type::PONG)
        appendPlayerNumber(message, playerNumber);
    return message;
}

} // namespace Nexus::Realtime::Internal::Punchthrough
