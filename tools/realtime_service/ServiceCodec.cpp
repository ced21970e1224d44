#include "tools/realtime_service/ServiceCodec.h"

namespace LoopbackRealtime {

namespace {
// Smallest encodings, checked against what remains before anything is walked.
constexpr int SMALLEST_VALUE = 1;
constexpr int SMALLEST_PARAMETER = 2;
} // namespace

bool Reader::byte(std::uint8_t& value)
{
    if (remaining() < 1)
        return false;
    value = mData[mPosition++];
    return true;
}

bool Reader::int16(int& value)
{
    if (remaining() < 2)
        return false;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>((mData[mPosition] << 8) | mData[mPosition + 1]));
    mPosition += 2;
    return true;
}

bool Reader::int32(int& value)
{
    if (remaining() < 4)
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | mData[mPosition + static_cast<std::size_t>(i)];
    value = static_cast<int>(bits);
    mPosition += 4;
    return true;
}

bool Reader::skip(std::size_t count)
{
    if (remaining() < count)
        return false;
    mPosition += count;
    return true;
}

bool Reader::skipValue(std::uint8_t type, int depth)
{
    if (depth > MAX_DEPTH)
        return false;
    int count = 0;
    switch (type) {
    case '*':
        return true;
    case 'b':
    case 'o':
        return skip(1);
    case 'k':
        return skip(2);
    case 'i':
    case 'f':
        return skip(4);
    case 'l':
    case 'd':
        return skip(8);
    case 's':
        return int16(count) && count >= 0 && skip(static_cast<std::size_t>(count));
    case 'x':
        return int32(count) && count >= 0 && skip(static_cast<std::size_t>(count));
    case 'c': {
        std::uint8_t code = 0;
        return byte(code) && int16(count) && count >= 0 && skip(static_cast<std::size_t>(count));
    }
    case 'h':
        if (!int16(count) || count < 0 || static_cast<std::size_t>(count) * 2 * SMALLEST_VALUE > remaining())
            return false;
        for (int i = 0; i < 2 * count; ++i) {
            std::uint8_t inner = 0;
            if (!byte(inner) || !skipValue(inner, depth + 1))
                return false;
        }
        return true;
    case 'z':
        if (!int16(count) || count < 0 || static_cast<std::size_t>(count) * SMALLEST_VALUE > remaining())
            return false;
        for (int i = 0; i < count; ++i) {
            std::uint8_t inner = 0;
            if (!byte(inner) || !skipValue(inner, depth + 1))
                return false;
        }
        return true;
    case 'y': {
        // One-dimensional arrays of scalars or strings.
        std::uint8_t element = 0;
        if (!int16(count) || count < 0 || !byte(element))
            return false;
        if (element != 'b' && element != 'o' && element != 'k' && element != 'i' && element != 'f' && element != 'l'
            && element != 'd' && element != 's')
            return false;
        for (int i = 0; i < count; ++i)
            if (!skipValue(element, depth + 1))
                return false;
        return true;
    }
    default:
        return false;
    }
}

const Parameter* Request::find(std::uint8_t key) const
{
    for (const Parameter& parameter : parameters)
        if (parameter.key == key)
            return &parameter;
    return nullptr;
}

std::optional<Request> readRequest(const std::uint8_t* body, std::size_t size)
{
    Reader reader(body, size);
    Request request;
    int count = 0;
    if (!reader.byte(request.code) || !reader.int16(count) || count < 0
        || static_cast<std::size_t>(count) * SMALLEST_PARAMETER > reader.remaining())
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        std::uint8_t key = 0;
        std::uint8_t type = 0;
        if (!reader.byte(key))
            return std::nullopt;
        const std::size_t start = reader.position();
        if (!reader.byte(type) || !reader.skipValue(type))
            return std::nullopt;
        Bytes value(reader.at(start), reader.at(reader.position()));
        bool replaced = false;
        for (Parameter& parameter : request.parameters)
            if (parameter.key == key) {
                parameter.value = value;
                replaced = true;
            }
        if (!replaced)
            request.parameters.push_back({ key, std::move(value) });
    }
    return request;
}

void putInt16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(value) >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putInt32(Bytes& out, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

Bytes byteArrayValue(const Bytes& bytes)
{
    Bytes out { 'x' };
    putInt32(out, static_cast<int>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

Bytes stringValue(const std::string& text)
{
    Bytes out { 's' };
    putInt16(out, static_cast<int>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes intValue(int value)
{
    Bytes out { 'i' };
    putInt32(out, value);
    return out;
}

Bytes responseBody(
    std::uint8_t code, int returnCode, const std::string& debugMessage, const std::vector<Parameter>& parameters)
{
    Bytes out { code };
    putInt16(out, returnCode);
    if (debugMessage.empty())
        out.push_back('*');
    else {
        const Bytes text = stringValue(debugMessage);
        out.insert(out.end(), text.begin(), text.end());
    }
    putInt16(out, static_cast<int>(parameters.size()));
    for (const Parameter& parameter : parameters) {
        out.push_back(parameter.key);
        out.insert(out.end(), parameter.value.begin(), parameter.value.end());
    }
    return out;
}

Bytes eventBody(std::uint8_t code, const std::vector<Parameter>& parameters)
{
    Bytes out { code };
    putInt16(out, static_cast<int>(parameters.size()));
    for (const Parameter& parameter : parameters) {
        out.push_back(parameter.key);
        out.insert(out.end(), parameter.value.begin(), parameter.value.end());
    }
    return out;
}

std::optional<Bytes> byteArrayOf(const Bytes& value)
{
    if (value.size() < 5 || value[0] != 'x')
        return std::nullopt;
    Reader reader(value.data() + 1, value.size() - 1);
    int count = 0;
    if (!reader.int32(count) || count < 0 || static_cast<std::size_t>(count) != reader.remaining())
        return std::nullopt;
    return Bytes(value.begin() + 5, value.end());
}

} // namespace LoopbackRealtime
