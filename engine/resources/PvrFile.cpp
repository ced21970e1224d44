// PVR container reader (version 3 and legacy version 2).
#include "engine/resources/PvrFile.h"

#include "engine/core/Log.h"
#include "engine/resources/Etc1Decoder.h"
#include "engine/resources/LittleEndian.h"
#include "engine/resources/PvrtcDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

// The file's first four bytes, "PVR" and the value 3, read as one little-endian word.
constexpr uint32_t kVersion3 = 0x03525650;
// A level count above this cannot describe a texture of at most 65535 pixels a side.
constexpr uint32_t kMaxLevels = 17;

// When parse decodes in software, codes 13 to 16 go to PvrtcDecoder and 52 goes to Etc1Decoder. A
// code added here also needs a minimum size in levelBytes and a decoder.
bool isCompressed(uint8_t format)
{
    return (format >= 13 && format <= 16) || format == 52;
}

// Returns 0 when the eight-byte field matches no known format. The field has two readings: one
// 64-bit number, or four channel letters followed by their four bit counts.
uint8_t formatFromVersion3(const uint8_t* pixelFormat)
{
    // Byte 4 is the first channel's bit count, which is nonzero in every table entry below, so
    // zero here means the field is a number.
    if (pixelFormat[4] == 0) {
        uint64_t value = 0;
        // Runs from the last byte to the first because the number is little-endian: a 6 followed
        // by seven zero bytes gives 6, hence format 52.
        for (int i = 7; i >= 0; --i)
            value = value << 8 | pixelFormat[i];
        switch (value) {
        case 0:
            return 13;
        case 1:
            return 14;
        case 2:
            return 15;
        case 3:
            return 16;
        case 6:
            return 52;
        default:
            return 0;
        }
    }
    struct Entry {
        const char* channels;
        uint8_t bits[4];
        uint8_t format;
    };
    // Names are padded with NULs because memcmp compares exactly four bytes. Letters and bit
    // counts must both match: "rgba" gives 9 with four 8s but 7 with four 4s.
    static const Entry kEntries[] = {
        { "a\0\0\0", { 8, 0, 0, 0 }, 2 },
        { "l\0\0\0", { 8, 0, 0, 0 }, 3 },
        { "la\0\0", { 8, 8, 0, 0 }, 5 },
        { "rgba", { 8, 8, 8, 8 }, 9 },
        { "rgba", { 4, 4, 4, 4 }, 7 },
        { "rgb\0", { 5, 6, 5, 0 }, 6 },
        { "rgb\0", { 8, 8, 8, 0 }, 8 },
    };
    for (const Entry& e : kEntries) {
        if (std::memcmp(pixelFormat, e.channels, 4) == 0 && std::memcmp(pixelFormat + 4, e.bits, 4) == 0) {
            return e.format;
        }
    }
    return 0;
}

// The alpha flag matters only for the compressed types, which have separate codes with and without
// alpha: type 24 gives 14 or 13. Unknown types give 0.
uint8_t formatFromLegacy(uint32_t pixelType, bool hasAlpha)
{
    switch (pixelType) {
    case 12:
    case 24:
        return hasAlpha ? 14 : 13;
    case 13:
    case 25:
        return hasAlpha ? 16 : 15;
    case 16:
        return 7;
    case 18:
        return 9;
    case 19:
        return 6;
    case 21:
        return 8;
    case 22:
        return 3;
    case 23:
        return 5;
    case 27:
        return 2;
    default:
        return 0;
    }
}

// Bytes a level of width x height takes in the file.
uint64_t levelBytes(uint8_t format, uint32_t width, uint32_t height)
{
    // Held in 64 bits so the products below cannot wrap: 65535 x 65535 pixels at 32 bits each is
    // far beyond a 32-bit value.
    uint64_t bpp = PvrFile::bitsPerPixel(format);
    if (!isCompressed(format)) {
        return (bpp * width * height + 7) / 8;
    }
    uint64_t w = width;
    uint64_t h = height;
    // Small mip levels still take a minimum area, the same one PvrtcDecoder::dataSize uses for
    // PVRTC. A 4 x 4 level of format 15 counts as 8 x 8 pixels: 64 * 4 / 8 = 32 bytes.
    if (format == 13 || format == 14) {
        w = std::max<uint64_t>(w, 16);
        h = std::max<uint64_t>(h, 8);
    } else if (format == 15 || format == 16) {
        w = std::max<uint64_t>(w, 8);
        h = std::max<uint64_t>(h, 8);
    } else {
        w = std::max<uint64_t>(w, 4);
        h = std::max<uint64_t>(h, 4);
    }
    return w * h * bpp / 8;
}

} // namespace

uint32_t PvrFile::bitsPerPixel(uint8_t format)
{
    switch (format) {
    case 2:
    case 3:
        return 8;
    case 5:
    case 6:
    case 7:
        return 16;
    case 8:
        return 24;
    case 9:
        return 32;
    case 13:
    case 14:
        return 2;
    case 15:
    case 16:
    case 52:
        return 4;
    default:
        return 0;
    }
}

std::unique_ptr<PvrFile> PvrFile::parse(std::vector<uint8_t> file, bool pvrtcSupported, bool decodeAllowed)
{
    auto record = std::make_unique<PvrFile>();
    // The furthest header read is the word at offset 48, which ends at byte 52, so this one check
    // covers both header branches.
    if (file.size() < 52) {
        logMessage("PvrFile::parse - file of %zu bytes is too short for a PVR header", file.size());
        return record;
    }
    const uint8_t* bytes = file.data();
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint64_t dataStart = 0;
    uint8_t format = 0;
    if (readLittleEndian32(bytes) == kVersion3) {
        height = readLittleEndian32(bytes + 24);
        width = readLittleEndian32(bytes + 28);
        levels = readLittleEndian32(bytes + 44);
        // Widened before the addition, so a huge length word cannot wrap round and slip past the
        // check against the file size.
        dataStart = 52 + uint64_t(readLittleEndian32(bytes + 48));
        format = formatFromVersion3(bytes + 8);
    } else if (readLittleEndian32(bytes) == 52 || readLittleEndian32(bytes) == 44) {
        dataStart = readLittleEndian32(bytes);
        height = readLittleEndian32(bytes + 4);
        width = readLittleEndian32(bytes + 8);
        // The legacy field leaves out the top level: a stored 0 means one level.
        levels = readLittleEndian32(bytes + 12) + 1;
        uint32_t flags = readLittleEndian32(bytes + 16);
        uint32_t pixelType = flags & 0xff;
        bool twiddled = (flags & 0x200) != 0;
        // Levels are handed on in their stored order and nothing here untwiddles them, so the flag
        // is accepted only for two of the compressed types.
        if (twiddled && pixelType != 24 && pixelType != 25) {
            logMessage("PvrFile::parse - twiddled data of pixel type %u is not supported", pixelType);
            return record;
        }
        format = formatFromLegacy(pixelType, readLittleEndian32(bytes + 40) != 0);
    } else {
        logMessage("PvrFile::parse - unknown PVR header (first word %u)", readLittleEndian32(bytes));
        return record;
    }
    if (format == 0) {
        logMessage("PvrFile::parse - unsupported PVR pixel format");
        return record;
    }
    levels = std::max<uint32_t>(levels, 1);
    // Each side must fit the 16 bits it gets in the size field, and the level limit bounds the
    // loop below. A data start within the file keeps the first remaining-bytes subtraction from
    // wrapping.
    if (width == 0 || height == 0 || width > 0xffff || height > 0xffff || levels > kMaxLevels
        || dataStart > file.size()) {
        logMessage("PvrFile::parse - bad PVR header: %u x %u, %u levels, data at %llu of %zu bytes", width, height,
            levels, static_cast<unsigned long long>(dataStart), file.size());
        return record;
    }
    // From here on, format still describes the stored data, while the record's format describes
    // what levelData points at.
    const bool decode = !pvrtcSupported && isCompressed(format) && decodeAllowed;
    record->format = decode ? 9 : format;
    // For example, 256 x 128 packs to 0x00800100.
    record->size = width | height << 16;
    record->levelCount = int32_t(levels);
    record->ownedBuffers.reserve(decode ? levels + 1 : 1);
    record->ownedBuffers.push_back(std::move(file));
    // The file's bytes stay where they are when more buffers join the list.
    const uint8_t* const fileData = record->ownedBuffers.front().data();
    const uint64_t fileSize = record->ownedBuffers.front().size();
    uint64_t offset = dataStart;
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t level = 0; level < levels; ++level) {
        uint64_t bytesOfLevel = levelBytes(format, w, h);
        // offset never passes fileSize, so comparing with the remainder cannot overflow. The lists
        // are cleared on failure, so no partial mip chain is left.
        if (bytesOfLevel > fileSize - offset) {
            logMessage("PvrFile::parse - level %u needs %llu bytes, %llu remain", level,
                static_cast<unsigned long long>(bytesOfLevel), static_cast<unsigned long long>(fileSize - offset));
            record->levelData.clear();
            record->levelByteCounts.clear();
            record->loaded = false;
            return record;
        }
        const uint8_t* data = fileData + offset;
        if (decode) {
            std::vector<uint8_t> rgba(size_t(w) * h * 4);
            // Only codes 13 to 16 reach the PVRTC call, so the test for 14 or less picks 2 bits
            // per pixel over 4.
            bool ok = format == 52 ? Etc1Decoder::decode(data, size_t(bytesOfLevel), w, h, rgba.data())
                                   : PvrtcDecoder::decode(data, size_t(bytesOfLevel), w, h, format <= 14, rgba.data());
            // loaded is still false here, so callers must test it rather than whether levelData
            // has entries.
            if (!ok) {
                return record;
            }
            record->ownedBuffers.push_back(std::move(rgba));
            // The pointer is taken after the move, from the buffer the record now owns.
            record->levelData.push_back(record->ownedBuffers.back().data());
            record->levelByteCounts.push_back(0);
        } else {
            record->levelData.push_back(data);
            uint32_t count = isCompressed(format) ? uint32_t(bytesOfLevel) : 0;
            record->levelByteCounts.push_back(count);
            record->totalCompressedBytes += count;
        }
        offset += bytesOfLevel;
        // Halves each side, rounding down but never below 1: 5 becomes 2, then 1, then stays 1.
        w = w > 3 ? w / 2 : 1;
        h = h > 3 ? h / 2 : 1;
    }
    record->loaded = true;
    return record;
}
