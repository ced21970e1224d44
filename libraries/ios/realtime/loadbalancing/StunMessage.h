// StunMessage: the punch-through messages in the STUN layout: their codes, validity, attribute reading and building.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Nexus::Realtime::Internal::Punchthrough {

namespace Stun {
inline constexpr std::size_t HEADER_SIZE = 20;
inline constexpr std::uint32_t MAGIC_COOKIE = 0x2112A442;
inline constexpr std::uint32_t FINGERPRINT_XOR = 0x5354554E;
inline constexpr std::size_t TRANSACTION_ID_SIZE = 12;
inline constexpr std::size_t TRANSACTION_ID_OFFSET = 8;
inline constexpr std::size_t ATTRIBUTE_HEADER_SIZE = 4;
inline constexpr std::size_t IPV4_ADDRESS_LENGTH = 8;
inline constexpr std::size_t IPV6_ADDRESS_LENGTH = 20;
inline constexpr std::size_t PLAYER_NUMBER_LENGTH = 4;
inline constexpr std::size_t FINGERPRINT_LENGTH = 4;
inline constexpr Common::nByte FAMILY_IPV4 = 1;
inline constexpr Common::nByte FAMILY_IPV6 = 2;
// A user-data message starts with this byte, which no STUN message does.
inline constexpr Common::nByte USER_DATA = 3;

namespace Type {
inline constexpr std::uint16_t BINDING_REQUEST = 0x0001;
inline constexpr std::uint16_t BINDING_RESPONSE = 0x0101;
inline constexpr std::uint16_t OFFER = 0x000A;
inline constexpr std::uint16_t ANSWER = 0x010A;
inline constexpr std::uint16_t PING = 0x000C;
inline constexpr std::uint16_t PONG = 0x010C;
} // namespace Type

namespace Attribute {
inline constexpr std::uint16_t MAPPED_ADDRESS = 0x0001;
inline constexpr std::uint16_t XOR_MAPPED_ADDRESS = 0x0020;
inline constexpr std::uint16_t PLAYER_NUMBER = 0x002A;
inline constexpr std::uint16_t INTERNAL_ADDRESS = 0x802C;
inline constexpr std::uint16_t FINGERPRINT = 0x8028;
} // namespace Attribute

using TransactionId = std::array<Common::nByte, TRANSACTION_ID_SIZE>;
inline constexpr TransactionId BINDING_REQUEST_ID = { 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3 };
// OFFER, PING and PONG share one id.
inline constexpr TransactionId OFFER_ID = { 1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 2, 3 };
inline constexpr TransactionId ANSWER_ID = { 3, 3, 3, 2, 2, 2, 1, 1, 1, 3, 2, 1 };
} // namespace Stun

// An address attribute's value: family, port and address bytes (4 for IPv4, 16 for IPv6), all in network order.
struct StunAddress {
    Common::nByte family = Stun::FAMILY_IPV4;
    std::uint16_t port = 0;
    std::array<Common::nByte, 16> address {};

    static StunAddress fromIPv4(const sockaddr_in& address);
    // Null for an IPv6 address: the punch-through speaks IPv4 only.
    std::optional<sockaddr_in> toIPv4() const;
};

// What a punch message said: absent attributes stay empty, the player number -1.
struct StunAttributes {
    std::optional<StunAddress> mapped;
    std::optional<StunAddress> internal;
    std::optional<StunAddress> xorMapped;
    int playerNumber = -1;
};

class StunMessage {
public:
    // The header fields, the attribute stepping and, when the last attribute is FINGERPRINT, its CRC.
    static bool isValid(const Common::nByte* bytes, std::size_t size);
    // The type of a message that is valid.
    static std::uint16_t typeOf(const Common::nByte* bytes);
    // The attributes of a valid message. An address counts only when its length fits its family, the player number
    // only with length 4; other attributes and misfits are skipped.
    static StunAttributes readAttributes(const Common::nByte* bytes, std::size_t size);

    // The header, then for OFFER and ANSWER the internal and the external address, then for OFFER, ANSWER, PING and
    // PONG the player number.
    static std::vector<Common::nByte> build(std::uint16_t type, const Stun::TransactionId& id,
        const sockaddr_in* internalAddress, const sockaddr_in* externalAddress, int playerNumber);

    // Appends an address attribute; XOR-MAPPED-ADDRESS is XORed with the cookie (and, for IPv6, the transaction id).
    static void appendAddress(std::vector<Common::nByte>& message, std::uint16_t type, const StunAddress& address);
    static void appendPlayerNumber(std::vector<Common::nByte>& message, int playerNumber);
    static void appendFingerprint(std::vector<Common::nByte>& message);

    // The CRC of a FINGERPRINT over `size` bytes.
    static std::uint32_t fingerprintOf(const Common::nByte* bytes, std::size_t size);
};

} // namespace Nexus::Realtime::Internal::Punchthrough
