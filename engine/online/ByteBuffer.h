// ByteBuffer: the growable byte buffer in which the game network assembles its packets, and
// the bounded little-endian reads with which received packets and payloads are taken apart.
//
// Every read names the offset it reads at and fails (returning false, leaving the output as it
// was) when the field does not lie wholly inside the bytes; offsets and lengths are checked in
// 64-bit arithmetic, so no offset a peer sends can wrap round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteBuffer {
public:
    ByteBuffer() = default;

    // Makes room for `bytes` bytes in all; nothing when the capacity suffices.
    void reserve(int32_t bytes);
    // Appends the bytes; n <= 0 (or no bytes) appends nothing.
    void append(const uint8_t* bytes, int32_t n);
    void appendInt32(int32_t value);
    void appendUint16(uint16_t value);
    void appendInt16(int16_t value);
    // A text field of `width` bytes: the text cut to width - 1 bytes, then zeros.
    void appendTextField(std::string_view text, int32_t width);
    // `n` zero bytes.
    void appendZeros(int32_t n);
    // Overwrites four bytes already written; false outside them.
    bool patchInt32(int32_t offset, int32_t value);

    int32_t capacity() const { return static_cast<int32_t>(bytes_.capacity()); }
    int32_t length() const { return static_cast<int32_t>(bytes_.size()); }
    const uint8_t* data() const { return bytes_.data(); }
    std::span<const uint8_t> view() const { return { bytes_.data(), bytes_.size() }; }
    void clear() { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

// Little-endian writes into a plain byte array (the caller has checked the room).
void storeInt32(uint8_t* out, int32_t value);

// Bounded little-endian reads at an offset.
bool readInt32At(std::span<const uint8_t> bytes, int64_t offset, int32_t& out);
bool readUint16At(std::span<const uint8_t> bytes, int64_t offset, uint16_t& out);
bool readInt16At(std::span<const uint8_t> bytes, int64_t offset, int16_t& out);
// Whether `count` bytes from `offset` lie inside the bytes (negative values never do).
bool fitsIn(std::span<const uint8_t> bytes, int64_t offset, int64_t count);
// A fixed-width text field: up to its first NUL byte, or its whole width when it has none.
// Empty when the field does not lie inside the bytes.
std::string readTextField(std::span<const uint8_t> bytes, int64_t offset, int64_t width);
