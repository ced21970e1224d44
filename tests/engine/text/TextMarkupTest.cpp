/*
 * Checks how tags in a text turn into a display text, styled runs and inline image entries. The
 * fixture's MarkupContext supplies the line height, the field colour, the tag markers and a
 * callback for image sizes, and each parse test hands it to TextMarkup::parse with one string. Run
 * bounds and object indices refer to the display text, not to the markup. A text that cannot be
 * parsed as a whole comes back as it was, with no runs or objects.
 */
#include "engine/text/TextMarkup.h"

#include "engine/text/TextStyle.h"

#include <gtest/gtest.h>

namespace {

// Registers a "title" style and fixed image sizes, so that scales can be worked out by hand. The
// coin is 40 by 10, "fill" has no size at all and other names are 8 by 8.
class TextMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextStyleRegistry::resetForTests();
        TextStyleRegistry::instance().registerTextStyle(
            "title", "Arial.ttf", 12, 0xFF0000, -1, false, 0, 0, 0, 0.5f, -1, -1);
        context.lineHeight = 20.0f;
        context.fieldColor = 0x336699;
        context.imageSize = [](const std::string& name) {
            if (name == "fill") {
                return std::pair { 0.0f, 0.0f };
            }
            return name == "coin" ? std::pair { 40.0f, 10.0f } : std::pair { 8.0f, 8.0f };
        };
    }
    void TearDown() override { TextStyleRegistry::resetForTests(); }

    MarkupContext context;
};

TEST_F(TextMarkupTest, ACoinSizedAutoSitsAtItsCharacterScaledToTheLineHeight)
{
    const MarkupResult result = TextMarkup::parse("Gold [{coin:size:auto:vAlign:c}] 5", context);
    // Both spaces around the tag stay, which is why two are left here.
    EXPECT_EQ(result.displayText, "Gold  5");
    ASSERT_EQ(result.objects.size(), 1u);
    const InlineObjectEntry& coin = result.objects[0];
    EXPECT_EQ(coin.imageName, "coin");
    // The five characters of "Gold " come first, so the coin stands before character 5. Its
    // automatic scale is line height over image height, 20 / 10 = 2; the width of 40 plays no
    // part.
    EXPECT_EQ(coin.characterIndex, 5);
    EXPECT_FLOAT_EQ(coin.scale, 2.0f);
    EXPECT_EQ(coin.verticalAlignment, 6);
    EXPECT_EQ(coin.before, 1);
    EXPECT_EQ(coin.color, 0x336699u);
}

TEST_F(TextMarkupTest, AStyledRunCoversItsCharactersOfTheDisplayText)
{
    const MarkupResult result = TextMarkup::parse("[[title:Hello]] world", context);
    EXPECT_EQ(result.displayText, "Hello world");
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].startCharacter, 0);
    EXPECT_EQ(result.runs[0].endCharacter, 5);
    EXPECT_EQ(result.runs[0].styleName, "title");
    EXPECT_NE(result.runs[0].style, nullptr);
}

TEST_F(TextMarkupTest, ObjectTagKeysSetTheEntry)
{
    struct Case {
        const char* markup;
        std::size_t count;
        float scale;
        float x;
        std::uint32_t color;
        std::int32_t index;
        std::uint8_t before;
    };
    // An entry belongs to the character after the tag (before is 1). With no character left, or a
    // newline next, it hangs on the one before instead (before is 0). auto*2 gives 2 * 20 / 10 =
    // 4, auto-10 gives (20 - 10) / 10 = 1, and a scale given after a size replaces it. An unknown
    // key is skipped alone, so x:4 behind it still counts. A two-byte UTF-8 letter is one
    // character.
    for (const Case& c : {
             Case { "a[{star:num:3}]b", 3, 1.0f, 0.0f, 0x336699, 1, 1 },
             Case { "a[{star:num:0}]b", 0, 1.0f, 0.0f, 0, 0, 0 },
             Case { "a[{coin:size:auto*2}]", 1, 4.0f, 0.0f, 0x336699, 0, 0 },
             Case { "a[{coin:size:auto-10}]b", 1, 1.0f, 0.0f, 0x336699, 1, 1 },
             Case { "a[{coin:size:5:scale:3}]b", 1, 3.0f, 0.0f, 0x336699, 1, 1 },
             Case { "ab[{star}]\ncd", 1, 1.0f, 0.0f, 0x336699, 1, 0 },
             Case { "a[{star:bogus:x:4}]b", 1, 1.0f, 4.0f, 0x336699, 1, 1 },
             Case { "a[{star:color:0x00ff00}]b", 1, 1.0f, 0.0f, 0x00FF00, 1, 1 },
             Case { "\xC3\xA4[{star}]b", 1, 1.0f, 0.0f, 0x336699, 1, 1 },
         }) {
        const MarkupResult result = TextMarkup::parse(c.markup, context);
        ASSERT_EQ(result.objects.size(), c.count) << c.markup;
        // A count of zero produces no entry, and back() on an empty vector is undefined.
        if (c.count == 0) {
            continue;
        }
        const InlineObjectEntry& entry = result.objects.back();
        EXPECT_FLOAT_EQ(entry.scale, c.scale) << c.markup;
        EXPECT_FLOAT_EQ(entry.x, c.x) << c.markup;
        EXPECT_EQ(entry.color, c.color) << c.markup;
        EXPECT_EQ(entry.characterIndex, c.index) << c.markup;
        EXPECT_EQ(entry.before, c.before) << c.markup;
    }
}

TEST_F(TextMarkupTest, AConfiguredFieldKeepsItsImagesWhite)
{
    context.configured = true;
    const MarkupResult result = TextMarkup::parse("a[{star}]b", context);
    ASSERT_EQ(result.objects.size(), 1u);
    // Images take the field colour only while the field is not configured; otherwise they are
    // tinted white.
    EXPECT_EQ(result.objects[0].color, 0xFFFFFFu);
}

TEST_F(TextMarkupTest, MalformedMarkupLeavesTheTextUnprocessed)
{
    // One bad tag spoils the whole text: a well-formed [{coin}] or [[title:x]] inside an
    // unfinished or nested tag yields no object or run either.
    for (const char* markup : { "[[title no colon]] x", "[[title:never closed", "a [{star:num:2 b",
             "a [{star [[title:x]] }] b", "a [{star [{coin}] b" }) {
        const MarkupResult result = TextMarkup::parse(markup, context);
        EXPECT_FALSE(result.processed) << markup;
        EXPECT_EQ(result.displayText, markup);
        EXPECT_TRUE(result.objects.empty()) << markup;
        EXPECT_TRUE(result.runs.empty()) << markup;
    }
}

TEST_F(TextMarkupTest, TagsInsideAStringRunStayPlainTextOfTheRun)
{
    const MarkupResult result = TextMarkup::parse("[[title:a[{star}]b]]", context);
    EXPECT_TRUE(result.processed);
    // The inner tag is neither turned into an image nor removed, so its characters count towards
    // the run.
    EXPECT_EQ(result.displayText, "a[{star}]b");
    EXPECT_TRUE(result.objects.empty());
}

TEST_F(TextMarkupTest, OutOfRangeValuesAreIgnored)
{
    struct Case {
        const char* markup;
        float scale;
        float w;
        std::size_t count;
        std::uint32_t color;
    };
    // A refused value leaves the default in place: scale 1, the image's own width of 8, one copy,
    // the field colour. "fill" has height 0, so a size cannot be turned into a scale by division
    // and the scale stays 1.
    for (const Case& c :
        { Case { "[{star:scale:nan}]", 1.0f, 8.0f, 1, 0x336699 },
            Case { "[{star:scale:1e30}]", 1.0f, 8.0f, 1, 0x336699 }, Case { "[{star:w:-5}]", 1.0f, 8.0f, 1, 0x336699 },
            Case { "[{star:w:inf}]", 1.0f, 8.0f, 1, 0x336699 }, Case { "[{star:num:100000}]", 1.0f, 8.0f, 1, 0x336699 },
            Case { "[{star:color:0x12zz}]", 1.0f, 8.0f, 1, 0x336699 },
            Case { "[{fill:size:4}]", 1.0f, 0.0f, 1, 0x336699 } }) {
        const MarkupResult result = TextMarkup::parse(c.markup, context);
        ASSERT_EQ(result.objects.size(), c.count) << c.markup;
        EXPECT_FLOAT_EQ(result.objects[0].scale, c.scale) << c.markup;
        EXPECT_FLOAT_EQ(result.objects[0].w, c.w) << c.markup;
        EXPECT_EQ(result.objects[0].color, c.color) << c.markup;
    }
}

TEST_F(TextMarkupTest, EmptyMarkersAreRefused)
{
    TagDelimiters markers { "<", ">" };
    EXPECT_FALSE(markers.set("", ">"));
    EXPECT_EQ(markers.open, "<");
    // Nine characters are accepted but cut to seven, while an empty marker is refused and the old
    // one kept.
    EXPECT_TRUE(markers.set("123456789", "x"));
    EXPECT_EQ(markers.open, "1234567");
    // Clearing the member directly goes past the check in set. parse has to cope by itself, since
    // an empty string is found at every position of a text.
    context.objectTags.open.clear();
    const MarkupResult result = TextMarkup::parse("a [{b}] c", context);
    EXPECT_FALSE(result.processed);
    EXPECT_EQ(result.displayText, "a [{b}] c");
}

TEST_F(TextMarkupTest, OtherMarkersReplaceTheDefaults)
{
    context.stringTags = { "<", ">" };
    const MarkupResult result = TextMarkup::parse("x <title:y> [[z]]", context);
    // Once the markers are replaced, the default brackets are ordinary text.
    EXPECT_EQ(result.displayText, "x y [[z]]");
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].startCharacter, 2);
}

} // namespace
