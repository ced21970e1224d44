// StunResponder: the loopback service's STUN endpoint: answers a binding request with the sender's
// XOR-MAPPED-ADDRESS and a FINGERPRINT.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace LoopbackRealtime {

class StunResponder {
public:
    // The binding response to a 20-byte binding request (type 0x0001, length 0, the cookie) from `from`; nothing for
    // any other datagram.
    static std::optional<std::vector<std::uint8_t>> answer(
        const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size);
};

} // namespace LoopbackRealtime
