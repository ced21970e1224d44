// The main menu: its pages by state, the lobby page made afresh, the back button's two
// settings, refreshes reaching the pages, the live menu, and the pending rating once per run.
#include "game/menus/MainMenu.h"

#include "engine/core/BlobCodec.h"
#include "engine/display/Object3D.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/menus/CampaignPage.h"
#include "game/menus/MenuSubLayer.h"
#include "game/multiplayer/VersusRatings.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds nothing of its own; the network and the folder used below come from MenuFixture.
class MainMenuTest : public MenuFixture { };

TEST_F(MainMenuTest, EachStateShowsItsPageAndAStateWithoutAPageIsRefused)
{
    MainMenu menu(MainMenu::defaultPage);
    EXPECT_EQ(MainMenu::current(), &menu);
    // The default page is not a state of its own: the menu resolves it to the mode page.
    EXPECT_EQ(menu.getState(), MainMenu::modePage);
    struct Case {
        int16_t state;
        bool shown;
        const char* pageClass;
    };
    // The rows run in order on one menu, so each refused state is judged against the page before
    // it. Row four shows the mode page, and 2, 4, 11, -1 and -100 must all leave it standing.
    const Case cases[] = { { 1, true, "CampaignPage" }, { 9, true, "MapVoteScreen" }, { 10, true, "EquipScreen" },
        { 0, true, "ModePage" }, { 2, false, "ModePage" }, { 4, false, "ModePage" }, { 11, false, "ModePage" },
        { -1, false, "ModePage" }, { -100, false, "ModePage" } };
    for (const Case& c : cases) {
        EXPECT_EQ(menu.setState(c.state), c.shown) << c.state;
        ASSERT_NE(menu.getShownPage(), nullptr) << c.state;
        EXPECT_EQ(menu.getShownPage()->getClassName(), c.pageClass) << c.state;
        EXPECT_TRUE(menu.getShownPage()->visible) << c.state;
    }
}

TEST_F(MainMenuTest, OnlyTheShownPageIsVisibleAndTheLobbyPageIsMadeAfreshEachTime)
{
    MainMenu menu(MainMenu::lobbyPage);
    Layer2D* firstLobby = menu.getPageLayer(MainMenu::lobbyPage);
    ASSERT_NE(firstLobby, nullptr);
    menu.setState(MainMenu::campaignPage);
    EXPECT_FALSE(firstLobby->visible);
    EXPECT_EQ(firstLobby->alpha, 0.0f) << "neither drawn nor touched";
    Layer2D* campaign = menu.getPageLayer(MainMenu::campaignPage);
    menu.setState(MainMenu::lobbyPage);
    EXPECT_FALSE(campaign->visible);
    // The old lobby layer is gone by now, so firstLobby must not be read again. Comparing the two
    // pointers would prove nothing either, since a new page may get the old one's address; the
    // children are counted instead.
    EXPECT_NE(menu.getPageLayer(MainMenu::lobbyPage), nullptr);
    int lobbies = 0;
    for (DisplayObject* child : menu.childList().get())
        lobbies += child->getClassName() == "EquipScreen" ? 1 : 0;
    EXPECT_EQ(lobbies, 1) << "the old lobby page is gone";
    menu.setState(MainMenu::campaignPage);
    EXPECT_EQ(menu.getPageLayer(MainMenu::campaignPage), campaign) << "other pages are kept";
}

TEST_F(MainMenuTest, BackButtonSevenGoesBackOnePage)
{
    struct Case {
        std::vector<int16_t> path;
        int32_t after;
    };
    // Going back takes one step along the path, not straight to the mode page: after 1, 9, 10 it
    // lands on 9. A path of one page ends at 0, where the menu began.
    const Case cases[] = {
        { { 1 }, 0 },
        { { 9, 10 }, 9 },
        { { 1, 9, 10 }, 9 },
        { { 10 }, 0 },
    };
    for (const Case& c : cases) {
        // A fresh menu for each row, so that no history carries over from the row before.
        MainMenu menu(MainMenu::defaultPage);
        for (int16_t page : c.path)
            menu.setState(page);
        // Set after the last page is shown, because showing a page replaces the back button
        // setting.
        menu.setBackButton(MainMenu::previousPageButton, std::string());
        menu.onBackButton();
        EXPECT_EQ(menu.getState(), c.after) << c.path.size();
        EXPECT_TRUE(network->disconnects.empty());
    }
}

TEST_F(MainMenuTest, BackButtonSixAsksItsTextAndOnlyAConfirmationLeavesTheMatch)
{
    network->live = true;
    MainMenu menu(MainMenu::mapVotePage);
    EXPECT_EQ(menu.getBackButtonId(), MainMenu::leaveMatchButton) << "the vote page sets it";
    // Overrides the text the vote page gave, keeping the same button.
    menu.setBackButton(MainMenu::leaveMatchButton, "Leave now?");
    menu.onBackButton();
    ConfirmWindow* question = menu.getLeaveQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(menu.getState(), MainMenu::mapVotePage) << "nothing happens before the answer";
    EXPECT_TRUE(network->disconnects.empty());
    menu.onBackButton();
    EXPECT_EQ(menu.getLeaveQuestion(), question) << "one question at a time";
    question->onCancel();
    EXPECT_TRUE(network->disconnects.empty());
    EXPECT_EQ(menu.getState(), MainMenu::mapVotePage);
    menu.onBackButton();
    // The question is fetched from the menu again and not through the earlier pointer, so the test
    // holds whether the menu reopens the old window or makes another.
    ASSERT_NE(menu.getLeaveQuestion(), nullptr);
    EXPECT_TRUE(menu.getLeaveQuestion()->isOpen()) << "asked again";
    menu.getLeaveQuestion()->onConfirm();
    // Comparing the whole list also shows that the match was left exactly once, the cancelled
    // question having added nothing.
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST }));
    EXPECT_EQ(menu.getState(), MainMenu::modePage);
}

TEST_F(MainMenuTest, ShowingAPageClearsTheBackButtonTheLastPageSet)
{
    MainMenu menu(MainMenu::campaignPage);
    EXPECT_EQ(menu.getBackButtonId(), MainMenu::previousPageButton);
    menu.setState(MainMenu::modePage);
    EXPECT_EQ(menu.getBackButtonId(), MainMenu::noBackButton);
    // With no back button set, a press changes nothing.
    menu.onBackButton();
    EXPECT_EQ(menu.getState(), MainMenu::modePage);
}

TEST_F(MainMenuTest, TheFirstMenuOfARunAppliesAPendingRatingAndLaterOnesDoNot)
{
    const StringMap pending { { "eloMode", "3" }, { "eloChange", "-24" } };
    // Written before the menu exists, because making the menu is what applies the rating. The
    // once-per-run mark must still be unset at this point, or the file would stay.
    folder.write(VERSUS_FILE_NAME, packStringMap(pending));
    {
        // The block ends the menu's life at once; the mark outlives it, which is what the second
        // menu is there to show.
        MainMenu first(MainMenu::defaultPage);
    }
    EXPECT_FALSE(folder.exists(VERSUS_FILE_NAME)) << "applied and erased";
    // The same rating is put back, so whether the file survives tells if the second menu consumed
    // it.
    folder.write(VERSUS_FILE_NAME, packStringMap(pending));
    {
        MainMenu second(MainMenu::defaultPage);
    }
    EXPECT_TRUE(folder.exists(VERSUS_FILE_NAME)) << "only once per run";
    EXPECT_EQ(MainMenu::current(), nullptr);
}

TEST_F(MainMenuTest, ARefreshReachesThePagesThatFollowTheSavedData)
{
    MainMenu menu(MainMenu::campaignPage);
    auto* page = dynamic_cast<CampaignPage*>(menu.getPage(MainMenu::campaignPage));
    ASSERT_NE(page, nullptr);
    auto* first = dynamic_cast<LabelButton*>(page->getButtonLayout()->childList().get().front());
    ASSERT_NE(first, nullptr);
    // A text no campaign has, so the check below passes only if the refresh really rewrote the
    // button.
    first->setLabelText("stale");
    menu.refreshRaces();
    EXPECT_EQ(first->getLabelText(), CampaignPage::campaignTitle(0));
}

} // namespace

namespace {

TEST_F(MainMenuTest, TheCampaignPageMakesAChosenCampaignCurrentAndIgnoresOthers)
{
    MainMenu menu(MainMenu::campaignPage);
    auto* page = dynamic_cast<CampaignPage*>(menu.getPage(MainMenu::campaignPage));
    ASSERT_NE(page, nullptr);
    struct Case {
        int32_t chosen;
        int32_t current;
    };
    // Campaigns 0 to 4 are accepted. The refused 5 and -1 leave the 0 chosen in the row before
    // them, and the closing 4 shows that a valid choice still works after a refusal.
    const Case cases[] = { { 2, 2 }, { 0, 0 }, { 5, 0 }, { -1, 0 }, { 4, 4 } };
    for (const Case& c : cases) {
        page->chooseCampaign(c.chosen);
        EXPECT_EQ(gameState().currentCampaign, c.current) << c.chosen;
    }
    int32_t campaigns = 0;
    // The layout may hold other children, so only label buttons with an id below the campaign
    // count are counted.
    for (DisplayObject* child : page->getButtonLayout()->childList().get())
        if (auto* button = dynamic_cast<LabelButton*>(child); button != nullptr && button->buttonId < CampaignPage::campaignCount)
            ++campaigns;
    EXPECT_EQ(campaigns, CampaignPage::campaignCount);
}

} // namespace

namespace {

// What is drawn, not only the flags: a hidden page's buttons have no drawn alpha left once the
// frame's invalidations are processed, and a page shown again draws its buttons.
TEST_F(MainMenuTest, AHiddenPagesButtonsAreNotDrawn)
{
    MainMenu menu(MainMenu::defaultPage);
    Object3D::processInvalidationLists();
    MenuSubLayer* mode = menu.getPage(MainMenu::modePage);
    ASSERT_NE(mode, nullptr);
    // This pointer stays usable through the state changes below, because the mode page is kept
    // when another page is shown; the lobby page would not allow it.
    DisplayObject* button = mode->getButtonLayout()->childList().get().front();
    EXPECT_TRUE(button->canBeDrawn());
    menu.setState(MainMenu::campaignPage);
    // The new state reaches the buttons' drawn alpha only when the invalidations are processed, so
    // each change of page needs this before canBeDrawn is asked.
    Object3D::processInvalidationLists();
    EXPECT_FALSE(button->canBeDrawn());
    DisplayObject* campaignButton = menu.getPage(MainMenu::campaignPage)->getButtonLayout()->childList().get().front();
    EXPECT_TRUE(campaignButton->canBeDrawn());
    menu.setState(MainMenu::modePage);
    Object3D::processInvalidationLists();
    EXPECT_TRUE(button->canBeDrawn());
    EXPECT_FALSE(campaignButton->canBeDrawn());
}

} // namespace
