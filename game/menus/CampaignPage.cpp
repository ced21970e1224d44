#include "game/menus/CampaignPage.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/data/GameRace.h"
#include "game/flow/GameState.h"
#include "game/world/BlockUniverse.h"
#include "engine/platform/CorvaneApplication.h"

CampaignPage::CampaignPage()
{
    className = "CampaignPage";
    for (std::int32_t campaign = 0; campaign < campaignCount; ++campaign)
        getButtonLayout()->addChild(createMenuButton(campaignTitle(campaign), campaign));
}

CampaignPage::~CampaignPage() = default;

std::string CampaignPage::campaignTitle(std::int32_t campaign)
{
    if (const GameRace* race = getGameRace(campaign); race != nullptr && !race->name.empty())
        return race->name;
    return "Campaign " + std::to_string(campaign + 1);
}

void CampaignPage::onShow()
{
    MenuSubLayer::onShow();
    if (MainMenu* menu = MainMenu::current(); menu != nullptr && getButtonLayout() != nullptr)
        menu->centreColumn(*getButtonLayout());
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        menu->setBackButton(MainMenu::previousPageButton, std::string());
}

void CampaignPage::onMenuButton(Event* event)
{
    if (const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr; button != nullptr)
        chooseCampaign(button->buttonId);
}

void CampaignPage::refreshPage()
{
    Layout* layout = getButtonLayout();
    if (layout == nullptr)
        return;
    for (DisplayObject* child : layout->childList().get())
        if (auto* button = dynamic_cast<LabelButton*>(child); button != nullptr)
            button->setLabelText(campaignTitle(button->buttonId));
}

void CampaignPage::chooseCampaign(std::int32_t campaign)
{
    if (campaign < 0 || campaign >= campaignCount) {
        appendLog("CampaignPage::chooseCampaign - no campaign %d", campaign);
        return;
    }
    gameState().currentCampaign = campaign;
    // The universe turns to the campaign's planet.
    if (auto* universe = dynamic_cast<BlockUniverse*>(CorvaneApplication::worldLayer()); universe != nullptr)
        universe->choosePlanet(campaign, {});
}
