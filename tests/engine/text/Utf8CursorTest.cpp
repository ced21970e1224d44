/*
 * Pins down how UTF-8 text is split into code points, counted, stepped through backwards and
 * written out again; decoding and counting run over the same cases, so the two must agree on cut
 * sequences as well.
 */
#include "engine/text/Utf8Cursor.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8CursorTest, DecodesCharactersAndReadsCutSequencesAsOneReplacement)
{
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codes;
    };
    const std::uint32_t r = Utf8Cursor::replacementCharacter;
    for (const Case& c :
        { Case { "ab", { 'a', 'b' } }, Case { "\xC3\xA4", { 0xE4 } }, Case { "\xE2\x82\xAC", { 0x20AC } },
            Case { "\xF0\x9F\x98\x80", { 0x1F600 } }, Case { "\xE2\x82", { r } }, Case { "a\xF0", { 'a', r } },
            Case { "\xC3"
                   "b",
                { r, 'b' } },
            Case { "", {} } }) {
        EXPECT_EQ(decodeUtf8(c.text), c.codes);
        EXPECT_EQ(countUtf8Characters(c.text), static_cast<int>(c.codes.size()));
    }
}

TEST(Utf8CursorTest, SteppingBackStopsAtTheStart)
{
    // The text is 1 + 2 bytes, so two reads end at offset 3. The first step back crosses both
    // bytes of the second character to 1, and the third, made at the start, changes nothing.
    Utf8Cursor cursor("a\xC3\xA4");
    std::uint32_t code = 0;
    cursor.next(code);
    cursor.next(code);
    EXPECT_EQ(cursor.offset(), 3u);
    cursor.back();
    EXPECT_EQ(cursor.offset(), 1u);
    cursor.back();
    cursor.back();
    EXPECT_EQ(cursor.offset(), 0u);
    EXPECT_EQ(cursor.characterCount(), 0);
}

TEST(Utf8CursorTest, EncodesWhatItDecodes)
{
    for (std::uint32_t code : { 0x41u, 0xE4u, 0x20ACu, 0x1F600u }) {
        std::string text;
        appendUtf8(text, code);
        EXPECT_EQ(decodeUtf8(text), std::vector<std::uint32_t> { code });
    }
}

} // namespace
