// The text-entry window: the checks of an entered text in their order (empty, the cut to the
// maximum counting characters, blank, offensive, censoring), what the window does with each
// answer when editing ends, the maximum set while it opens, the caret's blinking and the
// maximum of 0 or less that cuts nothing.
#include "game/hud/InputTextFieldWindow.h"

#include "HudWindowFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/InputTextField.h"

#include <gtest/gtest.h>

namespace {

using Outcome = TextEntryResult::Outcome;

// The first stem of the word list: an offensive word without writing one here.
std::string offensiveWord()
{
    WordFilter::loadFilterWords();
    return *WordFilter::filterWords().begin();
}

struct Heard : ReferenceObject {
    std::vector<std::string> texts;
    void onText(Event* event) { texts.push_back(dataEventString(event, "text")); }
};

class InputTextFieldWindowTest : public HudWindowFixture {
protected:
    InputTextFieldWindow* openWindow()
    {
        auto* window = new InputTextFieldWindow();
        window->addEventListener(TopLayerEvent::textEntered, Functor(&heard, &Heard::onText));
        top->addWindow(window);
        window->open(true, -1);
        return window;
    }
    static void endEditing(InputTextFieldWindow& window, const std::string& text)
    {
        window.getNativeField()->setText(text);
        DataEvent ended(InputTextFieldContract::EDITING_ENDED, &InputTextField::events());
        ended.strings["text"] = text;
        InputTextField::events().dispatchEvent(&ended);
    }
    Heard heard;
};

} // namespace

TEST_F(InputTextFieldWindowTest, ChecksAnEnteredTextInOrder)
{
    const std::string bad = offensiveWord();
    // 30 characters, the first one two bytes long.
    const std::string thirty = "\xC3\xA9" + std::string(29, 'a');
    const std::string twentyFour = "\xC3\xA9" + std::string(23, 'a');
    struct Case {
        const char* what;
        std::string text;
        TextEntryRules rules;
        Outcome outcome;
        std::string result;
    };
    TextEntryRules defaults;
    TextEntryRules blanks;
    blanks.allowBlank = true;
    TextEntryRules empties;
    empties.allowEmpty = true;
    TextEntryRules censor;
    censor.censorText = true;
    censor.rejectOffensive = false;
    TextEntryRules unlimited;
    unlimited.maxLength = 0;
    TextEntryRules negative;
    negative.maxLength = -5;
    const Case cases[] = {
        { "30 characters cut to 24, the two-byte one counted once", thirty, defaults, Outcome::accepted, twentyFour },
        { "three spaces", "   ", defaults, Outcome::rejected, "   " },
        { "three spaces allowed", "   ", blanks, Outcome::accepted, "   " },
        { "empty", "", defaults, Outcome::empty, "" },
        { "empty allowed", "", empties, Outcome::accepted, "" },
        { "offensive", "x" + bad, defaults, Outcome::rejected, "x" + bad },
        { "offensive censored", "x" + bad, censor, Outcome::accepted, "x" + std::string(bad.size(), '*') },
        { "maximum 0 cuts nothing", thirty, unlimited, Outcome::accepted, thirty },
        { "negative maximum cuts nothing", thirty, negative, Outcome::accepted, thirty },
        { "blank after the cut", "  " + std::string(30, ' '), defaults, Outcome::rejected, std::string(24, ' ') },
    };
    for (const Case& c : cases) {
        const TextEntryResult result = InputTextFieldWindow::checkEnteredText(c.text, c.rules);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.text, c.result) << c.what;
    }
}

TEST_F(InputTextFieldWindowTest, ReportsAnAcceptedTextAndCloses)
{
    InputTextFieldWindow* window = openWindow();
    advance(0.5f);
    endEditing(*window, "Commander");
    ASSERT_EQ(heard.texts.size(), 1u);
    EXPECT_EQ(heard.texts[0], "Commander");
    EXPECT_EQ(window->getText(), "Commander");
    EXPECT_FALSE(window->isOpen());
}

TEST_F(InputTextFieldWindowTest, RejectsBlankTextWithAnAlertAndCloses)
{
    InputTextFieldWindow* window = openWindow();
    advance(0.5f);
    endEditing(*window, "   ");
    EXPECT_TRUE(heard.texts.empty());
    EXPECT_FALSE(window->isOpen());
    EXPECT_NE(top->getTopWindow(), nullptr) << "the invalid-text alert";
}

TEST_F(InputTextFieldWindowTest, EmptyTextClosesOrKeepsTheKeyboardUp)
{
    InputTextFieldWindow* window = openWindow();
    advance(0.5f);
    endEditing(*window, "");
    EXPECT_FALSE(window->isOpen());
    InputTextFieldWindow* second = openWindow();
    second->closeOnEmpty = false;
    advance(0.5f);
    endEditing(*second, "");
    EXPECT_TRUE(second->isOpen());
    EXPECT_TRUE(heard.texts.empty());
}

TEST_F(InputTextFieldWindowTest, AMaximumSetWhileOpeningReachesTheNativeField)
{
    InputTextFieldWindow* window = openWindow();
    window->maxLength = 64;
    advance(0.5f);
    EXPECT_EQ(window->getNativeField()->record().maxLength, 64);
    endEditing(*window, std::string(70, 'b'));
    ASSERT_EQ(heard.texts.size(), 1u);
    EXPECT_EQ(heard.texts[0], std::string(64, 'b'));
}

// Before the mend, a maximum of 0 cut the typed text to nothing when editing ended and the
// empty text was reported as accepted; the initial text was cut away by setText too.
TEST_F(InputTextFieldWindowTest, AMaximumOfZeroCutsNothing)
{
    InputTextFieldWindow* window = openWindow();
    window->maxLength = 0;
    window->setText("Initial", "");
    EXPECT_EQ(window->getNativeField()->getText(), "Initial");
    advance(0.5f);
    endEditing(*window, "Whole name");
    ASSERT_EQ(heard.texts.size(), 1u);
    EXPECT_EQ(heard.texts[0], "Whole name");
}

TEST_F(InputTextFieldWindowTest, TheCaretTogglesOncePerPeriod)
{
    resetUpdateStepsForTests();
    InputTextFieldWindow* window = openWindow();
    advance(0.5f);
    Fill* caret = window->getCaret();
    ASSERT_NE(caret, nullptr);
    int toggles = 0;
    float last = caret->alpha;
    // 1.25 s of frames from a time that is not on a multiple of the period.
    countUpdateStep(0.1f);
    for (int frame = 0; frame < 37; ++frame) {
        countUpdateStep(frameTime());
        window->updateTextDisplay(nullptr);
        if (caret->alpha != last) {
            ++toggles;
            last = caret->alpha;
        }
    }
    EXPECT_EQ(toggles, 2);
    resetUpdateStepsForTests();
}
