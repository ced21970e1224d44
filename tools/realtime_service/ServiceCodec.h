// ServiceCodec: the loopback service's own bounded reading and writing of realtime messages and their BinaryV16 values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace LoopbackRealtime {

using Bytes = std::vector<std::uint8_t>;

// A bounded cursor over received bytes.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size)
        : mData(data)
        , mSize(size)
    {
    }
    bool byte(std::uint8_t& value);
    bool int16(int& value);
    bool int32(int& value);
    // Skips one value whose type byte is `type` (nesting at most MAX_DEPTH deep); false when it
    // is cut off, malformed or of a type the service does not read.
    bool skipValue(std::uint8_t type, int depth = 0);
    bool skip(std::size_t count);
    std::size_t position() const { return mPosition; }
    std::size_t remaining() const { return mSize - mPosition; }
    const std::uint8_t* at(std::size_t position) const { return mData + position; }

    static constexpr int MAX_DEPTH = 16;

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
};

// One parameter: its key and its typed value's bytes (type byte included), as received.
struct Parameter {
    std::uint8_t key;
    Bytes value;
};

// A received operation request (the body after the two header bytes, plain).
struct Request {
    std::uint8_t code = 0;
    // In order of arrival; a repeated key replaces the earlier value (the last wins).
    std::vector<Parameter> parameters;
    const Parameter* find(std::uint8_t key) const;
};

// Reads a request body; nullopt when it is malformed.
std::optional<Request> readRequest(const std::uint8_t* body, std::size_t size);

// Writers (big-endian).
void putInt16(Bytes& out, int value);
void putInt32(Bytes& out, int value);
// A typed value: 'x' byte array, 's' string, 'i' int, '*' null.
Bytes byteArrayValue(const Bytes& bytes);
Bytes stringValue(const std::string& text);
Bytes intValue(int value);
// An operation response body: code, return code, debug message (null when empty), parameters.
Bytes responseBody(
    std::uint8_t code, int returnCode, const std::string& debugMessage, const std::vector<Parameter>& parameters);
// An event body: code and parameters.
Bytes eventBody(std::uint8_t code, const std::vector<Parameter>& parameters);

// The bytes of a byte-array value ('x', count, bytes); nullopt for any other value.
std::optional<Bytes> byteArrayOf(const Bytes& value);

} // namespace LoopbackRealtime
