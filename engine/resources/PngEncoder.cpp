// PNG writer: signature, header, optional palette and transparency, one IDAT chunk, end chunk.
#include "engine/resources/PngEncoder.h"

#include "engine/resources/PngImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Turns raw rows into a PNG byte stream handed piece by piece to a sink callback.
// PngEncoder::write checks the spec, puts a filter byte before each row, compresses the whole
// image in memory and only then emits the chunks, so a refused spec or a failed compression sends
// nothing to the sink. encode collects the stream in a vector and encodeRgba is a shortcut to it,
// while writeFile goes through pngWriteImage instead.
constexpr uint8_t kSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// Chunk data is limited to 2^31 - 1 bytes; larger compressed data goes into several IDATs.
constexpr size_t kMaxChunkData = 0x7fffffff;

// Matches the pngAllocate calls that fill PairBuffer.
struct PairDeleter {
    void operator()(uint8_t* p) const { pngFree(p); }
};
using PairBuffer = std::unique_ptr<uint8_t[], PairDeleter>;

voidpf zlibAllocate(voidpf, uInt items, uInt size)
{
    return pngAllocate(size_t(items) * size);
}

void zlibFree(voidpf, voidpf address)
{
    pngFree(address);
}

// PNG stores its integers high byte first, whatever the byte order of the machine.
void putBigEndian32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// Sends length, type, data and CRC, stopping at the first sink call that fails. The type must have
// 4 characters, and the length must not exceed kMaxChunkData.
bool writeChunk(PngEncoder::Sink sink, void* user, const char* type, const uint8_t* data, size_t length)
{
    uint8_t head[8];
    putBigEndian32(head, uint32_t(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    // An empty chunk may pass null data, for which zlib's CRC functions return their start value
    // and would lose the CRC of the type.
    if (length > 0) {
        crc = crc32_z(crc, data, length);
    }
    uint8_t tail[4];
    putBigEndian32(tail, uint32_t(crc));
    return sink(head, 8, user) && (length == 0 || sink(data, length, user)) && sink(tail, 4, user);
}

// Deflates `input` in one zlib stream into a buffer of the worst-case size.
int compressRows(const uint8_t* input, size_t inputSize, int level, PairBuffer& output, size_t& outputSize)
{
    z_stream stream {};
    stream.zalloc = &zlibAllocate;
    stream.zfree = &zlibFree;
    if (deflateInit(&stream, level) != Z_OK) {
        return PngZlibError;
    }
    size_t bound = deflateBound(&stream, uLong(inputSize));
    output.reset(static_cast<uint8_t*>(pngAllocate(bound)));
    if (!output) {
        deflateEnd(&stream);
        return PngOutOfMemory;
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.next_out = output.get();
    stream.avail_out = uInt(bound);
    size_t left = inputSize;
    int status = Z_OK;
    do {
        uInt piece = uInt(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
        stream.avail_in = piece;
        left -= piece;
        // Z_FINISH goes only with the last piece of input, since it tells zlib to close the stream
        // and write its checksum.
        status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    } while (status == Z_OK && (left > 0 || stream.avail_in > 0));
    outputSize = stream.total_out;
    deflateEnd(&stream);
    // Z_STREAM_END is the one status that means the stream was completed; Z_OK here would mean
    // output is still pending.
    return status == Z_STREAM_END ? PngOk : PngZlibError;
}

} // namespace

int PngEncoder::write(const PngEncodeSpec& spec, Sink sink, void* user)
{
    int channels = pngChannels(spec.colourType);
    if (channels == 0 || !pngValidDepth(spec.colourType, spec.bitDepth) || spec.width == 0 || spec.height == 0
        || spec.width > 0x7fffffffu || spec.height > 0x7fffffffu || spec.pixels == nullptr) {
        return PngUnsupported;
    }
    // Palette images need 1 to 256 whole RGB entries.
    if (spec.colourType == 3 && (spec.palette.empty() || spec.palette.size() % 3 != 0 || spec.palette.size() > 768)) {
        return PngUnsupported;
    }
    // Rounds up to whole bytes: 10 grey pixels of 1 bit take 2 bytes.
    uint64_t rowBytes = (uint64_t(spec.width) * unsigned(channels) * spec.bitDepth + 7) / 8;
    uint64_t filteredSize = (rowBytes + 1) * spec.height;
    if (filteredSize > (uint64_t(1) << 34) || filteredSize > std::numeric_limits<size_t>::max() / 2) {
        return PngUnsupported;
    }
    // A stride of 0 means the rows are packed. Otherwise it is the distance in bytes between row
    // starts, and only the first rowBytes of each row are read.
    size_t stride = spec.rowStride != 0 ? spec.rowStride : size_t(rowBytes);

    PairBuffer filtered(static_cast<uint8_t*>(pngAllocate(size_t(filteredSize))));
    if (!filtered) {
        return PngOutOfMemory;
    }
    uint8_t* out = filtered.get();
    for (uint32_t y = 0; y < spec.height; ++y) {
        *out++ = 0; // filter type None
        std::memcpy(out, spec.pixels + size_t(y) * stride, size_t(rowBytes));
        out += rowBytes;
    }
    PairBuffer compressed;
    size_t compressedSize = 0;
    int status = compressRows(filtered.get(), size_t(filteredSize), spec.compressionLevel, compressed, compressedSize);
    // The uncompressed rows are no longer needed, so they are released before the output starts.
    filtered.reset();
    if (status != PngOk) {
        return status;
    }

    uint8_t header[13];
    putBigEndian32(header, spec.width);
    putBigEndian32(header + 4, spec.height);
    header[8] = spec.bitDepth;
    header[9] = spec.colourType;
    // Compression method, filter method and interlace method; rows are written in plain order.
    header[10] = 0;
    header[11] = 0;
    header[12] = 0;
    bool ok = sink(kSignature, 8, user) && writeChunk(sink, user, "IHDR", header, 13);
    // PNG does not allow a palette with the grey types 0 and 4, so one given for them is dropped.
    if (ok && !spec.palette.empty() && spec.colourType != 0 && spec.colourType != 4) {
        ok = writeChunk(sink, user, "PLTE", spec.palette.data(), spec.palette.size());
    }
    // The order matters: transparency must follow the palette and precede the image data.
    // PngDecoder, too, ignores it in any other place.
    if (ok && !spec.transparency.empty()) {
        ok = writeChunk(sink, user, "tRNS", spec.transparency.data(), spec.transparency.size());
    }
    // The pieces form one zlib stream that readers join again. 3000000000 compressed bytes would
    // give a chunk of 2147483647 and one of 852516353.
    for (size_t offset = 0; ok && offset < compressedSize; offset += kMaxChunkData) {
        ok = writeChunk(
            sink, user, "IDAT", compressed.get() + offset, std::min(kMaxChunkData, compressedSize - offset));
    }
    ok = ok && writeChunk(sink, user, "IEND", nullptr, 0);
    // A sink that reports failure ends the output and is returned as PngEndOfInput; what it has
    // already received stays incomplete.
    return ok ? PngOk : PngEndOfInput;
}

// Returns an empty vector on failure, with the reason in result if the caller passed one.
std::vector<uint8_t> PngEncoder::encode(const PngEncodeSpec& spec, int* result)
{
    std::vector<uint8_t> file;
    // Captures nothing, so the vector is reached through the user pointer.
    auto sink = [](const uint8_t* bytes, size_t count, void* user) {
        auto* target = static_cast<std::vector<uint8_t>*>(user);
        target->insert(target->end(), bytes, bytes + count);
        return true;
    };
    int status = write(spec, sink, &file);
    if (result != nullptr) {
        *result = status;
    }
    if (status != PngOk) {
        file.clear();
    }
    return file;
}

std::vector<uint8_t> PngEncoder::encodeRgba(std::span<const uint8_t> rgba, uint32_t width, uint32_t height)
{
    // Extra bytes are allowed and ignored. A zero width or height passes this test but is refused
    // by write, so the result is empty in that case too.
    if (uint64_t(width) * height * 4 > rgba.size()) {
        return {};
    }
    PngEncodeSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitDepth = 8;
    spec.colourType = 6;
    spec.pixels = rgba.data();
    return encode(spec);
}

// Writes 8-bit RGBA or, without alpha, 8-bit RGB, so pixels must hold 4 or 3 bytes per pixel to
// match withAlpha.
bool PngEncoder::writeFile(
    const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, bool withAlpha)
{
    PngImage image;
    if (pngOpenFileWrite(&image, path.c_str()) != 0) {
        return false;
    }
    int status = pngWriteImage(&image, width, height, 8, withAlpha ? 6 : 2, pixels);
    // Buffered bytes may fail to reach the file only at this point, so the flush is checked
    // separately and must come before the file is closed.
    bool flushed = std::fflush(static_cast<FILE*>(image.source)) == 0;
    pngCloseFile(&image);
    return status == PngOk && flushed;
}
