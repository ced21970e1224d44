// ServiceCrypto: the loopback service's side of the key exchange and payload encryption, on its own libcrypto calls.
#pragma once

#include "tools/realtime_service/ServiceCodec.h"

#include <array>
#include <optional>

namespace LoopbackRealtime {

using Key = std::array<std::uint8_t, 32>;

class ServiceCrypto {
public:
    static constexpr int EXPONENT_BYTES = 20;
    static constexpr int MAX_PUBLIC_BYTES = 96;

    // The service's answer to a client's public value A: its own public value B and the key, or
    // nullopt when A is not 1 to 96 bytes with 1 < A < p - 1, or libcrypto fails. `exponent`
    // (big-endian) replaces the secure random one when not empty (tests).
    struct Exchange {
        Bytes publicValue;
        Key key;
    };
    static std::optional<Exchange> answer(const Bytes& clientValue, const Bytes& exponent);
    // AES-256-CBC, zero IV, PKCS#7; nullopt on failure.
    static std::optional<Bytes> encrypt(const Key& key, const Bytes& plain);
    static std::optional<Bytes> decrypt(const Key& key, const std::uint8_t* data, std::size_t size);
};

} // namespace LoopbackRealtime
