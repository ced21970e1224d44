// The help windows: topics made by entries and by name, the first topic selected before any
// showing, a tutorial without a topic, the content lines (empty ones make nothing, undone
// entries "???"), the help topics registered into the window, the game top layer's help
// window, and the prompt button of a tutorial without entries.
#include "game/hud/TutorialWindowRZ.h"

#include "HudWindowFixture.h"
#include "engine/display/Sprite.h"
#include "engine/text/HelpTopics.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ToggleButton.h"
#include "game/hud/TopLayerRZ.h"

#include <gtest/gtest.h>

namespace {

class TutorialWindowTest : public HudWindowFixture {
protected:
    template <class Kind> Kind* hosted()
    {
        auto* window = new Kind();
        top->addWindow(window);
        return window;
    }
    // The texts of the content layout's text fields, in order.
    static std::vector<std::string> shownTexts(TutorialListWindow& window)
    {
        std::vector<std::string> texts;
        Layout* layout = window.getContentLayout();
        for (int i = 0; i < layout->getNumChildren(); ++i)
            if (auto* field = dynamic_cast<TextField*>(layout->getChildAt(i)); field != nullptr)
                texts.push_back(field->getText());
        return texts;
    }
    static int pictures(TutorialListWindow& window)
    {
        int count = 0;
        Layout* layout = window.getContentLayout();
        for (int i = 0; i < layout->getNumChildren(); ++i)
            if (layout->getChildAt(i)->getClassName() == "Sprite")
                ++count;
        return count;
    }
};

} // namespace

TEST_F(TutorialWindowTest, EntriesMakeTopicsAndTheFirstTopicIsSelected)
{
    TutorialListWindow* window = hosted<TutorialListWindow>();
    window->addEntry(1, 7, "Walls", "Build walls.", "");
    window->addEntry(2, 7, "Towers", "Build towers.", "");
    window->addEntry(3, 9, "", "", "picture_only");
    EXPECT_EQ(window->topicNames, (std::map<std::int32_t, std::string> { { 7, "Walls" } }))
        << "a hidden entry makes no topic";
    EXPECT_EQ(window->selectedTopic, 7);
    window->addTopic(7, "Building");
    EXPECT_EQ(window->topicNames.at(7), "Building");
    EXPECT_EQ(window->getTopicList()->getItemCount(), 2) << "a second button for the same id";
    window->open(false, -1);
    EXPECT_EQ(shownTexts(*window), (std::vector<std::string> { "Walls", "Build walls.", "Towers", "Build towers." }));
}

// The texts are as wide as the pane less the layout's margins, so they wrap into lines that
// show: a layout that has not been arranged yet has no width of its own to give them.
TEST_F(TutorialWindowTest, TheShownTextsAreAsWideAsThePaneLessItsMargins)
{
    TutorialListWindow* window = hosted<TutorialListWindow>();
    window->addEntry(1, 7, "Walls", "Build walls around the barracks to keep the raiders out.", "");
    window->open(false, -1);
    const float paneWidth = window->getContentPane()->width;
    ASSERT_GT(paneWidth, 0.0f);
    Layout* layout = window->getContentLayout();
    int fields = 0;
    for (int i = 0; i < layout->getNumChildren(); ++i) {
        auto* field = dynamic_cast<TextField*>(layout->getChildAt(i));
        if (field == nullptr)
            continue;
        ++fields;
        EXPECT_FLOAT_EQ(field->width, paneWidth - 2.0f * layout->margin) << field->getText();
    }
    EXPECT_EQ(fields, 2);
    EXPECT_GT(layout->height, 0.0f);
}

TEST_F(TutorialWindowTest, ATutorialWithoutATopicShowsOnlyItsEntries)
{
    TutorialListWindow* window = hosted<TutorialListWindow>();
    window->addEntry(1, 7, "Walls", "Build walls.", "");
    window->addEntry(5, -1, "Alone", "Only this.", "");
    window->showTutorial(5);
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->selectedTopic, -1);
    EXPECT_EQ(shownTexts(*window), (std::vector<std::string> { "Alone", "Only this." }));
    EXPECT_EQ(window->requestedTutorial, -1) << "the request lives until the refresh";
}

TEST_F(TutorialWindowTest, EmptyLinesMakeNothingAndUndoneEntriesAreMasked)
{
    TutorialListWindow* window = hosted<TutorialListWindow>();
    window->addEntry(1, 7, "Title only", "", "");
    window->addEntry(2, 7, "Pictured", "Body.", "some_picture");
    window->open(false, -1);
    EXPECT_EQ(shownTexts(*window), (std::vector<std::string> { "Title only", "Pictured", "Body." }));
    EXPECT_EQ(pictures(*window), 1);
    window->hideUndone = true;
    window->tutorialEntries.at(2).front().done = true;
    window->refreshContent();
    EXPECT_EQ(shownTexts(*window), (std::vector<std::string> { "Title only", "???", "Pictured", "Body." }));
    EXPECT_EQ(pictures(*window), 1);
}

TEST_F(TutorialWindowTest, TheHelpTopicsAreRegisteredIntoTheWindow)
{
    TutorialWindowRZ* window = hosted<TutorialWindowRZ>();
    HelpTopics::registerHelpTopics(*window, 1);
    const std::vector<std::string> expected { "Gameplay", "Stats", "Tactics", "Campaign Mode", "Versus Mode" };
    std::vector<std::string> names;
    for (const auto& [id, name] : window->topicNames)
        names.push_back(name);
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(window->tutorialEntries.empty());
}

TEST_F(TutorialWindowTest, TheGameTopLayerHasAHelpWindow)
{
    TopLayerRZ layer;
    ASSERT_NE(layer.tutorialWindow.get(), nullptr);
    EXPECT_EQ(layer.tutorialWindow.get()->getHost(), &layer);
}

// Before the mend, the prompt of a tutorial without entries read a missing first entry.
TEST_F(TutorialWindowTest, APromptButtonOfATutorialWithoutEntriesHasAnEmptyTitle)
{
    TutorialWindowRZ* window = hosted<TutorialWindowRZ>();
    window->addEntry(4, 7, "Walls", "Build walls.", "");
    const auto titleOf = [](Button& button) {
        for (int i = button.getNumChildren() - 1; i >= 0; --i)
            if (auto* field = dynamic_cast<TextField*>(button.getChildAt(i)); field != nullptr)
                return field->getText();
        return std::string("none");
    };
    std::unique_ptr<Button> known(window->createPromptButton(4));
    EXPECT_EQ(titleOf(*known), "Walls");
    std::unique_ptr<Button> unknown(window->createPromptButton(99));
    EXPECT_EQ(titleOf(*unknown), "");
}
