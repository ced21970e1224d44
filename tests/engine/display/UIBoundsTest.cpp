/*
 * Checks how UIBounds turns the stage size and the inset fractions into a usable rectangle. Tests
 * either write the stage size straight into the global metrics and call publishInsetRect, or send
 * a pending size through the screen update with the hooks installed. Both the metrics and the
 * shared bounds are global, so the fixture restores the one and resets the other. Other tests use
 * a local UIBounds or Rectangle to check clamping, scale and anchors by themselves.
 */
#include "engine/display/UIBounds.h"

#include "engine/graphics/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class UIBoundsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The metrics are kept as a copy, which TearDown writes back through the reference that
        // screenMetrics returns.
        saved_ = screenMetrics();
        corvane::resetUIBoundsForTests();
    }
    void TearDown() override
    {
        screenMetrics() = saved_;
        corvane::resetUIBoundsForTests();
    }
    // Changes the metrics only. The bounds keep their old rectangle until publishInsetRect is
    // called.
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
    // Insets are fractions of the stage: 0.05 * 1000 = 50 on either side leaves 900 of the width.
    // The bottom inset of 0.02 * 500 = 10 moves y and leaves 490 of the height.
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
    // 800 / 500 is exactly the limit, which belongs to the wide side. The 480 x 320 screen above
    // has 1.5 and does not.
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
    // Half the size is added to the corner: 10 + 50 = 60 and 20 + 25 = 45.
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
    // The mode says which point of the 4 x 2 rectangle lies at (10, 12), with y growing upwards.
    // Modes 0 and 1 subtract the height, modes 1 and 3 subtract the width, and mode 4 subtracts
    // half of both, giving (8, 11).
    const Case cases[] = { { 0, 10, 10 }, { 1, 6, 10 }, { 2, 10, 12 }, { 3, 6, 12 }, { 4, 8, 11 } };
    for (const Case& c : cases) {
        corvane::Rectangle rect(10.0f, 12.0f, 4.0f, 2.0f);
        rect.anchorMode = c.mode;
        EXPECT_FLOAT_EQ(rect.lowerLeftX(), c.x) << c.mode;
        EXPECT_FLOAT_EQ(rect.lowerLeftY(), c.y) << c.mode;
    }
}

TEST_F(UIBoundsTest, ScalesWithoutAUsableInverseAreRefused)
{
    const float refused[] = { 0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN() };
    for (float value : refused) {
        corvane::UIBounds bounds;
        // Starting from 2 shows that a refused value leaves the earlier scale and its inverse in
        // place, and does not put back the default of 1.
        bounds.setScale(2.0f);
        bounds.setScale(value);
        EXPECT_FLOAT_EQ(bounds.scale, 2.0f) << value;
        EXPECT_FLOAT_EQ(bounds.inverseScale, 0.5f) << value;
    }
}

TEST_F(UIBoundsTest, AnEmptyRectangleHasAspectRatioZero)
{
    screen(0.0f, 0.0f);
    corvane::UIBounds bounds;
    // A height of 0 must give 0 here, since a plain floating-point 0 / 0 would be NaN.
    EXPECT_FLOAT_EQ(bounds.getAspectRatio(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getScreenAspectRatio(), 0.0f);
    EXPECT_FALSE(bounds.isWideScreen());
}

TEST_F(UIBoundsTest, InsetsAreClampedSoTheUsableAreaIsNeverNegative)
{
    struct Case {
        float left, right, bottom, top;
        float x, y, width, height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On a 100 x 100 stage the left inset is served first: 0.7 takes 70 and the right one gets
    // only the 30 that remain, not 60. Negative and NaN insets count as 0, and a top inset of 2 is
    // held to the full height.
    const Case cases[] = {
        { 0.7f, 0.6f, 0.0f, 0.0f, 70.0f, 0.0f, 0.0f, 100.0f },
        { -0.5f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 100.0f, 0.0f },
        { nan, 0.1f, 0.5f, nan, 0.0f, 50.0f, 90.0f, 50.0f },
    };
    for (const Case& c : cases) {
        screen(100.0f, 100.0f);
        corvane::UIBounds bounds;
        bounds.leftInset = c.left;
        bounds.rightInset = c.right;
        bounds.bottomInset = c.bottom;
        bounds.topInset = c.top;
        bounds.publishInsetRect();
        EXPECT_NEAR(bounds.x, c.x, 1e-3f);
        EXPECT_NEAR(bounds.y, c.y, 1e-3f);
        EXPECT_NEAR(bounds.width, c.width, 1e-3f);
        EXPECT_NEAR(bounds.height, c.height, 1e-3f);
    }
}

TEST_F(UIBoundsTest, TheScreenUpdateSizesUnsetBoundsAndPublishesTheInsets)
{
    resetScreenMetricsForTests();
    corvane::installUIBoundsHooks();
    corvane::uiBounds().leftInset = 0.1f;
    setPendingScreenSize(960, 640);
    applyPendingScreenSize();
    const ScreenMetrics& m = screenMetrics();
    // The expected values come from the stage size in the metrics, not from the 960 x 640 passed
    // in, because the update may give the stage another size.
    EXPECT_NEAR(corvane::uiBounds().x, 0.1f * m.stageWidth, 1e-3f);
    EXPECT_NEAR(corvane::uiBounds().width, 0.9f * m.stageWidth, 1e-3f);
    EXPECT_NEAR(corvane::uiBounds().height, m.stageHeight, 1e-3f);
    resetScreenMetricsForTests();
}

// The view is made, and the screen measured, before the application installs the hooks: the
// usable area is published when they arrive, not left empty until the next resize.
TEST_F(UIBoundsTest, HooksInstalledAfterTheFirstScreenUpdatePublishTheScreenAlreadyMeasured)
{
    resetScreenMetricsForTests();
    // Empty hooks make sure that the screen update below has nobody to tell, so the shared bounds
    // stay at width 0 until the real hooks arrive.
    setScreenMetricsHooks(ScreenMetricsHooks {});
    setPendingScreenSize(1024, 768);
    applyPendingScreenSize();
    ASSERT_FLOAT_EQ(corvane::uiBounds().getWidth(), 0.0f);
    corvane::installUIBoundsHooks();
    const ScreenMetrics& m = screenMetrics();
    EXPECT_FLOAT_EQ(corvane::uiBounds().getWidth(), m.stageWidth);
    EXPECT_FLOAT_EQ(corvane::uiBounds().getHeight(), m.stageHeight);
    EXPECT_GT(m.stageWidth, 0.0f);
    resetScreenMetricsForTests();
}

TEST_F(UIBoundsTest, BeforeTheFirstScreenUpdateInstallingTheHooksLeavesTheAreaEmpty)
{
    resetScreenMetricsForTests();
    corvane::installUIBoundsHooks();
    EXPECT_FLOAT_EQ(corvane::uiBounds().getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(corvane::uiBounds().getHeight(), 0.0f);
    resetScreenMetricsForTests();
}

TEST_F(UIBoundsTest, SizingFromTheStageKeepsASizeAlreadySet)
{
    corvane::UIBounds bounds;
    bounds.initSize(480.0f, 320.0f);
    EXPECT_FLOAT_EQ(bounds.width, 480.0f);
    // Only an unset size is filled in, so the second call must change neither side.
    bounds.initSize(100.0f, 100.0f);
    EXPECT_FLOAT_EQ(bounds.width, 480.0f);
    EXPECT_FLOAT_EQ(bounds.height, 320.0f);
}

} // namespace
