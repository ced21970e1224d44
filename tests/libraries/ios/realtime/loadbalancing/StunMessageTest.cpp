/*
 * Checks building, validating and reading of STUN messages at the level of single bytes. The tests
 * start from a bare 20-byte binding request or from build(), append or change bytes, and then ask
 * isValid() and readAttributes() for their verdict. Byte 3, the low byte of the length field, has
 * to be kept in step by hand wherever a test adds attributes itself. Validity and reading are
 * separate matters: a valid message may hold attributes that the reader skips.
 */
#include "libraries/ios/realtime/loadbalancing/StunMessage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

using namespace Nexus::Realtime::Internal::Punchthrough;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Takes the port in host order and stores it in network order, as the socket structure requires.
sockaddr_in ipv4(const char* ip, std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, ip, &address.sin_addr);
    address.sin_port = htons(port);
    return address;
}

// Type 0x0001, length 0, the STUN magic cookie and a 12-byte transaction ID. The length field
// doesn't count these 20 header bytes.
Bytes bindingRequest()
{
    return { 0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3 };
}

// A binding request with a FINGERPRINT whose CRC (zlib's crc32 of the bytes before it, XOR 0x5354554E) is given.
Bytes withFingerprint(bool correct)
{
    Bytes message = bindingRequest();
    // The attribute adds 8 bytes, 4 of header and 4 of value. The length must be set before the
    // CRC is taken, because the checksum covers the header as well.
    message[3] = 8;
    const std::uint32_t crc
        = static_cast<std::uint32_t>(crc32(0L, message.data(), static_cast<uInt>(message.size()))) ^ 0x5354554Eu;
    // Turning one bit leaves the layout correct, so only the checksum can be the reason for a
    // refusal.
    const std::uint32_t value = correct ? crc : crc ^ 1u;
    // The value is written with its highest byte first.
    const Bytes attribute
        = { 0x80, 0x28, 0x00, 0x04, static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
              static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
    message.insert(message.end(), attribute.begin(), attribute.end());
    return message;
}

} // namespace

TEST(StunMessage, ValidityFollowsTheHeaderTheAttributeSteppingAndTheFingerprint)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    Bytes firstByteTwo = bindingRequest();
    firstByteTwo[0] = 2;
    Bytes lengthSix = bindingRequest();
    lengthSix[3] = 6;
    // 20 + 6 bytes are really there, so the length agrees with the size and the refusal must come
    // from the 6 itself, which is not a multiple of four.
    lengthSix.resize(26, 0);
    Bytes lengthBeyondTheBytes = bindingRequest();
    // Announces 8 bytes after the header, but there are none.
    lengthBeyondTheBytes[3] = 8;
    Bytes attributeOverrunningTheLength = bindingRequest();
    attributeOverrunningTheLength[3] = 8;
    // The attribute claims 8 value bytes. Of the 8 announced bytes its own header takes 4, so only
    // 4 are left.
    attributeOverrunningTheLength.insert(attributeOverrunningTheLength.end(), { 0x00, 0x2A, 0x00, 0x08, 7, 0, 0, 0 });
    const Bytes request = bindingRequest();
    // 19 bytes, one short of a header.
    const Bytes shortOne(request.begin(), request.begin() + 19);
    Bytes trailingBytesIgnored = bindingRequest();
    // The length still says 0, so the extra byte lies outside the message and does no harm.
    trailingBytesIgnored.push_back(0xFF);
    const Case cases[] = {
        { "binding request", bindingRequest(), true },
        { "first byte 2", firstByteTwo, false },
        { "length 6", lengthSix, false },
        { "length beyond the bytes", lengthBeyondTheBytes, false },
        { "attribute overrunning the length", attributeOverrunningTheLength, false },
        { "fingerprint right", withFingerprint(true), true },
        { "fingerprint wrong", withFingerprint(false), false },
        { "bytes after the length", trailingBytesIgnored, true },
        { "shorter than a header", shortOne, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StunMessage::isValid(c.bytes.data(), c.bytes.size()), c.valid) << c.name;
}

TEST(StunMessage, AnOfferForPlayerSevenIsTheFiftyTwoBytesOfItsLayout)
{
    const sockaddr_in local = ipv4("10.0.0.2", 50000);
    const sockaddr_in external = ipv4("203.0.113.5", 61000);
    // 20 header bytes, two addresses of 12 and a player number of 8 make 52, and the length field
    // holds 0x20, or 32. Port 50000 appears as C3 50, high byte first, while player number 7 is
    // stored low byte first as 07 00 00 00.
    const Bytes expected
        = { 0x00, 0x0A, 0x00, 0x20, 0x21, 0x12, 0xA4, 0x42, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x01,
              0x02, 0x03, 0x80, 0x2C, 0x00, 0x08, 0x00, 0x01, 0xC3, 0x50, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
              0x08, 0x00, 0x01, 0xEE, 0x48, 0xCB, 0x00, 0x71, 0x05, 0x00, 0x2A, 0x00, 0x04, 0x07, 0x00, 0x00, 0x00 };
    const Bytes offer = StunMessage::build(Stun::Type::OFFER, Stun::OFFER_ID, &local, &external, 7);
    EXPECT_EQ(offer, expected);
    // Reads the built bytes back, so writer and reader are checked against each other as well as
    // against the literal.
    const StunAttributes attributes = StunMessage::readAttributes(offer.data(), offer.size());
    EXPECT_EQ(attributes.playerNumber, 7);
    ASSERT_TRUE(attributes.internal && attributes.mapped);
    EXPECT_EQ(attributes.internal->toIPv4()->sin_port, htons(50000));
    EXPECT_EQ(attributes.mapped->toIPv4()->sin_addr.s_addr, external.sin_addr.s_addr);
}

TEST(StunMessage, PingAndPongCarryOnlyThePlayerNumber)
{
    const Bytes ping = StunMessage::build(Stun::Type::PING, Stun::OFFER_ID, nullptr, nullptr, 3);
    // 20 header bytes plus 8 for the player number.
    EXPECT_EQ(ping.size(), 28u);
    // A binding request leaves out the player number even though 3 is passed, so the bare header
    // comes back.
    EXPECT_EQ(StunMessage::build(Stun::Type::BINDING_REQUEST, Stun::BINDING_REQUEST_ID, nullptr, nullptr, 3),
        bindingRequest());
}

TEST(StunMessage, AddressesWhoseLengthDoesNotFitTheirFamilyAndShortPlayerNumbersAreSkipped)
{
    Bytes message = bindingRequest();
    // MAPPED-ADDRESS of family IPv4 with length 20, a player number of length 2 (filled to 4), then a good IPv6
    // XOR-MAPPED-ADDRESS.
    const Bytes attributes = { 0x00, 0x01, 0x00, 0x14, 0, 1, 0, 80, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x2A, 0x00, 0x02, 9, 0, 0, 0 };
    message.insert(message.end(), attributes.begin(), attributes.end());
    StunAddress six;
    six.family = Stun::FAMILY_IPV6;
    six.port = 4000;
    // Sixteen different bytes, so a swapped or wrongly masked one would show.
    for (std::size_t i = 0; i < 16; ++i)
        six.address[i] = static_cast<std::uint8_t>(0xA0 + i);
    // Covers the first two attributes, 24 + 8 = 32 bytes. It must be right before appendAddress
    // adds the third; that one can be read back only if the length grows to include it.
    message[3] = static_cast<std::uint8_t>(attributes.size());
    StunMessage::appendAddress(message, Stun::Attribute::XOR_MAPPED_ADDRESS, six);
    ASSERT_TRUE(StunMessage::isValid(message.data(), message.size()));
    const StunAttributes read = StunMessage::readAttributes(message.data(), message.size());
    EXPECT_FALSE(read.mapped);
    // -1 means that no usable player number was found.
    EXPECT_EQ(read.playerNumber, -1);
    ASSERT_TRUE(read.xorMapped);
    EXPECT_EQ(read.xorMapped->family, Stun::FAMILY_IPV6);
    EXPECT_EQ(read.xorMapped->port, 4000);
    EXPECT_EQ(read.xorMapped->address, six.address);
    // An IPv6 address has no IPv4 form, so the result is empty.
    EXPECT_FALSE(read.xorMapped->toIPv4());
}

TEST(StunMessage, AnAppendedFingerprintMakesTheMessageValidAndAChangedByteInvalid)
{
    Bytes message = StunMessage::build(Stun::Type::PING, Stun::OFFER_ID, nullptr, nullptr, 4);
    StunMessage::appendFingerprint(message);
    // The 28 bytes of the ping plus 8 for the fingerprint.
    EXPECT_EQ(message.size(), 36u);
    EXPECT_TRUE(StunMessage::isValid(message.data(), message.size()));
    // Byte 24 is the first byte of the player number's value, after 20 header bytes and 4 of
    // attribute header. The layout stays correct, so only the checksum can notice the change.
    message[24] ^= 1;
    EXPECT_FALSE(StunMessage::isValid(message.data(), message.size()));
}

TEST(StunMessage, AnEmptyAddressAttributeEndingTheMessageIsSkippedWithoutReadingPastIt)
{
    Bytes message = bindingRequest();
    // The 4 bytes are just an attribute header with value length 0, which ends exactly where the
    // message ends. Reading a family or port from it would go past the buffer.
    message[3] = 4;
    message.insert(message.end(), { 0x00, 0x01, 0x00, 0x00 });
    ASSERT_TRUE(StunMessage::isValid(message.data(), message.size()));
    const StunAttributes read = StunMessage::readAttributes(message.data(), message.size());
    EXPECT_FALSE(read.mapped);
}
