// The game state's answers to the battle scene: the match's settings and commanders, the
// barracks and base points of its set-up, the local commander, the scene's registration as the
// game state's environment, and phase 5 building the battlefield through them.
#include "game/flow/SceneHooks.h"

#include "game/data/Achievement.h"
#include "game/data/BuildableObject.h"
#include "game/flow/SavedGames.h"
#include "game/units/NPCUnit.h"
#include "game/units/ScriptAction.h"
#include "game/world/Barracks.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "tests/game/flow/GameFlowTestSupport.h"
#include "tests/game/world/FakeUnit.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The two numbers have to differ, since findCommander and the hooks pick a commander out by its
// player number.
constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t otherPlayer = 2;

} // namespace

TEST_F(GameFlowTest, TheMatchSettingsFollowTheGameStateAndALoadedGame)
{
    // The fields from sizeClass to loadedBytes are written into the game state; loaded, hour and
    // endless are what the hook should answer. An hour of -1 stands for no saved hour.
    struct Case {
        const char* name;
        std::int32_t sizeClass;
        std::int32_t square;
        std::int32_t mapType;
        std::int32_t scenario;
        std::size_t loadedBytes;
        bool loaded;
        std::int32_t hour;
        bool endless;
    };
    // The second case has 40 bytes beyond the header and reports the hour 21 written below. The
    // third has exactly SAVED_GAME_HOUR_OFFSET bytes, so its last index is one short of the hour:
    // the settings still count it as a loaded game, but with hour -1.
    const Case cases[] = {
        { "generated", 2, 1, 3, -1, 0, false, -1, false },
        { "a saved game with its hour", 1, 0, 0, 4, SAVED_GAME_HEADER_SIZE + 40, true, 21, false },
        { "bytes too short for the hour", 0, 0, 1, 4, SAVED_GAME_HOUR_OFFSET, true, -1, false },
        { "the endless scenario", 1, 0, 5, ENDLESS_SCENARIO_ID, 0, false, -1, true },
    };
    // The cases share one game state, so each pass writes every field it later reads back, and
    // nothing of the case before can carry over.
    for (const Case& c : cases) {
        GameStateModule& module = gameState();
        module.mapSizeClass = c.sizeClass;
        module.squareMap = c.square;
        module.terrainMapType = c.mapType;
        module.currentScenarioId = c.scenario;
        module.loadedGame.assign(c.loadedBytes, 0);
        // The comparison is strict because the hour's index exists only in a buffer at least one
        // byte longer than the offset. With >= the third case would write past its end.
        if (c.loadedBytes > SAVED_GAME_HOUR_OFFSET)
            module.loadedGame[SAVED_GAME_HOUR_OFFSET] = 21;
        // The flag is derived from the byte count and not from c.loaded, which keeps the expected
        // answer separate from the input.
        module.hasLoadedGame = c.loadedBytes > 0;
        const MatchSettings settings = environmentHooks().matchSettings();
        EXPECT_EQ(settings.mapSizeClass, c.sizeClass) << c.name;
        EXPECT_EQ(settings.squareMap, c.square != 0) << c.name;
        EXPECT_EQ(settings.terrainMapType, c.mapType) << c.name;
        EXPECT_EQ(settings.mapSeed, -1) << c.name << ": the generation draws its seed from B";
        EXPECT_EQ(settings.loadedGame, c.loaded) << c.name;
        // The whole buffer is compared, so the snapshot has to be empty when no game was loaded.
        EXPECT_EQ(settings.savedSnapshot, module.loadedGame) << c.name;
        EXPECT_EQ(settings.savedHour, c.hour) << c.name;
        EXPECT_EQ(settings.endlessScenario, c.endless) << c.name;
    }
}

// The markers, races and states are set on the commander and read back through two routes: the
// hook's list and sceneCommanderOf for a single commander.
TEST_F(GameFlowTest, TheSceneReadsTheCommandersInListOrderWithTheirMarkersAndStates)
{
    network->localPlayer = localPlayer;
    network->addNumberedPlayer(localPlayer, "me");
    network->addNumberedPlayer(otherPlayer, "two");
    newGame(GAME_TYPE_COOP);
    PlayerCommander* other = findCommander(otherPlayer);
    ASSERT_NE(other, nullptr);
    // These values are unlike the local commander's, so a mix-up of the two would show.
    // startBlockId comes out as markerId, isComputer comes out inverted as human, and the state is
    // passed through as it is.
    other->startBlockId = 77;
    other->race = 3;
    other->isComputer = 1;
    other->setState(COMMANDER_DEFEATED);
    const std::vector<SceneCommander> seen = environmentHooks().commanders();
    ASSERT_EQ(seen.size(), commanders().size());
    // Comparing index by index checks the order as well as the content. Whether an entry is local
    // is judged by the commander's address, so two commanders with equal fields could not be
    // confused.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const PlayerCommander& commander = *commanders()[i];
        EXPECT_EQ(seen[i].player, commander.playerNumber);
        EXPECT_EQ(seen[i].team, commander.team);
        EXPECT_EQ(seen[i].local, &commander == getLocalCommander());
    }
    // Nothing was set on the local commander after newGame, so this shows the values of a fresh
    // one: no marker, which reads as -1, and in play.
    const SceneCommander mine = sceneCommanderOf(*getLocalCommander());
    EXPECT_TRUE(mine.human);
    EXPECT_EQ(mine.markerId, -1);
    EXPECT_EQ(mine.state, SceneCommander::stateInPlay);
    const SceneCommander theirs = sceneCommanderOf(*other);
    EXPECT_FALSE(theirs.human);
    EXPECT_FALSE(theirs.local);
    EXPECT_EQ(theirs.markerId, 77);
    EXPECT_EQ(theirs.race, 3);
    EXPECT_EQ(theirs.state, COMMANDER_DEFEATED);
}

TEST_F(GameFlowTest, ABarracksIsMadeOnlyForACommanderWithOneAndBecomesItsOnPlacement)
{
    network->addNumberedPlayer(localPlayer, "me");
    newGame(GAME_TYPE_CAMPAIGN);
    PlayerCommander* commander = getLocalCommander();
    ASSERT_NE(commander, nullptr);
    commander->race = 2;
    Terrain terrain(12, 6, 12);
    EnvironmentHooks& scene = environmentHooks();
    // The same record is passed before and after hasBarracks changes. The different answers
    // therefore come from the commander looked up at the time of the call and not from the record.
    SceneCommander wanted = sceneCommanderOf(*commander);

    // The copy differs from wanted in the player number alone, and 42 was never given to the
    // network.
    SceneCommander stranger = wanted;
    stranger.player = 42;
    EXPECT_EQ(scene.makeBarracks(terrain, stranger), nullptr) << "no commander of that player";
    commander->hasBarracks = 0;
    EXPECT_EQ(scene.makeBarracks(terrain, wanted), nullptr) << "a commander without barracks of its own";
    // The base point is set while hasBarracks is still 0, so a commander without a barracks gets
    // its start cell as well. The three components are kept as floats in x, y, z order.
    scene.setBasePoint(localPlayer, 4, 5, 6);
    EXPECT_EQ(commander->startCell, (std::array<float, 3> { 4.0f, 5.0f, 6.0f }));

    commander->hasBarracks = 1;
    BlockStructure* made = scene.makeBarracks(terrain, wanted);
    // The hook returns the base type. The cast gives null both for a null result and for another
    // kind of structure, so the one assertion below covers both.
    auto* barracks = dynamic_cast<Barracks*>(made);
    ASSERT_NE(barracks, nullptr);
    EXPECT_EQ(barracks->team, commander->team);
    EXPECT_EQ(barracks->player, localPlayer);
    EXPECT_EQ(barracks->race, 2);
    EXPECT_EQ(commander->barracks, nullptr) << "only a placed barracks is the commander's";
    // Making, placing and handing over are three steps in a fixed order: makeBarracks leaves the
    // commander's pointer null, placeStructure returns the structure it placed, and only
    // barracksPlaced sets the pointer.
    ASSERT_EQ(terrain.placeStructure(barracks, 3, 0, 4), barracks);
    scene.barracksPlaced(localPlayer, *barracks);
    EXPECT_EQ(commander->barracks, barracks);
    // The pointer is cleared first, so that the commander does not refer to the barracks while it
    // and its blocks are torn down.
    commander->barracks = nullptr;
    barracks->destroyWithBlocks();
}

// Two scenes overlap here on purpose: the newest registers itself over the older one, and a scene
// may clear the registration only while it is still the registered one.
TEST_F(GameFlowTest, TheSceneIsTheEnvironmentFromItsConstructionToItsDestructionAndTakesItsTerrainAlong)
{
    network->addNumberedPlayer(localPlayer, "me");
    newGame(GAME_TYPE_CAMPAIGN);
    PlayerCommander* commander = getLocalCommander();
    auto first = std::make_unique<Environment>();
    EXPECT_EQ(gameState().environment, first.get());
    auto second = std::make_unique<Environment>();
    EXPECT_EQ(gameState().environment, second.get());
    first.reset();
    EXPECT_EQ(gameState().environment, second.get()) << "the scene going first leaves its successor";

    // release gives up the unique_ptr's hold, so from here the terrain belongs to the scene and
    // goes when the scene goes.
    second->adoptTerrain(std::make_unique<Terrain>(8, 4, 8).release());
    // No match set-up has run in this test, so the commander is tied to the terrain by hand to
    // give the scene something to undo.
    commander->terrain = second->terrain;
    commander->startCell = { 1.0f, 2.0f, 3.0f };
    second.reset();
    EXPECT_EQ(gameState().environment, nullptr);
    // The terrain is gone with its scene, so a pointer kept here would dangle. The start cell is
    // plain numbers and can outlive it.
    EXPECT_EQ(commander->terrain, nullptr) << "the commander lets go of the scene's terrain";
    EXPECT_EQ(commander->barracks, nullptr);
    EXPECT_EQ(commander->hero, nullptr);
    EXPECT_EQ(commander->startCell, (std::array<float, 3> { 1.0f, 2.0f, 3.0f })) << "its base point stays";
}

TEST_F(GameFlowTest, TheLocalCommanderAnswersForItsStateBuildableAndHero)
{
    EnvironmentHooks& scene = environmentHooks();
    // No game has been started yet, so each question has to be answered without a commander: -1,
    // no value, false and an empty text.
    EXPECT_EQ(scene.localCommanderState(), -1) << "no commander";
    EXPECT_EQ(scene.selectedBuildable(), std::nullopt);
    EXPECT_FALSE(scene.hasLivingHero());
    EXPECT_EQ(scene.heroAcknowledgement(), "");

    network->addNumberedPlayer(localPlayer, "me");
    newGame(GAME_TYPE_CAMPAIGN);
    PlayerCommander* commander = getLocalCommander();
    ASSERT_NE(commander, nullptr);
    EXPECT_EQ(scene.localCommanderState(), SceneCommander::stateInPlay);
    // The buildable lives on the test's stack and is passed by address, so the selection is
    // cleared below before it goes out of scope.
    BuildableObject buildable(42);
    buildable.kind = BUILDABLE_FACE_ADDON;
    commander->setSelectedBuildable(&buildable);
    // The scene gets the id and the kind as a value of its own, not the buildable itself.
    const std::optional<SelectedBuildable> selected = scene.selectedBuildable();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->id, 42);
    EXPECT_EQ(selected->buildKind, BUILDABLE_FACE_ADDON);
    commander->setSelectedBuildable(nullptr);
    EXPECT_FALSE(scene.hasLivingHero()) << "a commander without a hero";
    EXPECT_EQ(scene.isTargetable(nullptr), false);
}

// This runs the whole chain: the scene registers on construction, hears the phase changes, builds
// its terrain from the match settings, and gives every commander a barracks through the hooks
// tested one by one above.
TEST_F(GameFlowTest, TheSceneHearsTheGameEventsAndPhaseFiveBuildsTheBattlefieldForEveryCommander)
{
    network->localPlayer = localPlayer;
    network->addNumberedPlayer(localPlayer, "me");
    network->addNumberedPlayer(otherPlayer, "two");
    screen = GAME_SCREEN_ID;
    newGame(GAME_TYPE_COOP);
    gameState().mapSizeClass = 0;
    gameState().terrainMapType = 0;
    // The match settings carry map seed -1 and leave the draw to the synced generator, so seeding
    // that generator fixes which map is built.
    setSyncedRandomSeed(7);
    // The scene has to exist before the phase changes, because it builds the battlefield in answer
    // to them.
    auto environment = std::make_unique<Environment>();
    setGamePhase(GAME_PHASE_PREPARING);
    EXPECT_EQ(environment->terrain, nullptr) << "nothing is built before phase 5";
    setGamePhase(GAME_PHASE_APPLYING);
    ASSERT_NE(environment->terrain, nullptr);
    EXPECT_TRUE(environment->battlefieldReady);
    EXPECT_EQ(environment->terrain->gridWidth(), 60);
    // Both commanders are checked, not just the local one. The barracks is asserted first because
    // the next two lines read through it.
    for (PlayerCommander* commander : commanders()) {
        EXPECT_EQ(commander->terrain, environment->terrain) << commander->playerNumber;
        ASSERT_NE(commander->barracks, nullptr) << commander->playerNumber;
        EXPECT_EQ(commander->barracks->terrain, environment->terrain);
        EXPECT_EQ(commander->barracks->player, commander->playerNumber);
    }
    // Pausing reaches the terrain through event 12.
    pauseGame();
    EXPECT_TRUE(gameState().paused);
    resumeGame();
    setGamePhase(GAME_PHASE_PLAYING);
    EXPECT_EQ(gamePhase(), GAME_PHASE_PLAYING) << "the match is not over while both teams are in play";
    // The barracks stand on the scene's terrain, so when the scene goes no commander may keep its
    // pointer to one.
    environment.reset();
    for (PlayerCommander* commander : commanders())
        EXPECT_EQ(commander->barracks, nullptr);
}

// Two separate distance checks are run against the same three enemy positions: the script record
// for a near enemy and the wake-up look of a dormant commander. Both have to measure from the
// barracks door.
TEST_F(GameFlowTest, ADefenderWithABarracksMeasuresHowNearAnEnemyIsFromItsDoor)
{
    // A barracks far east of the map's west edge, placed through the scene's hooks.
    constexpr float reach = 90.0f;
    // Used to turn a position into a cell index below. For example x 25 gives floor(25 / 50) = 0,
    // the westernmost cell.
    constexpr float cellSize = 50.0f;
    network->addNumberedPlayer(localPlayer, "me");
    newGame(GAME_TYPE_CAMPAIGN);
    PlayerCommander* commander = getLocalCommander();
    ASSERT_NE(commander, nullptr);
    commander->hasBarracks = 1;
    auto environment = std::make_unique<Environment>();
    environment->adoptTerrain(std::make_unique<Terrain>(40, 6, 12).release());
    Terrain& terrain = *environment->terrain;
    EnvironmentHooks& scene = environmentHooks();
    auto* barracks = dynamic_cast<Barracks*>(scene.makeBarracks(terrain, sceneCommanderOf(*commander)));
    ASSERT_NE(barracks, nullptr);
    ASSERT_EQ(terrain.placeStructure(barracks, 30, 0, 4), barracks);
    scene.barracksPlaced(localPlayer, *barracks);
    ASSERT_EQ(commander->barracks, barracks);
    const std::array<float, 3> door = barracks->getDoorPosition();
    // With a reach of 90 the door lies beyond x 900, so the enemy at x 25 is more than 875 away. A
    // check that measured from the map's edge instead would wrongly find it near.
    ASSERT_GT(door[0], 10.0f * reach) << "the door stands far from the west edge";

    struct Case {
        const char* name;
        // Where the enemy stands, in the ground plane.
        float x;
        float z;
        bool near;
    };
    // The distances along x are 45 for the first case and 89 for the last, both under the reach of
    // 90.
    for (const Case& c : {
             Case { "beside the door", door[0] + 0.5f * reach, door[2], true },
             Case { "at the map's west edge", 25.0f, door[2], false },
             // Its feet within reach, the centre of the cell it stands in beyond it.
             Case { "at the edge of reach", door[0] + reach - 1.0f, door[2], true },
         }) {
        // A team number one above the commander's makes the unit an enemy.
        FakeUnit enemy(7, commander->team + 1);
        enemy.position = { c.x, 0.0f, c.z };
        enemy.attachedCell = { std::floor(c.x / cellSize), 0.0f, std::floor(c.z / cellSize) };
        // The terrain keeps the address of a unit that lives for one pass of the loop, so the list
        // is emptied again at the end of the pass.
        terrain.characters = { &enemy };

        // The enemy-near record runs when an enemy stands within reach along x.
        commander->scriptActions.clear();
        // The record switches the squads off, so they have to be on beforehand: a 0 afterwards
        // shows that the record ran.
        commander->squadsEnabled = 1;
        commander->addScriptAction(
            SCRIPT_TRIGGER_ENEMY_NEAR, SCRIPT_ACTION_SQUADS_OFF, "", 1, reach, 0, 0, 0, 0, 0, 0, 0, 0);
        // The record waits for a near enemy, yet it is the check for the time trigger that is
        // called: that check evaluates enemy-near records too.
        commander->checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1.0f, 0.0f);
        EXPECT_EQ(commander->squadsEnabled == 0, c.near) << c.name << ": the enemy-near record";

        // A dormant commander wakes at its once-per-second look when an enemy is within reach.
        commander->scriptActions.clear();
        commander->held = 0;
        commander->pauseTime = 0.0f;
        commander->aggroRadius = reach;
        // The first case wakes the commander, so it is put back to sleep on every pass; otherwise
        // the second case would find it awake already.
        commander->awake = 0;
        // Just short of a full second, so that the one update below crosses the mark and takes the
        // look.
        commander->elapsedTime = 0.99f;
        commander->update();
        EXPECT_EQ(commander->awake != 0, c.near) << c.name << ": the dormant commander";
        terrain.characters.clear();
    }
    environment.reset();
}
