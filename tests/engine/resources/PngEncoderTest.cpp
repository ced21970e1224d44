// Tests of PngEncoder: round trips of every layout, libpng reading our files, the file layout.
#include "engine/resources/PngEncoder.h"

#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngImage.h"
#include "tests/engine/resources/LibPngReference.h"
#include "tests/engine/resources/PngTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using png_test_files::kLayouts;
using png_test_files::Layout;
using png_test_files::noise;

// Builds packed noise rows without filter bytes, each rounded up to whole bytes, and clears the
// bits after the last pixel. Those bits belong to no pixel, so noise in them could fail a byte
// comparison over nothing visible. Five 1-bit grey pixels take one byte masked with 0xf8 (0xff <<
// 3); five 8-bit RGB pixels end on a byte boundary and need no mask.
std::vector<uint8_t> maskedRows(uint32_t width, uint32_t height, const Layout& layout, uint32_t seed)
{
    size_t bits = size_t(width) * pngChannels(layout.colourType) * layout.bitDepth;
    size_t rowBytes = (bits + 7) / 8;
    std::vector<uint8_t> rows = noise(rowBytes * height, seed);
    if (bits % 8 != 0) {
        for (uint32_t y = 0; y < height; ++y)
            rows[y * rowBytes + rowBytes - 1] &= uint8_t(0xff << (8 - bits % 8));
    }
    return rows;
}

TEST(PngEncoder, RoundTripsEveryColourTypeAndBitDepth)
{
    uint32_t seed = 3;
    for (const Layout& layout : kLayouts) {
        // At one bit per pixel, widths 1, 5 and 31 leave a partly used last byte, while 16 fills
        // two bytes exactly.
        for (uint32_t width : { 1u, 5u, 16u, 31u }) {
            SCOPED_TRACE("type " + std::to_string(layout.colourType) + " depth " + std::to_string(layout.bitDepth)
                + " width " + std::to_string(width));
            const uint32_t height = 6;
            std::vector<uint8_t> rows = maskedRows(width, height, layout, seed++);
            // Three bytes for every index the depth can express, so no noise pixel points past the
            // palette: 6 bytes at depth 1, 768 at depth 8. The cap keeps depth 16, which has no
            // palette, from asking for 65536 entries.
            std::vector<uint8_t> palette = noise(size_t(3) << std::min<int>(layout.bitDepth, 8), seed);
            PngEncodeSpec spec;
            spec.width = width;
            spec.height = height;
            spec.bitDepth = layout.bitDepth;
            spec.colourType = layout.colourType;
            // The spec gets only an address here, so rows must stay alive until encode returns.
            spec.pixels = rows.data();
            if (layout.colourType == 3)
                spec.palette = palette;
            std::vector<uint8_t> file = PngEncoder::encode(spec);
            ASSERT_FALSE(file.empty());

            PngPixels raw;
            ASSERT_EQ(PngDecoder::decode(file, PngLayout::Raw, raw), PngOk);
            EXPECT_EQ(raw.pixels, rows);
            EXPECT_EQ(raw.header.bitDepth, layout.bitDepth);
            EXPECT_EQ(raw.header.colourType, layout.colourType);

            // libpng reads our file to the pixels our own decoder gives.
            std::vector<uint8_t> expected;
            uint32_t w = 0;
            uint32_t h = 0;
            ASSERT_TRUE(libpng_reference::readRgba(file, expected, w, h));
            PngPixels rgba;
            ASSERT_EQ(PngDecoder::decode(file, PngLayout::Rgba8, rgba), PngOk);
            EXPECT_EQ(rgba.pixels, expected);
        }
    }
}

TEST(PngEncoder, WritesSignatureHeaderOneImageChunkAndEnd)
{
    const std::vector<uint8_t> rgba = { 1, 2, 3, 4, 5, 6, 7, 8 };
    std::vector<uint8_t> file = PngEncoder::encodeRgba(rgba, 2, 1);
    // Signature (8), chunk length (4), type (4) and the 13 header bytes make 29; the header's CRC
    // follows and ends at offset 33.
    const std::vector<uint8_t> start
        = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 2, 0, 0, 0, 1, 8, 6, 0, 0, 0 };
    // Guards the fixed offsets read below, the highest of which is 40.
    ASSERT_GT(file.size(), start.size() + 4 + 12);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), file.begin()));
    uint32_t idatLength = uint32_t(file[33]) << 24 | uint32_t(file[34]) << 16 | uint32_t(file[35]) << 8 | file[36];
    EXPECT_EQ(std::string(file.begin() + 37, file.begin() + 41), "IDAT");
    // Each 12 is a chunk's length, type and CRC. An exact total leaves no room for a second image
    // chunk or any extra one.
    EXPECT_EQ(file.size(), 33 + 12 + idatLength + 12);
    const std::vector<uint8_t> end = { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82 };
    EXPECT_TRUE(std::equal(end.begin(), end.end(), file.end() - 12));
    // The image data is one zlib stream of filter-None rows.
    std::vector<uint8_t> inflated(9);
    uLongf size = uLongf(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, file.data() + 41, idatLength), Z_OK);
    EXPECT_EQ(inflated, (std::vector<uint8_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(PngEncoder, RefusesValuesThatDoNotMakeAPng)
{
    // Exactly a 2x2 RGBA image, so the 15-byte span at the end of the test is one byte short.
    const uint8_t pixels[16] = {};
    const struct {
        const char* name;
        uint32_t width, height;
        uint8_t depth, type;
    } cases[] = {
        { "zero width", 0, 1, 8, 6 },
        { "zero height", 1, 0, 8, 6 },
        { "colour type 5", 1, 1, 8, 5 },
        { "RGB of depth 4", 1, 1, 4, 2 },
        { "palette without entries", 1, 1, 8, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngEncodeSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bitDepth = c.depth;
        spec.colourType = c.type;
        spec.pixels = pixels;
        // Starts as success, so the check below passes only if encode itself stores the refusal.
        int result = PngOk;
        EXPECT_TRUE(PngEncoder::encode(spec, &result).empty());
        EXPECT_EQ(result, PngUnsupported);
    }
    EXPECT_TRUE(PngEncoder::encodeRgba(std::span<const uint8_t>(pixels, 15), 2, 2).empty());
}

TEST(PngEncoder, WritesRgbAndRgbaFiles)
{
    const std::string path = (std::filesystem::temp_directory_path() / "png_encoder_test.png").string();
    const std::vector<uint8_t> rgb = { 255, 0, 0, 0, 255, 0, 0, 0, 255 };
    ASSERT_TRUE(PngEncoder::writeFile(path, rgb.data(), 3, 1, false));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngPixels out;
    ASSERT_EQ(PngDecoder::decode(file, PngLayout::Raw, out), PngOk);
    EXPECT_EQ(out.header.colourType, 2);
    EXPECT_EQ(out.pixels, rgb);
    std::remove(path.c_str());
    EXPECT_FALSE(PngEncoder::writeFile("/nonexistent-folder/x.png", rgb.data(), 3, 1, false));
}

} // namespace
