/*
 * Runs the campaign menu page: a column of campaign buttons with a tutorial toggle, and beside it
 * the missions of the chosen campaign. onMenuButton sorts presses by button id into toggling,
 * launching or choosing. Choosing stores the index in gameState().currentCampaign, and refreshPage
 * and launchMission read it from there, so a mission is always looked up in the campaign chosen
 * last. Showing the page also pays out and announces a conquest that is waiting.
 */
#include "game/menus/CampaignPage.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/DialogueWindow.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/world/BlockUniverse.h"

#include <algorithm>
#include <memory>
#include <vector>

CampaignPage::CampaignPage()
{
    className = "CampaignPage";
    // The button id is the campaign index itself, which lets onMenuButton pass it straight to
    // chooseCampaign.
    for (std::int32_t campaign = 0; campaign < campaignCount; ++campaign)
        getButtonLayout()->addChild(createMenuButton(campaignTitle(campaign), campaign));
    LabelButton* toggle = createMenuButton(tutorialTitle, tutorialButton);
    tutorialToggle = toggle;
    getButtonLayout()->addChild(toggle);
}

CampaignPage::~CampaignPage() = default;

std::string CampaignPage::campaignTitle(std::int32_t campaign)
{
    // The title is the name of the race with the same index. With no race or an empty name, the
    // number shown counts from one: index 0 becomes "Campaign 1".
    if (const GameRace* race = getGameRace(campaign); race != nullptr && !race->name.empty())
        return race->name;
    return "Campaign " + std::to_string(campaign + 1);
}

void CampaignPage::onShow()
{
    MenuSubLayer::onShow();
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        menu->setBackButton(MainMenu::previousPageButton, std::string());
    // The waiting conquest is cleared as it is read, so showing the page again does not pay or
    // announce it twice.
    announceConquest();
    arrangeColumns();
}

void CampaignPage::arrangeColumns()
{
    MainMenu* menu = MainMenu::current();
    Layout* column = getButtonLayout();
    if (menu == nullptr || column == nullptr)
        return;
    menu->centreColumn(*column);
    Layout* missions = missionLayout.get();
    if (missions == nullptr)
        return;
    // The campaigns on the left of the middle, the chosen campaign's missions on the right.
    menu->centreColumn(*missions);
    // Only x changes here; y and z stay as centreColumn left them. On a page 800 wide, with
    // columns of 200 and 300 and a gap of 20, half is 260: the campaigns start at 140, the
    // missions at 360, and the pair ends at 660.
    const float half = (column->width + missions->width + columnGap) * 0.5f;
    const float middle = menu->pageSize()[0] * 0.5f;
    column->setPosition(middle - half, column->y, column->z);
    missions->setPosition(middle - half + column->width + columnGap, missions->y, missions->z);
}

void CampaignPage::onMenuButton(Event* event)
{
    // The cast is unchecked, so whoever sends this event must put a Button in its data.
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (button == nullptr)
        return;
    // The order of the tests matters: the toggle's id is picked out first, ids from
    // firstMissionButton up are scenario ids with that offset added, and what remains is taken as
    // a campaign index, which chooseCampaign checks for range.
    if (button->buttonId == tutorialButton)
        setTutorialMode(!tutorialMode);
    else if (button->buttonId >= firstMissionButton)
        launchMission(button->buttonId - firstMissionButton);
    else
        chooseCampaign(button->buttonId);
}

void CampaignPage::refreshPage()
{
    if (Layout* layout = getButtonLayout(); layout != nullptr)
        for (DisplayObject* child : layout->childList().get())
            if (auto* button = dynamic_cast<LabelButton*>(child); button != nullptr && button->buttonId < campaignCount)
                button->setLabelText(campaignTitle(button->buttonId));
    // The mission column is rebuilt only if one exists, so a refresh before the first choice does
    // not bring up missions.
    if (missionLayout.get() != nullptr)
        if (const GameCampaign* campaign = findCampaignByIndex(gameState().currentCampaign); campaign != nullptr)
            showMissions(*campaign);
}

void CampaignPage::chooseCampaign(std::int32_t campaign)
{
    // The check comes before the index is stored, so a bad id leaves the current campaign as it
    // was.
    if (campaign < 0 || campaign >= campaignCount) {
        appendLog("CampaignPage::chooseCampaign - no campaign %d", campaign);
        return;
    }
    gameState().currentCampaign = campaign;
    GameCampaign* chosen = findCampaignByIndex(campaign);
    std::vector<BlockUniverse::Marker> markers;
    if (chosen != nullptr)
        for (const GameScenario* scenario : chosen->scenarios)
            if (scenario != nullptr)
                markers.push_back({ scenario->planetFace, scenario->markerU, scenario->markerV });
    // The universe turns to the campaign's planet.
    if (auto* universe = dynamic_cast<BlockUniverse*>(CorvaneApplication::worldLayer()); universe != nullptr)
        universe->choosePlanet(campaign, markers);
    // An index without campaign data still becomes the current campaign and turns the universe,
    // with no markers; only the missions and the intro are left out.
    if (chosen == nullptr)
        return;
    // The missions must be built before the columns are arranged, because the arrangement measures
    // the new column's width.
    showMissions(*chosen);
    arrangeColumns();
    if (!chosen->viewedIntro) {
        // The flag is saved as soon as it is set, so the intro is offered only on the first choice
        // of a campaign.
        chosen->viewedIntro = true;
        chosen->saveProgress();
        showDialogue(chosen->description, chosen->name);
    }
}

void CampaignPage::showMissions(const GameCampaign& campaign)
{
    // The page holds one mission column at a time; the previous one goes before its replacement is
    // built.
    if (Layout* old = missionLayout.get(); old != nullptr)
        old->destroy(false);
    auto layout = std::make_unique<Layout>(LayoutCode::vertical, layoutMargin, layoutSpacing);
    layout->direction = LayoutCode::mirrored;
    for (const GameScenario* scenario : campaign.scenarios) {
        if (scenario == nullptr)
            continue;
        // onMenuButton subtracts the same offset to get the scenario id back.
        LabelButton* button = createMenuButton(scenario->name, firstMissionButton + scenario->id);
        // A locked mission shows faded; launching it is refused.
        button->setAlpha(scenario->unlocked ? 1.0f : lockedAlpha);
        layout->addChild(button);
    }
    layout->arrange();
    // The page's child list takes the layout over on the next step; missionLayout only refers to
    // it.
    missionLayout = layout.get();
    addChild(layout.release());
}

bool CampaignPage::announceConquest()
{
    const std::int32_t conquered = pendingConquest();
    if (conquered == NO_PENDING_CONQUEST)
        return false;
    // Announced or not, a conquest is cleared: an index naming no campaign would stay forever.
    pendingConquest() = NO_PENDING_CONQUEST;
    const GameCampaign* campaign = findCampaignByIndex(conquered);
    if (campaign == nullptr) {
        appendLog("CampaignPage::announceConquest - no campaign %d", conquered);
        return false;
    }
    // The bonus is paid and saved before the dialogue, so it doesn't depend on a window being
    // there to show the text.
    addPlayerCurrencyAmount(campaign->bonus, GLOBAL_CURRENCY_PLAYER);
    if (Player* player = currentPlayer(); player != nullptr)
        player->save();
    showDialogue(conquestText(*campaign), std::string());
    return true;
}

std::string CampaignPage::conquestText(const GameCampaign& campaign)
{
    return conquestOpening + campaign.name + conquestClosing + " " + campaign.bonus.toText(", ", false, false, false, -1);
}

bool CampaignPage::launchMission(std::int32_t scenarioId)
{
    // Each refusal returns before anything is changed, so a rejected launch leaves the player and
    // the scenario state untouched.
    if (inviteReceived()) {
        appendLog("CampaignPage::launchMission - an invitation is pending; mission %d waits", scenarioId);
        return false;
    }
    const GameCampaign* campaign = findCampaignByIndex(gameState().currentCampaign);
    const GameScenario* scenario = campaign != nullptr ? campaign->findScenario(scenarioId) : nullptr;
    if (scenario == nullptr) {
        appendLog("CampaignPage::launchMission - mission %d is not in the current campaign", scenarioId);
        return false;
    }
    if (!scenario->unlocked) {
        appendLog("CampaignPage::launchMission - mission %d is locked", scenarioId);
        return false;
    }
    // The player is marked only once the launch is certain, and before the scenario starts. With
    // the mode off, the flag is left as it is, not cleared.
    if (tutorialMode)
        if (Player* player = currentPlayer(); player != nullptr)
            player->replayTutorial = true;
    startScenario(scenarioId);
    // The result reports that the scenario was started; it is true even when there is no menu or
    // hero window to open.
    if (MainMenu* menu = MainMenu::current(); menu != nullptr && menu->heroSelectWindow != nullptr)
        menu->heroSelectWindow->open(true, MainMenu::windowLevel);
    return true;
}

void CampaignPage::setTutorialMode(bool on)
{
    // Switching the mode changes only this page and its button text; the player is not touched
    // until a mission is launched.
    tutorialMode = on;
    if (LabelButton* toggle = tutorialToggle.get(); toggle != nullptr)
        toggle->setLabelText(on ? tutorialOnTitle : tutorialTitle);
}

void CampaignPage::showDialogue(const std::string& text, const std::string& title)
{
    MainMenu* menu = MainMenu::current();
    DialogueWindow* window = menu != nullptr ? menu->dialogueWindow : nullptr;
    // An empty text or a missing window drops the dialogue silently, so callers may pass a
    // description that was never filled in.
    if (window == nullptr || text.empty())
        return;
    window->setDialogue(text, std::string(), title, std::string());
    window->open(true, -1);
}
