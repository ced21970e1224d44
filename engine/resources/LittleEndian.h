// LittleEndian: reads little-endian words at offsets of texture data the caller has bounds-checked.
#pragma once

#include <cstdint>

// The 32-bit little-endian word at `p`; the caller has checked that 4 bytes are there.
inline std::uint32_t readLittleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
