/*
 * Checks the border an object draws around itself, which is a Sprite added as its child. Colour,
 * alpha and width are stored on the object, so they can be set before the sprite exists, and later
 * changes go to the sprite already there. Disabling the border removes the child.
 */
#include "DisplayTestFixture.h"
#include "engine/display/Sprite.h"

namespace {

using DisplayObjectBorderTest = DisplayTest;

TEST_F(DisplayObjectBorderTest, AnEnabledBorderIsASolidFrameInTheStoredColourAndWidth)
{
    DisplayObject panel;
    panel.setWidth(40);
    panel.setHeight(20);
    panel.setBorderColor(0x336699, 0.5f);
    panel.setBorderWidth(3);
    // The size, colour and width were set while there was no sprite, so enabling has to copy the
    // stored values into the new one.
    panel.setBorderEnabled(true);
    Sprite* border = panel.getBorder();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getParent(), &panel);
    EXPECT_TRUE(border->solidColor);
    EXPECT_TRUE(border->isBorderOnly());
    // The one width is used as the inset on each of the four sides.
    EXPECT_EQ(border->insets(), (std::array<float, 4> { 3, 3, 3, 3 }));
    EXPECT_EQ(border->getColor(), 0x336699);
    EXPECT_FLOAT_EQ(border->alpha, 0.5f);
    EXPECT_FLOAT_EQ(border->width, 40.0f);
    EXPECT_FLOAT_EQ(border->height, 20.0f);
}

TEST_F(DisplayObjectBorderTest, ADefaultBorderIsOpaqueWhiteOnePointWide)
{
    DisplayObject panel;
    panel.setBorderEnabled(true);
    ASSERT_NE(panel.getBorder(), nullptr);
    EXPECT_EQ(panel.getBorder()->getColor(), 0xFFFFFF);
    EXPECT_FLOAT_EQ(panel.getBorder()->alpha, 1.0f);
    EXPECT_EQ(panel.getBorder()->insets()[0], 1.0f);
}

TEST_F(DisplayObjectBorderTest, TheBorderFollowsTheObjectsSizeAndSettings)
{
    DisplayObject panel;
    panel.setBorder(0x102030, 1.0f, 2.0f);
    Sprite* border = panel.getBorder();
    ASSERT_NE(border, nullptr);
    panel.setWidth(50);
    panel.setHeight(30);
    panel.updateBorderSize();
    EXPECT_FLOAT_EQ(border->width, 50.0f);
    EXPECT_FLOAT_EQ(border->height, 30.0f);
    // The border is already enabled, so the new width must reach the live sprite without switching
    // it off and on.
    panel.setBorderWidth(5);
    EXPECT_EQ(border->insets()[1], 5.0f);
    panel.setBorderColor(0xABCDEF, 0.25f);
    EXPECT_EQ(border->getColor(), 0xABCDEF);
    // Setting it again reuses the same sprite.
    panel.setBorder(0x000000, 1.0f, 1.0f);
    EXPECT_EQ(panel.getBorder(), border);
    // A second sprite would show up here as another child.
    EXPECT_EQ(panel.getNumChildren(), 1);
}

TEST_F(DisplayObjectBorderTest, DisablingTheBorderRemovesTheSprite)
{
    DisplayObject panel;
    panel.setBorderEnabled(true);
    panel.setBorderEnabled(false);
    EXPECT_EQ(panel.getBorder(), nullptr);
    EXPECT_EQ(panel.getNumChildren(), 0);
    // Disabling a border that is already gone must do nothing.
    panel.setBorderEnabled(false);
    EXPECT_EQ(panel.getBorder(), nullptr);
}

} // namespace
