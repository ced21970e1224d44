// CampaignPage: the main menu's campaign page - the five campaigns to choose from, the chosen
// campaign's missions to launch, and the announcement of a conquered campaign.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSubLayer.h"

#include <cstdint>
#include <string>

class GameCampaign;

// One button per campaign (the race of the same index names it); choosing one makes it the
// game state's current campaign, turns the universe to its planet with the campaign's mission
// markers, lists its missions in a second column and, the first time the campaign is chosen,
// shows its description in the menu's dialogue window. A mission button launches an unlocked
// mission: the hero window opens, whose choice starts the battle. In tutorial mode (the
// "Tutorial" button switches it) a launch asks for the tutorial once more. While an invitation
// to a match is pending no mission starts. The back button goes back one page.
class CampaignPage : public MenuSubLayer, public RefreshingPage {
public:
    static constexpr std::int32_t campaignCount = 5;
    static constexpr std::int32_t tutorialButton = 50;
    // Mission buttons carry this plus the scenario id.
    static constexpr std::int32_t firstMissionButton = 100;
    static constexpr float columnGap = 20.0f;
    static constexpr float lockedAlpha = 0.5f;
    static constexpr const char* tutorialTitle = "Tutorial";
    static constexpr const char* tutorialOnTitle = "Tutorial: On";
    static constexpr const char* conquestOpening = "Congratulations! You have beaten the campaign on ";
    static constexpr const char* conquestClosing = "! You've earned bonus minerals:";

    CampaignPage();
    ~CampaignPage() override;

    // Announces a pending conquest, then arranges the columns.
    void onShow() override;
    void onMenuButton(Event* event) override;
    // The buttons' labels from the races and the scenarios.
    void refreshPage() override;
    // Makes the campaign current; an index outside 0-4 is logged and changes nothing.
    void chooseCampaign(std::int32_t campaign);
    static std::string campaignTitle(std::int32_t campaign);

    // When the pending conquest names a campaign: its text in the dialogue window, the bonus to
    // the local player, the profile saved and the conquest cleared. False when none is pending.
    bool announceConquest();
    static std::string conquestText(const GameCampaign& campaign);
    // Launches the mission of that scenario id when it is an unlocked mission of the current
    // campaign and no invitation is pending; false (logged) otherwise.
    bool launchMission(std::int32_t scenarioId);
    void setTutorialMode(bool on);
    bool isTutorialMode() const { return tutorialMode; }

    // The chosen campaign's mission buttons; null before a campaign is chosen.
    Layout* getMissionLayout() const { return missionLayout.get(); }

private:
    void showMissions(const GameCampaign& campaign);
    void arrangeColumns();
    void showDialogue(const std::string& text, const std::string& title);

    WeakPointer<Layout> missionLayout;
    WeakPointer<LabelButton> tutorialToggle;
    bool tutorialMode = false;
};
