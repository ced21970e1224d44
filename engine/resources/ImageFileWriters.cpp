// PNG and BMP writing through CorvaneWriteFile.
#include "engine/resources/ImageFileWriters.h"

#include "engine/resources/BmpEncoder.h"
#include "engine/resources/CorvaneWriteFile.h"
#include "engine/resources/PngEncoder.h"

#include <span>

bool writePng(CorvaneWriteFile& file, const uint8_t* pixels, uint32_t width, uint32_t height)
{
    // The picture is encoded whole in memory before anything is written, and an empty encoder
    // result counts as failure.
    if (!file.isOpen() || pixels == nullptr) {
        return false;
    }
    // Widening to size_t before multiplying matters for large pictures: 40000 x 30000 x 4 no
    // longer fits 32 bits. The caller's pixels must hold that many bytes.
    std::vector<uint8_t> png
        = PngEncoder::encodeRgba(std::span<const uint8_t>(pixels, size_t(width) * height * 4), width, height);
    return !png.empty() && file.writeBytes(png.data(), png.size()) == 1;
}

bool writeBmp(CorvaneWriteFile& file, const uint8_t* pixels, uint32_t width, uint32_t height)
{
    if (!file.isOpen() || pixels == nullptr) {
        return false;
    }
    std::vector<uint8_t> bmp
        = BmpEncoder::encode(std::span<const uint8_t>(pixels, size_t(width) * height * 4), width, height);
    return !bmp.empty() && file.writeBytes(bmp.data(), bmp.size()) == 1;
}
