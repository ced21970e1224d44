// BmpEncoder: writes a 32-bit RGBA image as an uncompressed 32-bit BMP file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class BmpEncoder {
public:
    // The 54-byte header and the pixels: rows in the order they are stored in `rgba` (the first
    // row becomes the bottom row of the picture), each pixel as bytes 2, 1, 0, 3 (BGRA).
    // Empty when `rgba` holds fewer than width x height x 4 bytes or the file would pass 4 GiB.
    static std::vector<uint8_t> encode(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);
};
