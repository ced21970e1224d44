// PngDecoder: reads every image PNG allows (all colour types and bit depths, palettes,
// transparency chunks, Adam7 interlacing) from a file held in memory.
//
// The decoder walks the chunks first and checks every length, CRC and header value before it
// allocates anything, and it refuses an image whose filtered size exceeds what its compressed
// data could possibly inflate to (deflate expands at most about 1032 to 1), so a tiny file
// claiming a huge image costs nothing. Image data is inflated straight from the file buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t interlaceMethod = 0;
};

enum class PngLayout {
    // The image's own samples, de-interlaced: rows of ceil(width x bits per pixel / 8) bytes,
    // 16-bit samples big-endian, sub-byte samples packed high bits first, palette indices as is.
    Raw,
    // 8-bit RGBA: palettes and grey expanded, "tRNS" applied, 16-bit samples cut to their high byte.
    Rgba8,
};

struct PngPixels {
    PngHeader header;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels; // height rows of rowBytes, top row first
    std::vector<uint8_t> palette; // "PLTE" entries as RGB triples
    std::vector<uint8_t> transparency; // "tRNS" data as stored
};

class PngDecoder {
public:
    // Largest decoded image (raw or RGBA) accepted, in bytes.
    static constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30;

    // Reads the signature and the header chunk only. Returns a PngResultCode.
    static int readHeader(std::span<const uint8_t> file, PngHeader& header);
    // Decodes the whole image. Returns PngOk or a PngResultCode; `out` is left empty on failure.
    static int decode(std::span<const uint8_t> file, PngLayout layout, PngPixels& out);
    // Decodes into the caller's buffer, which must hold height x row bytes of the layout (else
    // PngUnsupported). Rows are packed; `header` is filled on success only.
    static int decodeInto(
        std::span<const uint8_t> file, PngLayout layout, std::span<uint8_t> destination, PngHeader& header);
};
