/*
 * Checks a text field's record of settings, its touch test and its exchange with the native views
 * of the host platform. A change to a field marks a group in its record as dirty;
 * NativeTextFields::sync() applies the record to a view and clears the mark. Typing runs the other
 * way, from the view back into the field, and the resulting editing events wait for
 * GlobalEvent::updatePhaseOne. The live fields, views, listeners and version query are static
 * state, so the fixture resets them around each test.
 */
#include "engine/ui/InputTextField.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostTextView.h"
#include "engine/platform/ios/NativeTextFields.h"
#include "engine/ui/UIInputHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Contract = InputTextFieldContract;

// Static because hear() is a free function with no fixture to write to. The list outlives each
// test, so SetUp() clears it.
std::vector<std::string>& heard()
{
    static std::vector<std::string> calls;
    return calls;
}

// Turns an event into the type number, followed by a space and the text if it carries data. An
// editing end with the text "ok" is kept as "1 ok", a plain beginning as "0".
void hear(Event* event)
{
    std::string call = std::to_string(event->type);
    // The cast below is valid only for data events; a plain event has no strings to read.
    if (event->isDataEvent())
        call += " " + static_cast<DataEvent*>(event)->strings["text"];
    heard().push_back(call);
}

InputEvent tap(float x, float y, std::uint16_t phase = InputEvent::TOUCH_TAPPED)
{
    InputEvent record;
    record.phase = phase;
    record.x = x;
    record.y = y;
    return record;
}

class InputTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Initializer::runPending();
        Contract::resetForTests();
        NativeTextFields::resetForTests();
        NativeTextFields::createDelegate();
        heard().clear();
        InputTextField::events().addEventListener(Contract::EDITING_BEGAN, Functor(&hear));
        InputTextField::events().addEventListener(Contract::EDITING_ENDED, Functor(&hear));
        systemVersion = "7.0";
        // Reads systemVersion at each call, so a test can change the version before it makes a
        // field. The lambda captures the fixture, and TearDown() clears the query because it would
        // otherwise outlive what it points to.
        InputTextField::systemVersionQuery()
            = [this](std::string_view version) { return Device::isOSVersionAtLeast(systemVersion, version); };
    }
    void TearDown() override
    {
        InputTextField::events().removeAllEventListeners();
        InputTextField::systemVersionQuery() = nullptr;
        NativeTextFields::resetForTests();
        Contract::resetForTests();
    }
    std::string systemVersion;
};

// The anchor given as 50 is recorded as 56, since version 7.0 raises it by 6. The style, text,
// frame and size groups start dirty so that the first sync applies them; font and focus wait until
// they are asked for.
TEST_F(InputTextFieldTest, ANewFieldHasTheDefaultsAndChangedGroups)
{
    const InputTextField field(1, "Name", 100.0f, 50.0f, 200.0f, 30.0f);
    const InputTextField::Record record = field.record();
    EXPECT_FLOAT_EQ(record.y, 56.0f) << "raised on system version 7.0";
    EXPECT_EQ(record.maxLength, 1000);
    EXPECT_EQ(record.backgroundColour, Contract::BLACK);
    EXPECT_EQ(record.textColour, Contract::WHITE);
    EXPECT_EQ(record.placeholder, "Name");
    EXPECT_TRUE(record.dirty[Contract::STYLE]);
    EXPECT_FALSE(record.dirty[Contract::FONT]);
    EXPECT_TRUE(record.dirty[Contract::TEXT]);
    EXPECT_TRUE(record.dirty[Contract::FRAME]);
    EXPECT_TRUE(record.dirty[Contract::SIZE]);
    EXPECT_FALSE(record.dirty[Contract::FOCUS]);
    EXPECT_EQ(InputTextField::registeredCount(), 1U);
}

TEST_F(InputTextFieldTest, AnOlderSystemKeepsTheAnchorAsGiven)
{
    // Set before the field is made, so that version 6.1 applies from the start and 50 is not
    // raised.
    systemVersion = "6.1";
    const InputTextField field(0, "", 10.0f, 50.0f, 20.0f, 30.0f);
    EXPECT_FLOAT_EQ(field.record().y, 50.0f);
}

// A result of 0 means the touch was taken and 1 that it was declined. Centred at 100 with width
// 200 covers x 0 to 200; right-aligned at 300 with width 100 covers 200 to 300. The edges count as
// inside. On the left, 10.7 is cut to 10, so the area ends at 60 and a touch at 60.5 misses,
// although 10.7 + 50 would have reached it.
TEST_F(InputTextFieldTest, TouchRectanglesFollowTheAlignment)
{
    struct Case {
        const char* what;
        std::int32_t alignment;
        float x;
        float width;
        float touchX;
        float touchY;
        std::uint16_t phase;
        int expected;
    };
    // Anchors at y 50 (56 on system 7.0), 30 high.
    const Case cases[] = {
        { "centred, left edge", 1, 100, 200, 0, 56, InputEvent::TOUCH_TAPPED, 0 },
        { "centred, right edge", 1, 100, 200, 200, 86, InputEvent::TOUCH_TAPPED, 0 },
        { "centred, below", 1, 100, 200, 100, 55.5f, InputEvent::TOUCH_TAPPED, 1 },
        { "centred, above", 1, 100, 200, 100, 86.5f, InputEvent::TOUCH_TAPPED, 1 },
        { "right, left edge", 2, 300, 100, 200, 60, InputEvent::TOUCH_TAPPED, 0 },
        { "right, right edge", 2, 300, 100, 300, 60, InputEvent::TOUCH_TAPPED, 0 },
        { "right, just left", 2, 300, 100, 199.5f, 60, InputEvent::TOUCH_TAPPED, 1 },
        { "right, touch begin", 2, 300, 100, 250, 60, InputEvent::TOUCH_BEGAN, 1 },
        { "left, cut anchor", 0, 10.7f, 50, 10, 60, InputEvent::TOUCH_TAPPED, 0 },
        { "left, past the cut width", 0, 10.7f, 50, 60.5f, 60, InputEvent::TOUCH_TAPPED, 1 },
    };
    for (const Case& c : cases) {
        // A new field for each case starts with the focus flag clear, so the flag checked below
        // comes from this touch alone.
        InputTextField field(c.alignment, "", c.x, 50.0f, c.width, 30.0f);
        EXPECT_EQ(field.handleTouch(tap(c.touchX, c.touchY, c.phase)), c.expected) << c.what;
        EXPECT_EQ(field.record().dirty[Contract::FOCUS], c.expected == 0) << c.what;
    }
}

// The point (100, 60) lies inside the touch area, x 0 to 200 and y 56 to 86, so the refusal can
// only come from the disabled state.
TEST_F(InputTextFieldTest, ADisabledFieldTakesNoTouch)
{
    InputTextField field(1, "", 100.0f, 50.0f, 200.0f, 30.0f);
    field.disableInteraction();
    EXPECT_EQ(field.handleTouch(tap(100.0f, 60.0f)), 1);
    field.enableInteraction();
    EXPECT_EQ(field.handleTouch(tap(100.0f, 60.0f)), 0);
}

// Both fields cover the same area, so the tap fits either; the one made first takes it and the
// second is not marked for focus. A null record is answered with false.
TEST_F(InputTextFieldTest, TheOfferingStopsAtTheFirstFieldThatTakesTheRecord)
{
    InputTextField first(0, "", 0.0f, 0.0f, 50.0f, 50.0f);
    InputTextField second(0, "", 0.0f, 0.0f, 50.0f, 50.0f);
    InputEvent inside = tap(10.0f, 10.0f);
    EXPECT_TRUE(textFieldsConsumeInput(&inside));
    EXPECT_TRUE(first.record().dirty[Contract::FOCUS]);
    EXPECT_FALSE(second.record().dirty[Contract::FOCUS]);
    InputEvent outside = tap(200.0f, 10.0f);
    EXPECT_FALSE(textFieldsConsumeInput(&outside));
    EXPECT_FALSE(textFieldsConsumeInput(nullptr));
}

// The destructor has to take the field off the live list, or the next offering would call into a
// destroyed object.
TEST_F(InputTextFieldTest, DestroyedFieldsLeaveTheLiveListAndTheOffering)
{
    auto field = std::make_unique<InputTextField>(0, "", 0.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_EQ(InputTextField::registeredCount(), 1U);
    field.reset();
    EXPECT_EQ(InputTextField::registeredCount(), 0U);
    InputEvent inside = tap(10.0f, 10.0f);
    EXPECT_FALSE(textFieldsConsumeInput(&inside));
}

TEST_F(InputTextFieldTest, AFieldDestroyedWhileTypingSendsNoEndOfEditing)
{
    auto typing = std::make_unique<InputTextField>(0, "", 0.0f, 0.0f, 50.0f, 20.0f);
    typing->focus();
    // Focus is only a mark in the record until this sync passes it to a view; typing needs a view
    // that is being edited.
    NativeTextFields::sync();
    ASSERT_TRUE(NativeTextFields::typeText("abc"));
    typing.reset();
    // This sync removes the view whose field is gone. The beginning of editing was already queued
    // and is still delivered below, but no "1" follows it.
    NativeTextFields::sync();
    EXPECT_EQ(NativeTextFields::viewCount(), 0U);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(heard(), (std::vector<std::string> { "0" })) << "the view lost its delegate before editing ended";
}

TEST_F(InputTextFieldTest, ShuttingDownTheApplicationDropsTheEditingListeners)
{
    // Dispatching on events() directly reaches the listeners at once, unlike events from the
    // views, which wait for the update phase.
    InputTextField::events().dispatch(Contract::EDITING_BEGAN);
    ASSERT_EQ(heard(), (std::vector<std::string> { "0" }));
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    InputTextField::events().dispatch(Contract::EDITING_BEGAN);
    EXPECT_EQ(heard().size(), 1U) << "no listener is left after the teardown";
}

TEST_F(InputTextFieldTest, TheStandInAppliesTheRecordAndEditingEventsWaitForTheFirstUpdatePhase)
{
    InputTextField first(0, "", 0.0f, 0.0f, 50.0f, 20.0f);
    InputTextField second(0, "", 0.0f, 100.0f, 50.0f, 20.0f);
    first.setStyle(2, 5, 1, true);
    first.setFont("Arial", 12);
    first.setText("hi");
    NativeTextFields::sync();
    ASSERT_EQ(NativeTextFields::viewCount(), 2U);
    // Entry 0 of the live list belongs to first, the field made first, which is why the view shows
    // "hi".
    HostTextView* view = NativeTextFields::viewOf(&Contract::liveFields()[0][0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text, "hi");
    EXPECT_EQ(view->backgroundColour, -1) << "code 5 leaves the view's background";
    EXPECT_EQ(view->textColour, Contract::WHITE);
    EXPECT_EQ(view->borderStyle, 1);
    EXPECT_TRUE(view->autocorrection);
    EXPECT_FALSE(first.record().dirty[Contract::STYLE]) << "the platform cleared what it applied";
    second.focus();
    NativeTextFields::sync();
    ASSERT_TRUE(NativeTextFields::typeText("ok"));
    // Enter ends the editing, which queues the end event together with the text typed so far.
    ASSERT_TRUE(NativeTextFields::editingKey(KeyTable::ENTER, true));
    EXPECT_EQ(second.getText(), "ok") << "typing writes the text back";
    // Both events are queued by now. Another global event must not release them; updatePhaseOne
    // then delivers them in the order they happened.
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_TRUE(heard().empty()) << "no delivery outside the first update phase";
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(heard(), (std::vector<std::string> { "0", "1 ok" }));
}

} // namespace
