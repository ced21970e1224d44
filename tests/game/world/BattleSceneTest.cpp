/*
 * Runs the battle scene's set-up, clock, end-of-match check, pings and foundations against a real
 * Environment and checks the resulting terrain, base points and game phases. The fixture holds the
 * settings and the commanders, and hooks serve them to the scene whenever it asks, so a test fills
 * them in before it calls the scene. What the scene reports back through hooks is collected in
 * plain lists that the tests compare. Tests that need a known map build the grid by hand and set
 * the live build stage before setUpBattlefield, which then generates nothing over it.
 */
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/CalloutHooks.h"
#include "game/world/Environment.h"
#include "game/world/FlareLight.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t rock = 42;

// The local flag, the race and the state keep their defaults, so a test that needs them sets them
// on the result. A markerId of -1 names no marker; the commander is then placed by marker type or
// by its slot.
SceneCommander commander(std::int32_t player, std::int32_t team, bool human, std::int32_t markerId = -1)
{
    SceneCommander made;
    made.player = player;
    made.team = team;
    made.human = human;
    made.markerId = markerId;
    return made;
}

} // namespace

// The hooks are installed before the Environment is made and capture the fixture by pointer. They
// return the settings and commanders as they stand at the moment of the call, so changes made
// after SetUp still count. TearDown goes in the reverse order: the environment goes first, while
// the recorders it was set up with still exist.
class BattleSceneTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        scene = std::make_unique<SceneHookRecorder>();
        EnvironmentHooks& hooks = environmentHooks();
        hooks.matchSettings = [this] { return settings; };
        hooks.commanders = [this] { return commanders; };
        hooks.setBasePoint = [this](std::int32_t player, std::int32_t x, std::int32_t y, std::int32_t z) {
            basePoints.push_back(formatString("%d at %d %d %d", player, x, y, z));
        };
        hooks.setGamePhase = [this](std::int32_t phase) { phases.push_back(phase); };
        environment = std::make_unique<Environment>();
        seams->useLayer(environment.get());
        environment->buildContent();
    }
    void TearDown() override
    {
        environment.reset();
        scene.reset();
        seams.reset();
        WorldTest::TearDown();
    }
    Terrain& terrain() { return *environment->terrain; }
    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<SceneHookRecorder> scene;
    std::unique_ptr<Environment> environment;
    MatchSettings settings;
    std::vector<SceneCommander> commanders;
    std::vector<std::string> basePoints;
    std::vector<std::int32_t> phases;
};

// Places follow from the grid: the sides stand 10 cells in from each end, x 10 and 100 - 10 = 90,
// and the middle of the depth is 25 / 2 = 12. Allies fan out from that middle, so their z values
// are 15, 9 and 21, while a commander alone on its side stays at 12.
TEST_F(BattleSceneTest, AlliesShareTheirSideAlongItsEdge)
{
    settings.mapSizeClass = 2;
    settings.terrainMapType = 3;
    commanders = { commander(0, 1, true), commander(1, 1, false), commander(2, 1, false), commander(3, 2, false) };
    environment->setUpBattlefield();
    EXPECT_EQ(terrain().gridWidth(), 100);
    EXPECT_EQ(terrain().gridDepth(), 25);
    // zc 12: offsets +3, -3, +9 on slot 0; the other team alone on slot 1.
    EXPECT_EQ(basePoints, (std::vector<std::string> { "0 at 10 30 15", "1 at 10 30 9", "2 at 10 30 21",
                              "3 at 90 30 12" }));
    EXPECT_TRUE(environment->battlefieldReady);
    EXPECT_EQ(environment->hour, 10.0f);
}

// The draw count and the generator's position are separate things here. Two commanders add four to
// the count without moving the generator, and the wind adds two that do move it. Both must stay as
// they are, since the count and the generator's later values are compared between lockstep runs.
TEST_F(BattleSceneTest, TheSetUpCountsTwoDrawsPerCommanderAndMovesTheGeneratorOnlyForTheWind)
{
    setSyncedRandomSeed(99);
    settings.terrainMapType = 0;
    commanders = { commander(0, 1, true), commander(1, 2, false) };
    // Over a battlefield built already, so that generation draws nothing: the set-up's own
    // draws are counted.
    terrain().createGrid(10, 5, 10);
    terrain().setBuildStage(Terrain::buildStageLive);
    // This is a copy, so stepping it leaves the synced generator alone. After two steps it must
    // stand where the set-up left the real one, which the next value drawn from each copy shows.
    RandomGenerator expected = syncedRandomGenerator();
    environment->setUpBattlefield();
    EXPECT_EQ(syncedRandomCount(), 4 + 2);
    // The generator moved by the wind's two draws only.
    expected.step();
    expected.step();
    RandomGenerator actual = syncedRandomGenerator();
    EXPECT_EQ(actual.step(), expected.step());
    EXPECT_NE(environment->wind[0], 0.0f);
}

// Size classes 0, 1 and 2 give widths of 60, 80 and 100. Class -3 is taken as 0 and class 7 as 2,
// and a square map of class 0 is 40 x 40 instead of 60 x 25.
TEST_F(BattleSceneTest, MapSizesOutsideTheTableTakeTheNearestAndASavedHourPast23ReadsTen)
{
    struct Case {
        std::int32_t sizeClass;
        bool square;
        std::int32_t width, depth;
    };
    const Case cases[] = { { -3, false, 60, 25 }, { 1, false, 80, 25 }, { 7, false, 100, 25 }, { 0, true, 40, 40 } };
    for (const Case& c : cases) {
        // Each case gets a fresh scene. The new Environment is constructed before the assignment
        // destroys the old one, and useLayer must be called again because the recorder was given a
        // raw pointer to the old one.
        environment = std::make_unique<Environment>();
        seams->useLayer(environment.get());
        environment->buildContent();
        settings.mapSizeClass = c.sizeClass;
        settings.squareMap = c.square;
        environment->setUpBattlefield();
        EXPECT_EQ(terrain().gridWidth(), c.width) << c.sizeClass;
        EXPECT_EQ(terrain().gridDepth(), c.depth) << c.sizeClass;
    }
    struct Saved {
        std::int32_t stored;
        float hour;
    };
    // 23 and 24 sit on either side of the limit. The settings still hold the last size case, so
    // these scenes are set up on the square 40 x 40 map.
    for (const Saved& c : { Saved { 7, 7.0f }, Saved { 23, 23.0f }, Saved { 24, 10.0f }, Saved { 255, 10.0f } }) {
        environment = std::make_unique<Environment>();
        seams->useLayer(environment.get());
        environment->buildContent();
        settings.loadedGame = true;
        settings.savedHour = c.stored;
        environment->setUpBattlefield();
        EXPECT_EQ(environment->hour, c.hour) << c.stored;
    }
}

TEST_F(BattleSceneTest, ACommanderTakesItsMarkerAndGridMarkersGoToTheFirstHumanCommander)
{
    terrain().createGrid(40, 10, 40);
    terrain().neverFall = true;
    // A designed map: a rock floor with the markers on it.
    for (std::int32_t x = 0; x < 40; ++x) {
        for (std::int32_t z = 0; z < 40; ++z) {
            terrain().createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    Block* human = terrain().createBlockAt(25, 5, 1, 5, 0, -1);
    // Made before the marker that commander 6 names by id and of the same type, so a choice by
    // type or by order of creation would put that commander at 30 1 30 instead of 20 1 20.
    Block* otherComputer = terrain().createBlockAt(24, 30, 1, 30, 0, -1);
    Block* computer = terrain().createBlockAt(24, 20, 1, 20, 0, -1);
    Block* grid = terrain().createBlockAt(26, 12, 1, 12, 0, -1);
    ASSERT_TRUE(human != nullptr && computer != nullptr && otherComputer != nullptr && grid != nullptr);
    // The id is read now because the set-up takes the marker off the map.
    const std::int32_t computerId = computer->id;
    // The local commander is human too but comes last in the list. If the grid marker went to the
    // local player rather than to the first human listed, the mine would carry team 1 and player 4
    // instead of 3 and 5.
    SceneCommander local = commander(4, 1, true);
    local.local = true;
    local.race = 0;
    SceneCommander first = commander(5, 3, true);
    first.race = 1;
    commanders = { commander(6, 2, false, computerId), first, local };
    // The map is built already: generation adds nothing to it.
    terrain().setBuildStage(Terrain::buildStageLive);
    environment->setUpBattlefield();
    // The local commander, without a marker, takes slot 2's place at the far end.
    EXPECT_EQ(basePoints, (std::vector<std::string> { "6 at 20 1 20", "5 at 5 1 5", "4 at 20 10 34" }));
    EXPECT_EQ(terrain().blockAt(20, 1, 20), nullptr) << "the marker is gone";
    // Every other marker of the list is removed.
    EXPECT_EQ(terrain().blockAt(30, 1, 30), nullptr);
    // The grid marker's cell holds the first human commander's race's mine, which replaced the
    // marker, for that commander's team and player.
    const Block* mine = terrain().blockAt(12, 1, 12);
    ASSERT_NE(mine, nullptr) << "the mine took the marker's place";
    EXPECT_EQ(mine->typeCode, PowerGridBlock::goblockMineType);
    EXPECT_EQ(mine->team, 3);
    EXPECT_EQ(mine->player, 5);
    // The test reads the marker through its old pointer, so it relies on a removed block's object
    // outliving its removal from the grid.
    EXPECT_TRUE(grid->removed != 0) << "the marker is gone";
}

TEST_F(BattleSceneTest, AGridMarkerWhoseMineCannotStandThereIsRemoved)
{
    terrain().createGrid(20, 10, 20);
    for (std::int32_t x = 0; x < 20; ++x) {
        for (std::int32_t z = 0; z < 20; ++z) {
            terrain().createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    // A marker in the air, as a designed map may hold one: a mine there would hold to nothing.
    Block* grid = terrain().createBlockAt(26, 4, 2, 4, 0, -1);
    ASSERT_NE(grid, nullptr);
    SceneCommander local = commander(4, 1, true);
    local.local = true;
    commanders = { local };
    terrain().setBuildStage(Terrain::buildStageLive);
    environment->setUpBattlefield();
    // The empty cell shows that no mine was left there, and the flag below that the marker itself
    // was removed.
    EXPECT_EQ(terrain().blockAt(4, 2, 4), nullptr);
    EXPECT_TRUE(grid->removed != 0);
}

TEST_F(BattleSceneTest, ABarracksOverFullColumnsIsRefusedAndOneOnOpenGroundStandsOnFoundations)
{
    std::vector<std::int32_t> placed;
    std::vector<BlockStructure*> made;
    // The hook is called for both commanders, so two structures are made though only one is
    // placed. Later checks look into the last one only; the refused one is merely counted.
    environmentHooks().makeBarracks = [&made](Terrain& onTerrain, const SceneCommander&) {
        // A 3 x 2 x 3 barracks of one block at its anchor; the world owns what it places.
        auto* barracks = new BlockStructure(&onTerrain, 3, 2, 3);
        std::unique_ptr<Block> part = createBlock(&onTerrain, 54, 0, -1);
        // release() hands the block over to the structure, which from here on is responsible for
        // it.
        barracks->addBlockAt(part.release(), 0, 0, 0);
        made.push_back(barracks);
        return barracks;
    };
    environmentHooks().barracksPlaced = [&placed](std::int32_t player, BlockStructure&) { placed.push_back(player); };
    std::vector<BlockStructure*> labelled;
    calloutHooks().addBarracksLabel = [&labelled](BlockStructure& barracks) { labelled.push_back(&barracks); };
    terrain().createGrid(30, 6, 20);
    terrain().neverFall = true;
    // Columns 8..12 x 8..12 full to the top around slot 0's place (10, 10); a floor elsewhere.
    for (std::int32_t x = 0; x < 30; ++x) {
        for (std::int32_t z = 0; z < 20; ++z) {
            // The full columns reach all 6 levels of the grid, so the 3 x 3 footprint around (10,
            // 10) has no free level to stand on.
            const bool full = x >= 8 && x <= 12 && z >= 8 && z <= 12;
            for (std::int32_t y = 0; y < (full ? 6 : 1); ++y) {
                terrain().createBlockAt(rock, x, y, z, 0, -1);
            }
        }
    }
    commanders = { commander(0, 1, false), commander(1, 2, false) };
    terrain().setBuildStage(Terrain::buildStageLive);
    environment->setUpBattlefield();
    EXPECT_EQ(placed, std::vector<std::int32_t> { 1 }) << "the first barracks had no ground level";
    // The second, at (20, 10): foundations below its level 1, indestructible, nothing above.
    Block* foundation = terrain().blockAt(19, 0, 9);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(foundation->typeCode, Environment::foundationType);
    EXPECT_TRUE(foundation->indestructible);
    // The bound is 221 * 0.92 = 203.32, cut to 203; only the darkest allowed shade is checked, not
    // an exact colour.
    EXPECT_GE(foundation->red, static_cast<std::uint8_t>(221 * 0.92f));
    EXPECT_EQ(terrain().blockAt(18, 1, 8), nullptr);
    ASSERT_EQ(made.size(), 2U);
    EXPECT_EQ(labelled, std::vector<BlockStructure*> { made.back() }) << "only the placed barracks gets its label";
    // The hook holds a reference to a vector local to this test, so it is cleared before that
    // vector goes away.
    calloutHooks().addBarracksLabel = nullptr;
    EXPECT_NE(terrain().blockAt(19, 1, 9), nullptr) << "the barracks stands on them";
    made.back()->releaseBlocks();
}

TEST_F(BattleSceneTest, TheClockStopsAtFifteenOutsideCoOpAndCyclesInCoOp)
{
    scene->phase = ScenePhase::playing;
    struct Case {
        std::int32_t gameType;
        float seconds;
        float hour;
    };
    const Case cases[] = {
        { GAME_TYPE_SANDBOX, 5.0f, 15.0f },
        { GAME_TYPE_SANDBOX, 60.0f, 15.0f },
        { GAME_TYPE_CAMPAIGN, 60.0f, 15.0f },
        { GAME_TYPE_COOP, 20.0f, 11.0f }, // a day hour lasts 20 s
        { GAME_TYPE_COOP, 200.0f, 23.0f }, // 8 day hours in 160 s, then 5 night hours of 8 s
    };
    for (const Case& c : cases) {
        // The scene is shared by the cases, so the hour and the fixed hour are put back before
        // each one.
        environment->hour = 10.0f;
        environment->fixedHour = -1;
        seams->gameType = c.gameType;
        const int turns = static_cast<int>(std::lround(c.seconds * 30.0f));
        for (int turn = 0; turn < turns; ++turn) {
            environment->updateTimeOfDay(1.0f / 30.0f);
        }
        // Up to 6000 steps of 1/30 s are added as floats, so the hour is compared with a
        // tolerance.
        EXPECT_NEAR(environment->hour, c.hour, 0.05f) << c.gameType << " " << c.seconds;
    }
    // The light: full by day, 0.372 at night; a flare lights the scene at level 1.
    EXPECT_FLOAT_EQ(Environment::brightnessAt(12.0f), 1.0f);
    EXPECT_NEAR(Environment::brightnessAt(2.0f), 0.372f, 1.0e-5f);
    // The fade is linear in steps of 0.157: hour 7 is three steps below full light, 0.529, and the
    // night's 0.372 is four steps below.
    EXPECT_NEAR(Environment::brightnessAt(7.0f), 1.0f - 3.0f * 0.157f, 1.0e-5f);
    environment->hour = 2.0f;
    environment->fixedHour = 2;
    // A step of zero seconds moves no time but still writes the light level to the terrain.
    environment->updateTimeOfDay(0.0f);
    EXPECT_NEAR(terrain().ambientLevel, 0.372f, 1.0e-5f);
    raiseFlareLight(flareBurstSeconds);
    environment->updateTimeOfDay(1.0f);
    EXPECT_EQ(terrain().ambientLevel, 1.0f);
    EXPECT_EQ(terrain().ambientRed, 238);
    // The single second passed above was taken off the flare in the same call that lit the scene,
    // so 29 of its 30 seconds remain.
    EXPECT_EQ(flareLightSeconds(), 29.0f);
}

// The end needs two things here: one team left among the undefeated commanders, and, as the
// scenario asks for all units dead, no character of another team on the terrain. The straggler
// lives on the stack, so it must be off the terrain before the test returns.
TEST_F(BattleSceneTest, TheMatchEndsWhenOneTeamIsLeftAndNotWhileCharactersOfAnotherRemain)
{
    environment->setUpBattlefield();
    bool completed = false;
    bool allCharacters = true;
    environmentHooks().hasScenario = [] { return true; };
    environmentHooks().requireAllUnitsDead = [&allCharacters] { return allCharacters; };
    environmentHooks().markScenarioCompleted = [&completed] { completed = true; };
    SceneCommander enemy = commander(1, 2, false);
    commanders = { commander(0, 1, true), enemy };
    environment->checkGameOver();
    EXPECT_FALSE(environment->gameOver) << "two teams in play";
    commanders[1].state = 7655;
    FakeCharacter straggler(9, 2);
    terrain().addCharacter(&straggler);
    environment->checkGameOver();
    EXPECT_FALSE(environment->gameOver) << "a character of another team is left";
    terrain().removeCharacter(&straggler);
    environment->checkGameOver();
    EXPECT_TRUE(environment->gameOver);
    EXPECT_TRUE(completed);
    EXPECT_EQ(phases, std::vector<std::int32_t> { ScenePhase::over });
    environment->checkGameOver();
    EXPECT_EQ(phases.size(), 1U) << "once";
    // No commander left: the match ends with no winner.
    environment->gameOver = false;
    completed = false;
    commanders.clear();
    environment->checkGameOver();
    EXPECT_TRUE(environment->gameOver);
    // The scenario counts as completed only when there is a winner, so an empty commander list
    // ends the match without marking it.
    EXPECT_FALSE(completed);
}

TEST_F(BattleSceneTest, PingsOutsideTheGridOrWithoutAFiniteTypeShowNothing)
{
    terrain().createGrid(10, 5, 10);
    const int children = terrain().getNumChildren();
    struct Case {
        PingRecord record;
        bool shown;
    };
    const Case cases[] = {
        { { 3, 2, 0, 2, 14, 1.0f }, true },
        { { 3, 2, 0, 2, 99, 4.0f }, true },
        { { 2, 2, 0, 2, 14, 1.0f }, false },
        { { 3, 200, 0, 2, 14, 1.0f }, false },
        { { 3, 2, 9, 2, 14, 1.0f }, false },
        { { 3, 2, 0, 2, 14, std::numeric_limits<float>::quiet_NaN() }, false },
        { { 3, 2, 0, 2, 14, std::numeric_limits<float>::infinity() }, false },
    };
    // A running total: pings already shown remain children of the terrain, so each case is
    // compared with the count after the one before.
    int expected = children;
    for (const Case& c : cases) {
        environment->showPing(c.record);
        expected += c.shown ? 1 : 0;
        EXPECT_EQ(terrain().getNumChildren(), expected) << static_cast<int>(c.record.x);
    }
}

TEST_F(BattleSceneTest, FoundationsFillUnderThePickAndAreRefusedInANetworkedMatch)
{
    terrain().createGrid(10, 6, 10);
    terrain().setBuildStage(Terrain::buildStageLive);
    terrain().neverFall = true;
    bool networked = true;
    environmentHooks().isNetworkedMatchActive = [&networked] { return networked; };
    // Cell (2, 3, 2) is the low corner of the 3 x 3 area, and filling covers levels 0 to 2 below
    // it. The pick is not set again before the second call, so a refusal must leave it in place,
    // while a successful build clears it.
    environment->pickCell = { 2.0f, 3.0f, 2.0f };
    environment->pickKind = PickKind::blockFace;
    environment->buildFoundationUnderPick();
    EXPECT_EQ(terrain().blockAt(2, 0, 2), nullptr);
    networked = false;
    // This rock lies inside the volume to be filled and must end up as foundation like the empty
    // cells around it.
    terrain().createBlockAt(rock, 3, 1, 3, 0, -1);
    environment->buildFoundationUnderPick();
    for (std::int32_t x = 2; x <= 4; ++x) {
        for (std::int32_t z = 2; z <= 4; ++z) {
            for (std::int32_t y = 0; y < 3; ++y) {
                Block* block = terrain().blockAt(x, y, z);
                ASSERT_NE(block, nullptr) << x << " " << y << " " << z;
                EXPECT_EQ(block->typeCode, Environment::foundationType);
                EXPECT_TRUE(block->indestructible);
            }
            EXPECT_EQ(terrain().blockAt(x, 3, z), nullptr);
        }
    }
    EXPECT_EQ(environment->pickKind, PickKind::none);
}

// The hour belongs to the scene, not the terrain, yet the hash taken from the terrain alone has to
// cover it. Nothing else changes between the two hashes, so a difference can come only from the
// hour.
TEST_F(BattleSceneTest, TheHourJoinsTheScenesTerrainHash)
{
    environment->setUpBattlefield();
    const std::uint64_t before = terrainStateHash(terrain());
    environment->hour += 1.0f;
    EXPECT_NE(terrainStateHash(terrain()), before);
}
