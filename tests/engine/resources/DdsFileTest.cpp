// Tests of DdsFile: formats, level sizes, BGRA swizzling, and DXT blocks decoded with libsquish
// against hand-computed colours.
#include "engine/resources/DdsFile.h"

#include "tests/engine/resources/ContainerTestFiles.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace container_test_files;

// These values go into the pixel format flags of the built headers. The alpha flag counts even
// with a four-character code: DXT1 without it reads as kDxt1Rgb, with it as kDxt1Rgba.
constexpr uint32_t kFourCcFlag = 0x4;
constexpr uint32_t kRgbFlag = 0x40;
constexpr uint32_t kAlphaFlag = 0x1;

// DXT1: colour 0 red (0xF800) above colour 1 blue (0x001F): four-colour mode; pixel 0 uses
// colour 1, pixel 1 colour 2 (2/3 red), the rest colour 0.
const std::vector<uint8_t> kDxt1Block = { 0x00, 0xF8, 0x1F, 0x00, 0x09, 0x00, 0x00, 0x00 };

// Rows are expected tightly packed at four bytes per pixel. In a 4 x 4 level, pixel (3,3) starts
// at (3 * 4 + 3) * 4 = 60, the last four of 64 bytes. The index is not checked here, so the level
// must already hold decoded RGBA data.
std::array<uint8_t, 4> pixel(const std::span<const uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return { p[0], p[1], p[2], p[3] };
}

TEST(DdsFile, DecodesDxt1BlocksThroughLibsquish)
{
    DdsFile out;
    // The file bytes stay in a named vector because parsed levels can point straight into them; it
    // has to live until the levels are decoded or no longer read.
    std::vector<uint8_t> file = dds(4, 4, 1, kFourCcFlag, fourCc("DXT1"), 0, nullptr, kDxt1Block);
    ASSERT_TRUE(DdsFile::parse(file, out));
    EXPECT_EQ(out.sourceFormat, DdsFile::kDxt1Rgb);
    EXPECT_TRUE(out.isBlockCompressed());
    out.decodeToRgba();
    ASSERT_EQ(out.levels.size(), 1u);
    // One 8-byte block becomes 4 * 4 pixels * 4 bytes = 64. The check is fatal because the pixel
    // reads below depend on that size.
    ASSERT_EQ(out.levels[0].size(), 64u);
    EXPECT_EQ(pixel(out.levels[0], 4, 0, 0), (std::array<uint8_t, 4> { 0, 0, 255, 255 }));
    // Index byte 0x09 is binary 00001001, read from the low bits: pixel 0 gets index 1, pixel 1
    // index 2. Colour 2 is two parts red and one part blue: 2 * 255 / 3 = 170 and 255 / 3 = 85.
    EXPECT_EQ(pixel(out.levels[0], 4, 1, 0), (std::array<uint8_t, 4> { 170, 0, 85, 255 }));
    EXPECT_EQ(pixel(out.levels[0], 4, 3, 3), (std::array<uint8_t, 4> { 255, 0, 0, 255 }));
}

TEST(DdsFile, DecodesDxt5AlphaAndDxt3ExplicitAlpha)
{
    // DXT5: alpha 0 = 255, alpha 1 = 0, every index 1 (alpha 0); colour block as above.
    std::vector<uint8_t> dxt5 = { 255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24 };
    // The eight alpha bytes come before the colour block, giving 16 bytes per block.
    dxt5.insert(dxt5.end(), kDxt1Block.begin(), kDxt1Block.end());
    DdsFile five;
    std::vector<uint8_t> file5 = dds(4, 4, 1, kFourCcFlag, fourCc("DXT5"), 0, nullptr, dxt5);
    ASSERT_TRUE(DdsFile::parse(file5, five));
    EXPECT_EQ(five.sourceFormat, DdsFile::kDxt5);
    five.decodeToRgba();
    EXPECT_EQ(pixel(five.levels[0], 4, 2, 2), (std::array<uint8_t, 4> { 255, 0, 0, 0 }));

    // DXT3: explicit 4-bit alpha, 0x8 for every pixel = 136.
    std::vector<uint8_t> dxt3(8, 0x88);
    dxt3.insert(dxt3.end(), kDxt1Block.begin(), kDxt1Block.end());
    DdsFile three;
    std::vector<uint8_t> file3 = dds(4, 4, 1, kFourCcFlag, fourCc("DXT3"), 0, nullptr, dxt3);
    ASSERT_TRUE(DdsFile::parse(file3, three));
    three.decodeToRgba();
    // A 4-bit alpha widens by 17, so 8 * 17 = 136.
    EXPECT_EQ(pixel(three.levels[0], 4, 3, 3), (std::array<uint8_t, 4> { 255, 0, 0, 136 }));
}

TEST(DdsFile, CountsBlocksPerLevelWithPartialBlocksAsWhole)
{
    // 8 x 6 DXT1 with three levels: 2x2 blocks, 1x1 (4 x 3), 1x1 (2 x 1).
    std::vector<uint8_t> data(8 * (4 + 1 + 1), 0);
    DdsFile out;
    std::vector<uint8_t> file = dds(8, 6, 3, kFourCcFlag | kAlphaFlag, fourCc("DXT1"), 0, nullptr, data);
    ASSERT_TRUE(DdsFile::parse(file, out));
    EXPECT_EQ(out.sourceFormat, DdsFile::kDxt1Rgba);
    ASSERT_EQ(out.levels.size(), 3u);
    // Sides round up to whole blocks: 8 x 6 takes 2 * 2 blocks of 8 bytes, 32 in all.
    EXPECT_EQ(out.levels[0].size(), 32u);
    EXPECT_EQ(out.levels[1].size(), 8u);
    EXPECT_EQ(out.levels[2].size(), 8u);
    out.decodeToRgba();
    // Decoded sizes follow the pixels, not the blocks: 4 x 3 gives 48 bytes, although its block
    // covers 16 pixels.
    EXPECT_EQ(out.levels[1].size(), 4u * 3 * 4);
    EXPECT_EQ(out.levels[2].size(), 2u * 1 * 4);
}

TEST(DdsFile, SwizzlesBgraAndKeepsRgbaInPlace)
{
    // Masks are in the order red, green, blue, alpha and apply to a little-endian 32-bit pixel.
    // Bytes 1, 2, 3, 4 form 0x04030201, so the red mask 0x00ff0000 picks 3 and the blue mask picks
    // 1.
    const uint32_t bgra[4] = { 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000 };
    const uint32_t rgba[4] = { 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000 };
    const std::vector<uint8_t> pixelBytes = { 1, 2, 3, 4 };
    DdsFile swizzled;
    std::vector<uint8_t> file1 = dds(1, 1, 1, kRgbFlag | kAlphaFlag, 0, 32, bgra, pixelBytes);
    ASSERT_TRUE(DdsFile::parse(file1, swizzled));
    EXPECT_EQ(pixel(swizzled.levels[0], 1, 0, 0), (std::array<uint8_t, 4> { 3, 2, 1, 4 }));
    DdsFile plain;
    std::vector<uint8_t> file2 = dds(1, 1, 1, kRgbFlag | kAlphaFlag, 0, 32, rgba, pixelBytes);
    ASSERT_TRUE(DdsFile::parse(file2, plain));
    // Pixels already in RGBA order are not copied: the level starts in the file itself, after the
    // 4-byte magic and the 124-byte header.
    EXPECT_EQ(plain.levels[0].data(), file2.data() + 128);
}

TEST(DdsFile, RefusesDamagedAndUnsupportedFiles)
{
    const uint32_t rgb565[4] = { 0xf800, 0x07e0, 0x001f, 0 };
    std::vector<uint8_t> good = dds(4, 4, 1, kFourCcFlag, fourCc("DXT1"), 0, nullptr, kDxt1Block);
    std::vector<uint8_t> volume = good;
    // Offset 24 counts from the start of the file, magic included, and is the depth field.
    set32(volume, 24, 4);
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        { "short header", std::vector<uint8_t>(good.begin(), good.begin() + 100) },
        { "bad magic", badMagic },
        { "level past the end", std::vector<uint8_t>(good.begin(), good.end() - 1) },
        { "missing mip levels", dds(4, 4, 3, kFourCcFlag, fourCc("DXT1"), 0, nullptr, kDxt1Block) },
        { "unknown four-character code",
            dds(4, 4, 1, kFourCcFlag, fourCc("ATI2"), 0, nullptr, std::vector<uint8_t>(16)) },
        { "16-bit RGB", dds(1, 1, 1, kRgbFlag, 0, 16, rgb565, { 0, 0 }) },
        { "volume texture", volume },
        { "width above 65535",
            dds(70000, 1, 1, kFourCcFlag, fourCc("DXT1"), 0, nullptr, std::vector<uint8_t>(140000)) },
        { "truncated DX10 header", dds(4, 4, 1, kFourCcFlag, fourCc("DX10"), 0, nullptr, { 1, 2, 3 }) },
    };
    // The 70000-wide case carries all its data, 17500 blocks * 8 = 140000 bytes, so it is refused
    // for its width and not for its length.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DdsFile out;
        EXPECT_FALSE(DdsFile::parse(c.file, out));
        // A refused file leaves no partial result, even when its first level is complete, as in
        // the case with missing mip levels.
        EXPECT_TRUE(out.levels.empty());
    }
}

TEST(DdsFile, ReadsDx10Headers)
{
    std::vector<uint8_t> extension;
    put32(extension, 77); // BC3
    put32(extension, 3); // 2D
    put32(extension, 0);
    put32(extension, 1);
    put32(extension, 0);
    // One 16-byte block, all that a 4 x 4 BC3 level needs.
    extension.insert(extension.end(), 16, 0);
    DdsFile out;
    std::vector<uint8_t> file = dds(4, 4, 1, kFourCcFlag, fourCc("DX10"), 0, nullptr, extension);
    ASSERT_TRUE(DdsFile::parse(file, out));
    EXPECT_EQ(out.sourceFormat, DdsFile::kDxt5);
    // The five 32-bit fields of the extension add 20 bytes to the 128 before them, so pixel data
    // starts at 148.
    EXPECT_EQ(out.levels[0].data(), file.data() + 148);
}

} // namespace
