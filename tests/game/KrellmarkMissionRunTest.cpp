// Plays each mission headless with the input script beside its level's description, up to the
// turn its milestone file bounds it by, twice from one seed: the two runs hash alike every
// turn, and the first run's log is read against the file: the records that run are the ones it
// names, in its order, each at its second of the match clock; the run ends as the file says -
// the mission won and marked completed, still on at the bound, or over without it.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/level/MissionMilestones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
constexpr const char* playStarts = "Environment::onGamePhaseChanged - play starts on the battlefield";
constexpr const char* recordRuns = "PlayerCommander::runScriptAction - ";
constexpr const char* matchOver = "Environment::checkGameOver - the match is over";
constexpr const char* missionCompleted = "GameScenario::markCompleted - mission ";
constexpr const char* seed = "7";
// The frames a run may take beyond its bound's turns at most (the menus, the loading and the
// dialogues that hold the match take frames without turns): the run stops at its bound's turn,
// long before.
constexpr long framesBeyondTheBound = 1500;
constexpr const char* framesShown = "applicationMain - showed ";
// The turns of a run that one stop bound of the process helper covers.
constexpr std::int32_t turnsPerStopBound = 1000;

// The levels in the order of the missions that load them (ids 3 to 27).
constexpr std::array<const char*, 25> levelNames { "human_road", "human_fort", "human_harbor", "human_cliffs",
    "human_palace", "goblock_simple", "goblock_outpost", "goblock_beach", "goblock_fortress", "goblock_jungle",
    "zomblock_simple", "zomblock_ruins", "zomblock_survival", "zomblock_snow", "zomblock_mountains", "viravadi_simple",
    "viravadi_jungle", "viravadi_channels", "viravadi_mountains", "viravadi_water", "blockoid_simple", "blockoid_swamp",
    "blockoid_water", "blockoid_mountains", "blockoid_desert" };

std::string levelsPath(const std::string& name)
{
    return std::string(KM_SOURCE_DIR) + "/tools/levels/" + name;
}

std::string commanderName(std::int32_t commander)
{
    return commander == 0 ? std::string("P") : "C" + std::to_string(commander);
}

// The log line of a milestone's record.
std::string recordLine(const MissionMilestones::Record& record)
{
    return std::string(recordRuns) + commanderName(record.commander) + " runs " + record.action + " on \""
        + record.trigger + "\" at match second " + std::to_string(record.seconds);
}

class KrellmarkMissionRunTest : public ::testing::TestWithParam<std::size_t> { };

// The log and the hash log of a finished run.
struct MissionRunResult {
    std::string log;
    std::string hashes;
};

TEST_P(KrellmarkMissionRunTest, TheScriptedRunShowsTheMilestonesInOrderAndItsEnd)
{
    const std::string level = levelNames[GetParam()];
    MissionMilestones milestones;
    std::string error;
    ASSERT_TRUE(MissionMilestones::parse(fileText(levelsPath(level + ".milestones")), milestones, error)) << error;
    // The script as checked in, then the program stops at the bound's turn: turns are counted
    // in the battle's steps, so every run stops at the same point of play, however long the
    // loading took. Two runs from the one seed go side by side, each in its own data folder.
    const long frameCap = milestones.turns + framesBeyondTheBound;
    const std::string script = fileText(levelsPath(level + ".script")) + "turn " + std::to_string(milestones.turns)
        + " lifecycle terminate\n";
    const TempFolder firstData;
    const TempFolder secondData;
    std::vector<std::unique_ptr<KrellmarkProcess>> runs;
    for (const TempFolder* data : { &firstData, &secondData }) {
        data->write("mission.txt", script);
        runs.push_back(std::make_unique<KrellmarkProcess>(*data, "mission", program,
            std::vector<std::string> { "--headless", "--frames", std::to_string(frameCap), "--seed", seed, "--script",
                data->path("mission.txt"), "--data-dir", data->path("data"), "--desync-dir", data->path("desync") }));
    }
    // The wait grows with the bound: a mission played to its end takes thousands of turns, and
    // two such runs side by side on a loaded machine take minutes.
    const std::chrono::seconds stopBound = krellmarkStopBound
        * std::max<std::int32_t>(1, (milestones.turns + turnsPerStopBound - 1) / turnsPerStopBound);
    std::vector<MissionRunResult> results;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        KrellmarkProcess& run = *runs[i];
        ASSERT_TRUE(run.waitForExit(stopBound)) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string out = run.out();
        const std::size_t shown = out.find(framesShown);
        ASSERT_NE(shown, std::string::npos) << out;
        EXPECT_LT(std::stol(out.substr(shown + std::string(framesShown).size())), frameCap) << "stopped by its bound";
        const TempFolder& data = i == 0 ? firstData : secondData;
        results.push_back({ data.read("data/bug_report.txt"), data.read("desync/hashes-1.txt") });
    }
    // Both runs step through the same states, turn by turn, up to the bound.
    ASSERT_FALSE(results[0].hashes.empty()) << level;
    EXPECT_GE(std::count(results[0].hashes.begin(), results[0].hashes.end(), '\n'), milestones.turns) << level;
    EXPECT_EQ(hashLogDifference(results[0].hashes, results[1].hashes), "") << level << ": the two runs differ";
    const std::string& log = results[0].log;
    const std::size_t play = log.find(playStarts);
    ASSERT_NE(play, std::string::npos) << level;
    // Every record that runs is a milestone, in the file's order.
    std::vector<std::string> ran;
    for (std::size_t at = log.find(recordRuns, play); at != std::string::npos; at = log.find(recordRuns, at + 1))
        ran.push_back(log.substr(at, log.find('\n', at) - at));
    std::vector<std::string> expected;
    for (const MissionMilestones::Record& record : milestones.records)
        expected.push_back(recordLine(record));
    EXPECT_EQ(ran, expected) << level;
    const std::size_t over = log.find(matchOver, play);
    const std::size_t completed = log.find(missionCompleted + std::to_string(milestones.scenario) + " completed", play);
    if (milestones.end == MissionMilestones::End::completed) {
        EXPECT_NE(over, std::string::npos) << level;
        EXPECT_NE(completed, std::string::npos) << level;
    } else {
        EXPECT_EQ(over != std::string::npos, milestones.end == MissionMilestones::End::lost)
            << level << ": " << milestones.reason;
        EXPECT_EQ(completed, std::string::npos) << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, KrellmarkMissionRunTest, ::testing::Range<std::size_t>(0, levelNames.size()),
    [](const ::testing::TestParamInfo<std::size_t>& info) { return std::string(levelNames[info.param]); });

} // namespace
