/*
 * Checks a Diffie-Hellman exchange and the block cipher that uses its key, against fixed numbers
 * and refused inputs. Most exchange tests give two sides an exponent, pass one side's public value
 * to the other and compare the derived key as hex text. Exponents come before public values, and a
 * key needs the other side's value. The cipher tests use filled keys instead, so they do not
 * depend on the exchange.
 */
#include "libraries/ios/realtime/peer/KeyExchange.h"

#include "libraries/ios/realtime/peer/PayloadCipher.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

#include <openssl/bn.h>

#include <cstdio>

using namespace Nexus::Realtime::Internal;
using namespace PeerTest;

namespace {

std::string hexOf(const nByte* bytes, std::size_t size)
{
    std::string text;
    // Two hex digits and the terminator that snprintf writes; a smaller buffer would cut off the
    // second digit.
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Big-endian bytes without leading zeros, built by putting each low byte in front: 298 is 0x012A
// and gives { 0x01, 0x2A }. Zero gives an empty vector.
Bytes bytesOfNumber(unsigned long long value)
{
    Bytes bytes;
    while (value) {
        bytes.insert(bytes.begin(), static_cast<nByte>(value & 0xFF));
        value >>= 8;
    }
    return bytes;
}

TEST(KeyExchange, TheGroupPrimeFollowsItsDefiningFormula)
{
    // p = 2^768 - 2^704 - 1 + 2^64 * (floor(2^638 * pi) + 149686); the digits of floor(2^638 * pi)
    // are those published with the group. Checked here through the parts that do not need pi:
    // the top and bottom 64 bits are all ones, the value is odd and 768 bits long.
    const auto& p = KeyExchange::prime();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p[static_cast<std::size_t>(i)], 0xFF);
        EXPECT_EQ(p[p.size() - 1 - static_cast<std::size_t>(i)], 0xFF);
    }
    BIGNUM* number = BN_bin2bn(p.data(), static_cast<int>(p.size()), nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(BN_num_bits(number), 768);
    // Only 1 means probably prime; 0 means composite and -1 an error, so a plain truth test would
    // let the error pass.
    EXPECT_EQ(BN_check_prime(number, nullptr, nullptr), 1);
    BN_free(number);
}

// The generator is 22, so the public values can be checked by hand: 22^2 = 484 = 0x01E4 and 22^3 =
// 10648 = 0x2998. Both are far below the prime, so no reduction takes part.
TEST(KeyExchange, SmallExponentsGiveTheKnownValuesAndKey)
{
    KeyExchange client;
    KeyExchange server;
    ASSERT_TRUE(client.setExponent({ 2 }));
    ASSERT_TRUE(server.setExponent({ 3 }));
    EXPECT_EQ(client.publicValue(), (Bytes { 0x01, 0xE4 }));
    EXPECT_EQ(server.publicValue(), (Bytes { 0x29, 0x98 }));
    const Bytes serverValue = server.publicValue();
    const auto key = client.deriveKey(serverValue.data(), static_cast<int>(serverValue.size()));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(hexOf(key->data(), key->size()), "581c8116b89b3019f0f6f4433cf8fd1f355a2b5bde0af617be63483d249d19db");
    Bytes cipher;
    const Bytes plain = { 0xE5, 0x00, 0x00 };
    ASSERT_TRUE(PayloadCipher::encrypt(*key, plain.data(), 3, cipher));
    EXPECT_EQ(hexOf(cipher.data(), cipher.size()), "f642a505537fbfb1ff3b56a0a857d16a");
    Bytes back;
    ASSERT_TRUE(PayloadCipher::decrypt(*key, cipher.data(), static_cast<int>(cipher.size()), back));
    EXPECT_EQ(back, plain);
}

TEST(KeyExchange, TheSharedValueIsHashedAtItsMinimalLength)
{
    KeyExchange client;
    KeyExchange server;
    // 19088743 is 0x01234567, so this exponent goes in as four bytes and 298 as two.
    ASSERT_TRUE(client.setExponent(bytesOfNumber(19088743)));
    ASSERT_TRUE(server.setExponent(bytesOfNumber(298)));
    const Bytes serverValue = server.publicValue();
    const auto key = client.deriveKey(serverValue.data(), static_cast<int>(serverValue.size()));
    ASSERT_TRUE(key.has_value());
    // The shared value has 95 bytes here; padding it to 96 would give another key.
    EXPECT_EQ(hexOf(key->data(), key->size()), "888116e07409c57cb6fc1ab6aa87bd66e7b6d4191bc2fa4f3e11a7ed85e93e1d");
}

TEST(KeyExchange, ServerValuesOutsideTheGroupAreRefused)
{
    KeyExchange client;
    ASSERT_TRUE(client.generate());
    Bytes pMinusOne(KeyExchange::prime().begin(), KeyExchange::prime().end());
    // The prime ends in 0xFF, so the decrement needs no borrow from the byte before.
    pMinusOne.back() -= 1;
    const Bytes p(KeyExchange::prime().begin(), KeyExchange::prime().end());
    Bytes tooLong(97, 0x01);
    // 0, 1 and p - 1 have powers that stay within 0, 1 and p - 1, whatever the exponent, so the
    // shared value would be predictable. p itself is 0 in the group, 97 bytes exceed the prime's
    // 96, and the last value is empty.
    for (const Bytes& value : { Bytes { 0 }, Bytes { 1 }, pMinusOne, p, tooLong, Bytes {} })
        EXPECT_FALSE(client.deriveKey(value.data(), static_cast<int>(value.size())).has_value());
    EXPECT_TRUE(client.deriveKey(Bytes { 2 }.data(), 1).has_value());
}

TEST(KeyExchange, RandomExponentsAreFreshAndAtLeastTwo)
{
    KeyExchange first;
    KeyExchange second;
    ASSERT_TRUE(first.generate());
    ASSERT_TRUE(second.generate());
    EXPECT_NE(first.publicValue(), second.publicValue());
    // 22^0 = 1 and 22^1 = 22 are what the exponents 0 and 1 would give.
    EXPECT_NE(first.publicValue(), (Bytes { 1 }));
    EXPECT_NE(first.publicValue(), (Bytes { 22 }));
}

TEST(PayloadCipher, CiphertextsRoundUpToTheNextBlockAndRepeatUnderOneKey)
{
    PayloadKey key {};
    key.fill(7);
    Bytes ten(10, 1), sixteen(16, 2), a, b;
    ASSERT_TRUE(PayloadCipher::encrypt(key, ten.data(), 10, a));
    EXPECT_EQ(a.size(), 16u);
    // A full block still gets padding, which adds a whole block: 16 bytes become 32, while 10
    // become 16.
    ASSERT_TRUE(PayloadCipher::encrypt(key, sixteen.data(), 16, b));
    EXPECT_EQ(b.size(), 32u);
    Bytes again;
    ASSERT_TRUE(PayloadCipher::encrypt(key, ten.data(), 10, again));
    EXPECT_EQ(again, a);
    EXPECT_EQ(PayloadCipher::encryptedLength(10), 16);
    EXPECT_EQ(PayloadCipher::encryptedLength(16), 32);
}

TEST(PayloadCipher, BodiesThatDoNotDecryptAreRefused)
{
    PayloadKey key {};
    Bytes out;
    const Bytes fifteen(15, 0);
    EXPECT_FALSE(PayloadCipher::decrypt(key, fifteen.data(), 15, out));
    EXPECT_FALSE(PayloadCipher::decrypt(key, nullptr, 0, out));
    Bytes cipher;
    ASSERT_TRUE(PayloadCipher::encrypt(key, fifteen.data(), 15, cipher));
    PayloadKey other {};
    other.fill(1);
    // A wrong key can by chance leave valid padding, so decrypt may return true here; the test
    // fails only if the original text also comes back.
    EXPECT_FALSE(PayloadCipher::decrypt(other, cipher.data(), static_cast<int>(cipher.size()), out) && out == fifteen);
}

} // namespace
