// The solid toggle: a flat box with one caption, drawn at its alpha until selected, the caption
// offsets by alignment, and the "?" button attached at its right end.
#include "engine/ui/SolidToggleButton.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/SolidButton.h"

namespace {

class SolidToggleButtonTest : public FocusTest {
protected:
    // The toggle is handed to the root, so a test uses the raw pointer without deleting it. The
    // defaults give a half-clear 200 x 40 box, wide enough for a help button.
    SolidToggleButton* make(std::int32_t alignment = 6, float w = 200.0f, float h = 40.0f, float alpha = 0.5f)
    {
        auto* made = new SolidToggleButton("Pause", alignment, 0x336699, w, h, alpha);
        root->addChild(made);
        return made;
    }
};

TEST_F(SolidToggleButtonTest, TheToggleIsAColouredBoxWithWhiteCaptionsInBothStates)
{
    SolidToggleButton* toggle = make();
    EXPECT_EQ(toggle->getClassName(), "SolidToggleButton");
    EXPECT_EQ(toggle->clickSound, "button_click.wav");
    EXPECT_FALSE(toggle->sizeFromBackground);
    EXPECT_TRUE(toggle->childrenFirst);
    EXPECT_FLOAT_EQ(toggle->width, 200.0f);
    EXPECT_FLOAT_EQ(toggle->height, 40.0f);
    Sprite* background = toggle->getBackground();
    EXPECT_EQ(background->getColor(), 0x336699);
    EXPECT_FLOAT_EQ(background->alpha, 0.5f);
    EXPECT_FLOAT_EQ(background->width, 200.0f);
    EXPECT_FLOAT_EQ(background->height, 40.0f);
    // The selected and unselected states have a label of their own, and the one caption goes to
    // both.
    for (TextField* label : { toggle->getOnLabel(), toggle->getOffLabel() }) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), "Pause");
        EXPECT_EQ(label->getColor(), 0xFFFFFF);
    }
}

TEST_F(SolidToggleButtonTest, ItShowsAtItsAlphaUntilSelectedAndFullyWhileSelected)
{
    SolidToggleButton* toggle = make();
    EXPECT_FLOAT_EQ(toggle->alpha, 0.5f);
    toggle->setSelected(true);
    EXPECT_FLOAT_EQ(toggle->alpha, 1.0f);
    // Deselecting goes back to the alpha given at construction, here 0.5.
    toggle->setSelected(false);
    EXPECT_FLOAT_EQ(toggle->alpha, 0.5f);
}

TEST_F(SolidToggleButtonTest, TheCaptionOffsetFollowsTheAlignment)
{
    struct Case {
        std::int32_t alignment;
        float offsetX;
    };
    // Alignments 2 and 3 shift the caption by 8 in opposite directions, the other two by 2. Both
    // labels must agree, or the caption would jump when the state changes.
    for (const Case& c : { Case { 2, 8.0f }, Case { 3, -8.0f }, Case { 6, 2.0f }, Case { 4, 2.0f } }) {
        SolidToggleButton* toggle = make(c.alignment);
        EXPECT_FLOAT_EQ(toggle->onLabelOffsetX, c.offsetX) << "alignment " << c.alignment;
        EXPECT_FLOAT_EQ(toggle->offLabelOffsetX, c.offsetX) << "alignment " << c.alignment;
        EXPECT_FLOAT_EQ(toggle->onLabelOffsetY, -1.0f);
        EXPECT_FLOAT_EQ(toggle->offLabelOffsetY, -1.0f);
        EXPECT_EQ(toggle->getOnLabel()->alignment, c.alignment);
        EXPECT_EQ(toggle->getOffLabel()->alignment, c.alignment);
        toggle->destroy(false);
    }
}

TEST_F(SolidToggleButtonTest, TheHelpButtonTakesTheRightEndAndNarrowsTheToggle)
{
    struct Case {
        float toggleWidth, helpWidth, helpHeight;
        float shownWidth, shownHeight, helpX, narrowedWidth;
    };
    // A size of -1 takes the toggle's height, giving a 40 x 40 button. The button sits against the
    // toggle's old right end, 200 - 40 = 160, and the toggle gives up the same width; in the last
    // row 30 - 40 puts it at -10.
    for (const Case& c : {
             Case { 200.0f, -1.0f, -1.0f, 40.0f, 40.0f, 160.0f, 160.0f },
             Case { 200.0f, 30.0f, 20.0f, 30.0f, 20.0f, 170.0f, 170.0f },
             // Narrower than its help button: the width stops at 0.
             Case { 30.0f, -1.0f, -1.0f, 40.0f, 40.0f, -10.0f, 0.0f },
         }) {
        SolidToggleButton* toggle = make(6, c.toggleWidth);
        // The id is set before the help button is added, which takes it over.
        toggle->buttonId = 17;
        SolidButton* help = toggle->addHelpButton(c.helpWidth, c.helpHeight);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->getParent(), toggle);
        EXPECT_EQ(help->getLabelText(), "?");
        EXPECT_EQ(help->getBackground()->getColor(), 0xBBFFF7);
        EXPECT_FLOAT_EQ(help->getBackground()->alpha, 0.3f);
        EXPECT_EQ(help->buttonId, 17);
        EXPECT_FLOAT_EQ(help->width, c.shownWidth) << "toggle " << c.toggleWidth;
        EXPECT_FLOAT_EQ(help->height, c.shownHeight);
        EXPECT_FLOAT_EQ(help->x, c.helpX);
        // A button lower than the toggle, 20 against 40 in the second row, stays at the top edge
        // and is not centred.
        EXPECT_FLOAT_EQ(help->y, 0.0f);
        EXPECT_FLOAT_EQ(toggle->width, c.narrowedWidth);
        toggle->destroy(false);
    }
}

TEST_F(SolidToggleButtonTest, ATapOnTheHelpButtonClicksItAndLeavesTheToggleAlone)
{
    SolidToggleButton* toggle = make();
    SolidButton* help = toggle->addHelpButton(-1.0f, -1.0f);
    // Regions in the root's space: the toggle's still covers the help button.
    toggle->hitTestsBounds = false;
    // With bounds testing off, the regions set here decide. They overlap from x 160 to 200, and
    // the tap at 180, 20 falls in both.
    toggle->setTouchRegion(0.0f, 0.0f, 0.0f, 200.0f, 40.0f);
    help->hitTestsBounds = false;
    help->setTouchRegion(0.0f, 160.0f, 0.0f, 40.0f, 40.0f);
    HeardEvents onToggle;
    HeardEvents onHelp;
    toggle->addAnyEventListener(Functor(&onToggle, &HeardEvents::hear));
    help->addAnyEventListener(Functor(&onHelp, &HeardEvents::hear));
    InputEvent record;
    record.x = 180.0f;
    record.y = 20.0f;
    record.count = 1;
    for (const std::uint16_t phase : { InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED }) {
        record.phase = phase;
        // The records are handed to the toggle alone; it has to offer them to the help button
        // first, or a tap on the child would select the toggle as well.
        toggle->handleTouch(&record);
    }
    EXPECT_EQ(onHelp.count(ButtonEventType::click), 1);
    EXPECT_EQ(onToggle.count(ButtonEventType::press), 0);
    EXPECT_FALSE(toggle->isSelected());
    // Beside the help button the toggle takes the tap.
    record.x = 80.0f;
    // At x 80 the toggle's region alone is hit, so the same two phases now select it and the help
    // button's count stays at 1.
    for (const std::uint16_t phase : { InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED }) {
        record.phase = phase;
        toggle->handleTouch(&record);
    }
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(onHelp.count(ButtonEventType::click), 1);
    // The recorders are locals while the toggle lives on in the root, so their listeners must go
    // before they do.
    toggle->removeListenersOf(&onToggle);
    help->removeListenersOf(&onHelp);
}

} // namespace
