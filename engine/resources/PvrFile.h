// PvrFile: the PVR texture container (version 3 and the legacy version 2 header) read into
// mip levels with their format code, PVRTC and ETC1 levels decoded in software when asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The result of reading a PVR file. Level pointers point into `ownedBuffers` (the file buffer,
// and every level decoded in software), so the record must outlive their use.
struct PvrFile {
    uint32_t totalCompressedBytes = 0;
    uint8_t format = 0; // texture format code
    uint32_t size = 0; // width in the low 16 bits, height in the high 16
    std::vector<const uint8_t*> levelData;
    std::vector<std::vector<uint8_t>> ownedBuffers;
    int32_t levelCount = 0;
    std::vector<uint32_t> levelByteCounts; // 0 where the level is uncompressed or decoded
    bool loaded = false;

    uint32_t width() const { return size & 0xffff; }
    uint32_t height() const { return size >> 16; }

    // Reads `file` (taken over). With `pvrtcSupported` false and `decodeAllowed`, PVRTC and
    // ETC1 levels are decoded to RGBA (format 9). Unsupported formats, unknown headers, sizes
    // above 65535 and levels that pass the end of the file give a record that is not loaded.
    static std::unique_ptr<PvrFile> parse(std::vector<uint8_t> file, bool pvrtcSupported, bool decodeAllowed);
    // Bits per pixel of a format code PVR files can hold (0 for the others).
    static uint32_t bitsPerPixel(uint8_t format);
};

// Reads the PVR file at `path` and `location` (file layer location codes) whole and parses it,
// decoding compressed levels when the device cannot use PVRTC and `decodeAllowed` is set. A
// missing file gives a record that is not loaded. (Defined with the texture resource, which
// holds the device's texture support.)
std::unique_ptr<PvrFile> readPvrFile(std::string_view path, int location, bool decodeAllowed);
