#include "engine/ui/UITweenParsers.h"

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UILayoutValue.h"

#include <cmath>

namespace {

using UITweenParsersTest = UIFixture;

TEST_F(UITweenParsersTest, EasingNames)
{
    struct Case {
        const char* text;
        std::int32_t code;
    };
    const Case cases[] = { { "ri", 1 }, { "RO", 2 }, { "rio", 3 }, { "si", 4 }, { "SO", 5 }, { "sio", 6 },
        { "boi", 16 }, { "boo", 17 }, { "boio", 18 }, { "bai", 19 }, { "bao", 20 }, { "baio", 21 }, { "bxx", 2 },
        { "rocket", 2 }, { "s", 2 }, { "7", 7 }, { "22", 22 }, { "23", 2 }, { "40", 2 }, { "-3", 2 }, { "linear", 0 },
        { "", 0 }, { "99999999999999", 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(parseEasingName(c.text), c.code) << c.text;
}

TEST_F(UITweenParsersTest, TransitionPiecesGiveRestTimingAndFrom)
{
    screen(480.0f, 320.0f);
    struct Case {
        std::int32_t property;
        const char* text;
        float rest, from, duration, delay;
        std::int32_t easing;
    };
    const Case cases[] = {
        { UIProperty::alpha, "1{0", 1.0f, 0.0f, 0.25f, 0.0f, 2 },
        { UIProperty::x, "0{0.3,SO,0.1{-0.5", 0.0f, -240.0f, 0.3f, 0.1f, 5 },
        { UIProperty::x, "10{0.5{0.5", 10.0f, 240.0f, 0.5f, 0.0f, 2 },
        { UIProperty::y, "5{1,ri,0.2,9{0", 5.0f, 0.0f, 1.0f, 0.2f, 1 },
        { UIProperty::scaleX, "1{0{5{9", 1.0f, 0.0f, 0.25f, 0.0f, 2 },
        { UIProperty::objectType, "3.7{1.2", 3.0f, 1.0f, 0.25f, 0.0f, 2 },
    };
    for (const Case& c : cases) {
        UIComponent component;
        float field = 0.0f;
        const float rest = parseTweenX(c.property, c.text, &component, &field);
        EXPECT_NEAR(rest, c.rest, 1e-4f) << c.text;
        ASSERT_EQ(component.transitions.size(), 1u) << c.text;
        const DisplayObject::Transition& t = component.transitions.front();
        EXPECT_EQ(t.property, c.property) << c.text;
        EXPECT_NEAR(t.startValue, c.from, 1e-4f) << c.text;
        EXPECT_NEAR(t.endValue, c.rest, 1e-4f) << c.text;
        EXPECT_NEAR(t.difference, c.rest - c.from, 1e-4f) << c.text;
        EXPECT_FLOAT_EQ(t.duration, c.duration) << c.text;
        EXPECT_FLOAT_EQ(t.delay, c.delay) << c.text;
        EXPECT_EQ(t.easing, c.easing) << c.text;
        EXPECT_EQ(t.field, &field) << c.text;
    }
}

TEST_F(UITweenParsersTest, EachPropertyKeepsOneTransition)
{
    UIComponent component;
    parseTweenAlpha(UIProperty::alpha, "1{0", &component, &component.alpha);
    parseTweenAlpha(UIProperty::alpha, "0.5{0.1", &component, &component.alpha);
    parseTweenScaleX(UIProperty::scaleX, "1{0", &component, &component.scaleX);
    ASSERT_EQ(component.transitions.size(), 2u);
    EXPECT_FLOAT_EQ(component.transitions[0].endValue, 0.5f);
    EXPECT_EQ(component.transitions[1].property, UIProperty::scaleX);
}

TEST_F(UITweenParsersTest, WithoutAComponentOrABraceTheTextIsAPlainValue)
{
    screen(480.0f, 320.0f);
    float field = 0.0f;
    EXPECT_FLOAT_EQ(parseTweenX(UIProperty::x, "0.5{0", nullptr, &field), 240.0f);
    UIComponent component;
    EXPECT_FLOAT_EQ(parseTweenY(UIProperty::y, "0.5", &component, &field), 160.0f);
    EXPECT_TRUE(component.transitions.empty());
}

TEST_F(UITweenParsersTest, ANumberThatIsNotFiniteRecordsNothing)
{
    UIComponent component;
    const std::string huge(400, '9');
    EXPECT_TRUE(std::isnan(parseTweenWidth(UIProperty::width, huge + "{0", &component, &component.width)));
    EXPECT_TRUE(std::isnan(parseTweenHeight(UIProperty::height, "1{" + huge + "{0", &component, &component.height)));
    EXPECT_TRUE(component.transitions.empty());
}

TEST_F(UITweenParsersTest, ShowingPlaysTheTransitionFromItsFromValue)
{
    UIComponent component;
    component.setAlpha(parseTweenAlpha(UIProperty::alpha, "1{0", &component, &component.alpha));
    EXPECT_FLOAT_EQ(component.alpha, 1.0f);
    component.playHideTransition(0.0f);
    component.finishTransitions();
    component.playShowTransition(0.0f);
    EXPECT_FLOAT_EQ(component.alpha, 0.0f);
    // Halfway it is on its way; a step past the duration it has arrived.
    const int steps = static_cast<int>(std::lround(0.25f / frameTime()));
    for (int i = 0; i < steps / 2; ++i)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    EXPECT_GT(component.alpha, 0.1f);
    EXPECT_LT(component.alpha, 0.99f);
    for (int i = steps / 2; i < steps + 2; ++i)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    EXPECT_NEAR(component.alpha, 1.0f, 1e-4f);
}

TEST_F(UITweenParsersTest, NineSliceInsetsFromOneOrTwoValues)
{
    UIComponent component;
    component.setSize(200.0f, 100.0f);
    struct Case {
        const char* h;
        const char* v;
        std::array<float, 4> insets;
    };
    const Case cases[] = {
        { "0.25", "", { 50.0f, 50.0f, 0.0f, 0.0f } },
        { "10, 20", "5", { 10.0f, 20.0f, 5.0f, 5.0f } },
        { "1", "0.5,2", { 1.0f, 1.0f, 50.0f, 2.0f } },
        { "", "", { 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseNineSliceInsets(c.h, c.v, &component), c.insets) << c.h << " / " << c.v;
    EXPECT_EQ(parseNineSliceInsets("0.5", "0.5", nullptr), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 0.0f }));
}

} // namespace
