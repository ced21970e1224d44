// Feeds arbitrary sizes and pixels to the snapshot PNG encoder and checks the file it makes.

#include "engine/core/Assert.h"
#include "engine/resources/PngSnapshot.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t readBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = data[0] % 64;
    const int height = data[1] % 64;
    const std::span<const std::uint8_t> pixels(data + 2, size - 2);
    const std::vector<std::uint8_t> png = encodePngSnapshot(width, height, pixels);
    const bool sizesAgree = width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height) * 4;
    KM_ASSERT(png.empty() == !sizesAgree, "fuzz_png_snapshot - the encoder refused good sizes or took bad ones");
    if (png.empty())
        return 0;
    // Walk the chunks: each length must fit and each CRC must match.
    size_t at = 8;
    std::vector<std::uint8_t> packed;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = readBigEndian32(&png[at]);
        KM_ASSERT(at + 12 + length <= png.size(), "fuzz_png_snapshot - a chunk runs past the file");
        const uLong crc = crc32(0L, &png[at + 4], 4 + length);
        KM_ASSERT(crc == readBigEndian32(&png[at + 8 + length]), "fuzz_png_snapshot - a chunk CRC does not match");
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            packed.insert(packed.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    KM_ASSERT(at == png.size(), "fuzz_png_snapshot - bytes after the last chunk");
    // The image data inflates to one filter byte plus the pixels of every row.
    std::vector<std::uint8_t> raw(size_t(height) * (size_t(width) * 4 + 1));
    uLongf rawSize = raw.size();
    const int inflated = uncompress(raw.data(), &rawSize, packed.data(), packed.size());
    KM_ASSERT(
        inflated == Z_OK && rawSize == raw.size(), "fuzz_png_snapshot - the image data does not inflate to the rows");
    return 0;
}
