/*
 * Converts between JString and UTF-8 bytes. Each constructor that takes text passes setBytes two
 * lengths, the bytes and the characters they decode to, and toJString decodes the stored bytes
 * again.
 */
#include "libraries/ios/realtime/common/UTF8String.h"

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/Utf8.h"

#include <cstring>

namespace Nexus::Common {

UTF8String::UTF8String() = default;

UTF8String::UTF8String(const char* utf8)
    : UTF8String(utf8, static_cast<unsigned int>(utf8 ? std::strlen(utf8) : 0))
{
}

UTF8String::UTF8String(const char* utf8, unsigned int byteCount)
{
    // A null pointer counts as empty text whatever length came with it, so decodedLength has no
    // bytes to read.
    if (!utf8)
        byteCount = 0;
    setBytes(utf8, byteCount, static_cast<unsigned int>(Helpers::Utf8::decodedLength(utf8, byteCount)));
}

UTF8String::UTF8String(const JString& text)
{
    const std::size_t bytes = Helpers::Utf8::encodedSize(text.cstr(), text.length());
    char* buffer = MemoryManagement::allocateArray<char>(bytes + 1);
    Helpers::Utf8::encode(text.cstr(), text.length(), buffer);
    // The two counts differ outside ASCII: U+20AC is one character but three bytes.
    setBytes(buffer, static_cast<unsigned int>(bytes), text.length());
    MemoryManagement::deallocateArray(buffer);
}

JString UTF8String::toJString() const
{
    // Decoding goes by the byte count, so 0 characters inside the text are kept.
    return JString::fromUtf8(mBuffer, mByteCount);
}

} // namespace Nexus::Common
