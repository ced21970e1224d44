#include "tools/realtime_service/ServiceCrypto.h"

#include "tests/libraries/ios/realtime/peer/GroupPrimeFormula.h"

#include <gtest/gtest.h>

using namespace LoopbackRealtime;

namespace {

TEST(ServiceCrypto, TheGroupPrimeFollowsItsDefiningFormula)
{
    EXPECT_EQ(ServiceCrypto::prime(), PeerTest::groupPrimeFromFormula());
}

TEST(ServiceCrypto, ExponentsOf19088743And298GiveA95ByteSharedValueAndTheKnownKey)
{
    // The client's value for exponent 19088743 (0x01234567); the service uses 298.
    const Bytes prime = ServiceCrypto::prime();
    BIGNUM* p = BN_bin2bn(prime.data(), static_cast<int>(prime.size()), nullptr);
    BIGNUM* g = BN_new();
    BIGNUM* x = BN_new();
    BIGNUM* a = BN_new();
    BN_CTX* context = BN_CTX_new();
    BN_set_word(g, 22);
    BN_set_word(x, 19088743);
    BN_mod_exp(a, g, x, p, context);
    Bytes clientValue(static_cast<std::size_t>(BN_num_bytes(a)));
    BN_bn2bin(a, clientValue.data());
    BN_free(p);
    BN_free(g);
    BN_free(x);
    BN_free(a);
    BN_CTX_free(context);
    const auto exchange = ServiceCrypto::answer(clientValue, { 0x01, 0x2A });
    ASSERT_TRUE(exchange.has_value());
    const Key expected = { 0x88, 0x81, 0x16, 0xe0, 0x74, 0x09, 0xc5, 0x7c, 0xb6, 0xfc, 0x1a, 0xb6, 0xaa, 0x87, 0xbd,
        0x66, 0xe7, 0xb6, 0xd4, 0x19, 0x1b, 0xc2, 0xfa, 0x4f, 0x3e, 0x11, 0xa7, 0xed, 0x85, 0xe9, 0x3e, 0x1d };
    EXPECT_EQ(exchange->key, expected);
}

} // namespace
