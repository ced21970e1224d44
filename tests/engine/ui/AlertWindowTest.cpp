// The plain alert on a 2D layer: its placement, the close button over the whole alert, pad
// button 0 only after the open animation, listeners dropped on close, and the bounded format.
#include "engine/ui/AlertWindow.h"

#include "AlertTestSupport.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Layer2D.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens, closes and reopens alerts, alone or through a layer, and checks who hears their events.
// Heard records what a caller's listener receives, while the fixture's HearingLayer records what
// reaches the host; comparing the two shows that a close drops the caller's listeners but keeps
// the host's. advanceUiTime() lets the open and close animations finish, which several checks need
// before they go on. The message format is tested on alerts without a layer.
struct Heard : ReferenceObject {
    std::vector<int> types;
    void hear(Event* event) { types.push_back(event->type); }
};

class AlertWindowTest : public AlertLayerTest { };

TEST_F(AlertWindowTest, TheDefaultAlertCentresItsMessageAndCoversItselfWithTheCloseButton)
{
    AlertWindow alert;
    alert.setMessage("Hello");
    EXPECT_EQ(alert.level, 3);
    EXPECT_FALSE(alert.showsPointer);
    EXPECT_FLOAT_EQ(alert.width, 200.0f);
    EXPECT_FLOAT_EQ(alert.height, 120.0f);
    TextField* message = alert.getMessageField();
    ASSERT_NE(message, nullptr);
    // The window's 200 less a margin of 10 on either side.
    EXPECT_FLOAT_EQ(message->width, 180.0f);
    EXPECT_FLOAT_EQ(message->x, 10.0f);
    // The close button is as high as the alert, so the message is centred in the whole window.
    const float expectedY = (120.0f - message->getTextHeight(false) - 6.0f) / 2.0f;
    // The height is measured from the field itself, so the check holds for any font metrics. A
    // text 18 high would stand at (120 - 18 - 6) / 2 = 48.
    EXPECT_FLOAT_EQ(message->y, expectedY);
    Button* close = alert.getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->width, 200.0f);
    EXPECT_FLOAT_EQ(close->x, 0.0f);
    EXPECT_FLOAT_EQ(close->y, 0.0f);
    EXPECT_EQ(alert.getMessage(), "Hello");
}

TEST_F(AlertWindowTest, PadButtonZeroDismissesOnlyAfterTheOpenAnimation)
{
    HostedWindow* shown = layer->showAlert("Wait", -1);
    auto* alert = dynamic_cast<AlertWindow*>(shown);
    ASSERT_NE(alert, nullptr);
    Button* close = alert->getCloseButton();
    // While the alert is still opening, button 0 is not bound to the close button, so a press in
    // that time cannot dismiss it. One second is enough for the animation to end and the binding
    // to appear.
    EXPECT_EQ(close->extraPadButtons.count(0), 0u);
    advanceUiTime(1.0f);
    EXPECT_EQ(close->extraPadButtons.count(0), 1u);
    layer->hideWindow(alert, false);
    // The same alert object opens a second time, so the binding left from the first opening has to
    // be taken away again.
    alert->open(true);
    EXPECT_EQ(close->extraPadButtons.count(0), 0u) << "opening again removes it until the animation ends";
    advanceUiTime(1.0f);
    EXPECT_EQ(close->extraPadButtons.count(0), 1u);
}

TEST_F(AlertWindowTest, ATapOnTheCloseButtonClosesAndDropsTheListenersButTheHostStillHears)
{
    HostedWindow* shown = layer->showAlert("Tap me", -1);
    auto* alert = dynamic_cast<AlertWindow*>(shown);
    ASSERT_NE(alert, nullptr);
    advanceUiTime(1.0f);
    Heard heard;
    alert->addEventListener(WindowEvent::closed, Functor(&heard, &Heard::hear));
    // A second type, unrelated to closing, is listened for so that it can be sent after the close:
    // the caller must miss it while the layer receives it.
    alert->addEventListener(12345, Functor(&heard, &Heard::hear));
    alert->getCloseButton()->dispatch(ButtonEventType::click);
    EXPECT_FALSE(alert->isOpen());
    EXPECT_EQ(heard.types, (std::vector<int> { WindowEvent::closed })) << "5500 reaches listeners first";
    alert->dispatch(12345);
    EXPECT_EQ(heard.types.size(), 1u);
    EXPECT_EQ(layer->types.back(), 12345) << "the host listens again";
}

TEST_F(AlertWindowTest, TheCallersListenerHearsAConfirmOnlyAndIsGoneAfterTheCloseWhileTheHostStillHears)
{
    struct Case {
        const char* what;
        bool confirm;
        std::size_t heard;
    };
    for (const Case& c : { Case { "cancel", false, 0 }, Case { "confirm", true, 1 } }) {
        SCOPED_TRACE(c.what);
        Heard heard;
        auto* alert
            = dynamic_cast<ConfirmWindow*>(layer->showAlertWithListener("Sure?", Functor(&heard, &Heard::hear), -1));
        ASSERT_NE(alert, nullptr);
        advanceUiTime(1.0f);
        Button* pressed = c.confirm ? alert->getConfirmButton() : alert->getCancelButton();
        pressed->dispatchButtonEvent(ButtonEventType::click, nullptr);
        EXPECT_EQ(heard.types.size(), c.heard);
        advanceUiTime(1.0f);
        // Opened again by hand, the alert answers without the old listener.
        alert->open(false);
        // Forgets the events of the first answer and of reopening, so a confirmed event found
        // below can only come from the onConfirm() call.
        layer->types.clear();
        alert->onConfirm();
        // In the confirm case the count stays at 1; a listener that survived the close would make
        // it 2.
        EXPECT_EQ(heard.types.size(), c.heard);
        EXPECT_NE(std::find(layer->types.begin(), layer->types.end(), Layer2DEvent::confirmed), layer->types.end())
            << "the host still hears the answer";
        // Lets any running animation end before the next round asks the layer for an alert.
        advanceUiTime(1.0f);
    }
}

TEST_F(AlertWindowTest, AFormattedMessageIsCutAt2047BytesOnACharacterBoundary)
{
    struct Case {
        std::string filler;
        // The limit counts bytes, not characters. After 2045 letters a three-byte character would
        // end at 2048 and is dropped, leaving 2045; after 2044 it ends exactly at 2047 and stays.
        // The four-byte cases do the same one letter earlier, 2044 + 4 against 2043 + 4.
        std::size_t expectedBytes;
    };
    // 3000 ASCII characters keep 2047; a two-byte character that would straddle the cut is
    // dropped whole.
    const std::vector<Case> cases
        = { { std::string(3000, 'a'), 2047 }, { std::string(2046, 'a') + "\xC3\xA9" + std::string(10, 'b'), 2046 },
              { std::string(2045, 'a') + "\xE2\x82\xAC" + std::string(10, 'b'), 2045 },
              { std::string(2044, 'a') + "\xE2\x82\xAC" + std::string(10, 'b'), 2047 },
              { std::string(2044, 'a') + "\xF0\x9F\x98\x80" + std::string(10, 'b'), 2044 },
              { std::string(2043, 'a') + "\xF0\x9F\x98\x80" + std::string(10, 'b'), 2047 }, { "short", 5 } };
    // With several languages the field keeps non-ASCII characters as they are.
    setAvailableLanguageCountQuery([] { return 2; });
    for (const Case& c : cases) {
        AlertWindow alert;
        alert.setMessageFormat("%s", c.filler.c_str());
        EXPECT_EQ(alert.getMessageField()->getText().size(), c.expectedBytes);
        // The kept text must be an exact prefix of the input, with nothing added to mark the cut.
        EXPECT_EQ(alert.getMessage(), c.filler.substr(0, c.expectedBytes));
    }
    // The query is shared by the whole process, so it is taken back before later tests run. The
    // loop uses EXPECT checks only, so a failed case does not skip this line.
    setAvailableLanguageCountQuery(nullptr);
    AlertWindow numbers;
    numbers.setMessageFormat("%d of %s", 3, "five");
    EXPECT_EQ(numbers.getMessage(), "3 of five");
}

TEST_F(AlertWindowTest, TheLayerRecyclesAClosedAlertOfTheSameKindWithoutItsOldListeners)
{
    Heard heard;
    HostedWindow* first = layer->showAlertWithListener("One?", Functor(&heard, &Heard::hear), -1);
    ASSERT_NE(first, nullptr);
    advanceUiTime(1.0f);
    // The alert has to be hidden and its closing finished before the layer can hand it out again.
    layer->hideWindow(first, true);
    advanceUiTime(1.0f);
    HostedWindow* second = layer->showAlert("Two", -1);
    EXPECT_NE(second, first) << "a plain request does not reuse the confirm alert";
    layer->hideWindow(second, true);
    advanceUiTime(1.0f);
    HostedWindow* third = layer->showAlertWithListener("Three?", Functor(&heard, &Heard::hear), -1);
    // The plain alert was closed more recently, yet the confirm alert comes back, so the layer
    // chooses by kind and not by the latest close.
    EXPECT_EQ(third, first);
    third->dispatch(Layer2DEvent::confirmed);
    // The same Heard object was registered for the first and the third request, so a listener left
    // over from the first would raise the count to 2.
    EXPECT_EQ(heard.types.size(), 1u) << "only the new listener hears";
}

} // namespace
