/*
 * Checks how style descriptions and compact font strings are read and how the registry keeps
 * styles. The small parsers are called directly, while descriptions go in as Data nodes through
 * registerTextStyleFromData. Styles and font slots work together: a one-letter code in a font name
 * picks a slot, and a style can also put its own font into one. Both live in process-wide
 * instances, so the fixture resets them around each test.
 */
#include "engine/text/TextStyle.h"

#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"

#include <gtest/gtest.h>

namespace {

class TextStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        // Slot 0 holds Arial and slot 1 CharriotDeluxe, which the codes "p" and "s" below resolve
        // to. The other two start empty.
        FontSlots::instance().setFontSlots("Arial.ttf", "CharriotDeluxe.ttf", "", "");
    }
    void TearDown() override
    {
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
    }

    // Builds a description node with one text child per pair.
    static Data description(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        Data node;
        for (const auto& [key, value] : keys) {
            node.child(key).setText(value);
        }
        return node;
    }
};

TEST_F(TextStyleTest, ColourListsGiveGreyTwoChannelAndFullColours)
{
    struct Case {
        const char* text;
        std::uint32_t color;
    };
    // One number fills all three channels and the second of two fills green and blue: "10, 20"
    // gives 0A 14 14. Larger numbers keep their low eight bits instead of being clamped, so 300
    // becomes 44 (2C) and 256 becomes 0 without spilling into the next channel. An empty list
    // gives the fallback.
    for (const Case& c : { Case { "200", 0xC8C8C8 }, Case { "10, 20", 0x0A1414 }, Case { "1,2,3", 0x010203 },
             Case { "", 0xABCDEF }, Case { "300,0,0", 0x2C0000 }, Case { "1,2,256", 0x010200 } }) {
        EXPECT_EQ(parseColorList(c.text, 0xABCDEF), c.color) << c.text;
    }
}

TEST_F(TextStyleTest, AlignmentsReadTheirFirstCharacter)
{
    struct Case {
        const char* text;
        std::int32_t horizontal;
        std::int32_t vertical;
    };
    // Case does not matter. Horizontally 6 is centre, 3 right and 2 the default; vertically 0 is
    // top, 1 bottom, 6 centre and -1 means none was given. "middle" is not a word for centre, as
    // only its m is read.
    for (const Case& c : { Case { "Centre", 6, 6 }, Case { "right", 3, -1 }, Case { "top", 2, 0 },
             Case { "Bottom", 2, 1 }, Case { "middle", 2, -1 }, Case { "", 2, -1 } }) {
        EXPECT_EQ(parseHorizontalAlignment(c.text), c.horizontal) << c.text;
        EXPECT_EQ(parseVerticalAlignment(c.text), c.vertical) << c.text;
    }
}

TEST_F(TextStyleTest, AStyleDescriptionTakesItsDefaultsAndReadsSpacingsAsIntegers)
{
    TextStyle* style = TextStyleRegistry::instance().registerTextStyleFromData(
        description({ { "name", "title" }, { "font", "s" }, { "lineSpacing", "2.7" }, { "alignY", "m" } }));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->fontName, "CharriotDeluxe.ttf");
    EXPECT_EQ(style->fontSlot, 1);
    EXPECT_EQ(style->fontSize, 6);
    // The fraction is dropped, not rounded: 2.7 becomes 2.
    EXPECT_FLOAT_EQ(style->lineSpacing, 2.0f);
    EXPECT_EQ(style->color, 0xFFFFFF);
    EXPECT_EQ(style->alignment, 2);
    EXPECT_EQ(style->verticalAlignment, -1);
    EXPECT_FALSE(style->shadowOn);
}

TEST_F(TextStyleTest, AShadowColourTurnsTheShadowOnWhenItsAlphaIsAboveZero)
{
    struct Case {
        const char* alpha;
        bool on;
    };
    // An alpha that is not a number still turns the shadow on, so it must fall back to a default
    // above zero, not to 0. The three cases register the same name, which also shows that shadowOn
    // is set anew each time.
    for (const Case& c : { Case { "0.5", true }, Case { "0", false }, Case { "nonsense", true } }) {
        TextStyle* style = TextStyleRegistry::instance().registerTextStyleFromData(
            description({ { "name", "s" }, { "shadowColor", "" }, { "shadowAlpha", c.alpha } }));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->shadowOn, c.on) << c.alpha;
        EXPECT_EQ(style->shadowColor, 0u);
    }
}

TEST_F(TextStyleTest, RegisteringAgainKeepsTheNumberAndTheVerticalAlignment)
{
    TextStyleRegistry& registry = TextStyleRegistry::instance();
    TextStyle& first = registry.registerTextStyle("a", "Arial.ttf", 10, 0xFF0000, 3, false, 0, 0, 0, 0.5f, -1, -1);
    first.verticalAlignment = 0;
    const std::int32_t number = first.registrationNumber;
    TextStyle& other = registry.registerTextStyle("b", "x.ttf", 10, -1, -1, false, 0, 0, 0, 0.5f, -1, -1);
    TextStyle& again = registry.registerTextStyle("a", "x.ttf", 12, 0x00FF00, 2, true, 0, 1, 1, 0.5f, 1, -1);
    // The style is updated in place, so references handed out earlier stay valid, even after "b"
    // was added in between. Its number and the vertical alignment set by hand survive, while font,
    // slot and size are replaced.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.registrationNumber, number);
    EXPECT_NE(other.registrationNumber, number);
    EXPECT_EQ(again.verticalAlignment, 0);
    EXPECT_EQ(again.fontSlot, -1);
    EXPECT_EQ(again.fontSize, 12);
}

TEST_F(TextStyleTest, AFontWithASlotCodeBecomesThatSlotsFontInEveryLanguage)
{
    TextStyle* style = TextStyleRegistry::instance().registerTextStyleFromData(
        description({ { "name", "x" }, { "font", "Minercraftory.ttf,t" } }));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->fontName, "Minercraftory.ttf");
    EXPECT_EQ(style->fontSlot, 2);
    // Applying a language's fonts must not take back slot 2, which the style claimed with ",t".
    // Slot 1 was not claimed and still shows its font here.
    FontSlots::instance().applyLanguageFonts(5);
    EXPECT_EQ(FontSlots::instance().getFontSlotName(2), "Minercraftory.ttf");
    EXPECT_EQ(FontSlots::instance().getFontSlotName(1), "CharriotDeluxe.ttf");
}

TEST_F(TextStyleTest, FontSizesOutsideTheSaneRangeAreClamped)
{
    // Sizes are held between 1 and 256. The last value does not fit 32 bits, so it must not wrap
    // to a number that merely looks valid.
    for (const char* size : { "0", "-4", "100000", "99999999999999" }) {
        TextStyle* style = TextStyleRegistry::instance().registerTextStyleFromData(
            description({ { "name", "big" }, { "fontSize", size } }));
        ASSERT_NE(style, nullptr);
        EXPECT_GE(style->fontSize, 1) << size;
        EXPECT_LE(style->fontSize, 256) << size;
    }
}

TEST_F(TextStyleTest, FontStringsSplitIntoTheirPieces)
{
    struct Case {
        const char* spec;
        FontStringPieces::Kind kind;
        const char* font;
        std::int32_t size;
        std::int32_t alignment; // -1: none
        float lineSpacing; // -1: none
        float shadowAlpha; // -1: none
        bool right;
    };
    using K = FontStringPieces::Kind;
    // The pieces are font or slot code, size, alignment, line spacing and shadow alpha, where a
    // trailing r sets shadowRight. Without a comma the string is just a name. An unknown alignment
    // letter counts as none given, and a size of 0 is raised to 1.
    for (const Case& c : { Case { "s,12,c,2,0.5r", K::pieces, "CharriotDeluxe.ttf", 12, 6, 2.0f, 0.5f, true },
             Case { "", K::empty, "", 0, -1, -1, -1, false },
             Case { "title", K::nameOnly, "title", 0, -1, -1, -1, false },
             Case { "p,9,x", K::pieces, "Arial.ttf", 9, -1, -1, -1, false },
             Case { "Other.ttf,9,L,1.5,0.25", K::pieces, "Other.ttf", 9, 2, 1.5f, 0.25f, false },
             Case { "p,0", K::pieces, "Arial.ttf", 1, -1, -1, -1, false } }) {
        const FontStringPieces spec = parseFontSpec(c.spec);
        EXPECT_EQ(spec.kind, c.kind) << c.spec;
        EXPECT_EQ(spec.font, c.font) << c.spec;
        // The size means something only when the string was split into pieces.
        if (c.kind == K::pieces) {
            EXPECT_EQ(spec.size, c.size) << c.spec;
        }
        // An absent optional reads as -1, which no given value in the table uses.
        EXPECT_EQ(spec.alignment.value_or(-1), c.alignment) << c.spec;
        EXPECT_FLOAT_EQ(spec.lineSpacing.value_or(-1.0f), c.lineSpacing) << c.spec;
        EXPECT_FLOAT_EQ(spec.shadowAlpha.value_or(-1.0f), c.shadowAlpha) << c.spec;
        EXPECT_EQ(spec.shadowRight, c.right) << c.spec;
    }
}

} // namespace
