/*
 * Runs one side of a Diffie-Hellman exchange on libcrypto big numbers and hashes the result into a
 * payload key. An exponent has to be set first, by generate() or setExponent(); publicValue() then
 * gives the bytes for the server, and deriveKey() combines the server's answer with that same
 * exponent. Replacing or clearing the exponent between these two calls breaks the match. Failures
 * come back as false, an empty vector or nullopt.
 */
#include "libraries/ios/realtime/peer/KeyExchange.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace Nexus::Realtime::Internal {

namespace {
// Zeroes the number before freeing it, since these hold the exponent and the shared value.
struct BnFree {
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct CtxFree {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnContext = std::unique_ptr<BN_CTX, CtxFree>;

// Gives a null Bn when libcrypto fails to allocate, so callers test the result before using it.
Bn number(const Common::nByte* bytes, std::size_t length)
{
    return Bn(BN_bin2bn(bytes, static_cast<int>(length), nullptr));
}

// The minimal big-endian bytes of a number.
std::vector<Common::nByte> bytesOf(const BIGNUM* value)
{
    // Leading zero bytes are dropped: 256 becomes 01 00, and zero becomes an empty vector, which
    // callers treat as failure.
    std::vector<Common::nByte> bytes(static_cast<std::size_t>(BN_num_bytes(value)));
    if (!bytes.empty() && BN_bn2bin(value, bytes.data()) != static_cast<int>(bytes.size()))
        bytes.clear();
    return bytes;
}
} // namespace

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        // The old bytes are wiped first, because the vector's move assignment would release their
        // buffer uncleared.
        wipe();
        mBytes = std::move(other.mBytes);
        other.mBytes.clear();
    }
    return *this;
}

void SecretBytes::wipe()
{
    // Cleansing comes before clear(), which only sets the size to 0 and leaves the bytes in
    // memory.
    if (!mBytes.empty())
        OPENSSL_cleanse(mBytes.data(), mBytes.size());
    mBytes.clear();
}

const std::array<Common::nByte, KeyExchange::PRIME_BYTES>& KeyExchange::prime()
{
    // The First Oakley Group: 2^768 - 2^704 - 1 + 2^64 * (floor(2^638 * pi) + 149686).
    static const std::array<Common::nByte, PRIME_BYTES> bytes = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9,
        0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34, 0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E,
        0x08, 0x8A, 0x67, 0xCC, 0x74, 0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E,
        0x34, 0x04, 0xDD, 0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14,
        0x37, 0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6, 0xF4,
        0x4C, 0x42, 0xE9, 0xA6, 0x3A, 0x36, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    return bytes;
}

bool KeyExchange::generate()
{
    Bn exponent(BN_new());
    if (!exponent)
        return false;
    // An exponent of 0 or 1 would give a public value of 1 or g: drawn again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (BN_priv_rand(exponent.get(), EXPONENT_BITS, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1)
            return false;
        // 1 has one bit and 2 has two, so more than one bit means at least 2.
        if (BN_num_bits(exponent.get()) > 1) {
            mExponent = SecretBytes(bytesOf(exponent.get()));
            return !mExponent.empty();
        }
    }
    return false;
}

bool KeyExchange::setExponent(const std::vector<Common::nByte>& exponent)
{
    mExponent = SecretBytes(exponent);
    return !mExponent.empty();
}

std::vector<Common::nByte> KeyExchange::publicValue() const
{
    BnContext context(BN_CTX_new());
    Bn p = number(prime().data(), prime().size());
    Bn x = number(mExponent.data(), mExponent.size());
    Bn g(BN_new());
    Bn result(BN_new());
    if (!context || !p || !x || !g || !result || mExponent.empty() || BN_set_word(g.get(), GENERATOR) != 1
        || BN_mod_exp(result.get(), g.get(), x.get(), p.get(), context.get()) != 1)
        return {};
    return bytesOf(result.get());
}

std::optional<PayloadKey> KeyExchange::deriveKey(const Common::nByte* serverValue, int length) const
{
    // Longer input is refused even if its extra bytes are leading zeros.
    if (!serverValue || length < 1 || length > PRIME_BYTES || mExponent.empty())
        return std::nullopt;
    BnContext context(BN_CTX_new());
    Bn p = number(prime().data(), prime().size());
    Bn x = number(mExponent.data(), mExponent.size());
    Bn server = number(serverValue, static_cast<std::size_t>(length));
    Bn limit(BN_new());
    Bn shared(BN_new());
    if (!context || !p || !x || !server || !limit || !shared || !BN_copy(limit.get(), p.get())
        || BN_sub_word(limit.get(), 2) != 1)
        return std::nullopt;
    // 2 <= server value <= p - 2: 0, 1 and p - 1 would fix the shared value.
    if (BN_cmp(server.get(), BN_value_one()) <= 0 || BN_cmp(server.get(), limit.get()) > 0)
        return std::nullopt;
    if (BN_mod_exp(shared.get(), server.get(), x.get(), p.get(), context.get()) != 1
        || BN_cmp(shared.get(), BN_value_one()) <= 0)
        return std::nullopt;
    // Hashed without padding: a shared value whose top byte is zero goes in as 95 bytes, so both
    // sides must drop leading zeros to get the same key.
    SecretBytes sharedBytes(bytesOf(shared.get()));
    if (sharedBytes.empty())
        return std::nullopt;
    PayloadKey key {};
    unsigned int digestLength = 0;
    if (EVP_Digest(sharedBytes.data(), sharedBytes.size(), key.data(), &digestLength, EVP_sha256(), nullptr) != 1
        || digestLength != key.size()) {
        OPENSSL_cleanse(key.data(), key.size());
        return std::nullopt;
    }
    // The key leaves as a plain array that does not wipe itself, unlike SecretBytes.
    return key;
}

} // namespace Nexus::Realtime::Internal
