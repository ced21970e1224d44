// BlockKindDataBytes: little-endian reading and writing of the values a block kind keeps in
// the kind data of its stored record, and the checked reading of an action record's amounts.
#pragma once

#include "game/world/Block.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

inline void writeKindInt32(BlockKindData& data, std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        data[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFFu);
    }
}

inline std::int32_t readKindInt32(const BlockKindData& data, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

inline void writeKindInt16(BlockKindData& data, std::size_t offset, std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    data[offset] = static_cast<std::uint8_t>(bits & 0xFFu);
    data[offset + 1] = static_cast<std::uint8_t>((bits >> 8) & 0xFFu);
}

inline std::int16_t readKindInt16(const BlockKindData& data, std::size_t offset)
{
    const auto bits = static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
    return static_cast<std::int16_t>(bits);
}

// An amount of an action record: truncated toward zero; negative, NaN and infinite values
// count as 0 (a peer or a replay may send anything), and large ones stop at the int32 limit.
inline std::int32_t actionAmount(float value)
{
    if (!std::isfinite(value) || value <= 0.0f) {
        return 0;
    }
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}
