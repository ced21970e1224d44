// PngEncoder: writes PNG files of every colour type and bit depth (one IDAT chunk, rows of
// filter type None), for texture dumps, screenshots and saved-game pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What to encode. Rows are `rowStride` bytes apart (0: packed, ceil(width x bits per pixel / 8));
// 16-bit samples are big-endian as in the file; sub-byte samples are packed high bits first.
struct PngEncodeSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 8;
    uint8_t colourType = 6;
    const uint8_t* pixels = nullptr;
    size_t rowStride = 0;
    std::span<const uint8_t> palette; // RGB triples; required for colour type 3
    std::span<const uint8_t> transparency; // raw "tRNS" data, written when not empty
    int compressionLevel = -1; // zlib level, -1 = zlib's default
};

class PngEncoder {
public:
    // Receives the file's bytes in order; returns false when the output failed.
    using Sink = bool (*)(const uint8_t* bytes, size_t count, void* user);

    // Streams the PNG file to `sink`. Returns PngOk, PngUnsupported for values that do not
    // make a PNG, PngOutOfMemory, PngZlibError, or PngEndOfInput when the sink failed.
    static int write(const PngEncodeSpec& spec, Sink sink, void* user);
    // The whole file in memory; empty on failure (the code in `result` when given).
    static std::vector<uint8_t> encode(const PngEncodeSpec& spec, int* result = nullptr);
    // An 8-bit RGBA image (4 bytes per pixel, first row first) as a PNG file.
    static std::vector<uint8_t> encodeRgba(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);
    // Writes an 8-bit image, RGBA (colour type 6) when withAlpha, else RGB (colour type 2),
    // to `path`. Returns whether the whole file was written.
    static bool writeFile(
        const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, bool withAlpha);
};
