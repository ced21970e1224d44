// Test helpers that build PNG files chunk by chunk, for damaged-file and layout cases.
#pragma once

// GCC 12 warns about copies from empty vectors here (a known false positive of -Wstringop-overread).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace png_test_files {

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline std::vector<uint8_t> chunk(const std::string& type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
    if (!data.empty())
        crc = crc32(crc, data.data(), uInt(data.size())); // a null buffer would reset the CRC
    put32(out, uint32_t(crc));
    return out;
}

inline std::vector<uint8_t> header(
    uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace = 0)
{
    std::vector<uint8_t> data;
    put32(data, width);
    put32(data, height);
    data.push_back(depth);
    data.push_back(colourType);
    data.push_back(0);
    data.push_back(0);
    data.push_back(interlace);
    return data;
}

inline std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

inline const std::vector<uint8_t>& signature()
{
    static const std::vector<uint8_t> bytes = { 137, 80, 78, 71, 13, 10, 26, 10 };
    return bytes;
}

// A file from a list of chunks (the signature is prepended).
inline std::vector<uint8_t> file(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> out = signature();
    for (const auto& c : chunks) {
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// A complete file whose image data is `filteredRows` (filter bytes included), split into
// IDAT chunks of at most `pieceSize` compressed bytes.
inline std::vector<uint8_t> simpleFile(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
    const std::vector<uint8_t>& filteredRows, size_t pieceSize = 1 << 30)
{
    std::vector<std::vector<uint8_t>> chunks = { chunk("IHDR", header(width, height, depth, colourType)) };
    std::vector<uint8_t> compressed = zlibCompress(filteredRows);
    for (size_t i = 0; i < compressed.size(); i += pieceSize) {
        size_t end = std::min(compressed.size(), i + pieceSize);
        chunks.push_back(chunk("IDAT", std::vector<uint8_t>(compressed.begin() + i, compressed.begin() + end)));
    }
    chunks.push_back(chunk("IEND", {}));
    return file(chunks);
}

// Every colour type and bit depth a PNG file may have: the decoder and the encoder tests
// both walk it.
struct Layout {
    uint8_t colourType;
    uint8_t bitDepth;
};

inline constexpr Layout kLayouts[] = {
    { 0, 1 },
    { 0, 2 },
    { 0, 4 },
    { 0, 8 },
    { 0, 16 },
    { 2, 8 },
    { 2, 16 },
    { 3, 1 },
    { 3, 2 },
    { 3, 4 },
    { 3, 8 },
    { 4, 8 },
    { 4, 16 },
    { 6, 8 },
    { 6, 16 },
};

// Deterministic pseudo-random bytes.
inline std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> out(count);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : out) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return out;
}

} // namespace png_test_files
