// The 768-bit prime of the key exchange's group computed from its defining formula, for the tests of the peer
// and of the loopback service: p = 2^768 - 2^704 - 1 + 2^64 * (floor(2^638 * pi) + 149686).
#pragma once

#include <openssl/bn.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace PeerTest {

namespace GroupPrimeDetail {
struct BnFree {
    void operator()(BIGNUM* number) const { BN_free(number); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

inline Bn number(unsigned long value)
{
    Bn result(BN_new());
    BN_set_word(result.get(), value);
    return result;
}

// atan(1 / x) * 2^bits, by its series, each term truncated (an error of one unit a term).
inline Bn arctanOfInverse(unsigned long x, int bits)
{
    Bn sum = number(0);
    Bn power(BN_new());
    BN_one(power.get());
    BN_lshift(power.get(), power.get(), bits);
    BN_div_word(power.get(), x);
    const unsigned long square = x * x;
    for (unsigned long k = 0; !BN_is_zero(power.get()); ++k) {
        Bn term(BN_dup(power.get()));
        BN_div_word(term.get(), 2 * k + 1);
        if (k % 2 == 0)
            BN_add(sum.get(), sum.get(), term.get());
        else
            BN_sub(sum.get(), sum.get(), term.get());
        BN_div_word(power.get(), square);
    }
    return sum;
}
} // namespace GroupPrimeDetail

// The prime's 96 bytes, big-endian. pi comes from Machin's formula, 16 atan(1/5) - 4 atan(1/239),
// with 64 guard bits below the 638 that the formula keeps.
inline std::vector<std::uint8_t> groupPrimeFromFormula()
{
    using namespace GroupPrimeDetail;
    constexpr int KEPT_BITS = 638;
    constexpr int GUARD_BITS = 64;
    Bn pi = arctanOfInverse(5, KEPT_BITS + GUARD_BITS);
    BN_mul_word(pi.get(), 16);
    Bn second = arctanOfInverse(239, KEPT_BITS + GUARD_BITS);
    BN_mul_word(second.get(), 4);
    BN_sub(pi.get(), pi.get(), second.get());
    BN_rshift(pi.get(), pi.get(), GUARD_BITS); // floor(2^638 * pi)
    BN_add_word(pi.get(), 149686);
    BN_lshift(pi.get(), pi.get(), 64);
    Bn p(BN_new());
    BN_set_bit(p.get(), 768);
    Bn low(BN_new());
    BN_set_bit(low.get(), 704);
    BN_sub(p.get(), p.get(), low.get());
    BN_sub_word(p.get(), 1);
    BN_add(p.get(), p.get(), pi.get());
    std::vector<std::uint8_t> bytes(96);
    BN_bn2binpad(p.get(), bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

} // namespace PeerTest
