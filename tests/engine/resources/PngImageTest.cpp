// Tests of the streaming PNG reader and writer (pngOpenRead, pngReadImageData, pngWriteImage).
#include "engine/resources/PngImage.h"

#include "tests/engine/resources/LibPngReference.h"
#include "tests/engine/resources/PngTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

using namespace png_test_files;

// Read cursor over a vector it does not own; the vector must outlive it.
struct MemorySource {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Reader callback with the parameter order of fread. Near the end it copies just what is left, and
// at the end it returns 0, which is how a cut file shows itself. The result counts bytes, not
// items.
size_t readMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* s = static_cast<MemorySource*>(source);
    size_t n = std::min(size * count, s->bytes->size() - s->pos);
    std::memcpy(buffer, s->bytes->data() + s->pos, n);
    s->pos += n;
    return n;
}

// Outcome of one decode. When opening fails the read is not run, so readResult keeps its 0 and
// pixels stays empty; openResult tells the two cases apart.
struct Decoded {
    int openResult = 0;
    int readResult = 0;
    PngImage image;
    std::vector<uint8_t> pixels;
};

// Runs the two steps in their required order: opening fills in the size and bytes per pixel that
// the destination buffer is sized from. The source lives only during this call, so callers may
// inspect the returned image but must not read from it again.
Decoded decode(const std::vector<uint8_t>& file)
{
    Decoded d;
    MemorySource source { &file };
    d.openResult = pngOpenRead(&d.image, &readMemory, &source);
    if (d.openResult != PngOk)
        return d;
    // The 0xEE fill lets a test recognise a destination that was not written to.
    d.pixels.assign(size_t(d.image.width) * d.image.height * d.image.bytesPerPixel, 0xEE);
    d.readResult = pngReadImageData(&d.image, d.pixels.data());
    return d;
}

// Makes RGBA rows as they stand inside the zlib stream, each led by filter byte 0 (None). For
// width 2 a row is 9 bytes, and row 1 starts 0, 3, 10, 17.
std::vector<uint8_t> rgbaRows(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (uint32_t x = 0; x < width * 4; ++x)
            rows.push_back(uint8_t(x * 7 + y * 3));
    }
    return rows;
}

// Drops the leading filter byte of each row, which yields the pixels only when every filter is
// None. rowBytes leaves that byte out, so 20 RGBA pixels give 80 and the loop steps by 81.
std::vector<uint8_t> unfilteredPixels(const std::vector<uint8_t>& rows, size_t rowBytes)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rows.size(); i += rowBytes + 1)
        out.insert(out.end(), rows.begin() + i + 1, rows.begin() + i + 1 + rowBytes);
    return out;
}

TEST(PngImage, RefusesFilesByTheirHeaderWithTheDocumentedCodes)
{
    const std::vector<uint8_t> rows = rgbaRows(2, 2);
    std::vector<uint8_t> notPng = simpleFile(2, 2, 8, 6, rows);
    notPng[0] = 'X';
    auto idat = chunk("IDAT", zlibCompress(rows));
    // The 4-byte file has a correct but incomplete signature, so it counts as truncated rather
    // than as a bad signature. The oversized image needs 65536 * 65536 * 4 = 2^34 bytes, which
    // would wrap to 0 in 32 bits. The header cut short is taken from the file with the wrong first
    // byte, so the signature verdict has to win over the missing bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int expected;
    } cases[] = {
        { "not the signature", notPng, PngBadSignature },
        { "a 4-byte file", { 137, 80, 78, 71 }, PngTruncatedHeader },
        { "a palette image", file({ chunk("IHDR", header(2, 2, 8, 3)), idat }), PngUnsupported },
        { "a 4-bit grey image", file({ chunk("IHDR", header(2, 2, 4, 0)), idat }), PngUnsupported },
        { "an interlaced image", file({ chunk("IHDR", header(2, 2, 8, 6, 1)), idat }), PngUnsupported },
        { "colour type 7", file({ chunk("IHDR", header(2, 2, 8, 7)), idat }), PngUnsupported },
        { "a size the size field cannot hold", file({ chunk("IHDR", header(0x10000, 0x10000, 8, 6)), idat }),
            PngUnsupported },
        { "a header of 12 bytes", file({ chunk("IHDR", std::vector<uint8_t>(12, 1)) }), PngBadHeaderOrCrc },
        { "a header cut short", std::vector<uint8_t>(notPng.begin(), notPng.begin() + 20), PngBadSignature },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.file).openResult, c.expected);
    }
    // The same 20-byte cut with a correct signature: 8 signature bytes, 8 of chunk length and
    // type, then only 4 of the 13 header bytes.
    std::vector<uint8_t> good = simpleFile(2, 2, 8, 6, rows);
    EXPECT_EQ(decode(std::vector<uint8_t>(good.begin(), good.begin() + 20)).openResult, PngTruncatedHeader);
    PngImage image;
    EXPECT_EQ(pngOpenRead(&image, nullptr, nullptr), PngNoInput);
}

// bytesPerPixel is filled in before the verdict on the header. Colour type 5 yields 255, and
// 16-bit grey with alpha yields two samples of two bytes, 4.
TEST(PngImage, ComputesBytesPerPixelEvenWhenTheHeaderIsRefused)
{
    Decoded d = decode(file({ chunk("IHDR", header(2, 2, 8, 5)) }));
    EXPECT_EQ(d.openResult, PngUnsupported);
    EXPECT_EQ(d.image.bytesPerPixel, 255);
    d = decode(file({ chunk("IHDR", header(2, 2, 16, 4)) }));
    EXPECT_EQ(d.image.bytesPerPixel, 4);
}

TEST(PngImage, DecodesAllFiveFiltersLikeLibpng)
{
    libpng_reference::WriteSpec spec;
    spec.width = 37;
    spec.height = 19;
    spec.rows = noise(37 * 19 * 4, 11);
    // Noise reduced to 0..15 on a slow ramp keeps neighbouring bytes close, as in a picture,
    // without making them equal. The largest value is 15 + 56 = 71, so nothing wraps.
    for (size_t i = 0; i < spec.rows.size(); ++i)
        spec.rows[i] = uint8_t(spec.rows[i] / 16 + i / 50);
    for (int filters :
        { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS }) {
        spec.filters = filters;
        Decoded d = decode(libpng_reference::write(spec));
        ASSERT_EQ(d.openResult, PngOk);
        ASSERT_EQ(d.readResult, PngOk);
        EXPECT_EQ(d.pixels, spec.rows) << filters;
    }
}

// PNG stores the high byte first, so the sample 0x1234 arrives as 0x12, 0x34 and has to come out
// swapped. The leading 0 is the row's filter byte.
TEST(PngImage, ReturnsSixteenBitSamplesLittleEndian)
{
    Decoded d = decode(simpleFile(1, 1, 16, 0, { 0, 0x12, 0x34 }));
    ASSERT_EQ(d.readResult, PngOk);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t> { 0x34, 0x12 }));
}

TEST(PngImage, JoinsImageDataSplitOverSeveralChunks)
{
    std::vector<uint8_t> rows = rgbaRows(20, 10);
    Decoded whole = decode(simpleFile(20, 10, 8, 6, rows));
    // Pieces of 7 compressed bytes cut the zlib stream at arbitrary places, so inflating must
    // carry its state from one chunk to the next.
    Decoded split = decode(simpleFile(20, 10, 8, 6, rows, 7));
    ASSERT_EQ(split.readResult, PngOk);
    EXPECT_EQ(split.pixels, whole.pixels);
    EXPECT_EQ(split.pixels, unfilteredPixels(rows, 80));
}

TEST(PngImage, ReportsACorruptedImageDataCrc)
{
    std::vector<uint8_t> bytes = simpleFile(2, 2, 8, 6, rgbaRows(2, 2));
    // The end chunk takes the last 12 bytes, so this is the last byte of the image data's CRC. The
    // compressed data stays intact, and only the CRC comparison can notice the change.
    bytes[bytes.size() - 13] ^= 0x40;
    EXPECT_EQ(decode(bytes).readResult, PngBadHeaderOrCrc);
}

TEST(PngImage, SkipsChunksAroundTheImageData)
{
    std::vector<uint8_t> rows = rgbaRows(3, 2);
    auto bytes = file({ chunk("IHDR", header(3, 2, 8, 6)), chunk("tEXt", { 'a', 0, 'b' }),
        chunk("IDAT", zlibCompress(rows)), chunk("tIME", std::vector<uint8_t>(7, 1)), chunk("IEND", {}) });
    Decoded d = decode(bytes);
    ASSERT_EQ(d.readResult, PngOk);
    EXPECT_EQ(d.pixels, unfilteredPixels(rows, 12));
}

TEST(PngImage, RefusesDamagedImageData)
{
    std::vector<uint8_t> rows = rgbaRows(2, 2);
    std::vector<uint8_t> badFilter = rows;
    // Rows are 9 bytes long here, so index 9 is the filter byte of the second row; PNG defines
    // filters 0 to 4.
    badFilter[9] = 9;
    std::vector<uint8_t> extra = rows;
    extra.push_back(1);
    std::vector<uint8_t> missing(rows.begin(), rows.end() - 1);
    auto ihdr = chunk("IHDR", header(2, 2, 8, 6));
    std::vector<uint8_t> cut = simpleFile(2, 2, 8, 6, rows);
    // Removes the 12-byte end chunk, the 4-byte CRC and the last 4 compressed bytes.
    cut.resize(cut.size() - 20);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int expected;
    } cases[] = {
        { "filter type 9", simpleFile(2, 2, 8, 6, badFilter), PngBadFilter },
        { "data beyond the image", simpleFile(2, 2, 8, 6, extra), PngZlibError },
        { "data short of the image", simpleFile(2, 2, 8, 6, missing), PngZlibError },
        { "garbage data", file({ ihdr, chunk("IDAT", { 9, 9, 9, 9 }), chunk("IEND", {}) }), PngZlibError },
        { "a file cut inside the image data", cut, PngEndOfInput },
        { "no end chunk", file({ ihdr }), PngEndOfInput },
        { "a chunk claiming 2 GiB", file({ ihdr, { 0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 1, 2 } }),
            PngEndOfInput },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.file);
        ASSERT_EQ(d.openResult, PngOk);
        EXPECT_EQ(d.readResult, c.expected);
        // A failed read must release its working buffers itself and clear the pointers.
        EXPECT_EQ(d.image.imageData, nullptr);
        EXPECT_EQ(d.image.inflateStream, nullptr);
    }
}

// With no image data chunk, the end chunk is reached with zero of the expected bytes, which gives
// the same code as a stream that is one byte short.
TEST(PngImage, AnImageWithoutImageDataIsImageDataShortOfTheImage)
{
    const std::vector<uint8_t> ihdr = chunk("IHDR", header(1, 1, 8, 6));
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        { "header then end", file({ ihdr, chunk("IEND", {}) }) },
        { "only other chunks", file({ ihdr, chunk("tEXt", { 'a', 0, 'b' }), chunk("IEND", {}) }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.file);
        ASSERT_EQ(d.openResult, PngOk);
        EXPECT_EQ(d.readResult, PngZlibError);
        EXPECT_EQ(d.pixels, std::vector<uint8_t>(4, 0xEE)) << "the destination stays untouched";
        EXPECT_EQ(d.image.imageData, nullptr);
        EXPECT_EQ(d.image.inflateStream, nullptr);
    }
}

TEST(PngImage, WritesAFileThatReadsBackToTheSamePixels)
{
    const std::string path = (std::filesystem::temp_directory_path() / "png_image_test.png").string();
    const std::vector<uint8_t> pixels = noise(5 * 3 * 4, 77);
    PngImage writer;
    ASSERT_EQ(pngOpenFileWrite(&writer, path.c_str()), 0);
    EXPECT_EQ(pngWriteImage(&writer, 5, 3, 8, 6, pixels.data()), 0);
    // Closing comes before the file is reopened, so that buffered output has reached it.
    EXPECT_EQ(pngCloseFile(&writer), 0);

    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    PngImage reader;
    // A null callback with a FILE as source selects stdio; with both null the open reports
    // PngNoInput. The test still closes the FILE itself.
    ASSERT_EQ(pngOpenRead(&reader, nullptr, in), PngOk); // stdio source
    std::vector<uint8_t> out(pixels.size());
    EXPECT_EQ(pngReadImageData(&reader, out.data()), PngOk);
    std::fclose(in);
    std::remove(path.c_str());
    EXPECT_EQ(out, pixels);

    PngImage failing;
    EXPECT_EQ(pngOpenFileWrite(&failing, "/nonexistent-folder/out.png"), -1);
}

// Counts live blocks so the test can see that every buffer went through the pair and came back.
std::map<void*, size_t>* gLiveBlocks = nullptr;
// Only ever rises during a run, so an empty map at the end cannot pass merely because the hooks
// were not called.
size_t gAllocations = 0;

// Records blocks only while a map is installed and otherwise acts as plain malloc. The map's own
// nodes come from operator new, so recording does not call back into this function.
void* countingAllocate(size_t size)
{
    void* p = std::malloc(size);
    if (gLiveBlocks != nullptr && p != nullptr) {
        (*gLiveBlocks)[p] = size;
        ++gAllocations;
    }
    return p;
}

void countingFree(void* p)
{
    if (gLiveBlocks != nullptr)
        gLiveBlocks->erase(p);
    std::free(p);
}

// Runs one successful and one failing decode, since both paths must give back their buffers. The
// map is installed before the hooks and removed after them, and as it is a local, the global
// pointer must be cleared before the test ends.
TEST(PngImage, TakesEveryBufferFromTheAllocationPairAndReturnsIt)
{
    std::map<void*, size_t> live;
    gLiveBlocks = &live;
    gAllocations = 0;
    pngSetAllocator(&countingAllocate, &countingFree);
    std::vector<uint8_t> rows = rgbaRows(4, 4);
    Decoded good = decode(simpleFile(4, 4, 8, 6, rows));
    std::vector<uint8_t> broken = rows;
    // 7 is no valid filter, so the read stops at the first row with its buffers already allocated.
    broken[0] = 7;
    Decoded bad = decode(simpleFile(4, 4, 8, 6, broken));
    pngSetAllocator(nullptr, nullptr);
    gLiveBlocks = nullptr;
    EXPECT_EQ(good.readResult, PngOk);
    EXPECT_EQ(bad.readResult, PngBadFilter);
    EXPECT_GE(gAllocations, 4u); // image data, read window, stream record, zlib state
    EXPECT_TRUE(live.empty());
}

} // namespace
