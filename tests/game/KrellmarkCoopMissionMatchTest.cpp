// Two krellmark programs meet through the GameKit stand-in in a co-op match whose scenario is a
// campaign mission, "Waterways of Ka'tat": both load the mission's level, build its defenders and
// their script, and play the same turns with the same per-turn hashes and lockstep lines while
// the script starts the first defender, which speaks, releases its squads and spawns units, and
// while each program's player switches between day and night; and again while one program's
// player opens the pause window with its unit cards, help, the defender's dialogue and quick
// chat, whose message the other program receives, and the other program's player does nothing;
// and again while one program's player pings a place through quick chat and the other's does
// nothing.
#include "MatchRun.h"
#include "game/multiplayer/ActionLog.h"
#include "tools/level/MissionMilestones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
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
// script runs on both in the same turn, in the order and with the records its start sets off in
// the mission's milestone file; each program's held day/night switch runs in its turn on both. No program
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
        // The file's first records, those of the first defender's start; the rest of its
        // records follow the script's play, which the co-op match's players do not give.
        std::vector<std::string> expected;
        for (const MissionMilestones::Record& record : milestones.records) {
            if (record.seconds != milestones.records.front().seconds)
                break;
            expected.push_back(milestoneLine(record));
        }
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

namespace {

// The windows program 0's player opens, from the battle's turns on, each step held until the
// interface is ready for it: the pause window by its key, its unit cards making their models
// while it stays open; once it has opened, its "?" (the co-op row has no "RESTART", so "?" stands
// third), the help window over it; once help has opened, the key closes the top window first,
// help, then the pause window. Then, with the pause window gone, quick chat by its key, once it
// has opened its free message row by its hot key "2", and once the text window has opened the
// message typed into it, which sends it and closes both windows. The defender's dialogue opens on
// both programs at about turn 600; program 0 taps past its two pages, each tap held until the
// page's step button has faded in and its text has typed (a tap on a page still typing would
// only complete its text).
constexpr int pauseKey = 75;
constexpr int chatKey = 26;
constexpr int freeMessageKey = 33;
constexpr int helpX = 751;
constexpr int helpY = 49;
constexpr int dialogueTapX = 70;
constexpr int dialogueTapY = 740;
constexpr int pauseOpenTurn = 250;
constexpr int helpTapTurn = 330;
constexpr int helpCloseTurn = 380;
constexpr int pauseCloseTurn = 420;
constexpr int chatOpenTurn = 440;
constexpr int freeMessageTurn = 480;
constexpr int messageTurn = 530;
constexpr int dialogueWaitTurn = 560;
constexpr int dialoguePages = 2;
constexpr int dialogueTapSpacing = 20;
constexpr const char* message = "Hello from the first";
constexpr std::size_t windowsTurns = 1300;

constexpr const char* chatLine = "GameActionController::showChatLine - ";
constexpr const char* localChatLabel = "You: ";

// What a log says of the windows shown in the match, in order ("PauseWindow opened", ...): the
// pause, help, dialogue, quick chat and text entry windows only.
std::vector<std::string> matchWindows(const std::string& log)
{
    static const std::regex shown(
        R"(Layer2D::(?:showWindow|hideWindow|closeAllWindows) - (PauseWindow|TutorialWindowRZ|DialogueWindow|GameMessageWindow|InputTextFieldWindow) (opened|closed))");
    std::vector<std::string> windows;
    const std::size_t play = log.find(playStarted);
    if (play == std::string::npos)
        return windows;
    const auto from = log.begin() + static_cast<std::ptrdiff_t>(play);
    for (auto it = std::sregex_iterator(from, log.end(), shown); it != std::sregex_iterator(); ++it)
        windows.push_back((*it)[1].str() + " " + (*it)[2].str());
    return windows;
}

// The chat lines a log shows, each as "label: text".
std::vector<std::string> chatLines(const std::string& log)
{
    std::vector<std::string> lines;
    for (std::size_t at = log.find(chatLine); at != std::string::npos; at = log.find(chatLine, at + 1)) {
        const std::size_t text = at + std::string(chatLine).size();
        lines.push_back(log.substr(text, log.find('\n', text) - text));
    }
    return lines;
}

} // namespace

// In the co-op match on the mission, program 0's player opens the pause window, whose unit cards
// make their models, opens help from it and closes both, sends a message through quick chat's
// text window and steps through the defender's dialogue; program 1's player does nothing, so its
// dialogue stays open. In a networked match none of these windows holds the world or touches the
// synchronised generator: both programs execute the same turns with the same hashes (each line
// holds the generator's draw count) and lockstep lines, and no player files a record. Each window
// opens on program 0 only, but for the dialogue, which the match shows both; the message reaches
// program 1 under the sender's name.
TEST(KrellmarkCoopWindowsMatchTest, OneProgramsWindowsInTheCoopMatchLeaveBothProgramsTurnsAlike)
{
    std::string busy = missionMatchmaking() + matchKeyOnTurn(pauseOpenTurn, pauseKey)
        + matchWaitOnTurn(helpTapTurn, "window PauseWindow") + matchReadyTapOnTurn(helpTapTurn, helpX, helpY) + "turn "
        + std::to_string(helpTapTurn + 3 * matchPressTurns) + " pointer move 500 400\n"
        + matchWaitOnTurn(helpCloseTurn, "window TutorialWindowRZ") + matchKeyOnTurn(helpCloseTurn, pauseKey)
        + matchWaitOnTurn(pauseCloseTurn, "closed TutorialWindowRZ") + matchKeyOnTurn(pauseCloseTurn, pauseKey)
        + matchWaitOnTurn(chatOpenTurn, "closed PauseWindow") + matchKeyOnTurn(chatOpenTurn, chatKey)
        + matchWaitOnTurn(freeMessageTurn, "window GameMessageWindow") + matchKeyOnTurn(freeMessageTurn, freeMessageKey)
        + matchWaitOnTurn(messageTurn, "window InputTextFieldWindow") + "turn " + std::to_string(messageTurn) + " text "
        + message + "\n" + matchWaitOnTurn(dialogueWaitTurn, "window DialogueWindow");
    for (int page = 0; page < dialoguePages; ++page)
        busy += matchReadyTapOnTurn(dialogueWaitTurn + page * dialogueTapSpacing, dialogueTapX, dialogueTapY);
    busy += "turn " + std::to_string(dialogueWaitTurn + dialoguePages * dialogueTapSpacing)
        + " pointer move 500 400\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ busy, missionMatchmaking() }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, windowsTurns)) << match.run.report();
    // Read before the programs stop: a program still running when the other stops logs its
    // departure.
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();

    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_NE(log.find(missionBattlefield), std::string::npos) << log;
        EXPECT_EQ(log.find(disconnected), std::string::npos) << log;
        EXPECT_EQ(log.find(playersGone), std::string::npos) << log;
    }
    const std::vector<std::string> busyWindows
        = { "PauseWindow opened", "TutorialWindowRZ opened", "TutorialWindowRZ closed", "PauseWindow closed",
              "GameMessageWindow opened", "InputTextFieldWindow opened", "GameMessageWindow closed",
              "InputTextFieldWindow closed", "DialogueWindow opened", "DialogueWindow closed" };
    EXPECT_EQ(matchWindows(logs[0]), busyWindows) << logs[0];
    EXPECT_EQ(matchWindows(logs[1]), std::vector<std::string> { "DialogueWindow opened" }) << logs[1];
    // The message shows on both: the sender's own line, and the other's under the sender's name.
    EXPECT_EQ(chatLines(logs[0]), std::vector<std::string> { std::string(localChatLabel) + message }) << logs[0];
    const std::vector<std::string> received = chatLines(logs[1]);
    ASSERT_EQ(received.size(), 1u) << logs[1];
    EXPECT_EQ(received[0].rfind(localChatLabel, 0), std::string::npos) << received[0];
    EXPECT_TRUE(received[0].ends_with(std::string(": ") + message)) << received[0];

    match.expectSameTurns(0, 1, windowsTurns);
    // The generator drew in the turns compared (the mission's units), so equal counts say
    // something.
    const std::vector<std::string> hashes = match.hashLines(0);
    ASSERT_GE(hashes.size(), windowsTurns);
    std::istringstream last(hashes[windowsTurns - 1]);
    int turn = 0;
    int srands = 0;
    ASSERT_TRUE(last >> turn >> srands) << hashes[windowsTurns - 1];
    EXPECT_GT(srands, 0);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        std::string error;
        const std::optional<ActionLog> log = ActionLog::readFile(match.desyncFile(peer, "actions-"), error);
        ASSERT_TRUE(log.has_value()) << error;
        for (const ActionLogTurn& executed : log->turns) {
            EXPECT_FALSE(executed.paused) << "turn " << executed.turn << " stood still";
            // The turns both programs executed: once they are asked to stop, the one that stops
            // later may file the other's departure.
            if (executed.turn < static_cast<std::int32_t>(windowsTurns)) {
                EXPECT_TRUE(executed.records.empty()) << "turn " << executed.turn << " holds a record";
            }
        }
    }
}

namespace {

// Program 0's ping, each step held until the interface is ready for it: quick chat by its key,
// once it has opened its ping row by its hot key "1", which opens the targeting window over the
// battle, and once that has opened a finger's tap on the ground in the middle of the view (once
// the window's target area there takes it), which files the ping (record 3 on the tapped face)
// for the local player's next turn and closes the window. A finger, as for the other windows' taps:
// on a loaded machine the pointer's move and press can fall in one frame, and a pointer moved onto
// a button takes it as pressed without counting the press.
constexpr int pingChatTurn = 250;
constexpr int pingRowKey = 32;
constexpr int pingRowTurn = 290;
constexpr int pingTapTurn = 330;
constexpr int pingTapX = 512;
constexpr int pingTapY = 420;
constexpr std::size_t pingTurns = 700;
constexpr std::uint8_t pingRecordType = 3;
constexpr const char* pingRefused = "Environment::showPing - ";
constexpr const char* targetingOpened = "Layer2D::showWindow - TargetingWindow opened";
constexpr const char* targetingClosed = "Layer2D::hideWindow - TargetingWindow closed";

} // namespace

// In the co-op match on the mission, program 0's player pings a place on the ground through quick
// chat and the targeting window; program 1's player does nothing. The ping is a record of program
// 0's player that both programs execute in the same turn and show on the tapped face (neither
// refuses it), the only record of the match; the targeting window opened and closed on program 0
// only, and both programs play the same turns with the same hashes and lockstep lines.
TEST(KrellmarkCoopWindowsMatchTest, APingFromOneProgramRunsInTheSameTurnOnBoth)
{
    const std::string pinging = missionMatchmaking() + matchKeyOnTurn(pingChatTurn, chatKey)
        + matchWaitOnTurn(pingRowTurn, "window GameMessageWindow") + matchKeyOnTurn(pingRowTurn, pingRowKey)
        + matchWaitOnTurn(pingTapTurn, "window TargetingWindow") + matchReadyTapOnTurn(pingTapTurn, pingTapX, pingTapY)
        + "turn " + std::to_string(pingTapTurn + 3 * matchPressTurns) + " pointer move 500 400\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ pinging, missionMatchmaking() }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, pingTurns)) << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();

    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        EXPECT_NE(logs[peer].find(missionBattlefield), std::string::npos) << logs[peer];
        EXPECT_EQ(logs[peer].find(disconnected), std::string::npos) << logs[peer];
        EXPECT_EQ(logs[peer].find(pingRefused), std::string::npos) << logs[peer];
    }
    EXPECT_EQ(count(logs[0], targetingOpened), 1u) << logs[0];
    EXPECT_EQ(count(logs[0], targetingClosed), 1u) << logs[0];
    EXPECT_EQ(count(logs[1], targetingOpened), 0u) << logs[1];
    match.expectSameTurns(0, 1, pingTurns);

    std::vector<std::vector<ActionRecord>> records(2);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        std::string error;
        const std::optional<ActionLog> log = ActionLog::readFile(match.desyncFile(peer, "actions-"), error);
        ASSERT_TRUE(log.has_value()) << error;
        for (const ActionLogTurn& executed : log->turns)
            if (executed.turn < static_cast<std::int32_t>(pingTurns))
                records[peer].insert(records[peer].end(), executed.records.begin(), executed.records.end());
        const std::string lines = match.lockstepLines(peer);
        EXPECT_EQ(count(lines, ">> action 3 by player "), 1u) << lines;
    }
    ASSERT_EQ(records[0].size(), 1u);
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(records[0][0].actionType, pingRecordType);
    EXPECT_EQ(records[0][0].subjectKind, ActionKind::player);
    EXPECT_NE(records[0][0].objectKind, ActionKind::none) << "the ping names the tapped face";
}
