// ReadStream: a bounded cursor over a block of bytes in memory, with fixed little-endian
// readers and line and string readers.
//
// Every reader is bounded by the block: a fixed-size read that finds fewer bytes than it
// needs reads nothing, gives zero, moves the cursor to the end and sets the failure flag, so
// a truncated or hostile file can never make a caller read memory outside the block. The
// flag stays set until the stream is given new data; callers that parse untrusted data test
// `failed()` (or `remaining()`) after a group of reads.
//
// The stream does not own the block it was constructed over; the block of `loadBase64` is
// owned by the stream itself and lives until the stream gets new data or dies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class ReadStream {
public:
    ReadStream() = default;
    // A stream over an existing block; the cursor at its start. A negative size counts as 0.
    ReadStream(const void* data, std::int32_t size);
    ReadStream(const ReadStream&) = delete;
    ReadStream& operator=(const ReadStream&) = delete;
    virtual ~ReadStream() = default;

    // Replaces the data by the Base64 decoding of the text (empty when the text's length is
    // not a multiple of 4); the cursor at its start.
    void loadBase64(std::string_view text);
    // Points the stream at another block (not owned); the cursor at its start.
    void setData(const void* data, std::int32_t size);

    // Copies `count` bytes; when fewer remain, copies nothing, zero-fills the destination and
    // fails. Returns whether the bytes were read.
    bool readBytes(void* destination, std::int32_t count);
    // Copies the next 4 bytes into a 4-byte destination (an integer or a float).
    template <typename T> bool read32Into(T& destination)
    {
        static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
        return readBytes(&destination, 4);
    }

    std::uint8_t readUInt8();
    std::int16_t readInt16();
    std::uint16_t readUInt16();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::int64_t readInt64();
    float readFloat();
    double readDouble();

    // The text up to the next NUL byte or the end; steps over the NUL when there was one.
    std::string readCString();
    // The text up to the next CR or LF or the end. A CR ends the line and is consumed, and an
    // LF right after the line's end is consumed too, so CR LF, CR and LF each end one line.
    std::string readLine();
    // Copies at most capacity - 1 characters of the current line other than CR, LF and NUL,
    // skips every following CR and LF, NUL-terminates and returns the number copied.
    std::int32_t readLineInto(char* buffer, std::int32_t capacity);
    // Advances over space, tab, CR and LF.
    void skipWhitespace();
    // Advances to the next CR, LF or NUL (or the end), then over every following CR and LF.
    void skipLine();
    // Advances by `count` bytes; fails (cursor at the end) when fewer remain.
    bool skip(std::int32_t count);
    // Moves the cursor to an offset from the start; fails (cursor at the end) past the end.
    bool seek(std::int32_t offset);

    const std::uint8_t* data() const { return begin; }
    std::int32_t size() const { return length; }
    const std::uint8_t* cursor() const { return current; }
    std::int32_t position() const { return static_cast<std::int32_t>(current - begin); }
    std::int32_t remaining() const { return static_cast<std::int32_t>(begin + length - current); }
    bool atEnd() const { return remaining() <= 0; }
    // Whether a read asked for more bytes than remained.
    bool failed() const { return readFailed; }

protected:
    // Used by subclasses that own their block (`CorvaneReadFile`).
    void resetStream();

private:
    template <typename T> T readLittleEndian();

    const std::uint8_t* begin = nullptr;
    std::int32_t length = 0;
    const std::uint8_t* current = nullptr;
    bool readFailed = false;
    std::vector<std::uint8_t> decoded;
};
