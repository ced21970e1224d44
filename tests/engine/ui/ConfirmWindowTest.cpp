// The confirmation windows: button placements of the three looks, the answer sent while the
// window is still open, one answer per opening, button replacement and the save request.
#include "engine/ui/ConfirmWindow.h"

#include "AlertTestSupport.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Layer2D.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmQuitWindow.h"
#include "engine/ui/ConfirmWindowRZ.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Keeps each heard type with whether the window was open at that moment.
struct AnswerLog : ReferenceObject {
    // While this is null, hear() records the window as not open, so a test that checks the open
    // state must set it first.
    Window* window = nullptr;
    std::vector<std::pair<int, bool>> heard;
    // The open state is read during dispatch, which is what lets a test tell an answer sent before
    // closing from one sent after.
    void hear(Event* event) { heard.emplace_back(event->type, window != nullptr && window->isOpen()); }
};

class ConfirmWindowTest : public AlertLayerTest {
protected:
    // Adds the window to the fixture's layer, opens it and lets one second of UI time pass, so the
    // tests start from a window that is already up. The caller gets its own pointer type back and
    // does not delete the window.
    template <typename W> W* shown(W* window)
    {
        layer->addWindow(window);
        window->open(true);
        advanceUiTime(1.0f);
        return window;
    }
};

TEST_F(ConfirmWindowTest, ButtonPlacementsOfTheThreeLooks)
{
    struct Case {
        const char* what;
        float confirmX;
        float confirmY;
        float cancelX;
        float cancelY;
    };
    auto* plain = new ConfirmWindow();
    // The expected positions below hold for a 250 by 150 background, so all three windows get that
    // size before they join the layer.
    plain->setChildColor(WindowChild::background, 0x333333, 250.0f, 150.0f);
    auto* rz = new ConfirmWindowRZ();
    rz->setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, 250.0f, 150.0f);
    auto* quit = new ConfirmQuitWindow();
    quit->setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, 250.0f, 150.0f);
    layer->addWindow(plain);
    layer->addWindow(rz);
    layer->addWindow(quit);
    // The plain look puts confirm on the right and cancel on the left; the other two put confirm
    // on the left.
    const std::vector<std::pair<ConfirmWindow*, Case>> cases = {
        { plain, { "plain", 140.0f, 10.0f, 30.0f, 10.0f } },
        { rz, { "game look", 43.0f, 8.0f, 127.0f, 8.0f } },
        { quit, { "quit", 23.0f, 8.0f, 147.0f, 8.0f } },
    };
    for (const auto& [window, c] : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(window->width, 250.0f);
        EXPECT_FLOAT_EQ(window->getConfirmButton()->x, c.confirmX);
        EXPECT_FLOAT_EQ(window->getConfirmButton()->y, c.confirmY);
        EXPECT_FLOAT_EQ(window->getCancelButton()->x, c.cancelX);
        EXPECT_FLOAT_EQ(window->getCancelButton()->y, c.cancelY);
    }
    // Save stands midway between the other two buttons: (23 + 147) / 2 = 85.
    EXPECT_FLOAT_EQ(quit->getSaveButton()->x, 85.0f);
    EXPECT_FLOAT_EQ(quit->getSaveButton()->y, 8.0f);
    // The message sits in the band above the plain window's buttons.
    TextField* message = plain->getMessageField();
    // The text height depends on the font, so it is measured and not written as a number. The
    // buttons take 30 + 10 = 40 from the bottom, leaving 110 of the 150. With a text height of 14,
    // the message would sit at (110 - 14 - 6) / 2 + 40 = 85.
    const float t = message->getTextHeight(false);
    EXPECT_FLOAT_EQ(message->y, (150.0f - 30.0f - 10.0f - t - 6.0f) / 2.0f + 30.0f + 10.0f);
}

TEST_F(ConfirmWindowTest, ConfirmSends5600WhileStillOpenThenClosesAndASecondClickAnswersNothing)
{
    struct Case {
        bool confirm;
        int event;
        bool answer;
    };
    for (const Case& c :
        { Case { true, Layer2DEvent::confirmed, true }, Case { false, Layer2DEvent::cancelled, false } }) {
        auto* window = shown(new ConfirmWindow());
        AnswerLog log;
        log.window = window;
        window->addEventListener(Layer2DEvent::confirmed, Functor(&log, &AnswerLog::hear));
        window->addEventListener(Layer2DEvent::cancelled, Functor(&log, &AnswerLog::hear));
        Button* pressed = c.confirm ? window->getConfirmButton() : window->getCancelButton();
        pressed->dispatchButtonEvent(ButtonEventType::click, nullptr);
        // One entry with true proves two things: the answer went out once, and the window still
        // counted as open when the listener ran. A listener can therefore still query the window
        // before it closes.
        EXPECT_EQ(log.heard, (std::vector<std::pair<int, bool>> { { c.event, true } }));
        EXPECT_FALSE(window->isOpen());
        EXPECT_EQ(window->getAnswer(), c.answer);
        // Both buttons are clicked again after closing, because neither repeating the answer nor
        // giving the opposite one may reach the listeners.
        window->getConfirmButton()->dispatchButtonEvent(ButtonEventType::click, nullptr);
        window->getCancelButton()->dispatchButtonEvent(ButtonEventType::click, nullptr);
        EXPECT_EQ(log.heard.size(), 1u);
    }
}

// Calls onConfirm() directly, lets the time for closing pass and opens the same window again. The
// plain look then reports no confirmation, while ConfirmWindowRZ still reports the earlier one, so
// wasConfirmed() on a reopened ConfirmWindowRZ does not show that the current question was
// answered.
TEST_F(ConfirmWindowTest, TheAnswerIsClearedAtEveryOpenOfThePlainLookOnly)
{
    auto* plain = shown(new ConfirmWindow());
    plain->onConfirm();
    EXPECT_TRUE(plain->wasConfirmed());
    advanceUiTime(1.0f);
    plain->open(true);
    EXPECT_FALSE(plain->wasConfirmed());
    auto* rz = shown(new ConfirmWindowRZ());
    rz->onConfirm();
    advanceUiTime(1.0f);
    rz->open(true);
    EXPECT_TRUE(rz->wasConfirmed());
}

TEST_F(ConfirmWindowTest, SetButtonIgnoresOtherIdsAndNullAndRewiresTheNewButton)
{
    auto* window = shown(new ConfirmWindow());
    // An id that setButton() does not handle leaves the button without a parent, so the test keeps
    // ownership through the unique_ptr. The replacement further down is a plain new because the
    // window becomes its parent.
    auto other = std::make_unique<Button>();
    EXPECT_EQ(window->setButton(1003, other.get()), other.get());
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(window->setButton(ConfirmChild::confirmButton, nullptr), nullptr);
    // Kept only to compare addresses; it is not dereferenced once the replacement is in place.
    Button* old = window->getConfirmButton();
    auto* replacement = new Button();
    EXPECT_EQ(window->setButton(ConfirmChild::confirmButton, replacement), replacement);
    EXPECT_EQ(window->getConfirmButton(), replacement);
    // The getter and the lookup by id must agree after the swap, otherwise code using one of them
    // would keep reaching the old button.
    EXPECT_EQ(window->getChildById(ConfirmChild::confirmButton), replacement);
    EXPECT_EQ(replacement->getParent(), window);
    EXPECT_NE(old, replacement);
    AnswerLog log;
    // Listening on the window and clicking the new button shows that setButton() also connected
    // its click to the confirm path, not just its place in the window.
    window->addEventListener(Layer2DEvent::confirmed, Functor(&log, &AnswerLog::hear));
    replacement->dispatchButtonEvent(ButtonEventType::click, nullptr);
    EXPECT_EQ(log.heard.size(), 1u);
}

TEST_F(ConfirmWindowTest, SaveSends703AndClosesTheQuitQuestion)
{
    auto* window = shown(new ConfirmQuitWindow());
    EXPECT_EQ(window->getMessage(), "Would you like to save your progress before quitting?");
    EXPECT_EQ(window->level, 3);
    AnswerLog log;
    log.window = window;
    window->addEventListener(ConfirmQuitWindow::saveRequested, Functor(&log, &AnswerLog::hear));
    // Save follows the same order as an answer: the request is heard while the window is open, and
    // the window is closed by the time the click returns.
    window->getSaveButton()->dispatchButtonEvent(ButtonEventType::click, nullptr);
    EXPECT_EQ(log.heard, (std::vector<std::pair<int, bool>> { { 703, true } }));
    EXPECT_FALSE(window->isOpen());
    // The host layer keeps hearing the window once its own listeners are dropped.
    layer->types.clear();
    window->getSaveButton()->dispatchButtonEvent(ButtonEventType::click, nullptr);
    // Counts just the 703 entries, so other event types that reach the layer do not affect the
    // result.
    EXPECT_EQ(std::count(layer->types.begin(), layer->types.end(), 703), 0)
        << "a second click while closing asks for no second save";
}

TEST_F(ConfirmWindowTest, EachLookWiresItsKeysPadButtonsAndLabels)
{
    // Hot keys are taken only with a keyboard attached.
    KeyTable::resetForTests();
    // Must come before the table of cases, since its initialisers already create and open the
    // windows.
    KeyTable::setKeyboardAttached(true);
    struct Case {
        const char* what;
        ConfirmWindow* window;
        std::int32_t confirmPad;
        std::int32_t cancelPad;
        bool hints;
        const char* confirmLabel;
        const char* cancelLabel;
    };
    // The hot keys are the same for all three looks and are checked in the loop. What differs is
    // that the plain look alone has pad buttons 0 and 1 and shows key hints; the others have
    // Button::noCode and no hints.
    const Case cases[] = {
        { "plain", shown(new ConfirmWindow()), 0, 1, true, "OK", "Cancel" },
        { "game look", shown(new ConfirmWindowRZ()), Button::noCode, Button::noCode, false, "OK", "CANCEL" },
        { "quit", shown(new ConfirmQuitWindow()), Button::noCode, Button::noCode, false, "QUIT", "CANCEL" },
    };
    // A missing label, or a child that is not a TextField, yields a text that matches no expected
    // label, so the comparison fails with a readable message instead of dereferencing null.
    auto label = [](Button* button) {
        auto* field = dynamic_cast<TextField*>(button->getChildById(ConfirmChild::buttonLabel));
        return field != nullptr ? field->getText() : std::string("(no label)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button* confirm = c.window->getConfirmButton();
        Button* cancel = c.window->getCancelButton();
        EXPECT_EQ(confirm->getHotKey(), 73);
        EXPECT_EQ(cancel->getHotKey(), 75);
        EXPECT_EQ(confirm->hotKeyHint, c.hints);
        EXPECT_EQ(cancel->hotKeyHint, c.hints);
        EXPECT_EQ(confirm->getPadButton(), c.confirmPad);
        EXPECT_EQ(cancel->getPadButton(), c.cancelPad);
        EXPECT_EQ(label(confirm), c.confirmLabel);
        EXPECT_EQ(label(cancel), c.cancelLabel);
        EXPECT_EQ(c.window->getChildById(ConfirmChild::confirmButton), confirm);
        EXPECT_EQ(c.window->getChildById(ConfirmChild::cancelButton), cancel);
    }
    // The key table is shared state, so the attached keyboard is taken back before other tests
    // run.
    KeyTable::resetForTests();
}

TEST_F(ConfirmWindowTest, TheHiddenCloseButtonOfAConfirmWindowIsTransparent)
{
    // This window is never opened or added to a layer, so the values below, pad buttons included,
    // come from construction alone.
    ConfirmWindow window;
    EXPECT_FLOAT_EQ(window.getCloseButton()->alpha, 0.0f);
    EXPECT_EQ(window.level, 1);
    EXPECT_TRUE(window.showsPointer);
    EXPECT_EQ(window.getConfirmButton()->getPadButton(), 0);
    EXPECT_EQ(window.getCancelButton()->getPadButton(), 1);
}

} // namespace
