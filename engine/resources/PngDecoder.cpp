// PNG decoder for every colour type, bit depth and interlace method, over zlib.
#include "engine/resources/PngDecoder.h"

#include "engine/resources/PngImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Decoding runs in two stages. makePlan reads the header, walks the chunk list and works out row
// and buffer sizes. decode or decodeInto then inflates the image data into one block of filtered
// rows and reverses the filters. Plain images whose stored bytes already match the requested
// layout take a short path through unfilterDirect, while the rest go through unfilterAndConvert,
// which de-interlaces and expands to RGBA. Plan carries the state between the stages, and its
// chunk spans point into the caller's file bytes, so those bytes must stay alive and unchanged
// until the call returns.
constexpr uint8_t kSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// deflate's best case is about 1032:1; anything claiming more than this from its data is a lie.
constexpr uint64_t kMaxInflateRatio = 1040;

// Buffers held by PairBuffer come from pngAllocate, so they must be released with pngFree and not
// with delete[].
struct PairDeleter {
    void operator()(uint8_t* p) const { pngFree(p); }
};
using PairBuffer = std::unique_ptr<uint8_t[], PairDeleter>;

uint32_t readBigEndian32(const uint8_t* bytes)
{
    // Each byte is widened before shifting, because a byte of 128 or more shifted left by 24 would
    // not fit a signed int.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Routes zlib's own working memory through the same allocator pair as the pixel buffers. The
// product is formed in size_t, not in zlib's narrower uInt.
voidpf zlibAllocate(voidpf, uInt items, uInt size)
{
    return pngAllocate(size_t(items) * size);
}

void zlibFree(voidpf, voidpf address)
{
    pngFree(address);
}

// Compares explicit ASCII ranges, so the result does not depend on the locale as isalpha would.
bool isLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One interlace pass as a grid: pass pixel (i, j) belongs at image position (x0 + i * dx, y0 + j *
// dy).
struct Pass {
    uint32_t x0, y0, dx, dy;
};
// The order is the order in which the passes are stored in the image data, so the loops that
// advance through the filtered bytes depend on it.
constexpr Pass kAdam7[7] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 },
    { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
// Lets a plain image be sized by the same loop as an interlaced one: one pass that covers every
// pixel.
constexpr Pass kSinglePass = { 0, 0, 1, 1 };

// Counts the grid positions that fall inside the image, rounding up. For width 5 and the second
// pass (start 4, step 8) this is (5 - 4 + 7) / 8 = 1; for width 4 the start is already outside, so
// the pass is empty and the subtraction is not reached.
uint32_t passExtent(uint32_t size, uint32_t start, uint32_t step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

// Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
uint64_t rowBytesOf(uint64_t width, unsigned bitsPerPixel)
{
    return (width * bitsPerPixel + 7) / 8;
}

// What the chunk walk collects. The spans are views into the file, not copies, and imageDataBytes
// is the sum of the image data lengths, used later to judge whether the claimed size is plausible.
struct Chunks {
    std::vector<std::span<const uint8_t>> imageData;
    uint64_t imageDataBytes = 0;
    std::span<const uint8_t> palette;
    std::span<const uint8_t> transparency;
};

// Checks the signature and the header chunk, which must come first. The fields are stored before
// they are validated, so after a failure the header may hold rejected values; readHeader clears it
// for that reason.
int parseHeader(std::span<const uint8_t> file, PngHeader& header)
{
    if (file.size() < 8) {
        return PngTruncatedHeader;
    }
    if (std::memcmp(file.data(), kSignature, 8) != 0) {
        return PngBadSignature;
    }
    // Signature, then length and type, 13 data bytes and the CRC: 33 bytes in all. Everything read
    // below lies within them.
    if (file.size() < 8 + 8 + 13 + 4) {
        return PngTruncatedHeader;
    }
    const uint8_t* chunk = file.data() + 8;
    if (readBigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        return PngBadHeaderOrCrc;
    }
    // A chunk's CRC covers its type and data but not its length, hence 4 + 13 = 17 bytes from
    // offset 4; the stored CRC follows at offset 4 + 17 = 21.
    if (readBigEndian32(chunk + 21) != uint32_t(crc32(0L, chunk + 4, 17))) {
        return PngBadHeaderOrCrc;
    }
    const uint8_t* data = chunk + 8;
    header.width = readBigEndian32(data);
    header.height = readBigEndian32(data + 4);
    header.bitDepth = data[8];
    header.colourType = data[9];
    header.interlaceMethod = data[12];
    // Bytes 10 and 11 are the compression and filter methods, for which PNG defines only 0. Sizes
    // above 2^31 - 1 are outside the format's range.
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu || header.height > 0x7fffffffu
        || pngChannels(header.colourType) == 0 || !pngValidDepth(header.colourType, header.bitDepth) || data[10] != 0
        || data[11] != 0 || header.interlaceMethod > 1) {
        return PngMalformed;
    }
    return PngOk;
}

// Visits the chunks after the header up to the end chunk, verifying each CRC before looking at the
// content. Bytes after the end chunk are not examined. The header must already be validated, since
// the transparency rules depend on its colour type.
int walkChunks(std::span<const uint8_t> file, const PngHeader& header, Chunks& chunks)
{
    size_t pos = 8 + 8 + 13 + 4;
    bool imageDataEnded = false;
    for (;;) {
        // pos never passes the end of the file: parseHeader has guaranteed the first 33 bytes, and
        // the length check below covers each later step. The unsigned subtraction therefore cannot
        // wrap.
        if (file.size() - pos < 8) {
            return PngEndOfInput;
        }
        const uint8_t* head = file.data() + pos;
        uint32_t length = readBigEndian32(head);
        const uint8_t* type = head + 4;
        if (length > 0x7fffffffu || !isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2])
            || !isLetter(type[3])) {
            return PngMalformed;
        }
        // The extra 4 bytes are the CRC behind the data. The sum is made in 64 bits so that a
        // length near 2^31 cannot wrap it.
        if (file.size() - pos - 8 < uint64_t(length) + 4) {
            return PngEndOfInput;
        }
        std::span<const uint8_t> data = file.subspan(pos + 8, length);
        // The CRC of the type seeds the CRC of the data, giving one checksum over both without
        // needing them as a single call.
        uLong crc = crc32_z(crc32(0L, type, 4), data.data(), data.size());
        if (readBigEndian32(data.data() + length) != uint32_t(crc)) {
            return PngBadHeaderOrCrc;
        }
        // 12 is the length field, the type and the CRC, 4 bytes each.
        pos += size_t(length) + 12;
        bool isImageData = std::memcmp(type, "IDAT", 4) == 0;
        // Once some other chunk follows image data, the run is closed, and a later image data
        // chunk is refused below.
        if (!isImageData && !chunks.imageData.empty()) {
            imageDataEnded = true;
        }
        if (isImageData) {
            if (imageDataEnded) {
                return PngMalformed; // image data chunks must follow each other
            }
            chunks.imageData.push_back(data);
            chunks.imageDataBytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return chunks.imageData.empty() ? PngMalformed : PngOk;
        } else if (std::memcmp(type, "IHDR", 4) == 0) {
            return PngMalformed;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // A zero length is refused, so a non-empty palette span reliably means that one was
            // already seen. The upper limit is 256 entries of 3 bytes.
            if (!chunks.palette.empty() || !chunks.imageData.empty() || length == 0 || length % 3 != 0
                || length > 768) {
                return PngMalformed;
            }
            chunks.palette = data;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // A "tRNS" of the wrong size for its colour type is ignored, as common decoders do.
            bool fits = (header.colourType == 0 && length == 2) || (header.colourType == 2 && length == 6)
                || (header.colourType == 3 && length <= chunks.palette.size() / 3);
            // For palette images the length was compared with the palette read so far, so a
            // non-empty chunk ahead of its palette does not fit and is ignored. One that comes
            // after image data is ignored as well.
            if (fits && chunks.imageData.empty()) {
                chunks.transparency = data;
            }
        } else if ((type[0] & 0x20) == 0) {
            return PngUnsupported; // an unknown critical chunk
        }
    }
}

// Inflates the image data chunks into exactly `size` bytes.
int inflateImageData(const Chunks& chunks, uint8_t* out, size_t size)
{
    z_stream stream {};
    stream.zalloc = &zlibAllocate;
    stream.zfree = &zlibFree;
    if (inflateInit(&stream) != Z_OK) {
        return PngZlibError;
    }
    // Created only after inflateInit has succeeded, so every return from here on releases the zlib
    // state exactly once.
    struct Ender {
        z_stream* s;
        ~Ender() { inflateEnd(s); }
    } ender { &stream };
    // Set once, because inflate advances next_out itself; only the available count is renewed for
    // each piece.
    stream.next_out = out;
    size_t outLeft = size;
    bool ended = false;
    for (std::span<const uint8_t> data : chunks.imageData) {
        size_t inLeft = data.size();
        const uint8_t* in = data.data();
        while (inLeft > 0) {
            // Reached only when bytes remain, so an empty image data chunk after the end of the
            // stream is still accepted.
            if (ended) {
                return PngZlibError; // compressed bytes after the end of the stream
            }
            // zlib counts in uInt, which can be narrower than size_t, so both sides are offered in
            // pieces and the true totals are kept in inLeft and outLeft.
            uInt inPiece = uInt(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max()));
            uInt outPiece = uInt(std::min<size_t>(outLeft, std::numeric_limits<uInt>::max()));
            stream.next_in = const_cast<Bytef*>(in);
            stream.avail_in = inPiece;
            stream.avail_out = outPiece;
            // The stream may be split across chunks at any byte, as zlib keeps its state between
            // calls. A call that can make no progress returns Z_BUF_ERROR, which ends the loop as
            // an error instead of repeating forever.
            int status = inflate(&stream, Z_NO_FLUSH);
            size_t consumed = inPiece - stream.avail_in;
            size_t produced = outPiece - stream.avail_out;
            in += consumed;
            inLeft -= consumed;
            outLeft -= produced;
            if (status == Z_STREAM_END) {
                ended = true;
            } else if (status != Z_OK) {
                return PngZlibError; // corrupt data, or more data than the image holds
            }
        }
    }
    // Both conditions are needed: a stream that ends early leaves rows unfilled, and one that
    // fills the rows but never ends has not had its checksum verified.
    if (!ended || outLeft != 0) {
        return PngZlibError;
    }
    return PngOk;
}

// Reverses the filters of one pass in place; rows are (1 + rowBytes) apart.
int unfilterPass(uint8_t* data, uint32_t rows, size_t rowBytes, size_t bpp)
{
    // The first row has no row above it. Each interlace pass is unfiltered by a separate call, so
    // its first row also starts without one.
    const uint8_t* prior = nullptr;
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = data + size_t(y) * (rowBytes + 1);
        if (!pngUnfilterRow(row[0], row + 1, prior, rowBytes, bpp)) {
            return PngBadFilter;
        }
        // Filters refer to the restored bytes of the row above, not the filtered ones, so rows
        // must be handled from top to bottom.
        prior = row + 1;
    }
    return PngOk;
}

// Reads one sample by its index within the row, not by pixel; callers multiply by the channel
// count. Samples below 8 bits are packed from the high bits down: at depth 2, index 5 starts at
// bit 10, so it is in byte 1 with a shift of 8 - 2 - 2 = 4.
unsigned sampleAt(const uint8_t* row, uint32_t index, unsigned depth)
{
    if (depth == 8) {
        return row[index];
    }
    if (depth == 16) {
        return (unsigned(row[2 * index]) << 8) | row[2 * index + 1];
    }
    uint64_t bit = uint64_t(index) * depth;
    unsigned shift = 8 - depth - unsigned(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

// Copies the pixels of one pass row into their places in the full raw image.
void scatterRow(const uint8_t* passRow, uint32_t passWidth, const Pass& pass, uint32_t y, unsigned bitsPerPixel,
    uint8_t* image, size_t rowBytes)
{
    uint8_t* target = image + size_t(y) * rowBytes;
    if (bitsPerPixel >= 8) {
        size_t pixelBytes = bitsPerPixel / 8;
        for (uint32_t i = 0; i < passWidth; ++i) {
            size_t x = size_t(pass.x0) + size_t(i) * pass.dx;
            std::memcpy(target + x * pixelBytes, passRow + size_t(i) * pixelBytes, pixelBytes);
        }
        return;
    }
    // Pixels smaller than a byte share it with neighbours from other passes, so only this pixel's
    // bits are replaced. At 1 bit per pixel with x0 = 1 and dx = 2, pixel 4 goes to x = 9: byte 1,
    // shift 8 - 1 - 1 = 6.
    for (uint32_t i = 0; i < passWidth; ++i) {
        unsigned value = sampleAt(passRow, i, bitsPerPixel);
        uint64_t bit = (uint64_t(pass.x0) + uint64_t(i) * pass.dx) * bitsPerPixel;
        unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
        target[bit / 8] = uint8_t((target[bit / 8] & ~(((1u << bitsPerPixel) - 1) << shift)) | (value << shift));
    }
}

// Holds references into the plan, so it must not outlive it. The palette table is filled by
// buildPalette for colour type 3 only.
struct RgbaContext {
    const PngHeader& header;
    const Chunks& chunks;
    uint8_t paletteRgba[256 * 4];
};

// Fills all 256 entries so that convertRow can look up any index without a range check. With 2
// palette entries and 1 transparency byte, entry 0 takes that byte as alpha, entry 1 is opaque,
// and entries 2 to 255 are opaque black.
void buildPalette(RgbaContext& context)
{
    std::memset(context.paletteRgba, 0, sizeof context.paletteRgba);
    size_t entries = context.chunks.palette.size() / 3;
    for (size_t i = 0; i < 256; ++i) {
        if (i < entries) {
            context.paletteRgba[4 * i] = context.chunks.palette[3 * i];
            context.paletteRgba[4 * i + 1] = context.chunks.palette[3 * i + 1];
            context.paletteRgba[4 * i + 2] = context.chunks.palette[3 * i + 2];
        }
        context.paletteRgba[4 * i + 3] = i < context.chunks.transparency.size() ? context.chunks.transparency[i] : 255;
    }
}

// Converts one unfiltered, de-interlaced row to 4 bytes per pixel. The row pointer must be past
// any filter byte.
void convertRow(const RgbaContext& context, const uint8_t* row, uint8_t* out)
{
    const PngHeader& header = context.header;
    const unsigned depth = header.bitDepth;
    const uint32_t width = header.width;
    std::span<const uint8_t> trns = context.chunks.transparency;
    switch (header.colourType) {
    case 0: {
        bool keyed = trns.size() == 2;
        unsigned key = keyed ? (unsigned(trns[0]) << 8 | trns[1]) : 0;
        unsigned maxValue = (1u << depth) - 1;
        // The key is compared with the sample at its full depth, before scaling, so two 16-bit
        // greys that share a high byte are still told apart. Scaling maps the largest sample to
        // 255: at depth 4, 7 becomes 7 * 255 / 15 = 119.
        for (uint32_t x = 0; x < width; ++x) {
            unsigned v = sampleAt(row, x, depth);
            uint8_t grey = depth == 16 ? uint8_t(v >> 8) : uint8_t(v * 255 / maxValue);
            out[0] = out[1] = out[2] = grey;
            out[3] = keyed && v == key ? 0 : 255;
            out += 4;
        }
        return;
    }
    case 2: {
        bool keyed = trns.size() == 6;
        unsigned kr = keyed ? (unsigned(trns[0]) << 8 | trns[1]) : 0;
        unsigned kg = keyed ? (unsigned(trns[2]) << 8 | trns[3]) : 0;
        unsigned kb = keyed ? (unsigned(trns[4]) << 8 | trns[5]) : 0;
        for (uint32_t x = 0; x < width; ++x) {
            unsigned r = sampleAt(row, 3 * x, depth);
            unsigned g = sampleAt(row, 3 * x + 1, depth);
            unsigned b = sampleAt(row, 3 * x + 2, depth);
            unsigned shift = depth == 16 ? 8 : 0;
            out[0] = uint8_t(r >> shift);
            out[1] = uint8_t(g >> shift);
            out[2] = uint8_t(b >> shift);
            // A pixel is transparent only if all three full-depth samples match the key, although
            // only the high bytes of 16-bit samples are output.
            out[3] = keyed && r == kr && g == kg && b == kb ? 0 : 255;
            out += 4;
        }
        return;
    }
    case 3:
        for (uint32_t x = 0; x < width; ++x) {
            std::memcpy(out, context.paletteRgba + 4 * sampleAt(row, x, depth), 4);
            out += 4;
        }
        return;
    case 4: {
        // Bytes per sample. For 16 bits the pixel is grey high, grey low, alpha high, alpha low,
        // so row[step] is the high byte of alpha.
        size_t step = depth / 8;
        for (uint32_t x = 0; x < width; ++x) {
            out[0] = out[1] = out[2] = row[0];
            out[3] = row[step];
            row += 2 * step;
            out += 4;
        }
        return;
    }
    // Colour type 6, the one left after parseHeader has refused unknown types. At 16 bits the high
    // bytes are at the even offsets.
    default: {
        if (depth == 8) {
            std::memcpy(out, row, size_t(width) * 4);
            return;
        }
        for (uint32_t x = 0; x < width; ++x) {
            out[0] = row[0];
            out[1] = row[2];
            out[2] = row[4];
            out[3] = row[6];
            row += 8;
            out += 4;
        }
        return;
    }
    }
}

} // namespace

int PngDecoder::readHeader(std::span<const uint8_t> file, PngHeader& header)
{
    header = {};
    int status = parseHeader(file, header);
    if (status != PngOk) {
        header = {};
    }
    return status;
}

namespace {

// Everything the later stages need, computed before any pixel buffer is allocated. filteredSize
// includes one filter byte per row of each pass; the two row sizes do not.
struct Plan {
    PngHeader header;
    Chunks chunks;
    unsigned bitsPerPixel = 0;
    uint64_t rawRowBytes = 0;
    uint64_t outRowBytes = 0;
    uint64_t filteredSize = 0;
    bool interlaced = false;
    // Rows go straight from the filtered data to the output: no interlacing, no conversion.
    bool direct = false;
};

int makePlan(std::span<const uint8_t> file, PngLayout layout, Plan& plan)
{
    int status = parseHeader(file, plan.header);
    if (status != PngOk) {
        return status;
    }
    status = walkChunks(file, plan.header, plan.chunks);
    if (status != PngOk) {
        return status;
    }
    const PngHeader& header = plan.header;
    // Can be checked only here, because the palette is known after the chunk walk and not from the
    // header.
    if (header.colourType == 3 && plan.chunks.palette.empty()) {
        return PngMalformed;
    }
    plan.bitsPerPixel = unsigned(pngChannels(header.colourType)) * header.bitDepth;
    plan.rawRowBytes = rowBytesOf(header.width, plan.bitsPerPixel);
    plan.outRowBytes = layout == PngLayout::Raw ? plan.rawRowBytes : uint64_t(header.width) * 4;
    if (plan.outRowBytes * header.height > PngDecoder::kMaxImageBytes) {
        return PngUnsupported;
    }
    plan.interlaced = header.interlaceMethod == 1;
    // 8-bit RGBA input already has the Rgba8 byte order, and walkChunks accepts no transparency
    // chunk for colour type 6, so no pixel needs changing.
    plan.direct = !plan.interlaced && (layout == PngLayout::Raw || (header.colourType == 6 && header.bitDepth == 8));
    const std::span<const Pass> passes
        = plan.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(&kSinglePass, 1);
    for (const Pass& pass : passes) {
        uint32_t w = passExtent(header.width, pass.x0, pass.dx);
        uint32_t h = passExtent(header.height, pass.y0, pass.dy);
        // An empty pass stores nothing, not even filter bytes. A 1 x 1 interlaced image has data
        // for the first pass only. unfilterAndConvert skips the same passes, and the two must
        // agree or later passes would be read from the wrong offset.
        if (w != 0 && h != 0) {
            plan.filteredSize += (rowBytesOf(w, plan.bitsPerPixel) + 1) * h;
        }
    }
    // With 100 bytes of image data the limit is 100 * 1040 + 4096 = 108096 filtered bytes.
    if (plan.filteredSize > plan.chunks.imageDataBytes * kMaxInflateRatio + 4096) {
        return PngZlibError; // the data cannot hold the image it claims
    }
    return PngOk;
}

// Unfilters the inflated rows of a plain image into `out` (which may be `filtered` itself:
// the rows are then compacted over their filter bytes as they are unfiltered).
int unfilterDirect(const Plan& plan, const uint8_t* filtered, uint8_t* out)
{
    const size_t rowBytes = size_t(plan.rawRowBytes);
    // Filters look back by whole bytes, with 1 as the minimum for pixels smaller than a byte;
    // 16-bit RGB gives 48 / 8 = 6.
    const size_t bpp = std::max<size_t>(1, plan.bitsPerPixel / 8);
    const uint8_t* prior = nullptr;
    for (uint32_t y = 0; y < plan.header.height; ++y) {
        const uint8_t* row = filtered + size_t(y) * (rowBytes + 1);
        // When both pointers name the same buffer, the target of row y starts y + 1 bytes before
        // its source, so going downwards a row never overwrites one that is still to be read.
        uint8_t* target = out + size_t(y) * rowBytes;
        if (!pngUnfilterRowTo(row[0], row + 1, target, prior, rowBytes, bpp)) {
            return PngBadFilter;
        }
        // The row above must be taken from the output, since in the shared buffer its old place
        // may already be partly overwritten.
        prior = target;
    }
    return PngOk;
}

// Unfilters (and de-interlaces) into raw rows, then writes the layout's rows into `out`.
int unfilterAndConvert(const Plan& plan, PngLayout layout, uint8_t* filtered, uint8_t* out)
{
    const PngHeader& header = plan.header;
    const size_t rawRowBytes = size_t(plan.rawRowBytes);
    const size_t filterBpp = std::max<size_t>(1, plan.bitsPerPixel / 8);
    std::vector<uint8_t> deinterlaced;
    const uint8_t* rawRows = nullptr;
    size_t rawStride = 0;
    if (!plan.interlaced) {
        int status = unfilterPass(filtered, header.height, rawRowBytes, filterBpp);
        if (status != PngOk) {
            return status;
        }
        // The rows stay where they are; starting one byte in and stepping by one extra byte passes
        // over the filter bytes.
        rawRows = filtered + 1;
        rawStride = rawRowBytes + 1;
    } else {
        deinterlaced.assign(rawRowBytes * header.height, 0);
        uint8_t* passData = filtered;
        for (const Pass& pass : kAdam7) {
            uint32_t w = passExtent(header.width, pass.x0, pass.dx);
            uint32_t h = passExtent(header.height, pass.y0, pass.dy);
            if (w == 0 || h == 0) {
                continue;
            }
            size_t passRowBytes = size_t(rowBytesOf(w, plan.bitsPerPixel));
            int status = unfilterPass(passData, h, passRowBytes, filterBpp);
            if (status != PngOk) {
                return status;
            }
            for (uint32_t row = 0; row < h; ++row) {
                uint32_t y = pass.y0 + row * pass.dy;
                scatterRow(passData + size_t(row) * (passRowBytes + 1) + 1, w, pass, y, plan.bitsPerPixel,
                    deinterlaced.data(), rawRowBytes);
            }
            // Passes are stored back to back, each with its own row length.
            passData += (passRowBytes + 1) * h;
        }
        rawRows = deinterlaced.data();
        rawStride = rawRowBytes;
    }
    const size_t outRowBytes = size_t(plan.outRowBytes);
    // Both callers send plain images in the Raw layout through unfilterDirect, so the rows copied
    // here come from de-interlacing.
    if (layout == PngLayout::Raw) {
        for (uint32_t y = 0; y < header.height; ++y) {
            std::memcpy(out + size_t(y) * outRowBytes, rawRows + size_t(y) * rawStride, rawRowBytes);
        }
        return PngOk;
    }
    RgbaContext context { header, plan.chunks, {} };
    if (header.colourType == 3) {
        buildPalette(context);
    }
    for (uint32_t y = 0; y < header.height; ++y) {
        convertRow(context, rawRows + size_t(y) * rawStride, out + size_t(y) * outRowBytes);
    }
    return PngOk;
}

// Copies the palette and transparency, so the result does not depend on the file buffer. The
// header keeps describing the stored image even when the pixels were converted to RGBA.
void fillInfo(const Plan& plan, PngPixels& out)
{
    out.header = plan.header;
    out.rowBytes = size_t(plan.outRowBytes);
    out.palette.assign(plan.chunks.palette.begin(), plan.chunks.palette.end());
    out.transparency.assign(plan.chunks.transparency.begin(), plan.chunks.transparency.end());
}

} // namespace

int PngDecoder::decode(std::span<const uint8_t> file, PngLayout layout, PngPixels& out)
{
    out = {};
    Plan plan;
    int status = makePlan(file, layout, plan);
    if (status != PngOk) {
        return status;
    }
    const size_t outBytes = size_t(plan.outRowBytes * plan.header.height);
    // The buffer first needs one byte more per row than the final image: a 3 x 2 RGB image
    // inflates to 20 bytes and is cut to 18 once compacted.
    if (plan.direct) {
        // One buffer: inflate into the output and compact the rows over their filter bytes.
        out.pixels.resize(size_t(plan.filteredSize));
        status = inflateImageData(plan.chunks, out.pixels.data(), size_t(plan.filteredSize));
        if (status == PngOk) {
            status = unfilterDirect(plan, out.pixels.data(), out.pixels.data());
        }
        if (status != PngOk) {
            out.pixels = {};
            return status;
        }
        out.pixels.resize(outBytes);
        fillInfo(plan, out);
        return PngOk;
    }
    PairBuffer filtered(static_cast<uint8_t*>(pngAllocate(size_t(plan.filteredSize))));
    if (!filtered) {
        return PngOutOfMemory;
    }
    status = inflateImageData(plan.chunks, filtered.get(), size_t(plan.filteredSize));
    if (status != PngOk) {
        return status;
    }
    // Allocated only after inflating has succeeded, so corrupt data does not cost an output
    // buffer.
    out.pixels.resize(outBytes);
    status = unfilterAndConvert(plan, layout, filtered.get(), out.pixels.data());
    if (status != PngOk) {
        out.pixels = {};
        return status;
    }
    fillInfo(plan, out);
    return PngOk;
}

// Uses a temporary buffer even on the direct path, because the destination need only hold the
// packed rows and has no room for filter bytes. If unfiltering fails, the destination may already
// be partly written.
int PngDecoder::decodeInto(
    std::span<const uint8_t> file, PngLayout layout, std::span<uint8_t> destination, PngHeader& header)
{
    header = {};
    Plan plan;
    int status = makePlan(file, layout, plan);
    if (status != PngOk) {
        return status;
    }
    // Tested before inflating, so a buffer that is too small is left untouched.
    if (destination.size() < plan.outRowBytes * plan.header.height) {
        return PngUnsupported;
    }
    PairBuffer filtered(static_cast<uint8_t*>(pngAllocate(size_t(plan.filteredSize))));
    if (!filtered) {
        return PngOutOfMemory;
    }
    status = inflateImageData(plan.chunks, filtered.get(), size_t(plan.filteredSize));
    if (status != PngOk) {
        return status;
    }
    status = plan.direct ? unfilterDirect(plan, filtered.get(), destination.data())
                         : unfilterAndConvert(plan, layout, filtered.get(), destination.data());
    if (status == PngOk) {
        header = plan.header;
    }
    return status;
}
