/*
 * Follows a TextField from its text to what is drawn: a text is laid out and turned into glyph
 * quads, which the tests read through geometry(), drawRange() and updateRenderItem(). Rich text
 * adds style runs, inline images as children and follower fields for glyphs from other fonts. The
 * fonts, styles, slots and hooks are shared state, so the fixture resets them around each test.
 * Tests of inherited alpha run Object3D::processInvalidationLists() between changing an alpha and
 * reading the drawn result.
 */
#include "engine/text/TextField.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/core/StringUtils.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Object3D.h"
#include "engine/graphics/RenderItem.h"
#include "engine/text/FontSlots.h"
#include "engine/text/Text.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/text/FontTestSupport.h"

#include <cmath>
#include <memory>
#include <ostream>

namespace {

class TextFieldTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        textFieldHooks() = TextFieldHooks {};
        // A device with several languages keeps every character of a text.
        setAvailableLanguageCountQuery([] { return 12; });
        TextField::installLanguageListeners();
    }
    void TearDown() override
    {
        // Order matters here: parents delete their child fields, then the fixture's own fields go,
        // then the queued deletions run, and only after that are the styles, slots and fonts reset
        // that those fields refer to.
        parents.clear();
        fields.clear();
        Object::runPendingDeletions();
        AnimatorObject::resetForTests();
        textFieldHooks() = TextFieldHooks {};
        setAvailableLanguageCountQuery(nullptr);
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        FontFixture::TearDown();
    }

    TextField& make(const std::string& font = "Arial.ttf", int size = 20)
    {
        // Held by pointer, so the returned reference stays valid when the vector grows with the
        // next call.
        fields.push_back(std::make_unique<TextField>(font, size));
        return *fields.back();
    }

    // A field that is the only child of a new parent of the given alpha (the parent owns it).
    TextField& makeUnder(float parentAlpha, const std::string& font = "Arial.ttf")
    {
        parents.push_back(std::make_unique<DisplayObject>());
        auto* field = new TextField(font, 20);
        parents.back()->addChild(field);
        // Set after the child was added, so the fade has to reach a child that is already there.
        parents.back()->setAlpha(parentAlpha);
        return *field;
    }

    // The alpha byte the field hands its render item this frame.
    static int drawnAlphaByte(TextField& field)
    {
        RenderItem item;
        field.updateRenderItem(&item);
        // The colour is packed with red in the highest byte and alpha in the lowest.
        return static_cast<int>(static_cast<std::uint32_t>(item.state.color) & 0xFFu);
    }

    // Owns the fields of make(); those of makeUnder() belong to their parents and must not be
    // added here.
    std::vector<std::unique_ptr<TextField>> fields;
    std::vector<std::unique_ptr<DisplayObject>> parents;
};

// How a field is set up before it is drawn under a faded parent.
enum class FieldKind { plain, vertexColours, shadowed, rich };

void configure(TextField& field, FieldKind kind)
{
    // The text comes first, so each option has to act on a field that already has its text.
    field.setText("abc");
    if (kind == FieldKind::vertexColours)
        field.enableVertexColors();
    if (kind == FieldKind::shadowed)
        field.setShadow(0x000000, 0.5f, -1.0f, -1.0f);
    if (kind == FieldKind::rich)
        field.enableRichText();
}

TEST_F(TextFieldTest, ANewFieldWithoutFontIsFontlessHundredWideAndNotDrawn)
{
    TextField& field = make("", 0);
    EXPECT_EQ(field.getFont(), nullptr);
    EXPECT_FLOAT_EQ(field.width, 100.0f);
    EXPECT_FLOAT_EQ(field.height, 0.0f);
    field.setText("Hello");
    EXPECT_FALSE(field.isDrawable());
    EXPECT_EQ(field.geometry().drawnQuads, 0);
    EXPECT_EQ(field.getClassName(), "TextField");
    EXPECT_EQ(field.kindCode, 3);
}

TEST_F(TextFieldTest, ANamedFieldStartsOneLineHigh)
{
    TextField& field = make();
    ASSERT_NE(field.getFont(), nullptr);
    // The box height follows the line step, while lineHeight is taken from the font.
    EXPECT_FLOAT_EQ(field.height, field.getLineStep());
    EXPECT_FLOAT_EQ(field.lineHeight, field.getFont()->lineHeight);
}

TEST_F(TextFieldTest, SettingTheShownTextAgainChangesNothing)
{
    TextField& field = make();
    field.startTypewriter(10, 0.0f);
    EXPECT_EQ(field.setText("abc"), 1);
    field.advanceTypewriter(0.2f);
    // 10 characters a second for 0.2 seconds reveal 2.
    EXPECT_FLOAT_EQ(field.revealed, 2.0f);
    // The result 0 reports that nothing changed. The typewriter keeps its progress, whereas a new
    // text would start it again from 0.
    EXPECT_EQ(field.setText("abc"), 0);
    EXPECT_FLOAT_EQ(field.revealed, 2.0f);
    // -1 marks a text that was set directly and not by string id.
    EXPECT_EQ(field.stringId, -1);
}

TEST_F(TextFieldTest, FormattedTextsAreCutAt2047BytesOnACharacterBoundary)
{
    TextField& field = make();
    const std::string longText(3000, 'x');
    field.setTextFormat("%s", longText.c_str());
    EXPECT_EQ(field.getText().size(), 2047u);
    std::string umlauts;
    // Each character takes two bytes, 3000 in all. A cut at 2047 would split a character, so the
    // text ends at 2046 bytes, or 1023 whole characters.
    for (int i = 0; i < 1500; ++i) {
        umlauts += "\xC3\xA4";
    }
    field.setTextFormat("%s", umlauts.c_str());
    EXPECT_EQ(field.getText().size(), 2046u);
}

TEST_F(TextFieldTest, FitToBoxShrinksInStepsUntilTheTextFits)
{
    TextField& field = make();
    field.setText("A long line of text to shrink");
    const float textWidth = field.getTextWidth();
    ASSERT_GT(textWidth, 400.0f);
    ASSERT_LT(textWidth, 900.0f);
    // The search goes from the maximum scale 1.0 towards the smallest, 0.2, in twelfths of the
    // distance, about 0.067 each.
    const float step = (1.0f - 0.2f) / 12.0f;
    const float scale = field.fitToBox(200.0f, 0.0f, 1.0f);
    EXPECT_LE(field.getTextWidth() * scale, 200.0f);
    // One step larger would not fit, so the search stopped at the first scale that does.
    EXPECT_GT(field.getTextWidth() * (scale + step), 200.0f);
    EXPECT_FLOAT_EQ(field.scaleX, scale);
    // The width is stored unscaled: multiplied by the scale it gives the 200 of the box again.
    EXPECT_FLOAT_EQ(field.width, 200.0f / scale);

    // No scale makes the text fit into 5, so the search ends within one step above 0.2 and not at
    // 0.
    const float never = field.fitToBox(5.0f, 0.0f, 1.0f);
    EXPECT_GE(never, 0.2f);
    EXPECT_LT(never, 0.2f + step);
}

TEST_F(TextFieldTest, FitToBoxRefusesMaximumScalesThatCannotEnd)
{
    TextField& field = make();
    field.setText("abc");
    field.setScale(0.7f, 0.7f, 1.0f);
    // The call returns the scale the field already has, here 0.7, and does not start a search with
    // a maximum that gives no usable step.
    for (float bad : { 0.0f, -1.0f, NAN, INFINITY }) {
        EXPECT_FLOAT_EQ(field.fitToBox(10.0f, 0.0f, bad), 0.7f) << bad;
    }
    // At or below the smallest scale it fits once.
    EXPECT_FLOAT_EQ(field.fitToBox(1.0f, 0.0f, 0.1f), 0.1f);
}

TEST_F(TextFieldTest, AlphaBytesFollowTheTruncationRule)
{
    struct Case {
        float alpha;
        int byte;
    };
    // The product with 255 is cut and not rounded: 0.996 gives 253.98 and so 253, 0.5 gives 127.5
    // and so 127. Two cases leave that rule: 0.9996 would give 254 but counts as fully opaque, and
    // a negative alpha gives 255.
    for (const Case& c : { Case { 1.0f, 255 }, Case { 0.9996f, 255 }, Case { 0.996f, 253 }, Case { 0.5f, 127 },
             Case { 0.0f, 0 }, Case { -0.5f, 255 }, Case { 0.99f, 252 } }) {
        EXPECT_EQ(alphaToByte(c.alpha), c.byte) << c.alpha;
    }
}

TEST_F(TextFieldTest, ShadowWithinAHundredthIsUnchanged)
{
    TextField& field = make();
    field.setText("ab");
    field.setShadow(0x102030, 0.5f, -1.0f, -1.0f);
    ASSERT_TRUE(field.shadowOn);
    // Both values differ by 0.005 from the present ones, less than the hundredth that counts as a
    // change, so the old values stay. The 0.6 further down differs by 0.1 and is taken over.
    field.setShadow(0x102030, 0.505f, -1.005f, -1.0f);
    EXPECT_FLOAT_EQ(field.shadowAlpha, 0.5f);
    EXPECT_FLOAT_EQ(field.shadowOffsetX, -1.0f);
    field.setShadow(0x102030, 0.6f, -1.0f, -1.0f);
    EXPECT_FLOAT_EQ(field.shadowAlpha, 0.6f);
}

TEST_F(TextFieldTest, TwoLettersGiveTwoQuadsOrFourWithTheShadowPairFirst)
{
    TextField& field = make();
    field.setText("ab");
    EXPECT_EQ(field.geometry().drawnQuads, 2);
    // Two quads of four vertices with three coordinates each.
    EXPECT_EQ(field.geometry().positions.size(), 2u * 4u * 3u);
    EXPECT_EQ(field.drawRange().source, IndexSource::shared);
    // Two triangles for each quad, which doubles along with the quads when the shadow is on.
    EXPECT_EQ(field.drawRange().triangles, 4);
    EXPECT_TRUE(field.isDrawable());

    field.setShadow(0x000000, 0.5f, 2.0f, -3.0f);
    const TextGeometry& g = field.geometry();
    ASSERT_EQ(g.allocatedQuads, 4);
    EXPECT_EQ(field.drawRange().triangles, 8);
    // The first eight vertices are the two shadow quads and the next eight the text quads in the
    // same order. Each shadow vertex is its text vertex moved by the offset of 2 and -3. With the
    // shadow first, the text is drawn over it.
    for (int vertex = 0; vertex < 8; ++vertex) {
        const std::size_t shadow = static_cast<std::size_t>(vertex) * 3;
        const std::size_t textVertex = shadow + 8 * 3;
        EXPECT_FLOAT_EQ(g.positions[shadow], g.positions[textVertex] + 2.0f);
        EXPECT_FLOAT_EQ(g.positions[shadow + 1], g.positions[textVertex + 1] - 3.0f);
    }
    // Shadow colour first, with its alpha byte; the text colour after.
    EXPECT_EQ(g.colors[3], 127);
    // Colours take four bytes a vertex, so the text starts at byte 32 and its first alpha is byte
    // 35.
    EXPECT_EQ(g.colors[8 * 4 + 3], 255);
}

TEST_F(TextFieldTest, AFreeTypeQuadBleedsByTheGlyphScaleOnEverySide)
{
    TextField& field = make();
    field.setText("a");
    const GlyphSlot& a = *field.getFont()->glyphs().find('a');
    const TextGeometry& g = field.geometry();
    // Vertex 2 against vertex 0 across, and vertex 1 against vertex 0 upwards. At screen scale 1
    // the quad reaches one unit beyond the glyph on each side, which adds 2 to both sizes.
    EXPECT_FLOAT_EQ(g.positions[6] - g.positions[0], a.width + 2.0f);
    EXPECT_FLOAT_EQ(g.positions[4] - g.positions[1], a.height + 2.0f);
    // Vertex 1 carries the corner where the glyph's u and v begin.
    EXPECT_FLOAT_EQ(g.texCoords[2], a.u);
    EXPECT_FLOAT_EQ(g.texCoords[3], a.v);
}

TEST_F(TextFieldTest, ATypewriterAtOnePointSixDrawsOneQuad)
{
    TextField& field = make();
    field.startTypewriter(1, 0.0f);
    field.setText("abc");
    field.advanceTypewriter(1.6f);
    // At one character a second the fraction is kept in the count, but only whole glyphs are
    // drawn: 1.6 gives one quad, or two triangles.
    EXPECT_FLOAT_EQ(field.revealed, 1.6f);
    EXPECT_EQ(field.drawRange().source, IndexSource::partial);
    EXPECT_EQ(field.drawRange().triangles, 2);
    field.completeTypewriter();
    EXPECT_TRUE(field.isTypewriterDone());
    // A fully revealed text goes back to the shared indices, as a field without typewriter uses
    // them.
    EXPECT_EQ(field.drawRange().source, IndexSource::shared);
    // A different text starts the reveal from nothing again.
    field.setText("abcd");
    EXPECT_FALSE(field.isTypewriterDone());
    EXPECT_FLOAT_EQ(field.revealed, 0.0f);
}

TEST_F(TextFieldTest, TheTypewriterWaitsForItsDelay)
{
    TextField& field = make();
    field.startTypewriter(10, 0.5f);
    field.setText("abcdef");
    field.advanceTypewriter(0.3f);
    EXPECT_FLOAT_EQ(field.revealed, 0.0f);
    // This call passes the delay of 0.5 by 0.1 seconds, and that rest is not credited. The next
    // 0.2 seconds alone reveal characters, which gives 2 and not 3.
    field.advanceTypewriter(0.3f);
    field.advanceTypewriter(0.2f);
    EXPECT_FLOAT_EQ(field.revealed, 2.0f);
    field.advanceTypewriter(5.0f);
    // The count stops at the length of the text, however long the time step is.
    EXPECT_FLOAT_EQ(field.revealed, 6.0f);
    EXPECT_TRUE(field.isTypewriterDone());
}

TEST_F(TextFieldTest, EmptyOrZeroHeightFieldsAreNotDrawable)
{
    TextField& field = make();
    field.setText("");
    EXPECT_FALSE(field.isDrawable());
    field.setText("x");
    EXPECT_TRUE(field.isDrawable());
    field.width = 0.0f;
    // The width was written straight into the member, so the geometry has to be rebuilt by hand
    // before the field notices.
    field.buildGeometry();
    EXPECT_FALSE(field.isDrawable());
}

TEST_F(TextFieldTest, ColourRangesCountOnlyGlyphsWithQuads)
{
    struct Case {
        const char* text;
        int first;
        int count;
        std::uint16_t glyph;
        std::uint16_t glyphs;
    };
    // A space has no quad and is left out of the glyph numbers. In "ab cd" characters 2 to 4 are
    // the space, c and d, which gives glyphs 2 and 3. A count beyond the end, such as 99, is cut
    // to the glyphs that are left.
    for (const Case& c : { Case { "a b", 0, 3, 0, 2 }, Case { "ab cd", 2, 3, 2, 2 }, Case { "abc", 1, 99, 1, 2 } }) {
        TextField& field = make();
        field.setText(c.text);
        field.setCharRangeColor(c.first, c.count, 0xFF0000, 1.0f);
        ASSERT_EQ(field.colorRanges.size(), 1u) << c.text;
        EXPECT_EQ(field.colorRanges[0].firstGlyph, c.glyph) << c.text;
        EXPECT_EQ(field.colorRanges[0].glyphCount, c.glyphs) << c.text;
        // The range stores its colour with the alpha byte appended, ready to be compared with the
        // drawn form.
        EXPECT_EQ(field.colorRanges[0].color, 0xFF0000FFu) << c.text;
    }
    TextField& field = make();
    field.setText("ab");
    field.setCharRangeColor(5, 1, 0xFF0000, 1.0f);
    EXPECT_TRUE(field.colorRanges.empty());
    // A range past the end stores nothing, yet the field has switched to vertex colours all the
    // same.
    EXPECT_TRUE(field.vertexColorsOn);
}

TEST_F(TextFieldTest, ARangeColoursTheVerticesOfItsGlyphs)
{
    TextField& field = make();
    field.setText("abc");
    field.setCharRangeColor(1, 1, 0x00FF00, 0.5f);
    const auto& colors = field.geometry().colors;
    // Sixteen bytes for each glyph, so glyph 1 fills bytes 16 to 31. The bytes read at 0 and 32
    // belong to its neighbours, which keep the field's own colour.
    ASSERT_EQ(colors.size(), 3u * 4u * 4u);
    EXPECT_EQ(colors[0], 0xFF);
    EXPECT_EQ(colors[16], 0x00);
    EXPECT_EQ(colors[17], 0xFF);
    EXPECT_EQ(colors[19], 127);
    EXPECT_EQ(colors[32], 0xFF);
}

TEST_F(TextFieldTest, LineColoursFollowNewlinesOnly)
{
    TextField& field = make();
    field.setText("one\ntwo");
    field.setLineColor(1, 0x00FF00);
    ASSERT_EQ(field.colorRanges.size(), 1u);
    // The newline has no quad, so "two" starts at glyph 3, directly after the three letters of
    // "one".
    EXPECT_EQ(field.colorRanges[0].firstGlyph, 3);
    EXPECT_EQ(field.colorRanges[0].glyphCount, 3);

    TextField& wrapped = make();
    wrapped.setWordWrap(true);
    wrapped.width = 40.0f;
    wrapped.setText("one two three");
    ASSERT_GT(wrapped.layout().lines.size(), 1u);
    wrapped.setLineColor(1, 0x00FF00);
    EXPECT_TRUE(wrapped.colorRanges.empty());
    wrapped.setLineColor(0, 0x00FF00);
    EXPECT_TRUE(wrapped.colorRanges.empty());
}

TEST_F(TextFieldTest, ColorizeColoursTheOccurrencesFromSkipToLast)
{
    TextField& field = make();
    field.setText("ab ab ab ab");
    // Occurrences count from 0: the first is skipped, 1 and 2 are coloured and the last is left.
    // Their glyphs start at 2 and 4, since the spaces do not count.
    EXPECT_TRUE(field.colorizeText("ab", 0xFF0000, 1, 2));
    ASSERT_EQ(field.colorRanges.size(), 2u);
    EXPECT_EQ(field.colorRanges[0].firstGlyph, 2);
    EXPECT_EQ(field.colorRanges[1].firstGlyph, 4);
    EXPECT_FALSE(field.colorizeText("", 0xFF0000));
    EXPECT_FALSE(field.colorizeText("zz", 0xFF0000));
}

TEST_F(TextFieldTest, RichColorizeWrapsTheSubstringInADynamicColourStyle)
{
    TextField& field = make();
    field.enableRichText();
    field.setText("gold and gold");
    EXPECT_TRUE(field.colorizeText("gold", 0xFFD700));
    // The style name is a hash of font, size and colour, printed as a signed number after "dsc".
    // Both occurrences therefore share one registered style, and the test has to build the same
    // key to find it.
    const std::string key = "dynStrCol_Arial.ttf_20_0xffd700";
    std::uint32_t hash = 0;
    murmurHash3(key.data(), key.size(), 1, &hash);
    const std::string name = "dsc" + std::to_string(static_cast<std::int32_t>(hash));
    EXPECT_EQ(field.markupText, "[[" + name + ":gold]] and [[" + name + ":gold]]");
    EXPECT_EQ(field.getText(), "gold and gold");
    ASSERT_EQ(field.stringRuns().size(), 2u);
    EXPECT_EQ(TextStyleRegistry::instance().findTextStyle(name)->color, 0xFFD700);

    TextField& other = make("CharriotDeluxe.ttf", 20);
    other.enableRichText();
    other.setText("gold");
    EXPECT_FALSE(other.colorizeText("gold", 0xFFD700));
}

// A run of a rich text by its characters and the colour of its style.
struct Span {
    std::int32_t start;
    // Exclusive, so neighbouring runs share a number: [1, 2) and [2, 3).
    std::int32_t end;
    std::int32_t colour;
    // Lets EXPECT_EQ compare whole vectors of spans.
    bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& span)
{
    // std::hex stays set on the stream, so std::dec has to restore it or the next span would print
    // its positions in hexadecimal.
    return out << '[' << span.start << ", " << span.end << ") 0x" << std::hex << span.colour << std::dec;
}

TEST_F(TextFieldTest, RichColorizeWrapsOnlyTheShownText)
{
    constexpr std::uint32_t red = 0xFF0000;
    constexpr std::uint32_t green = 0x00FF00;
    constexpr std::int32_t titleColour = 0x0000FF;
    // Registered before the fields are made, because their markup refers to the style by name.
    TextStyleRegistry::instance().registerTextStyle(
        "title", "Arial.ttf", 20, titleColour, -1, false, 0, 0, 0, 0.5f, -1, -1);
    struct Call {
        std::string substring;
        std::uint32_t colour;
    };
    struct Case {
        std::string text;
        std::vector<Call> calls;
        bool lastResult;
        std::string shown;
        std::vector<Span> runs;
        std::size_t images;
    };
    // The calls of a case run in order on the same field, each working on the markup the one
    // before has written. For "gold and goldfish" the first call colours 9 to 17 red; the second
    // takes 0 to 4 and 9 to 13 in green and leaves 13 to 17 red.
    const Case cases[] = {
        // Twice in plain text, side by side and apart.
        { "odd dog", { { "d", red } }, true, "odd dog", { { 1, 2, red }, { 2, 3, red }, { 4, 5, red } }, 0 },
        // In the style name the first call wrote ("dsc..."): coloured again, the run changes
        // colour and the name is left alone.
        { "dd", { { "d", red }, { "d", green } }, true, "dd", { { 0, 1, green }, { 1, 2, green } }, 0 },
        { "disc", { { "d", red }, { "sc", green } }, true, "disc", { { 0, 1, red }, { 2, 4, green } }, 0 },
        // Inside an earlier run: the run is split, the rest keeps its colour.
        { "gold and goldfish", { { "goldfish", red }, { "gold", green } }, true, "gold and goldfish",
            { { 0, 4, green }, { 9, 13, green }, { 13, 17, red } }, 0 },
        { "[[title:big bad]] bad", { { "bad", red } }, true, "big bad bad",
            { { 0, 4, titleColour }, { 4, 7, red }, { 8, 11, red } }, 0 },
        // Object tags and style names are not shown text.
        { "[{coin}] coin", { { "coin", red } }, true, " coin", { { 1, 5, red } }, 1 },
        { "[[title:x]]", { { "title", red } }, false, "x", { { 0, 1, titleColour } }, 0 },
        // A marker character next to the occurrence would join the new marker: left alone.
        { "a[d", { { "d", red } }, false, "a[d", {}, 0 },
    };
    for (const Case& c : cases) {
        TextField& field = make();
        field.enableRichText();
        field.setText(c.text);
        bool result = false;
        for (const Call& call : c.calls) {
            // Only the last call's result is kept, which is the one the case states.
            result = field.colorizeText(call.substring, call.colour);
        }
        EXPECT_EQ(result, c.lastResult) << c.text;
        EXPECT_EQ(field.getText(), c.shown) << c.text << " -> " << field.getMarkupText();
        std::vector<Span> runs;
        for (const StringRun& run : field.stringRuns()) {
            // -2 stands for a run without a style and matches no colour in the table, so such a
            // run shows up as a difference.
            runs.push_back({ run.startCharacter, run.endCharacter, run.style != nullptr ? run.style->color : -2 });
        }
        EXPECT_EQ(runs, c.runs) << c.text << " -> " << field.getMarkupText();
        EXPECT_EQ(field.inlineObjects.size(), c.images) << c.text;
    }
}

TEST_F(TextFieldTest, ARunWithoutShadowInAShadowedFieldHasNoShadowQuads)
{
    TextStyleRegistry::instance().registerTextStyle(
        "plain", "Arial.ttf", 20, 0xFF0000, -1, false, 0, 0, 0, 0.5f, -1, -1);
    TextField& field = make();
    field.enableRichText();
    field.setShadow(0, 0.5f, -1.0f, -1.0f);
    field.setText("a[[plain:b]]");
    const TextGeometry& g = field.geometry();
    ASSERT_EQ(g.drawnQuads, 2);
    // Shadow quad of "a" draws, that of "b" has its indices zeroed.
    EXPECT_NE(g.indices[1], 0);
    // Each quad has six indices, so 6 to 11 are the shadow of "b". Zeroed indices give triangles
    // without area: the quad keeps its place in the buffers and the later quads keep their
    // positions.
    for (int i = 6; i < 12; ++i) {
        EXPECT_EQ(g.indices[static_cast<std::size_t>(i)], 0);
    }
    // The run's text quad takes its style's colour.
    EXPECT_EQ(g.colors[(2 + 1) * 16], 0xFF);
    EXPECT_EQ(g.colors[(2 + 1) * 16 + 1], 0x00);
}

TEST_F(TextFieldTest, FontStringsConfigureTheField)
{
    FontSlots::instance().setFontSlots("Arial.ttf", "CharriotDeluxe.ttf", "", "");
    TextField& field = make("", 0);
    // The parts are font, size, alignment, line spacing and shadow. Here "s" gives the small
    // font's slot name, "c" becomes alignment 6, and "0.5r" sets a shadow of alpha 0.5 that falls
    // at 1 and -1.
    field.setFontSpec("s,12,c,2,0.5r");
    EXPECT_TRUE(field.richText);
    EXPECT_TRUE(field.configured);
    EXPECT_EQ(field.fontName, "CharriotDeluxe.ttf");
    EXPECT_EQ(field.fontSize, 12);
    EXPECT_EQ(field.alignment, 6);
    EXPECT_FLOAT_EQ(field.lineSpacing, 2.0f);
    EXPECT_TRUE(field.shadowOn);
    EXPECT_FLOAT_EQ(field.shadowAlpha, 0.5f);
    EXPECT_FLOAT_EQ(field.shadowOffsetX, 1.0f);
    EXPECT_FLOAT_EQ(field.shadowOffsetY, -1.0f);

    TextField& empty = make("", 0);
    empty.setFontSpec("");
    // An empty specification still leaves a usable field, with Arial at size 6.
    EXPECT_EQ(empty.fontName, "Arial.ttf");
    EXPECT_EQ(empty.fontSize, 6);

    TextStyleRegistry::instance().registerTextStyle("title", "Arial.ttf", 30, -1, 3, false, 0, 0, 0, 0.5f, -1, -1);
    TextField& styled = make("", 0);
    // A specification may also be the name of a registered style, which then supplies font and
    // size.
    styled.setFontSpec("title");
    EXPECT_EQ(styled.fontSize, 30);
    EXPECT_EQ(styled.styleName, "title");
}

// The display object's colour is the text's: a plain field draws in it, a field with vertex
// colours writes it into its glyphs, and a style's colour is read back as the object's.
TEST_F(TextFieldTest, TheDisplayObjectsColourColoursTheText)
{
    constexpr std::int32_t gold = 0xFFCC33;
    TextField& plain = make();
    plain.setText("abc");
    plain.setColor(gold, -1.0f);
    RenderItem item;
    plain.updateRenderItem(&item);
    // The shift drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(static_cast<std::uint32_t>(item.state.color) >> 8, static_cast<std::uint32_t>(gold));
    EXPECT_EQ(plain.getColor(), gold);

    TextField& coloured = make();
    coloured.setText("abc");
    coloured.enableVertexColors();
    coloured.setColor(gold, -1.0f);
    // The item is refreshed before the vertex colours are read, so they show the colour set just
    // above.
    coloured.updateRenderItem(&item);
    const auto& colors = coloured.geometry().colors;
    ASSERT_EQ(colors.size(), 3u * 4u * 4u);
    EXPECT_EQ(colors[0], 0xFF);
    EXPECT_EQ(colors[1], 0xCC);
    EXPECT_EQ(colors[2], 0x33);

    TextStyleRegistry::instance().registerTextStyle("grey", "Arial.ttf", 20, 0x666666, 3, false, 0, 1, 0, 0.5f, -1, -1);
    TextField& styled = make();
    ASSERT_TRUE(styled.setStyle("grey"));
    EXPECT_EQ(styled.getColor(), 0x666666);
    // A colour set after the style replaces the style's colour in the field.
    styled.setColor(gold, -1.0f);
    EXPECT_EQ(styled.color, static_cast<std::uint32_t>(gold));
}

TEST_F(TextFieldTest, AnUnchangedStyleIsNotAppliedAgain)
{
    // Kept as a reference into the registry, so the test can alter the registered style itself
    // below.
    TextStyle& style = TextStyleRegistry::instance().registerTextStyle(
        "title", "Arial.ttf", 20, 0x123456, 3, false, 0, 1, 0, 0.5f, -1, -1);
    TextField& field = make("", 0);
    EXPECT_TRUE(field.setStyle("title"));
    EXPECT_EQ(field.color, 0x123456u);
    field.color = 0x111111;
    // Writing the member directly does not mark the style as changed. The second setStyle
    // therefore takes it for the one already applied and leaves the field's own 0x111111.
    style.color = 0x654321;
    EXPECT_TRUE(field.setStyle("title"));
    EXPECT_EQ(field.color, 0x111111u);
    // A version that does not match forces the style to be applied once more, which now brings in
    // 0x654321.
    field.appliedStyleVersion = -1;
    EXPECT_TRUE(field.setStyle("title"));
    EXPECT_EQ(field.color, 0x654321u);
    EXPECT_FALSE(field.setStyle("missing"));
}

TEST_F(TextFieldTest, AnimatedNumbersUseOneFloatingConversion)
{
    struct Case {
        const char* format;
        const char* shown;
    };
    // The number is passed as one floating value, so a format has to contain exactly one
    // conversion for it; "%d", "%s", "%n" or a second "%f" would ask for something else and the
    // text stays empty. An empty format falls back to six decimals.
    for (const Case& c : { Case { "", "2.500000" }, Case { "%.1f coins", "2.5 coins" }, Case { "%d", "" },
             Case { "%s", "" }, Case { "%f %f", "" }, Case { "%n", "" } }) {
        TextField& field = make();
        // Sets by hand the two properties that showAnimatedNumber reads, so no animation has to
        // run.
        field.addFloatProperty("animNum", 2.5f);
        field.addStringProperty("animFormat", c.format);
        field.showAnimatedNumber();
        EXPECT_EQ(field.getText(), c.shown) << c.format;
    }
}

TEST_F(TextFieldTest, TheCaretOfAnEmptyTextFollowsTheAlignment)
{
    struct Case {
        std::int32_t alignment;
        float x;
        bool lineBelowTop;
    };
    // In a box 100 wide, 2 puts the caret at the left edge, 3 at the right and 6 in the middle.
    // Only for 2 does it stand one line step below the height of 50; the others give 0.
    for (const Case& c : { Case { 2, 0.0f, true }, Case { 3, 100.0f, false }, Case { 6, 50.0f, false } }) {
        TextField& field = make();
        field.setAlignment(c.alignment, -1);
        field.height = 50.0f;
        const auto [x, y] = field.getCaretPosition();
        EXPECT_FLOAT_EQ(x, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(y, c.lineBelowTop ? 50.0f - field.getLineStep() : 0.0f) << c.alignment;
    }
}

TEST_F(TextFieldTest, InlineImagesBecomeChildrenPlacedByTheLayout)
{
    // Installed before the text is set, because setting a rich text is what creates its images.
    textFieldHooks().makeInlineImage = [](const std::string&) {
        auto* sprite = new DisplayObject();
        sprite->width = 16.0f;
        sprite->height = 16.0f;
        return sprite;
    };
    TextField& field = make();
    field.enableRichText();
    field.setText("Gold [{coin:size:auto:vAlign:c}] 5");
    // The tag takes no character, so the spaces on either side of it now stand next to each other.
    EXPECT_EQ(field.getText(), "Gold  5");
    ASSERT_NE(field.getInlineObject(0), nullptr);
    EXPECT_EQ(field.getLastInlineObject(), field.getInlineObject(0));
    EXPECT_EQ(field.getInlineObject(1), nullptr);
    EXPECT_EQ(field.getNumChildren(), 1);
    const InlineObjectEntry* entry = field.getInlineObjectEntry(0);
    // The automatic size fits the image's height of 16 to the line, so the scale is the line
    // height divided by 16.
    EXPECT_FLOAT_EQ(entry->scale, field.lineHeight / 16.0f);
    EXPECT_FLOAT_EQ(field.getInlineObject(0)->height, field.lineHeight);
    EXPECT_FLOAT_EQ(field.getInlineObject(0)->x, entry->placedX);
    field.disableRichText();
    // Without rich text the tag no longer stands for an image, and the object made for it is gone
    // from the list.
    EXPECT_EQ(field.getInlineObject(0), nullptr);
}

TEST_F(TextFieldTest, AppendingPlainTextLaysOutOnlyTheAddition)
{
    TextField& field = make();
    field.setText("abc");
    field.appendTextFormat("%d", 42);
    EXPECT_EQ(field.getText(), "abc42");
    TextField& whole = make();
    whole.setText("abc42");
    // The appended part must continue exactly where the old text ended, so the width has to equal
    // that of a field given the whole text at once.
    EXPECT_FLOAT_EQ(field.getTextWidth(), whole.getTextWidth());
    field.appendText(" x");
    // Five characters and the x; the space adds no quad.
    EXPECT_EQ(field.geometry().drawnQuads, 6);
}

TEST_F(TextFieldTest, CharactersTheFontLacksAreDrawnByTheDynamicGlyphFollower)
{
    FontLibrary::instance().registerFallbackFonts("dyn_Arial.ttf", "Arial.ttf", "cyrillic.ttf", "");
    TextField& field = make();
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    field.setText("a\xE2\x82\xAC"
                  "b");
    ASSERT_NE(field.dynamicGlyphFollower(), nullptr);
    // The field keeps the quads of a and b, and the euro sign is the single quad of the follower,
    // which is a child of the field.
    EXPECT_EQ(field.geometry().drawnQuads, 2);
    EXPECT_EQ(field.dynamicGlyphFollower()->geometry().drawnQuads, 1);
    EXPECT_TRUE(field.dynamicGlyphFollower()->isDynamicGlyphFollower);
    EXPECT_EQ(field.getNumChildren(), 1);
}

TEST_F(TextFieldTest, AnAlphaOnlyChangeOfTheFieldOrItsParentRewritesTheColoursOnce)
{
    for (const bool fadeParent : { false, true }) {
        SCOPED_TRACE(fadeParent ? "the parent fades" : "the field fades");
        TextField& field = makeUnder(1.0f);
        configure(field, FieldKind::vertexColours);
        // Settles the changes from the setup first, so that the count taken next contains nothing
        // but the writes caused by the fade.
        Object3D::processInvalidationLists();
        field.updateRenderItem(nullptr);
        const std::uint32_t before = field.geometry().colorWrites;
        (fadeParent ? static_cast<DisplayObject&>(*field.getParent()) : field).setAlpha(0.5f);
        // Several frames without a further change: the first rewrites the colours and the others
        // must not, so the counter rises by one in all.
        for (int frame = 0; frame < 5; ++frame) {
            Object3D::processInvalidationLists();
            EXPECT_TRUE(field.updateRenderItem(nullptr));
        }
        EXPECT_EQ(field.geometry().colorWrites, before + 1);
        EXPECT_EQ(drawnAlphaByte(field), 127);
    }
}

TEST_F(TextFieldTest, EveryKindOfFieldDrawsWithTheCombinedAlphaByteOfItsParents)
{
    struct Case {
        float parentAlpha;
        float ownAlpha;
        int byte;
    };
    // 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75 truncate; 0.99 x 255 = 252.45 is drawn opaque
    // (252 and up) and 0.01 x 255 = 2.55 not at all (below 4).
    const Case cases[] = { { 0.5f, 1.0f, 127 }, { 0.5f, 0.5f, 63 }, { 1.0f, 0.99f, 255 }, { 0.01f, 1.0f, 0 } };
    for (const FieldKind kind : { FieldKind::plain, FieldKind::vertexColours, FieldKind::shadowed, FieldKind::rich }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << "kind " << static_cast<int>(kind) << ", parent " << c.parentAlpha << ", own " << c.ownAlpha);
            TextField& field = makeUnder(c.parentAlpha);
            configure(field, kind);
            // Set after the kind is configured, so the alpha has to reach a field whose geometry
            // options are already chosen.
            field.setAlpha(c.ownAlpha);
            Object3D::processInvalidationLists();
            EXPECT_EQ(drawnAlphaByte(field), c.byte);
        }
    }
}

TEST_F(TextFieldTest, PerVertexAndShadowedFieldsCarryTheirAlphaInTheRenderStateOnly)
{
    for (const FieldKind kind : { FieldKind::vertexColours, FieldKind::shadowed }) {
        SCOPED_TRACE(static_cast<int>(kind));
        TextField& field = makeUnder(0.5f);
        configure(field, kind);
        Object3D::processInvalidationLists();
        EXPECT_EQ(drawnAlphaByte(field), 127);
        // The render state's alpha multiplies the vertex colours: the text vertices stay opaque
        // so that the text fades as much as a plain field, and the shadow keeps its own alpha.
        const std::vector<std::uint8_t>& colors = field.geometry().colors;
        // With a shadow the first half of the colours belongs to the shadow quads and the text
        // begins in the middle.
        const std::size_t textStart = kind == FieldKind::shadowed ? colors.size() / 2 : 0;
        ASSERT_GT(colors.size(), textStart + 3);
        EXPECT_EQ(colors[textStart + 3], 255);
        if (kind == FieldKind::shadowed) {
            // This 127 is the shadow's own alpha of 0.5. Had the parent's 0.5 been multiplied in
            // as well, it would be 63.
            EXPECT_EQ(colors[3], 127);
        }
    }
}

TEST_F(TextFieldTest, FollowersFadeWithTheirMaster)
{
    FontLibrary::instance().registerFallbackFonts("dyn_Arial.ttf", "Arial.ttf", "cyrillic.ttf", "");
    TextStyleRegistry::instance().registerTextStyle(
        "bold", "CharriotDeluxe.ttf", 20, 0xFF0000, -1, false, 0, 0, 0, 0.5f, -1, -1);
    // A style follower is made only for a font already loaded.
    make("CharriotDeluxe.ttf");
    TextField& field = makeUnder(0.5f);
    field.enableRichText();
    field.setText("a\xE2\x82\xAC"
                  "b [[bold:c]]");
    ASSERT_NE(field.dynamicGlyphFollower(), nullptr);
    // At least one follower for the euro sign and one for the run in the other font.
    ASSERT_GE(field.followers().size(), 2u);
    Object3D::processInvalidationLists();
    for (TextField* follower : field.followers())
        EXPECT_EQ(drawnAlphaByte(*follower), 127) << follower->fontName;
}

TEST_F(TextFieldTest, TheTextEdgesFollowTheAlignmentPivotAndScale)
{
    // x 10, pivot x 5, scale 2, width 100: anchor 0, centred anchor 100, right-aligned 200;
    // y 20, pivot y 3, scale 2: top 14.
    struct Case {
        // Each expected edge is a base plus a multiple of the scaled text width w: for alignment 6
        // the left edge is 100 - w/2 and the right edge 100 + w/2. The anchor 0 comes from 10 - 5
        // x 2, the far edge 200 from the width of 100 at scale 2, and the top 14 from 20 - 3 x 2.
        std::int32_t alignment;
        float leftBase;
        float leftWidths;
        float rightBase;
        float rightWidths;
    };
    const Case cases[] = {
        { 2, 0.0f, 0.0f, 0.0f, 1.0f },
        { 3, 200.0f, -1.0f, 200.0f, 0.0f },
        { 6, 100.0f, -0.5f, 100.0f, 0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        TextField& field = make();
        field.setWidth(100.0f);
        field.setPosition2D(10.0f, 20.0f);
        field.setPivot(5.0f, 3.0f, 0.0f);
        field.setScale(2.0f, 2.0f, 1.0f);
        field.setAlignment(c.alignment, 1);
        field.setText("Edge");
        // Measured with the scale included, since the edges are given in the parent's coordinates.
        const float w = field.getTextWidth(true);
        const float h = field.getTextHeight(true);
        ASSERT_GT(w, 0.0f);
        EXPECT_FLOAT_EQ(field.getTextLeft(), c.leftBase + c.leftWidths * w);
        EXPECT_FLOAT_EQ(field.getTextRight(), c.rightBase + c.rightWidths * w);
        EXPECT_FLOAT_EQ(field.getTextCenterX(), field.getTextLeft() + w / 2.0f);
        EXPECT_FLOAT_EQ(field.getTextTop(), 14.0f);
        EXPECT_FLOAT_EQ(field.getTextBottom(), 14.0f + h);
        EXPECT_FLOAT_EQ(field.getTextCenterY(), 14.0f + h / 2.0f);
    }
}

TEST_F(TextFieldTest, AnAnimatedNumberShowsEachStepAndEndsOnTheTarget)
{
    TextField& field = make();
    field.setText("40 coins");
    field.animateNumberFromText(0, "%.0f", 0, 100.0f, 0.5f, 0.0f);
    // Starting the animation reads the 40 out of the text but leaves the text itself alone until
    // the animator updates.
    EXPECT_EQ(field.getText(), "40 coins");
    EXPECT_FLOAT_EQ(field.getFloatProperty("animNum"), 40.0f);
    defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    // The format has no "coins", so after the first step the text is just a number and can be read
    // back.
    const float firstStep = std::strtof(field.getText().c_str(), nullptr);
    EXPECT_GT(firstStep, 40.0f);
    EXPECT_LT(firstStep, 100.0f);
    // Enough updates to outlast the half second, after which the text must show the target itself
    // and not a value close to it.
    for (int frame = 0; frame < 200; ++frame)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    EXPECT_EQ(field.getText(), "100");
    // A format with anything but one floating conversion shows nothing.
    field.animateNumber(0, "%s", 1, 1.0f, 2.0f, 0.5f, 0.0f);
    EXPECT_EQ(field.getText(), "");
}

TEST_F(TextFieldTest, ASizeChangeLaysTheTextOutAgain)
{
    TextField& field = make();
    field.setWordWrap(true);
    field.setText("one two three four");
    ASSERT_GT(field.layout().lines.size(), 1u);
    field.width = 1000.0f;
    // Writing the width does not lay anything out. This call compares the box with the size of the
    // last layout, finds it changed and breaks the lines anew, after which laidOutWidth holds the
    // new width.
    field.updateBorderSize();
    EXPECT_EQ(field.layout().lines.size(), 1u);
    EXPECT_FLOAT_EQ(field.laidOutWidth, 1000.0f);
}

TEST_F(TextFieldTest, ALanguageChangeReappliesSlotFontsAndStringIdsButKeepsDirectTexts)
{
    FontSlots::instance().setFontSlots("Arial.ttf", "CharriotDeluxe.ttf", "", "");
    TextField& byId = make("Arial.ttf", 20);
    byId.setTextById(840);
    const std::string shown = byId.getText();
    TextField& direct = make("Arial.ttf", 20);
    direct.setText("typed by a player");
    TextField& bitmap = make("digits.png", 0);

    // The change comes in two events. The first releases the fonts and notes in languageFontKind
    // what sort of font each field had: 3 for the slot font, 1 for the bitmap font. The second
    // uses that note.
    GlobalEvents::dispatch(GlobalEvent::languageDropTexts);
    EXPECT_EQ(byId.getFont(), nullptr);
    EXPECT_EQ(byId.languageFontKind, 3);
    EXPECT_EQ(bitmap.languageFontKind, 1);
    // The slots are swapped between the events. A field that remembered the name would come back
    // with Arial; one that remembered slot 0 gets the font now in it.
    FontSlots::instance().setFontSlots("CharriotDeluxe.ttf", "Arial.ttf", "", "");
    GlobalEvents::dispatch(GlobalEvent::languageReapplyTexts);

    EXPECT_EQ(byId.fontName, "CharriotDeluxe.ttf");
    EXPECT_EQ(byId.fontSize, 20);
    EXPECT_EQ(byId.stringId, 840);
    // The text is fetched again by its id, while a directly set text has no id to fetch and is
    // kept as typed.
    EXPECT_EQ(byId.getText(), shown);
    EXPECT_EQ(direct.fontName, "CharriotDeluxe.ttf");
    EXPECT_EQ(direct.getText(), "typed by a player");
    EXPECT_EQ(direct.stringId, -1);
    // The note is cleared once it has been used, and 255 stands for no note.
    EXPECT_EQ(byId.languageFontKind, 255);
}

} // namespace
