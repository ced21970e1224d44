/*
 * Turns a kind byte and a list of fields into length-prefixed bytes and back. encodeFrame builds
 * outgoing frames; Reader collects incoming bytes through feed and cuts them up in next, which
 * passes the part after the kind byte to decodeFields. A caller feeds what a socket gave, then
 * calls next until it stops returning a frame, since one read may hold several frames or only part
 * of one.
 */
#include "engine/platform/host/GameKitWire.h"

#include <charconv>
#include <cstring>

namespace GameKitWire {

namespace {

void appendLength(std::string& out, std::size_t length)
{
    const auto value = static_cast<std::uint32_t>(length);
    out.push_back(static_cast<char>((value >> 24) & 0xff));
    out.push_back(static_cast<char>((value >> 16) & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
    out.push_back(static_cast<char>(value & 0xff));
}

std::uint32_t readLength(const std::uint8_t* at)
{
    return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16)
        | (static_cast<std::uint32_t>(at[2]) << 8) | static_cast<std::uint32_t>(at[3]);
}

} // namespace

void appendField(std::string& body, std::string_view field)
{
    appendLength(body, field.size());
    body.append(field);
}

// The length counts the kind byte and the fields but not itself: kind 5 with the one field "ab"
// has a body of 1 + 4 + 2 = 7 bytes and a frame of 11.
std::string encodeFrame(std::uint8_t kind, const std::vector<std::string>& fields)
{
    std::string body;
    body.push_back(static_cast<char>(kind));
    for (const std::string& field : fields)
        appendField(body, field);
    std::string frame;
    frame.reserve(LENGTH_BYTES + body.size());
    appendLength(frame, body.size());
    frame += body;
    return frame;
}

std::optional<std::vector<std::string>> decodeFields(std::string_view body)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    // An empty body is valid and yields an empty list, not none.
    while (at < body.size()) {
        if (body.size() - at < FIELD_LENGTH_BYTES)
            return std::nullopt;
        const std::uint32_t length = readLength(reinterpret_cast<const std::uint8_t*>(body.data() + at));
        at += FIELD_LENGTH_BYTES;
        // Compared with the bytes left rather than by adding to the position, so a huge length
        // cannot wrap around.
        if (length > body.size() - at)
            return std::nullopt;
        fields.emplace_back(body.substr(at, length));
        at += length;
    }
    return fields;
}

std::optional<std::int64_t> readNumber(std::string_view text, std::int64_t low, std::int64_t high)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12a"; from_chars itself refuses a leading space
    // or plus sign and reports overflow as an error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

void Reader::feed(const std::uint8_t* bytes, std::size_t count)
{
    if (failed_ || bytes == nullptr || count == 0)
        return;
    // Consumed bytes are dropped before the buffer grows, so it never holds more than one
    // frame's worth beyond what was just read.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

Reader::Result Reader::fail(std::string reason)
{
    failed_ = true;
    error_ = std::move(reason);
    buffer_.clear();
    start_ = 0;
    return Result::failed;
}

Reader::Result Reader::next(Frame& frame)
{
    if (failed_)
        return Result::failed;
    const std::size_t held = buffer_.size() - start_;
    if (held < LENGTH_BYTES)
        return Result::needMore;
    const std::uint32_t length = readLength(buffer_.data() + start_);
    // Every frame has a kind byte, so zero is refused here; length - 1 below relies on it.
    if (length == 0)
        return fail("an empty frame");
    if (length > maxFrameBytes_)
        return fail("a frame of " + std::to_string(length) + " bytes, above the limit of "
            + std::to_string(maxFrameBytes_));
    if (held - LENGTH_BYTES < length)
        return Result::needMore;
    const std::uint8_t* body = buffer_.data() + start_ + LENGTH_BYTES;
    auto fields = decodeFields(std::string_view(reinterpret_cast<const char*>(body + 1), length - 1));
    if (!fields)
        return fail("a frame whose fields do not fill it");
    frame.kind = body[0];
    frame.fields = std::move(*fields);
    // Moves past the frame only once it has decoded; a needMore result leaves the buffer as it
    // was, so the same frame is tried again after the next feed.
    start_ += LENGTH_BYTES + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Result::frame;
}

} // namespace GameKitWire
