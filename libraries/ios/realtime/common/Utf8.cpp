#include "libraries/ios/realtime/common/Utf8.h"

#include <cstdint>

namespace Nexus::Common::Helpers::Utf8 {

namespace {
std::uint32_t scalarOf(EG_CHAR character)
{
    const auto code = static_cast<std::uint32_t>(character);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return REPLACEMENT;
    return code;
}

int encodedLength(std::uint32_t code)
{
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    if (code < 0x10000)
        return 3;
    return 4;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one character at bytes[0..size) and returns the bytes it used (at least 1).
std::size_t decodeOne(const unsigned char* bytes, std::size_t size, EG_CHAR& out)
{
    const unsigned char lead = bytes[0];
    const int length = sequenceLength(lead);
    if (length == 1) {
        out = lead;
        return 1;
    }
    if (length == 0 || lead >= 0xF8) {
        out = REPLACEMENT;
        return 1;
    }
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= size || !isContinuation(bytes[i])) {
            // A cut sequence: the bytes read so far become one replacement character.
            out = REPLACEMENT;
            return static_cast<std::size_t>(i);
        }
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    static constexpr std::uint32_t minimum[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        out = REPLACEMENT;
    else
        out = static_cast<EG_CHAR>(code);
    return static_cast<std::size_t>(length);
}
} // namespace

int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

std::size_t encodedSize(const EG_CHAR* text, std::size_t count)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += static_cast<std::size_t>(encodedLength(scalarOf(text[i])));
    return size;
}

std::size_t encode(const EG_CHAR* text, std::size_t count, char* out)
{
    auto* cursor = reinterpret_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t code = scalarOf(text[i]);
        switch (encodedLength(code)) {
        case 1:
            *cursor++ = static_cast<unsigned char>(code);
            break;
        case 2:
            *cursor++ = static_cast<unsigned char>(0xC0 | (code >> 6));
            *cursor++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            break;
        case 3:
            *cursor++ = static_cast<unsigned char>(0xE0 | (code >> 12));
            *cursor++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *cursor++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            break;
        default:
            *cursor++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *cursor++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *cursor++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *cursor++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            break;
        }
    }
    return static_cast<std::size_t>(cursor - reinterpret_cast<unsigned char*>(out));
}

std::size_t decode(const char* bytes, std::size_t size, EG_CHAR* out)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t written = 0;
    std::size_t position = 0;
    while (position < size) {
        if (cursor[position] < 0x80) {
            out[written++] = cursor[position++];
            continue;
        }
        EG_CHAR character = 0;
        position += decodeOne(cursor + position, size - position, character);
        out[written++] = character;
    }
    return written;
}

std::size_t decodedLength(const char* bytes, std::size_t size)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t count = 0;
    std::size_t position = 0;
    while (position < size) {
        EG_CHAR character = 0;
        position += decodeOne(cursor + position, size - position, character);
        ++count;
    }
    return count;
}

} // namespace Nexus::Common::Helpers::Utf8
