// Tests of PvrtcDecoder on hand-built blocks: colours, modulation weights, punch-through alpha,
// the 2 bpp modes and the Morton order of the blocks.
#include "engine/resources/PvrtcDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr uint32_t kOpaqueRedA = 0x8000 | (31u << 10);
constexpr uint32_t kOpaqueBlueB = 0x80000000u | (31u << 16);

void putBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    for (int i = 0; i < 4; ++i) {
        data[index * 8 + i] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = uint8_t(colour >> (8 * i));
    }
}

std::vector<uint8_t> uniform(size_t blocks, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> data(blocks * 8);
    for (size_t i = 0; i < blocks; ++i)
        putBlock(data, i, modulation, colour);
    return data;
}

std::array<uint8_t, 4> pixel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return { p[0], p[1], p[2], p[3] };
}

TEST(PvrtcDecoder, BlendsColoursAAndBByTheModulationWeight)
{
    const struct {
        const char* name;
        uint32_t modulation;
        uint32_t modeBit;
        std::array<uint8_t, 4> expected;
    } cases[] = {
        { "weight 0 gives colour A", 0x00000000u, 0, { 255, 0, 0, 255 } },
        { "weight 3/8", 0x55555555u, 0, { 159, 0, 95, 255 } },
        { "weight 5/8", 0xAAAAAAAAu, 0, { 95, 0, 159, 255 } },
        { "weight 8 gives colour B", 0xFFFFFFFFu, 0, { 0, 0, 255, 255 } },
        { "punch-through index 1 is half", 0x55555555u, 1, { 127, 0, 127, 255 } },
        { "punch-through index 2 is transparent", 0xAAAAAAAAu, 1, { 127, 0, 127, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = uniform(4, c.modulation, kOpaqueBlueB | kOpaqueRedA | c.modeBit);
        std::vector<uint8_t> rgba(8 * 8 * 4);
        ASSERT_TRUE(PvrtcDecoder::decode(data.data(), data.size(), 8, 8, false, rgba.data()));
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                ASSERT_EQ(pixel(rgba, 8, x, y), c.expected) << x << "," << y;
    }
}

TEST(PvrtcDecoder, ExpandsTranslucentColours)
{
    // Colour A translucent: alpha 3 bits = 7, red 4 bits = 15; colour B translucent: alpha 0.
    uint32_t a = (7u << 12) | (15u << 8);
    uint32_t b = (15u << 24) << 0;
    std::vector<uint8_t> data = uniform(4, 0, (b) | a);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(PvrtcDecoder::decode(data.data(), data.size(), 8, 8, false, rgba.data()));
    EXPECT_EQ(pixel(rgba, 8, 3, 3), (std::array<uint8_t, 4> { 255, 0, 0, 238 }));
}

TEST(PvrtcDecoder, FindsBlocksInMortonOrderWithYInTheLowestBit)
{
    std::vector<uint8_t> data(4 * 8);
    const uint32_t colours[4] = { 0x8000 | (31u << 10), 0x8000 | (31u << 5), 0x8000 | 0x1e, 0x8000 | 0x7fff };
    for (size_t i = 0; i < 4; ++i) {
        // Colour B equal to A (upper half of the word) keeps every weight at the same colour.
        uint32_t opaqueB = 0x80000000u | ((colours[i] & 0x7c00) << 16) | ((colours[i] & 0x3e0) << 16)
            | (((colours[i] & 0x1e) | ((colours[i] & 0x1e) >> 4)) << 16);
        putBlock(data, i, 0, opaqueB | colours[i]);
    }
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(PvrtcDecoder::decode(data.data(), data.size(), 8, 8, false, rgba.data()));
    // Block centres show their own block: (0,0) index 0, (0,1) index 1, (1,0) index 2.
    EXPECT_EQ(pixel(rgba, 8, 2, 2), (std::array<uint8_t, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(rgba, 8, 2, 6), (std::array<uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(pixel(rgba, 8, 6, 2), (std::array<uint8_t, 4> { 0, 0, 255, 255 }));
    EXPECT_EQ(pixel(rgba, 8, 6, 6), (std::array<uint8_t, 4> { 255, 255, 255, 255 }));
    // Half-way between the centres of (0,0) and (1,0), on row 2: the average of red and blue.
    EXPECT_EQ(pixel(rgba, 8, 4, 2), (std::array<uint8_t, 4> { 127, 0, 127, 255 }));
}

TEST(PvrtcDecoder, DecodesTwoBitDirectAndInterpolatedModes)
{
    std::vector<uint8_t> rgba(16 * 8 * 4);
    // Direct mode, every bit set: colour B everywhere.
    std::vector<uint8_t> direct = uniform(4, 0xFFFFFFFFu, kOpaqueBlueB | kOpaqueRedA);
    ASSERT_TRUE(PvrtcDecoder::decode(direct.data(), direct.size(), 16, 8, true, rgba.data()));
    EXPECT_EQ(pixel(rgba, 16, 5, 3), (std::array<uint8_t, 4> { 0, 0, 255, 255 }));
    // Interpolated mode with every stored value 3 (weight 8): the pixels between are 8 too.
    std::vector<uint8_t> stored = uniform(4, 0xFFFFFFFEu, kOpaqueBlueB | kOpaqueRedA | 1);
    ASSERT_TRUE(PvrtcDecoder::decode(stored.data(), stored.size(), 16, 8, true, rgba.data()));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(pixel(rgba, 16, x, y), (std::array<uint8_t, 4> { 0, 0, 255, 255 }));
    // Stored values 0 (weight 0) with H+V mode: the pixels between average to 0 as well.
    std::vector<uint8_t> zero = uniform(4, 0, kOpaqueBlueB | kOpaqueRedA | 1);
    ASSERT_TRUE(PvrtcDecoder::decode(zero.data(), zero.size(), 16, 8, true, rgba.data()));
    EXPECT_EQ(pixel(rgba, 16, 1, 0), (std::array<uint8_t, 4> { 255, 0, 0, 255 }));
}

TEST(PvrtcDecoder, DecodesLevelsSmallerThanTheMinimumGrid)
{
    EXPECT_EQ(PvrtcDecoder::dataSize(4, 4, false), 32u);
    EXPECT_EQ(PvrtcDecoder::dataSize(1, 1, true), 32u);
    EXPECT_EQ(PvrtcDecoder::dataSize(64, 32, true), 512u);
    std::vector<uint8_t> data = uniform(4, 0, kOpaqueBlueB | kOpaqueRedA);
    std::vector<uint8_t> rgba(2 * 2 * 4);
    ASSERT_TRUE(PvrtcDecoder::decode(data.data(), data.size(), 2, 2, false, rgba.data()));
    EXPECT_EQ(pixel(rgba, 2, 1, 1), (std::array<uint8_t, 4> { 255, 0, 0, 255 }));
    EXPECT_FALSE(PvrtcDecoder::decode(data.data(), data.size() - 1, 2, 2, false, rgba.data()));
    EXPECT_FALSE(PvrtcDecoder::decode(data.data(), data.size(), 0, 2, false, rgba.data()));
}

TEST(PvrtcDecoder, DecodesGridsThatAreNotPowersOfTwo)
{
    // 12 x 8 at 4 bpp: three blocks across; the Morton index of the last column passes the end.
    std::vector<uint8_t> data = uniform(6, 0, kOpaqueBlueB | kOpaqueRedA);
    std::vector<uint8_t> rgba(12 * 8 * 4);
    EXPECT_TRUE(PvrtcDecoder::decode(data.data(), data.size(), 12, 8, false, rgba.data()));
}

} // namespace
