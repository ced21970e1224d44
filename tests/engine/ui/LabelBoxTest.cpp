/*
 * Checks how a label box arranges its text, icon and background, and how it limits formatted text.
 * Most expected sizes are worked out from the label's own measured text, so they do not depend on
 * glyph sizes. setText() lays the box out by itself, whereas after changing a field such as
 * minWidth the tests call updateLayout() before reading the result.
 */
#include "engine/ui/LabelBox.h"

#include "engine/core/Object.h"
#include "engine/core/StringUtils.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds on the font fixture because the layout needs measurable text, and borrows only the static
// reset of UIFixture.
class LabelBoxTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UIFixture::reset();
        FontSlots::resetForTests();
        box = std::make_unique<LabelBox>();
    }
    void TearDown() override
    {
        // The box goes first and the deletions it queued run next, while the UI and font state
        // they may use is still in place.
        box.reset();
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
    float textWidth() const { return box->label()->getTextWidth(false); }
    float textHeight() const { return box->label()->getTextHeight(false); }
    std::unique_ptr<LabelBox> box;
};

TEST_F(LabelBoxTest, TheBoxGrowsWithItsTextAndPaddings)
{
    box->setText("OK");
    ASSERT_GT(textWidth(), 0.0f);
    EXPECT_FLOAT_EQ(box->width, textWidth() + 10.0f);
    // The 10 is the padding of 5 at top and bottom. One line spacing is taken off because the
    // measured height includes it after the last line.
    EXPECT_FLOAT_EQ(box->height, textHeight() + 10.0f - box->label()->lineSpacing);
    EXPECT_FLOAT_EQ(box->background()->width, box->width);
    EXPECT_FLOAT_EQ(box->label()->x, 5.0f);
    EXPECT_FLOAT_EQ(box->label()->y, 5.0f);
    box->minWidth = 80.0f;
    box->updateLayout();
    EXPECT_FLOAT_EQ(box->width, 80.0f);
}

// A wrapped label counts with its own width of 100, so the box is 100 + 10 = 110 wide even if the
// longest line is shorter. forceTextWidth switches to the measured text.
TEST_F(LabelBoxTest, AWrappedLabelIsMeasuredByItsOwnWidth)
{
    box->setText("several words that cannot fit on one line of a hundred");
    ASSERT_GE(box->label()->layout().lines.size(), 2U);
    EXPECT_FLOAT_EQ(box->width, 110.0f);
    box->forceTextWidth = true;
    box->updateLayout();
    EXPECT_FLOAT_EQ(box->width, textWidth() + 10.0f);
}

TEST_F(LabelBoxTest, AnIconAddsItsWidthAndGapOnItsSide)
{
    box->setText("OK");
    box->icon()->setWidth(20.0f);
    box->icon()->setHeight(8.0f);
    box->updateLayout();
    // The 35 is made up of left padding 5, icon 20, gap 5 and right padding 5. The label therefore
    // starts at 5 + 20 + 5 = 30.
    EXPECT_FLOAT_EQ(box->width, textWidth() + 35.0f);
    EXPECT_FLOAT_EQ(box->icon()->x, 5.0f);
    EXPECT_FLOAT_EQ(box->label()->x, 30.0f);
    // The icon's top sits at the text's top.
    EXPECT_FLOAT_EQ(box->icon()->y + 8.0f, box->label()->y + textHeight());
    box->iconSide = LabelBox::alignRight;
    box->iconVAlign = LabelBox::alignCentre;
    box->updateLayout();
    EXPECT_FLOAT_EQ(box->label()->x, 5.0f);
    EXPECT_FLOAT_EQ(box->icon()->x, 5.0f + textWidth() + 5.0f);
    // Compares the middles: 4 is half of the icon's height of 8.
    EXPECT_FLOAT_EQ(box->icon()->y + 4.0f, box->label()->y + textHeight() / 2.0f);
}

// A value of -1 means not given. One value fills all sides; with two, the first goes to left and
// right and the second to top and bottom, so (4, 2) gives top 2 and right 4. Four run top, right,
// bottom, left.
TEST_F(LabelBoxTest, PaddingTakesOneTwoOrFourValues)
{
    struct Case {
        float a, b, c, d;
        float top, right, bottom, left;
    };
    const Case cases[] = {
        { 3, -1, -1, -1, 3, 3, 3, 3 },
        { 4, 2, -1, -1, 2, 4, 2, 4 },
        { 1, 2, 3, 4, 1, 2, 3, 4 },
    };
    for (const Case& c : cases) {
        box->setPadding(c.a, c.b, c.c, c.d);
        EXPECT_FLOAT_EQ(box->paddingTop, c.top) << c.a << c.b;
        EXPECT_FLOAT_EQ(box->paddingRight, c.right) << c.a << c.b;
        EXPECT_FLOAT_EQ(box->paddingBottom, c.bottom) << c.a << c.b;
        EXPECT_FLOAT_EQ(box->paddingLeft, c.left) << c.a << c.b;
    }
}

// The minimum height stretches the box to 100. Code 1 puts the text 5 above y 0, code 0 leaves 5
// between the text and y 100, and code 6 splits the free space evenly.
TEST_F(LabelBoxTest, LabelVerticalAlignmentsPlaceTheText)
{
    box->setText("OK");
    box->minHeight = 100.0f;
    struct Case {
        std::int32_t code;
        float expected;
    };
    const float th = textHeight();
    const Case cases[] = { { 0, 100.0f - 5.0f - th }, { 6, (100.0f - th) / 2.0f }, { 1, 5.0f } };
    for (const Case& c : cases) {
        box->labelVAlign = c.code;
        box->updateLayout();
        EXPECT_FLOAT_EQ(box->label()->y, c.expected) << c.code;
    }
}

// With autoSize off the background sets the size: 200 less 5 on each side leaves 190 for the
// label. Centring does not move the label, because it already fills that space.
TEST_F(LabelBoxTest, AFixedBoxFitsTheLabelBetweenItsPaddings)
{
    box->autoSize = false;
    box->background()->setWidth(200.0f);
    box->background()->setHeight(40.0f);
    box->setText("OK");
    EXPECT_FLOAT_EQ(box->label()->width, 190.0f);
    EXPECT_FLOAT_EQ(box->width, 200.0f);
    box->label()->alignment = LabelBox::alignCentre;
    box->updateLayout();
    EXPECT_FLOAT_EQ(box->label()->x, 5.0f);
}

TEST_F(LabelBoxTest, AFormattedTextShowsItsPercentSignsUnchanged)
{
    box->setTextFormat("%d%%", 50);
    EXPECT_EQ(box->label()->getText(), "50%");
    // The argument must not be formatted a second time: printf rules would read the "% s" inside
    // it as a conversion.
    box->setTextFormat("%s", "100% sure");
    EXPECT_EQ(box->label()->getText(), "100% sure");
}

// A character that would cross byte 2047 is dropped whole. After 2046 bytes a two-byte character
// would end at 2048, so 2046 remain; after 2045 it ends at 2047 and stays. The three-byte and
// four-byte cases test the same edge.
TEST_F(LabelBoxTest, ALongFormattedTextKeeps2047BytesCutAtACharacterBoundary)
{
    struct Case {
        std::size_t fillerBytes; // ASCII bytes before the character
        const char* character;
        std::size_t shownBytes;
    };
    const std::vector<Case> cases = {
        { 3000, "", 2047 },
        { 2046, "\xC3\xA9", 2046 },
        { 2045, "\xC3\xA9", 2047 },
        { 2045, "\xE2\x82\xAC", 2045 },
        { 2044, "\xE2\x82\xAC", 2047 },
        { 2044, "\xF0\x9F\x98\x80", 2044 },
        { 2043, "\xF0\x9F\x98\x80", 2047 },
        // Past the 1023 bytes of the general formatter, so the box's own limit shows.
        { 1022, "\xC3\xA9", 1024 + 10 },
    };
    // With several languages the field keeps non-ASCII characters as they are.
    setAvailableLanguageCountQuery([] { return 2; });
    for (const Case& c : cases) {
        // The ten trailing bytes push the cases near the limit past it, such as 2043 + 4 + 10 =
        // 2057. The 1022 case totals 1034 and is shown whole.
        const std::string text = std::string(c.fillerBytes, 'x') + c.character + std::string(10, 'y');
        box->setTextFormat("%s", text.c_str());
        EXPECT_EQ(box->label()->getText(), text.substr(0, c.shownBytes)) << c.fillerBytes << " bytes before";
    }
    // The query is global, so it is cleared here to keep the two languages from reaching later
    // tests.
    setAvailableLanguageCountQuery(nullptr);
}

} // namespace
