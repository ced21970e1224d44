// PayloadCipher: AES-256-CBC with a zero IV and PKCS#7 padding over message bodies.
#pragma once

#include "libraries/ios/realtime/common/Types.h"
#include "libraries/ios/realtime/peer/KeyExchange.h"

#include <vector>

namespace Nexus::Realtime::Internal {

class PayloadCipher {
public:
    static constexpr int BLOCK_SIZE = 16;

    // The ciphertext of `length` bytes: the length rounded up to the next multiple of 16 (16 more
    // when it already is one). False when libcrypto fails (nothing is to be sent then).
    static bool encrypt(const PayloadKey& key, const Common::nByte* bytes, int length, std::vector<Common::nByte>& out);
    // False for a length that is not a positive multiple of 16, bad padding or a libcrypto failure.
    static bool decrypt(const PayloadKey& key, const Common::nByte* bytes, int length, std::vector<Common::nByte>& out);
    // Bytes of the ciphertext of `length` plain bytes.
    static int encryptedLength(int length) { return (length / BLOCK_SIZE + 1) * BLOCK_SIZE; }
};

} // namespace Nexus::Realtime::Internal
