// DdsFile: the DDS texture container (legacy header and the DX10 extension) read into mip
// levels, with DXT levels decoded through libsquish when the device cannot sample them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct DdsFile {
    // Format values of the loaded image (the numbering the texture code maps to format codes).
    static constexpr int kDxt1Rgb = 61;
    static constexpr int kDxt1Rgba = 62;
    static constexpr int kDxt3 = 63;
    static constexpr int kDxt5 = 64;
    static constexpr int kRgba8 = 1; // uncompressed 8-bit RGBA (BGRA files are swizzled)

    int sourceFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t blockSize = 0; // bytes per 4x4 block, 0 for uncompressed data
    std::vector<std::span<const uint8_t>> levels; // in the file, or in `converted`
    std::vector<std::vector<uint8_t>> converted; // swizzled or decoded levels

    bool isBlockCompressed() const { return blockSize != 0; }
    // Width or height of `level` (halved per level, at least 1).
    static uint32_t levelExtent(uint32_t extent, size_t level);

    // Reads `file` (which must outlive the result): the first face of a 2D texture or cube map.
    // False, with a log line, for a bad magic or header, an unsupported pixel format, a volume
    // texture, sizes above 65535, or levels that pass the end of the file.
    static bool parse(std::span<const uint8_t> file, DdsFile& out);
    // Replaces every block-compressed level by its RGBA decoding (libsquish).
    void decodeToRgba();
};
