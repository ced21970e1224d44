// ETC1 software decoder.
#include "engine/resources/Etc1Decoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Only magnitudes are stored: the table codeword picks the row, the low index bit the column, and
// the high index bit the sign.
constexpr int kModifiers[8][2]
    = { { 2, 8 }, { 5, 17 }, { 9, 29 }, { 13, 42 }, { 18, 60 }, { 24, 80 }, { 33, 106 }, { 47, 183 } };

uint8_t clampByte(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

size_t Etc1Decoder::dataSize(uint32_t width, uint32_t height)
{
    // Widening before adding 3 keeps very large sides from wrapping. A 5 x 5 image needs 2 * 2
    // blocks, or 32 bytes.
    return size_t((uint64_t(width) + 3) / 4 * ((uint64_t(height) + 3) / 4) * 8);
}

void Etc1Decoder::decodeBlock(const uint8_t* block, uint8_t* out, size_t stride)
{
    const uint32_t high = uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    const uint32_t low = uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 | block[7];
    int base[2][3];
    if (high & 2) {
        // Differential: 5-bit base and a signed 3-bit difference for the second sub-block.
        for (int c = 0; c < 3; ++c) {
            int shift = 27 - 8 * c;
            int first = int((high >> shift) & 0x1f);
            int delta = int((high >> (shift - 3)) & 7);
            // Reads the three bits as two's complement, so 6 becomes -2.
            if (delta >= 4)
                delta -= 8;
            // The mask keeps the sum within 5 bits, so 31 + 1 wraps to 0.
            int second = (first + delta) & 0x1f;
            // Repeating the top bits fills the byte range: 31 becomes 255 and 16 becomes 132.
            base[0][c] = (first << 3) | (first >> 2);
            base[1][c] = (second << 3) | (second >> 2);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            int shift = 28 - 8 * c;
            int first = int((high >> shift) & 0xf);
            int second = int((high >> (shift - 4)) & 0xf);
            // Multiplying by 17 repeats the 4-bit value in both halves of the byte, so 15 gives
            // 255.
            base[0][c] = first * 17;
            base[1][c] = second * 17;
        }
    }
    const int table[2] = { int((high >> 5) & 7), int((high >> 2) & 7) };
    const bool flip = (high & 1) != 0;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Index bits run down the columns, not along the rows: pixel x = 1, y = 2 has index 6
            // and uses bits 6 and 22 of the low word.
            int i = x * 4 + y;
            int sub = flip ? (y >= 2) : (x >= 2);
            int msb = int((low >> (i + 16)) & 1);
            int lsb = int((low >> i) & 1);
            int magnitude = kModifiers[table[sub]][lsb];
            int modifier = msb ? -magnitude : magnitude;
            uint8_t* pixel = out + size_t(y) * stride + size_t(x) * 4;
            pixel[0] = clampByte(base[sub][0] + modifier);
            pixel[1] = clampByte(base[sub][1] + modifier);
            pixel[2] = clampByte(base[sub][2] + modifier);
            pixel[3] = 255;
        }
    }
}

bool Etc1Decoder::decode(const uint8_t* data, size_t size, uint32_t width, uint32_t height, uint8_t* rgba)
{
    // Only the input size is checked; rgba must have room for width * height * 4 bytes.
    if (width == 0 || height == 0 || data == nullptr || size < dataSize(width, height)) {
        return false;
    }
    const uint32_t blocksX = (width + 3) / 4;
    const uint32_t blocksY = (height + 3) / 4;
    uint8_t tile[4 * 4 * 4];
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            const uint8_t* block = data + (size_t(by) * blocksX + bx) * 8;
            uint32_t x0 = bx * 4;
            uint32_t y0 = by * 4;
            if (x0 + 4 <= width && y0 + 4 <= height) {
                // A block that fits whole is decoded straight into the image, with the image's row
                // length as stride.
                decodeBlock(block, rgba + (size_t(y0) * width + x0) * 4, size_t(width) * 4);
                continue;
            }
            // Edge block of a size that is not a multiple of 4: decode aside, copy what fits.
            decodeBlock(block, tile, 16);
            uint32_t w = std::min<uint32_t>(4, width - x0);
            uint32_t h = std::min<uint32_t>(4, height - y0);
            for (uint32_t y = 0; y < h; ++y) {
                std::memcpy(rgba + ((size_t(y0) + y) * width + x0) * 4, tile + y * 16, size_t(w) * 4);
            }
        }
    }
    return true;
}
