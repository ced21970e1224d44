// PNG decoding of a 1024 x 1024 RGBA image: our decoder (both interfaces) against libpng and
// libspng on the same file, written by libpng with its adaptive filters.
#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngImage.h"

#include <benchmark/benchmark.h>

#include <png.h>
#include <spng.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSize = 1024;

// Write callback for libpng: the io pointer is the output vector, so each chunk libpng emits is
// appended and the whole file builds up in memory.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A picture-like image: smooth gradients, shapes with hard edges, a little noise, varying alpha.
const std::vector<uint8_t>& testFile()
{
    // Encoded once, on the first call, and kept for the process. Every benchmark calls this before
    // its timed loop, so the encoding is never measured and all decoders get identical bytes.
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        uint32_t noise = 12345;
        for (uint32_t y = 0; y < kSize; ++y) {
            for (uint32_t x = 0; x < kSize; ++x) {
                // Unsigned arithmetic wraps modulo 2^32, and the seed is fixed, so the noise and
                // therefore the image are the same in each run.
                noise = noise * 1664525u + 1013904223u;
                uint8_t* p = &pixels[(size_t(y) * kSize + x) * 4];
                // The double constants matter: x and y are unsigned, and an integer x - 512 would
                // wrap for x below 512. The circle has radius 200 around (512, 400).
                bool inCircle = (x - 512.0) * (x - 512.0) + (y - 400.0) * (y - 400.0) < 200.0 * 200.0;
                // x / 4 runs from 0 to 255 across the 1024 columns, so the gradient just fits a
                // byte; a larger kSize would make it wrap.
                p[0] = uint8_t(inCircle ? 230 : x / 4);
                p[1] = uint8_t(inCircle ? 40 : y / 4);
                // The noise adds 0 to 3, so the sum stays between 28 and 231 and the cast to a
                // byte never overflows.
                p[2] = uint8_t(128 + 100 * std::sin(x * 0.02) + ((noise >> 28) & 3));
                // A checkerboard of 64-pixel squares: (0, 0) gives 0 and alpha 180, (64, 0) gives
                // 1 and alpha 255.
                p[3] = uint8_t(((x / 64 + y / 64) % 2) ? 255 : 180);
            }
        }
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, &appendBytes, nullptr);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < kSize; ++y) {
            png_write_row(png, &pixels[size_t(y) * kSize * 4]);
        }
        // Writes the closing IEND chunk, which png_read_end later looks for in the libpng
        // benchmark.
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

// A read cursor over borrowed bytes, used by both callbacks below. They keep pos at or below size,
// so size - pos never wraps.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Delivers exactly the requested length or fails: png_error does not return but jumps to the
// setjmp in the benchmark, so the copy runs only when enough bytes remain.
void libpngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->size - reader->pos < length)
        png_error(png, "end of data");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

// Unlike libpngRead, this gives a short read at the end: with 10 bytes left, a request for 16
// copies 10 and the next one returns 0.
size_t streamRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    size_t n = std::min(size * count, reader->size - reader->pos);
    std::memcpy(buffer, reader->data + reader->pos, n);
    reader->pos += n;
    return n;
}

void BM_PngDecode_Libpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = testFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::vector<png_bytep> rows(kSize);
    // png_read_image wants one pointer per row. They all point into a single buffer, row 1
    // starting at byte 4096, and are set up once outside the timing.
    for (uint32_t y = 0; y < kSize; ++y)
        rows[y] = &pixels[size_t(y) * kSize * 4];
    for (auto _ : state) {
        MemoryReader reader { file.data(), file.size(), 0 };
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Must be armed before the first read call, since libpng reports errors by jumping back
        // here with a nonzero value.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(png, &reader, &libpngRead);
        png_read_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Counts decoded bytes, 4 MiB per pass, not file bytes. The 64-bit cast comes first because
    // the product reaches 2^32 at 1024 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);

void BM_PngDecode_Spng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = testFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, file.data(), file.size());
        if (spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0) != 0) {
            state.SkipWithError("libspng failed");
        }
        spng_ctx_free(ctx);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PngDecode_Spng)->Unit(benchmark::kMillisecond);

// Target: no slower than BM_PngDecode_Libpng (measured about 0.8x) and BM_PngDecode_Spng.
void BM_PngDecode_PngDecoder(benchmark::State& state)
{
    const std::vector<uint8_t>& file = testFile();
    for (auto _ : state) {
        // Declared inside the loop, so each pass starts with an empty result and its destruction
        // is timed too.
        PngPixels out;
        if (PngDecoder::decode(file, PngLayout::Rgba8, out) != PngOk) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PngDecode_PngDecoder)->Unit(benchmark::kMillisecond);

// Target: no slower than BM_PngDecode_PngDecoder (the caller's buffer saves an allocation).
void BM_PngDecode_PngDecoderInto(benchmark::State& state)
{
    const std::vector<uint8_t>& file = testFile();
    // Allocated once before the timing and overwritten by each pass.
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        PngHeader header;
        if (PngDecoder::decodeInto(file, PngLayout::Rgba8, pixels, header) != PngOk) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PngDecode_PngDecoderInto)->Unit(benchmark::kMillisecond);

// Target: within 1.1x of BM_PngDecode_Libpng (measured about 1.0x).
void BM_PngDecode_StreamingReader(benchmark::State& state)
{
    const std::vector<uint8_t>& file = testFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        // A pass leaves the cursor advanced, so each one needs a new reader starting at 0.
        MemoryReader reader { file.data(), file.size(), 0 };
        PngImage image;
        // The || stops at a failed open, so pixel data is requested only from an image that
        // opened.
        if (pngOpenRead(&image, &streamRead, &reader) != PngOk || pngReadImageData(&image, pixels.data()) != PngOk) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PngDecode_StreamingReader)->Unit(benchmark::kMillisecond);

} // namespace
