// The campaign page: the conquest announcement (once, with one save and the bonus), launching
// missions (tutorial mode, locked missions, missions of another campaign, a pending
// invitation), the campaign's description on the first visit and its mission markers.
#include "game/menus/CampaignPage.h"

#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/data/GameCurrency.h"
#include "game/data/Player.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameScenario.h"
#include "game/hud/DialogueWindow.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/world/BlockUniverse.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the campaign page inside a real main menu, with the game's scenario and campaign data
// loaded afresh for each test. Showing the page consumes the pending conquest, a shared value, and
// pays its bonus; choosing a campaign then decides which missions may be launched. Results are
// read from the recorded flow calls, the counted saves, the player's currency and flags, and the
// menu's dialogue and hero windows. The tests therefore set shared values before showPage and the
// page's own choices after it.
constexpr int32_t gobbo = 1;
constexpr int32_t firstGobboMission = 8;
constexpr int32_t secondGobboMission = 9;
// A mission outside the gobbo campaign, used to show that a launch is refused when the chosen
// campaign does not contain it.
constexpr int32_t firstHumanMission = 3;
constexpr const char* rareMinerals = "rare_minerals";

// Replaces saving with a counter that reports success, so a test can tell one save from two
// without running the base class's save.
class CountingPlayer : public Player {
public:
    bool save() override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

class CampaignPageTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Leftovers are cleared before anything is registered. The currency must exist before a
        // bonus is paid in it, and the scenarios are loaded ahead of the campaigns, whose lists
        // hold pointers to them.
        resetCampaignData();
        registerCurrency(rareMinerals, "Rare Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_GLOBAL;
        loadScenarioRegistry();
        loadCampaignList();
        player = std::make_unique<CountingPlayer>();
    }
    void TearDown() override
    {
        // The menu goes first, since its page and windows work with the player and the campaign
        // data, which are dropped after it.
        menu.reset();
        player.reset();
        resetCampaignData();
        MenuFixture::TearDown();
    }
    static void resetCampaignData()
    {
        resetCampaignsForTests();
        resetScenariosForTests();
        resetCurrenciesForTests();
    }
    // Builds a new menu that opens at the campaign page, which runs the page's showing as well.
    // The menu owns the page, so the returned reference is good until the next call or the end of
    // the test.
    CampaignPage& showPage()
    {
        menu = std::make_unique<MainMenu>(MainMenu::campaignPage);
        auto* page = dynamic_cast<CampaignPage*>(menu->getPage(MainMenu::campaignPage));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // A window waiting to open counts as shown, because opening may not take effect at once.
    bool dialogueShows() const
    {
        DialogueWindow* window = menu->dialogueWindow;
        return window != nullptr && (window->isOpen() || window->isOpenPending());
    }
    // Reads the text from the window's current entry, not from the drawn text field; no entry
    // gives an empty string. The menu and its dialogue window must exist.
    std::string dialogueBody() const
    {
        Object* entry = menu->dialogueWindow->getCurrentEntry();
        return entry != nullptr ? entry->getStringProperty(menu->dialogueWindow->bodyKey) : std::string();
    }
    bool heroWindowShows() const
    {
        HeroSelectWindow* window = menu->heroSelectWindow;
        return window != nullptr && (window->isOpen() || window->isOpenPending());
    }

    std::unique_ptr<CountingPlayer> player;
    std::unique_ptr<MainMenu> menu;
};

TEST_F(CampaignPageTest, APendingConquestIsAnnouncedOnceWithItsBonusAndOneSave)
{
    struct Case {
        int32_t pending;
        bool announced;
    };
    // Campaigns 1 and 4 are announced. The value 7 is expected to announce and pay nothing, yet it
    // is cleared like the others, so it cannot linger until a later showing.
    for (const Case c : { Case { NO_PENDING_CONQUEST, false }, Case { gobbo, true }, Case { 4, true },
             Case { 7, false } }) {
        const std::string where = "pending " + std::to_string(c.pending);
        // The balance and the save count carry over from the case before, so both go back to zero;
        // otherwise a second bonus would add to the first.
        setPlayerCurrency(rareMinerals, 0, GLOBAL_CURRENCY_PLAYER);
        player->saves = 0;
        // Has to be set before the page is shown, because showing it takes the value and resets
        // it.
        pendingConquest() = c.pending;
        CampaignPage& page = showPage();
        EXPECT_EQ(pendingConquest(), NO_PENDING_CONQUEST) << where;
        EXPECT_EQ(getPlayerCurrency(rareMinerals, GLOBAL_CURRENCY_PLAYER), c.announced ? CAMPAIGN_BONUS_RARE_MINERALS : 0)
            << where;
        EXPECT_EQ(player->saves, c.announced ? 1 : 0) << where;
        EXPECT_EQ(dialogueShows(), c.announced) << where;
        if (c.announced) {
            EXPECT_EQ(dialogueBody(), "Congratulations! You have beaten the campaign on "
                    + findCampaignByIndex(c.pending)->name + "! You've earned bonus minerals: 1000")
                << where;
        }
        // Showing the page again announces nothing more.
        page.onShow();
        // The totals must equal those after the first showing: still one bonus and one save where
        // there was an announcement, and none elsewhere.
        EXPECT_EQ(getPlayerCurrency(rareMinerals, GLOBAL_CURRENCY_PLAYER), c.announced ? CAMPAIGN_BONUS_RARE_MINERALS : 0)
            << where;
        EXPECT_EQ(player->saves, c.announced ? 1 : 0) << where;
    }
}

TEST_F(CampaignPageTest, LaunchingAMissionStartsItsScenarioAndTutorialModeAsksForTheTutorialFirst)
{
    struct Case {
        const char* name;
        bool tutorialMode;
        bool invited;
        int32_t mission;
        bool launched;
    };
    // The cases part the reasons for a refusal: a locked mission, a mission of another campaign
    // and a pending invitation. The invited case uses a mission that is unlocked, so the
    // invitation alone can stop it.
    const Case cases[] = {
        { "unlocked", false, false, firstGobboMission, true },
        { "tutorial mode", true, false, firstGobboMission, true },
        { "locked", false, false, secondGobboMission, false },
        { "locked in tutorial mode", true, false, secondGobboMission, false },
        { "another campaign's", false, false, firstHumanMission, false },
        { "invitation pending", true, true, firstGobboMission, false },
    };
    for (const Case& c : cases) {
        // The locks are set again for each case, as the scenarios are shared data that outlives
        // the page.
        findScenario(firstGobboMission)->unlocked = true;
        findScenario(secondGobboMission)->unlocked = false;
        flow.calls.clear();
        player->replayTutorial = false;
        inviteReceived() = c.invited;
        CampaignPage& page = showPage();
        // A campaign has to be chosen first, since a launch is checked against the chosen
        // campaign's missions.
        page.chooseCampaign(gobbo);
        page.setTutorialMode(c.tutorialMode);
        EXPECT_EQ(page.launchMission(c.mission), c.launched) << c.name;
        const std::vector<std::string> started { "startScenario " + std::to_string(c.mission) };
        EXPECT_EQ(flow.calls, c.launched ? started : std::vector<std::string> {}) << c.name;
        // The tutorial flag needs both the mode and a successful launch: a locked mission refused
        // in tutorial mode must leave it false.
        EXPECT_EQ(player->replayTutorial, c.launched && c.tutorialMode) << c.name;
        EXPECT_EQ(heroWindowShows(), c.launched) << c.name;
    }
}

TEST_F(CampaignPageTest, TheMissionButtonsLaunchThroughTheirClickAndTheTutorialButtonSwitchesTheMode)
{
    findScenario(firstGobboMission)->unlocked = true;
    CampaignPage& page = showPage();
    page.chooseCampaign(gobbo);
    Layout* missions = page.getMissionLayout();
    ASSERT_NE(missions, nullptr);
    std::vector<int32_t> ids;
    // A mission button's id is firstMissionButton plus the scenario's id, so subtracting the base
    // gives the mission back. Children of the layout that are not buttons are skipped.
    for (DisplayObject* child : missions->childList().get())
        if (auto* button = dynamic_cast<LabelButton*>(child); button != nullptr)
            ids.push_back(button->buttonId - CampaignPage::firstMissionButton);
    std::vector<int32_t> expected;
    for (const GameScenario* scenario : findCampaignByIndex(gobbo)->scenarios)
        expected.push_back(scenario->id);
    // Compares order as well as content, so the buttons must follow the campaign's own list.
    EXPECT_EQ(ids, expected);

    // This button is not part of the page; it just carries the id that the handler reads from the
    // event, which lets the test call onMenuButton directly.
    LabelButton tutorial;
    tutorial.buttonId = CampaignPage::tutorialButton;
    Event toggle(ButtonEventType::click, &tutorial);
    page.onMenuButton(&toggle);
    EXPECT_TRUE(page.isTutorialMode());
    LabelButton mission;
    // The handler must take the base off again: base + 8 launches scenario 8.
    mission.buttonId = CampaignPage::firstMissionButton + firstGobboMission;
    Event click(ButtonEventType::click, &mission);
    page.onMenuButton(&click);
    EXPECT_EQ(flow.calls, std::vector<std::string> { "startScenario " + std::to_string(firstGobboMission) });
    EXPECT_TRUE(player->replayTutorial);
    page.onMenuButton(&toggle);
    EXPECT_FALSE(page.isTutorialMode());
}

TEST_F(CampaignPageTest, AChosenCampaignShowsItsDescriptionOnTheFirstVisitOnly)
{
    CampaignPage& page = showPage();
    GameCampaign& campaign = *findCampaignByIndex(gobbo);
    // Cleared after the page is open, so whatever opening did to the flag does not decide the
    // result.
    campaign.viewedIntro = false;
    page.chooseCampaign(gobbo);
    EXPECT_TRUE(campaign.viewedIntro);
    EXPECT_TRUE(dialogueShows());
    EXPECT_EQ(dialogueBody(), campaign.description);
    // Closed before the second choice, so an open window afterwards could only come from showing
    // the description again.
    menu->dialogueWindow->close(false);
    page.chooseCampaign(gobbo);
    EXPECT_FALSE(dialogueShows());
}

TEST_F(CampaignPageTest, TheDialogueBodyTakesMostOfTheMenusWidth)
{
    showPage();
    ASSERT_NE(menu->dialogueWindow, nullptr);
    ASSERT_NE(menu->dialogueWindow->getBodyText(), nullptr);
    EXPECT_FLOAT_EQ(menu->dialogueWindow->getBodyText()->width, menu->pageSize()[0] * MainMenu::dialogueBodyShare);
}

} // namespace
