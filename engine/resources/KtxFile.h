// KtxFile: the KTX 1 texture container read into mip levels with their format code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct KtxFile {
    // Compressed texture types of the bundle (the texture resource's type numbers).
    static constexpr int kTypeAtc = 1;
    static constexpr int kTypeAstc = 2;
    static constexpr int kTypeEtc1 = 4;
    static constexpr int kTypeEtc2 = 5;

    uint32_t glInternalFormat = 0;
    uint8_t format = 0; // texture format code, 0 for an internal format not accepted
    int compressedType = -1; // the type that must be present in the bundle and supported
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::span<const uint8_t>> levels; // first image of each level, in the file
    uint32_t totalBytes = 0; // sum of the level image sizes

    // Reads the header, skips the key/value data and lists the levels of `file` (which must
    // outlive the result). False, with a log line, for a short header, an internal format
    // outside the accepted table, sizes above 65535, or entries and levels that pass the end.
    static bool parse(std::span<const uint8_t> file, KtxFile& out);
};
