// The dialogue window: pages split at a separator (empty pieces kept), the previous button's
// fades, closing past the last page with the owners' clearing, the whole-window next button,
// the owners' set-up and the window's own list given back to setEntries.
#include "game/hud/DialogueWindow.h"

#include "HudWindowFixture.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace {

// Checks how the dialogue window turns text into pages, moves through them and lets go of them.
// Text given to the window is split into entry objects whose body, title and icon are string
// properties, while ready-made entries can also be handed in from outside. Stepping changes the
// current index, the body text and the buttons, and a step past the end closes the window. Who
// destroys an entry depends on how the window is set up, so the tests choose heap or stack objects
// to match.
class DialogueWindowTest : public HudWindowFixture {
protected:
    // The layer receives the window, and the test keeps only a plain pointer that it must not
    // delete.
    DialogueWindow* hostedWindow()
    {
        auto* window = new DialogueWindow();
        top->addWindow(window);
        return window;
    }
    static std::vector<std::string> bodies(const DialogueWindow& window)
    {
        std::vector<std::string> texts;
        for (Object* entry : window.getEntries())
            texts.push_back(entry->getStringProperty("body"));
        return texts;
    }
};

} // namespace

TEST_F(DialogueWindowTest, SplitsTheBodyIntoPagesKeepingEmptyPieces)
{
    DialogueWindow* window = hostedWindow();
    window->addDialogue("one|two||four", "Chief", "portrait", "|");
    // The third page is the empty piece between the two adjoining separators. Dropping it would
    // shift "four" to the wrong index.
    EXPECT_EQ(bodies(*window), (std::vector<std::string> { "one", "two", "", "four" }));
    for (Object* entry : window->getEntries()) {
        EXPECT_EQ(entry->getStringProperty("title"), "Chief");
        EXPECT_EQ(entry->getStringProperty("icon"), "portrait");
        // The mark tells entries the window made itself from those handed in.
        EXPECT_EQ(entry->getIntProperty(DialogueWindow::temporaryProperty), 1);
    }
    EXPECT_EQ(window->getCurrentIndex(), -1) << "adding shows nothing";
    window->addDialogue("a|b", "", "", "");
    EXPECT_EQ(bodies(*window).back(), "a|b") << "no separator: one page";
}

TEST_F(DialogueWindowTest, ThePreviousButtonFadesOutAtTheFirstPageAndInAfterIt)
{
    DialogueWindow* window = hostedWindow();
    // The separator is the second argument here, while addDialogue takes it last. The first page
    // is shown at once, so one step leads to "b".
    window->setDialogue("a\nb\nc", "\n", "", "");
    Button* previous = window->getPreviousButton();
    EXPECT_FALSE(previous->isEnabled());
    window->showNext();
    // The button is enabled at once, but its alpha has to wait for the fade, hence the 0.3 s
    // before it is compared.
    EXPECT_TRUE(previous->isEnabled());
    advance(0.3f);
    EXPECT_FLOAT_EQ(previous->alpha, 1.0f);
    EXPECT_EQ(window->getBodyText()->getText(), "b");
    window->showPrevious();
    EXPECT_FALSE(previous->isEnabled());
    advance(0.3f);
    EXPECT_FLOAT_EQ(previous->alpha, 0.0f);
}

TEST_F(DialogueWindowTest, SteppingPastTheLastPageClosesAndTheOwnersSetUpClearsThePages)
{
    DialogueWindow* window = hostedWindow();
    window->configureForOwner(*top);
    EXPECT_TRUE(window->fullWindowNextButton);
    EXPECT_FLOAT_EQ(window->marginX, 0.0f);
    EXPECT_FLOAT_EQ(window->nextButtonFadeDelay, 0.6f);
    // The entry is on the heap because a window set up for an owner destroys its entries, which a
    // local object would not survive.
    auto* outside = new Object();
    outside->addStringProperty("body", "outside");
    window->setEntries({ outside });
    window->addDialogue("second", "", "", "");
    window->open(true, -1);
    advance(0.5f);
    EXPECT_EQ(window->getBodyText()->getText(), "outside");
    window->onNextButton(nullptr);
    EXPECT_EQ(window->getBodyText()->getText(), "second");
    // The index is already on the last of the two pages, so this step closes the window and clears
    // its list.
    window->onNextButton(nullptr);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(window->getEntries().empty());
    EXPECT_TRUE(outside->isDestroyed()) << "the owners' windows own their entries";
    // Deletion is deferred, so the destroyed entry could still be asked above. It must not be
    // touched after this line.
    Object::runPendingDeletions();
}

TEST_F(DialogueWindowTest, TheWholeWindowIsTheNextButtonAndThePreviousOneIsOutOfSight)
{
    DialogueWindow* window = hostedWindow();
    window->fullWindowNextButton = true;
    window->setDialogue("page", "", "Title", "");
    Button* next = window->getNextButton();
    EXPECT_FLOAT_EQ(next->width, window->width);
    EXPECT_FLOAT_EQ(next->height, window->height);
    EXPECT_FLOAT_EQ(window->getPreviousButton()->x, DialogueWindow::hiddenButtonX);
    window->fullWindowNextButton = false;
    // With no button of its own left, the window has to supply one again in the layout, now at 35
    // percent of the width instead of the whole.
    window->setNextButton(nullptr);
    window->updateLayout();
    EXPECT_FLOAT_EQ(window->getNextButton()->width, window->width * 0.35f);
}

TEST_F(DialogueWindowTest, OutsideEntriesStayWithoutOwnership)
{
    DialogueWindow* window = hostedWindow();
    // A local object: the window has no owner's set-up here, so clearing must only forget the
    // entry. The current entry must become null too and not keep pointing at it.
    Object outside;
    outside.addStringProperty("body", "kept");
    window->setEntry(&outside);
    window->clearEntries();
    EXPECT_FALSE(outside.isDestroyed());
    EXPECT_EQ(window->getCurrentEntry(), nullptr);
}

// Before the mend, the window's own list given to setEntries was cleared first, so the
// window had nothing to show and closed at once.
TEST_F(DialogueWindowTest, ItsOwnListGivenBackIsKeptAndRestartsAtTheFirstPage)
{
    DialogueWindow* window = hostedWindow();
    window->setDialogue("a|b|c", "|", "", "");
    window->open(false, -1);
    window->showNext();
    window->showNext();
    ASSERT_EQ(window->getCurrentIndex(), 2);
    // The argument can be the very list that setEntries replaces, so its contents must be kept
    // before anything is cleared. The index goes from 2 back to 0.
    window->setEntries(window->getEntries());
    EXPECT_EQ(bodies(*window), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(window->getCurrentIndex(), 0);
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->getBodyText()->getText(), "a");
}
