// DDS container reader and DXT software decoding through libsquish.
#include "engine/resources/DdsFile.h"

#include "engine/core/Log.h"
#include "engine/resources/LittleEndian.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x20534444; // "DDS "
constexpr size_t kHeaderSize = 4 + 124;
constexpr size_t kDx10HeaderSize = 20;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCaps2Volume = 0x200000;
// A full chain from the largest accepted side, 65535, has 16 levels (65535 >> 15 is 1), so this
// bound never refuses one.
constexpr uint32_t kMaxLevels = 17;

constexpr uint32_t fourCc(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, matching a little-endian read of the file:
    // "DXT1" becomes 0x31545844.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

} // namespace

uint32_t DdsFile::levelExtent(uint32_t extent, size_t level)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the early 1. A side of 5 gives 5,
    // 2, 1 and then stays at 1, since 5 >> 3 would be 0.
    return level >= 32 ? 1 : std::max<uint32_t>(1, extent >> level);
}

bool DdsFile::parse(std::span<const uint8_t> file, DdsFile& out)
{
    // Clears what an earlier parse left. A later failure can leave sourceFormat or the size
    // already set, so callers must go by the return value.
    out = {};
    if (file.size() < kHeaderSize || readLittleEndian32(file.data()) != kMagic
        || readLittleEndian32(file.data() + 4) != 124) {
        logMessage("DdsFile::parse - not a DDS file");
        return false;
    }
    const uint8_t* header = file.data() + 4;
    uint32_t flags = readLittleEndian32(header + 4);
    // A zero height or width is read as 1, so the level sizes below are never zero.
    uint32_t height = std::max<uint32_t>(readLittleEndian32(header + 8), 1);
    uint32_t width = std::max<uint32_t>(readLittleEndian32(header + 12), 1);
    uint32_t depth = readLittleEndian32(header + 20);
    // The stored count is used only when its flag is set; without the flag, or with a stored 0,
    // the file has one level.
    uint32_t levelCount = (flags & kFlagMipMapCount) ? std::max<uint32_t>(readLittleEndian32(header + 24), 1) : 1;
    const uint8_t* pixelFormat = header + 72;
    uint32_t pixelFlags = readLittleEndian32(pixelFormat + 4);
    uint32_t code = readLittleEndian32(pixelFormat + 8);
    uint32_t bitCount = readLittleEndian32(pixelFormat + 12);
    uint32_t masks[4] = { readLittleEndian32(pixelFormat + 16), readLittleEndian32(pixelFormat + 20),
        readLittleEndian32(pixelFormat + 24), readLittleEndian32(pixelFormat + 28) };
    uint32_t caps2 = readLittleEndian32(header + 108);
    uint64_t offset = kHeaderSize;
    bool swizzleBgra = false;

    if ((pixelFlags & kPixelFourCc) && code == fourCc('D', 'X', '1', '0')) {
        if (file.size() < kHeaderSize + kDx10HeaderSize) {
            logMessage("DdsFile::parse - truncated DX10 header");
            return false;
        }
        uint32_t dxgi = readLittleEndian32(file.data() + kHeaderSize);
        uint32_t dimension = readLittleEndian32(file.data() + kHeaderSize + 4);
        // The pixel data starts after the extension header, at byte 148 instead of 128.
        offset += kDx10HeaderSize;
        if (dimension == 4) {
            depth = 2; // a 3D resource: refused below
        }
        switch (dxgi) {
        case 71:
        case 72:
            out.sourceFormat = kDxt1Rgba;
            out.blockSize = 8;
            break;
        case 74:
        case 75:
            out.sourceFormat = kDxt3;
            out.blockSize = 16;
            break;
        case 77:
        case 78:
            out.sourceFormat = kDxt5;
            out.blockSize = 16;
            break;
        case 28:
        case 29:
            out.sourceFormat = kRgba8;
            break;
        case 87:
        case 91:
            out.sourceFormat = kRgba8;
            swizzleBgra = true;
            break;
        default:
            logMessage("DdsFile::parse - unsupported DXGI format %u", dxgi);
            return false;
        }
    } else if (pixelFlags & kPixelFourCc) {
        if (code == fourCc('D', 'X', 'T', '1')) {
            // The alpha flag only selects which DXT1 format value is reported; block size and
            // decoding are the same for both.
            out.sourceFormat = (pixelFlags & kPixelAlpha) ? kDxt1Rgba : kDxt1Rgb;
            out.blockSize = 8;
        } else if (code == fourCc('D', 'X', 'T', '2') || code == fourCc('D', 'X', 'T', '3')) {
            // DXT2 shares DXT3's block layout, and DXT4 shares DXT5's. They differ in
            // premultiplied alpha, which the result does not record.
            out.sourceFormat = kDxt3;
            out.blockSize = 16;
        } else if (code == fourCc('D', 'X', 'T', '4') || code == fourCc('D', 'X', 'T', '5')) {
            out.sourceFormat = kDxt5;
            out.blockSize = 16;
        } else {
            logMessage("DdsFile::parse - unsupported four-character code 0x%08X", code);
            return false;
        }
    } else if ((pixelFlags & kPixelRgb) && bitCount == 32 && masks[1] == 0x0000ff00u) {
        // Only 32-bit RGBA and BGRA layouts are accepted: the texture takes them as code 9.
        if (masks[0] == 0x000000ffu && masks[2] == 0x00ff0000u) {
            out.sourceFormat = kRgba8;
        } else if (masks[0] == 0x00ff0000u && masks[2] == 0x000000ffu) {
            out.sourceFormat = kRgba8;
            swizzleBgra = true;
        }
    }
    // Catches every layout that matched no branch above, such as 24-bit RGB or 32-bit data with
    // other masks, because a match always sets a non-zero format.
    if (out.sourceFormat == 0) {
        logMessage("DdsFile::parse - unsupported pixel format (flags 0x%X, %u bits)", pixelFlags, bitCount);
        return false;
    }
    if (depth > 1 || (caps2 & kCaps2Volume)) {
        logMessage("DdsFile::parse - volume textures are not supported");
        return false;
    }
    if (width > 0xffff || height > 0xffff || levelCount > kMaxLevels) {
        logMessage("DdsFile::parse - bad DDS header: %u x %u, %u levels", width, height, levelCount);
        return false;
    }
    out.width = width;
    out.height = height;
    for (size_t level = 0; level < levelCount; ++level) {
        uint64_t w = levelExtent(width, level);
        uint64_t h = levelExtent(height, level);
        // Partial blocks are stored whole, so sides round up to 4. A 10 x 6 DXT1 level takes 3 * 2
        // * 8 = 48 bytes; uncompressed it would be 10 * 6 * 4 = 240. The 64-bit operands hold the
        // largest accepted size, 65535 * 65535 * 4, without overflow.
        uint64_t bytes = out.isBlockCompressed() ? ((w + 3) / 4) * ((h + 3) / 4) * out.blockSize : w * h * 4;
        // The subtraction cannot wrap: the header checks and each earlier pass keep offset at or
        // below the file size.
        if (bytes > file.size() - offset) {
            logMessage("DdsFile::parse - level %zu of %llu bytes passes the end of the file", level,
                static_cast<unsigned long long>(bytes));
            out.levels.clear();
            out.converted.clear();
            return false;
        }
        std::span<const uint8_t> data = file.subspan(size_t(offset), size_t(bytes));
        if (swizzleBgra) {
            // The file bytes are read-only, so red and blue are swapped in an owned copy.
            std::vector<uint8_t> rgba(data.begin(), data.end());
            for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
                std::swap(rgba[i], rgba[i + 2]);
            }
            out.converted.push_back(std::move(rgba));
            // The span points at the inner vector's heap block. Later push_backs may move the
            // inner vectors but not their heap blocks, so spans taken for earlier levels stay
            // valid.
            data = out.converted.back();
        }
        out.levels.push_back(data);
        offset += bytes;
    }
    return true;
}

void DdsFile::decodeToRgba()
{
    // Also makes a second call do nothing, since blockSize is 0 after the first.
    if (!isBlockCompressed()) {
        return;
    }
    int flags = sourceFormat == kDxt3 ? squish::kDxt3 : sourceFormat == kDxt5 ? squish::kDxt5 : squish::kDxt1;
    std::vector<std::vector<uint8_t>> decoded;
    decoded.reserve(levels.size());
    for (size_t level = 0; level < levels.size(); ++level) {
        uint32_t w = levelExtent(width, level);
        uint32_t h = levelExtent(height, level);
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        // Block by block rather than squish::DecompressImage, whose OpenMP threads would spin
        // beside the render thread for every level.
        const uint8_t* block = levels[level].data();
        uint8_t tile[16 * 4];
        for (uint32_t by = 0; by < h; by += 4) {
            // Blocks are stored row by row, so the pointer simply advances in loop order. It stays
            // inside the level because parse sized each span with the same rounding.
            for (uint32_t bx = 0; bx < w; bx += 4, block += blockSize) {
                squish::Decompress(tile, block, flags);
                // Trims blocks that overhang the right or bottom edge: with w = 6, the block at bx
                // = 4 copies 2 columns. The tile always holds 4 rows of 16 bytes.
                uint32_t columns = std::min<uint32_t>(4, w - bx);
                uint32_t rows = std::min<uint32_t>(4, h - by);
                for (uint32_t y = 0; y < rows; ++y) {
                    std::memcpy(&rgba[((size_t(by) + y) * w + bx) * 4], tile + y * 16, size_t(columns) * 4);
                }
            }
        }
        decoded.push_back(std::move(rgba));
    }
    // The decoded buffers must reach their final owner before the spans are rebuilt over them.
    // Copying the struct afterwards would leave the copy's spans pointing into the original's
    // buffers.
    converted = std::move(decoded);
    levels.clear();
    for (const std::vector<uint8_t>& level : converted) {
        levels.emplace_back(level);
    }
    // Marks the levels as plain RGBA for isBlockCompressed. sourceFormat keeps its DXT value and
    // so still tells what the file held.
    blockSize = 0;
}
