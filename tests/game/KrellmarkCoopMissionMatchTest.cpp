// Two krellmark programs meet through the GameKit stand-in in a co-op match whose scenario is a
// campaign mission, "Waterways of Ka'tat": both load the mission's level, build its defenders and
// their script, and play the same turns with the same per-turn hashes and lockstep lines while
// the script starts the first defender, which speaks, releases its squads and spawns units, and
// while each program's player switches between day and night.
#include "MatchRun.h"
#include "tools/level/MissionMilestones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The mission and the level it loads. Its first defender starts at 20 s of the mission clock
// (about turn 600 of the match) and sets off its dialogue, the release of its squads and three
// spawns at once; nothing else of its script runs before the bound.
constexpr int missionId = 25;
constexpr const char* missionLevel = "blockoid_water";
// Turns both programs execute before the run is compared.
constexpr std::size_t missionTurns = 900;
// The held day/night switches, one filed by each program: night, then day again.
constexpr int firstSwitchTurn = 300;
constexpr int secondSwitchTurn = 700;

constexpr const char* seedOfTwo = "IGameNetwork::startMatch - match started with seed 14 (288, 289)";
constexpr const char* sessionBegun = "IGameNetwork::beginSession - session begun";
constexpr const char* battleShown = "CorvaneApplication::showPendingScreen - showing screen -99";
constexpr const char* battlefieldSetUp = "Environment::setUpBattlefield - a ";
// The level's battlefield with the two players and the mission's two defenders on it.
constexpr const char* missionBattlefield
    = "Environment::setUpBattlefield - a stored battlefield of 80 x 20 x 25 cells, 4 commanders placed";
constexpr const char* playStarted = "Environment::onGamePhaseChanged - play starts on the battlefield";
constexpr const char* recordRuns = "PlayerCommander::runScriptAction - ";
constexpr const char* recordSecond = " at match second ";
constexpr const char* disconnected = "IGameNetwork::disconnect";
constexpr const char* playersGone = "Application::alert - All of the players you were matched up with";

// The matchmaking of the co-op match on the mission.
std::string missionMatchmaking()
{
    return "frame 300 net matchmake 2 2 5 scenario " + std::to_string(missionId) + "\n";
}

// The matchmaking, and the program's day/night switch.
std::string missionScript(int switchTurn)
{
    return missionMatchmaking() + heldAction(switchTurn, "45 1 0 0 0 0 0");
}

// The record lines a log shows from the start of play, in order.
std::vector<std::string> recordsRun(const std::string& log)
{
    std::vector<std::string> ran;
    const std::size_t play = log.find(playStarted);
    if (play == std::string::npos)
        return ran;
    for (std::size_t at = log.find(recordRuns, play); at != std::string::npos; at = log.find(recordRuns, at + 1))
        ran.push_back(log.substr(at, log.find('\n', at) - at));
    return ran;
}

// A milestone as a record line reads up to its second: the co-op match's clock is its own, so
// only the commander, the action and the trigger are compared with the file.
std::string milestoneLine(const MissionMilestones::Record& record)
{
    const std::string name = record.commander == 0 ? std::string("P") : "C" + std::to_string(record.commander);
    return std::string(recordRuns) + name + " runs " + record.action + " on \"" + record.trigger + "\"";
}

std::string withoutSecond(const std::string& line)
{
    return line.substr(0, line.find(recordSecond));
}

} // namespace

// Both programs matchmake with the mission as the match's scenario. Each builds the mission's
// level and commanders, with the player's start block and the player's records on both players'
// commanders, so the two programs' states agree from the first turn; the first defender's
// script runs on both in the same turn, in the order and with the records of the mission's
// milestone file; each program's held day/night switch runs in its turn on both. No program
// loses the other on the way.
TEST(KrellmarkCoopMissionMatchTest, AMissionAsTheCoopMatchsScenarioPlaysAlikeOnBothPrograms)
{
    MissionMilestones milestones;
    std::string error;
    ASSERT_TRUE(MissionMilestones::parse(
        fileText(std::string(KM_SOURCE_DIR) + "/tools/levels/" + missionLevel + ".milestones"), milestones, error))
        << error;
    ASSERT_EQ(milestones.scenario, missionId);
    ASSERT_FALSE(milestones.records.empty());

    MatchRun match;
    ASSERT_TRUE(match.startScripts({ missionScript(firstSwitchTurn), missionScript(secondSwitchTurn) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, missionTurns)) << match.run.report();
    // Read before the programs stop: a program still running when the other stops logs its
    // departure.
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();

    std::vector<std::vector<std::string>> records;
    std::vector<std::string> setUps;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, sessionBegun), 1u) << log;
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_LT(log.find(seedOfTwo), log.find(battleShown)) << log;
        EXPECT_EQ(log.find(disconnected), std::string::npos) << log;
        EXPECT_EQ(log.find(playersGone), std::string::npos) << log;
        // The mission's level, not a generated battlefield, with its defenders beside the players.
        EXPECT_EQ(count(log, battlefieldSetUp), 1u) << log;
        EXPECT_NE(log.find(missionBattlefield), std::string::npos) << log;
        EXPECT_NE(log.find(playStarted), std::string::npos) << log;
        // The records that ran are the milestone file's, in its order.
        records.push_back(recordsRun(log));
        std::vector<std::string> ran;
        for (const std::string& line : records.back())
            ran.push_back(withoutSecond(line));
        std::vector<std::string> expected;
        for (const MissionMilestones::Record& record : milestones.records)
            expected.push_back(milestoneLine(record));
        EXPECT_EQ(ran, expected) << log;
    }
    // Each record ran at the same second of the match on both.
    EXPECT_EQ(records[0], records[1]);

    match.expectSameTurns(0, 1, missionTurns);
    // Both programs' switches ran in their turns, one by each player, on both programs.
    const std::regex switched(R"((\d+)\t>> action 45 by player (\d+) -- )");
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLines(peer);
        std::vector<int> turns;
        std::set<std::string> players;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), switched); it != std::sregex_iterator(); ++it) {
            turns.push_back(std::stoi((*it)[1].str()));
            players.insert((*it)[2].str());
        }
        EXPECT_EQ(turns, (std::vector<int> { firstSwitchTurn, secondSwitchTurn }));
        EXPECT_EQ(players.size(), 2u);
    }
}
