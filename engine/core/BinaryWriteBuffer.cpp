/*
 * Serialises values by appending them to one byte vector. Integers go through a shared
 * little-endian writer, floating-point values reach it as their raw bit patterns, and strings and
 * byte spans are copied in directly. No type tags or field lengths are written, so a reader must
 * know the field order.
 */
#include "engine/core/BinaryWriteBuffer.h"

#include "engine/core/BlobCodec.h"

#include <bit>

void BinaryWriteBuffer::clear()
{
    buffer.clear();
}

void BinaryWriteBuffer::free()
{
    // Clearing alone would keep the capacity; the swapped-in temporary takes the old storage and
    // releases it.
    std::vector<std::uint8_t>().swap(buffer);
}

void BinaryWriteBuffer::reserve(std::size_t n)
{
    buffer.reserve(n);
}

void BinaryWriteBuffer::appendString(std::string_view text)
{
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(0);
}

void BinaryWriteBuffer::appendBytes(std::span<const std::uint8_t> bytes)
{
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

void BinaryWriteBuffer::appendLittleEndian(std::uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) {
        // Lowest byte first on any host: 0x01020304 becomes 04 03 02 01.
        buffer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void BinaryWriteBuffer::appendInt32(std::int32_t value)
{
    appendLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void BinaryWriteBuffer::appendInt64(std::int64_t value)
{
    appendLittleEndian(static_cast<std::uint64_t>(value), 8);
}

void BinaryWriteBuffer::appendFloat(float value)
{
    appendLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void BinaryWriteBuffer::appendDouble(double value)
{
    appendLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

std::string BinaryWriteBuffer::toBase64() const
{
    if (buffer.empty()) {
        return {};
    }
    return base64Encode(buffer);
}
