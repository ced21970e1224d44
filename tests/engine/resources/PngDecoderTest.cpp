// Tests of PngDecoder: every layout against libpng, and a table of damaged files.
#include "engine/resources/PngDecoder.h"

#include "engine/resources/PngImage.h"
#include "tests/engine/resources/LibPngReference.h"
#include "tests/engine/resources/PngTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace png_test_files;

// Random packed rows whose padding bits at the end of each row are zero.
std::vector<uint8_t> randomRows(uint32_t width, uint32_t height, int channels, int depth, uint32_t seed)
{
    // Rows are packed, so the last byte may be partly used. 13 pixels of one bit need 13 bits, or
    // 2 bytes, and the mask 0xff << 3 = 0xf8 keeps the 5 used bits. The Raw result is later
    // compared with these rows byte for byte, so leftover noise in bits that belong to no pixel
    // could cause a false mismatch.
    size_t bits = size_t(width) * channels * depth;
    size_t rowBytes = (bits + 7) / 8;
    std::vector<uint8_t> rows = noise(rowBytes * height, seed);
    if (bits % 8 != 0) {
        uint8_t mask = uint8_t(0xff << (8 - bits % 8));
        for (uint32_t y = 0; y < height; ++y) {
            rows[y * rowBytes + rowBytes - 1] &= mask;
        }
    }
    return rows;
}

// Turns a layout into a complete image description for libpng. The same seed gives the same image,
// so a failing case can be repeated. For colour types 4 and 6 the transparency flag has no effect,
// since they carry an alpha channel and PNG allows no tRNS chunk with them.
libpng_reference::WriteSpec specFor(
    const Layout& layout, uint32_t width, uint32_t height, bool interlaced, bool transparency, uint32_t seed)
{
    libpng_reference::WriteSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitDepth = layout.bitDepth;
    spec.colourType = layout.colourType;
    spec.interlaced = interlaced;
    spec.rows = randomRows(width, height, pngChannels(uint8_t(layout.colourType)), layout.bitDepth, seed);
    if (layout.colourType == 3) {
        // The palette is as large as the depth allows, 16 colours for depth 4, so each random
        // index finds an entry.
        int entries = 1 << layout.bitDepth;
        std::vector<uint8_t> colours = noise(size_t(entries) * 3, seed + 7);
        for (int i = 0; i < entries; ++i) {
            spec.palette.push_back({ colours[3 * i], colours[3 * i + 1], colours[3 * i + 2] });
        }
        if (transparency) {
            // Alpha is given for half the entries, 8 of 16, because PNG lets tRNS be shorter than
            // the palette. The entries beyond it count as opaque, and the decoder has to fill them
            // in.
            spec.paletteAlpha = noise(size_t(entries + 1) / 2, seed + 9);
        }
    } else if (transparency && (layout.colourType == 0 || layout.colourType == 2)) {
        // Use the first pixel's value as the key so that the key actually matches somewhere.
        spec.colourKey = true;
        const uint8_t* first = spec.rows.data();
        // Reads a sample of the first pixel in the file's own depth. 16-bit samples are stored
        // high byte first. Below 8 bits the first pixel sits in the top bits: for depth 2, the
        // byte 0xb4 gives 0xb4 >> 6 = 2. The index is not used there, as depths below 8 reach this
        // code with grey images, which ask for sample 0.
        auto sample = [&](int index) -> uint16_t {
            if (layout.bitDepth == 16)
                return uint16_t(first[2 * index] << 8 | first[2 * index + 1]);
            if (layout.bitDepth == 8)
                return first[index];
            return uint16_t(first[0] >> (8 - layout.bitDepth));
        };
        if (layout.colourType == 0) {
            spec.key.gray = sample(0);
        } else {
            spec.key.red = sample(0);
            spec.key.green = sample(1);
            spec.key.blue = sample(2);
        }
    }
    return spec;
}

struct Case {
    Layout layout;
    uint32_t width;
    uint32_t height;
    bool interlaced;
    bool transparency;
};

std::string describe(const Case& c)
{
    return "type " + std::to_string(c.layout.colourType) + " depth " + std::to_string(c.layout.bitDepth) + " "
        + std::to_string(c.width) + "x" + std::to_string(c.height) + (c.interlaced ? " interlaced" : "")
        + (c.transparency ? " tRNS" : "");
}

// Builds 16 cases per layout. The small sizes leave some interlace passes without pixels: a 1x1
// image fills just the first of seven. Widths 13 and 33 make rows end inside a byte at depth 1.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    const uint32_t sizes[][2] = { { 1, 1 }, { 3, 2 }, { 13, 7 }, { 33, 17 } };
    for (const Layout& layout : kLayouts) {
        for (const auto& size : sizes) {
            for (bool interlaced : { false, true }) {
                for (bool transparency : { false, true }) {
                    cases.push_back({ layout, size[0], size[1], interlaced, transparency });
                }
            }
        }
    }
    return cases;
}

TEST(PngDecoder, DecodesEveryLayoutWrittenByLibpngToTheSamePixelsAsLibpng)
{
    uint32_t seed = 1;
    for (const Case& c : allCases()) {
        SCOPED_TRACE(describe(c));
        // The seed goes up with each case, so images of the same layout and size still differ in
        // content.
        libpng_reference::WriteSpec spec = specFor(c.layout, c.width, c.height, c.interlaced, c.transparency, seed++);
        std::vector<uint8_t> file = libpng_reference::write(spec);
        ASSERT_FALSE(file.empty());

        std::vector<uint8_t> expected;
        uint32_t w = 0;
        uint32_t h = 0;
        // libpng's own reading of the file is the reference for the Rgba8 result, including how
        // palette, colour key and 16-bit samples become 8-bit RGBA.
        ASSERT_TRUE(libpng_reference::readRgba(file, expected, w, h));

        PngPixels rgba;
        ASSERT_EQ(PngDecoder::decode(file, PngLayout::Rgba8, rgba), PngOk);
        EXPECT_EQ(rgba.header.width, c.width);
        EXPECT_EQ(rgba.header.height, c.height);
        EXPECT_EQ(rgba.header.interlaceMethod, c.interlaced ? 1 : 0);
        EXPECT_EQ(rgba.pixels, expected);

        PngPixels raw;
        ASSERT_EQ(PngDecoder::decode(file, PngLayout::Raw, raw), PngOk);
        // Raw output keeps the file's packing but not its interlacing: the rows match the ones
        // given to libpng even for interlaced files.
        EXPECT_EQ(raw.pixels, spec.rows);
        EXPECT_EQ(raw.palette.size(), spec.palette.size() * 3);

        // Into a caller buffer: the same pixels, and a buffer one byte short is refused.
        std::vector<uint8_t> into(expected.size());
        PngHeader header;
        ASSERT_EQ(PngDecoder::decodeInto(file, PngLayout::Rgba8, into, header), PngOk);
        EXPECT_EQ(into, expected);
        // For a 1x1 image with one byte of data this buffer is empty, so the size check also has
        // to cope with a zero-length target.
        std::vector<uint8_t> rawInto(spec.rows.size() - 1);
        EXPECT_EQ(PngDecoder::decodeInto(file, PngLayout::Raw, rawInto, header), PngUnsupported);
    }
}

TEST(PngDecoder, DecodesRowsThatUseEveryFilterType)
{
    // Smooth content makes libpng's heuristics pick every filter; each filter is also forced.
    for (int filters :
        { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS }) {
        // Filters refer to the byte one whole pixel to the left, and the layouts vary that
        // distance: 4, 3, 2 and 6 bytes. For 2-bit grey a pixel is smaller than a byte, and the
        // distance is still 1.
        for (const Layout layout :
            { Layout { 6, 8 }, Layout { 2, 8 }, Layout { 0, 16 }, Layout { 2, 16 }, Layout { 0, 2 } }) {
            SCOPED_TRACE(std::to_string(filters) + " type " + std::to_string(layout.colourType));
            libpng_reference::WriteSpec spec = specFor(layout, 40, 24, false, false, 99);
            spec.filters = filters;
            std::vector<uint8_t> file = libpng_reference::write(spec);
            PngPixels raw;
            ASSERT_EQ(PngDecoder::decode(file, PngLayout::Raw, raw), PngOk);
            EXPECT_EQ(raw.pixels, spec.rows);
        }
    }
}

TEST(PngDecoder, ReadsTheHeaderWithoutTheImageData)
{
    // One byte can't fill 300x200 RGBA pixels, so success here shows that readHeader() doesn't
    // depend on the image data.
    std::vector<uint8_t> file = simpleFile(300, 200, 8, 6, std::vector<uint8_t>(1, 0));
    PngHeader header;
    ASSERT_EQ(PngDecoder::readHeader(file, header), PngOk);
    EXPECT_EQ(header.width, 300u);
    EXPECT_EQ(header.height, 200u);
    EXPECT_EQ(header.colourType, 6);
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> file;
    int expected;
};

// Two rows of 2 RGBA pixels. Each row starts with its filter byte, 1 (Sub) for the first and 4
// (Paeth) for the second, followed by 8 sample bytes, which makes 18 bytes in all.
std::vector<uint8_t> goodRows()
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < 2; ++y) {
        rows.push_back(uint8_t(y == 0 ? 1 : 4));
        for (int x = 0; x < 2 * 4; ++x)
            rows.push_back(uint8_t(x * 17 + y));
    }
    return rows;
}

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t index, uint8_t value)
{
    bytes[index] = value;
    return bytes;
}

std::vector<DamagedCase> damagedFiles()
{
    // The byte positions patched below follow from the PNG layout: 8 signature bytes, then a
    // 25-byte header chunk. Byte 11 is the low byte of the header's length, 28 its last data byte,
    // and 33 the top byte of the next chunk's length. The closing chunk takes 12 bytes, so size -
    // 13 is the last CRC byte of the image data.
    std::vector<uint8_t> good = simpleFile(2, 2, 8, 6, goodRows());
    std::vector<uint8_t> compressed = zlibCompress(goodRows());
    auto idat = chunk("IDAT", compressed);
    auto ihdr = chunk("IHDR", header(2, 2, 8, 6));
    auto iend = chunk("IEND", {});
    std::vector<uint8_t> badFilterRows = goodRows();
    // Byte 9 is the filter byte of the second row, after the 1 + 8 bytes of the first. Filter
    // types end at 4.
    badFilterRows[9] = 5;
    std::vector<uint8_t> longRows = goodRows();
    // One byte more or less than the 18 expected must both be refused, so the decoder can't stop
    // at the last row without checking that the stream ends there.
    longRows.push_back(0);
    std::vector<uint8_t> shortRows = goodRows();
    shortRows.pop_back();
    std::vector<uint8_t> trailing = compressed;
    trailing.push_back(0x42);
    // The codes also fix the order of checks. Overwriting the last header byte gives the CRC code,
    // while interlace method 2 in a chunk built for it gives the malformed code, so the CRC is
    // tested before the fields. 60000x60000 grey pixels would need 3.6 GB and are refused as
    // unsupported, whereas 8000x8000, 64 MB, is attempted and fails once the stream runs out.
    return {
        { "empty file", {}, PngTruncatedHeader },
        { "four bytes", { 137, 80, 78, 71 }, PngTruncatedHeader },
        { "wrong signature", withByte(good, 1, 'Q'), PngBadSignature },
        { "header CRC", withByte(good, 8 + 8 + 12, 0x99), PngBadHeaderOrCrc },
        { "header length 12", withByte(good, 11, 12), PngBadHeaderOrCrc },
        { "image data CRC", withByte(good, good.size() - 13, uint8_t(good[good.size() - 13] ^ 1)), PngBadHeaderOrCrc },
        { "colour type 1", file({ chunk("IHDR", header(2, 2, 8, 1)), idat, iend }), PngMalformed },
        { "colour type 5", file({ chunk("IHDR", header(2, 2, 8, 5)), idat, iend }), PngMalformed },
        { "colour type 7", file({ chunk("IHDR", header(2, 2, 8, 7)), idat, iend }), PngMalformed },
        { "RGB of depth 4", file({ chunk("IHDR", header(2, 2, 4, 2)), idat, iend }), PngMalformed },
        { "palette of depth 16", file({ chunk("IHDR", header(2, 2, 16, 3)), idat, iend }), PngMalformed },
        { "grey of depth 3", file({ chunk("IHDR", header(2, 2, 3, 0)), idat, iend }), PngMalformed },
        { "zero width", file({ chunk("IHDR", header(0, 2, 8, 6)), idat, iend }), PngMalformed },
        { "width above 2^31", file({ chunk("IHDR", header(0x80000000u, 1, 8, 6)), idat, iend }), PngMalformed },
        { "interlace method 2", file({ chunk("IHDR", header(2, 2, 8, 6, 2)), idat, iend }), PngMalformed },
        { "huge image from little data", file({ chunk("IHDR", header(60000, 60000, 8, 0)), idat, iend }),
            PngUnsupported },
        { "large image from little data", file({ chunk("IHDR", header(8000, 8000, 8, 0)), idat, iend }), PngZlibError },
        { "palette image without palette", file({ chunk("IHDR", header(2, 2, 8, 3)), idat, iend }), PngMalformed },
        { "no image data", file({ ihdr, iend }), PngMalformed },
        { "no end chunk", file({ ihdr, idat }), PngEndOfInput },
        { "separated image data chunks",
            file({ ihdr, chunk("IDAT", { compressed.begin(), compressed.begin() + 4 }), chunk("tEXt", { 'a', 0, 'b' }),
                chunk("IDAT", { compressed.begin() + 4, compressed.end() }), iend }),
            PngMalformed },
        { "unknown critical chunk", file({ ihdr, chunk("ZZZZ", { 1, 2 }), idat, iend }), PngUnsupported },
        { "chunk type with a digit", file({ ihdr, chunk("tE5t", { 1 }), idat, iend }), PngMalformed },
        { "chunk length above 2^31", withByte(good, 8 + 25, 0x80), PngMalformed },
        { "filter type 5", simpleFile(2, 2, 8, 6, badFilterRows), PngBadFilter },
        { "more data than the image", simpleFile(2, 2, 8, 6, longRows), PngZlibError },
        { "less data than the image", simpleFile(2, 2, 8, 6, shortRows), PngZlibError },
        { "bytes after the zlib stream", file({ ihdr, chunk("IDAT", trailing), iend }), PngZlibError },
        { "garbage image data", file({ ihdr, chunk("IDAT", { 1, 2, 3, 4, 5, 6 }), iend }), PngZlibError },
        { "second header", file({ ihdr, ihdr, idat, iend }), PngMalformed },
        { "palette after image data",
            file({ chunk("IHDR", header(2, 2, 8, 2)), idat, chunk("PLTE", { 1, 2, 3 }), iend }), PngMalformed },
        { "palette of 257 entries",
            file({ chunk("IHDR", header(2, 2, 8, 3)), chunk("PLTE", std::vector<uint8_t>(771, 1)), idat, iend }),
            PngMalformed },
    };
}

// The exact code is compared, so a file refused for another reason than the intended one fails
// too. The pixels must stay empty, leaving the caller no partly decoded image.
TEST(PngDecoder, RefusesEveryDamagedFileWithItsCode)
{
    for (const DamagedCase& c : damagedFiles()) {
        SCOPED_TRACE(c.name);
        PngPixels out;
        EXPECT_EQ(PngDecoder::decode(c.file, PngLayout::Rgba8, out), c.expected);
        EXPECT_TRUE(out.pixels.empty());
    }
}

TEST(PngDecoder, RefusesEveryTruncationOfAValidFile)
{
    // A 9x9 interlaced image has pixels in all seven passes, so cuts fall into each of them as
    // well as into the chunks around the data.
    libpng_reference::WriteSpec spec = specFor({ 6, 8 }, 9, 9, true, false, 5);
    std::vector<uint8_t> file = libpng_reference::write(spec);
    PngPixels out;
    ASSERT_EQ(PngDecoder::decode(file, PngLayout::Rgba8, out), PngOk);
    // The longest prefix lacks just the last byte, which belongs to the CRC of the closing chunk.
    // Complete pixels are therefore not enough for success.
    for (size_t length = 0; length < file.size(); ++length) {
        std::vector<uint8_t> prefix(file.begin(), file.begin() + length);
        EXPECT_NE(PngDecoder::decode(prefix, PngLayout::Rgba8, out), PngOk) << length;
    }
}

TEST(PngDecoder, SkipsAncillaryChunksAndIgnoresMisSizedTransparency)
{
    auto rows = goodRows();
    auto idat = chunk("IDAT", zlibCompress(rows));
    // The qualified name is needed because the variable `file` already hides the function of that
    // name inside its own initialiser.
    std::vector<uint8_t> file = png_test_files::file({ chunk("IHDR", header(2, 2, 8, 6)),
        chunk("tEXt", { 'k', 0, 'v' }), chunk("tRNS", { 1, 2, 3 }), idat, chunk("zTXt", { 1 }), chunk("IEND", {}) });
    PngPixels out;
    // The one-byte zTXt chunk is no valid compressed text and the tRNS chunk doesn't belong to an
    // RGBA image, yet neither may stop decoding. The 16 pixel bytes are 2 * 2 pixels of 4
    // channels.
    ASSERT_EQ(PngDecoder::decode(file, PngLayout::Raw, out), PngOk);
    EXPECT_TRUE(out.transparency.empty());
    ASSERT_EQ(out.pixels.size(), 16u);
}

TEST(PngDecoder, MapsOutOfRangePaletteIndicesToOpaqueBlack)
{
    // The first 0 is the row's filter byte. Index 0 takes alpha 128 from tRNS, index 1 lies past
    // that one-entry table and becomes opaque, and index 7 has no palette entry, so it turns into
    // 0, 0, 0, 255 instead of reading beyond the palette.
    std::vector<uint8_t> rows = { 0, 0, 1, 7 }; // one row: indices 0, 1, 7 with two entries
    auto file = png_test_files::file({ chunk("IHDR", header(3, 1, 8, 3)), chunk("PLTE", { 10, 20, 30, 40, 50, 60 }),
        chunk("tRNS", { 128 }), chunk("IDAT", zlibCompress(rows)), chunk("IEND", {}) });
    PngPixels out;
    ASSERT_EQ(PngDecoder::decode(file, PngLayout::Rgba8, out), PngOk);
    EXPECT_EQ(out.pixels, (std::vector<uint8_t> { 10, 20, 30, 128, 40, 50, 60, 255, 0, 0, 0, 255 }));
}

} // namespace
