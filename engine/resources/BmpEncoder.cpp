// BMP writer: file header, 40-byte info header and BGRA pixels.
#include "engine/resources/BmpEncoder.h"

#include <limits>

namespace {

// Writes the low byte first, as BMP requires: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

std::vector<uint8_t> BmpEncoder::encode(std::span<const uint8_t> rgba, uint32_t width, uint32_t height)
{
    // Computed in 64 bits so the size checks see the true product. The sides are limited to the
    // signed 32-bit range because the header stores them as signed numbers.
    uint64_t pixelBytes = uint64_t(width) * height * 4;
    if (pixelBytes > rgba.size() || pixelBytes + 54 > std::numeric_limits<uint32_t>::max()
        || width > uint32_t(std::numeric_limits<int32_t>::max())
        || height > uint32_t(std::numeric_limits<int32_t>::max())) {
        return {};
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(pixelBytes) + 54);
    out.push_back('B');
    out.push_back('M');
    // The whole file's size: a 2 x 1 image has 8 pixel bytes, so 62 is written.
    put32(out, uint32_t(pixelBytes + 54));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, uint32_t(pixelBytes));
    // Resolution in both directions, then the palette counts, all left at zero.
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    // Four-byte pixels already align each row, so no padding is added.
    for (size_t i = 0; i < size_t(pixelBytes); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}
