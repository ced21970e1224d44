/*
 * Checks how layout strings such as "0.5,10" become UI units or plain numbers. Tables of property,
 * text and document version run through evaluateLayoutValue, on a plain screen and on one with
 * insets, and further cases measure against a parent. Variable substitution and the reading of a
 * leading number are also tested on their own. The document version and the variables sit behind
 * global accessors, so a test writes them before the evaluation that depends on them.
 */
#include "engine/ui/UILayoutValue.h"

#include "UIFixture.h"
#include "engine/ui/UIComponent.h"

#include <cmath>
#include <string>

namespace {

using UILayoutValueTest = UIFixture;

struct ValueCase {
    std::int32_t property;
    const char* text;
    std::int32_t version;
    float expected;
};

void expectValues(const ValueCase* begin, const ValueCase* end)
{
    for (const ValueCase* c = begin; c != end; ++c) {
        // The version is global and outlives the call, so it is rewritten for each row; a version
        // 2 left in place would change the comma terms of a following version 1 row.
        documentVersion() = c->version;
        EXPECT_NEAR(evaluateLayoutValue(c->property, c->text, nullptr), c->expected, 1e-3f)
            << "property " << c->property << " \"" << c->text << "\" version " << c->version;
    }
}

TEST_F(UILayoutValueTest, FractionsAxesAndCommaTermsOnAPlainScreen)
{
    screen(480.0f, 320.0f);
    using namespace UIProperty;
    // A decimal point makes a fraction: x "1.0" is 480 while "1" is one unit. For width a bare "1"
    // fills the axis, yet "2" is 2 units. A single comma term counts in full in version 2 (240 +
    // 10 = 250) and by half in version 1 (240 + 5 = 245). With two terms version 2 gives 240 + 20
    // = 260, version 1 gives 240 + 5 + 20 = 265.
    const ValueCase cases[] = {
        { x, "0.5", 1, 240.0f },
        { x, "1", 1, 1.0f },
        { x, "1.0", 1, 480.0f },
        { x, "-12", 1, -12.0f },
        { width, "1", 1, 480.0f },
        { width, "2", 1, 2.0f },
        { width, "2.0", 1, 960.0f },
        { width, "0", 1, 0.0f },
        { y, "0.5", 1, 160.0f },
        { y, "0.5w", 1, 240.0f },
        { x, "0.5h", 1, 160.0f },
        { height, "0.25W", 1, 120.0f },
        { x, "0.5,10", 2, 250.0f },
        { x, "0.5,10", 1, 245.0f },
        { x, "0.5,10,20", 2, 260.0f },
        { x, "0.5,10,20", 1, 265.0f },
        { x, "30,10", 2, 40.0f },
        { x, "", 1, 0.0f },
        { x, "abc", 1, 0.0f },
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST_F(UILayoutValueTest, EdgeLettersMeasureFromTheInsetsAndTheMargins)
{
    // 480 x 320 with 24 points left and right, 32 below and 16 above: usable 432 x 272.
    screen(480.0f, 320.0f, 0.05f, 0.05f, 0.1f, 0.05f);
    using namespace UIProperty;
    // Plain fractions take the usable span: 0.5 x 432 = 216. Edge letters reach out over the
    // insets, so "1.0lr" is 432 + 24 + 24 = 480 and "0l" is -24; an added "o" turns the sign, so
    // "1.0ro" is 432 - 24 = 408. With "g" the whole screen counts: 0.5 x 480 = 240.
    const ValueCase cases[] = {
        { x, "0.5", 1, 216.0f },
        { x, "0l", 1, -24.0f },
        { x, "0lo", 1, 24.0f },
        { width, "1.0lr", 1, 480.0f },
        { x, "1.0ro", 1, 408.0f },
        { x, "0.5g", 1, 240.0f },
        { width, "0.5G", 1, 240.0f },
        { y, "0b", 1, -32.0f },
        { height, "1.0bt", 1, 320.0f },
        { y, "1.0to", 1, 256.0f },
        { y, "0.5g", 1, 160.0f },
        // The other axis' edge letters mean nothing once the axis is chosen.
        { x, "0b", 1, 0.0f },
        { y, "0.5wl", 1, 216.0f - 24.0f },
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST_F(UILayoutValueTest, PMeasuresAgainstTheParentOnlyWhenThereIsOne)
{
    screen(480.0f, 320.0f);
    UIComponent parent;
    parent.setSize(300.0f, 100.0f);
    auto* child = new UIComponent();
    parent.addChild(child);
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::x, "0.5p", child), 150.0f);
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::height, "1p", child), 100.0f);
    // The parent wins over "g": 0.5 x 300, not 0.5 x 480.
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::x, "0.5gp", child), 150.0f);
    UIComponent alone;
    // Without a parent the "p" falls back to the screen, 0.5 x 480, just as with no component at
    // all.
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::x, "0.5p", &alone), 240.0f);
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::x, "0.5p", nullptr), 240.0f);
}

TEST_F(UILayoutValueTest, OtherPropertiesReadOnlyVariablesAndALeadingNumber)
{
    screen(480.0f, 320.0f);
    using namespace UIProperty;
    globalUiVariables()["fade"] = "0.4";
    // No screen scaling happens here: "1" stays 1 and the "w" after 0.5 is ignored. Even
    // objectType keeps its fraction, so a caller that needs an integer must convert it.
    const ValueCase cases[] = {
        { alpha, "0.5", 1, 0.5f },
        { alpha, "1", 1, 1.0f },
        { alpha, "fade", 1, 0.4f },
        { scaleX, "2", 1, 2.0f },
        { rotation, "45.5deg", 1, 45.5f },
        { rotation, "0.5w", 1, 0.5f },
        { objectType, "3.9", 1, 3.9f },
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST_F(UILayoutValueTest, VariablesReplaceTheWholeTextOrEachCommaPiece)
{
    screen(480.0f, 320.0f);
    globalUiVariables()["half"] = "0.5";
    globalUiVariables()["pad"] = "10";
    struct Case {
        const char* text;
        const char* substituted;
    };
    // Only a whole piece between commas matches a name, so "halfpad" stays. An empty leading piece
    // vanishes with its comma, while a trailing comma is kept.
    const Case cases[] = {
        { "half", "0.5" },
        { "half,pad", "0.5,10" },
        { "half,7,pad", "0.5,7,10" },
        { "halfpad", "halfpad" },
        { ",pad", "10" },
        { "pad,", "10," },
    };
    for (const Case& c : cases)
        EXPECT_EQ(substituteUiVariables(c.text), c.substituted) << c.text;
    // Version 2 adds the substituted 10 in full; version 1 would give 245.
    documentVersion() = 2;
    EXPECT_FLOAT_EQ(evaluateLayoutValue(UIProperty::x, "half,pad", nullptr), 250.0f);
}

TEST_F(UILayoutValueTest, WithoutVariablesTheTextIsKept)
{
    EXPECT_EQ(substituteUiVariables("a,b"), "a,b");
}

TEST_F(UILayoutValueTest, LeadingNumbers)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Reading stops at the first character that cannot continue the number, a second point or an
    // exponent included, and text without digits gives 0.
    const Case cases[] = {
        { "", 0.0 },
        { "abc", 0.0 },
        { "12abc", 12.0 },
        { "-3.5x", -3.5 },
        { ".", 0.0 },
        { "-", 0.0 },
        { ".5", 0.5 },
        { "1.2.3", 1.2 },
        { "+4", 4.0 },
        { " 7", 7.0 },
        { "1e5", 1.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(readLeadingNumber(c.text), c.expected) << c.text;
    // 400 nines exceed the range of a double; the result is infinity, not an exception or a
    // clamped value.
    EXPECT_TRUE(std::isinf(readLeadingNumber(std::string(400, '9'))));
}

} // namespace
