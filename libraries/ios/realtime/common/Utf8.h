// Helpers::Utf8: conversions between 32-bit characters and UTF-8 bytes.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <cstddef>

namespace Nexus::Common::Helpers::Utf8 {

// A character that is no Unicode scalar value (a surrogate, above 0x10FFFF, negative) is written
// as U+FFFD. Decoding turns every malformed sequence (a stray continuation byte, a cut or overlong
// sequence, a surrogate) into U+FFFD and always makes progress, at least one byte per character.
inline constexpr EG_CHAR REPLACEMENT = 0xFFFD;

// Length in bytes of the first UTF-8 sequence from its lead byte: 1 to 4, 0 for a continuation byte.
int sequenceLength(unsigned char lead);
// Bytes of the UTF-8 form of `count` characters.
std::size_t encodedSize(const EG_CHAR* text, std::size_t count);
// Writes the UTF-8 form (encodedSize bytes, no terminator) and returns the bytes written.
std::size_t encode(const EG_CHAR* text, std::size_t count, char* out);
// Decodes `size` bytes into at most `size` characters and returns the characters written.
std::size_t decode(const char* bytes, std::size_t size, EG_CHAR* out);
// The number of characters decode would produce.
std::size_t decodedLength(const char* bytes, std::size_t size);

} // namespace Nexus::Common::Helpers::Utf8
