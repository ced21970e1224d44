// The solid button: its background lights up at once while pressed and fades back over 0.6 s.
#include "engine/ui/SolidButton.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"

namespace {

using SolidButtonTest = FocusTest;

TEST_F(SolidButtonTest, TheBackgroundLightsUpWhilePressedAndFadesBack)
{
    auto* button = new SolidButton("Go", 0xBBFFF7, 60.0f, 25.0f, 0.3f);
    root->addChild(button);
    Sprite* background = button->getBackground();
    EXPECT_EQ(button->getClassName(), "SolidButton");
    EXPECT_EQ(button->clickSound, "button_click.wav");
    EXPECT_FLOAT_EQ(background->alpha, 0.3f);
    EXPECT_FLOAT_EQ(background->width, 60.0f);
    EXPECT_FLOAT_EQ(background->height, 25.0f);
    EXPECT_EQ(background->getColor(), 0xBBFFF7);
    EXPECT_EQ(button->getLabelText(), "Go");
    EXPECT_EQ(button->labelStyle, "tinyButtonText");
    EXPECT_FLOAT_EQ(button->labelOffsetX, 1.0f);
    EXPECT_FLOAT_EQ(button->labelOffsetY, 3.0f);
    button->setPressed(true);
    EXPECT_FLOAT_EQ(background->alpha, 1.0f) << "at once";
    button->release();
    // 0.6 s at 30 steps a second: partway after 9 steps, back after 18 and more.
    advanceFrames(9);
    EXPECT_GT(background->alpha, 0.3f);
    EXPECT_LT(background->alpha, 1.0f);
    advanceFrames(12);
    EXPECT_FLOAT_EQ(background->alpha, 0.3f);
}

} // namespace
