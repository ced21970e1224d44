#include "engine/resources/PngSnapshot.h"

#include "engine/resources/PngEncoder.h"

#include <cstdio>
#include <filesystem>

std::vector<std::uint8_t> encodePngSnapshot(int width, int height, std::span<const std::uint8_t> rgba)
{
    if (width <= 0 || height <= 0)
        return {};
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (rgba.size() != rowBytes * static_cast<size_t>(height))
        return {};
    PngEncodeSpec spec;
    spec.width = static_cast<std::uint32_t>(width);
    spec.height = static_cast<std::uint32_t>(height);
    spec.bitDepth = 8;
    spec.colourType = 6;
    spec.pixels = rgba.data();
    spec.compressionLevel = 1; // screenshots favour speed over size
    return PngEncoder::encode(spec);
}

bool writePngSnapshot(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba)
{
    const std::vector<std::uint8_t> png = encodePngSnapshot(width, height, rgba);
    if (png.empty())
        return false;
    // Write beside the target and rename, so a failed write never leaves a truncated file.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A directory (or anything else that cannot be replaced) at the path: nothing stays behind.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}
