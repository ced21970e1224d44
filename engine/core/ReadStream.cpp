/*
 * Moves one cursor through a block of bytes, stopping at its end. Each block comes in through
 * setData, which also clears the failure flag. The fixed-size numbers pass through
 * readLittleEndian to readBytes, which does their bounds check. readBytes, skip and seek set the
 * flag and park the cursor at the end when they run out of range; the text readers just stop there
 * and leave the flag alone.
 */
#include "engine/core/ReadStream.h"

#include "engine/core/BlobCodec.h"

#include <bit>
#include <climits>

ReadStream::ReadStream(const void* data, std::int32_t size)
{
    setData(data, size);
}

void ReadStream::setData(const void* data, std::int32_t size)
{
    begin = static_cast<const std::uint8_t*>(data);
    // Null data forces length 0 whatever the size, so no reader dereferences the null pointer.
    length = (data == nullptr || size < 0) ? 0 : size;
    current = begin;
    readFailed = false;
}

void ReadStream::resetStream()
{
    decoded.clear();
    setData(nullptr, 0);
}

void ReadStream::loadBase64(std::string_view text)
{
    decoded = base64Decode(text);
    // Lengths are 32-bit here, so a larger result is dropped and the stream becomes empty.
    if (decoded.size() > static_cast<std::size_t>(INT32_MAX)) {
        decoded.clear();
    }
    setData(decoded.empty() ? nullptr : decoded.data(), static_cast<std::int32_t>(decoded.size()));
}

bool ReadStream::readBytes(void* destination, std::int32_t count)
{
    // A negative count returns false without touching cursor, flag or destination; zero succeeds
    // even at the end.
    if (count <= 0) {
        return count == 0;
    }
    if (count > remaining()) {
        std::memset(destination, 0, static_cast<std::size_t>(count));
        current = begin + length;
        readFailed = true;
        return false;
    }
    std::memcpy(destination, current, static_cast<std::size_t>(count));
    current += count;
    return true;
}

template <typename T> T ReadStream::readLittleEndian()
{
    std::uint8_t bytes[sizeof(T)];
    if (!readBytes(bytes, sizeof(T))) {
        return T {};
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Shifting makes the result independent of the machine's byte order: bytes 34 12 (hex)
        // give 0x1234.
        value |= std::uint64_t { bytes[i] } << (8 * i);
    }
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(value);
    } else {
        // The narrowing restores the sign: bytes FF FF give 65535, which becomes -1 as an int16.
        return static_cast<T>(value);
    }
}

std::uint8_t ReadStream::readUInt8()
{
    return readLittleEndian<std::uint8_t>();
}
std::int16_t ReadStream::readInt16()
{
    return readLittleEndian<std::int16_t>();
}
std::uint16_t ReadStream::readUInt16()
{
    return readLittleEndian<std::uint16_t>();
}
std::int32_t ReadStream::readInt32()
{
    return readLittleEndian<std::int32_t>();
}
std::uint32_t ReadStream::readUInt32()
{
    return readLittleEndian<std::uint32_t>();
}
std::int64_t ReadStream::readInt64()
{
    return readLittleEndian<std::int64_t>();
}
float ReadStream::readFloat()
{
    return readLittleEndian<float>();
}
double ReadStream::readDouble()
{
    return readLittleEndian<double>();
}

std::string ReadStream::readCString()
{
    const std::uint8_t* end = begin + length;
    const std::uint8_t* start = current;
    while (current < end && *current != 0) {
        ++current;
    }
    std::string text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(current - start));
    // Text that runs to the end without a NUL is returned whole and is no failure.
    if (current < end) {
        ++current;
    }
    return text;
}

std::string ReadStream::readLine()
{
    const std::uint8_t* end = begin + length;
    const std::uint8_t* start = current;
    while (current < end && *current != '\r' && *current != '\n') {
        ++current;
    }
    std::string line(reinterpret_cast<const char*>(start), static_cast<std::size_t>(current - start));
    // At most one line end is consumed, so blank lines survive: "a", LF, LF, "b" reads as "a", ""
    // and "b".
    if (current < end && *current == '\r') {
        ++current;
    }
    if (current < end && *current == '\n') {
        ++current;
    }
    return line;
}

std::int32_t ReadStream::readLineInto(char* buffer, std::int32_t capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const std::uint8_t* end = begin + length;
    std::int32_t copied = 0;
    // One byte is kept for the terminator. With capacity 4, "abcdef" yields "abc" and the next
    // call goes on at "d".
    while (copied < capacity - 1 && current < end && *current != '\r' && *current != '\n' && *current != 0) {
        buffer[copied] = static_cast<char>(*current);
        ++copied;
        ++current;
    }
    // Takes the whole run of line ends, so unlike readLine this passes over the blank lines that
    // follow.
    while (current < end && (*current == '\r' || *current == '\n')) {
        ++current;
    }
    buffer[copied] = '\0';
    return copied;
}

void ReadStream::skipWhitespace()
{
    const std::uint8_t* end = begin + length;
    while (current < end && (*current == ' ' || *current == '\t' || *current == '\r' || *current == '\n')) {
        ++current;
    }
}

void ReadStream::skipLine()
{
    const std::uint8_t* end = begin + length;
    while (current < end && *current != '\r' && *current != '\n' && *current != 0) {
        ++current;
    }
    while (current < end && (*current == '\r' || *current == '\n')) {
        ++current;
    }
}

bool ReadStream::skip(std::int32_t count)
{
    // Unlike in readBytes, a negative count sets the failure flag here.
    if (count < 0 || count > remaining()) {
        current = begin + length;
        readFailed = true;
        return false;
    }
    current += count;
    return true;
}

bool ReadStream::seek(std::int32_t offset)
{
    // An offset equal to the length is valid and leaves nothing to read. A successful seek does
    // not clear an earlier failure.
    if (offset < 0 || offset > length) {
        current = begin + length;
        readFailed = true;
        return false;
    }
    current = begin + offset;
    return true;
}
