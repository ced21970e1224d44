/*
 * Drives the match state through resets, phase changes and single world turns, and checks what
 * each leaves behind. Most tests follow one path: network players are added first, newGame or
 * playing builds the commander list from them, and updateGameWorld then advances the match. The
 * game state, commander list and hooks are shared globals, so a test that lends them a stack or
 * locally owned object takes the pointer back before the object dies. Time is counted in turns of
 * 1/30 second.
 */
#include "game/world/Barracks.h"
#include "tests/game/flow/GameFlowTestSupport.h"

#include "engine/core/Log.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps the list's own order, so comparing the result checks the sorting as well as the members.
std::vector<int32_t> commanderNumbers()
{
    std::vector<int32_t> numbers;
    for (const PlayerCommander* commander : commanders())
        numbers.push_back(commander->playerNumber);
    return numbers;
}

// A destroyed object waits in a shared list until the deletions are run, so it can still be looked
// up here by its address; the object itself is not read.
bool pendingDeletion(const Object* object)
{
    const auto& pending = Object::pendingDeletions();
    return std::find(pending.begin(), pending.end(), object) != pending.end();
}

TEST_F(GameFlowTest, TheCommanderListRunsByTeamThenPlayerNumberAndTheEditorHasOnlyTheLocalOne)
{
    network->localPlayer = 1;
    network->addNumberedPlayer(1, "me");
    network->addNumberedPlayer(2, "two");
    network->addNumberedPlayer(3, "three");
    newGame(GAME_TYPE_COOP);
    // Player 2 is alone in team 1 and sorts first; 1 and 3 share team 2 and fall back to their
    // numbers.
    EXPECT_EQ(commanderNumbers(), (std::vector<int32_t> { 2, 1, 3 }));
    EXPECT_EQ(findCommander(2)->team, 1);
    EXPECT_EQ(findCommander(3)->team, 2);
    EXPECT_EQ(findCommander(3)->name, "three");
    EXPECT_EQ(getLocalCommander(), findCommander(1));
    EXPECT_EQ(gameState().localTeam, 2);
    ASSERT_EQ(matchPlayerSetups().size(), 3u);
    // The set-ups do not follow the commanders' order: player 1 leads here, while player 2 leads
    // the commander list.
    EXPECT_EQ(matchPlayerSetups().front().playerNumber(), 1);
    EXPECT_FALSE(gameState().localSessionMatch) << "an online room match";
    EXPECT_TRUE(isMultiplayerGame());

    // The address is kept to show that the next reset reuses the same object rather than building
    // an equal one.
    PlayerCommander* local = getLocalCommander();
    newGame(GAME_TYPE_EDITOR);
    EXPECT_EQ(commanderNumbers(), (std::vector<int32_t> { -1 }));
    EXPECT_EQ(getLocalCommander(), local) << "the local commander survives every reset";
    EXPECT_EQ(local->team, -1);
    EXPECT_EQ(gameState().localPlayerNumber, -1);
}

TEST_F(GameFlowTest, ASetUpAlreadyReceivedGivesTheRebuiltRecordAndCommanderItsChoices)
{
    network->localPlayer = 1;
    network->addNumberedPlayer(2, "two");
    network->addNumberedPlayer(3, "three");
    MatchPlayerSetup sent = MatchPlayerSetup::placeholder(9, false);
    // The first byte is the record's flag. Setting it turns the placeholder into a set-up that
    // counts as received, which valid() confirms after the rebuild.
    sent.bytes[0] = 1;
    sent.setInt32At(MatchPlayerSetup::levelOffset, 7);
    sent.setInt32At(MatchPlayerSetup::raceOffset, 2);
    // Kept under the sender's number; the number inside is taken from the key.
    receivedLobbySetups()[2] = sent;
    newGame(GAME_TYPE_COOP);
    ASSERT_NE(findMatchPlayerSetup(2), nullptr);
    EXPECT_TRUE(findMatchPlayerSetup(2)->valid());
    EXPECT_EQ(findMatchPlayerSetup(2)->int32At(MatchPlayerSetup::levelOffset), 7);
    EXPECT_EQ(findCommander(2)->race, 2);
    // The record said 9 inside but was stored under key 2, so nothing may turn up under 9.
    EXPECT_EQ(findMatchPlayerSetup(9), nullptr);
    // A player who sent nothing keeps the placeholder and a commander without a race.
    EXPECT_FALSE(findMatchPlayerSetup(3)->valid());
    // Compared with a newly built commander, so the test holds whatever value stands for having no
    // race.
    EXPECT_EQ(findCommander(3)->race, PlayerCommander(3).race);
    // The rebuild keeps the received set-up for the next one.
    newGame(GAME_TYPE_COOP);
    EXPECT_EQ(findCommander(2)->race, 2);
}

TEST_F(GameFlowTest, OfTwoEqualCommandersTheDroppedOneIsDestroyedAndTheLocalOneIsNeverDropped)
{
    network->addNumberedPlayer(1, "me");
    newGame(GAME_TYPE_COOP);
    PlayerCommander* local = getLocalCommander();
    // Two remote commanders of player 4 (team 1), then a remote one claiming the local number.
    auto* first = std::make_unique<PlayerCommander>(4, 0).release();
    auto* second = std::make_unique<PlayerCommander>(4, 0).release();
    auto* impostor = std::make_unique<PlayerCommander>(1, 0).release();
    // Commanders count as equal when both team and number match, so the teams must be set before
    // sorting. With another team the impostor would sort elsewhere and not meet the local
    // commander.
    first->team = second->team = 1;
    impostor->team = local->team;
    commanders().insert(commanders().end(), { first, second, impostor });
    sortCommanderList();

    // Four entries shrink to two. Of the equal pair for player 4 the later one stays, but for the
    // local number the local commander wins even though the impostor was added after it.
    EXPECT_EQ(commanders(), (std::vector<PlayerCommander*> { second, local }));
    EXPECT_TRUE(pendingDeletion(first)) << "the earlier of two equal ones is destroyed";
    EXPECT_TRUE(pendingDeletion(impostor)) << "the remote claim of the local number is the one dropped";
    EXPECT_FALSE(local->isDestroyed());
    EXPECT_NE(Log::text().find("CommanderList::sortCommanderList - player 1 claims the local player's number"),
        std::string::npos);
}

TEST_F(GameFlowTest, EachGameTypeResetsToItsAttackLevelUnlockedModeAndResources)
{
    struct Case {
        int32_t type;
        int32_t attackLevel;
        bool everythingUnlocked;
        bool infiniteResources;
    };
    for (const Case& c : { Case { GAME_TYPE_CAMPAIGN, 1, false, false }, Case { GAME_TYPE_COOP, 1, false, false },
             Case { GAME_TYPE_SANDBOX, 1, true, true }, Case { GAME_TYPE_EDITOR, 10, true, true } }) {
        // Moves the serial number off its initial value, so the check below proves that the reset
        // puts it back.
        nextSerialNumber();
        gameState().controlsToolMode = 2;
        newGame(c.type);
        EXPECT_EQ(gamePhase(), GAME_PHASE_RESET);
        EXPECT_EQ(gameState().attackLevel, c.attackLevel) << c.type;
        EXPECT_EQ(isUnrestrictedBuild(), c.everythingUnlocked) << c.type;
        EXPECT_EQ(isCurrencyFreeBuild(), c.infiniteResources) << c.type;
        EXPECT_EQ(currentSerialNumber(), initialSerialNumber) << c.type;
        EXPECT_EQ(gameState().controls, nullptr);
        EXPECT_EQ(gameState().controlsToolMode, RESET_TOOL_MODE) << "the tool mode outlives the controls";
    }
    // The editor case above leaves the level at 10, so the first pass shows 0 being raised to 1
    // and not just an unchanged level.
    for (const int32_t level : { 0, 1 }) {
        setAttackLevel(level);
        EXPECT_EQ(gameState().attackLevel, 1) << level;
    }
}

TEST_F(GameFlowTest, ARestartKeepsTheVotedMapTypeAndTheHumansButNotTheComputers)
{
    newGame(GAME_TYPE_CAMPAIGN);
    // The second argument, 1 here and 0 for the remote players elsewhere, marks a computer
    // commander. The list holds plain pointers, so release() hands the object over to it.
    auto* computer = std::make_unique<PlayerCommander>(5, 1).release();
    commanders().push_back(computer);
    PlayerCommander* local = getLocalCommander();
    gameState().terrainMapType = 4;
    local->techLevel = 3;

    // newGame tells a restart from a full reset by the current screen, so the screen must be set
    // before the call.
    screen = RESTART_SCREEN_ID;
    newGame(GAME_TYPE_CAMPAIGN);
    EXPECT_EQ(gameState().terrainMapType, 4) << "a restart keeps the voted map type";
    EXPECT_EQ(commanders(), (std::vector<PlayerCommander*> { local }));
    EXPECT_TRUE(pendingDeletion(computer));
    EXPECT_EQ(local->techLevel, 1) << "the human commander is reset";

    // The same call from another screen is a full reset, which takes the map type from 4 back to
    // -1.
    screen = 0;
    newGame(GAME_TYPE_CAMPAIGN);
    EXPECT_EQ(gameState().terrainMapType, -1) << "a full reset forgets it";
}

TEST_F(GameFlowTest, TheEndRewardFollowsDefeatAndTheEndlessScenariosSeconds)
{
    struct Case {
        const char* name;
        int32_t scenario;
        bool defeated;
        int32_t seconds;
        int32_t reward;
        int32_t expected;
    };
    // A defeat after 100 seconds pays nothing, while one after 200 seconds pays 10 / 4 = 2.5,
    // rounded up to 3. The endless scenario goes by time instead: its stored reward is 0, yet 1120
    // seconds give 500.
    for (const Case& c : {
             Case { "defeated early", 2, true, 100, 10, 0 },
             Case { "defeated late: a quarter rounded up", 2, true, 200, 10, 3 },
             Case { "won", 2, false, 50, 10, 10 },
             Case { "endless long", ENDLESS_SCENARIO_ID, false, 1120, 0, 500 },
             Case { "endless barely", ENDLESS_SCENARIO_ID, false, 121, 0, 0 },
         }) {
        newGame(GAME_TYPE_CAMPAIGN);
        gameState().currentScenarioId = c.scenario;
        gameState().matchSeconds = c.seconds;
        gameState().endReward.set("rare_minerals", c.reward);
        getLocalCommander()->setState(c.defeated ? COMMANDER_DEFEATED : COMMANDER_IN_PLAY);
        // Entering this phase settles the reward, so the scenario, seconds, stored reward and
        // commander state must all be in place first.
        setGamePhase(GAME_PHASE_OVER);
        EXPECT_EQ(gameState().endReward.get("rare_minerals"), c.expected) << c.name;
    }
}

TEST_F(GameFlowTest, CoopAttackLevelsRiseAfterNinetySecondsOfRunningAttacksOnly)
{
    playing(GAME_TYPE_COOP, PLAY_ATTACKS_STOPPED);
    auto* computer = std::make_unique<PlayerCommander>(5, 1).release();
    commanders().push_back(computer);
    // A hundred turns are over three seconds of play, enough for either timer to move if it were
    // running.
    for (int turn = 0; turn < 100; ++turn)
        updateGameWorld();
    EXPECT_FLOAT_EQ(gameState().attackElapsed, 0.0f) << "stopped attacks hold the timer";
    EXPECT_EQ(gameState().matchSeconds, 0);

    setPlaySubState(PLAY_ATTACKS_RUNNING);
    int turns = 0;
    // The cap of 3000 turns ends the loop even if the level never rises; the turn count then
    // misses the expected value and the test fails instead of hanging.
    while (gameState().attackLevel == 1 && turns < 3000) {
        updateGameWorld();
        ++turns;
    }
    // 90 s of 1/30 s steps, then the turn that raises the level.
    EXPECT_NEAR(turns, 2701, 2);
    EXPECT_EQ(gameState().attackLevel, 2);
    EXPECT_EQ(computer->techLevel, 2);
    EXPECT_EQ(getLocalCommander()->techLevel, 1) << "only computer commanders follow the attack level";
}

TEST_F(GameFlowTest, PausingIsAnnouncedOnceAndRefusedInANetworkedMatch)
{
    EventCounter pausedEvents;
    EventCounter resumedEvents;
    addGameEventListener(GAME_EVENT_PAUSED, Functor(&pausedEvents, &EventCounter::hear));
    addGameEventListener(GAME_EVENT_RESUMED, Functor(&resumedEvents, &EventCounter::hear));
    // References to the counters, so each check reads the count as it stands at that moment.
    const int& paused = pausedEvents.count;
    const int& resumed = resumedEvents.count;
    // The game is not paused yet, so resuming has nothing to announce.
    resumeGame();
    EXPECT_EQ(resumed, 0);
    pauseGame();
    // The second call finds the game already paused and must not raise the count to 2.
    pauseGame();
    EXPECT_EQ(paused, 1);
    resumeGame();
    EXPECT_EQ(resumed, 1);
    // With a networked match active, the pause request must leave both the flag and the count as
    // they were.
    network->matchActive = true;
    pauseGame();
    EXPECT_FALSE(gameState().paused);
    EXPECT_EQ(paused, 1);
}

TEST_F(GameFlowTest, ThePlaySubStateChangesOnlyInPlay)
{
    EventCounter events;
    addGameEventListener(GAME_EVENT_SUBSTATE_CHANGED, Functor(&events, &EventCounter::hear));
    const int& announced = events.count;
    newGame(GAME_TYPE_SANDBOX);
    // The game is only reset at this point, not playing, so the request is dropped without an
    // event.
    setPlaySubState(PLAY_ATTACKS_RUNNING);
    EXPECT_EQ(playSubState(), PLAY_SUBSTATE_NONE);
    EXPECT_EQ(announced, 0);
    // Play opens with the intro, which ends at once without a scenario: sandbox attacks stopped.
    setGamePhase(GAME_PHASE_PLAYING);
    EXPECT_EQ(playSubState(), PLAY_ATTACKS_STOPPED);
    // One event for entering the intro and one for leaving it for stopped attacks, both raised
    // within the single phase change.
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(getLocalCommander()->held, 1) << "stopped sandbox attacks hold every commander";
    setPlaySubState(PLAY_ATTACKS_RUNNING);
    EXPECT_EQ(getLocalCommander()->held, 0);
    EXPECT_EQ(announced, 3);
    setPlaySubState(PLAY_ATTACKS_STOPPED);
    // Held goes 1, 0, 1 over the stop, start and stop, so a repeated stop does not add up to 2.
    EXPECT_EQ(getLocalCommander()->held, 1);
    EXPECT_EQ(announced, 4);
}

TEST_F(GameFlowTest, AWorldTurnRunsOnlyInPlayOnTheGameScreenAndUnpausedOutsideANetworkedMatch)
{
    struct Case {
        const char* name;
        int32_t screen;
        bool paused;
        bool networked;
        bool runs;
    };
    for (const Case& c : {
             Case { "playing", GAME_SCREEN_ID, false, false, true },
             Case { "another screen", 0, false, false, false },
             Case { "paused alone", GAME_SCREEN_ID, true, false, false },
             Case { "paused in a networked match", GAME_SCREEN_ID, true, true, true },
         }) {
        // Play is always entered without a networked match; the case's screen, pause and network
        // values are applied afterwards, so they bear on the measured turn and not on the way into
        // play.
        network->matchActive = false;
        playing(GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_RUNNING);
        screen = c.screen;
        gameState().paused = c.paused;
        network->matchActive = c.networked;
        // A fraction of a full second makes the very next turn count it, so one turn is enough to
        // see matchSeconds go from 0 to 1. The scratch entry is a second witness, since a turn
        // that runs empties it.
        gameState().matchSecondFraction = 1.0f;
        gameState().turnScratch[1] = 1;
        updateGameWorld();
        EXPECT_EQ(gameState().matchSeconds == 1, c.runs) << c.name;
        EXPECT_EQ(gameState().turnScratch.empty(), c.runs) << c.name;
    }
}

TEST_F(GameFlowTest, TheMatchSecondIsCountedOnTheTurnAfterTheFractionReachesOne)
{
    playing(GAME_TYPE_SANDBOX, PLAY_ATTACKS_RUNNING);
    // 0.99 + 1/30 is about 1.023, so the first turn passes one second but has already made its
    // check; the second turn does the counting.
    gameState().matchSecondFraction = 0.99f;
    updateGameWorld();
    EXPECT_EQ(gameState().matchSeconds, 0);
    updateGameWorld();
    EXPECT_EQ(gameState().matchSeconds, 1);
}

TEST_F(GameFlowTest, TheTurnWritesItsUpdateLinesInOrderAndSkipsTheWorldWithoutAnEnvironment)
{
    network->addNumberedPlayer(1, "me");
    network->addNumberedPlayer(2, "two");
    playing(GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_RUNNING);
    std::vector<std::string> steps;
    // The hooks replace the real time and projectile updates with recorders. They capture the
    // local vector by reference, so they may be called only while this test is running.
    GameFlowHooks& hooks = gameFlowHooks();
    hooks.updateTimeOfDay = [&steps](Environment&, float) { steps.push_back("time"); };
    hooks.updateProjectiles = [&steps] { steps.push_back("projectiles"); };
    // With squads off, a commander's turn writes just its own line, which keeps the expected list
    // short.
    for (PlayerCommander* commander : commanders())
        commander->squadsEnabled = 0;
    captureLines();
    updateGameWorld();
    // Without an environment the time, terrain and commanders are all passed over, and only the
    // projectiles are updated.
    EXPECT_EQ(lines, (std::vector<std::string> { ">> update projectiles (srands = 0, checksum = 0)" }));
    EXPECT_EQ(steps, (std::vector<std::string> { "projectiles" }));

    // Both records are emptied, so the second turn is compared on its own.
    lines.clear();
    steps.clear();
    auto environment = std::make_unique<Environment>();
    // A terrain whose turn is only recorded: its own lines are the terrain's tests' business.
    struct RecordedTerrain : Terrain {
        explicit RecordedTerrain(std::vector<std::string>& turns)
            : Terrain(4, 4, 4)
            , steps(turns)
        {
        }
        void update() override { steps.push_back("terrain"); }
        std::vector<std::string>& steps;
    };
    RecordedTerrain terrain(steps);
    environment->terrain = &terrain;
    gameState().environment = environment.get();
    updateGameWorld();
    // The terrain comes before the commanders, who follow in list order, which is why 2 stands
    // ahead of 1. The time of day has no line of its own, so its place at the front shows only in
    // the steps.
    EXPECT_EQ(lines, (std::vector<std::string> {
                         ">> update terrain (srands = 0, checksum = 0)",
                         ">> update commander 2 (srands = 0, checksum = 0)",
                         ">> update commander 1 (srands = 0, checksum = 0)",
                         ">> update projectiles (srands = 0, checksum = 0)",
                     }));
    EXPECT_EQ(steps, (std::vector<std::string> { "time", "terrain", "projectiles" }));
    // The state holds a bare pointer to an environment this test owns, so it is cleared before the
    // owner goes out of scope.
    gameState().environment = nullptr;
    // The terrain goes before the scene that shows it.
    environment->terrain = nullptr;
}

TEST_F(GameFlowTest, ACommanderWithABarracksUpdatesItAfterItsLine)
{
    network->addNumberedPlayer(1, "me");
    playing(GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_RUNNING);
    for (PlayerCommander* commander : commanders())
        commander->squadsEnabled = 0;
    auto environment = std::make_unique<Environment>();
    Terrain terrain(12, 6, 12);
    environment->terrain = &terrain;
    gameState().environment = environment.get();
    auto* barracks = new Barracks(&terrain, 1, 1, 0);
    barracks->upgradeTo(2, false);
    ASSERT_EQ(terrain.placeStructure(barracks, 3, 0, 4), barracks);
    // The anchor is set away from the barracks' place, so finding it at 3, 0, 4 afterwards proves
    // that its turn ran.
    barracks->gridAnchor = { 0.0f, 0.0f, 0.0f };
    PlayerCommander* commander = commanders().front();
    commander->barracks = barracks;
    // The first level is the barracks' own, raised to 2 above; the second is the match's attack
    // level, not the commander's tech level.
    const std::string line = ">> update commander barracks (lv 2, pc lvl = " + std::to_string(gameState().attackLevel)
        + ") (srands = 0, checksum = 0)";
    captureLines();
    updateGameWorld();
    // Right after the commander's own line.
    const auto own = std::find(lines.begin(), lines.end(), ">> update commander 1 (srands = 0, checksum = 0)");
    // Both checks stop the test before own + 1 is read past the end of the list.
    ASSERT_NE(own, lines.end());
    ASSERT_NE(own + 1, lines.end());
    EXPECT_EQ(*(own + 1), line);
    // The barracks' turn ran: its anchor follows its first block.
    EXPECT_EQ(barracks->getGridAnchor(), (std::array<float, 3> { 3.0f, 0.0f, 4.0f }));
    // The commander lets go of the barracks before it is destroyed, and the environment lets go of
    // the terrain, which is a local object.
    commander->barracks = nullptr;
    barracks->destroyWithBlocks();
    gameState().environment = nullptr;
    environment->terrain = nullptr;
}
TEST_F(GameFlowTest, ABarracksThatDiesInPlayDefeatsItsOwnCommanderOnly)
{
    network->addNumberedPlayer(1, "me");
    playing(GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_RUNNING);
    Terrain terrain(12, 6, 12);
    PlayerCommander* commander = commanders().front();
    auto* barracks = new Barracks(&terrain, commander->team, commander->playerNumber, 0);
    barracks->upgradeTo(1, false);
    ASSERT_EQ(terrain.placeStructure(barracks, 3, 0, 4), barracks);
    // A barracks of no commander's, and one whose commander has another barracks, change nothing.
    auto* stray = new Barracks(&terrain, 5, 99, 0);
    stray->upgradeTo(1, false);
    ASSERT_EQ(terrain.placeStructure(stray, 7, 0, 7), stray);
    // The stray names player 99, who has no commander, and the real commander has not been given
    // its barracks yet, so its state must not change.
    stray->die();
    EXPECT_EQ(commander->getState(), COMMANDER_IN_PLAY);
    // Only now is the barracks tied to the commander, so its death causes the defeat, clears the
    // commander's pointer and leaves the barracks with player -1.
    commander->barracks = barracks;
    barracks->die();
    EXPECT_EQ(commander->getState(), COMMANDER_DEFEATED);
    EXPECT_EQ(commander->barracks, nullptr);
    EXPECT_EQ(barracks->player, -1);
    // The dead barracks are deleted here, while the terrain they were built on still exists.
    Object::runPendingDeletions();
}

TEST_F(GameFlowTest, EachTurnAdvancesTheScenesClockOnceWithoutAHook)
{
    playing(GAME_TYPE_SANDBOX, PLAY_ATTACKS_RUNNING);
    auto environment = std::make_unique<Environment>();
    environment->hour = 12.0f;
    gameState().environment = environment.get();
    // Two turns move the clock by 2/30 of an hour, from 12 to about 12.067; a clock advanced twice
    // a turn would reach 12.133.
    updateGameWorld();
    updateGameWorld();
    gameState().environment = nullptr;
    // Outside co-op the clock runs one hour a second toward 15.
    EXPECT_FLOAT_EQ(environment->hour, 12.0f + 2.0f / 30.0f);
}

TEST_F(GameFlowTest, LeaderboardIdsNameTheModeAndTheCoopPlayers)
{
    network->addNumberedPlayer(1, "me");
    network->addNumberedPlayer(2, "two");
    newGame(GAME_TYPE_COOP);
    // The number at the end is the count of co-op players. The campaign id has none, even with the
    // same two players on the network, and the sandbox uses the bare id.
    EXPECT_EQ(getLeaderboardId(), "grp.KRELLMARK_WAR_COOP_2");
    newGame(GAME_TYPE_CAMPAIGN);
    EXPECT_EQ(getLeaderboardId(), "grp.KRELLMARK_WAR_CAMPAIGN");
    newGame(GAME_TYPE_SANDBOX);
    EXPECT_EQ(getLeaderboardId(), "grp.KRELLMARK_WAR");
}

} // namespace
