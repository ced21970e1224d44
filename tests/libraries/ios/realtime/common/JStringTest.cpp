#include "libraries/ios/realtime/common/JString.h"

#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

TEST(JString, EmptyStringHoldsOnlyTheTerminator)
{
    const JString empty;
    EXPECT_EQ(empty.length(), 0u);
    ASSERT_NE(empty.cstr(), nullptr);
    EXPECT_EQ(empty.cstr()[0], 0);
    EXPECT_EQ(JString(static_cast<const EG_CHAR*>(nullptr)).length(), 0u);
    EXPECT_EQ(JString(static_cast<const char*>(nullptr)).length(), 0u);
}

TEST(JString, AppendingAStringToItselfDoublesIt)
{
    JString text(L"ab");
    text += text;
    EXPECT_EQ(wide(text), L"abab");
    text += text.cstr() + 1;
    EXPECT_EQ(wide(text), L"ababbab");
}

TEST(JString, ConcatenatesTextsAndNumbers)
{
    JString text(L"x");
    text += "\xC3\xA9";
    text += -5;
    text += 1.5f;
    text += true;
    text += static_cast<nByte>(255);
    text += static_cast<short>(-7);
    text += static_cast<unsigned short>(65535);
    text += 4000000000u;
    text += -9000000000LL;
    text += 0.25;
    EXPECT_EQ(wide(text), L"x\u00E9-51.500000true255-7655354000000000-90000000000.250000");
    EXPECT_EQ(wide(L"<" + JString(L"a") + L">"), L"<a>");
    EXPECT_TRUE(JString(L"abc") == JString("abc"));
    EXPECT_TRUE(JString(L"abc") != JString(L"abd"));
}

TEST(JString, SearchesForwardAndBackward)
{
    const JString text(L"xabxab");
    EXPECT_EQ(text.indexOf(JString(L"ab"), 2), 4);
    EXPECT_EQ(text.indexOf(JString(L"ab"), 6), -1);
    EXPECT_EQ(text.indexOf(JString(L"zz")), -1);
    EXPECT_EQ(text.indexOf(L'x', 1), 3);
    EXPECT_EQ(text.indexOf('b'), 2);
    EXPECT_EQ(text.indexOf(L'x', 9), -1);
    EXPECT_EQ(text.lastIndexOf(L'a'), 4);
    EXPECT_EQ(text.lastIndexOf('a', 3), 1);
    EXPECT_EQ(text.lastIndexOf(L'a', 6), -1);
    EXPECT_EQ(text.lastIndexOf(L'q'), -1);
    EXPECT_EQ(JString().lastIndexOf(L'a'), -1);
}

TEST(JString, CutsAndReplaces)
{
    const JString text(L"abcdef");
    EXPECT_EQ(wide(text.substring(3, 1)), L"bc");
    EXPECT_EQ(wide(text.substring(2)), L"cdef");
    EXPECT_EQ(wide(text.substring(2, 10)), L"");
    EXPECT_EQ(wide(text.substring(7)), L"");
    EXPECT_EQ(wide(text.removeChars(1, 2)), L"adef");
    EXPECT_EQ(wide(text.removeChars(5, 2)), L"");
    EXPECT_EQ(wide(JString(L"aaaa").replace(JString(L"aa"), JString(L"b"))), L"bb");
    EXPECT_EQ(wide(JString(L"a.b.c").replace(JString(L"."), JString(L"::"))), L"a::b::c");
    EXPECT_EQ(wide(JString(L"abc").replace(JString(), JString(L"x"))), L"abc");
}

TEST(JString, ReadsIntegers)
{
    const std::pair<const wchar_t*, int> cases[] = {
        { L"42", 42 },
        { L"  -17xyz", -17 },
        { L"+8", 8 },
        { L"abc", 0 },
        { L"", 0 },
        { L"99999999999", 2147483647 },
        { L"-99999999999", -2147483647 - 1 },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(JString(input).toInt(), expected) << input;
}

TEST(JString, ConvertsToUtf8AndAscii)
{
    const JString accent(L"\u00E9");
    EXPECT_EQ(accent.toUTF8String().byteSize(), 2u);
    EXPECT_EQ(accent.utf8Size(), 2u);
    const JString astral(L"\U0001F600");
    EXPECT_EQ(astral.length(), 1u);
    EXPECT_EQ(astral.toUTF8String().byteSize(), 4u);
    EXPECT_EQ(std::string(JString(L"h\u00E9!").toANSIString().cstr()), "h?!");
    EXPECT_EQ(wide(UTF8String("\xF0\x9F\x98\x80").toJString()), L"\U0001F600");
    EXPECT_EQ(text(JString(L"q")), L"\"q\"");
}

TEST(JString, AssignmentsReplaceTheContent)
{
    JString text(L"long text");
    text = L"ab";
    EXPECT_EQ(text.capacity(), 2u);
    text = "c\xC3\xA9";
    EXPECT_EQ(wide(text), L"c\u00E9");
    const JString& self = text;
    text = self;
    EXPECT_EQ(wide(text), L"c\u00E9");
    EG_CHAR* buffer = text.GetBuffer(4);
    EXPECT_EQ(text.capacity(), 4u);
    EXPECT_EQ(buffer[0], 0);
}

} // namespace
