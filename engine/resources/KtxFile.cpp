// KTX 1 container reader.
#include "engine/resources/KtxFile.h"

#include "engine/core/Log.h"
#include "engine/resources/LittleEndian.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 64;
constexpr uint32_t kMaxLevels = 17;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. Working in 64 bits keeps a 32-bit size
// near its maximum from wrapping to 0.
uint64_t padded4(uint64_t n)
{
    return (n + 3) & ~uint64_t(3);
}

// Writes the outputs only for an accepted format. The run of 14 codes from 0x93B0 maps in order
// onto 21 to 34, so 0x93B4 gives 25.
bool mapFormat(uint32_t internalFormat, uint8_t& format, int& type)
{
    switch (internalFormat) {
    case 0x8C92:
        format = 49;
        type = KtxFile::kTypeAtc;
        return true;
    case 0x8C93:
        format = 50;
        type = KtxFile::kTypeAtc;
        return true;
    case 0x87EE:
        format = 51;
        type = KtxFile::kTypeAtc;
        return true;
    case 0x8D64:
        format = 52;
        type = KtxFile::kTypeEtc1;
        return true;
    case 0x9278:
        format = 57;
        type = KtxFile::kTypeEtc2;
        return true;
    default:
        break;
    }
    if (internalFormat >= 0x93B0 && internalFormat < 0x93B0 + 14) {
        format = uint8_t(21 + (internalFormat - 0x93B0));
        type = KtxFile::kTypeAstc;
        return true;
    }
    return false;
}

} // namespace

bool KtxFile::parse(std::span<const uint8_t> file, KtxFile& out)
{
    out = {};
    if (file.size() < kHeaderSize) {
        logMessage("KtxFile::parse - file of %zu bytes is too short for a KTX header", file.size());
        return false;
    }
    // Field offsets count from behind the first 12 bytes, so the last field read, at header + 48,
    // is file bytes 60 to 63, the end of the 64 checked above.
    const uint8_t* header = file.data() + 12;
    out.glInternalFormat = readLittleEndian32(header + 16);
    uint32_t pixelWidth = readLittleEndian32(header + 24);
    // A height, face count or level count of zero is taken as 1.
    uint32_t pixelHeight = std::max<uint32_t>(readLittleEndian32(header + 28), 1);
    uint32_t faces = std::max<uint32_t>(readLittleEndian32(header + 40), 1);
    uint32_t levelCount = std::max<uint32_t>(readLittleEndian32(header + 44), 1);
    uint32_t keyValueBytes = readLittleEndian32(header + 48);
    if (!mapFormat(out.glInternalFormat, out.format, out.compressedType)) {
        logMessage("KtxFile::parse - unsupported internal format 0x%X", out.glInternalFormat);
        return false;
    }
    // These limits also bound the loop over the levels and the product stride * faces below.
    if (pixelWidth == 0 || pixelWidth > 0xffff || pixelHeight > 0xffff || levelCount > kMaxLevels || faces > 6) {
        logMessage("KtxFile::parse - bad KTX header: %u x %u, %u levels, %u faces", pixelWidth, pixelHeight, levelCount,
            faces);
        return false;
    }
    out.width = pixelWidth;
    out.height = pixelHeight;
    const uint64_t end = file.size();
    uint64_t offset = kHeaderSize;
    // The header check guarantees end >= offset, and comparing with the difference avoids adding a
    // size taken from the file.
    if (keyValueBytes > end - offset) {
        logMessage("KtxFile::parse - key/value data of %u bytes passes the end of the file", keyValueBytes);
        return false;
    }
    // Entries are skipped one by one, each bounded by the key/value data itself.
    const uint64_t keyValueEnd = offset + keyValueBytes;
    while (offset < keyValueEnd) {
        if (keyValueEnd - offset < 4) {
            logMessage("KtxFile::parse - truncated key/value entry");
            return false;
        }
        // A length word plus its padded data: length 9 takes 4 + 12 = 16 bytes. An entry is at
        // least 4 bytes, so the loop always advances.
        uint64_t entry = 4 + padded4(readLittleEndian32(file.data() + offset));
        if (entry > keyValueEnd - offset) {
            logMessage("KtxFile::parse - key/value entry passes the end of its data");
            return false;
        }
        offset += entry;
    }
    for (uint32_t level = 0; level < levelCount; ++level) {
        if (end - offset < 4) {
            logMessage("KtxFile::parse - level %u is missing", level);
            out.levels.clear();
            return false;
        }
        uint32_t imageSize = readLittleEndian32(file.data() + offset);
        offset += 4;
        // Cube maps store six face images per level, each padded; only the first is used, but
        // all of them are stepped over so that the next level is found where it is.
        uint64_t stride = padded4(imageSize);
        // The first image must fit whole, but up to 3 bytes of padding may be absent at the end of
        // the file: a last 5-byte image with 5 bytes left has stride 8, and 8 > 5 + 3 is false.
        if (imageSize > end - offset || stride * faces > end - offset + 3) {
            logMessage("KtxFile::parse - level %u of %u bytes passes the end of the file", level, imageSize);
            out.levels.clear();
            return false;
        }
        out.levels.push_back(file.subspan(size_t(offset), imageSize));
        out.totalBytes += imageSize;
        // Clamped because of that allowance; otherwise end - offset would wrap around in the next
        // round.
        offset = std::min<uint64_t>(end, offset + stride * faces);
    }
    return true;
}
