// Two krellmark programs start a co-op match as a player does, through the menus: "Co-Op Mode"
// on the mode page, "Select" in the hero window, then the multiplayer window, which matchmakes.
// Over the loopback realtime service and over the GameKit stand-in both pass the window's check
// of the finished handshake, reach the battle with the match's seed and play the same turns with
// the same per-turn hashes and lockstep lines. Over a service that holds every datagram far
// longer than a playable latency the check fails: each program leaves with reason 52, says why
// in the window and stays on the main menu. Through the window's local session instead, on
// both networks: one program taps "Host", which leaves the window's matchmaking, then "Start";
// the other taps "Join"; the host lets the joining player in, the session begins and both play
// the same turns.
#include "LoopbackServiceRun.h"
#include "MatchRun.h"
#include "game/menus/MultiplayerWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns both programs execute before the run is compared.
constexpr std::size_t matchTurns = 400;
// The held day/night switches, one filed by each program: night, then day again.
constexpr int firstSwitchTurn = 150;
constexpr int secondSwitchTurn = 300;
// Far beyond a latency the window accepts (a connection quality of 0 from 1,250 ms on).
constexpr const char* poorServiceDelayMs = "3000";

// "Co-Op Mode", second in the mode page's column; the hero window's "Select" under its viewer.
constexpr int modeColumnX = 510;
constexpr int coopY = 240;
constexpr int selectX = 843;
constexpr int selectY = 367;

constexpr const char* seedOfTwo = "IGameNetwork::startMatch - match started with seed 14 (288, 289)";
constexpr const char* windowOpened = "Layer2D::showWindow - MultiplayerWindow opened";
constexpr const char* windowClosed = "Layer2D::hideWindow - MultiplayerWindow closed";
constexpr const char* checkLine = "MultiplayerWindow::checkMatch - connection quality ";
constexpr const char* startGoesOn = ", 2 players: the start goes on";
constexpr const char* sessionBegun = "IGameNetwork::beginSession - session begun";
constexpr const char* menuShown = "CorvaneApplication::showPendingScreen - showing screen -100";
constexpr const char* battleShown = "CorvaneApplication::showPendingScreen - showing screen -99";
constexpr const char* disconnected = "IGameNetwork::disconnect - leaving the ";
constexpr std::string_view reasonWords = " with reason ";
constexpr std::size_t reasonDigits = 2;
// The first program's random join finds no room, so it opens the room the second one joins.
constexpr const char* noRoomToJoin = "opJoinRandomRoom failed";

// Each step waits until the interface is ready for it, however long the loading and the
// windows' fades take on a loaded machine.
std::string readyTap(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "frame 2 wait button " + at + "frame 2 tap " + at;
}

std::string throughTheMenus()
{
    return readyTap(modeColumnX, coopY) + "frame 2 wait window HeroSelectWindow\n" + readyTap(selectX, selectY)
        + "frame 2 wait window MultiplayerWindow\n";
}

// The reason of the leave that follows the text in the log, once its digits are written (a log
// line ends only when the next one begins); empty before.
std::string leaveReasonAfter(const std::string& log, const std::string& text)
{
    const std::size_t after = log.find(text);
    const std::size_t left = after == std::string::npos ? after : log.find(disconnected, after);
    const std::size_t reason = left == std::string::npos ? left : log.find(reasonWords, left);
    if (reason == std::string::npos || log.size() < reason + reasonWords.size() + reasonDigits)
        return {};
    return log.substr(reason + reasonWords.size(), reasonDigits);
}

std::string dayNightSwitch(int switchTurn)
{
    return heldAction(switchTurn, "45 1 0 0 0 0 0");
}

std::string coopScript(int switchTurn)
{
    return throughTheMenus() + dayNightSwitch(switchTurn);
}

// Both programs played the same turns, and each program's switch ran in its turn on both.
void expectSameTurnsWithBothSwitches(const MatchRun& match)
{
    match.expectSameTurns(0, 1, matchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer)
        EXPECT_EQ(turnsOfLines(match.lockstepLinesBefore(peer, matchTurns), ">> action 45 by player "),
            (std::vector<int> { firstSwitchTurn, secondSwitchTurn }))
            << "program " << peer;
}

// Both programs' logs show the window's passed check before the session begins, one session and
// the match's seed before the battle; then both played the same turns, with both switches.
void expectMatchThroughTheWindow(MatchRun& match)
{
    const std::vector<std::string> logs = match.logsAfterTurns(matchTurns);
    ASSERT_EQ(logs.size(), 2u);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        const std::size_t opened = log.find(windowOpened);
        const std::size_t checked = log.find(checkLine, opened);
        ASSERT_NE(checked, std::string::npos) << log;
        EXPECT_NE(log.substr(checked, log.find('\n', checked) - checked).find(startGoesOn), std::string::npos) << log;
        EXPECT_EQ(count(log, sessionBegun), 1u) << log;
        EXPECT_LT(checked, log.find(sessionBegun)) << log;
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_LT(log.find(seedOfTwo), log.find(battleShown)) << log;
        EXPECT_EQ(log.find(disconnected), std::string::npos) << log;
    }
    expectSameTurnsWithBothSwitches(match);
}

// The multiplayer window's row of buttons: "Host", "Join" and "Start", left to right.
constexpr int hostX = 268;
constexpr int joinX = 430;
constexpr int startX = 592;
constexpr int windowButtonsY = 508;
constexpr const char* hosting = "MultiplayerWindow::host - the matchmaking has ended: serving a local session";
constexpr const char* joining = "MultiplayerWindow::join - the matchmaking has ended: looking for a local session";
constexpr const char* letIn = " may join";
constexpr const char* localStart = "MultiplayerWindow::begin - connection quality 100, 2 players: the start goes on";

// The Game Center network shows its matchmaker's view over the window, with the loading alert,
// while the window's matchmaking searches: the player closes that view first.
constexpr const char* closeTheMatchmakersView
    = "frame 2 wait window AlertWindowRZ\nframe 2 net close-view\nframe 2 wait closed AlertWindowRZ\n";

// The host's "Start" right after its "Host": the start waits for the joining player.
std::string hostScript(int switchTurn, const std::string& beforeTheButtons = {})
{
    return throughTheMenus() + beforeTheButtons + readyTap(hostX, windowButtonsY) + readyTap(startX, windowButtonsY)
        + dayNightSwitch(switchTurn);
}

std::string joinScript(int switchTurn, const std::string& beforeTheButtons = {})
{
    return throughTheMenus() + beforeTheButtons + readyTap(joinX, windowButtonsY) + dayNightSwitch(switchTurn);
}

// The host leaves its matchmaking before the other program is started, so that the second
// program's matchmaking finds no one before its "Join" leaves it too. Both logs show the window's
// step into the local session and no leave after it, no handshake check, one session begun and
// the match's seed before the battle; the host let the other in and started with two players.
// Then both played the same turns with both switches.
void expectMatchThroughTheLocalSession(MatchRun& match, const std::string& beforeTheButtons = {})
{
    ASSERT_TRUE(match.startScripts({ hostScript(firstSwitchTurn, beforeTheButtons) })) << match.run.report();
    ASSERT_TRUE(match.run.waitForLog(0, hosting)) << match.run.report();
    ASSERT_TRUE(match.startScripts({ joinScript(secondSwitchTurn, beforeTheButtons) })) << match.run.report();
    const std::vector<std::string> logs = match.logsAfterTurns(matchTurns);
    ASSERT_EQ(logs.size(), 2u);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        const std::size_t stepped = log.find(peer == 0 ? hosting : joining);
        ASSERT_NE(stepped, std::string::npos) << log;
        EXPECT_EQ(log.find(disconnected, stepped), std::string::npos) << log;
        EXPECT_EQ(log.find(checkLine), std::string::npos) << log;
        EXPECT_EQ(count(log, sessionBegun), 1u) << log;
        EXPECT_LT(stepped, log.find(sessionBegun)) << log;
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_LT(log.find(seedOfTwo), log.find(battleShown)) << log;
    }
    EXPECT_EQ(count(logs[0], letIn), 1u) << logs[0];
    EXPECT_EQ(count(logs[0], localStart), 1u) << logs[0];
    EXPECT_LT(logs[0].find(localStart), logs[0].find(sessionBegun)) << logs[0];
    expectSameTurnsWithBothSwitches(match);
}

} // namespace

TEST(KrellmarkCoopMenuMatchTest, TheMultiplayerWindowStartsTheCoopMatchOnTheRealtimeService)
{
    LoopbackServiceRun service;
    MatchRun match;
    ASSERT_TRUE(service.start(match.run.scratch())) << service.report();
    match.run.useRealtimeService(service.nameServer());
    ASSERT_TRUE(match.startScripts({ coopScript(firstSwitchTurn) })) << match.run.report();
    ASSERT_TRUE(match.run.waitForLog(0, noRoomToJoin)) << match.run.report();
    ASSERT_TRUE(match.startScripts({ coopScript(secondSwitchTurn) })) << match.run.report();
    expectMatchThroughTheWindow(match);
}

TEST(KrellmarkCoopMenuMatchTest, TheMultiplayerWindowStartsTheCoopMatchOnTheGameKitStandIn)
{
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ coopScript(firstSwitchTurn), coopScript(secondSwitchTurn) }))
        << match.run.report();
    expectMatchThroughTheWindow(match);
}

TEST(KrellmarkCoopMenuMatchTest, HostJoinAndStartInTheWindowPlayTheCoopMatchInALocalSessionOnTheRealtimeNetwork)
{
    LoopbackServiceRun service;
    MatchRun match;
    ASSERT_TRUE(service.start(match.run.scratch())) << service.report();
    match.run.useRealtimeService(service.nameServer(), true);
    expectMatchThroughTheLocalSession(match);
}

TEST(KrellmarkCoopMenuMatchTest, HostJoinAndStartInTheWindowPlayTheCoopMatchInALocalSessionOnTheGameKitStandIn)
{
    MatchRun match;
    expectMatchThroughTheLocalSession(match, closeTheMatchmakersView);
}

// Both programs meet and finish the handshake, but the latency the service imposes leaves no
// connection quality: each window refuses the match, leaves with 52 and says why, and the
// program stays on the main menu with no match and no battle.
TEST(KrellmarkCoopMenuMatchTest, APoorConnectionFailsTheWindowsCheckWhichLeavesWithFiftyTwoOnTheMenu)
{
    LoopbackServiceRun service;
    MatchRun match;
    ASSERT_TRUE(service.start(match.run.scratch(), { "--delay-ms", poorServiceDelayMs })) << service.report();
    match.run.useRealtimeService(service.nameServer());
    ASSERT_TRUE(match.startScripts({ throughTheMenus() })) << match.run.report();
    ASSERT_TRUE(match.run.waitForLog(0, noRoomToJoin)) << match.run.report();
    ASSERT_TRUE(match.startScripts({ throughTheMenus() })) << match.run.report();
    const std::string refused = std::string("MultiplayerWindow::checkMatch - connection quality 0, 2 players: ")
        + MultiplayerWindow::poorConnectionText;
    ASSERT_TRUE(waitUntil(
        [&] {
            return !leaveReasonAfter(match.run.log(0), refused).empty()
                && !leaveReasonAfter(match.run.log(1), refused).empty();
        },
        krellmarkStartBound))
        << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        const std::size_t check = log.find(refused);
        EXPECT_EQ(leaveReasonAfter(log, refused), "52") << log;
        EXPECT_EQ(count(log, checkLine), 1u) << log;
        // The window stays open with the reason.
        EXPECT_EQ(log.find(windowClosed), std::string::npos) << log;
        EXPECT_EQ(log.find(sessionBegun), std::string::npos) << log;
        EXPECT_EQ(log.find(seedOfTwo), std::string::npos) << log;
        EXPECT_EQ(log.find(battleShown), std::string::npos) << log;
        EXPECT_LT(log.rfind(menuShown), check) << log;
    }
}
