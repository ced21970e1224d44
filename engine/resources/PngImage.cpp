// The streaming PNG reader and writer over zlib, the allocation pair and the row filters.
#include "engine/resources/PngImage.h"

#include "engine/resources/PngEncoder.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint8_t kSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// IDAT data is fed to inflate through a fixed window, so a chunk claiming gigabytes costs no
// allocation before its bytes actually arrive.
constexpr size_t kReadWindow = 64 * 1024;
// The image-data buffer starts at this size and doubles as inflate fills it.
constexpr size_t kInitialImageCapacity = 256 * 1024;

// Both pointers are process-wide and unsynchronised, so they have to be set before other threads
// use the codec and must not change while a buffer is live: memory taken through the old pair
// would be handed to the new free function.
PngAllocateFunction gAllocate = &std::malloc;
PngFreeFunction gFree = &std::free;

uint32_t readBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// The element size is passed as 1, so the result counts bytes and callers detect the end of input
// by comparing it with the count they asked for. Without a read function the source is taken to be
// a FILE*.
size_t readBytes(PngImage* image, void* buffer, size_t count)
{
    if (image->readFunction != nullptr) {
        return image->readFunction(buffer, 1, count, image->source);
    }
    return std::fread(buffer, 1, count, static_cast<FILE*>(image->source));
}

// Skips `count` bytes. Callbacks are always given a buffer, so they need not know about skipping.
bool skipBytes(PngImage* image, uint64_t count)
{
    if (image->readFunction == nullptr && count <= uint64_t(std::numeric_limits<long>::max())) {
        if (std::fseek(static_cast<FILE*>(image->source), long(count), SEEK_CUR) == 0) {
            return true;
        }
    }
    uint8_t scratch[4096];
    while (count > 0) {
        size_t piece = size_t(std::min<uint64_t>(count, sizeof scratch));
        if (readBytes(image, scratch, piece) != piece) {
            return false;
        }
        count -= piece;
    }
    return true;
}

voidpf zlibAllocate(voidpf, uInt items, uInt size)
{
    // One factor is widened first, so the product is computed in size_t and not in zlib's narrower
    // uInt.
    return pngAllocate(size_t(items) * size);
}

void zlibFree(voidpf, voidpf address)
{
    pngFree(address);
}

// Everything one call of pngReadImageData takes, released on every return path.
struct ImageDataReader {
    PngImage* image;
    z_stream stream {};
    // True only between a successful inflateInit and the destructor. It tells the destructor
    // whether zlib holds state to end; the failure paths of start() release inflateStream
    // themselves and leave this false.
    bool inflating = false;
    size_t capacity = 0;
    uint8_t* window = nullptr;

    explicit ImageDataReader(PngImage* target)
        : image(target)
    {
    }
    // Also runs when start() was never called or failed halfway, so any of the buffers may be
    // null, which pngFree accepts. inflateEnd goes first among the releases because it reads the
    // stream and frees zlib's inner state through zlibFree.
    ~ImageDataReader()
    {
        if (inflating) {
            if (inflateEnd(&stream) != Z_OK && stream.msg != nullptr) {
                std::printf("ZLIB says: %s\n", stream.msg);
            }
            pngFree(image->inflateStream);
            image->inflateStream = nullptr;
        }
        pngFree(window);
        pngFree(image->imageData);
        image->imageData = nullptr;
    }
    ImageDataReader(const ImageDataReader&) = delete;
    ImageDataReader& operator=(const ImageDataReader&) = delete;

    int start()
    {
        // The smaller of the image size and the initial capacity is taken, so a 20050-byte image
        // gets exactly 20050 bytes, while a large claimed size costs 256 KiB until its data
        // arrives.
        capacity = std::min<size_t>(image->size, kInitialImageCapacity);
        image->imageData = static_cast<uint8_t*>(pngAllocate(std::max<size_t>(capacity, 1)));
        window = static_cast<uint8_t*>(pngAllocate(kReadWindow));
        // The stream record itself comes from the allocation pair as well.
        image->inflateStream = static_cast<z_stream_s*>(pngAllocate(sizeof(z_stream)));
        // The three allocations are tested together. The image buffer and the window are left to
        // the destructor, but inflateStream is freed here, as the destructor only releases it once
        // inflating is set.
        if (image->imageData == nullptr || window == nullptr || image->inflateStream == nullptr) {
            pngFree(image->inflateStream);
            image->inflateStream = nullptr;
            return PngOutOfMemory;
        }
        stream.zalloc = &zlibAllocate;
        stream.zfree = &zlibFree;
        stream.opaque = nullptr;
        stream.next_out = image->imageData;
        stream.avail_out = uInt(capacity);
        if (inflateInit(&stream) != Z_OK) {
            pngFree(image->inflateStream);
            image->inflateStream = nullptr;
            return PngZlibError;
        }
        inflating = true;
        return PngOk;
    }

    // Doubles the output buffer, capped at the image size: for a size of 1000000 the capacity goes
    // 262144, 524288, 1000000. It returns false both when the buffer is already at full size and
    // when allocation fails, so readChunk checks the capacity first and can read false as out of
    // memory. On failure the old buffer stays valid.
    bool grow()
    {
        if (capacity >= image->size) {
            return false;
        }
        size_t used = capacity - stream.avail_out;
        size_t bigger = std::min<size_t>(size_t(image->size), capacity * 2);
        auto* data = static_cast<uint8_t*>(pngAllocate(bigger));
        if (data == nullptr) {
            return false;
        }
        std::memcpy(data, image->imageData, used);
        pngFree(image->imageData);
        image->imageData = data;
        capacity = bigger;
        // inflate keeps its own history window, so output already written may move; only the write
        // position and the remaining space have to follow the new buffer.
        stream.next_out = data + used;
        stream.avail_out = uInt(bigger - used);
        return true;
    }

    // Reads one IDAT chunk's data and CRC, feeding inflate as the bytes arrive.
    int readChunk(uint32_t length, bool& streamEnded)
    {
        // A PNG chunk's CRC covers the type and the data but not the length, so it is seeded with
        // the four type bytes and then extended piece by piece. An empty IDAT skips the loop and
        // is still checked, even after the stream has ended.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>("IDAT"), 4);
        uint32_t left = length;
        while (left > 0) {
            // A chunk of 150000 bytes is read as 65536, 65536 and 18928 bytes.
            size_t piece = std::min<size_t>(left, kReadWindow);
            if (readBytes(image, window, piece) != piece) {
                return PngEndOfInput;
            }
            left -= uint32_t(piece);
            crc = crc32(crc, window, uInt(piece));
            if (streamEnded) {
                return PngZlibError; // compressed bytes after the end of the stream
            }
            stream.next_in = window;
            stream.avail_in = uInt(piece);
            while (stream.avail_in > 0) {
                if (stream.avail_out == 0 && capacity < image->size && !grow()) {
                    return PngOutOfMemory;
                }
                // With the image full, inflate may still take the stream's trailer; more data
                // than the image holds ends in Z_BUF_ERROR.
                int status = inflate(&stream, Z_SYNC_FLUSH);
                // The end of the stream has to coincide with the end of the piece. Bytes left in
                // this piece fail here, and bytes in a later piece or a later IDAT fail at the
                // streamEnded test above.
                if (status == Z_STREAM_END) {
                    streamEnded = true;
                    if (stream.avail_in > 0) {
                        return PngZlibError; // input left over after the stream
                    }
                    break;
                }
                if (status == Z_BUF_ERROR) {
                    return PngZlibError; // the data overflows the image size
                }
                // This also catches Z_NEED_DICT, which is a positive status: no preset dictionary
                // is ever supplied, so such a stream cannot continue.
                if (status != Z_OK) {
                    std::printf("%s\n", stream.msg != nullptr ? stream.msg : "inflate failed");
                    return PngZlibError;
                }
            }
        }
        uint8_t crcBytes[4];
        if (readBytes(image, crcBytes, 4) != 4) {
            return PngEndOfInput;
        }
        // The CRC is known only after the data went through inflate. That does no harm to the
        // caller's pixels, because pngReadImageData writes to the destination only after all
        // chunks have passed.
        return readBigEndian32(crcBytes) == uint32_t(crc) ? PngOk : PngBadHeaderOrCrc;
    }
};

// Packed bytes of one row of `width` pixels of `bitsPerPixel` bits.
uint64_t rowBytesOf(uint64_t width, unsigned bitsPerPixel)
{
    // Adding 7 rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2
    // bytes.
    return (width * bitsPerPixel + 7) / 8;
}

// Row filters. `in` and `out` may be the same row, or `out` may lie before `in` in one
// buffer (rows compacted while they are unfiltered): every loop runs forwards and reads in[x]
// before it writes out[x].

inline int paethPredictor(int a, int b, int c)
{
    // These are the distances of a, b and c from the estimate a + b - c, with the estimate
    // cancelled out. For a = 50, b = 80, c = 60 they are 20, 10 and 10, so b wins. The tie order
    // a, b, c is part of the PNG format, and changing it corrupts rows.
    int pa = std::abs(b - c);
    int pb = std::abs(a - c);
    int pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Handles Sub (1), Average (3) and Paeth (4) byte by byte; other types write nothing. Neighbours
// left of the row, and a null prior row, count as 0. The left neighbour comes from `out`, since
// the filters refer to restored bytes, not filtered ones.
void unfilterScalar(uint8_t filterType, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t n, size_t bpp)
{
    switch (filterType) {
    case 1:
        for (size_t x = 0; x < n; ++x) {
            // The sum wraps modulo 256. With bpp 1 the filtered bytes 10, 5, 250 become 10, 15, 9,
            // as 15 + 250 = 265.
            out[x] = uint8_t(in[x] + (x >= bpp ? out[x - bpp] : 0));
        }
        return;
    case 3:
        for (size_t x = 0; x < n; ++x) {
            int left = x >= bpp ? out[x - bpp] : 0;
            int up = prior != nullptr ? prior[x] : 0;
            // The sum is formed in int before halving: 200 and 100 give 150, where an 8-bit sum
            // would have wrapped to 44 and given 22.
            out[x] = uint8_t(in[x] + ((left + up) >> 1));
        }
        return;
    case 4:
        for (size_t x = 0; x < n; ++x) {
            int left = x >= bpp ? out[x - bpp] : 0;
            int up = prior != nullptr ? prior[x] : 0;
            int upLeft = (x >= bpp && prior != nullptr) ? prior[x - bpp] : 0;
            out[x] = uint8_t(in[x] + paethPredictor(left, up, upLeft));
        }
        return;
    default:
        return;
    }
}

#if defined(__SSE2__)
// Pixels of 3 or 4 bytes: one pixel per step in 16-bit lanes, as the serial dependency on the
// left pixel allows no more.
template <size_t Bpp> __m128i loadPixel(const uint8_t* p)
{
    uint32_t v = 0;
    // Only Bpp bytes are copied, so the last 3-byte pixel does not read past the row. The unused
    // top byte stays 0.
    std::memcpy(&v, p, Bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

template <size_t Bpp> void storePixel(uint8_t* p, __m128i value)
{
    uint32_t v = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(value, value)));
    // Writing exactly Bpp bytes matters when unfiltering in place: a fourth byte after a 3-byte
    // pixel would overwrite filtered input that has not been read yet.
    std::memcpy(p, &v, Bpp);
}

inline __m128i abs16(__m128i x)
{
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

inline __m128i select16(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// `prior` must not be null here, and n must be a multiple of Bpp, since the loop stops before a
// partial pixel. The registers a, b and c hold the left, upper and upper-left pixels; a and c
// start at zero for the first pixel, which has nothing to its left.
template <size_t Bpp>
void unfilterPixels(uint8_t filterType, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t n)
{
    const __m128i lowByte = _mm_set1_epi16(0xff);
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    size_t x = 0;
    for (; x + Bpp <= n; x += Bpp) {
        __m128i d = loadPixel<Bpp>(in + x);
        __m128i b = loadPixel<Bpp>(prior + x);
        __m128i predictor;
        if (filterType == 1) {
            predictor = a;
        } else if (filterType == 3) {
            // The 16-bit lanes hold sums up to 510, so the shift rounds down as PNG requires. The
            // byte average instruction rounds up and would give wrong pixels.
            predictor = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        } else {
            __m128i pa = _mm_sub_epi16(b, c);
            __m128i pb = _mm_sub_epi16(a, c);
            // The signed differences add up to a + b - 2c, so pc has to be computed before pa and
            // pb are replaced by their absolute values.
            __m128i pc = abs16(_mm_add_epi16(pa, pb));
            pa = abs16(pa);
            pb = abs16(pb);
            __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // Testing pa first, then pb, and falling back to c reproduces the tie order of
            // paethPredictor, so both code paths restore the same bytes.
            predictor = select16(_mm_cmpeq_epi16(smallest, pa), a, select16(_mm_cmpeq_epi16(smallest, pb), b, c));
        }
        // The mask performs the wrap modulo 256: 200 + 100 becomes 44. Without it the packing in
        // storePixel would saturate to 255, and the next pixel would start from a wrong left
        // value.
        a = _mm_and_si128(_mm_add_epi16(d, predictor), lowByte);
        storePixel<Bpp>(out + x, a);
        // The pixel above this one is the upper-left neighbour of the next, which saves loading it
        // again.
        c = b;
    }
}
#endif

void unfilterWithPrior(uint8_t filterType, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t n, size_t bpp)
{
#if defined(__SSE2__)
    // The length test keeps rows with a trailing partial pixel on the scalar path, as
    // unfilterPixels would leave those bytes unwritten. Samples of 16 bits with bpp 4 qualify too,
    // because PNG filters work on bytes regardless of sample size.
    if (n % bpp == 0 && (filterType == 3 || filterType == 4)) {
        if (bpp == 4) {
            unfilterPixels<4>(filterType, in, out, prior, n);
            return;
        }
        if (bpp == 3) {
            unfilterPixels<3>(filterType, in, out, prior, n);
            return;
        }
    }
#endif
    unfilterScalar(filterType, in, out, prior, n, bpp);
}

} // namespace

int pngSetAllocator(PngAllocateFunction allocate, PngFreeFunction free)
{
    // The slots are set independently, so replacing just one of them pairs a custom function with
    // the standard library's; that only works if the two are compatible.
    gAllocate = allocate != nullptr ? allocate : &std::malloc;
    gFree = free != nullptr ? free : &std::free;
    return 0;
}

void* pngAllocate(size_t size)
{
    return gAllocate(size);
}

void pngFree(void* pointer)
{
    if (pointer != nullptr) {
        gFree(pointer);
    }
}

int pngChannels(uint8_t colourType)
{
    switch (colourType) {
    case 0:
        return 1;
    case 2:
        return 3;
    // A palette pixel is a single index into the palette, hence one channel although the colours
    // have three.
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

bool pngValidDepth(uint8_t colourType, uint8_t bitDepth)
{
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

bool pngUnfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* prior, size_t rowBytes, size_t bpp)
{
    // Input and output are the same row, which works because the filter loops read each byte
    // before overwriting it. `prior` has to be a different row that is already unfiltered.
    return pngUnfilterRowTo(filterType, row, row, prior, rowBytes, bpp);
}

// Dispatches on the filter type and treats a null `prior` as a row of zeros. An unknown type
// returns false with `out` untouched.
bool pngUnfilterRowTo(
    uint8_t filterType, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t rowBytes, size_t bpp)
{
    switch (filterType) {
    case 0:
        if (in != out) {
            // The ranges may overlap when rows are compacted within one buffer, so memcpy would
            // not do.
            std::memmove(out, in, rowBytes);
        }
        return true;
    case 2:
        // With zeros above, Up adds nothing and reduces to a copy.
        if (prior == nullptr) {
            if (in != out) {
                std::memmove(out, in, rowBytes);
            }
        } else {
            for (size_t x = 0; x < rowBytes; ++x) {
                out[x] = uint8_t(in[x] + prior[x]);
            }
        }
        return true;
    case 1:
        unfilterScalar(1, in, out, prior, rowBytes, bpp);
        return true;
    case 3:
    case 4:
        if (prior == nullptr) {
            // Above and upper-left are 0: Average halves the left byte; Paeth picks it, as Sub.
            unfilterScalar(filterType, in, out, nullptr, rowBytes, bpp);
        } else {
            unfilterWithPrior(filterType, in, out, prior, rowBytes, bpp);
        }
        return true;
    default:
        return false;
    }
}

int pngOpenRead(PngImage* image, PngReadFunction readFunction, void* source)
{
    image->readFunction = readFunction;
    image->writeFunction = nullptr;
    image->source = source;
    // A null source is fine with a callback, which may not need one; without a callback it leaves
    // nothing to read from.
    if (readFunction == nullptr && source == nullptr) {
        return PngNoInput;
    }
    uint8_t signature[8];
    if (readBytes(image, signature, 8) != 8) {
        return PngTruncatedHeader;
    }
    if (std::memcmp(signature, kSignature, 8) != 0) {
        return PngBadSignature;
    }
    // Holds the length at 0, the chunk type at 4, the 13 data bytes at 8 and the CRC at 21. `data`
    // points at the type, so the width is at data + 4 and the CRC covers 17 bytes.
    uint8_t header[4 + 17 + 4];
    if (readBytes(image, header, 4) != 4) {
        return PngTruncatedHeader;
    }
    uint32_t length = readBigEndian32(header);
    if (length != 13) {
        std::printf("%d\n", int(length));
        return PngBadHeaderOrCrc;
    }
    if (readBytes(image, header + 4, 17) != 17) {
        return PngTruncatedHeader;
    }
    const uint8_t* data = header + 4;
    image->width = readBigEndian32(data + 4);
    image->height = readBigEndian32(data + 8);
    image->bitDepth = data[12];
    image->colourType = data[13];
    image->compressionMethod = data[14];
    image->filterMethod = data[15];
    image->interlaceMethod = data[16];
    int channels = pngChannels(image->colourType);
    // Depths below 8 give 0 and unknown colour types give 255; pngReadImageData refuses both
    // values. Otherwise it is the filter distance, for example 4 channels x 16 bits = 8.
    image->bytesPerPixel = channels == 0 ? 255 : uint8_t(channels * (image->bitDepth / 8));
    if (readBytes(image, header + 21, 4) != 4) {
        return PngTruncatedHeader;
    }
    // The CRC is compared before the values are judged, so a damaged header is reported as such
    // and not as an unsupported image.
    if (readBigEndian32(header + 21) != uint32_t(crc32(0L, data, 17))) {
        return PngBadHeaderOrCrc;
    }
    if (image->colourType == 3 || (image->bitDepth != 8 && image->bitDepth != 16) || image->interlaceMethod != 0) {
        return PngUnsupported;
    }
    // Colour types PNG does not define, empty images, and sizes the 32-bit size field cannot
    // hold are refused here so that no caller sizes a buffer from them.
    if (channels == 0 || image->width == 0 || image->height == 0 || image->compressionMethod != 0
        || image->filterMethod != 0) {
        return PngUnsupported;
    }
    // Each row carries one filter type byte before its pixels, which is where the added height
    // comes from: 100 x 50 pixels of 4 bytes take 50 + 20000 = 20050 bytes.
    uint64_t size = uint64_t(image->height) + uint64_t(image->width) * image->height * image->bytesPerPixel;
    if (size > std::numeric_limits<uint32_t>::max()) {
        return PngUnsupported;
    }
    image->size = uint32_t(size);
    return PngOk;
}

// Works in two stages: all chunks up to "IEND" are inflated into imageData, then the rows are
// unfiltered into the destination. Errors of the first stage leave the destination untouched,
// while a bad filter type leaves the rows above it already written. The destination must hold
// height x width x bytesPerPixel bytes.
int pngReadImageData(PngImage* image, uint8_t* destination)
{
    if (image->size == 0 || image->bytesPerPixel == 0 || image->bytesPerPixel == 255) {
        return PngUnsupported; // the header was not accepted by pngOpenRead
    }
    ImageDataReader reader(image);
    bool started = false;
    bool streamEnded = false;
    for (;;) {
        uint8_t chunkHead[8];
        if (readBytes(image, chunkHead, 8) != 8) {
            return PngEndOfInput;
        }
        uint32_t length = readBigEndian32(chunkHead);
        const uint8_t* type = chunkHead + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        if (std::memcmp(type, "IDAT", 4) != 0) {
            // The 4 extra bytes are the skipped chunk's CRC, which is not checked.
            if (!skipBytes(image, uint64_t(length) + 4)) {
                return PngEndOfInput;
            }
            continue;
        }
        // Buffers are taken at the first IDAT only. Further IDAT chunks continue the same zlib
        // stream, so the reader and streamEnded have to outlive the single chunk.
        if (!started) {
            int status = reader.start();
            if (status != PngOk) {
                return status;
            }
            started = true;
        }
        int status = reader.readChunk(length, streamEnded);
        if (status != PngOk) {
            return status;
        }
    }
    if (!started) {
        // "IEND" without any image data: no row of the image arrived, which is image data
        // short of the image. The destination stays untouched.
        return PngZlibError;
    }
    // Image data that ends short of the image would leave rows unwritten: refused.
    if (reader.stream.total_out != image->size) {
        return PngZlibError;
    }
    size_t rowBytes = size_t(image->width) * image->bytesPerPixel;
    const uint8_t* filtered = image->imageData;
    uint8_t* prior = nullptr;
    for (uint32_t y = 0; y < image->height; ++y) {
        uint8_t filterType = filtered[0];
        uint8_t* row = destination + size_t(y) * rowBytes;
        if (!pngUnfilterRowTo(filterType, filtered + 1, row, prior, rowBytes, image->bytesPerPixel)) {
            return PngBadFilter;
        }
        // The next row refers to restored bytes, so rows must be processed from the top, with
        // `prior` pointing into the destination and not into the filtered data.
        prior = row;
        filtered += rowBytes + 1;
    }
    if (image->bitDepth == 16) {
        // Samples come out little-endian, as the texture code reads them.
        size_t total = rowBytes * image->height;
        // The swap waits until all rows are done, because unfiltering needs the prior row in the
        // file's byte order. The bytes 0x12 0x34 become 0x34 0x12.
        for (size_t i = 0; i + 1 < total; i += 2) {
            std::swap(destination[i], destination[i + 1]);
        }
    }
    return PngOk;
}

int pngOpenFileWrite(PngImage* image, const char* path)
{
    // Clearing both callbacks marks the source as a FILE*, which pngWriteImage and pngCloseFile
    // rely on.
    image->readFunction = nullptr;
    image->writeFunction = nullptr;
    image->source = std::fopen(path, "wb");
    return image->source != nullptr ? 0 : -1;
}

int pngWriteImage(
    PngImage* image, uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, const uint8_t* pixels)
{
    image->width = width;
    image->height = height;
    image->bitDepth = bitDepth;
    image->colourType = colourType;
    image->compressionMethod = 0;
    image->filterMethod = 0;
    image->interlaceMethod = 0;
    int channels = pngChannels(colourType);
    image->bytesPerPixel = channels == 0 ? 255 : uint8_t(channels * (bitDepth / 8));
    // For output through a callback, the caller sets writeFunction and source beforehand; this
    // function only reads them.
    if (image->writeFunction == nullptr && image->source == nullptr) {
        return PngNoInput;
    }
    PngEncodeSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitDepth = bitDepth;
    spec.colourType = colourType;
    spec.pixels = pixels;
    spec.rowStride = channels == 0 ? 0 : size_t(rowBytesOf(width, unsigned(channels) * bitDepth));
    // The lambda captures nothing, so it converts to the plain function pointer PngEncoder::Sink,
    // and the image reaches it through `user`. A short write returns false, which the encoder
    // reports as a failed output.
    auto sink = [](const uint8_t* bytes, size_t count, void* user) {
        auto* target = static_cast<PngImage*>(user);
        if (target->writeFunction != nullptr) {
            return target->writeFunction(bytes, 1, count, target->source) == count;
        }
        return std::fwrite(bytes, 1, count, static_cast<FILE*>(target->source)) == count;
    };
    return PngEncoder::write(spec, sink, image);
}

int pngCloseFile(PngImage* image)
{
    // With a callback set, the source is the caller's own pointer and must not go to fclose. The
    // source is then cleared, so a second call closes nothing.
    if (image->writeFunction == nullptr && image->readFunction == nullptr && image->source != nullptr) {
        std::fclose(static_cast<FILE*>(image->source));
    }
    image->source = nullptr;
    return 0;
}
