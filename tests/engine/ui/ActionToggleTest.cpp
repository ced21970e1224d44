// The action toggle: the slot look and its highlight beneath everything, which fades to lit or
// dim over 0.1 s as the toggle is selected or deselected.
#include "engine/ui/ActionToggle.h"

#include "GameButtonTestSupport.h"
#include "engine/display/Sprite.h"

namespace {

// Checks that selecting a toggle switches the colour of its highlight sprite at once but fades its
// alpha between 0.2 and 1 over the following frames. The fixture adds a fresh toggle to the root
// for each test, and the tests move time on with advanceFrames(). A simulated tap then shows in
// which order listeners hear the press, the toggling and the click.
class ActionToggleTest : public GameButtonTest {
protected:
    void SetUp() override
    {
        GameButtonTest::SetUp();
        toggle = new ActionToggle();
        root->addChild(toggle);
    }
    ActionToggle* toggle = nullptr;
};

TEST_F(ActionToggleTest, TheSlotHasADimHighlightBeneathItsOtherChildren)
{
    EXPECT_EQ(toggle->getClassName(), "ActionToggle");
    EXPECT_TRUE(toggle->passTouchEnded);
    EXPECT_FALSE(toggle->animatesBackgroundFrames);
    EXPECT_FLOAT_EQ(toggle->keyHintOffsetX, -3.0f);
    EXPECT_FLOAT_EQ(toggle->keyHintOffsetY, 0.0f);
    EXPECT_EQ(toggle->getBackground()->getImageName(), "ui_controls_slot_bg");
    EXPECT_FLOAT_EQ(toggle->width, 40.0f);
    Sprite* highlight = toggle->getSlotHighlight();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(toggle->getChildAt(0), highlight) << "drawn first";
    EXPECT_EQ(highlight->getImageName(), "ui_controls_slot_hightlight");
    EXPECT_FLOAT_EQ(highlight->width, 44.0f);
    // The highlight is 44 wide on a slot of 40, so (40 - 44) / 2 = -2 lets it stand out by the
    // same amount on both sides.
    EXPECT_FLOAT_EQ(highlight->x, -2.0f);
    EXPECT_FLOAT_EQ(highlight->y, -2.0f);
    EXPECT_EQ(highlight->getColor(), 0x000000);
    EXPECT_FLOAT_EQ(highlight->alpha, 0.2f);
}

TEST_F(ActionToggleTest, SelectingLightsTheHighlightOverATenthOfASecond)
{
    Sprite* highlight = toggle->getSlotHighlight();
    toggle->setSelected(true);
    EXPECT_EQ(highlight->getColor(), 0xFFFFFF) << "the colour at once";
    EXPECT_FLOAT_EQ(highlight->alpha, 0.2f) << "the alpha over time";
    // One frame has to end inside the fade of 0.1 s and four frames have to cover it. A different
    // frame length in advanceFrames() could break either check.
    advanceFrames(1);
    EXPECT_GT(highlight->alpha, 0.2f);
    EXPECT_LT(highlight->alpha, 1.0f);
    advanceFrames(3);
    EXPECT_FLOAT_EQ(highlight->alpha, 1.0f);
    toggle->setSelected(false);
    EXPECT_EQ(highlight->getColor(), 0x000000);
    advanceFrames(1);
    EXPECT_GT(highlight->alpha, 0.2f) << "fading, not switched";
    advanceFrames(3);
    EXPECT_FLOAT_EQ(highlight->alpha, 0.2f);
}

TEST_F(ActionToggleTest, ATapSelectsWithTheToggleEventsBeforeReleaseAndClick)
{
    HeardEvents heard;
    toggle->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    tap(*toggle, 20.0f, 20.0f);
    // The selection changes between press and release, so a click listener already finds the
    // toggle in its new state.
    EXPECT_EQ(heard.types,
        (std::vector<int> { ButtonEventType::press, ToggleEvent::toggled, ToggleEvent::selected,
            ButtonEventType::release, ButtonEventType::click }));
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(toggle->getSlotHighlight()->getColor(), 0xFFFFFF);
    // The toggle outlives this local listener, so the listener is taken off before it goes out of
    // scope.
    toggle->removeListenersOf(&heard);
}

} // namespace
