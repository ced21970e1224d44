/*
 * Checks the campaigns: their missions, how these unlock, how progress is counted and when a
 * campaign is conquered. A test marks missions as completed, either by setting the flag or through
 * markCompleted, which also reports the win to the current campaign. Unlocking is worked out when
 * createCampaigns runs, so tests call it again after changing a flag. To check saved progress, a
 * test restarts the store and builds scenarios and campaigns anew.
 */
#include "ScenarioTestSupport.h"

#include <vector>

namespace {

TEST_F(ScenarioTest, TheFiveCampaignsListTheirMissionsWithEndlessLast)
{
    campaignGame(1);
    ASSERT_EQ(campaignList().size(), 5u);
    // The order is that of play and not of the ids: in the fourth list 20 comes before 19. Each
    // list ends with 1, the endless mission.
    const std::vector<std::vector<int32_t>> missions { { 3, 4, 5, 6, 7, 1 }, { 8, 9, 10, 11, 12, 1 },
        { 13, 14, 15, 16, 17, 1 }, { 18, 20, 19, 21, 22, 1 }, { 23, 24, 25, 26, 27, 1 } };
    const std::vector<std::string> names { "Earth III", "Gobbo", "Planet Z", "Mecha", "B'ock" };
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const GameCampaign& campaign = *campaignList()[i];
        std::vector<int32_t> ids;
        for (const GameScenario* scenario : campaign.scenarios)
            ids.push_back(scenario->id);
        EXPECT_EQ(ids, missions[i]);
        EXPECT_EQ(campaign.name, names[i]);
        EXPECT_EQ(campaign.bonus.get("rare_minerals"), 1000);
        // Mission numbers count from 1, so the second entry gives 2.
        EXPECT_EQ(campaign.getScenarioNumber(missions[i][1]), 2);
    }
    EXPECT_EQ(findCampaignByIndex(3)->findScenario(19), findScenario(19));
    EXPECT_EQ(findCampaignByIndex(5), nullptr);
    EXPECT_EQ(findGameCampaignByRace(4)->name, "B'ock");
}

TEST_F(ScenarioTest, OnlyGobboIsOpenUntilTheTutorialIsCompleted)
{
    campaignGame(1);
    for (const GameCampaign* campaign : campaignList())
        EXPECT_EQ(campaign->unlocked, campaign->index == 1) << campaign->name;
    player->tutorialComplete = 1;
    // The tutorial flag takes effect when the campaigns are created again.
    createCampaigns();
    for (const GameCampaign* campaign : campaignList())
        EXPECT_TRUE(campaign->unlocked) << campaign->name;
}

TEST_F(ScenarioTest, MissionsUnlockInListOrderOnMecha)
{
    campaignGame(1);
    GameCampaign& mecha = *findCampaignByIndex(3);
    // Completing 18 opens its successor in the list, 20, while 19 has to wait for 20.
    findScenario(18)->completedNow = true;
    createCampaigns();
    EXPECT_TRUE(findScenario(20)->unlocked);
    EXPECT_FALSE(findScenario(19)->unlocked);
    findScenario(20)->completedNow = true;
    createCampaigns();
    EXPECT_TRUE(findScenario(19)->unlocked);
    EXPECT_FALSE(findScenario(21)->unlocked);
    EXPECT_TRUE(findScenario(ENDLESS_SCENARIO_ID)->unlocked);
    // 2 of the 5 regular missions; counting endless would give 2 of 6.
    EXPECT_FLOAT_EQ(mecha.getCompletedFraction(), 0.4f);
}

TEST_F(ScenarioTest, ConqueringCountsOnEveryWinInAConqueredCampaignButNotThroughARepeatedMission)
{
    campaignGame(1);
    GameStateModule& module = gameState();
    GameCampaign& gobbo = *findCampaignByIndex(1);
    module.currentCampaign = 1;
    // Sets the flags directly, so the campaign hears of no win before mission 12 is completed
    // below.
    for (const int32_t id : { 8, 9, 10, 11 })
        findScenario(id)->completedNow = true;
    EXPECT_FALSE(gobbo.isConquered());
    EXPECT_TRUE(findScenario(12)->markCompleted());
    EXPECT_TRUE(gobbo.isConquered());
    EXPECT_EQ(gobbo.numCompleted, 1);
    // The pending conquest holds the index of the campaign.
    EXPECT_EQ(pendingConquest(), 1);
    // Put back to the empty mark, so that a second conquest would be noticed.
    pendingConquest() = NO_PENDING_CONQUEST;
    // The same mission won again reaches the campaign no more.
    EXPECT_TRUE(findScenario(12)->markCompleted());
    EXPECT_EQ(gobbo.numCompleted, 1);
    EXPECT_EQ(pendingConquest(), NO_PENDING_CONQUEST);
    // A win reported to a conquered campaign is another conquest.
    gobbo.onScenarioCompleted(*findScenario(9));
    EXPECT_EQ(gobbo.numCompleted, 2);
    EXPECT_EQ(pendingConquest(), 1);
    EXPECT_EQ(DataManager::getInt("campaign1.numCompleted"), 2);
    EXPECT_TRUE(DataManager::getBool("campaign1.1.completed"));
    // Endless neither blocks nor counts.
    EXPECT_FALSE(findScenario(ENDLESS_SCENARIO_ID)->isCompletedNow());
    EXPECT_EQ(gobbo.getCompletedCount(), 5);
    EXPECT_FLOAT_EQ(gobbo.getCompletedFraction(), 1.0f);

    restartStore();
    // The race is set before the scenarios are created, and the scenarios before the campaigns
    // that list them. The count of 2 can then only come from the store.
    getLocalCommander()->race = 1;
    createScenarios();
    createCampaigns();
    EXPECT_EQ(findCampaignByIndex(1)->numCompleted, 2);
}

// 0 over 0 regular missions gave NaN.
TEST_F(ScenarioTest, ACampaignWithoutRegularMissionsHasCompletedNothing)
{
    campaignGame(1);
    // One past the last index gives a campaign without missions. It counts as conquered although
    // its fraction is 0, so the two must not be derived from each other.
    GameCampaign empty(CAMPAIGN_COUNT);
    EXPECT_TRUE(empty.scenarios.empty());
    EXPECT_EQ(empty.getCompletedFraction(), 0.0f);
    EXPECT_TRUE(empty.isConquered());
    GameCampaign onlyEndless(1);
    onlyEndless.scenarios = { findScenario(ENDLESS_SCENARIO_ID) };
    EXPECT_EQ(onlyEndless.getCompletedFraction(), 0.0f);
}

TEST_F(ScenarioTest, TheConquestFractionCountsTheOtherRacesMissionsFromTheStore)
{
    campaignGame(1);
    EXPECT_EQ(getConquestFraction(1), 0.0f);
    gameState().currentCampaign = 0;
    findScenario(3)->markCompleted();
    findScenario(4)->markCompleted();
    // The four campaigns of the other races have 5 regular missions each, which makes 20, and two
    // of them are won.
    EXPECT_FLOAT_EQ(getConquestFraction(1), 2.0f / 20.0f);
    EXPECT_FLOAT_EQ(getConquestFraction(-1), 2.0f / 20.0f);
    // Another race has its own progress and starts at nothing.
    EXPECT_EQ(getConquestFraction(0), 0.0f);
}

} // namespace
