/*
 * Checks the scenarios: their catalogue values, the clock that fires time triggers, the saved
 * victories and endless results, and the commanders with script actions that a start creates. Most
 * tests call campaignGame for a race and then startScenario, or win a mission through
 * markCompleted. A fired trigger goes to the current scenario, which hands it to every commander,
 * whose script actions compare kind and value. Tests of saved progress restart the store and
 * create the scenarios again to see what is read back.
 */
#include "ScenarioTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A scenario that records the triggers it hands on.
class RecordingScenario : public GameScenario {
public:
    using GameScenario::GameScenario;
    // Keeps the trigger instead of passing it on to the commanders, so the clock can be tested
    // without any. The last two values are dropped.
    void onTrigger(int32_t kind, float value, float, float) override { fired.push_back({ kind, value }); }
    std::vector<std::pair<int32_t, float>> fired;
};

struct Row {
    int32_t id;
    const char* name;
    const char* mapFile;
    int32_t level;
    int32_t startTech;
    int32_t maxTech;
    int32_t face;
    float u;
    float v;
};

TEST_F(ScenarioTest, TheCatalogueRowsSpotChecked)
{
    // The ids 28 and -1 lie outside the catalogue on either side and must fall back to the default
    // scenario.
    const std::vector<Row> rows {
        { 0, "Default Scenario", "", 0, 1, 3, 4, 0.45f, 0.80f },
        { 1, "Endless", "", 6, 1, 3, 3, 0.60f, 0.38f },
        { 2, "Versus", "", 0, 1, 3, 0, 0.0f, 0.0f },
        { 3, "Border Checkpoint", "human_road.dat", 1, 1, 2, 3, 0.82f, 0.74f },
        { 15, "Zomblock Horde", "zomblock_survival.dat", 3, 3, 3, 3, 0.10f, 0.56f },
        { 19, "Reclamation Facility 284", "viravadi_jungle.dat", 3, 1, 3, 3, 0.56f, 0.73f },
        { 20, "Inner Grid, Sector 528", "viravadi_channels.dat", 2, 1, 3, 3, 0.65f, 0.59f },
        { 27, "Palace of Kor'at", "blockoid_desert.dat", 5, 1, 3, 3, 0.12f, 0.86f },
        { 28, "Default Scenario", "", 0, 1, 3, 4, 0.45f, 0.80f },
        { -1, "Default Scenario", "", 0, 1, 3, 4, 0.45f, 0.80f },
    };
    for (const Row& row : rows) {
        const GameScenario scenario(row.id);
        EXPECT_EQ(scenario.name, row.name) << row.id;
        EXPECT_EQ(scenario.mapFile, row.mapFile) << row.id;
        EXPECT_EQ(scenario.level, row.level) << row.id;
        // The reward is 100 for each level, so endless with level 6 gives 600 and level 0 gives
        // nothing.
        EXPECT_EQ(scenario.reward.get("rare_minerals"), row.level * 100) << row.id;
        EXPECT_EQ(scenario.startTechLevel, row.startTech) << row.id;
        EXPECT_EQ(scenario.maxTechLevel, row.maxTech) << row.id;
        EXPECT_EQ(scenario.planetFace, row.face) << row.id;
        EXPECT_FLOAT_EQ(scenario.markerU, row.u) << row.id;
        EXPECT_FLOAT_EQ(scenario.markerV, row.v) << row.id;
    }
    const GameScenario endless(ENDLESS_SCENARIO_ID);
    EXPECT_TRUE(endless.isExtraMission);
    EXPECT_EQ(endless.squareMap, 1);
    EXPECT_EQ(endless.startingFunds.get("minerals"), 150);
    EXPECT_EQ(GameScenario(8).description, "Attack and destroy a small Goblock tribe.");
}

TEST_F(ScenarioTest, TheRegistryHoldsTwentyEightScenariosInIdOrderAndFindsThemById)
{
    // Before the first creation the registry is empty, so even a valid id finds nothing.
    EXPECT_EQ(findScenario(0), nullptr);
    createScenarios();
    GameScenario* first = findScenario(5);
    // Creating again must keep the existing objects, because others hold pointers to them; the
    // address of scenario 5 is compared below.
    createScenarios();
    ASSERT_EQ(scenarioList().size(), 28u);
    // A scenario's place in the list equals its id.
    for (std::size_t i = 0; i < scenarioList().size(); ++i)
        EXPECT_EQ(scenarioList()[i]->id, static_cast<int32_t>(i));
    EXPECT_EQ(findScenario(5), first);
    EXPECT_EQ(findScenario(28), nullptr);
    EXPECT_EQ(findScenario(-1), nullptr);
    EXPECT_EQ(findScenario(0)->name, "Default Scenario");
}

// A start value of the clock, the frame rate that sets the step, and whether this one step should
// fire.
struct ClockCase {
    float start;
    int fps;
    bool fires;
};

TEST_F(ScenarioTest, TheClockFiresATimeTriggerOnlyWhenAWholeSecondIsPassed)
{
    // One update adds 1 / fps. 2.9 plus 1/7 is about 3.04 and passes 3, so it fires. 3.0 plus 1/3
    // does not, since the second it starts on is not counted again. 2.99 plus 0.01 just reaches 3
    // and fires, 0 plus 1/30 reaches no second, and 9.98 plus 1/30 passes 10.
    const std::vector<ClockCase> cases { { 2.9f, 7, true }, { 3.0f, 3, false }, { 2.99f, 100, true },
        { 0.0f, 30, false }, { 9.98f, 30, true } };
    for (const ClockCase& c : cases) {
        setFrameRate(c.fps);
        RecordingScenario scenario(3);
        scenario.clock = c.start;
        scenario.update();
        // The trigger carries the new clock value, about 3.04 in the first case, and not the whole
        // second that was passed.
        const float expected = c.start + 1.0f / static_cast<float>(c.fps);
        if (c.fires) {
            ASSERT_EQ(scenario.fired.size(), 1u) << c.start;
            EXPECT_EQ(scenario.fired[0].first, SCRIPT_TRIGGER_TIME);
            EXPECT_FLOAT_EQ(scenario.fired[0].second, expected);
        } else {
            EXPECT_TRUE(scenario.fired.empty()) << c.start;
        }
    }
}

TEST_F(ScenarioTest, ACompletedMissionRaisesTheLevelOnceButRecordsEveryVictoryHero)
{
    PlayerCommander& local = campaignGame(1);
    GameScenario* mission = findScenario(9);
    // The hero type is set before each win, because a victory is recorded for the hero the local
    // commander has at that moment.
    local.setHeroType(6);
    const int32_t level = player->level;
    EXPECT_TRUE(mission->markCompleted());
    local.setHeroType(7);
    EXPECT_TRUE(mission->markCompleted());
    // Two wins, one level: the second call returns true and adds its hero, but does not raise the
    // level again.
    EXPECT_EQ(player->level, level + 1);
    EXPECT_TRUE(mission->isCompletedWithHero(6));
    EXPECT_TRUE(mission->isCompletedWithHero(7));
    EXPECT_TRUE(mission->isCompleted());
    EXPECT_FALSE(mission->isCompleted(2));

    restartStore();
    // The race must be in place before the scenarios are created, as that is when they load their
    // progress.
    getLocalCommander()->race = 1;
    createScenarios();
    EXPECT_TRUE(findScenario(9)->isCompletedNow());
    EXPECT_TRUE(findScenario(9)->isCompletedWithHero(7));
    // A mission that was not won stays open, so loading does not simply mark everything.
    EXPECT_FALSE(findScenario(8)->isCompletedNow());
}

TEST_F(ScenarioTest, VictoriesOutsideCampaignGamesRecordNothing)
{
    for (const int32_t type : { GAME_TYPE_COOP, GAME_TYPE_SANDBOX, GAME_TYPE_EDITOR }) {
        newGame(type);
        getLocalCommander()->race = 1;
        createScenarios();
        // The race and the mission are valid here; the type of game alone makes the win count for
        // nothing.
        EXPECT_FALSE(findScenario(8)->markCompleted()) << type;
        EXPECT_FALSE(findScenario(8)->isCompletedNow());
        EXPECT_FALSE(findScenario(8)->isCompleted());
    }
}

TEST_F(ScenarioTest, HeroesAboveTwentyNineAreSavedButNotLoadedBack)
{
    campaignGame(2);
    GameScenario* mission = findScenario(13);
    mission->heroesCompleted = { { 12, true }, { 30, true } };
    mission->saveProgress();
    EXPECT_TRUE(DataManager::getBool("scenario13.2.hero30.completed"));
    // Loading replaces the heroes in memory by what it reads from the store. It reads only up to
    // hero 29, so 12 comes back and 30 is lost although its entry was written.
    mission->loadProgress();
    EXPECT_TRUE(mission->isCompletedWithHero(12));
    EXPECT_FALSE(mission->isCompletedWithHero(30));
}

TEST_F(ScenarioTest, TheEndlessResultIsStoredOnlyWhenItBeatsTheStoredOne)
{
    campaignGame(0);
    GameStateModule& module = gameState();
    GameScenario* endless = findScenario(ENDLESS_SCENARIO_ID);
    EXPECT_EQ(getEndlessBest(0, 3), 0.0f);
    module.currentScenarioId = ENDLESS_SCENARIO_ID;
    module.currentCampaign = 3;
    // An endless result is stored only in this phase, so it is set before the runs.
    storeGamePhase(GAME_PHASE_OVER);
    // Each pair is the length of a run and the best result after it. 200 beats the initial 0, 150
    // is worse, a second 200 changes nothing, and 201 is better.
    const std::vector<std::pair<int32_t, float>> runs { { 200, 200 }, { 150, 200 }, { 200, 200 }, { 201, 201 } };
    for (const auto& [seconds, best] : runs) {
        module.matchSeconds = seconds;
        endless->saveProgress();
        EXPECT_EQ(getEndlessBest(0, 3), best) << seconds;
    }
    EXPECT_EQ(DataManager::getInt("scenario1.0.endless0.3"), 201);
    // Results are kept apart by campaign: the runs were made with campaign 3, so 2 has none.
    EXPECT_EQ(getEndlessBest(0, 2), 0.0f);
    // Outside the phase of the end nothing is stored.
    storeGamePhase(GAME_PHASE_PLAYING);
    module.matchSeconds = 999;
    // 999 would be a new best, so only the phase keeps it out.
    endless->saveProgress();
    EXPECT_EQ(getEndlessBest(0, 3), 201.0f);
}

TEST_F(ScenarioTest, EndlessWithoutACampaignBuildsFourGoblockCommandersAndDrawsNothing)
{
    campaignGame(0);
    setSyncedRandomSeed(5);
    // The count is taken after seeding and before the start. Synced random numbers are drawn in
    // one shared sequence, so an extra draw during the start would shift every later one.
    const int32_t draws = syncedRandomCount();
    startScenario(ENDLESS_SCENARIO_ID);
    EXPECT_EQ(syncedRandomCount(), draws);
    std::vector<PlayerCommander*> computers;
    for (PlayerCommander* c : commanders()) {
        // The list also holds the local commander, who is left out here.
        if (c->isComputer != 0)
            computers.push_back(c);
    }
    // Stops the test if the number is wrong, since the checks below use fixed indexes up to 3.
    ASSERT_EQ(computers.size(), 4u);
    for (std::size_t i = 0; i < computers.size(); ++i) {
        EXPECT_EQ(computers[i]->race, 1);
        // The hero levels rise with the order of creation, from 1 to 4.
        EXPECT_EQ(computers[i]->heroLevel, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(computers[i]->hasBarracks, 0);
        EXPECT_FLOAT_EQ(computers[i]->computerLevelUpPoints, 40.0f);
        ASSERT_EQ(computers[i]->unitTypes.size(), 3u);
    }
    EXPECT_EQ(computers[0]->heroTypes.front()->id, 6);
    EXPECT_EQ(computers[0]->unitTypes[1]->id, 115);
    EXPECT_EQ(findScenario(1)->terrainMapTypes, (std::vector<int32_t> { 7, 5, 1, 2, 8, 1, 0, 3, 14 }));
    // C1: start, dialogue, one wave; C4: start and fourteen waves from 150 to 540 seconds.
    ASSERT_EQ(computers[0]->scriptActions.size(), 3u);
    EXPECT_EQ(computers[0]->scriptActions[1]->actionType, SCRIPT_ACTION_DIALOGUE);
    EXPECT_FLOAT_EQ(computers[0]->scriptActions[2]->param5, 4.0f);
    ASSERT_EQ(computers[3]->scriptActions.size(), 15u);
    for (int k = 0; k < 14; ++k) {
        // Entry 0 is the start action, so wave k sits at k + 1. The last one, k = 13, has a delay
        // of 150 + 390 = 540 seconds.
        const ScriptAction& wave = *computers[3]->scriptActions[static_cast<std::size_t>(k) + 1];
        EXPECT_FLOAT_EQ(wave.delay, 150.0f + 30.0f * static_cast<float>(k));
        // The expected value is read from the commander, as his player number is given out when he
        // is created.
        EXPECT_FLOAT_EQ(wave.triggerValue, static_cast<float>(computers[3]->playerNumber));
        EXPECT_EQ(wave.maxRuns, 0);
    }
    EXPECT_EQ(getLocalCommander()->squadsEnabled, 0);
    EXPECT_EQ(gameState().squareMap, 1);
}

TEST_F(ScenarioTest, EndlessAgainstARaceWithoutWavesStopsAfterTheCommonRecords)
{
    campaignGame(0);
    // No campaign has the index 7, so there are no waves for it. The four commanders are still
    // created, each with a single action and no heroes.
    gameState().currentCampaign = 7;
    startScenario(ENDLESS_SCENARIO_ID);
    int computers = 0;
    for (PlayerCommander* c : commanders()) {
        if (c->isComputer == 0)
            continue;
        ++computers;
        EXPECT_TRUE(c->heroTypes.empty());
        EXPECT_EQ(c->scriptActions.size(), 1u);
    }
    EXPECT_EQ(computers, 4);
}

TEST_F(ScenarioTest, VersusCreatesNothingAndTheDefaultWaitsForItsBarracksToBeHit)
{
    campaignGame(1);
    // Counts are compared with this value, so the test does not depend on how many commanders the
    // campaign game already has.
    const std::size_t before = commanders().size();
    startScenario(VERSUS_SCENARIO_ID);
    EXPECT_EQ(commanders().size(), before);
    EXPECT_TRUE(getLocalCommander()->scriptActions.empty());
    startScenario(DEFAULT_SCENARIO_ID);
    ASSERT_EQ(commanders().size(), before + 1);
    PlayerCommander* c1 = nullptr;
    for (PlayerCommander* c : commanders()) {
        if (c->isComputer != 0)
            c1 = c;
    }
    // Stops before the pointer is used if no computer commander was found.
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->heroTypes.front()->id, 8);
    ASSERT_EQ(c1->scriptActions.size(), 1u);
    EXPECT_EQ(c1->scriptActions[0]->triggerKind, SCRIPT_TRIGGER_BARRACKS_HP);
    EXPECT_EQ(c1->scriptActions[0]->message, "Attaaaaack!");
    // The commander stays idle until his start action runs, and the only action he has is the one
    // tied to the barracks.
    EXPECT_EQ(c1->waitsForStartAction, 1);
}

TEST_F(ScenarioTest, StartReplacesTheLocalWalletByTheStartingFunds)
{
    campaignGame(1);
    // The 900 must be gone after the start. Adding the starting funds to them would give at least
    // 1050 instead of 150.
    addPlayerCurrency("minerals", 900, gameState().localPlayerNumber);
    GameScenario endless(ENDLESS_SCENARIO_ID);
    // A clock left over from earlier play, to show that the start puts it back to 0.
    endless.clock = 12.0f;
    endless.start();
    EXPECT_EQ(getPlayerCurrency("minerals", gameState().localPlayerNumber), 150);
    EXPECT_EQ(endless.clock, 0.0f);
}

TEST_F(ScenarioTest, TriggersFromTheWorldAndTheCommandersReachEveryCommanderThroughTheCurrentScenario)
{
    campaignGame(1);
    startScenario(DEFAULT_SCENARIO_ID);
    PlayerCommander* local = getLocalCommander();
    local->addScriptAction(
        SCRIPT_TRIGGER_BLOCK_DESTROYED, SCRIPT_ACTION_SQUADS_OFF, "", 1, 412, 0, 0, -1, -1, -1, -1, -1, -1);
    local->addScriptAction(SCRIPT_TRIGGER_DEFEATED, SCRIPT_ACTION_HERO_OFF, "", 1, 0, 0, 0, -1, -1, -1, -1, -1, -1);
    // The start has just appended the computer commander, so he is the last in the list.
    PlayerCommander* computer = commanders().back();
    // The action was added with the value 0 and is now pointed at this commander's number, so that
    // only his defeat sets it off.
    local->scriptActions.back()->triggerValue = static_cast<float>(computer->playerNumber);
    // The kind matches but 411 is not 412, so the action must not run. This shows that the value
    // is compared too.
    worldHooks().fireScenarioTrigger(SCRIPT_TRIGGER_BLOCK_DESTROYED, 411.0f, 0.0f, 0.0f);
    EXPECT_EQ(local->squadsEnabled, 1);
    worldHooks().fireScenarioTrigger(SCRIPT_TRIGGER_BLOCK_DESTROYED, 412.0f, 0.0f, 0.0f);
    EXPECT_EQ(local->squadsEnabled, 0);
    // No trigger is fired by hand here: the change of state itself has to report the defeat.
    computer->setState(COMMANDER_DEFEATED);
    EXPECT_EQ(local->heroEnabled, 0);
    // Without a current scenario nothing is handed on.
    gameState().currentScenarioId = -1;
    local->addScriptAction(SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_ON, "", 1, 9, 0, 0, -1, -1, -1, -1, -1, -1);
    // Kind and value match the action just added, so the missing current scenario is the only
    // thing that stops it.
    fireScenarioTrigger(SCRIPT_TRIGGER_STARTED, 9.0f, 0.0f, 0.0f);
    EXPECT_EQ(local->squadsEnabled, 0);
}

// A chain of commanders each woken by the previous one's start nested triggers without end.
TEST_F(ScenarioTest, TriggersFiredInsideActionsStopNestingAtAFixedDepth)
{
    campaignGame(1);
    // Gives a current scenario to pass triggers through without adding commanders or actions that
    // could join the chain.
    startScenario(VERSUS_SCENARIO_ID);
    std::vector<PlayerCommander*> chain;
    // Twelve sleeping commanders, each waiting for the start of the one before; the first waits
    // for the value 100. Waking one therefore fires the trigger for the next from inside the
    // running action. The chain must be longer than SCENARIO_TRIGGER_MAX_DEPTH, because the entry
    // at that index is read at the end.
    for (int i = 0; i < 12; ++i) {
        PlayerCommander* next = createComputerCommander(-1, 1, -1);
        next->awake = 0;
        const float previous = chain.empty() ? 100.0f : static_cast<float>(chain.back()->playerNumber);
        next->addScriptAction(
            SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_START, "", 1, previous, 0, 0, -1, -1, -1, -1, -1, -1);
        chain.push_back(next);
    }
    Log::setLogToFile(false);
    fireScenarioTrigger(SCRIPT_TRIGGER_STARTED, 100.0f, 0.0f, 0.0f);
    int woken = 0;
    for (const PlayerCommander* c : chain)
        woken += c->awake != 0 ? 1 : 0;
    // Each level of nesting wakes one commander, so the number awake equals the depth. The last
    // two checks pin down where the chain breaks: the final one within the limit is awake and the
    // next still sleeps.
    EXPECT_EQ(woken, SCENARIO_TRIGGER_MAX_DEPTH);
    EXPECT_EQ(chain[SCENARIO_TRIGGER_MAX_DEPTH - 1]->awake, 1);
    EXPECT_EQ(chain[SCENARIO_TRIGGER_MAX_DEPTH]->awake, 0);
}

} // namespace
