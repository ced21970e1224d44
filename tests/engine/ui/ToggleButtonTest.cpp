// The toggle's state: setSelected without events, toggle with 9 then 7 or 8, the refused
// selection of an unselectable toggle, clicks and presses under the group lock.
#include "engine/ui/ToggleButton.h"

#include "FocusTestSupport.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/ToggleManager.h"

namespace {

// Every test starts with one unselected toggle under the root and a listener that records the
// events it sends. The tests drive toggles in three ways, by calling their methods, by passing
// input records straight to handleTouch and by moving the focus, then compare the selection, the
// look and the recorded events.
class ToggleButtonTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        toggle = new ToggleButton();
        root->addChild(toggle);
        toggle->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    }
    void TearDown() override
    {
        // The button services are shared and may still point at a sound player that was local to
        // the finished test, or hold a changed device class. They are reset before the base
        // fixture takes the toggles down.
        resetButtonServicesForTests();
        FocusTest::TearDown();
    }
    // A toggle whose 100 x 40 region starts at (x, 0).
    ToggleButton* regionToggle(float x)
    {
        auto* made = new ToggleButton();
        // With the bounds test off, the region set on the next line decides what is hit. A toggle
        // made for x = 100 answers from 100 to 200.
        made->hitTestsBounds = false;
        made->setTouchRegion(0.0f, x, 0.0f, 100.0f, 40.0f);
        root->addChild(made);
        return made;
    }
    // The record goes to the one target and not through the display tree, so other toggles with
    // the same region do not compete for it.
    static void send(ToggleButton* target, std::uint16_t kind, std::uint16_t phase, int code, float x)
    {
        InputEvent record;
        record.kind = kind;
        record.phase = phase;
        record.index = static_cast<std::int16_t>(code);
        record.x = x;
        // Halfway down the 40 high region, so x alone decides whether a record hits.
        record.y = 20.0f;
        record.count = 1;
        target->handleTouch(&record);
    }
    // A full tap needs both records in this order: toggles that flip on press act on the first,
    // the others on the second.
    static void tap(ToggleButton* target, float x)
    {
        send(target, InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, 0, x);
        send(target, InputEvent::TOUCH, InputEvent::TOUCH_TAPPED, 0, x);
    }
    ToggleButton* toggle = nullptr;
    HeardEvents heard;
};

// Plays into a list of names.
class ClickSounds : public UISoundPlayer {
public:
    void playSound(const std::string& name) override { played.push_back(name); }
    void stopSound(const std::string& name) override { (void)name; }
    // Both sound settings answer true, so neither can be the reason for an empty list.
    bool soundEffectsEnabled() const override { return true; }
    bool interfaceClicksEnabled() const override { return true; }
    std::vector<std::string> played;
};

TEST_F(ToggleButtonTest, SettingTheStateSendsNothingAndTogglingSendsNineThenSevenOrEight)
{
    toggle->select();
    toggle->deselect();
    toggle->setSelected(true);
    EXPECT_TRUE(heard.types.empty());
    // The toggle is selected at this point, so the first call deselects and the second selects.
    // That gives the order of the four events below.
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
    // The toggle is unselected, so this call would have to select it. The refusal also holds back
    // the general toggled event, not just the selected one.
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
    // The fourth row matters for real input: a toggle that flips on press ignores the click that
    // follows, so one tap does not flip it twice.
    const Case cases[] = {
        { false, false, false, true },
        { false, true, false, false },
        { true, false, true, true },
        { true, false, false, false },
        { true, true, true, false },
    };
    for (const Case& c : cases) {
        // One toggle serves all the rows, so each row starts by putting it back to unselected.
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
    // The values apply at once: the toggle is unselected and takes the off alpha without any
    // change of state.
    toggle->setOnOffAlpha(0.8f, 0.4f);
    EXPECT_FLOAT_EQ(toggle->alpha, 0.4f);
    toggle->select();
    EXPECT_FLOAT_EQ(toggle->alpha, 0.8f);
    // Writing the field does not redraw anything, hence the explicit call to updateAppearance
    // after it.
    toggle->pressed = true;
    toggle->updateAppearance();
    EXPECT_FLOAT_EQ(toggle->alpha, 0.4f) << "a held selected toggle previews the off state";
}

// On a touch device class a finger previews the click, but a mouse over the toggle (hovering,
// its button down, or back over it after a click) is no preview: the toggle shows its state.
TEST_F(ToggleButtonTest, AMouseOverAToggleShowsItsStateWhereAFingerPreviewsTheClick)
{
    struct Case {
        const char* what;
        std::uint16_t kind;
        std::uint16_t phase;
        bool selected;
        bool on;
    };
    // The selected rows tell the pointers apart: under a mouse the toggle keeps its on look, under
    // a finger it turns to off. An unselected toggle shows the on look while pressed by either
    // one, and a hovering mouse counts as pressing.
    const Case cases[] = {
        { "a hovering mouse over a selected toggle", InputEvent::MOUSE, InputEvent::POINTER_HOVER, true, true },
        { "a hovering mouse over an unselected one", InputEvent::MOUSE, InputEvent::POINTER_HOVER, false, true },
        { "a mouse button down on a selected one", InputEvent::MOUSE, InputEvent::TOUCH_BEGAN, true, true },
        { "a finger on a selected one", InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, true, false },
        { "a finger on an unselected one", InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, false, true },
    };
    for (const std::int32_t deviceClass : { ButtonServices::phoneDeviceClass, ButtonServices::defaultDeviceClass }) {
        buttonServices().deviceClass = deviceClass;
        for (const Case& c : cases) {
            // A new toggle for each row, so no pressed state or pointer kind carries over. The
            // older ones stay under the root but receive no further records.
            ToggleButton* t = regionToggle(0.0f);
            t->setOnOffAlpha(0.8f, 0.4f);
            t->setSelected(c.selected);
            send(t, c.kind, c.phase, 0, 50.0f);
            // Checks that the record, a mere hover included, did press the toggle. Otherwise the
            // look below would be that of an untouched toggle.
            ASSERT_TRUE(t->isPressed()) << c.what;
            EXPECT_EQ(t->showsOnLook(), c.on) << c.what << " on device class " << deviceClass;
            EXPECT_FLOAT_EQ(t->alpha, c.on ? 0.8f : 0.4f) << c.what << " on device class " << deviceClass;
        }
    }
    buttonServices().deviceClass = ButtonServices::defaultDeviceClass;
    // A mouse click on an unselected toggle selects it and the pointer, still over it, holds it
    // pressed again: it stays shown selected. When the pointer leaves, the state alone shows.
    ToggleButton* clicked = regionToggle(0.0f);
    clicked->setOnOffAlpha(0.8f, 0.4f);
    // The three records follow a real mouse click: the pointer arrives, the button goes down, and
    // the click completes with the pointer still in place.
    send(clicked, InputEvent::MOUSE, InputEvent::POINTER_HOVER, 0, 50.0f);
    send(clicked, InputEvent::MOUSE, InputEvent::TOUCH_BEGAN, 0, 50.0f);
    send(clicked, InputEvent::MOUSE, InputEvent::TOUCH_TAPPED, 0, 50.0f);
    EXPECT_TRUE(clicked->isSelected());
    EXPECT_TRUE(clicked->isPressed()) << "the pointer over it presses it again";
    EXPECT_FLOAT_EQ(clicked->alpha, 0.8f) << "a selected toggle under the pointer looks selected";
    // 500 lies outside the region, which ends at 100, so this hover record releases the press
    // while the selection stays.
    send(clicked, InputEvent::MOUSE, InputEvent::POINTER_HOVER, 0, 500.0f);
    EXPECT_FALSE(clicked->isPressed());
    EXPECT_FLOAT_EQ(clicked->alpha, 0.8f);
    // A finger on the same toggle after the mouse previews the click again.
    send(clicked, InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, 1, 50.0f);
    EXPECT_FLOAT_EQ(clicked->alpha, 0.4f) << "a finger previews the deselection";
}

TEST_F(ToggleButtonTest, AFocusConfirmClicksTheToggleUnlessItSelectsOnFocus)
{
    // activate() answers false when it clicked the toggle and true when it left it alone, as the
    // second call shows.
    EXPECT_FALSE(toggle->activate());
    EXPECT_TRUE(toggle->isSelected());
    toggle->selectsOnFocus = true;
    // The field is written directly because setFocused would itself change the selection. The
    // toggle is still selected from the first activate(), so a second click would show as a
    // deselection.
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
    // With the flag off, gaining the focus no longer touches the selection.
    toggle->selectsOnFocus = false;
    toggle->setFocused(true);
    EXPECT_FALSE(toggle->isSelected());
}

TEST_F(ToggleButtonTest, TheOnLookShowsForTheStatePreviewedByAFingerButNotByFocus)
{
    struct Case {
        std::int32_t deviceClass;
        bool focused;
        bool selected;
        bool pressed;
        bool on;
    };
    // The rows follow one rule. Unpressed, the look equals the selection. Pressed and unselected,
    // it is on. Pressed and selected, it is off, unless the toggle has the focus or the device
    // class is 2.
    const Case cases[] = {
        { 1, false, false, false, false },
        { 1, false, true, false, true },
        { 1, false, true, true, false },
        { 1, false, false, true, true },
        { 1, true, true, true, true },
        { 1, true, false, true, true },
        { 1, true, false, false, false },
        { 2, false, true, true, true },
        { 2, false, false, true, true },
        { 0, false, true, true, false },
    };
    for (const Case& c : cases) {
        buttonServices().deviceClass = c.deviceClass;
        // The fields are set without events or pointer records, and showsOnLook() works out its
        // answer from them when it is called.
        toggle->focused = c.focused;
        toggle->selected = c.selected;
        toggle->pressed = c.pressed;
        EXPECT_EQ(toggle->showsOnLook(), c.on)
            << c.deviceClass << " focused " << c.focused << " selected " << c.selected << " pressed " << c.pressed;
    }
}

TEST_F(ToggleButtonTest, EachStateAppliesOnlyTheValuesThatAreSet)
{
    // The first eight numbers are the settings, in on and off pairs, and the rest are the results
    // expected. Unset is 0 for the alphas but -1 for the background alphas, colours and scales, so
    // a background alpha of 0 is a real value.
    struct Case {
        const char* name;
        float onAlpha, offAlpha;
        float onBackgroundAlpha, offBackgroundAlpha;
        std::int32_t onColor, offColor;
        float onScale, offScale;
        // After selecting, then after deselecting.
        float alphaOn, backgroundAlphaOn, scaleOn;
        std::int32_t colorOn;
        float alphaOff, backgroundAlphaOff, scaleOff;
        std::int32_t colorOff;
    };
    // An unset value leaves what is there and restores nothing: in the row with only an on colour,
    // 0x112233 is still shown after deselecting.
    const Case cases[] = {
        { "defaults", 0, 0, -1, -1, -1, -1, -1, -1, 1, 1, 1, 0xFFFFFF, 1, 1, 1, 0xFFFFFF },
        { "alpha", 0.8f, 0.4f, -1, -1, -1, -1, -1, -1, 0.8f, 1, 1, 0xFFFFFF, 0.4f, 1, 1, 0xFFFFFF },
        { "zero alphas change nothing but a zero background hides it", 0, 0, 0, 0.5f, -1, -1, -1, -1, 1, 0, 1, 0xFFFFFF,
            1, 0.5f, 1, 0xFFFFFF },
        { "colours", 0, 0, -1, -1, 0x00FF00, 0x0000FF, -1, -1, 1, 1, 1, 0x00FF00, 1, 1, 1, 0x0000FF },
        { "on colour only stays", 0, 0, -1, -1, 0x112233, -1, -1, -1, 1, 1, 1, 0x112233, 1, 1, 1, 0x112233 },
        { "scales", 0, 0, -1, -1, -1, -1, 1.2f, 0.9f, 1, 1, 1.2f, 0xFFFFFF, 1, 1, 0.9f, 0xFFFFFF },
    };
    for (const Case& c : cases) {
        // Because unset values leave the old ones in place, a reused toggle would carry one row's
        // look into the next. The old toggle is fully deleted and the animator reset before a new
        // one is made.
        root->destroyAllChildren();
        Object::runPendingDeletions();
        AnimatorObject::resetForTests();
        toggle = new ToggleButton();
        root->addChild(toggle);
        toggle->setOnOffAlpha(c.onAlpha, c.offAlpha);
        toggle->setOnOffBackgroundAlpha(c.onBackgroundAlpha, c.offBackgroundAlpha);
        toggle->setOnOffColor(c.onColor, c.offColor);
        toggle->setOnOffScale(c.onScale, c.offScale);
        const auto check = [&](float alpha, float backgroundAlpha, float scale, std::int32_t color, const char* when) {
            // The scale is reached by an animation, so frames must pass before scaleX is compared.
            // normalScale is the value it settles at, and scaleX gets a small margin.
            advanceFrames(30);
            EXPECT_FLOAT_EQ(toggle->alpha, alpha) << c.name << when;
            EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, backgroundAlpha) << c.name << when;
            EXPECT_FLOAT_EQ(toggle->normalScale, scale) << c.name << when;
            EXPECT_NEAR(toggle->scaleX, scale, 1e-4) << c.name << when;
            EXPECT_EQ(toggle->getBackground()->getColor(), color) << c.name << when;
        };
        toggle->select();
        check(c.alphaOn, c.backgroundAlphaOn, c.scaleOn, c.colorOn, " on");
        toggle->deselect();
        check(c.alphaOff, c.backgroundAlphaOff, c.scaleOff, c.colorOff, " off");
    }
}

TEST_F(ToggleButtonTest, TheOverlayShowsWhileSelectedInPlaceOfTheBackground)
{
    auto* mark = new Sprite();
    toggle->setOverlay(mark, true, 0.0f, 0.0f);
    toggle->select();
    // A count of 1 means shown and 0 hidden. Exact counts also prove that each show was matched by
    // one hide when the state changed.
    EXPECT_EQ(mark->renderEnableCount, 1);
    EXPECT_EQ(toggle->getBackground()->renderEnableCount, 0);
    toggle->deselect();
    EXPECT_EQ(mark->renderEnableCount, 0);
    EXPECT_EQ(toggle->getBackground()->renderEnableCount, 1);
}

TEST_F(ToggleButtonTest, TouchRecordsFlipTheStateOnClickOrOnPressButNotUnderTheGroupLock)
{
    struct Case {
        bool onPress;
        bool locked;
        bool afterDown;
        bool afterTap;
    };
    // The second row flips on the press and must not flip back on the tap. Under the group lock
    // neither record changes anything.
    const Case cases[] = {
        { false, false, false, true },
        { true, false, true, true },
        { false, true, false, false },
        { true, true, false, false },
    };
    for (const Case& c : cases) {
        ToggleButton* t = regionToggle(0.0f);
        t->togglesOnPress = c.onPress;
        t->groupLocked = c.locked;
        send(t, InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, 0, 50.0f);
        EXPECT_EQ(t->isSelected(), c.afterDown) << c.onPress << c.locked;
        send(t, InputEvent::TOUCH, InputEvent::TOUCH_TAPPED, 0, 50.0f);
        EXPECT_EQ(t->isSelected(), c.afterTap) << c.onPress << c.locked;
        // A finger leaves nothing behind after its tap, unlike a mouse, which still hovers over
        // the toggle and presses it again.
        EXPECT_FALSE(t->isPressed());
    }
}

TEST_F(ToggleButtonTest, FocusSelectionPlaysTheClickSoundOnArrival)
{
    ClickSounds sounds;
    // The services keep a plain pointer to this local object. TearDown resets it after the test
    // body ends.
    buttonServices().sounds = &sounds;
    toggle->selectsOnFocus = true;
    toggle->clickSound = "tab";
    toggle->setFocused(true);
    EXPECT_EQ(sounds.played, (std::vector<std::string> { "tab" }));
    // Emptied so that the next check covers the loss of focus alone: it deselects the toggle but
    // plays nothing.
    sounds.played.clear();
    toggle->setFocused(false);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_FALSE(toggle->isSelected());
}

TEST_F(ToggleButtonTest, AGroupOfThreeFollowsTapsKeysAndPadShoulders)
{
    // The switch keys are bound only while a keyboard is attached, so this must come before the
    // group receives them.
    KeyTable::setKeyboardAttached(true);
    constexpr int previousKey = 20;
    constexpr int nextKey = 21;
    constexpr int leftShoulder = 4;
    constexpr int rightShoulder = 5;
    ToggleManager group(1, true);
    std::vector<ToggleButton*> members;
    for (int i = 0; i < 3; ++i) {
        // The regions lie side by side, 0 to 100, 100 to 200 and 200 to 300, so a tap at 250
        // belongs to the third member.
        members.push_back(regionToggle(100.0f * static_cast<float>(i)));
        group.addToggle(members.back());
    }
    group.selectByIndex(0, false);
    group.setSwitchHotKeys(previousKey, nextKey);
    group.setSwitchPadButtons(leftShoulder, rightShoulder);
    // A record goes to the members in order until one takes it, as the display tree does.
    const auto deliver = [&](std::uint16_t kind, std::uint16_t phase, int code) {
        for (ToggleButton* member : members) {
            InputEvent record;
            record.kind = kind;
            record.phase = phase;
            record.index = static_cast<std::int16_t>(code);
            // False means the member took the record. Stopping there matters because a switch
            // hands the keys on to the new neighbours, and a later member could then answer the
            // same key press again.
            if (!member->handleTouch(&record))
                return;
        }
    };
    // Down and up each go through the members from the start, so the release is offered to all of
    // them again after the switch has moved the selection.
    const auto press = [&](std::uint16_t kind, std::uint16_t down, std::uint16_t up, int code) {
        deliver(kind, down, code);
        deliver(kind, up, code);
    };
    tap(members[2], 250.0f);
    EXPECT_EQ(group.getSelectedIndex(), 2);
    tap(members[2], 250.0f);
    EXPECT_EQ(group.getSelectedIndex(), 2) << "the selected member stays selected";
    EXPECT_TRUE(members[2]->isSelected());
    // From index 2 the previous key steps to 1 and then 0. The right shoulder then steps to 1, to
    // 2, and round to 0.
    press(InputEvent::KEY, InputEvent::KEY_DOWN, InputEvent::KEY_UP, previousKey);
    EXPECT_EQ(group.getSelectedIndex(), 1);
    press(InputEvent::KEY, InputEvent::KEY_DOWN, InputEvent::KEY_UP, previousKey);
    EXPECT_EQ(group.getSelectedIndex(), 0);
    press(InputEvent::GAMEPAD, InputEvent::GAMEPAD_PRESSED, InputEvent::GAMEPAD_RELEASED, rightShoulder);
    EXPECT_EQ(group.getSelectedIndex(), 1);
    press(InputEvent::GAMEPAD, InputEvent::GAMEPAD_PRESSED, InputEvent::GAMEPAD_RELEASED, rightShoulder);
    EXPECT_EQ(group.getSelectedIndex(), 2);
    press(InputEvent::GAMEPAD, InputEvent::GAMEPAD_PRESSED, InputEvent::GAMEPAD_RELEASED, rightShoulder);
    EXPECT_EQ(group.getSelectedIndex(), 0) << "the next of the last is the first";
    int selectedCount = 0;
    for (ToggleButton* member : members)
        selectedCount += member->isSelected() ? 1 : 0;
    EXPECT_EQ(selectedCount, 1);
}

} // namespace
