// Test helpers that build PVR, KTX and DDS files byte by byte.
#pragma once

// GCC 12 misjudges the bounds of these small vector writes after inlining (false positives).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace container_test_files {

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void set32(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(v >> (8 * i));
}

// A legacy PVR header of `headerSize` (44 or 52) bytes, followed by `data`.
inline std::vector<uint8_t> legacyPvr(uint32_t headerSize, uint32_t width, uint32_t height, uint32_t mipMaps,
    uint32_t flags, uint32_t alphaMask, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(headerSize, 0);
    set32(out, 0, headerSize);
    set32(out, 4, height);
    set32(out, 8, width);
    set32(out, 12, mipMaps);
    set32(out, 16, flags);
    set32(out, 40, alphaMask);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A PVR version 3 file; `pixelFormat` is the 8-byte field at offset 8.
inline std::vector<uint8_t> pvr3(const uint8_t pixelFormat[8], uint32_t width, uint32_t height, uint32_t mipMaps,
    uint32_t metaSize, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(52, 0);
    set32(out, 0, 0x03525650);
    std::memcpy(&out[8], pixelFormat, 8);
    set32(out, 24, height);
    set32(out, 28, width);
    set32(out, 36, 1);
    set32(out, 40, 1);
    set32(out, 44, mipMaps);
    set32(out, 48, metaSize);
    out.insert(out.end(), metaSize, 0xEE);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<uint8_t> ktx(uint32_t internalFormat, uint32_t width, uint32_t height,
    const std::vector<std::string>& keyValues, const std::vector<std::vector<uint8_t>>& levels, uint32_t faces = 1)
{
    std::vector<uint8_t> out = { 0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n' };
    std::vector<uint8_t> kv;
    for (const std::string& entry : keyValues) {
        put32(kv, uint32_t(entry.size()));
        kv.insert(kv.end(), entry.begin(), entry.end());
        while (kv.size() % 4 != 0)
            kv.push_back(0);
    }
    const uint32_t fields[13] = { 0x04030201, 0, 1, 0, internalFormat, 0, width, height, 0, 0, faces,
        uint32_t(levels.size()), uint32_t(kv.size()) };
    for (uint32_t f : fields)
        put32(out, f);
    out.insert(out.end(), kv.begin(), kv.end());
    for (const auto& level : levels) {
        put32(out, uint32_t(level.size()));
        for (uint32_t f = 0; f < faces; ++f) {
            out.insert(out.end(), level.begin(), level.end());
            while (out.size() % 4 != 0)
                out.push_back(0);
        }
    }
    return out;
}

inline std::vector<uint8_t> dds(uint32_t width, uint32_t height, uint32_t mipMaps, uint32_t pixelFlags, uint32_t fourCc,
    uint32_t bitCount, const uint32_t masks[4], const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(128, 0);
    set32(out, 0, 0x20534444);
    set32(out, 4, 124);
    set32(out, 8, 0x1007 | (mipMaps > 1 ? 0x20000 : 0));
    set32(out, 12, height);
    set32(out, 16, width);
    set32(out, 28, mipMaps);
    set32(out, 76, 32);
    set32(out, 80, pixelFlags);
    set32(out, 84, fourCc);
    set32(out, 88, bitCount);
    for (int i = 0; i < 4; ++i)
        set32(out, 92 + 4 * i, masks != nullptr ? masks[i] : 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

constexpr uint32_t fourCc(const char* s)
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16
        | uint32_t(uint8_t(s[3])) << 24;
}

} // namespace container_test_files
