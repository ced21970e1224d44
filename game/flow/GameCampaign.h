// GameCampaign: the campaign on one race's home planet - its missions in play order (the
// shared scenarios, the Endless scenario last), its progress in the save store and the bonus
// the campaign screen grants after a conquest. The five campaigns live in one list for the
// process, built on first use and reloaded afterwards.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/data/GameCurrencyAmount.h"

#include <cstdint>
#include <string>
#include <vector>

class GameScenario;

inline constexpr int32_t CAMPAIGN_COUNT = 5;
inline constexpr int32_t CAMPAIGN_BONUS_RARE_MINERALS = 1000;
inline constexpr int32_t NO_PENDING_CONQUEST = -1;

class GameCampaign : public EventDispatcher {
public:
    explicit GameCampaign(int32_t campaignIndex);
    ~GameCampaign() override;

    virtual GameScenario* findScenario(int32_t id) const;
    // The 1-based position of the mission, or -1.
    virtual int32_t getScenarioNumber(int32_t id) const;
    // A mission of this campaign was won: the next one unlocks; a conquest is counted again
    // whenever the campaign is conquered after the win.
    virtual void onScenarioCompleted(const GameScenario& scenario);
    virtual void onConquered();
    // Completed regular missions over all regular ones; 0 without regular missions.
    virtual float getCompletedFraction() const;
    virtual int32_t getCompletedCount() const;
    virtual bool isConquered() const;
    // "campaign" + index; with a race of 0 or more, + "." + race.
    virtual std::string getSaveKey(int32_t race) const;
    virtual void saveProgress();
    virtual void loadProgress();

    int32_t index = 0;
    std::string name;
    std::string description;
    int32_t race = 0;
    int32_t numCompleted = 0;
    bool unlocked = false;
    bool viewedIntro = false;
    GameCurrencyAmount bonus;
    std::vector<GameScenario*> scenarios;
};

// The campaign list (what `createCampaigns` of the game flow runs): the five campaigns on the
// first call; later calls reload their progress and recompute which missions are unlocked.
void loadCampaignList();
GameCampaign* findCampaignByIndex(int32_t index);
GameCampaign* findGameCampaignByRace(int32_t race);
const std::vector<GameCampaign*>& campaignList();
// The share of the other races' regular missions the race (negative: the local race) has
// completed.
float getConquestFraction(int32_t race);
// The campaign whose conquest the campaign screen still has to announce, -1 none.
int32_t& pendingConquest();
// Forgets the campaigns and the pending conquest. For tests.
void resetCampaignsForTests();
