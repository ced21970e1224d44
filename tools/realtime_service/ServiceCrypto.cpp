#include "tools/realtime_service/ServiceCrypto.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace LoopbackRealtime {

namespace {
// RFC 2409's first group, written as its hex digits (the client keeps its own copy as bytes).
constexpr const char* PRIME_HEX
    = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
      "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A63A3620FFFFFFFFFFFFFFFF";
constexpr unsigned GENERATOR = 22;

struct BnFree {
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct CtxFree {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bytes minimal(const BIGNUM* value)
{
    Bytes out(static_cast<std::size_t>(BN_num_bytes(value)));
    if (!out.empty() && BN_bn2bin(value, out.data()) != static_cast<int>(out.size()))
        out.clear();
    return out;
}

std::optional<Bytes> cipher(bool encrypting, const Key& key, const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
    const std::uint8_t iv[16] = {};
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypting) != 1)
        return std::nullopt;
    Bytes out(size + 16);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data, static_cast<int>(size)) != 1
        || EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}
} // namespace

std::optional<ServiceCrypto::Exchange> ServiceCrypto::answer(const Bytes& clientValue, const Bytes& exponent)
{
    if (clientValue.empty() || clientValue.size() > MAX_PUBLIC_BYTES)
        return std::nullopt;
    BIGNUM* parsed = nullptr;
    if (BN_hex2bn(&parsed, PRIME_HEX) == 0)
        return std::nullopt;
    Bn p(parsed);
    std::unique_ptr<BN_CTX, CtxFree> context(BN_CTX_new());
    Bn a(BN_bin2bn(clientValue.data(), static_cast<int>(clientValue.size()), nullptr));
    Bn pMinusOne(BN_dup(p.get()));
    Bn y(BN_new());
    Bn g(BN_new());
    Bn b(BN_new());
    Bn shared(BN_new());
    if (!context || !a || !pMinusOne || !y || !g || !b || !shared || BN_sub_word(pMinusOne.get(), 1) != 1
        || BN_set_word(g.get(), GENERATOR) != 1)
        return std::nullopt;
    if (BN_cmp(a.get(), BN_value_one()) <= 0 || BN_cmp(a.get(), pMinusOne.get()) >= 0)
        return std::nullopt;
    if (!exponent.empty()) {
        if (!BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), y.get()))
            return std::nullopt;
    } else {
        std::uint8_t random[EXPONENT_BYTES];
        if (RAND_priv_bytes(random, sizeof(random)) != 1)
            return std::nullopt;
        random[0] |= 0x80; // at least 160 bits
        const bool converted = BN_bin2bn(random, sizeof(random), y.get()) != nullptr;
        OPENSSL_cleanse(random, sizeof(random));
        if (!converted)
            return std::nullopt;
    }
    if (BN_mod_exp(b.get(), g.get(), y.get(), p.get(), context.get()) != 1
        || BN_mod_exp(shared.get(), a.get(), y.get(), p.get(), context.get()) != 1)
        return std::nullopt;
    Bytes sharedBytes = minimal(shared.get());
    Exchange exchange;
    exchange.publicValue = minimal(b.get());
    unsigned int length = 0;
    const bool digested = !sharedBytes.empty()
        && EVP_Digest(sharedBytes.data(), sharedBytes.size(), exchange.key.data(), &length, EVP_sha256(), nullptr) == 1
        && length == exchange.key.size();
    if (!sharedBytes.empty())
        OPENSSL_cleanse(sharedBytes.data(), sharedBytes.size());
    if (!digested || exchange.publicValue.empty())
        return std::nullopt;
    return exchange;
}

std::optional<Bytes> ServiceCrypto::encrypt(const Key& key, const Bytes& plain)
{
    return cipher(true, key, plain.data(), plain.size());
}

std::optional<Bytes> ServiceCrypto::decrypt(const Key& key, const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size % 16 != 0)
        return std::nullopt;
    return cipher(false, key, data, size);
}

} // namespace LoopbackRealtime
