/*
 * Checks conversion between UTF-8 and JString, including malformed input, which must turn into
 * replacement characters and never stall the decoder.
 */
#include "libraries/ios/realtime/common/UTF8String.h"

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Utf8.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

TEST(UTF8String, CountsCharactersAndBytes)
{
    // One character each of 1, 2, 3 and 4 bytes: 4 characters, 10 bytes.
    const UTF8String text("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(text.length(), 4u);
    EXPECT_EQ(text.byteSize(), 10u);
    EXPECT_EQ(text.size(), 10u);
    EXPECT_EQ(wide(text.toJString()), L"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(Helpers::Utf8::sequenceLength(0x80), 0);
    EXPECT_EQ(Helpers::Utf8::sequenceLength(0xF0), 4);
}

TEST(UTF8String, KeepsZeroCharactersInsideTheText)
{
    // A C string ends at its first zero, so the length is passed explicitly.
    const UTF8String text("a\0b", 3);
    EXPECT_EQ(text.toJString().length(), 3u);
}

TEST(UTF8String, DecodesMalformedBytesWithProgress)
{
    struct Case {
        const char* bytes;
        std::size_t size;
        const wchar_t* expected;
    };
    // A truncated, overlong or surrogate sequence gives one replacement and the x after it
    // survives. F8 starts no valid sequence, so its five bytes give five.
    const Case cases[] = {
        { "\x80", 1, L"\uFFFD" },
        { "\xC3", 1, L"\uFFFD" },
        { "\xE2\x82", 2, L"\uFFFD" },
        { "\xE2\x82x", 3, L"\uFFFDx" },
        { "\xC0\xAF", 2, L"\uFFFD" },
        { "\xED\xA0\x80", 3, L"\uFFFD" },
        { "\xF8\x88\x80\x80\x80", 5, L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "\xF4\x90\x80\x80", 4, L"\uFFFD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wide(UTF8String(c.bytes, static_cast<unsigned int>(c.size)).toJString()), c.expected) << c.size;
}

TEST(UTF8String, EncodesCharactersThatAreNoScalarValuesAsReplacement)
{
    // A surrogate and a value above 10FFFF, ended by the zero.
    const EG_CHAR invalid[] = { static_cast<EG_CHAR>(0xD800), static_cast<EG_CHAR>(0x110000), 0 };
    EXPECT_EQ(std::string(UTF8String(JString(invalid)).cstr()), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
