// GameKitWire: the framing of everything the GameKit stand-in sends between processes: over
// TCP a stream of frames, each a 4-byte big-endian length, a kind byte and the body; a body is
// a list of fields, each a 4-byte big-endian length and its bytes. A UDP datagram is one body.
//
// What arrives from a socket is outside input: a frame longer than the largest packet plus the
// header, an empty frame or a body whose fields do not fill it exactly ends the connection.
// No length is used to size a buffer before it has been checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameKitWire {

// The length prefix of a frame.
inline constexpr std::size_t LENGTH_BYTES = 4;
// The length prefix of a field.
inline constexpr std::size_t FIELD_LENGTH_BYTES = 4;
// The largest packet a match carries (its reliable limit).
inline constexpr std::size_t MAX_PACKET_BYTES = 89088;
// Room for what a data frame carries besides the packet: the kind byte, the channel, the
// sender's id (at most 255 bytes) and the field lengths.
inline constexpr std::size_t MAX_HEADER_BYTES = 1 + 3 * FIELD_LENGTH_BYTES + 8 + 255;
// The largest frame (kind byte and body) a reader accepts.
inline constexpr std::size_t MAX_FRAME_BYTES = MAX_PACKET_BYTES + MAX_HEADER_BYTES;

struct Frame {
    std::uint8_t kind = 0;
    std::vector<std::string> fields;
};

// Appends one field to a body.
void appendField(std::string& body, std::string_view field);
// A frame ready for a stream: length, kind, the fields.
std::string encodeFrame(std::uint8_t kind, const std::vector<std::string>& fields);
// The fields of a body, or none when they do not fill it exactly.
std::optional<std::vector<std::string>> decodeFields(std::string_view body);

// A decimal number in [low, high] that fills the whole text; none otherwise.
std::optional<std::int64_t> readNumber(std::string_view text, std::int64_t low, std::int64_t high);

// Cuts a byte stream into frames. Fed with what a socket gave, it yields whole frames; once
// it has seen a bad one it stays failed and yields nothing more.
class Reader {
public:
    enum class Result { frame, needMore, failed };

    explicit Reader(std::size_t maxFrameBytes = MAX_FRAME_BYTES)
        : maxFrameBytes_(maxFrameBytes)
    {
    }

    void feed(const std::uint8_t* bytes, std::size_t count);
    // The next whole frame into `frame`, needMore until one is complete, or failed (with the
    // reason in `error()`).
    Result next(Frame& frame);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // Bytes held of an incomplete frame.
    std::size_t buffered() const { return buffer_.size() - start_; }

private:
    Result fail(std::string reason);

    std::size_t maxFrameBytes_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace GameKitWire
