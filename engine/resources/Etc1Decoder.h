// Etc1Decoder: software decoding of ETC1 textures to 8-bit RGBA (alpha 255).
//
// Each 4x4 block is 64 bits, big-endian: two sub-blocks (side by side, or stacked when the flip
// bit is set), each with a base colour (4-bit individual, or 5-bit base plus a signed 3-bit
// difference in differential mode) and a modifier table; every pixel adds one of the table's
// four modifiers, chosen by its two index bits, to its sub-block's base colour.
#pragma once

#include <cstddef>
#include <cstdint>

class Etc1Decoder {
public:
    // Bytes of ETC1 data for width x height pixels (whole 4x4 blocks).
    static size_t dataSize(uint32_t width, uint32_t height);
    // Decodes one block into a 4x4 RGBA tile with rows `stride` bytes apart.
    static void decodeBlock(const uint8_t* block, uint8_t* out, size_t stride);
    // Decodes width x height RGBA pixels, top row first. False, writing nothing, when `size` is
    // below dataSize or a side is 0.
    static bool decode(const uint8_t* data, size_t size, uint32_t width, uint32_t height, uint8_t* rgba);
};
