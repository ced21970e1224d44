// Tests of Etc1Decoder on hand-computed blocks (the comparison with the GPU's own decoding is
// with the OpenGL ES back-end's texture tests).
#include "engine/resources/Etc1Decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Etc1Decoder, DecodesAHandComputedDifferentialBlock)
{
    // Red 16, green 8, blue 0 (5-bit), no differences, table 0, no flip; all indices 0 (+2) but
    // pixel (1,0) (index 4) has msb and lsb set (-8).
    const uint8_t block[8] = { 16 << 3, 8 << 3, 0, 0x02, 0x00, 0x10, 0x00, 0x10 };
    uint8_t out[16 * 4];
    Etc1Decoder::decodeBlock(block, out, 16);
    EXPECT_EQ(
        (std::array<uint8_t, 4> { out[0], out[1], out[2], out[3] }), (std::array<uint8_t, 4> { 134, 68, 2, 255 }));
    EXPECT_EQ(
        (std::array<uint8_t, 4> { out[4], out[5], out[6], out[7] }), (std::array<uint8_t, 4> { 124, 58, 0, 255 }));
}

TEST(Etc1Decoder, DecodesIndividualModeWithFlippedSubBlocks)
{
    // Individual: R1 = 15, R2 = 0, G and B 0; tables 0 and 0; flip: top half is sub-block 0.
    const uint8_t block[8] = { 0xF0, 0x00, 0x00, 0x01, 0, 0, 0, 0 };
    uint8_t out[16 * 4];
    Etc1Decoder::decodeBlock(block, out, 16);
    EXPECT_EQ(out[0], 255); // (0,0): 255 + 2, clamped
    EXPECT_EQ(out[2 * 16 + 0], 2); // (0,2): 0 + 2
}

TEST(Etc1Decoder, RefusesShortData)
{
    std::vector<uint8_t> data(8 * 3);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    EXPECT_FALSE(Etc1Decoder::decode(data.data(), data.size(), 8, 8, rgba.data()));
    EXPECT_EQ(Etc1Decoder::dataSize(5, 5), 32u);
}

} // namespace
