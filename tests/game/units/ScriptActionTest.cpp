/*
 * Checks how a commander's script records are triggered, delayed, repeated, decided by chance and
 * carried out. A test makes a commander, adds records to it and calls checkScriptTriggers with a
 * trigger kind and value, which stands in for the running match. It then reads the commander's
 * switches, the state and run count of the records, or what was caught on the way: spawns in the
 * commander's own list, messages and alerts in the fixture's list through hooks of
 * commanderWorld(). That world, the catalogues and the synced random generator are shared by the
 * whole process, so the fixture prepares them anew for every test.
 */
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitWorld.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t GOBLOCK_UNIT = 111;
constexpr int32_t GOBLOCK_HERO = 6;
// Fills the parameters that an action leaves unused. It differs from 0, which is a real value such
// as a cell coordinate.
constexpr float NONE = SCRIPT_PARAM_NONE;

// A commander that records what it spawns; its hero spawn appends records to its own list
// (as a spawned hero's trigger would), moving the list's storage.
class ScriptedCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    // Doesn't call the base class, so no hero enters the battle; the call only leaves a line and,
    // if asked, new records.
    void spawnHero(NPCUnitType* type) override
    {
        spawned.push_back("hero " + std::to_string(type->id));
        // The records wait for time 1.0e9, which no test reaches, so they only make the list grow
        // while the commander may still be walking it.
        for (int i = 0; i < appendOnHeroSpawn; ++i)
            addScriptAction(
                SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_LEVEL_UP, "", 1, 1.0e9f, 0, 0, NONE, NONE, NONE, NONE, NONE, NONE);
    }
    // The position is not recorded, so tests can check which squad came but not where.
    void spawnSquad(NPCUnitType* type, float, float, float) override
    {
        spawned.push_back("squad " + std::to_string(type->id));
    }
    // Returns null, so the action must cope with a spawn that yields no unit. The level is read
    // from the type during the call, which is how tests see a level that holds only while the
    // spawn runs. Coordinates are cut to whole numbers.
    NPCUnit* spawnUnit(NPCUnitType* type, int32_t, bool, float x, float y, float z, float, float, float) override
    {
        spawned.push_back("unit " + std::to_string(type->id) + " level " + std::to_string(type->level) + " at "
            + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + ","
            + std::to_string(static_cast<int>(z)));
        return nullptr;
    }
    std::vector<std::string> spawned;
    // How many records each hero spawn appends; 0 leaves the list alone.
    int appendOnHeroSpawn = 0;
};

// The least a character on the terrain needs for the enemy check: a team and a cell chosen by the
// test, with fixed answers for the rest. The terrain lists it by raw pointer, so it must be taken
// off the list before it goes out of scope.
class Walker : public ITerrainCharacter {
public:
    Walker(int32_t team, std::array<float, 3> cell)
        : teamNumber(team)
        , cell(cell)
    {
    }
    int32_t characterId() const override { return 1; }
    int32_t characterTeam() const override { return teamNumber; }
    std::array<float, 3> getAttachedBlockCoords() const override { return cell; }
    int32_t getAttachedFaceIndex() const override { return -1; }
    int32_t movementMode() const override { return MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    int32_t teamNumber;
    std::array<float, 3> cell;
};

class ScriptActionTest : public ::testing::Test {
protected:
    // The resets come first, since a later reset of the commander world would wipe the hooks set
    // here. The scale hook does nothing and is in place before the unit types are built.
    void SetUp() override
    {
        resetCommanderWorldForTests();
        resetFrameRateForTests();
        resetSyncedRandomForTests();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        battle = std::make_unique<Terrain>(20, 4, 20);
        CommanderWorld& world = commanderWorld();
        // Player 1 is the local player, while commander() numbers from 2, so its commanders are
        // always other sides.
        world.localPlayerNumber = [] { return 1; };
        world.battleTerrain = [this] { return battle.get(); };
        world.showMessage = [this](const std::string& text, float) { shown.push_back("message " + text); };
        world.showAlert = [this](const std::string& text) { shown.push_back("alert " + text); };
        // Builds the list anew on each call, so commanders that a test adds later are seen too.
        // Only those in all are listed; a commander held elsewhere is not.
        world.commanders = [this] {
            std::vector<PlayerCommander*> list;
            for (auto& c : all)
                list.push_back(c.get());
            return list;
        };
    }
    void TearDown() override
    {
        // Commanders go first, then the terrain, then the catalogues, so that nothing is released
        // while a commander that may refer to it still lives.
        all.clear();
        battle.reset();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        resetCommanderWorldForTests();
        resetUnitWorldForTests();
        resetSyncedRandomForTests();
    }
    // An awake, released computer commander of player 2 on team 1.
    ScriptedCommander& commander()
    {
        // The number follows the size of the list: 2 for the first, 3 for the next, all on team 1.
        // The returned reference stays valid as the list grows, because each commander lives on
        // the heap.
        auto made = std::make_unique<ScriptedCommander>(2 + static_cast<int32_t>(all.size()), 1);
        made->team = 1;
        made->held = 0;
        all.push_back(std::move(made));
        return *all.back();
    }
    // Adds a record without a message. The trigger value comes before the run count here, the
    // other way round from addScriptAction, which lets the run count, delay and interval be left
    // at 1, 0 and 0.
    static ScriptAction& add(PlayerCommander& c, int32_t kind, int32_t action, float value, int32_t maxRuns = 1,
        float delay = 0, float every = 0, float p1 = NONE, float p2 = NONE, float p3 = NONE, float p4 = NONE,
        float p5 = NONE, float p6 = NONE)
    {
        return *c.addScriptAction(kind, action, "", maxRuns, value, delay, every, p1, p2, p3, p4, p5, p6);
    }
    // Fires time triggers at the clock values from..to; the clock values at which the
    // commander's maximum tech level grew.
    static std::vector<int> timesOfEffect(PlayerCommander& c, int from, int to)
    {
        std::vector<int> times;
        for (int t = from; t <= to; ++t) {
            // The effect is seen as a change across a single call, so the time noted is when the
            // action took effect and not when its trigger was met. It needs a record that changes
            // the maximum tech level.
            const int32_t before = c.maxTechLevel;
            c.checkScriptTriggers(SCRIPT_TRIGGER_TIME, static_cast<float>(t), 0);
            if (c.maxTechLevel != before)
                times.push_back(t);
        }
        return times;
    }

    std::unique_ptr<Terrain> battle;
    std::vector<std::unique_ptr<ScriptedCommander>> all;
    std::vector<std::string> shown;
};

// The first two fields describe the record, the next three the trigger that is fired at it. runs
// says whether the action must follow.
struct TriggerCase {
    int32_t recordKind;
    float recordValue;
    int32_t firedKind;
    float value;
    float second;
    bool runs;
};

TEST_F(ScriptActionTest, EachTriggerKindComparesItsValueAsItsTableSays)
{
    const std::vector<TriggerCase> cases {
        { SCRIPT_TRIGGER_TIME, 10, SCRIPT_TRIGGER_TIME, 9.9f, 0, false },
        { SCRIPT_TRIGGER_TIME, 10, SCRIPT_TRIGGER_TIME, 10, 0, true },
        { SCRIPT_TRIGGER_TIME, 10, SCRIPT_TRIGGER_TIME, 11, 0, true },
        // Without a barracks the hit points never start a record.
        { SCRIPT_TRIGGER_BARRACKS_HP, 10000, SCRIPT_TRIGGER_BARRACKS_HP, 2, 50, false },
        { SCRIPT_TRIGGER_STARTED, 3, SCRIPT_TRIGGER_STARTED, 3, 0, true },
        { SCRIPT_TRIGGER_STARTED, 3, SCRIPT_TRIGGER_STARTED, 4, 0, false },
        { SCRIPT_TRIGGER_DEFEATED, 5, SCRIPT_TRIGGER_DEFEATED, 5, 0, true },
        { SCRIPT_TRIGGER_BLOCK_DESTROYED, 412, SCRIPT_TRIGGER_BLOCK_DESTROYED, 413, 0, false },
        { SCRIPT_TRIGGER_HERO_DIED, 2, SCRIPT_TRIGGER_HERO_DIED, 2, 0, true },
        { SCRIPT_TRIGGER_HERO_SPAWNED, 2, SCRIPT_TRIGGER_HERO_SPAWNED, 1, 0, false },
        { SCRIPT_TRIGGER_UNIT_DIED, 1, SCRIPT_TRIGGER_UNIT_DIED, 1, 0, true },
        { SCRIPT_TRIGGER_BLOCK_BUILT, -1, SCRIPT_TRIGGER_BLOCK_BUILT, 77, 0, true },
        { SCRIPT_TRIGGER_BLOCK_BUILT, 0, SCRIPT_TRIGGER_BLOCK_BUILT, 77, 0, true },
        { SCRIPT_TRIGGER_BLOCK_BUILT, 65, SCRIPT_TRIGGER_BLOCK_BUILT, 77, 0, false },
        { SCRIPT_TRIGGER_BLOCK_BUILT, 77, SCRIPT_TRIGGER_BLOCK_BUILT, 77, 0, true },
        { SCRIPT_TRIGGER_RESOURCE_CAPTURED, 9, SCRIPT_TRIGGER_RESOURCE_CAPTURED, 9, 0, true },
        { 11, 123, 11, -5, 0, true },
        { SCRIPT_TRIGGER_STARTED, 3, SCRIPT_TRIGGER_DEFEATED, 3, 0, false },
    };
    // Time is met from its value on: 9.9 is too early for 10, while 10 and 11 both run. Started
    // and the other numbered events need the same number, but a block-built record with -1 or 0
    // takes any block. Kind 11 runs although 123 and -5 differ, and the last case has equal values
    // but different kinds.
    for (const TriggerCase& c : cases) {
        // A new commander for each case, because squadsEnabled stays 0 once an action has cleared
        // it.
        ScriptedCommander& side = commander();
        add(side, c.recordKind, SCRIPT_ACTION_SQUADS_OFF, c.recordValue);
        side.checkScriptTriggers(c.firedKind, c.value, c.second);
        EXPECT_EQ(side.squadsEnabled == 0, c.runs) << "record kind " << c.recordKind << " value " << c.recordValue
                                                   << ", fired " << c.firedKind << " with " << c.value;
    }
}

TEST_F(ScriptActionTest, ADelayedRecordTakesEffectThatManyTimeTriggersLater)
{
    ScriptedCommander& side = commander();
    // Value 10, one run, delay 5, no interval, one tech level: triggered at 10, it takes effect at
    // 10 + 5 = 15.
    add(side, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_ADD_MAX_TECH, 10, 1, 5, 0, 1);
    EXPECT_EQ(timesOfEffect(side, 1, 30), std::vector<int> { 15 });
    EXPECT_EQ(side.scriptActions[0]->state, SCRIPT_STATE_FINISHED);
}

TEST_F(ScriptActionTest, ARepeatingRecordRunsAtItsIntervalUntilItsLastRun)
{
    ScriptedCommander& side = commander();
    // Three runs, no delay, interval 20: the runs fall at 1, 21 and 41. Going on to 100 shows that
    // no fourth comes at 61 or later.
    add(side, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_ADD_MAX_TECH, 1, 3, 0, 20, 1);
    EXPECT_EQ(timesOfEffect(side, 1, 100), (std::vector<int> { 1, 21, 41 }));
    EXPECT_EQ(side.scriptActions[0]->state, SCRIPT_STATE_FINISHED);
    EXPECT_EQ(side.scriptActions[0]->runCount, 3);
}

TEST_F(ScriptActionTest, ChanceDrawsOneCountedSyncedNumberARunAndLosingFinishesTheRecord)
{
    auto outcomes = [this] {
        // Seeding restarts both the sequence and the count of draws, which is why the second round
        // must again end at exactly 24.
        setSyncedRandomSeed(4242);
        std::vector<int> results;
        for (int i = 0; i < 24; ++i) {
            ScriptedCommander& side = commander();
            ScriptAction& record = add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_OFF, 7);
            record.chance = 0.5f;
            side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 7, 0);
            // Holds whether the draw was won or lost: a lost chance uses up the run, and the
            // record is not tried again.
            EXPECT_EQ(record.state, SCRIPT_STATE_FINISHED);
            EXPECT_EQ(record.runCount, 1);
            results.push_back(side.squadsEnabled == 0 ? 1 : 0);
        }
        // 24 records with one run each make 24 draws, so nothing else in making or triggering a
        // commander draws a synced number.
        EXPECT_EQ(syncedRandomCount(), 24);
        return results;
    };
    const std::vector<int> first = outcomes();
    all.clear();
    const std::vector<int> second = outcomes();
    EXPECT_EQ(first, second);
    const int won = static_cast<int>(std::count(first.begin(), first.end(), 1));
    // Both outcomes must occur among the 24, or the checks above would have covered only one of
    // them.
    EXPECT_GT(won, 0);
    EXPECT_LT(won, 24);
}

TEST_F(ScriptActionTest, AddingARecordSwitchesTheCommanderAtOnce)
{
    ScriptedCommander& side = commander();
    add(side, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_START, 5);
    add(side, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_HERO_ON, 5);
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_ON, 2);
    // Nothing has been triggered yet, so these values come from adding the records alone. A record
    // that will switch something on switches it off until it runs, and a start action makes the
    // commander wait for it.
    EXPECT_EQ(side.waitsForStartAction, 1);
    EXPECT_EQ(side.heroEnabled, 0);
    EXPECT_EQ(side.squadsEnabled, 0);
    // Only the record for started 2 matches; the two time records stay untouched.
    side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 2, 0);
    EXPECT_EQ(side.squadsEnabled, 1);
}

TEST_F(ScriptActionTest, ASquadRecordOfADormantCommanderWaitsForTheFirstTimeTriggerAfterItWakes)
{
    ScriptedCommander& side = commander();
    side.awake = 0;
    ScriptAction& record = add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SPAWN_SQUAD, 9, 1, 0, 0, GOBLOCK_UNIT);
    // The trigger is met while the commander sleeps. The record remembers this as its state, so
    // the event need not come again after it wakes.
    side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 9, 0);
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
    EXPECT_TRUE(side.spawned.empty());
    EXPECT_EQ(record.state, SCRIPT_STATE_TRIGGERED);
    // Waiting does not use up a run; with a limit of one run the squad would otherwise never come.
    EXPECT_EQ(record.runCount, 0);
    side.awake = 1;
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 2, 0);
    EXPECT_EQ(side.spawned, std::vector<std::string> { "squad 111" });
    EXPECT_EQ(record.state, SCRIPT_STATE_FINISHED);
}

struct PauseCase {
    float before;
    float added;
    float after;
};

// A negative pause used to leave a debt: -100 s swallowed the next 5 s pause whole.
TEST_F(ScriptActionTest, APauseNeverLeavesANegativeTimeBehind)
{
    // A sum below zero stops at 0, as in 0 - 100, while 3 - 1 = 2 shows that a negative pause may
    // still shorten a running one.
    const std::vector<PauseCase> cases { { 0, -100, 0 }, { 0, -10000, 0 }, { 3, -1, 2 }, { 0, 5, 5 }, { 2, 5, 7 } };
    for (const PauseCase& c : cases) {
        ScriptedCommander& side = commander();
        side.pauseTime = c.before;
        add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_PAUSE, 1, 1, 0, 0, c.added);
        side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 1, 0);
        EXPECT_FLOAT_EQ(side.pauseTime, c.after) << c.before << " + " << c.added;
    }
    // Both records run on the same trigger, in the order they were added: -100 leaves 0, then 5
    // gives the full 5 seconds, during which the commander is not active.
    ScriptedCommander& side = commander();
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_PAUSE, 1, 1, 0, 0, -100);
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_PAUSE, 1, 1, 0, 0, 5);
    side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 1, 0);
    EXPECT_FALSE(side.isActive());
    EXPECT_FLOAT_EQ(side.pauseTime, 5);
}

// Count and level as written in the record, and the number of units that must come of them.
struct SpawnCase {
    float count;
    float level;
    std::size_t spawns;
};

// Counts and levels from a record are capped and checked: a count of a billion spawned for
// ever and int() of infinity or NaN is undefined.
TEST_F(ScriptActionTest, SpawnCountsAreCappedAndNonFiniteRecordsDoNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A count of -1 still spawns one unit, and a billion stops at DEFAULT_UNIT_CAP. An infinite
    // count is not taken as a large one and capped: the record spawns nothing, just as when only
    // the level is not a number.
    const std::vector<SpawnCase> cases {
        { 3, 4, 3 },
        { -1, -1, 1 },
        { 1.0e9f, 2, DEFAULT_UNIT_CAP },
        { inf, 2, 0 },
        { 2, nan, 0 },
        { -inf, 2, 0 },
    };
    Log::setLogToFile(false);
    for (const SpawnCase& c : cases) {
        ScriptedCommander& side = commander();
        const int32_t startLevel = getNPCUnitType(GOBLOCK_UNIT)->level;
        // The parameters are unit type, cell x, y and z, count and level.
        add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SPAWN_UNITS, 1, 1, 0, 0, GOBLOCK_UNIT, 5, 0, 6, c.count,
            c.level);
        side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 1, 0);
        EXPECT_EQ(side.spawned.size(), c.spawns) << "count " << c.count;
        // The level is set on the type that the whole catalogue shares, for the length of the
        // spawn. It must be put back, or later units of this type would come with the record's
        // level.
        EXPECT_EQ(getNPCUnitType(GOBLOCK_UNIT)->level, startLevel) << "count " << c.count;
        // A level of -1 is left out here, since such a record gives no level to look for.
        if (c.spawns > 0 && c.level > 0) {
            EXPECT_NE(side.spawned[0].find("level " + std::to_string(static_cast<int>(c.level))), std::string::npos);
        }
    }
}

TEST_F(ScriptActionTest, SpawnScatterDrawsTheChanceThenXThenZFromTheSyncedGenerator)
{
    setSyncedRandomSeed(99);
    ScriptedCommander& side = commander();
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SPAWN_UNITS, 1, 1, 0, 0, GOBLOCK_UNIT, 5, 0, 6, 5, -1);
    // One draw for the chance and two for each of 5 units: 1 + 5 x 2 = 11.
    side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 1, 0);
    // The run's chance draw, then x and z of each unit.
    EXPECT_EQ(syncedRandomCount(), 11);
    setSyncedRandomSeed(99);
    // Replays the draw for the chance. It uses up one number even though a chance of 1 can't be
    // lost, and without it every x and z below would be off by one draw.
    syncedRandomChance(1.0f);
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        // Separate statements fix the order, x before z; inside one expression the order of the
        // two calls would not be certain. The scatter reaches 2 cells each way, so x lies between
        // 3 and 7, and y stays as given.
        const int x = 5 + syncedRandomInt(-2, 2);
        const int z = 6 + syncedRandomInt(-2, 2);
        expected.push_back("unit 111 level " + std::to_string(getNPCUnitType(GOBLOCK_UNIT)->level) + " at "
            + std::to_string(x) + ",0," + std::to_string(z));
    }
    EXPECT_EQ(side.spawned, expected);
}

TEST_F(ScriptActionTest, EnemyNearMeasuresAlongXOnly)
{
    ScriptedCommander& side = commander();
    side.startCell = { 2, 0, 2 };
    add(side, SCRIPT_TRIGGER_ENEMY_NEAR, SCRIPT_ACTION_SQUADS_OFF, 100);
    // 2 cells away along x but 17 along z. It still counts as within 100, so z plays no part.
    Walker far(2, { 4, 0, 19 });
    battle->characters.push_back(&far);
    // The check for a near enemy is made on a time trigger; nothing fires that kind directly.
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
    EXPECT_EQ(side.squadsEnabled, 0);
    // Takes the walker off the list, so that the second commander doesn't find it near as well.
    battle->characters.clear();

    ScriptedCommander& other = commander();
    other.startCell = { 2, 0, 2 };
    add(other, SCRIPT_TRIGGER_ENEMY_NEAR, SCRIPT_ACTION_SQUADS_OFF, 100);
    // 3 cells along x is too far for 100, although 2 were near enough. The friendly walker stands
    // on the start cell itself and must not count, since it is on the commander's team.
    Walker wide(2, { 5, 0, 2 });
    Walker friendly(1, { 2, 0, 2 });
    battle->characters = { &friendly, &wide };
    other.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
    EXPECT_EQ(other.squadsEnabled, 1);
    battle->characters.clear();
}

TEST_F(ScriptActionTest, RecordsAddedByAnActionJoinTheWalkSafely)
{
    ScriptedCommander& side = commander();
    side.setHeroType(GOBLOCK_HERO);
    // Enough new records to make the list's storage move while the hero action is still running.
    side.appendOnHeroSpawn = 64;
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_HERO_ON, 4);
    add(side, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_OFF, 4);
    side.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, 4, 0);
    EXPECT_EQ(side.spawned, std::vector<std::string> { "hero 6" });
    EXPECT_EQ(side.heroEnabled, 1);
    // The second record still runs after the list has grown, so the walk holds neither a stale
    // position nor a stale pointer.
    EXPECT_EQ(side.squadsEnabled, 0);
    // The 2 added here and the 64 appended by the hero spawn, which stay in the list for their own
    // time.
    EXPECT_EQ(side.scriptActions.size(), 66u);
    EXPECT_EQ(side.scriptActions[0]->state, SCRIPT_STATE_FINISHED);
}

TEST_F(ScriptActionTest, MarkerMessagesAreUsedOnceAndOtherMessagesShowAfterTheAction)
{
    std::vector<std::string> markers;
    // These hooks capture locals of this test by reference, so they may only be called while its
    // body runs; TearDown then resets both worlds.
    commanderWorld().showFaceMarker = [&markers](const std::array<int32_t, 3>& cell, int32_t face,
                                          const std::string& name, const std::string& label, const std::string&) {
        markers.push_back(name + " face " + std::to_string(face) + " '" + label + "' " + std::to_string(cell[0]));
        return true;
    };
    std::vector<std::string> held;
    unitWorld().holdControl = [&held](const std::string& name) { held.push_back(name); };
    ScriptedCommander& side = commander();
    // Two runs from time 1 without an interval, so it runs at 1 and again at 2. The parameters are
    // the cell 3, 1, 4, from which the marker gets its name, and face 0.
    ScriptAction& marker = *side.addScriptAction(
        SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_MOVE_MARKER, "Go here", 2, 1, 0, 0, 3, 1, 4, 0, NONE, NONE);
    side.addScriptAction(
        SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_LEVEL_UP, "Stronger!", 1, 1, 0, 0, NONE, NONE, NONE, NONE, NONE, NONE);
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 2, 0);
    // The first run uses up the text, so the second sets the same marker with an empty label. The
    // last number is the cell's x.
    EXPECT_EQ(markers,
        (std::vector<std::string> { "move_marker_3.1.4 face 0 'Go here' 3", "move_marker_3.1.4 face 0 '' 3" }));
    EXPECT_EQ(held, (std::vector<std::string> { "move_marker_3.1.4", "move_marker_3.1.4" }))
        << "each marker holds its label on screen";
    EXPECT_EQ(marker.state, SCRIPT_STATE_FINISHED);
    EXPECT_EQ(side.moveMarkerCells.size(), 2u);
    // The marker's own text must not appear here, since it went into the label; only the level-up
    // text is shown as a message.
    EXPECT_EQ(shown, std::vector<std::string> { "message Stronger!" });
}

TEST_F(ScriptActionTest, ADialogueWithoutControlsIsAnAlertAndWinDefeatsEveryOtherCommander)
{
    ScriptedCommander& side = commander();
    ScriptedCommander& foe = commander();
    ScriptedCommander& third = commander();
    side.addScriptAction(
        SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_DIALOGUE, "Oi!\nGo!", 1, 1, 0, 0, NONE, NONE, NONE, NONE, NONE, NONE);
    // Added after the dialogue and met by the same trigger, so both records run in one call.
    add(side, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_WIN, 1);
    side.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
    EXPECT_EQ(shown, std::vector<std::string> { "alert Oi!\nGo!" });
    // Winning spares only the commander whose record it is. third shows that all others lose, not
    // just the first one found.
    EXPECT_EQ(side.getState(), COMMANDER_IN_PLAY);
    EXPECT_EQ(foe.getState(), COMMANDER_DEFEATED);
    EXPECT_EQ(third.getState(), COMMANDER_DEFEATED);
    // A defeated commander's records wait for ever.
    add(foe, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_SQUADS_OFF, 1);
    foe.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 2, 0);
    EXPECT_EQ(foe.squadsEnabled, 1);
}

// With in-match controls a dialogue goes to their window, one line a page: another side's lines
// carry its first hero's icon, the local player's (or a side without heroes) none. Without
// controls (the hook unset or answering false) the whole message is an alert.
TEST_F(ScriptActionTest, ADialogueGoesToTheControlsWindowLineByLineElseItIsAnAlert)
{
    struct Case {
        const char* name;
        int32_t player;
        bool heroes;
        int hook; // 0 unset, 1 answers false, 2 answers true
        std::vector<std::string> expected;
    };
    // Taken from a commander set up like those below, so the test follows the catalogue and names
    // no icon itself.
    const std::string icon = [] {
        PlayerCommander probe(9);
        probe.setHeroType(GOBLOCK_HERO);
        return probe.heroTypes.front()->icon;
    }();
    // An empty icon would make the first case look the same as those that expect none.
    ASSERT_FALSE(icon.empty());
    const std::vector<Case> cases {
        { "another side with a hero", 2, true, 2, { "dialogue [" + icon + "] Oi!|Go!|" } },
        { "another side without heroes", 2, false, 2, { "dialogue [] Oi!|Go!|" } },
        { "the local player", 1, true, 2, { "dialogue [] Oi!|Go!|" } },
        { "no controls to answer", 2, true, 1, { "alert Oi!\nGo!" } },
        { "no hook", 2, true, 0, { "alert Oi!\nGo!" } },
    };
    for (const Case& c : cases) {
        shown.clear();
        // Clears the hook left by the case before, which the case without a hook depends on.
        commanderWorld().showDialogue = nullptr;
        if (c.hook > 0) {
            const bool answer = c.hook == 2;
            commanderWorld().showDialogue
                = [this, answer](const std::vector<std::string>& lines, const std::string& portrait) {
                      std::string text = "dialogue [" + portrait + "] ";
                      for (const std::string& line : lines)
                          text += line + "|";
                      // A hook that answers false records nothing, so an alert is all that may
                      // appear in that case.
                      if (answer)
                          shown.push_back(text);
                      return answer;
                  };
        }
        // Made directly and not through commander(), because one case needs the local player's
        // number 1.
        auto side = std::make_unique<ScriptedCommander>(c.player, 1);
        side->held = 0;
        if (c.heroes)
            side->setHeroType(GOBLOCK_HERO);
        side->addScriptAction(
            SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_DIALOGUE, "Oi!\nGo!", 1, 1, 0, 0, NONE, NONE, NONE, NONE, NONE, NONE);
        side->checkScriptTriggers(SCRIPT_TRIGGER_TIME, 1, 0);
        // For the first case the text is split at the line break into "Oi!" and "Go!", each
        // reaching the hook as its own line.
        EXPECT_EQ(shown, c.expected) << c.name;
        EXPECT_EQ(side->scriptActions.front()->state, SCRIPT_STATE_FINISHED) << c.name;
    }
}

TEST_F(ScriptActionTest, EachRunRecordIsLoggedWithItsCommanderTriggerAndMatchSecond)
{
    // Starts from an empty log, so that the searches below find only lines of this test.
    Log::resetForTests();
    Log::setLogToFile(false);
    commanderWorld().matchSeconds = [] { return 7; };
    // The local player's commander (player 1) first, then two others: C1 and C2.
    all.push_back(std::make_unique<ScriptedCommander>(1));
    // Set up by hand as the local player, who is logged as P. The others are named by their place
    // in the list: first is player 3 but C1, second is player 4 but C2.
    all.back()->team = 0;
    all.back()->held = 0;
    ScriptedCommander& local = *all.back();
    ScriptedCommander& first = commander();
    ScriptedCommander& second = commander();
    add(local, SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_HERO_OFF, 4);
    // The trigger value is a player number, here 3, and the log must turn it into the name C1.
    add(second, SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_OFF, static_cast<float>(first.playerNumber));
    add(first, SCRIPT_TRIGGER_RESOURCE_CAPTURED, SCRIPT_ACTION_ADD_MAX_TECH, 9792, 1, 0, 0, 1);
    // A value of 0 takes any block, so block 40 runs it and the log says "any block built" instead
    // of a number.
    add(first, SCRIPT_TRIGGER_BLOCK_BUILT, SCRIPT_ACTION_SQUADS_ON, 0);
    // A record whose trigger does not match runs nothing and logs nothing.
    add(first, SCRIPT_TRIGGER_RESOURCE_CAPTURED, SCRIPT_ACTION_WIN, 4855);
    local.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 4, 0);
    second.checkScriptTriggers(SCRIPT_TRIGGER_STARTED, static_cast<float>(first.playerNumber), 0);
    first.checkScriptTriggers(SCRIPT_TRIGGER_RESOURCE_CAPTURED, 9792, 0);
    first.checkScriptTriggers(SCRIPT_TRIGGER_BLOCK_BUILT, 40, 0);
    const std::string log = Log::text();
    const char* lines[] = {
        "PlayerCommander::runScriptAction - P runs HERO_OFF on \"time 4\" at match second 7",
        "PlayerCommander::runScriptAction - C2 runs SQUADS_OFF on \"C1 started\" at match second 7",
        "PlayerCommander::runScriptAction - C1 runs ADD_MAX_TECH on \"resource 9792 captured\" at match second 7",
        "PlayerCommander::runScriptAction - C1 runs SQUADS_ON on \"any block built\" at match second 7",
    };
    std::size_t at = 0;
    for (const char* line : lines) {
        // Each search starts after the line found before, so the lines must also stand in the
        // order in which the triggers were fired.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found + 1;
    }
    // Shows that the unmatched record left no line: its resource is 4855, while the one captured
    // was 9792.
    EXPECT_EQ(log.find(" runs WIN "), std::string::npos);
    Log::resetForTests();
}

} // namespace
