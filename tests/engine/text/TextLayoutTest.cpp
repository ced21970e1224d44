/*
 * Checks how a text becomes lines of placed glyphs. Each layout test fills the fixture's
 * LayoutInput, runs layoutText from a character index and compares lines, pens and sizes with
 * values worked out from the font's own glyph slots. Markup runs and inline objects reach the
 * layout through pointers in the input, and the placed positions of objects are written back
 * through them. The break rule and the bitmap advance are checked by direct calls.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/FontData.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/text/FontTestSupport.h"

#include <cmath>

namespace {

// Gives each test an Arial font of size 20 and a field 1000 wide, which is wide enough that the
// short texts wrap only where a test narrows it. The style registry is one instance for the whole
// process, so it is reset on both sides of a test to keep styles from reaching the next one.
class TextLayoutTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        TextStyleRegistry::resetForTests();
        font = getFont("Arial.ttf", 20);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use font
        // without checking it.
        ASSERT_NE(font, nullptr);
        input.font = font;
        input.ownFont = font;
        input.fontName = "Arial.ttf";
        input.fontSize = 20;
        input.width = 1000.0f;
    }
    void TearDown() override
    {
        TextStyleRegistry::resetForTests();
        FontFixture::TearDown();
    }

    // The cast keeps a char above 127 from turning into a huge code through sign extension. The
    // result of find is dereferenced unchecked, so c must be a character the font has.
    const GlyphSlot& slot(char c) const { return *font->glyphs().find(static_cast<unsigned char>(c)); }
    float advance(char c) const { return slot(c).advance; }

    FontData* font = nullptr;
    LayoutInput input;
    TextLayout layout;
};

TEST_F(TextLayoutTest, LineCountsAndHeightsFollowNewlines)
{
    struct Case {
        const char* text;
        std::size_t lines;
        float spacing;
    };
    // An empty text still has one line, and a trailing newline opens another. The spacing counts
    // once per line, the last included: "a\n\nb" with spacing 2 is 3 * (lineHeight + 2) high.
    for (const Case& c :
        { Case { "", 1, 0.0f }, Case { "ab", 1, 3.0f }, Case { "ab\n", 2, 0.0f }, Case { "a\n\nb", 3, 2.0f } }) {
        input.text = c.text;
        input.lineSpacing = c.spacing;
        ASSERT_TRUE(layout.layoutText(input, 0));
        EXPECT_EQ(layout.lines.size(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.textHeight, static_cast<float>(c.lines) * (font->lineHeight + c.spacing)) << c.text;
    }
    input.text = "";
    layout.layoutText(input, 0);
    EXPECT_FLOAT_EQ(layout.textWidth, 0.0f);
}

TEST_F(TextLayoutTest, GlyphsAdvanceByTheirAdvanceKerningAndLetterSpacing)
{
    input.text = "AV";
    input.letterSpacing = 2.0f;
    layout.layoutText(input, 0);
    ASSERT_EQ(layout.lines[0].glyphs.size(), 2u);
    const GlyphRecord& v = layout.lines[0].glyphs[1];
    // The later glyph holds the kerning, indexed by the character before it, with the table
    // starting at the space (32). Checking that it is negative makes sure this pair really kerns,
    // or the x check below would prove nothing about kerning.
    const float kerning = static_cast<float>(slot('V').kerning['A' - 32]) * 0.05f;
    EXPECT_LT(kerning, 0.0f);
    // Kerning moves only the drawn x. The pen and the text width leave it out, while letter
    // spacing follows both glyphs, hence 2 in the pen before V and 4 in the width.
    EXPECT_FLOAT_EQ(v.penBefore, advance('A') + 2.0f);
    EXPECT_FLOAT_EQ(v.x, advance('A') + 2.0f + slot('V').bearingX + kerning);
    EXPECT_FLOAT_EQ(v.y, slot('V').bearingY - slot('V').topOffset);
    EXPECT_FLOAT_EQ(layout.textWidth, advance('A') + advance('V') + 4.0f);
}

TEST_F(TextLayoutTest, WordWrapBreaksAfterTheSpaceWhichStaysOnTheFirstLine)
{
    input.text = "Hello World";
    input.wordWrap = true;
    // Six widths of H hold "Hello " but not the whole text, so the only possible break is the one
    // after the space.
    input.width = advance('H') * 6.0f;
    layout.layoutText(input, 0);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].glyphs.size(), 6u);
    EXPECT_EQ(layout.lines[0].glyphs.back().code, static_cast<std::uint32_t>(' '));
    const GlyphRecord& w = layout.lines[1].glyphs.front();
    EXPECT_EQ(w.code, static_cast<std::uint32_t>('W'));
    // Index 0 is the space: W is still kerned against the character that ended the previous line,
    // although its pen starts again at 0.
    const float kerning = static_cast<float>(slot('W').kerning[0]) * 0.05f;
    EXPECT_FLOAT_EQ(w.x, slot('W').bearingX + kerning);
    EXPECT_FLOAT_EQ(w.penBefore, 0.0f);
}

TEST_F(TextLayoutTest, AWordLongerThanTheWidthOverflowsItsLine)
{
    input.text = "Incomprehensibilities";
    input.wordWrap = true;
    input.width = 30.0f;
    layout.layoutText(input, 0);
    // With no place to break inside the word, the layout keeps one line and lets it run past the
    // width instead of cutting the word or looping on an empty line.
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.textWidth, 30.0f);
}

TEST_F(TextLayoutTest, BreakRuleSuitsChineseAndKeepsPunctuationOnItsLine)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
        bool breaks;
    };
    // Ideographs may part from their neighbours, but a full stop or comma (0x3002, 0xFF0C) may not
    // start a line and an opening bracket (0xFF08) may not end one. 0x20000 shows that codes above
    // 16 bits count as wide, and 0x2FE0 that a code inside the wide span can still be left out.
    for (const Case& c : { Case { 0x4E2D, 0x6587, true }, Case { 0x4E2D, 0x3002, false },
             Case { 0x4E2D, 0xFF0C, false }, Case { 0xFF08, 0x4E2D, false }, Case { 'a', 'b', false },
             Case { ' ', 'b', true }, Case { 'a', 0x4E2D, true }, Case { 'a', '.', false }, Case { 0x20000, 'x', true },
             Case { 0x2FE0, 'x', false } }) {
        EXPECT_EQ(canBreakBetween(c.before, c.after), c.breaks) << std::hex << c.before << " " << c.after;
    }
}

TEST_F(TextLayoutTest, InlineObjectsTakeTheirMarginsAndMoveWithTheLineAlignment)
{
    std::vector<InlineObjectEntry> objects(1);
    objects[0].characterIndex = 1;
    objects[0].w = 10.0f;
    objects[0].h = 10.0f;
    objects[0].scale = 2.0f;
    objects[0].marginLeft = 1.0f;
    objects[0].marginRight = 3.0f;
    // The layout writes placedX and placedY into this vector. The same entry serves all three
    // cases, so a position must be computed afresh on each layout and never added to the last one.
    input.objects = &objects;
    input.text = "ab";
    struct Case {
        std::int32_t alignment;
        std::int32_t vertical;
        float height;
    };
    for (const Case& c : { Case { 2, 1, 0.0f }, Case { 6, 0, 100.0f }, Case { 3, 6, 100.0f } }) {
        input.alignment = c.alignment;
        input.verticalAlignment = c.vertical;
        input.height = c.height;
        layout.layoutText(input, 0);
        // The object is 10 * 2 = 20 wide, and its margins of 1 and 3 make it push the pen by 24.
        // It stands before character 1, so "b" starts after it.
        const float lineWidth = advance('a') + 1.0f + 20.0f + 3.0f + advance('b');
        EXPECT_FLOAT_EQ(layout.textWidth, lineWidth);
        EXPECT_FLOAT_EQ(layout.lines[0].glyphs[1].penBefore, advance('a') + 24.0f);
        float offset = 0.0f;
        // Alignment 6 centres the line and 3 moves it to the right edge, both within the field
        // width of 1000. 2 leaves it at 0.
        if (c.alignment == 6) {
            offset = (1000.0f - lineWidth) / 2.0f;
        } else if (c.alignment == 3) {
            offset = 1000.0f - lineWidth;
        }
        EXPECT_FLOAT_EQ(objects[0].placedX, offset + advance('a') + 1.0f) << c.alignment;
        const float lh = layout.lines[0].lineHeight;
        float top = layout.textHeight;
        // Heights grow upwards here: top is the upper edge of the text and the line lies
        // lineHeight below it. Vertical alignment 0 puts the text at the top of the field, 6
        // halves the spare height, and 1 rests it on the bottom, where top equals the text height.
        if (c.vertical == 0) {
            top = c.height;
        } else if (c.vertical == 6) {
            top = c.height - (c.height - layout.textHeight) / 2.0f;
        }
        // Objects default to centred on their line.
        EXPECT_FLOAT_EQ(objects[0].placedY, top - lh + (lh - 20.0f) / 2.0f) << c.vertical;
    }
}

TEST_F(TextLayoutTest, AFieldWithoutHeightTakesTheTextHeight)
{
    input.text = "a\nb";
    input.height = 0.0f;
    layout.layoutText(input, 0);
    EXPECT_FLOAT_EQ(layout.height, layout.textHeight);
    input.height = 77.0f;
    layout.layoutText(input, 0);
    EXPECT_FLOAT_EQ(layout.height, 77.0f);
}

TEST_F(TextLayoutTest, LayingOutFromACharacterContinuesTheLastLine)
{
    const std::string full = "abc def";
    input.text = full;
    layout.layoutText(input, 0);
    const float width = layout.textWidth;
    TextLayout partial;
    input.text = "abc";
    partial.layoutText(input, 0);
    input.text = full;
    // The input holds the whole text, not just the added part, and 3 is the first character not
    // yet laid out. The pen resumes behind "abc", so the line ends up with 7 glyphs and the width
    // of a full layout.
    partial.layoutText(input, 3);
    EXPECT_EQ(partial.lines.size(), 1u);
    EXPECT_EQ(partial.lines[0].glyphs.size(), 7u);
    EXPECT_FLOAT_EQ(partial.textWidth, width);
}

TEST_F(TextLayoutTest, AFontThatIsNotReadyLaysOutNothing)
{
    font->ready = false;
    input.text = "abc";
    EXPECT_FALSE(layout.layoutText(input, 0));
    EXPECT_TRUE(layout.lines.empty());
    // The checks above do not stop the test when they fail, so the font gets its flag back in
    // either case.
    font->ready = true;
}

TEST_F(TextLayoutTest, RunsOfAnotherFontAreLeftToTheirFollowerAndUnknownStylesDrawWithTheFieldsFont)
{
    FontData* bold = getFont("CharriotDeluxe.ttf", 20);
    ASSERT_NE(bold, nullptr);
    TextStyleRegistry::instance().registerTextStyle(
        "bold", "CharriotDeluxe.ttf", 20, 0xFF0000, -1, false, 0, 0, 0, 0.5f, -1, -1);
    // The style must be registered before this, as parse resolves the run's style by name. The
    // markup result must also live as long as the layouts, because the input only points at its
    // runs.
    MarkupContext context;
    const MarkupResult markup = TextMarkup::parse("a[[bold:b]][[nowhere:c]]", context);
    input.text = markup.displayText;
    input.runs = &markup.runs;
    layout.layoutText(input, 0);
    const auto& glyphs = layout.lines[0].glyphs;
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_TRUE(glyphs[0].drawnHere);
    // The run's glyph keeps its place in the line and points into the bold font, but this field
    // does not draw it. The unknown style falls back to the field's font, so "c" is drawn here.
    EXPECT_FALSE(glyphs[1].drawnHere);
    EXPECT_TRUE(glyphs[2].drawnHere);
    EXPECT_EQ(glyphs[1].glyph, bold->glyphs().find('b'));

    // The follower of the bold font draws only the run.
    input.isFollower = true;
    input.ownFont = bold;
    layout.layoutText(input, 0);
    EXPECT_FALSE(layout.lines[0].glyphs[0].drawnHere);
    EXPECT_TRUE(layout.lines[0].glyphs[1].drawnHere);
    EXPECT_FALSE(layout.lines[0].glyphs[2].drawnHere);
}

TEST_F(TextLayoutTest, CharactersNoFontHasAreSkippedWithoutSpace)
{
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is
    // one: unsplit, it would be read as part of \xAD. The three bytes are the UTF-8 form of
    // U+4E2D.
    input.text = "a\xE4\xB8\xAD"
                 "b";
    std::string asked;
    input.addMissingCharacters = [&asked](const std::string& text) { asked += text; };
    layout.layoutText(input, 0);
    ASSERT_EQ(layout.lines[0].glyphs.size(), 2u);
    // The callback gets just the characters the font lacks, and collectMissingCharacters finds the
    // same ones without a layout.
    EXPECT_EQ(asked, "\xE4\xB8\xAD");
    EXPECT_EQ(TextLayout::collectMissingCharacters(input), "\xE4\xB8\xAD");
}

TEST_F(TextLayoutTest, BitmapGlyphsAdvanceByTheirFactorOfThreeTimesTheSize)
{
    FontData* bitmap = getBitmapFont("digits.png", 8, 9);
    ASSERT_NE(bitmap, nullptr);
    bitmap->size = 10;
    bitmap->applyBitmapGrid(90.0f, 80.0f, 128.0f, 128.0f);
    struct Case {
        char code;
        float advance;
    };
    // Size 10 gives a base of 3 * 10 = 30, and each advance is a share of it: M takes 0.75 (22.5),
    // m 0.35 (10.5), B and 5 half (15), and the point 0.2 (6).
    for (const Case& c :
        { Case { 'M', 22.5f }, Case { 'm', 10.5f }, Case { 'B', 15.0f }, Case { '5', 15.0f }, Case { '.', 6.0f } }) {
        const GlyphSlot& glyph = *bitmap->glyphs().find(static_cast<unsigned char>(c.code));
        EXPECT_FLOAT_EQ(TextLayout::glyphAdvance(*bitmap, glyph, 1.0f, true), c.advance) << c.code;
    }
}

} // namespace

TEST_F(TextLayoutTest, BreakRuleAroundTheFirstWideCharacterAndNarrowPunctuation)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
        bool breaks;
    };
    // Pins the edge of the wide range: 0x2E7F next to a letter gives no break, 0x2E80 does.
    // Punctuation wins over both reasons to break, so a space before "!" or a wide character
    // before ")" holds the line together. An opening bracket may start a line (0xFF08 after a
    // space), but nothing may part after one, not even before a space (0xFF5B).
    for (const Case& c : { Case { ' ', '!', false }, Case { ' ', 0x2236, false }, Case { ' ', 0xB7, false },
             Case { ' ', 0x2E7F, true }, Case { 'a', 0x2E7F, false }, Case { 'a', 0x2E80, true },
             Case { 0x2E7F, 'a', false }, Case { 0x2E80, 'a', true }, Case { 0x2E80, ')', false },
             Case { ' ', 0xFF08, true }, Case { 0xFF5B, ' ', false } }) {
        EXPECT_EQ(canBreakBetween(c.before, c.after), c.breaks) << std::hex << c.before << " " << c.after;
    }
}

TEST_F(TextLayoutTest, ALayoutAfterALongerTextEqualsAFreshOne)
{
    // The second layout reuses what the first one held; its lines must be those of a layout
    // that never saw the first text.
    input.wordWrap = true;
    input.width = advance('m') * 9.0f;
    input.text = "many words wrap over several lines of this field\nand a second paragraph wraps too";
    layout.layoutText(input, 0);
    // The first text must leave plenty of old lines behind, or the second layout would have little
    // to reuse and the comparison would show nothing.
    ASSERT_GT(layout.lines.size(), 4u);
    const std::string second = "short words\nthen more wrapped words";
    input.text = second;
    layout.layoutText(input, 0);
    TextLayout fresh;
    fresh.layoutText(input, 0);
    // Fatal, because the loop indexes both line lists with the same i. The glyph counts below are
    // guarded for the same reason.
    ASSERT_EQ(layout.lines.size(), fresh.lines.size());
    EXPECT_GT(fresh.lines.size(), 2u);
    for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
        const LineRecord& got = layout.lines[i];
        const LineRecord& want = fresh.lines[i];
        EXPECT_FLOAT_EQ(got.width, want.width) << "line " << i;
        EXPECT_FLOAT_EQ(got.lineHeight, want.lineHeight) << "line " << i;
        EXPECT_FLOAT_EQ(got.penX, want.penX) << "line " << i;
        // lastBreak is working state of the wrapping. A value left from the first text could move
        // a later break even if all positions still matched.
        EXPECT_EQ(got.lastBreak, want.lastBreak) << "line " << i;
        ASSERT_EQ(got.glyphs.size(), want.glyphs.size()) << "line " << i;
        for (std::size_t g = 0; g < want.glyphs.size(); ++g) {
            EXPECT_EQ(got.glyphs[g].code, want.glyphs[g].code) << "line " << i << " glyph " << g;
            EXPECT_FLOAT_EQ(got.glyphs[g].x, want.glyphs[g].x) << "line " << i << " glyph " << g;
            EXPECT_FLOAT_EQ(got.glyphs[g].penBefore, want.glyphs[g].penBefore) << "line " << i << " glyph " << g;
        }
    }
    EXPECT_FLOAT_EQ(layout.textHeight, fresh.textHeight);
    EXPECT_FLOAT_EQ(layout.textWidth, fresh.textWidth);
}

TEST_F(TextLayoutTest, GlyphsAlternatingBetweenTwoFontsTakeTheMetricsOfTheirOwnFont)
{
    // The walk keeps the metrics of the last glyph's font; each change of font must change them.
    FontData* bold = getFont("CharriotDeluxe.ttf", 20);
    ASSERT_NE(bold, nullptr);
    // If both fonts had the same line height, metrics kept from the wrong font would pass
    // unnoticed.
    ASSERT_NE(bold->lineHeight, font->lineHeight);
    TextStyleRegistry::instance().registerTextStyle(
        "bold", "CharriotDeluxe.ttf", 20, 0xFF0000, -1, false, 0, 0, 0, 0.5f, -1, -1);
    MarkupContext context;
    // The display text is "aaaa" with even glyphs in Arial and odd ones in the bold font. Using
    // one letter throughout means a difference can come only from the font.
    const MarkupResult markup = TextMarkup::parse("a[[bold:a]]a[[bold:a]]", context);
    input.text = markup.displayText;
    input.runs = &markup.runs;
    layout.layoutText(input, 0);
    const auto& glyphs = layout.lines[0].glyphs;
    ASSERT_EQ(glyphs.size(), 4u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const FontData& own = i % 2 == 0 ? *font : *bold;
        const GlyphSlot& glyph = *own.glyphs().find('a');
        const float scale = own.glyphScale;
        EXPECT_EQ(glyphs[i].glyph, &glyph) << i;
        EXPECT_EQ(glyphs[i].glyphScale, scale) << i;
        EXPECT_EQ(glyphs[i].fontLineHeight, own.lineHeight) << i;
        EXPECT_EQ(
            glyphs[i].y, static_cast<float>(own.baselineOffset) + scale * glyph.bearingY - scale * glyph.topOffset)
            << i;
        EXPECT_EQ(glyphs[i].quadWidth, scale * glyph.width) << i;
        EXPECT_EQ(glyphs[i].quadHeight, scale * glyph.height) << i;
    }
}
