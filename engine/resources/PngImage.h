// The engine's streaming PNG codec over zlib: the image record, the allocation pair, the
// header/image-data reader and the one-chunk writer, plus the row filters shared with
// PngDecoder and PngEncoder.
//
// Design notes
// - `pngOpenRead` + `pngReadImageData` is the small reader the texture loader was built on:
//   8- and 16-bit non-palette, non-interlaced images, returned as raw unfiltered rows (16-bit
//   samples little-endian). Everything else is refused with PngUnsupported. PngDecoder
//   (PngDecoder.h) reads every image PNG allows and is what new code should use.
// - Every buffer of the codec, zlib's stream state included, comes from the process-wide
//   allocation pair set by `pngSetAllocator`.
// - The reader never trusts the header: the image-data buffer grows with the inflated data
//   (a header claiming 60000 x 60000 pixels costs nothing until the data is there), every
//   size is computed in 64 bits and refused when it does not fit the 32-bit size field, and
//   inflate is bounded by that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct z_stream_s;

// Result codes of the codec (int). Every call returns one of them; on a failure the buffers
// taken during the call are released.
enum PngResultCode : int {
    // Success: the header was accepted, or the whole image was written into the destination.
    PngOk = 0,
    // The input ended early: a chunk's length, type, data or CRC did not arrive in full, or
    // the input ended before "IEND".
    PngEndOfInput = -1,
    // The first 8 bytes are not the PNG signature.
    PngBadSignature = -2,
    // The input ended inside the signature or the header chunk.
    PngTruncatedHeader = -4,
    // The header chunk's length is not 13, or a chunk's CRC does not match its type and data.
    PngBadHeaderOrCrc = -5,
    // A buffer of the codec (or zlib's stream state) could not be allocated.
    PngOutOfMemory = -6,
    // The image data is not the image: zlib refused the stream, the inflated data is longer
    // or shorter than the image, or there is no "IDAT" chunk at all before "IEND".
    PngZlibError = -7,
    // A row uses a filter type other than 0 to 4.
    PngBadFilter = -8,
    // The reader refuses the image: the palette colour type or one PNG does not define, a
    // bit depth other than 8 or 16, interlacing, another compression or filter method, an
    // empty image, or a size its 32-bit size field cannot hold (also returned by
    // `pngReadImageData` for a header that `pngOpenRead` did not accept).
    PngUnsupported = -9,
    // Neither a read function nor a source was given.
    PngNoInput = -10,
    // PngDecoder only: a chunk breaks the PNG rules (order, sizes, values).
    PngMalformed = -11,
};

using PngReadFunction = size_t (*)(void* buffer, size_t size, size_t count, void* source);
using PngWriteFunction = size_t (*)(const void* buffer, size_t size, size_t count, void* source);
using PngAllocateFunction = void* (*)(size_t size);
using PngFreeFunction = void (*)(void* pointer);

// State of one image being read or written.
struct PngImage {
    z_stream_s* inflateStream = nullptr; // owned while the image data is inflated
    PngReadFunction readFunction = nullptr;
    PngWriteFunction writeFunction = nullptr;
    void* source = nullptr; // callback user pointer, or a FILE* without callbacks
    uint8_t* imageData = nullptr; // inflated, still filtered rows (only during a read)
    uint32_t size = 0; // height + width x height x bytes per pixel
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;
    uint8_t bytesPerPixel = 0; // 255 for a colour type PNG does not define
};

// Sets the allocation pair; a null argument restores the standard library's function of that slot.
int pngSetAllocator(PngAllocateFunction allocate, PngFreeFunction free);
// Allocates / frees through the current pair (used by every buffer of the codec).
void* pngAllocate(size_t size);
void pngFree(void* pointer);

// Reads and checks the signature and the header chunk. With a null read function the source is
// a FILE*. Returns a result code; the bytes per pixel is computed once the signature was accepted.
int pngOpenRead(PngImage* image, PngReadFunction readFunction, void* source);
// Reads the chunks up to "IEND", inflates the image data and writes height rows of
// width x bytes-per-pixel bytes, top row first, into `destination`.
int pngReadImageData(PngImage* image, uint8_t* destination);

// Opens `path` with mode "wb" as the output (no callbacks). -1 when it cannot be opened.
int pngOpenFileWrite(PngImage* image, const char* path);
// Writes a complete PNG (signature, IHDR, one IDAT, IEND) of rows of filter type None.
// `pixels` holds height contiguous rows of ceil(width x bits per pixel / 8) bytes. Returns 0,
// or a negative code when the values do not make a PNG or the output fails.
int pngWriteImage(
    PngImage* image, uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, const uint8_t* pixels);
// Closes the output file opened by pngOpenFileWrite. Returns 0.
int pngCloseFile(PngImage* image);

// Channels of a colour type (0 for a colour type PNG does not define).
int pngChannels(uint8_t colourType);
// Whether PNG allows this bit depth for this colour type.
bool pngValidDepth(uint8_t colourType, uint8_t bitDepth);
// Reverses one row's filter: `row` holds the filtered bytes on entry and the raw bytes on exit;
// `prior` is the previous raw row or null for the first row. `bpp` is the filter distance
// (bytes per complete pixel, at least 1). Returns false for a filter type above 4.
bool pngUnfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* prior, size_t rowBytes, size_t bpp);
// The same from `in` to `out`: separate rows, the same row, or `out` before `in` in one buffer.
bool pngUnfilterRowTo(
    uint8_t filterType, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t rowBytes, size_t bpp);
