#include "tools/realtime_service/StunResponder.h"

#include <zlib.h>

#include <cstring>

namespace LoopbackRealtime {

namespace {

constexpr std::size_t REQUEST_SIZE = 20;
constexpr std::uint16_t BINDING_REQUEST = 0x0001;
constexpr std::uint16_t BINDING_RESPONSE = 0x0101;
constexpr std::uint32_t COOKIE = 0x2112A442;
constexpr std::uint16_t XOR_MAPPED_ADDRESS = 0x0020;
constexpr std::uint16_t FINGERPRINT = 0x8028;
constexpr std::uint32_t FINGERPRINT_MASK = 0x5354554E;
constexpr std::uint8_t IPV4 = 1;
// XOR-MAPPED-ADDRESS (4 + 8) and FINGERPRINT (4 + 4).
constexpr std::uint16_t ATTRIBUTES_LENGTH = 20;

void push16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void push32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    push16(out, value >> 16);
    push16(out, value & 0xFFFF);
}

std::uint32_t big32(const std::uint8_t* bytes)
{
    return (std::uint32_t { bytes[0] } << 24) | (std::uint32_t { bytes[1] } << 16) | (std::uint32_t { bytes[2] } << 8)
        | bytes[3];
}

} // namespace

std::optional<std::vector<std::uint8_t>> StunResponder::answer(
    const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size)
{
    if (size != REQUEST_SIZE || ((bytes[0] << 8) | bytes[1]) != BINDING_REQUEST || bytes[2] != 0 || bytes[3] != 0
        || big32(bytes + 4) != COOKIE)
        return std::nullopt;
    std::vector<std::uint8_t> reply;
    push16(reply, BINDING_RESPONSE);
    push16(reply, ATTRIBUTES_LENGTH);
    reply.insert(reply.end(), bytes + 4, bytes + REQUEST_SIZE);
    push16(reply, XOR_MAPPED_ADDRESS);
    push16(reply, 8);
    reply.push_back(0);
    reply.push_back(IPV4);
    push16(reply, ntohs(from.sin_port) ^ (COOKIE >> 16));
    push32(reply, ntohl(from.sin_addr.s_addr) ^ COOKIE);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reply.data(), static_cast<uInt>(reply.size()));
    push16(reply, FINGERPRINT);
    push16(reply, 4);
    push32(reply, static_cast<std::uint32_t>(crc) ^ FINGERPRINT_MASK);
    return reply;
}

} // namespace LoopbackRealtime
