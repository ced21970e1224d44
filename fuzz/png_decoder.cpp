// Fuzz target: the PNG decoder (every layout) and the streaming reader on arbitrary bytes.
#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngImage.h"

#include <cstring>
#include <vector>

namespace {

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t readMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* s = static_cast<MemorySource*>(source);
    size_t n = size * count;
    if (n > s->size - s->pos)
        n = s->size - s->pos;
    std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> file(data, size);
    PngPixels raw;
    PngDecoder::decode(file, PngLayout::Raw, raw);
    PngPixels rgba;
    PngDecoder::decode(file, PngLayout::Rgba8, rgba);
    if (!rgba.pixels.empty()) {
        // Into a buffer of exactly the decoded size, as texture loaders do.
        std::vector<uint8_t> destination(rgba.pixels.size());
        PngHeader header;
        PngDecoder::decodeInto(file, PngLayout::Rgba8, destination, header);
    }

    MemorySource source { data, size, 0 };
    PngImage image;
    if (pngOpenRead(&image, &readMemory, &source) == PngOk) {
        uint64_t bytes = uint64_t(image.width) * image.height * image.bytesPerPixel;
        // The caller sizes the destination from the header; keep the fuzzer's memory bounded.
        if (bytes <= (uint64_t(64) << 20)) {
            std::vector<uint8_t> destination(static_cast<size_t>(bytes));
            pngReadImageData(&image, destination.data());
        }
    }
    return 0;
}
