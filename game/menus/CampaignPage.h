// CampaignPage: the main menu's campaign page - the five campaigns to choose from.
#pragma once

#include "game/menus/MainMenu.h"
#include "game/menus/MenuSubLayer.h"

#include <cstdint>

// One button per campaign (the race of the same index names it); choosing one makes it the
// game state's current campaign and turns the universe to its planet. The back button goes
// back one page.
class CampaignPage : public MenuSubLayer, public RefreshingPage {
public:
    static constexpr std::int32_t campaignCount = 5;

    CampaignPage();
    ~CampaignPage() override;

    void onShow() override;
    void onMenuButton(Event* event) override;
    // The buttons' labels from the races.
    void refreshPage() override;
    // Makes the campaign current; an index outside 0-4 is logged and changes nothing.
    void chooseCampaign(std::int32_t campaign);
    static std::string campaignTitle(std::int32_t campaign);
};
