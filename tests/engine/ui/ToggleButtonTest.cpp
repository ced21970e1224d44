// The toggle's state: setSelected without events, toggle with 9 then 7 or 8, the refused
// selection of an unselectable toggle, clicks and presses under the group lock.
#include "engine/ui/ToggleButton.h"

#include "FocusTestSupport.h"

namespace {

class ToggleButtonTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        toggle = new ToggleButton();
        root->addChild(toggle);
        toggle->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    }
    ToggleButton* toggle = nullptr;
    HeardEvents heard;
};

TEST_F(ToggleButtonTest, SettingTheStateSendsNothingAndTogglingSendsNineThenSevenOrEight)
{
    toggle->select();
    toggle->deselect();
    toggle->setSelected(true);
    EXPECT_TRUE(heard.types.empty());
    toggle->toggle();
    toggle->toggle();
    EXPECT_EQ(heard.types,
        (std::vector<int> {
            ToggleEvent::toggled, ToggleEvent::deselected, ToggleEvent::toggled, ToggleEvent::selected }));
    EXPECT_TRUE(toggle->isSelected());
}

TEST_F(ToggleButtonTest, AnUnselectableToggleRefusesSelectionAndSendsNoEvents)
{
    toggle->selectable = false;
    toggle->select();
    EXPECT_FALSE(toggle->isSelected());
    toggle->toggle();
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_TRUE(heard.types.empty());
}

TEST_F(ToggleButtonTest, ClicksAndPressesToggleUnlessLocked)
{
    struct Case {
        bool onPress;
        bool locked;
        bool byPress;
        bool selectedAfter;
    };
    const Case cases[] = {
        { false, false, false, true },
        { false, true, false, false },
        { true, false, true, true },
        { true, false, false, false },
        { true, true, true, false },
    };
    for (const Case& c : cases) {
        toggle->setSelected(false);
        toggle->togglesOnPress = c.onPress;
        toggle->groupLocked = c.locked;
        if (c.byPress)
            toggle->animatePress(nullptr, false);
        else
            toggle->animateClick(nullptr);
        EXPECT_EQ(toggle->isSelected(), c.selectedAfter) << c.onPress << c.locked << c.byPress;
    }
}

TEST_F(ToggleButtonTest, TheStateAlphaShowsWhenSet)
{
    toggle->setOnOffAlpha(0.8f, 0.4f);
    EXPECT_FLOAT_EQ(toggle->alpha, 0.4f);
    toggle->select();
    EXPECT_FLOAT_EQ(toggle->alpha, 0.8f);
    toggle->pressed = true;
    toggle->updateAppearance();
    EXPECT_FLOAT_EQ(toggle->alpha, 0.4f) << "a held selected toggle previews the off state";
}

TEST_F(ToggleButtonTest, AFocusConfirmClicksTheToggleUnlessItSelectsOnFocus)
{
    EXPECT_FALSE(toggle->activate());
    EXPECT_TRUE(toggle->isSelected());
    toggle->selectsOnFocus = true;
    toggle->focused = true;
    EXPECT_TRUE(toggle->activate());
    EXPECT_TRUE(toggle->isSelected());
}

TEST_F(ToggleButtonTest, ATabThatSelectsOnFocusFollowsTheFocus)
{
    toggle->selectsOnFocus = true;
    toggle->setFocused(true);
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(heard.count(ToggleEvent::selected), 1);
    EXPECT_TRUE(toggle->activate()) << "confirming it does nothing more";
    EXPECT_TRUE(toggle->isSelected());
    toggle->setFocused(false);
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_EQ(heard.count(ToggleEvent::deselected), 1);
    toggle->selectsOnFocus = false;
    toggle->setFocused(true);
    EXPECT_FALSE(toggle->isSelected());
}

} // namespace
