// ByteBuffer: growing, appending and the bounded reads.
#include "engine/online/ByteBuffer.h"

#include <algorithm>
#include <cstring>

void ByteBuffer::reserve(int32_t bytes)
{
    // The argument is a total, not an addition, and zero or negative values are ignored.
    if (bytes > 0 && static_cast<std::size_t>(bytes) > bytes_.capacity()) {
        bytes_.reserve(static_cast<std::size_t>(bytes));
    }
}

void ByteBuffer::append(const uint8_t* bytes, int32_t n)
{
    if (bytes == nullptr || n <= 0) {
        return;
    }
    // This may move the storage, so the source bytes must not lie inside this buffer.
    reserve(length() + n);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

void ByteBuffer::appendInt32(int32_t value)
{
    uint8_t out[4];
    storeInt32(out, value);
    append(out, 4);
}

void ByteBuffer::appendUint16(uint16_t value)
{
    // The low byte goes first: 0x1234 is stored as 34 12.
    const uint8_t out[2] = { static_cast<uint8_t>(value & 0xFFu), static_cast<uint8_t>(value >> 8) };
    append(out, 2);
}

void ByteBuffer::appendInt16(int16_t value)
{
    appendUint16(static_cast<uint16_t>(value));
}

void ByteBuffer::appendTextField(std::string_view text, int32_t width)
{
    if (width <= 0) {
        return;
    }
    // One byte is held back for the terminating zero. With width 8, "ab" gives 2 bytes and 6
    // zeros, and a ten-letter text gives 7 bytes and 1 zero.
    const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(width - 1));
    append(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(kept));
    appendZeros(width - static_cast<int32_t>(kept));
}

void ByteBuffer::appendZeros(int32_t n)
{
    if (n > 0) {
        bytes_.insert(bytes_.end(), static_cast<std::size_t>(n), uint8_t { 0 });
    }
}

bool ByteBuffer::patchInt32(int32_t offset, int32_t value)
{
    // The check is against the length, not the capacity: in a 10-byte buffer the last valid offset
    // is 6.
    if (!fitsIn(view(), offset, 4)) {
        return false;
    }
    storeInt32(bytes_.data() + offset, value);
    return true;
}

void storeInt32(uint8_t* out, int32_t value)
{
    // Shifting an unsigned copy gives the same bytes on any host, also for negative values:
    // 0x12345678 becomes 78 56 34 12.
    const auto v = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(v & 0xFFu);
    out[1] = static_cast<uint8_t>((v >> 8) & 0xFFu);
    out[2] = static_cast<uint8_t>((v >> 16) & 0xFFu);
    out[3] = static_cast<uint8_t>(v >> 24);
}

bool fitsIn(std::span<const uint8_t> bytes, int64_t offset, int64_t count)
{
    // Subtracting the offset from the size avoids an overflowing sum. For 10 bytes, offset 8 and
    // count 4 compare 4 with 2 and fail, while offset 10 with count 0 passes.
    return offset >= 0 && count >= 0 && offset <= static_cast<int64_t>(bytes.size())
        && count <= static_cast<int64_t>(bytes.size()) - offset;
}

bool readInt32At(std::span<const uint8_t> bytes, int64_t offset, int32_t& out)
{
    if (!fitsIn(bytes, offset, 4)) {
        return false;
    }
    const uint8_t* p = bytes.data() + offset;
    out = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    return true;
}

bool readUint16At(std::span<const uint8_t> bytes, int64_t offset, uint16_t& out)
{
    if (!fitsIn(bytes, offset, 2)) {
        return false;
    }
    const uint8_t* p = bytes.data() + offset;
    out = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool readInt16At(std::span<const uint8_t> bytes, int64_t offset, int16_t& out)
{
    // Reading into a local leaves the output untouched on failure. A raw 0xFFFE becomes -2.
    uint16_t raw = 0;
    if (!readUint16At(bytes, offset, raw)) {
        return false;
    }
    out = static_cast<int16_t>(raw);
    return true;
}

std::string readTextField(std::span<const uint8_t> bytes, int64_t offset, int64_t width)
{
    if (!fitsIn(bytes, offset, width)) {
        // A field that starts with NUL also gives an empty string, so the result alone does not
        // show whether the field was in range.
        return {};
    }
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    const auto* end = begin + width;
    return std::string(begin, std::find(begin, end, '\0'));
}
