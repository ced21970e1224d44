// The missions' input scripts and milestone files beside their levels' descriptions: each
// script is one the program reads and starts the mission whose level it sits beside; each
// milestone file reads whole and names only commanders the level has a marker for.
#include "tools/level/LevelTool.h"
#include "tools/level/MissionMilestones.h"

#include "engine/core/Log.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "game/FlowScriptCommands.h"
#include "game/ScriptCommands.h"
#include "game/flow/GameScenario.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Block type code that is tallied per level to find how many computer commanders it has.
constexpr std::int32_t computerMarker = 24;
// The id of the mission at index 0. An index and its mission differ by this amount throughout:
// index 0 is mission 3 and index 24 is mission 27, so inserting or moving a level name shifts the
// id expected for every level after it.
constexpr std::int32_t firstMission = 3;

// The levels in the order of the missions that load them (ids 3 to 27).
constexpr std::array<const char*, 25> levelNames { "human_road", "human_fort", "human_harbor", "human_cliffs",
    "human_palace", "goblock_simple", "goblock_outpost", "goblock_beach", "goblock_fortress", "goblock_jungle",
    "zomblock_simple", "zomblock_ruins", "zomblock_survival", "zomblock_snow", "zomblock_mountains",
    "viravadi_simple", "viravadi_jungle", "viravadi_channels", "viravadi_mountains", "viravadi_water",
    "blockoid_simple", "blockoid_swamp", "blockoid_water", "blockoid_mountains", "blockoid_desert" };

// Reads through stream buffer iterators in binary mode, so the bytes, line ends included, reach
// the parser as they stand. A file that cannot be opened yields an empty string and no error of
// its own.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The caller adds the ending to the level's name, as in human_road.script or
// human_road.milestones, since both kinds of file lie in this one directory.
std::string levelsPath(const std::string& name)
{
    return std::string(KM_SOURCE_DIR) + "/tools/levels/" + name;
}

// The parameter is an index, not a name, because the level and the mission id both come from it:
// index 5 gives goblock_simple and mission 8.
class MissionScriptsTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        // The command table is one shared instance, so it is reset before the two groups of
        // commands are added. The parse calls below are handed this table, and it must be filled
        // before they run.
        InputScriptCommands::resetForTests();
        ScriptCommands::addTo(InputScriptCommands::instance());
        FlowScriptCommands::addTo(InputScriptCommands::instance());
    }
    // Takes the added commands out again, so tests that run later in the same process do not
    // inherit them.
    void TearDown() override { InputScriptCommands::resetForTests(); }
    std::string level() const { return levelNames[GetParam()]; }
    std::int32_t mission() const { return firstMission + static_cast<std::int32_t>(GetParam()); }
};

TEST_P(MissionScriptsTest, TheScriptStartsTheMissionThatLoadsItsLevel)
{
    InputScriptError error;
    const std::optional<InputScript> script
        = InputScript::parse(readText(levelsPath(level() + ".script")), InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << "line " << error.line << ": " << error.reason;
    // Every scenario command is gathered, not just the first. Comparing the whole list then fails
    // for a script that starts no mission, starts the wrong one, or starts a second one after the
    // right one.
    std::vector<std::int32_t> started;
    for (const InputScriptLine& line : script->lines()) {
        if (line.command == "scenario")
            started.push_back(static_cast<std::int32_t>(line.values.numbers.at(0)));
    }
    ASSERT_EQ(started, std::vector<std::int32_t> { mission() });
    // The mission's own level file is the one beside the script.
    loadScenarioRegistry();
    const GameScenario* scenario = findScenario(mission());
    // This has to stop the test, since the next line reads through the pointer.
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->mapFile, level() + ".dat");
    // The registry is global and outlives the test, so it is put back here.
    resetScenariosForTests();
}

// The battle loads on a thread of its own, so it may start some frames later on a loaded machine:
// input timed by frame would then reach the match at other turns, and two runs of one seed would
// part. The menus' commands are asked for again until taken, so only they may count frames.
TEST_P(MissionScriptsTest, EveryInputOfTheBattleCountsTurnsNotFrames)
{
    InputScriptError error;
    const std::optional<InputScript> script
        = InputScript::parse(readText(levelsPath(level() + ".script")), InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << "line " << error.line << ": " << error.reason;
    for (const InputScriptLine& line : script->lines()) {
        // Only these four commands are held to turns. Others, such as scenario, pass through the
        // loop unchecked and may count frames.
        const bool input = line.command == "pointer" || line.command == "tap" || line.command == "touch"
            || line.command == "key";
        if (input) {
            EXPECT_EQ(line.when, InputScriptLine::When::Turn) << line.command << " at " << line.at;
        }
    }
}

TEST_P(MissionScriptsTest, TheMilestonesReadWholeAndNameTheLevelsCommanders)
{
    MissionMilestones milestones;
    std::string error;
    // Parsing must succeed before anything else is checked, because the later checks read the
    // fields it fills in.
    ASSERT_TRUE(MissionMilestones::parse(readText(levelsPath(level() + ".milestones")), milestones, error)) << error;
    EXPECT_EQ(milestones.scenario, mission());
    // The level data comes from the assets directory, unlike the milestone file, which lies with
    // the scripts.
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/assets/" + level() + ".dat", std::ios::binary);
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    // The number of markers serves as the highest commander number allowed: with two markers a
    // record for commander 2 passes and one for commander 3 fails.
    std::int32_t computers = 0;
    for (const LevelBlock& block : LevelTool::blockRecords(bytes))
        computers += block.typeCode == computerMarker ? 1 : 0;
    for (const MissionMilestones::Record& record : milestones.records)
        EXPECT_LE(record.commander, computers) << record.trigger << " " << record.action;
    EXPECT_FALSE(milestones.reason.empty());
}

// Range leaves out its upper end, so the indexes run from 0 to 24. Naming each case after its
// level lets a failure be read, or a single level be run, without counting indexes.
INSTANTIATE_TEST_SUITE_P(Missions, MissionScriptsTest, ::testing::Range<std::size_t>(0, levelNames.size()),
    [](const ::testing::TestParamInfo<std::size_t>& info) { return std::string(levelNames[info.param]); });

// One text the parser must refuse. The reason is only a fragment looked for in the error, so the
// rest of the message can be reworded without touching these cases.
struct BadMilestones {
    const char* name;
    const char* text;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of its pointers.
void PrintTo(const BadMilestones& bad, std::ostream* out)
{
    *out << bad.name;
}

class BadMilestonesTest : public ::testing::TestWithParam<BadMilestones> { };

TEST_P(BadMilestonesTest, IsRefusedWithItsReason)
{
    MissionMilestones milestones;
    std::string error;
    EXPECT_FALSE(MissionMilestones::parse(GetParam().text, milestones, error));
    // The refusal alone is not enough: a text turned down for some other reason would still pass
    // the check above, so the message is matched too.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each text breaks one rule and is otherwise complete, so another fault cannot hide the one being
// tested. ScenarioOutOfRange uses 28, the first id past the last mission, and OutOfOrder puts a
// record at 2 after one at 5. A new case needs a name of its own, since the names become test
// names.
INSTANTIATE_TEST_SUITE_P(Files, BadMilestonesTest,
    ::testing::Values(BadMilestones { "NoEnd", "scenario 3\nturns 100\n", "its end" },
        BadMilestones { "UnknownAction", "scenario 3\nrecord 1 C1 \"time 1\" JUMP\nturns 100\nend playing \"x\"\n",
            "a record is" },
        BadMilestones { "UnknownCommander", "scenario 3\nrecord 1 X1 \"time 1\" START\nturns 100\nend playing \"x\"\n",
            "a record is" },
        BadMilestones { "OutOfOrder",
            "scenario 3\nrecord 5 C1 \"time 5\" START\nrecord 2 C1 \"time 2\" DIALOGUE\nturns 100\nend playing \"x\"\n",
            "order" },
        BadMilestones { "PastTheBound", "scenario 3\nrecord 20 C1 \"time 20\" START\nturns 100\nend playing \"x\"\n",
            "after the bound" },
        BadMilestones { "EndWithoutReason", "scenario 3\nturns 100\nend completed\n", "\"completed\", " },
        BadMilestones { "LostWithoutReason", "scenario 3\nturns 100\nend lost\n", "\"lost\" with its reason" },
        BadMilestones { "UnknownEnd", "scenario 3\nturns 100\nend won \"x\"\n", "\"completed\", " },
        BadMilestones { "ScenarioOutOfRange", "scenario 28\nturns 100\nend playing \"x\"\n", "0 to 27" },
        BadMilestones { "LineAfterTheEnd", "scenario 3\nturns 100\nend playing \"x\"\nturns 5\n", "follows" }),
    [](const ::testing::TestParamInfo<BadMilestones>& info) { return std::string(info.param.name); });

} // namespace
