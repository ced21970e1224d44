/*
 * Builds the game's scenarios, sets up their computer opponents and scripted waves, and keeps each
 * player's progress in them. Scenarios live in one process-wide registry that loadScenarioRegistry
 * fills, and lookups find nothing before that. For a match, setUp creates commanders and gives
 * them script actions, start resets the clock and the local wallet, and update advances the clock
 * and turns whole seconds into time triggers. Triggers pass through the current scenario to its
 * own handler and then to the commanders, whose actions may fire further ones. Progress is stored
 * per scenario and per race of the local commander, so loading and saving depend on who that
 * commander is.
 */
#include "game/flow/GameScenario.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/resources/DataManager.h"
#include "game/data/GameCurrency.h"
#include "game/data/GamePlayer.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MissionSetUp.h"
#include "game/units/ComputerPlayerCommander.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* REWARD_CURRENCY = "rare_minerals";
constexpr const char* FUNDS_CURRENCY = "minerals";
constexpr int32_t REWARD_PER_LEVEL = 100;
constexpr int32_t ENDLESS_LEVEL = 6;
constexpr int32_t ENDLESS_STARTING_MINERALS = 150;
// Used for Endless alone; the mission table spells out its own faces, so a change here moves only
// the Endless entry.
constexpr int32_t MISSION_FACE = 3;
constexpr int32_t DEFAULT_ENTRY_FACE = 4;
constexpr float DEFAULT_ENTRY_U = 0.45f;
constexpr float DEFAULT_ENTRY_V = 0.80f;
constexpr float ENDLESS_MARKER_U = 0.60f;
constexpr float ENDLESS_MARKER_V = 0.38f;
constexpr int32_t NO_TEAM = -1;
constexpr float NONE = SCRIPT_PARAM_NONE;
// Computer commanders level their barracks by themselves after this many points.
constexpr float DEFAULT_COMPUTER_LEVEL_UP_POINTS = 120.0f;
constexpr float ENDLESS_COMPUTER_LEVEL_UP_POINTS = 40.0f;
// Endless falls back to the goblocks when no campaign is current.
constexpr int32_t ENDLESS_DEFAULT_RACE = 1;
// Sizes the Endless tables, where a race is used directly as an index from 0 to 4.
constexpr int32_t RACES = 5;
constexpr int32_t ENDLESS_COMMANDERS = 4;
// Scenario clock seconds at which C1 to C4 start, 120 seconds apart.
constexpr std::array<float, ENDLESS_COMMANDERS> ENDLESS_START_TIMES { 10.0f, 130.0f, 250.0f, 370.0f };
// C4's waves come 3 x its level-up points plus 30, 60, ... 420 seconds after it started.
constexpr float ENDLESS_WAVE_DELAY_FACTOR = 3.0f;
constexpr float ENDLESS_WAVE_DELAY_STEP = 30.0f;
constexpr int32_t DEFAULT_SCENARIO_RACE = 1;
constexpr int32_t DEFAULT_SCENARIO_HERO = 8;
constexpr std::array<int32_t, 3> DEFAULT_SCENARIO_UNITS { 111, 116, 119 };
constexpr float DEFAULT_SCENARIO_BARRACKS_HP = 10000.0f;
constexpr const char* DEFAULT_SCENARIO_MESSAGE = "Attaaaaack!";

// Rows are matched by id, not by position, so their order is free. The level is not derived from
// the id either: mission 19 has level 3 and mission 20 has level 2, which makes their rewards 300
// and 200.
struct MissionEntry {
    int32_t id;
    const char* name;
    const char* description;
    const char* mapFile;
    int32_t level;
    int32_t startTechLevel;
    int32_t maxTechLevel;
    int32_t planetFace;
    float markerU;
    float markerV;
};

// The campaign missions, ids 3 to 27.
constexpr std::array<MissionEntry, 25> MISSIONS { {
    { 3, "Border Checkpoint", "Attack and break through a small military checkpoint.", "human_road.dat", 1, 1, 2, 3,
        0.82f, 0.74f },
    { 4, "Fort Tetrax", "Lay waste to a heavily fortified base.", "human_fort.dat", 2, 1, 2, 3, 0.60f, 0.62f },
    { 5, "Shipyards", "Attack and destroy a major naval shipyard.", "human_harbor.dat", 3, 1, 3, 3, 0.44f, 0.50f },
    { 6, "Hydro Plant", "Take out an important source of planetary power.", "human_cliffs.dat", 4, 1, 3, 3, 0.80f,
        0.50f },
    { 7, "Imperial Palace", "Lay siege to a prominent government palace.", "human_palace.dat", 5, 1, 2, 3, 0.40f,
        0.58f },
    { 8, "Tribal Skirmish", "Attack and destroy a small Goblock tribe.", "goblock_simple.dat", 1, 1, 2, 3, 0.66f,
        0.54f },
    { 9, "Supply Depot", "Take out an outpost hidden deep in a swamp.", "goblock_outpost.dat", 2, 1, 2, 3, 0.92f,
        0.28f },
    { 10, "The Mines of Gobbs-Grimm", "Disrupt Gobbo's flow of rare minerals.", "goblock_beach.dat", 3, 1, 3, 3, 0.10f,
        0.34f },
    { 11, "The Block Gate", "Attack an ancient and nearly impregnable fortress.", "goblock_fortress.dat", 4, 1, 3, 3,
        0.20f, 0.80f },
    { 12, "Cave City", "Raze a hidden city of Goblock outlaws built underground.", "goblock_jungle.dat", 5, 1, 3, 3,
        0.48f, 0.38f },
    { 13, "Wasteland", "Destroy a remote Zomblock monolith in a radioactive desert.", "zomblock_simple.dat", 1, 1, 2, 3,
        0.80f, 0.60f },
    { 14, "Ruined Temple", "Secure the remains of an ancient temple deep in a stagnant swamp.", "zomblock_ruins.dat", 2,
        1, 3, 3, 0.30f, 0.71f },
    { 15, "Zomblock Horde", "Survive a massive attack from a long dormant power.", "zomblock_survival.dat", 3, 3, 3, 3,
        0.10f, 0.56f },
    { 16, "Ancient City", "Fight through the icy ruins of a once glorious city.", "zomblock_snow.dat", 4, 1, 3, 3,
        0.68f, 0.90f },
    { 17, "Desecrated Palace", "Purge the remnants of a destroyed government complex.", "zomblock_mountains.dat", 5, 1,
        3, 3, 0.68f, 0.74f },
    { 18, "The Outer Grid", "Break through Mecha's defense perimeter.", "viravadi_simple.dat", 1, 1, 2, 3, 0.09f,
        0.85f },
    { 19, "Reclamation Facility 284", "Destroy a terrain conversion facility.", "viravadi_jungle.dat", 3, 1, 3, 3,
        0.56f, 0.73f },
    { 20, "Inner Grid, Sector 528", "Fight through a completely mechanized environment.", "viravadi_channels.dat", 2, 1,
        3, 3, 0.65f, 0.59f },
    { 21, "Mineral Refinery 36-B", "Take out a facility used for harvesting minerals.", "viravadi_mountains.dat", 4, 1,
        3, 3, 0.85f, 0.73f },
    { 22, "Omega City, Section 4", "Launch an attack deep within Mecha's central grid.", "viravadi_water.dat", 5, 1, 3,
        3, 0.32f, 0.56f },
    { 23, "Shar'khan Monolith", "Attack a remote military staging point.", "blockoid_simple.dat", 1, 1, 2, 3, 0.52f,
        0.78f },
    { 24, "Quartine Temple", "Destroy an ancient and sacred military shrine.", "blockoid_swamp.dat", 2, 1, 3, 3, 0.26f,
        0.48f },
    { 25, "Waterways of Ka'tat", "Attack an important planetary water system.", "blockoid_water.dat", 3, 1, 3, 3, 0.44f,
        0.62f },
    { 26, "Qua'zi Shrine", "Destroy a temple dedicated to the study of war.", "blockoid_mountains.dat", 4, 1, 3, 3,
        0.84f, 0.68f },
    { 27, "Palace of Kor'at", "Lay siege to an ancient military cathedral.", "blockoid_desert.dat", 5, 1, 3, 3, 0.12f,
        0.86f },
} };

// The position in unitTypes gives the rank: index 0 becomes rank 1. A type may appear at two
// ranks, as 123 does for race 2's C1.
struct EndlessCommanderUnits {
    int32_t heroType;
    std::array<int32_t, 3> unitTypes;
};
struct EndlessRace {
    std::vector<int32_t> terrainMapTypes;
    std::array<EndlessCommanderUnits, ENDLESS_COMMANDERS> commanders;
};
// Per race: the terrain map types, then C1..C4's hero type and unit types (ranks 1, 2, 3).
const std::array<EndlessRace, RACES>& endlessRaces()
{
    static const std::array<EndlessRace, RACES> table { {
        { { 7, 5, 1, 2, 8, 1, 0, 3, 14 },
            { { { 0, { 102, 101, 104 } }, { 1, { 102, 103, 104 } }, { 2, { 103, 106, 105 } },
                { 0, { 104, 106, 107 } } } } }, // race 0
        { { 7, 5, 1, 2, 8, 1, 0, 3, 14 },
            { { { 6, { 111, 115, 118 } }, { 7, { 113, 116, 119 } }, { 8, { 113, 116, 119 } },
                { 6, { 114, 120, 117 } } } } }, // race 1
        { { 9, 10, 17, 16 },
            { { { 12, { 123, 123, 126 } }, { 13, { 123, 126, 124 } }, { 14, { 124, 126, 125 } },
                { 12, { 127, 125, 127 } } } } }, // race 2
        { { 11, 18, 19 },
            { { { 18, { 136, 132, 136 } }, { 19, { 132, 133, 137 } }, { 20, { 133, 137, 134 } },
                { 18, { 132, 135, 134 } } } } }, // race 3
        { { 7, 5, 1, 2, 8, 1, 0, 3, 14, 15 },
            { { { 24, { 141, 141, 142 } }, { 25, { 143, 145, 144 } }, { 26, { 142, 146, 146 } },
                { 24, { 147, 142, 147 } } } } }, // race 4
    } };
    return table;
}

// A wave record of C1: fired when commander `starter` (1-4) starts.
struct EndlessWave {
    // Counts from 1, so setUpEndless subtracts 1 to find the commander; a value outside 1 to 4
    // would index past the array. Race 2's second record has starter 2: C1 sends 6 units of type
    // 126 at level 6, 10 seconds after C2 starts, which is about 140 seconds into the match.
    int32_t starter;
    int32_t count;
    int32_t unitType;
    int32_t level;
    int32_t delay;
    int32_t every;
};
struct EndlessC1Script {
    const char* dialogue;
    std::vector<EndlessWave> waves;
};
const std::array<EndlessC1Script, RACES>& endlessC1Scripts()
{
    static const std::array<EndlessC1Script, RACES> table { {
        { "I'll sacrifice myself, and this whole planet before I let you take this place...\nChaaaarge!!",
            { { 1, 3, 102, 2, 10, 30 } } }, // race 0
        { "Oi! You gonna regret comin' here!\nWe ain't gonna stop until you's dead!!!",
            { { 1, 4, 111, 2, 10, 30 } } }, // race 1
        { "You cannot esscape deeath...\nYouu willl not survive this daay...",
            { { 1, 5, 123, 3, 10, 25 }, { 2, 6, 126, 6, 10, 20 }, { 3, 5, 125, 8, 10, 20 },
                { 4, 6, 126, 12, 10, 20 } } }, // race 2
        { "Initiate recursive attack algorithm 10.6.\nIncrease production output until hostile entities are "
          "terminated.",
            { { 1, 1, 132, 6, 30, 8 }, { 2, 1, 133, 6, 30, 12 }, { 3, 1, 134, 10, 30, 16 } } }, // race 3
        { "Our warriors will come from all corners of the Quadrane to purge you from this sacred place.",
            { { 1, 1, 141, 3, 20, 16 }, { 2, 1, 144, 6, 20, 16 }, { 3, 1, 142, 9, 20, 16 },
                { 4, 1, 147, 12, 20, 16 } } }, // race 4
    } };
    return table;
}

// C4's fourteen waves by race: count, unit type, level, every.
struct WaveCell {
    // Holds no delay because setUpEndless derives it from the row number. Moving a row in the
    // table therefore changes when its wave comes.
    int32_t count;
    int32_t unitType;
    int32_t level;
    int32_t every;
};
// Must equal the number of rows below. A larger value still compiles, but the added rows are
// filled with zeros and would script waves of 0 units.
constexpr int32_t C4_WAVES = 14;
// Indexed by wave first and race second, the reverse of the other Endless tables, which start with
// the race.
constexpr std::array<std::array<WaveCell, RACES>, C4_WAVES> C4_WAVE_TABLE { {
    { { { 3, 105, 6, 35 }, { 3, 121, 1, 35 }, { 6, 125, 10, 25 }, { 1, 138, 8, 8 }, { 1, 148, 10, 16 } } }, // delay 150
    { { { 3, 107, 6, 35 }, { 6, 114, 8, 35 }, { 8, 126, 10, 25 }, { 1, 139, 8, 8 }, { 1, 144, 10, 16 } } }, // delay 180
    { { { 5, 106, 6, 35 }, { 5, 116, 6, 35 }, { 4, 127, 10, 25 }, { 1, 135, 6, 8 }, { 1, 147, 10, 12 } } }, // delay 210
    { { { 3, 107, 8, 35 }, { 6, 120, 12, 35 }, { 6, 125, 16, 25 }, { 1, 138, 20, 8 },
        { 1, 148, 20, 12 } } }, // delay 240
    { { { 3, 106, 8, 35 }, { 6, 119, 12, 35 }, { 4, 127, 18, 25 }, { 1, 139, 20, 8 },
        { 1, 148, 20, 12 } } }, // delay 270
    { { { 1, 1, 12, 35 }, { 1, 7, 10, 35 }, { 1, 13, 12, 25 }, { 1, 19, 10, 35 }, { 1, 26, 10, 35 } } }, // delay 300
    { { { 1, 2, 12, 35 }, { 1, 8, 10, 35 }, { 1, 14, 12, 25 }, { 1, 20, 10, 35 }, { 1, 25, 10, 35 } } }, // delay 330
    { { { 1, 0, 12, 35 }, { 1, 6, 10, 35 }, { 1, 12, 12, 25 }, { 1, 18, 10, 35 }, { 1, 24, 10, 35 } } }, // delay 360
    { { { 5, 107, 20, 35 }, { 6, 119, 20, 35 }, { 8, 126, 30, 35 }, { 1, 135, 16, 8 },
        { 3, 147, 20, 12 } } }, // delay 390
    { { { 5, 105, 20, 35 }, { 6, 117, 20, 35 }, { 6, 127, 40, 35 }, { 1, 139, 30, 8 },
        { 1, 148, 30, 12 } } }, // delay 420
    { { { 5, 107, 20, 35 }, { 8, 120, 20, 35 }, { 6, 127, 40, 35 }, { 1, 139, 30, 8 },
        { 1, 148, 30, 12 } } }, // delay 450
    { { { 1, 1, 20, 35 }, { 1, 7, 20, 35 }, { 1, 13, 30, 35 }, { 1, 19, 30, 35 }, { 1, 26, 30, 35 } } }, // delay 480
    { { { 1, 2, 30, 35 }, { 1, 8, 30, 35 }, { 1, 14, 40, 35 }, { 1, 20, 40, 35 }, { 1, 25, 40, 35 } } }, // delay 510
    { { { 1, 0, 40, 35 }, { 1, 6, 40, 35 }, { 1, 12, 50, 35 }, { 1, 18, 50, 35 }, { 1, 24, 50, 35 } } }, // delay 540
} };

// Never destroyed: the scenarios live until the process ends.
std::vector<std::unique_ptr<GameScenario>>& registry()
{
    static auto* list = new std::vector<std::unique_ptr<GameScenario>>();
    return *list;
}

// The section is a setting shared by all users of DataManager, so the functions here that read or
// write progress select it again first instead of relying on an earlier choice.
void selectPlayerSection()
{
    DataManager::setSection(playerSectionName(""));
}

// Gives -1 when there is no local commander, the same value that saveProgress and loadProgress
// reject as a race.
int32_t localRace()
{
    const PlayerCommander* local = getLocalCommander();
    return local != nullptr ? local->race : -1;
}

// Shared by the default scenario and Endless. The commander starts at tech level 1 whatever its
// hero level is; levelUpPoints also feeds the timing of C4's waves in Endless.
void setUpComputer(PlayerCommander& commander, int32_t heroLevel, float levelUpPoints)
{
    commander.heroLevel = heroLevel;
    commander.maxTechLevel = DEFAULT_MAX_TECH_LEVEL;
    commander.setTechLevel(1);
    commander.computerLevelUpPoints = levelUpPoints;
}

// Adds the wave to commander, while starterNumber is the player number whose start sets it off;
// the two may differ, which is how C1 sends waves when C2, C3 or C4 starts. The unit type travels
// in the first parameter and the count and level in the last two, all as floats, which hold such
// small whole numbers exactly.
void addWave(PlayerCommander& commander, float starterNumber, int32_t count, int32_t unitType, int32_t level,
    float delay, float every)
{
    commander.addScriptAction(SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SPAWN_UNITS, "", 0, starterNumber, delay, every,
        static_cast<float>(unitType), NONE, NONE, NONE, static_cast<float>(count), static_cast<float>(level));
}

} // namespace

// Fills in only the fixed description of the scenario. Saved progress is read separately by
// loadProgress, because it depends on the local commander.
GameScenario::GameScenario(int32_t scenarioId)
    : id(scenarioId)
{
    className = "GameScenario";
    bool listed = false;
    for (const MissionEntry& entry : MISSIONS) {
        if (entry.id != scenarioId)
            continue;
        name = entry.name;
        description = entry.description;
        mapFile = entry.mapFile;
        level = entry.level;
        startTechLevel = entry.startTechLevel;
        maxTechLevel = entry.maxTechLevel;
        planetFace = entry.planetFace;
        markerU = entry.markerU;
        markerV = entry.markerV;
        listed = true;
    }
    // The special ids are tried only when the mission table had no match, so a table row would win
    // over them.
    if (!listed && scenarioId == ENDLESS_SCENARIO_ID) {
        name = "Endless";
        description = "Survive an endless attack for as long as you can.";
        level = ENDLESS_LEVEL;
        isExtraMission = true;
        squareMap = 1;
        startTechLevel = 1;
        maxTechLevel = DEFAULT_MAX_TECH_LEVEL;
        startingFunds.set(FUNDS_CURRENCY, ENDLESS_STARTING_MINERALS);
        planetFace = MISSION_FACE;
        markerU = ENDLESS_MARKER_U;
        markerV = ENDLESS_MARKER_V;
    } else if (!listed && scenarioId == VERSUS_SCENARIO_ID) {
        // Versus gets a name and nothing else here; its other fields keep the defaults of the
        // class.
        name = "Versus";
    } else if (!listed) {
        name = "Default Scenario";
        planetFace = DEFAULT_ENTRY_FACE;
        markerU = DEFAULT_ENTRY_U;
        markerV = DEFAULT_ENTRY_V;
    }
    // Computed last because it needs the level chosen above: mission 3 at level 1 gives 100,
    // mission 7 at level 5 gives 500 and Endless at level 6 gives 600.
    reward.set(REWARD_CURRENCY, level * REWARD_PER_LEVEL);
}

GameScenario::~GameScenario() = default;

// Clearing scriptActions destroys the records, so pointers returned earlier by addScriptAction are
// no longer valid after this call. The commander list is not cleared here: computer commanders are
// appended to whatever it already holds, and a second call without a reset in between would add
// them again.
void GameScenario::setUp()
{
    clock = 0.0f;
    scriptActions.clear();
    if (id == DEFAULT_SCENARIO_ID)
        setUpDefault();
    else if (id == ENDLESS_SCENARIO_ID)
        setUpEndless();
    else
        setUpMission(*this);
}

// Creates one opponent that gets its unit types at rank 0, where Endless uses ranks 1 to 3. It
// starts through a barracks hit point trigger and not at a set time.
void GameScenario::setUpDefault()
{
    PlayerCommander* c1 = createComputerCommander(NO_TEAM, DEFAULT_SCENARIO_RACE, DEFAULT_SCENARIO_HERO);
    setUpComputer(*c1, 1, DEFAULT_COMPUTER_LEVEL_UP_POINTS);
    for (const int32_t unitType : DEFAULT_SCENARIO_UNITS)
        c1->addUnitType(unitType, 0, 0, -1, -1, -1, -1);
    c1->addScriptAction(SCRIPT_TRIGGER_BARRACKS_HP, SCRIPT_ACTION_START, DEFAULT_SCENARIO_MESSAGE, 1,
        DEFAULT_SCENARIO_BARRACKS_HP, 0.0f, 0.0f, NONE, NONE, NONE, NONE, NONE, NONE);
}

// Works in two stages: first the four commanders and their start times, which do not depend on the
// tables, then the heroes, units and waves of the race. The commanders must all exist before the
// waves are added, because a wave refers to its starter by player number.
void GameScenario::setUpEndless()
{
    const int32_t campaign = gameState().currentCampaign;
    // A negative campaign means none is current and selects race 1; saveProgress then records no
    // best time, since it requires a campaign.
    const int32_t race = campaign >= 0 ? campaign : ENDLESS_DEFAULT_RACE;
    std::array<PlayerCommander*, ENDLESS_COMMANDERS> made {};
    for (int32_t i = 0; i < ENDLESS_COMMANDERS; ++i) {
        // The hero is left open with -1 and set further down, once the race is known to have a
        // table entry.
        PlayerCommander* commander = createComputerCommander(NO_TEAM, race, -1);
        // Hero levels rise with the position: C1 gets 1 and C4 gets 4.
        setUpComputer(*commander, i + 1, ENDLESS_COMPUTER_LEVEL_UP_POINTS);
        commander->hasBarracks = 0;
        commander->startCell = { -1.0f, -1.0f, -1.0f };
        made[static_cast<std::size_t>(i)] = commander;
    }
    for (int32_t i = 0; i < ENDLESS_COMMANDERS; ++i) {
        made[static_cast<std::size_t>(i)]->addScriptAction(SCRIPT_TRIGGER_TIME, SCRIPT_ACTION_START, "", 1,
            ENDLESS_START_TIMES[static_cast<std::size_t>(i)], 0.0f, 0.0f, NONE, NONE, NONE, NONE, NONE, NONE);
    }
    // The local commander's action waits for C1's player number, so it comes with C1's start at 10
    // seconds. Without a local commander it is skipped and the rest of the setup goes on.
    if (PlayerCommander* local = getLocalCommander()) {
        local->addScriptAction(SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_SQUADS_ON, "", 1,
            static_cast<float>(made[0]->playerNumber), 0.0f, 0.0f, NONE, NONE, NONE, NONE, NONE, NONE);
    }
    // Guards the table lookups below. By now the commanders and their start triggers exist, so
    // they still start, but they get no hero, units, dialogue or waves, and terrainMapTypes keeps
    // its earlier value.
    if (race < 0 || race >= RACES) {
        KM_LOG_ERROR("GameScenario::setUp - Endless against race %d, which has no waves: commanders left without "
                     "unit types",
            race);
        return;
    }
    const std::size_t r = static_cast<std::size_t>(race);
    const EndlessRace& entry = endlessRaces()[r];
    terrainMapTypes = entry.terrainMapTypes;
    for (std::size_t i = 0; i < made.size(); ++i) {
        made[i]->setHeroType(entry.commanders[i].heroType);
        for (int32_t rank = 1; rank <= 3; ++rank) {
            made[i]->addUnitType(
                entry.commanders[i].unitTypes[static_cast<std::size_t>(rank - 1)], rank, 0, -1, -1, -1, -1);
        }
    }
    PlayerCommander& c1 = *made[0];
    const EndlessC1Script& script = endlessC1Scripts()[r];
    c1.addScriptAction(SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_DIALOGUE, script.dialogue, 1,
        static_cast<float>(c1.playerNumber), 0.0f, 0.0f, NONE, NONE, NONE, NONE, NONE, NONE);
    // The starter's player number is looked up from the commander itself, because numbers follow
    // the length of the commander list: with one commander already present, C1 is player 2 and not
    // 1.
    for (const EndlessWave& wave : script.waves) {
        const PlayerCommander& starter = *made[static_cast<std::size_t>(wave.starter - 1)];
        addWave(c1, static_cast<float>(starter.playerNumber), wave.count, wave.unitType, wave.level,
            static_cast<float>(wave.delay), static_cast<float>(wave.every));
    }
    PlayerCommander& c4 = *made[ENDLESS_COMMANDERS - 1];
    // With 40 level-up points this is 120, so the first wave gets a delay of 150 seconds and the
    // fourteenth 540, matching the notes beside the table. Changing the points shifts all fourteen
    // waves. C4 itself starts at 370 seconds, which puts its first wave at about 520 on the
    // scenario clock.
    const float first = ENDLESS_WAVE_DELAY_FACTOR * c4.computerLevelUpPoints;
    for (int32_t k = 0; k < C4_WAVES; ++k) {
        const WaveCell& cell = C4_WAVE_TABLE[static_cast<std::size_t>(k)][r];
        addWave(c4, static_cast<float>(c4.playerNumber), cell.count, cell.unitType, cell.level,
            first + ENDLESS_WAVE_DELAY_STEP * static_cast<float>(k + 1), static_cast<float>(cell.every));
    }
}

// In the editor it returns before touching anything, so the clock, the playable area and the
// wallet stay as they are.
void GameScenario::start()
{
    GameStateModule& module = gameState();
    if (module.gameType == GAME_TYPE_EDITOR)
        return;
    clock = 0.0f;
    if (module.environment != nullptr && module.environment->terrain != nullptr) {
        Terrain& terrain = *module.environment->terrain;
        terrain.setPlayableArea(regionMinX, regionMaxX, 0, terrain.gridDepth(), 0.0f);
    }
    const int32_t local = module.localPlayerNumber;
    // The wallet is emptied by subtracting its own contents before the starting funds are added,
    // so money left from before does not carry over. In Endless, a player who held 40 minerals
    // begins with 150 and not 190.
    if (const GameCurrencyAmount* wallet = getPlayerWallet(local)) {
        const GameCurrencyAmount held(wallet);
        subtractPlayerCurrencyAmount(held, local);
    }
    addPlayerCurrencyAmount(startingFunds, local);
}

// Reads the stored record and not completedNow, so it can answer for races other than the local
// one. A completion that saveProgress has not yet written is not seen here.
bool GameScenario::isCompleted(int32_t race) const
{
    selectPlayerSection();
    return DataManager::getBool(getSaveKey(race) + ".completed");
}

// Answers from memory for the race that loadProgress last read, unlike isCompleted. A hero without
// an entry counts as not completed.
bool GameScenario::isCompletedWithHero(int32_t heroTypeId) const
{
    const auto found = heroesCompleted.find(heroTypeId);
    return found != heroesCompleted.end() && found->second;
}

// Returns false only outside campaign games; true does not mean that this was the first
// completion. Replays still record the heroes used and save, but only the first completion raises
// the player level and informs the campaign.
bool GameScenario::markCompleted()
{
    if (gameState().gameType != GAME_TYPE_CAMPAIGN)
        return false;
    // The old value must be taken before the flag is set, or no completion would count as the
    // first.
    const bool before = completedNow;
    completedNow = true;
    if (const PlayerCommander* local = getLocalCommander()) {
        for (const auto& type : local->heroTypes)
            heroesCompleted[type->id] = true;
    }
    Player* player = currentPlayer();
    if (isTutorial && player != nullptr && player->tutorialComplete == 0)
        player->tutorialComplete = 1;
    // saveProgress opens its own batch inside this one, so the calls nest. Nothing between here
    // and endBatch may return early, or the batch would stay open.
    DataManager::beginBatch();
    if (!before) {
        if (player != nullptr)
            player->setPlayerLevel(player->level + 1, true);
        if (GameCampaign* campaign = findCampaignByIndex(gameState().currentCampaign)) {
            // A scenario that the current campaign does not list still raises the player level,
            // but the campaign is not told of it.
            if (campaign->findScenario(id) != nullptr)
                campaign->onScenarioCompleted(*this);
        }
    }
    createCampaigns();
    saveCurrentProfile();
    saveProgress();
    DataManager::endBatch();
    appendLog("GameScenario::markCompleted - mission %d completed", id);
    return true;
}

// Any negative race stands for the local commander's. Scenario 3 with race 1 gives "scenario3.1",
// to which callers append parts such as ".completed". Stored progress is found by this text, so
// changing its form would leave existing records unread.
std::string GameScenario::getSaveKey(int32_t race) const
{
    const int32_t keyRace = race < 0 ? localRace() : race;
    return "scenario" + std::to_string(id) + "." + std::to_string(keyRace);
}

void GameScenario::saveProgress()
{
    const PlayerCommander* local = getLocalCommander();
    // Without a local race the key would end in "-1" and belong to no race, so nothing is written.
    // The check comes before beginBatch, which keeps the batch calls paired.
    if (local == nullptr || local->race < 0)
        return;
    const std::string prefix = getSaveKey(-1);
    selectPlayerSection();
    DataManager::beginBatch();
    DataManager::setInt(prefix + ".id", id);
    DataManager::setBool(prefix + ".completed", completedNow);
    for (const auto& [heroId, flag] : heroesCompleted)
        DataManager::setBool(prefix + ".hero" + std::to_string(heroId) + ".completed", flag);
    const GameStateModule& module = gameState();
    // A best time counts only for the Endless match that has just ended. Saves made during play or
    // for another scenario do not touch it.
    if (id == ENDLESS_SCENARIO_ID && module.currentCampaign >= 0 && currentScenario() == this
        && module.gamePhase == GAME_PHASE_OVER) {
        const int32_t planetRace = module.currentCampaign;
        // Only a strictly longer match replaces the record. A missing record reads as 0, so the
        // first match of at least one second is stored.
        if (getEndlessBest(local->race, planetRace) < static_cast<float>(module.matchSeconds)) {
            DataManager::setInt(prefix + ".endless" + std::to_string(local->race) + "." + std::to_string(planetRace),
                module.matchSeconds);
        }
    }
    DataManager::endBatch();
}

// Memory is cleared before the checks, so the progress of a previously loaded player or race does
// not remain when nothing is stored for the new one. The ".id" entry that saveProgress writes
// marks that a record exists.
void GameScenario::loadProgress()
{
    const PlayerCommander* local = getLocalCommander();
    selectPlayerSection();
    const std::string prefix = getSaveKey(-1);
    completedNow = false;
    heroesCompleted.clear();
    if (local == nullptr || local->race < 0 || !DataManager::hasKey(prefix + ".id"))
        return;
    completedNow = DataManager::getBool(prefix + ".completed");
    // Hero ids are probed one by one up to and including SCENARIO_HERO_ID_MAX, so a hero with a
    // higher id would be saved but not restored.
    for (int32_t heroId = 0; heroId <= SCENARIO_HERO_ID_MAX; ++heroId) {
        if (DataManager::getBool(prefix + ".hero" + std::to_string(heroId) + ".completed"))
            heroesCompleted[heroId] = true;
    }
    Player* player = currentPlayer();
    // Brings the profile into line with a tutorial already completed in the stored record. The
    // profile is saved only when the flag really changes, so repeated loads do not rewrite it.
    if (isTutorial && completedNow && player != nullptr && player->tutorialComplete == 0) {
        player->tutorialComplete = 1;
        saveCurrentProfile();
    }
}

void GameScenario::update()
{
    const float old = clock;
    clock = old + frameTime();
    // Fires at most once per call and passes the exact clock, not the whole second. Going from
    // 9.98 to 10.02 fires with 10.02; a long step from 9.5 to 12.1 fires once with 12.1, so a time
    // condition must not wait for an exact value.
    if (std::trunc(old) < std::trunc(clock))
        fireTrigger(SCRIPT_TRIGGER_TIME, clock, 0.0f, 0.0f);
}

// The scenario's own handler runs before the commanders. It receives all three values, while the
// commanders get only the first two.
void GameScenario::fireTrigger(int32_t kind, float value, float secondValue, float thirdValue)
{
    // Actions can fire triggers that lead back here, so the depth limit stops endless recursion. A
    // trigger over the limit is logged and dropped, not kept for later.
    if (triggerDepth >= SCENARIO_TRIGGER_MAX_DEPTH) {
        KM_LOG_ERROR("GameScenario::fireTrigger - trigger %d fired %d deep inside other triggers: not passed on", kind,
            triggerDepth);
        return;
    }
    triggerDepth += 1;
    onTrigger(kind, value, secondValue, thirdValue);
    // An action may add or defeat commanders: the list is walked by index, its end re-read.
    for (std::size_t i = 0; i < commanders().size(); ++i)
        commanders()[i]->checkScriptTriggers(kind, value, secondValue);
    // Must be reached on every path after the increment. A return added in between would leave the
    // depth raised, and after enough calls all triggers would be refused.
    triggerDepth -= 1;
}

// The scenario owns the record. Each one is allocated on its own, so the returned pointer stays
// valid while the list grows, until setUp clears it.
ScriptAction* GameScenario::addScriptAction(int32_t kind, int32_t actionType, const std::string& message,
    float triggerValue, float param1, float param2, float param3, float param4, float param5)
{
    auto record = std::make_unique<ScriptAction>(kind, actionType, triggerValue);
    record->param1 = param1;
    record->param2 = param2;
    record->param3 = param3;
    record->param4 = param4;
    record->param5 = param5;
    record->message = message;
    scriptActions.push_back(std::move(record));
    return scriptActions.back().get();
}

// The new commander's number is the list length plus one, so it must be read before the commander
// is appended: with one commander present, the next is number 2. A negative heroTypeId is stored,
// but no hero is set from it.
PlayerCommander* createComputerCommander(int32_t team, int32_t race, int32_t heroTypeId)
{
    const int32_t number = static_cast<int32_t>(commanders().size()) + 1;
    auto made = std::make_unique<ComputerPlayerCommander>(number);
    made->team = team;
    made->setRace(race);
    made->computerHeroTypeId = heroTypeId;
    if (heroTypeId >= 0)
        made->setHeroType(heroTypeId);
    // The list owns its computer commanders: a reset destroys them through their objects.
    PlayerCommander* commander = made.release();
    commanders().push_back(commander);
    return commander;
}

// Later calls reload progress into the existing objects instead of building new ones, so scenario
// pointers held elsewhere stay valid. Call it again after the player or the local race changes,
// since the progress in memory belongs to the old one until then.
void loadScenarioRegistry()
{
    auto& list = registry();
    if (list.empty()) {
        for (int32_t id = 0; id < SCENARIO_COUNT; ++id) {
            list.push_back(std::make_unique<GameScenario>(id));
            list.back()->loadProgress();
        }
        return;
    }
    for (const auto& scenario : list)
        scenario->loadProgress();
}

GameScenario* findScenario(int32_t id)
{
    for (const auto& scenario : registry()) {
        if (scenario->id == id)
            return scenario.get();
    }
    return nullptr;
}

// Gives read access to the registry itself, not a copy; it is empty until loadScenarioRegistry has
// run.
const std::vector<std::unique_ptr<GameScenario>>& scenarioList()
{
    return registry();
}

GameScenario* currentScenario()
{
    const int32_t id = gameState().currentScenarioId;
    return id >= 0 ? findScenario(id) : nullptr;
}

// Gives 0 both when nothing is stored and when the registry is not loaded yet, so callers cannot
// tell these cases apart.
float getEndlessBest(int32_t race, int32_t planetRace)
{
    const GameScenario* endless = findScenario(ENDLESS_SCENARIO_ID);
    if (endless == nullptr)
        return 0.0f;
    const std::string key
        = endless->getSaveKey(-1) + ".endless" + std::to_string(race) + "." + std::to_string(planetRace);
    selectPlayerSection();
    if (!DataManager::hasKey(key))
        return 0.0f;
    return static_cast<float>(DataManager::getInt(key));
}

// Without a current scenario the trigger is lost for the commanders too, since fireTrigger is what
// passes it on to them.
void fireScenarioTrigger(int32_t kind, float value, float secondValue, float thirdValue)
{
    if (GameScenario* scenario = currentScenario())
        scenario->fireTrigger(kind, value, secondValue, thirdValue);
}

// Destroys the scenarios, so pointers from findScenario or currentScenario must not be used
// afterwards. The next loadScenarioRegistry finds the list empty and builds it anew.
void resetScenariosForTests()
{
    registry().clear();
}
