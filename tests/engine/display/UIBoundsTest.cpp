#include "engine/display/UIBounds.h"

#include "engine/graphics/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace {

class UIBoundsTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = screenMetrics();
        corvane::resetUIBoundsForTests();
    }
    void TearDown() override
    {
        screenMetrics() = saved_;
        corvane::resetUIBoundsForTests();
    }
    void screen(float w, float h)
    {
        screenMetrics().stageWidth = w;
        screenMetrics().stageHeight = h;
    }
    ScreenMetrics saved_;
};

TEST_F(UIBoundsTest, NoSafeAreaOnTheDefaultScreen)
{
    screen(480.0f, 320.0f);
    corvane::UIBounds& bounds = corvane::uiBounds();
    bounds.publishInsetRect();
    EXPECT_FLOAT_EQ(bounds.getLeft(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getTop(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getWidth(), 480.0f);
    EXPECT_FLOAT_EQ(bounds.getHeight(), 320.0f);
    EXPECT_FLOAT_EQ(bounds.getRightMargin(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getBottomMargin(), 0.0f);
    EXPECT_FALSE(bounds.isWideScreen());
}

TEST_F(UIBoundsTest, InsetsShrinkTheUsableArea)
{
    screen(1000.0f, 500.0f);
    corvane::UIBounds& bounds = corvane::uiBounds();
    bounds.leftInset = 0.05f;
    bounds.rightInset = 0.05f;
    bounds.bottomInset = 0.02f;
    bounds.publishInsetRect();
    EXPECT_FLOAT_EQ(bounds.x, 50.0f);
    EXPECT_FLOAT_EQ(bounds.y, 10.0f);
    EXPECT_FLOAT_EQ(bounds.width, 900.0f);
    EXPECT_FLOAT_EQ(bounds.height, 490.0f);
    EXPECT_FLOAT_EQ(bounds.getBottomMargin(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.savedRect.width, 900.0f);
    const std::array<float, 2> corner = bounds.toLocal(bounds.x, bounds.y);
    EXPECT_FLOAT_EQ(corner[0], 0.0f);
    EXPECT_FLOAT_EQ(corner[1], 0.0f);
}

TEST_F(UIBoundsTest, WideScreenStartsAtExactlyOnePointSix)
{
    screen(800.0f, 500.0f);
    corvane::uiBounds().publishInsetRect();
    EXPECT_TRUE(corvane::uiBounds().isWideScreen());
}

TEST_F(UIBoundsTest, ASquareScreenIsLandscape)
{
    screen(400.0f, 400.0f);
    EXPECT_TRUE(corvane::uiBounds().isScreenLandscape());
    EXPECT_FALSE(corvane::uiBounds().isScreenPortrait());
}

TEST_F(UIBoundsTest, CentreOfARectangle)
{
    corvane::UIBounds bounds;
    bounds.x = 10.0f;
    bounds.y = 20.0f;
    bounds.width = 100.0f;
    bounds.height = 50.0f;
    const std::array<float, 2> centre = bounds.getCenter();
    EXPECT_FLOAT_EQ(centre[0], 60.0f);
    EXPECT_FLOAT_EQ(centre[1], 45.0f);
    bounds.setScale(0.0f);
    EXPECT_FLOAT_EQ(bounds.inverseScale, 1.0f);
}

TEST_F(UIBoundsTest, LowerLeftCornerByAnchorMode)
{
    struct Case {
        int mode;
        float x, y;
    };
    const Case cases[] = { { 0, 10, 10 }, { 1, 6, 10 }, { 2, 10, 12 }, { 3, 6, 12 }, { 4, 8, 11 } };
    for (const Case& c : cases) {
        corvane::Rectangle rect(10.0f, 12.0f, 4.0f, 2.0f);
        rect.anchorMode = c.mode;
        EXPECT_FLOAT_EQ(rect.lowerLeftX(), c.x) << c.mode;
        EXPECT_FLOAT_EQ(rect.lowerLeftY(), c.y) << c.mode;
    }
}

} // namespace
