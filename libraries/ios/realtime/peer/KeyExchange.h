// KeyExchange: the Diffie-Hellman exchange (768-bit group, generator 22) that gives a peer its 32-byte payload key.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace Nexus::Realtime::Internal {

// Bytes that are wiped (OPENSSL_cleanse) when released.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::vector<Common::nByte> bytes)
        : mBytes(std::move(bytes))
    {
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept
        : mBytes(std::move(other.mBytes))
    {
        other.mBytes.clear();
    }
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes() { wipe(); }

    void wipe();
    bool empty() const { return mBytes.empty(); }
    std::size_t size() const { return mBytes.size(); }
    const Common::nByte* data() const { return mBytes.data(); }

private:
    std::vector<Common::nByte> mBytes;
};

using PayloadKey = std::array<Common::nByte, 32>;

class KeyExchange {
public:
    static constexpr int PRIME_BYTES = 96;
    static constexpr int EXPONENT_BITS = 160;
    static constexpr unsigned GENERATOR = 22;

    // The group's prime, big-endian.
    static const std::array<Common::nByte, PRIME_BYTES>& prime();

    // Draws a private exponent from libcrypto's secure generator (again while below 2). False
    // when libcrypto fails (logged by the caller).
    bool generate();
    // Tests: a fixed exponent (big-endian).
    bool setExponent(const std::vector<Common::nByte>& exponent);
    bool hasExponent() const { return !mExponent.empty(); }
    // g^x mod p, big-endian of minimal length; empty on failure.
    std::vector<Common::nByte> publicValue() const;
    // The key from the server's public value: SHA-256 of the minimal big-endian (value^x mod p).
    // Empty when the value is not 1 to 96 bytes, not in 2 .. p-2, the shared value is not above
    // 1, or libcrypto fails.
    std::optional<PayloadKey> deriveKey(const Common::nByte* serverValue, int length) const;
    // Forgets the exponent (wiped).
    void clear() { mExponent.wipe(); }

private:
    SecretBytes mExponent;
};

} // namespace Nexus::Realtime::Internal
