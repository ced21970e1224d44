/*
 * Converts between narrow ASCII text and JString, storing one byte per character, so the byte
 * count and the length handed to setBytes are equal.
 */
#include "libraries/ios/realtime/common/ANSIString.h"

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <cstring>
#include <cwchar>

namespace Nexus::Common {

namespace {
// 'A' (0x41) and 0x7F are kept, while 0x80, 0xE9 or a negative value of a signed EG_CHAR gives
// '?'.
char asciiOf(EG_CHAR character)
{
    return (character >= 0 && character < 0x80) ? static_cast<char>(character) : '?';
}
} // namespace

ANSIString::ANSIString() = default;

ANSIString::ANSIString(const char* text)
{
    const auto count = static_cast<unsigned int>(text ? std::strlen(text) : 0);
    setBytes(text, count, count);
}

ANSIString::ANSIString(const JString& text)
{
    char* bytes = MemoryManagement::allocateArray<char>(text.length() + 1);
    for (unsigned int i = 0; i < text.length(); ++i)
        bytes[i] = asciiOf(text[i]);
    setBytes(bytes, text.length(), text.length());
    MemoryManagement::deallocateArray(bytes);
}

ANSIString::ANSIString(const EG_CHAR* text)
    : ANSIString(JString(text))
{
}

JString ANSIString::toJString() const
{
    JString text(mLength);
    EG_CHAR* wide = MemoryManagement::allocateArray<EG_CHAR>(mLength + 1);
    // The constructor from char text filters nothing, so a byte such as 0xE9 can be stored; going
    // through unsigned char widens it to 233, not to a negative value.
    for (unsigned int i = 0; i < mLength; ++i)
        wide[i] = static_cast<unsigned char>(mBuffer[i]);
    text.append(wide, mLength);
    MemoryManagement::deallocateArray(wide);
    return text;
}

} // namespace Nexus::Common
