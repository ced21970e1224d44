/*
 * Encrypts and decrypts message bodies through libcrypto's EVP interface, with one shared routine
 * that takes the direction as a flag. A call that returns false leaves the output vector empty, so
 * no partial result reaches the caller.
 */
#include "libraries/ios/realtime/peer/PayloadCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace Nexus::Realtime::Internal {

namespace {
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

bool run(
    bool encrypting, const PayloadKey& key, const Common::nByte* bytes, int length, std::vector<Common::nByte>& out)
{
    out.clear();
    if (length < 0 || (!bytes && length > 0))
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
    const unsigned char iv[PayloadCipher::BLOCK_SIZE] = {};
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypting ? 1 : 0) != 1)
        return false;
    // Padding can add up to one block: 20 plain bytes become 32, within the 36 reserved here.
    out.resize(static_cast<std::size_t>(length) + PayloadCipher::BLOCK_SIZE);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, bytes, length) != 1
        || EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1) {
        // A decryption that fails at the last block has already written plaintext here. clear()
        // alone would leave those bytes in memory, so they are wiped first.
        OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return true;
}
} // namespace

bool PayloadCipher::encrypt(
    const PayloadKey& key, const Common::nByte* bytes, int length, std::vector<Common::nByte>& out)
{
    return run(true, key, bytes, length, out);
}

bool PayloadCipher::decrypt(
    const PayloadKey& key, const Common::nByte* bytes, int length, std::vector<Common::nByte>& out)
{
    if (length <= 0 || length % BLOCK_SIZE != 0) {
        out.clear();
        return false;
    }
    return run(false, key, bytes, length, out);
}

} // namespace Nexus::Realtime::Internal
