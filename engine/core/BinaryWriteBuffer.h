// BinaryWriteBuffer: the growable byte buffer into which objects write their binary form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Values are appended as fixed little-endian fields; `toBase64` gives the text form.
class BinaryWriteBuffer {
public:
    // Empties the buffer (keeps nothing).
    void clear();
    // Empties the buffer and gives its memory back.
    void free();
    // Grows the capacity to at least `n` bytes.
    void reserve(std::size_t n);

    // The string's bytes followed by one NUL byte.
    void appendString(std::string_view text);
    void appendBytes(std::span<const std::uint8_t> bytes);
    void appendInt32(std::int32_t value);
    void appendInt64(std::int64_t value);
    void appendFloat(float value);
    void appendDouble(double value);

    // Base64 text of the contents; empty text when there is none.
    std::string toBase64() const;

    std::span<const std::uint8_t> bytes() const { return buffer; }
    std::size_t length() const { return buffer.size(); }
    std::size_t capacity() const { return buffer.capacity(); }

private:
    void appendLittleEndian(std::uint64_t value, int byteCount);

    std::vector<std::uint8_t> buffer;
};
