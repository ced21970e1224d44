// The button's focus press and confirm, its hot key and pad button with their conditions, and
// the input action binding through the key-mapping table.
#include "engine/ui/Button.h"

#include "FocusTestSupport.h"

namespace {

// Each test starts with one button under the root, with every event it sends recorded in heard.
// Comparing that list checks the order of events as well as their presence.
class ButtonTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        // The hooks outlive a single test. One test below stores lambdas that hold references to
        // its own locals, so the hooks are emptied here and again in TearDown, before the base
        // class tears down.
        keyMappingHooks() = {};
        button = new Button();
        root->addChild(button);
        button->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    }
    void TearDown() override
    {
        keyMappingHooks() = {};
        FocusTest::TearDown();
    }
    Button* button = nullptr;
    HeardEvents heard;
};

TEST_F(ButtonTest, FocusPressesTheButtonAndItsLossReleasesIt)
{
    button->setFocused(true);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->touchId, Button::focusTouchId);
    button->setFocused(false);
    EXPECT_FALSE(button->isPressed());
    // Gaining focus acts like a finger that enters and presses, and losing it like one that leaves
    // and lets go. No click appears in the list, so moving the focus across a button does not
    // trigger it.
    EXPECT_EQ(heard.types,
        (std::vector<int> { DisplayEvent::focused, ButtonEventType::entered, ButtonEventType::press,
            DisplayEvent::unfocused, ButtonEventType::left, ButtonEventType::release }));
}

TEST_F(ButtonTest, AConfirmClicksAVisibleEnabledButtonAndIsTakenByIt)
{
    struct Case {
        bool visible;
        bool enabled;
        float alpha;
        // The value activate() is expected to return: true when the button did not use the
        // confirm, false when it took it.
        bool passed;
    };
    // Each row after the first breaks one condition. Zero alpha counts as not visible even though
    // the visible flag is still set.
    const Case cases[] = {
        { true, true, 1.0f, false },
        { false, true, 1.0f, true },
        { true, false, 1.0f, true },
        { true, true, 0.0f, true },
    };
    for (const Case& c : cases) {
        heard.types.clear();
        button->setVisible(c.visible);
        button->enabled = c.enabled;
        button->setAlpha(c.alpha);
        EXPECT_EQ(button->activate(), c.passed);
        // A taken confirm sends release and click with no press before them, then
        // confirmedUnfocused, as the button did not have the focus here.
        const std::vector<int> clicked { ButtonEventType::release, ButtonEventType::click,
            FocusEvent::confirmedUnfocused };
        EXPECT_EQ(heard.types, c.passed ? std::vector<int> {} : clicked);
    }
}

TEST_F(ButtonTest, AHotKeyNeedsAKeyboardAndAPadButtonAnEnabledPad)
{
    button->setHotKey(75, true, false, false);
    EXPECT_EQ(button->getHotKey(), -1) << "no keyboard";
    // The refused call above stored nothing, so the key has to be set again once the keyboard is
    // there.
    KeyTable::setKeyboardAttached(true);
    button->setHotKey(75, true, false, true);
    EXPECT_EQ(button->getHotKey(), 75);
    EXPECT_TRUE(button->hotKeyHint);
    EXPECT_TRUE(button->keysOnly);
    button->addHotKey(3);
    // Setting the hot key to -1 also drops the extra keys, here the 3 added one line earlier.
    button->setHotKey(-1, false, false, false);
    EXPECT_TRUE(button->extraHotKeys.empty());
    IGamePad::instance()->enabled = false;
    button->setPadButton(1, true, false, false);
    EXPECT_EQ(button->getPadButton(), -1);
    IGamePad::instance()->enabled = true;
    button->setPadButton(1, true, false, false);
    EXPECT_EQ(button->getPadButton(), 1);
    button->addPadButton(4);
    EXPECT_TRUE(button->removePadButton(4));
    // The first removal took 4 out of the set, so the second finds nothing and reports false.
    EXPECT_FALSE(button->removePadButton(4));
}

TEST_F(ButtonTest, APadButtonThatHidesWhileAPadIsConnectedFollowsTheConnection)
{
    // The third argument asks for hiding while a pad is connected. Visibility is counted, so
    // hiding takes renderEnableCount from 1 to 0 and the pad's loss brings it back to 1.
    button->setPadButton(2, false, true, false);
    EXPECT_EQ(button->renderEnableCount, 0);
    IGamePad::instance()->appendNotice(IGamePad::NOTICE_UNAVAILABLE);
    IGamePad::instance()->flush();
    EXPECT_EQ(button->renderEnableCount, 1);
}

TEST_F(ButtonTest, AnActionBindsTheMappedKeysAndAnUnknownNameIsIgnored)
{
    KeyTable::setKeyboardAttached(true);
    EventDispatcher table;
    InputActionBinding jump;
    jump.key = 60;
    jump.padButton = 0;
    jump.extraKeys = { 61 };
    // The lookup holds jump by reference, so a later change to jump.key is what the next lookup
    // returns.
    keyMappingHooks().find = [&jump](const std::string& name) -> std::optional<InputActionBinding> {
        if (name == "jump")
            return jump;
        return std::nullopt;
    };
    keyMappingHooks().dispatcher = [&table] { return &table; };
    button->setActionId("unknown");
    EXPECT_EQ(button->getActionId(), "");
    button->setActionId("jump");
    EXPECT_EQ(button->getActionId(), "jump");
    EXPECT_EQ(button->getHotKey(), 60);
    EXPECT_EQ(button->getPadButton(), 0);
    EXPECT_EQ(button->extraHotKeys, (std::set<std::int32_t> { 61 }));
    // Changing the record does nothing to the button by itself. The mappingChanged event makes it
    // look the action up again, which moves the hot key from 60 to 70.
    jump.key = 70;
    table.dispatch(KeyMappingHooks::mappingChanged);
    EXPECT_EQ(button->getHotKey(), 70);
    button->clearActionId();
    EXPECT_EQ(button->getActionId(), "");
    EXPECT_EQ(button->getHotKey(), -1);
    EXPECT_EQ(button->getPadButton(), -1);
    jump.key = 80;
    table.dispatch(KeyMappingHooks::mappingChanged);
    EXPECT_EQ(button->getHotKey(), -1) << "a cleared action no longer follows the table";
    // The table is a local and is gone before TearDown runs, so the button is destroyed while the
    // dispatcher it was bound to still exists.
    root->destroyAllChildren();
}

TEST_F(ButtonTest, ARelayedTouchEventKeepsTheRecordsFieldsAndComesFromThisButton)
{
    // The listener copies the fields during the call instead of keeping the event pointer, and
    // takes the sender from the event's data.
    struct Relay : ReferenceObject {
        ButtonEvent got;
        const void* sender = nullptr;
        void hear(Event* event)
        {
            if (auto* e = dynamic_cast<ButtonEvent*>(event); e != nullptr) {
                got.type = e->type;
                got.touchId = e->touchId;
                got.position = e->position;
                got.touch = e->touch;
                sender = e->data;
            }
        }
    } relay;
    button->addEventListener(ButtonEventType::moved, Functor(&relay, &Relay::hear));
    InputEvent record;
    // The original has no sender. The relayed event must name this button while type, finger,
    // position and record stay as they were.
    ButtonEvent original(ButtonEventType::moved, nullptr);
    original.touchId = -3;
    original.position = { 12.0f, 34.0f };
    original.touch = &record;
    button->dispatchTouchEvent(&original);
    EXPECT_EQ(relay.got.type, ButtonEventType::moved);
    EXPECT_EQ(relay.got.touchId, -3);
    EXPECT_FLOAT_EQ(relay.got.position[0], 12.0f);
    EXPECT_FLOAT_EQ(relay.got.position[1], 34.0f);
    EXPECT_EQ(relay.got.touch, &record);
    EXPECT_EQ(relay.sender, button);
    button->dispatchTouchEvent(nullptr);
    // The relay lives on the stack and the button lives until TearDown, so its listener has to be
    // taken off before the test body ends.
    button->removeListenersOf(&relay);
}

} // namespace
