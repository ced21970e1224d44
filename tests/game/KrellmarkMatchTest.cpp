// Two and three krellmark programs play one match through the GameKit stand-in: they agree on
// the players and the seed, show the battle and execute the same turns with the same per-turn
// hashes and lockstep lines, also when unreliable messages are lost and delayed, when one
// program's commander and hero carry out orders, when both build turrets of every kind,
// target lights and bombs that fire and explode in a sandbox match, when both damage, paint,
// repair and upgrade barracks and part trees in one, when their characters walk, climb,
// fall, are knocked back, poisoned, fight and die, when heroes fall for want of ground, and when
// one program's HUD is busy and the other's idle; each program's action log of a sandbox match
// replays offline to its turns; a program killed in the match leaves the others playing on (or,
// of two, ends the match of the other).
#include "MatchRun.h"
#include "engine/resources/PngDecoder.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/LockstepLineComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns every program of a run executes before the run is compared. The sanitizer builds run
// several times slower, so they play fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t matchTurns = 300;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t matchTurns = 300;
#else
constexpr std::size_t matchTurns = 2000;
#endif
#else
constexpr std::size_t matchTurns = 2000;
#endif
// Turns the host-decides runs play after their handshake.
constexpr std::size_t handshakeMatchTurns = 300;
// Turns of the hero match.
constexpr std::size_t heroMatchTurns = 500;
// Turns of the turret match: its attacks start at turn 300 and the orbital lasers strike twice.
constexpr std::size_t turretMatchTurns = 700;
// Turns of the battlefield match: its upgrades are filed from turn 250.
constexpr std::size_t battlefieldMatchTurns = 320;
// Turns of the characters' match: the heroes are sent at each other at turn 900 and fight from
// about turn 910; the first squads die well before turn 1100.
constexpr std::size_t characterMatchTurns = 1600;
// Turns played before a program is killed, and after it, in the runs that lose one.
constexpr std::size_t turnsBeforeKill = 150;
constexpr std::size_t turnsAfterKill = 150;

// 10 % of the unreliable messages lost, none doubled, up to 100 ms of delay.
constexpr const char* lossAndDelay = "KRELLMARK_GAME_CENTER_FAULTS=59 0.1 0 100";

constexpr const char* seedOfTwo = "IGameNetwork::startMatch - match started with seed 14 (288, 289)";
constexpr const char* seedOfThree = "IGameNetwork::startMatch - match started with seed 21 (288, 289)";
constexpr const char* battleShown = "CorvaneApplication::showPendingScreen - showing screen -99";
constexpr const char* battlefieldSetUp = "Environment::setUpBattlefield - a generated battlefield of ";
constexpr const char* playStarted = "Environment::onGamePhaseChanged - play starts on the battlefield";
constexpr const char* allPlayersGone
    = "Application::alert - All of the players you were matched up with have been disconnected.";

constexpr const char* handshakeStarted = "IGameNetwork::endMatch - handshake started (298)";
constexpr const char* handshakeFinished = "IGameNetwork::handshakeStep - handshake finished (299)";
constexpr const char* sessionBegun = "IGameNetwork::beginSession - session begun";
constexpr const char* playerList = "IGameNetwork::handleInvite - player list of ";
constexpr const char* peerListApplied = "IGameNetwork::onDataReceived - applied a peer list of 3 players";

// Each program files its own actions, on turns spread over the whole match.
std::string actionLines(int peer)
{
    std::string lines;
    for (std::size_t turn = 3 + static_cast<std::size_t>(peer); turn < matchTurns; turn += 97)
        lines += "turn " + std::to_string(turn) + " action " + std::to_string(5 + peer) + " " + std::to_string(peer % 2)
            + " 1 2 3 " + std::to_string(turn) + " -" + std::to_string(peer) + "\n";
    return lines;
}

// The matchmaking and the program's actions. `matchmakeEnd`
// ends the matchmaking line (" host": the host decides the start, after a handshake).
std::string matchScript(int players, int peer, const std::string& matchmakeEnd = "")
{
    return "frame 300 net matchmake " + std::to_string(players) + " " + std::to_string(players) + " 5" + matchmakeEnd
        + "\n" + actionLines(peer);
}

// Starts `players` programs of one match, with the environment given.
bool startMatch(MatchRun& match, int players, const std::vector<std::string>& environment = {},
    const std::string& matchmakeEnd = "")
{
    std::vector<std::string> scripts;
    for (int peer = 0; peer < players; ++peer)
        scripts.push_back(matchScript(players, peer, matchmakeEnd));
    return match.startScripts(scripts, {}, environment);
}

class KrellmarkMatchTest : public ::testing::TestWithParam<bool> { };

} // namespace

// With and without lost and delayed unreliable messages.
TEST_P(KrellmarkMatchTest, TwoProgramsAgreeOnTheMatchAndExecuteTheSameTurns)
{
    MatchRun match;
    ASSERT_TRUE(startMatch(match, 2, GetParam() ? std::vector<std::string> { lossAndDelay } : std::vector<std::string> {}));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, matchTurns)) << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, "IGameNetwork::beginSession - session begun"), 1u) << log;
        // The other program's player list, then one seed: the sum of the fixed seeds.
        EXPECT_EQ(count(log, "IGameNetwork::handleInvite - player list of "), 1u) << log;
        EXPECT_EQ(count(log, "IGameNetwork::handleInvite - player list of G:"), 1u) << log;
        EXPECT_EQ(count(log, seedOfTwo), 1u) << log;
        EXPECT_LT(log.find(seedOfTwo), log.find(battleShown)) << log;
        EXPECT_EQ(log.find("IGameNetwork::disconnect"), std::string::npos) << log;
        // The battle screen set up a battlefield and play started on it.
        EXPECT_NE(log.find(battlefieldSetUp), std::string::npos) << log;
        EXPECT_NE(log.find(playStarted), std::string::npos) << log;
    }
    // Both programs built the same battlefield for the same commanders.
    const auto setUpLine = [&match](std::size_t peer) {
        const std::string log = match.run.log(peer);
        const std::size_t at = log.find(battlefieldSetUp);
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    EXPECT_EQ(setUpLine(0), setUpLine(1));
    match.expectSameTurns(0, 1, matchTurns);
}

INSTANTIATE_TEST_SUITE_P(Faults, KrellmarkMatchTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "LossAndDelay" : "Clean"; });

// Where the host decides the start, every program runs the handshake first: 298, then 299, and
// only then the session with its player lists, one from each other program, and the match.
class KrellmarkHandshakeMatchTest : public ::testing::TestWithParam<int> { };

TEST_P(KrellmarkHandshakeMatchTest, EveryProgramHandshakesBeforeItsPlayerListsAndPlaysTheSameTurns)
{
    const int players = GetParam();
    MatchRun match;
    ASSERT_TRUE(startMatch(match, players, {}, " host"));
    std::vector<std::size_t> all;
    for (int peer = 0; peer < players; ++peer)
        all.push_back(static_cast<std::size_t>(peer));
    ASSERT_TRUE(match.waitForTurns(all, handshakeMatchTurns)) << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    const std::string seed = players == 2 ? seedOfTwo : seedOfThree;
    for (std::size_t peer : all) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, handshakeStarted), 1u) << log;
        EXPECT_EQ(count(log, handshakeFinished), 1u) << log;
        EXPECT_EQ(count(log, sessionBegun), 1u) << log;
        EXPECT_EQ(count(log, playerList), static_cast<std::size_t>(players - 1)) << log;
        EXPECT_EQ(count(log, seed), 1u) << log;
        const std::size_t started = log.find(handshakeStarted);
        const std::size_t finished = log.find(handshakeFinished);
        const std::size_t begun = log.find(sessionBegun);
        const std::size_t firstList = log.find(playerList);
        const std::size_t lastList = log.rfind(playerList);
        EXPECT_LT(started, finished) << log;
        EXPECT_LT(finished, begun) << log;
        EXPECT_LT(begun, firstList) << log;
        EXPECT_LT(lastList, log.find(seed)) << log;
        EXPECT_LT(log.find(seed), log.find(battleShown)) << log;
        EXPECT_EQ(log.find("IGameNetwork::disconnect"), std::string::npos) << log;
    }
    for (std::size_t peer = 1; peer < all.size(); ++peer)
        match.expectSameTurns(0, peer, handshakeMatchTurns);
}

INSTANTIATE_TEST_SUITE_P(Players, KrellmarkHandshakeMatchTest, ::testing::Values(2, 3),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Programs"; });

// A server and two clients of a local session: the clients find the server and ask to join, the
// server accepts them and begins; the clients take the server's peer list, every program the
// others' player lists, and after the start's pause all three play the same turns.
TEST(KrellmarkLocalSessionTest, AServerAndTwoClientsReachTheirMatchAndPlayTheSameTurns)
{
    MatchRun match;
    const std::string server = "frame 300 net server Warden\nframe 540 net accept\nframe 600 net accept\n"
                               "frame 720 net begin\n";
    const std::string client = "frame 300 net client Guest\nframe 420 net join\n";
    ASSERT_TRUE(match.startScripts({ server + actionLines(0), client + actionLines(1), client + actionLines(2) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1, 2 }, handshakeMatchTurns)) << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 3; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string& log = logs[peer];
        EXPECT_EQ(count(log, sessionBegun), 1u) << log;
        EXPECT_EQ(count(log, playerList), 2u) << log;
        EXPECT_EQ(count(log, seedOfThree), 1u) << log;
        EXPECT_LT(log.rfind(playerList), log.find(seedOfThree)) << log;
        EXPECT_LT(log.find(seedOfThree), log.find(battleShown)) << log;
        EXPECT_EQ(log.find("IGameNetwork::disconnect"), std::string::npos) << log;
        // The clients took the server's peer list, the three players, before the match.
        if (peer != 0) {
            EXPECT_LT(log.find(peerListApplied), log.find(seedOfThree)) << log;
        }
    }
    match.expectSameTurns(0, 1, handshakeMatchTurns);
    match.expectSameTurns(0, 2, handshakeMatchTurns);
}

// The first program enters the sandbox lobby, which gives its commander the first hero, before
// it looks for the match; its script orders the commander's build and delete on a block face, an
// item and the hero's first ability twice, once short of the ability's 30 points and once with
// them. Both programs execute the records alike: equal hash logs and lockstep lines, and both
// lockstep logs hold the records and the ability's lines of that one hero. The item record is
// held for its turn, as the orders are: an unheld one is refused while the queue runs a full
// window ahead of the executing turn, which a program waiting for a slow peer reaches.
TEST(KrellmarkHeroMatchTest, OneProgramsHeroAndCommanderOrdersRunAlikeOnBothPrograms)
{
    const std::string enterLobby = scriptClick(150, 510, 335);
    const std::string orders = heldOrder(100, "commander 6 face 20 1 12 0 72 0 0 0 0")
        + heldOrder(105, "commander 8 face 20 1 12 0 0 0 0 0 0") + heldAction(110, "13 1 1 0 0 0 0")
        + heldOrder(200, "hero 35 none 0 0 0 0 0") + heldOrder(450, "hero 35 none 0 0 0 0 0");
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ enterLobby + "frame 300 net matchmake 2 2 5\n" + orders, matchScript(2, 1) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, heroMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    EXPECT_EQ(match.run.process(0).out().find("ScriptCommands::runOrder"), std::string::npos)
        << "every order was queued: " << match.run.process(0).out();
    EXPECT_EQ(match.run.process(0).out().find("ScriptCommands::runAction"), std::string::npos)
        << "the item record was queued: " << match.run.process(0).out();
    match.expectSameTurns(0, 1, heroMatchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLines(peer);
        std::smatch build;
        ASSERT_TRUE(
            std::regex_search(lines, build, std::regex(R"(>> action 6 by player (\d+) -- params = 72\.000000)")));
        const std::string player = build[1].str();
        EXPECT_NE(lines.find(">> action 8 by player " + player + " -- params = 0.000000"), std::string::npos);
        EXPECT_NE(lines.find(">> action 13 by player " + player + " -- params = 1.000000"), std::string::npos);
        const std::regex use(R"(>> (\d+): use ability Inspire \(0\) \.\.\. cd = 30\.000000, points = (\d+)\.)");
        std::vector<std::smatch> uses;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), use); it != std::sregex_iterator(); ++it)
            uses.push_back(*it);
        ASSERT_EQ(uses.size(), 2u) << "two orders, each tried once";
        EXPECT_EQ(uses[0][1].str(), uses[1][1].str()) << "one hero";
        EXPECT_LT(std::stoi(uses[0][2].str()), 30);
        EXPECT_GE(std::stoi(uses[1][2].str()), 30);
        const std::string using_ = ">> " + uses[0][1].str() + ": using ability Inspire (0) -- 2";
        const std::size_t used = lines.find(using_);
        ASSERT_NE(used, std::string::npos) << using_;
        EXPECT_GT(used, static_cast<std::size_t>(uses[1].position(0))) << "only the order with the points uses it";
        EXPECT_EQ(lines.find(using_, used + 1), std::string::npos);
    }
}

// The blocks each program builds by forced orders on the top face of a ground cell (y 1 on the
// generated battlefield, whose two barracks stand at z 12, x 10 and 70), the same beside each
// barracks: a human power block at x 16 or 59 with a hidden machine gun on either side and a
// mortar three cells before it, a flame thrower a cell after it one row nearer the barracks, and
// in the row farther out the blockbot and blockoid power blocks with an electro orb and an
// orbital laser beside them (power is shared by team and race); beside the one at x 16 also a
// following target light, a raceless power grid block to power it (the light has no race) and a
// bomb, which blows up three seconds after it is placed. Each program builds on its own side of
// the barracks' row (z 8 or 16), so both programs' orders succeed whichever player each is, and
// at the enemy's barracks a player's turrets meet the squads that leave it.
std::string turretOrders(int z, int firstTurn, int bombZ)
{
    std::string lines;
    int turn = firstTurn;
    auto order = [&](int code, int x, int atZ) {
        lines += heldGroundBuild(turn, code, x, atZ);
        turn += 2;
    };
    const int inward = z < 12 ? 1 : -1;
    for (const int x : { 16, 59 }) {
        order(75, x, z);
        order(85, x - 1, z);
        order(85, x + 1, z);
        order(79, x - 3, z);
        order(78, x + 1, z + inward);
        order(114, x + 2, z - inward);
        order(116, x + 3, z - inward);
        order(126, x - 2, z - inward);
        order(129, x - 3, z - inward);
        if (x == 16) {
            order(141, x, z + inward);
            order(27, x, z - inward);
            order(86, x, bombZ);
        }
    }
    return lines;
}

// The start of the sandbox's attacks, filed at turn 300 (heldAttacksStart holds it for turn 300).
constexpr const char* attacksStart = "turn 300 action 46 1 1 0 0 0 0\n";

// Both programs enter the sandbox, where building is free and needs no barracks level, by a
// scripted click on its mode button, and meet in a local session (matchmaking would start a
// co-op game); both build turrets of every kind, target lights and bombs by lockstep orders,
// forced as the hero match's are and held for their turns, and one holds the attack record that
// starts the sandbox's attacks for turn 300. Every kind fires at the squads leaving the enemy's barracks and the bombs
// explode. Every turn's hash and lockstep lines agree on the two programs.
TEST(KrellmarkTurretMatchTest, TurretsLightsAndBombsOfBothProgramsFireAndExplodeAlikeOnBoth)
{
    const std::string sandbox = scriptClick(150, 510, 335);
    const std::string server = sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n";
    const std::string client = sandbox + "frame 200 net client Guest\nframe 320 net join\n";
    MatchRun match;
    ASSERT_TRUE(
        match.startScripts({ server + turretOrders(8, 60, 3) + heldAttacksStart, client + turretOrders(16, 61, 21) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, turretMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer)
        EXPECT_EQ(match.run.process(peer).out().find("ScriptCommands::runOrder"), std::string::npos)
            << "every order was queued: " << match.run.process(peer).out();
    match.expectSameTurns(0, 1, turretMatchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLines(peer);
        // Both players' orders of every code ran.
        for (const char* code : { "75", "85", "79", "78", "114", "116", "126", "129", "141", "27", "86" }) {
            const std::regex built(std::string(R"(>> action 6 by player (\d+) -- params = )") + code + R"(\.000000)");
            std::set<std::string> players;
            for (auto it = std::sregex_iterator(lines.begin(), lines.end(), built); it != std::sregex_iterator(); ++it)
                players.insert((*it)[1].str());
            EXPECT_EQ(players.size(), 2u) << code;
        }
        // The attacks start when the sandbox's attack record runs, in the turn it is held for;
        // from then on the machine gun, the mortar and the electro orb fire (a started attack
        // that is not refused: its next line is none of the refusals) and the orbital lasers
        // strike, with a radius and force that grow together with the number of lasers taking
        // part. No squad comes within the flame thrower's short reach, so only its build is
        // asserted.
        std::smatch started;
        ASSERT_TRUE(std::regex_search(lines, started, std::regex(R"((\d+)\t>> action 46 by player \d+ -- )")));
        const int attacksFrom = std::stoi(started[1].str());
        EXPECT_EQ(attacksFrom, 300);
        const std::regex refusal(
            R"(\t>> (not targetable|out of ammo|out of x angle|out of y angle|no line of sight|not used)$)");
        for (const char* code : { "85", "79", "116" }) {
            const std::regex attack(
                std::string(R"((\d+)\t>> block \d+: type = )") + code + ", start attack1[^\n]*\n([^\n]*)");
            int firstShot = -1;
            for (auto it = std::sregex_iterator(lines.begin(), lines.end(), attack);
                 it != std::sregex_iterator() && firstShot < 0; ++it)
                if (!std::regex_search((*it)[2].str(), refusal))
                    firstShot = std::stoi((*it)[1].str());
            EXPECT_GE(firstShot, attacksFrom) << "type " << code << " fires only once the attacks start";
        }
        std::size_t strikes = 0;
        for (const char* strike : { "rad = 100.000000, force = 0.500000", "rad = 150.000000, force = 1.000000",
                 "rad = 200.000000, force = 1.500000", "rad = 250.000000, force = 2.000000" })
            strikes += count(lines, strike);
        EXPECT_GE(strikes, 1u) << "the orbital lasers strike";
        // Each bomb explodes once, with the bomb's radius and force.
        EXPECT_EQ(count(lines, "rad = 200.000000, force = 1.600000"), 2u);
    }
}

// Turns of the battle match: the first squads leave their barracks at turn 570 and meet the
// other side's on the way.
constexpr std::size_t battleMatchTurns = 1800;

// Turns of the replayed match: the attacks start at turn 300, and the squads are out by 400.
constexpr std::size_t replayedMatchTurns = 420;

// The lines a program logs as its characters climb, fall, are knocked back, poisoned, engage in
// melee, die and walk to the ends of their paths, in the order logged, without their times.
std::vector<std::string> characterEvents(const std::string& log)
{
    static const std::regex event(
        R"((TerrainCharacter|TerrainNPC)::(attachToBlockFace|knockBack|poison|die|engageMelee|walkStep) - [^\n]*)");
    std::vector<std::string> events;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), event); it != std::sregex_iterator(); ++it)
        events.push_back(it->str());
    return events;
}

// Each program's action log of a stopped two-program sandbox match is replayed offline, both at
// once, each by a program of its own from an empty data folder. A replay starts the recorded
// sandbox battle from the log's set-ups, files every recorded record and writes exactly the
// recorded turns: the live program's hashes line for line (and the other program's, over the
// turns it executed) and its lockstep lines; with `sameCharacterEvents` it also logs the live
// program's character events in the same order, up to where the one that stopped first ends.
void expectLogsReplayToTheMatch(const MatchRun& match, std::size_t turns, bool sameCharacterEvents)
{
    constexpr std::size_t programs = 2;
    const TempFolder replays;
    std::vector<std::unique_ptr<KrellmarkProcess>> runs;
    for (std::size_t peer = 0; peer < programs; ++peer) {
        const std::string actions = match.desyncFile(peer, "actions-");
        ASSERT_FALSE(actions.empty());
        const std::string folder = replays.path("replay" + std::to_string(peer));
        runs.push_back(std::make_unique<KrellmarkProcess>(replays, "replay" + std::to_string(peer), gameCenterProgram,
            std::vector<std::string> {
                "--headless", "--replay", actions, "--desync-dir", folder + "/desync", "--data-dir", folder + "/data" },
            environmentWith({ "DISPLAY", "WAYLAND_DISPLAY" }, { "ALSOFT_DRIVERS=null", "EGL_PLATFORM=surfaceless" })));
    }
    for (std::size_t peer = 0; peer < programs; ++peer) {
        SCOPED_TRACE("replay of program " + std::to_string(peer));
        KrellmarkProcess& replay = *runs[peer];
        ASSERT_TRUE(replay.started());
        ASSERT_TRUE(replay.waitForExit(krellmarkStopBound + std::chrono::seconds(turns / 10)));
        ASSERT_EQ(replay.exitCode(), 0) << replay.err();
        const std::string folder = replays.path("replay" + std::to_string(peer));
        const std::string log = fileText(folder + "/data/bug_report.txt");
        EXPECT_NE(log.find("ReplayRun::runFrame - starting the recorded match: game type 2, scenario 0, 2 players"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("not filed"), std::string::npos) << "every recorded record was filed";
        EXPECT_NE(log.find(", 0 records refused"), std::string::npos) << log;

        // The replay numbers its files by the recorded local player, as the program did.
        const auto replayed = [&](const std::string& prefix) {
            return fileText(
                folder + "/desync/" + std::filesystem::path(match.desyncFile(peer, prefix)).filename().string());
        };
        const std::vector<std::string> recorded = match.hashLines(peer);
        ASSERT_GE(recorded.size(), turns);
        const std::vector<std::string> hashes = splitLines(replayed("hashes-"));
        ASSERT_EQ(hashes.size(), recorded.size()) << "one hash line for every recorded turn";
        for (std::size_t turn = 0; turn < recorded.size(); ++turn)
            ASSERT_EQ(hashes[turn], recorded[turn]) << "hash line " << turn;
        const std::vector<std::string> other = match.hashLines(programs - 1 - peer);
        for (std::size_t turn = 0; turn < std::min(hashes.size(), other.size()); ++turn)
            ASSERT_EQ(hashes[turn], other[turn]) << "hash line " << turn << " of the other program";
        const auto difference
            = compareLockstepLines(splitLines(match.lockstepLines(peer)), splitLines(replayed("lines-")));
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;

        if (sameCharacterEvents) {
            const std::vector<std::string> live = characterEvents(match.run.log(peer));
            const std::vector<std::string> events = characterEvents(log);
            const std::size_t both = std::min(live.size(), events.size());
            ASSERT_GT(both, 0u);
            for (std::size_t i = 0; i < both; ++i)
                ASSERT_EQ(events[i], live[i]) << "character event " << i;
        }
    }
}

// Both programs enter the sandbox and meet in a local session, each builds by forced orders and
// the first starts the attacks. Then each program's action log is replayed offline by the
// program: the replay starts the same sandbox battle from the log's header (the players'
// set-ups, the game type) and writes, turn for turn, the hashes and lockstep lines the program
// wrote in the match.
TEST(KrellmarkMatchReplayTest, EachProgramsActionLogOfTheMatchReplaysOfflineToItsHashes)
{
    const std::string sandbox = scriptClick(150, 510, 335);
    const std::string server = sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n"
        + "turn 60 order commander 6 face 12 1 8 0 72 0 0 0 0\nturn 62 order commander 6 face 16 1 8 0 90 0 0 0 0\n"
        + attacksStart;
    const std::string client = sandbox + "frame 200 net client Guest\nframe 320 net join\n"
        + "turn 61 order commander 6 face 68 1 16 0 72 0 0 0 0\nturn 63 order commander 6 face 59 1 16 0 75 0 0 0 0\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ server, client }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, replayedMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    match.expectSameTurns(0, 1, replayedMatchTurns);
    expectLogsReplayToTheMatch(match, replayedMatchTurns, false);
}

// Two programs meet in a matchmade match and give no orders: the squads of every side march out
// and fight. Both programs execute the same turns with the same hashes and lockstep lines, and
// these show the squads sent, their units' decisions, their attacks and the hits they take.
TEST(KrellmarkBattleMatchTest, TheSidesSquadsMeetAndFightAlikeOnBothPrograms)
{
    const std::string matchmake = "frame 300 net matchmake 2 2 5\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ matchmake, matchmake }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, battleMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    match.expectSameTurns(0, 1, battleMatchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLines(peer);
        EXPECT_GE(count(lines, ">> sent squad -- "), 4U);
        // The units that start attacks are units that think (squad members, not blocks), and
        // some of them are hit back.
        const std::regex attack(R"(>> (\d+) \([^)]*\): start attack with )");
        std::set<std::string> attackers;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), attack); it != std::sregex_iterator(); ++it)
            attackers.insert((*it)[1].str());
        ASSERT_GE(attackers.size(), 4U);
        std::size_t thinking = 0;
        std::size_t hit = 0;
        for (const std::string& id : attackers) {
            thinking += lines.find(">> " + id + ": made decision, weapon type = ") != std::string::npos ? 1 : 0;
            hit += lines.find(">> " + id + ": take ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(thinking, attackers.size());
        EXPECT_GE(hit, 1U) << "the squads fight each other";
    }
}

// The sandbox battlefield both programs set up (seed 14, 80 x 30 x 25 cells): the players'
// barracks stand on the ground at x 9-11 and 69-71, y 2-3, z 11-13, with the door block at the
// middle of the lower layer and the grid block above it; two trees rise from trunk bases at
// (18, 2, 20) and (58, 2, 23). Each program's orders, by one player, on one barracks and one tree:
// two bombs, one in front of each barracks (bombs spare no team), so both barracks lose hit
// points; the cell above the tree's trunk base cleared by the commander, which parts the tree
// there; a paint record on a barracks block, three repair records after the bombs have gone off
// and an upgrade record for that barracks. In a battle neutral blocks take no damage, so the
// tree is parted by clearing its trunk, the lockstep way of taking a tree's block.
std::string battlefieldOrders(bool server)
{
    const int barracksX = server ? 10 : 70;
    const int firstTurn = server ? 60 : 61;
    const int bombZ = server ? 16 : 8;
    std::string lines;
    for (const int x : { 10, 70 })
        lines += heldOrder(firstTurn + (x == 10 ? 0 : 2),
            "commander 6 face " + std::to_string(x) + " 1 " + std::to_string(bombZ) + " 0 86 0 0 0 0");
    lines += heldOrder(firstTurn + 4,
        "commander 8 face " + (server ? std::string("18 3 20") : std::string("58 3 23")) + " 0 0 0 0 0 0");
    const std::string block = server ? "9 3 11" : "71 3 13";
    lines += heldOrder(firstTurn + 90, "block 18 " + block + (server ? " 200 40 10 0 0" : " 30 90 250 0 0"));
    for (int repair = 0; repair < 3; ++repair)
        lines += heldOrder(firstTurn + 140 + 2 * repair,
            "block 19 " + std::to_string(barracksX) + " 3 " + (server ? "11" : "13") + " 0 0 0 0 0");
    lines += heldOrder(firstTurn + 190, "block 25 " + std::to_string(barracksX) + " 3 12 0 0 0 0 0");
    return lines;
}

// The lines of a program's output that tell what the blocks and structures did.
std::vector<std::string> blockWorkLines(const std::string& out)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(out))
        if (line.rfind("Block::performAction - ", 0) == 0 || line.rfind("BlockStructure::splitDisconnected - ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The seeded battlefield scenario in two programs: both barracks are damaged, painted, repaired
// and upgraded and two trees are parted, by both players' lockstep records, and both programs
// do all of it alike: equal hash logs and lockstep lines every turn, and the same lines of what
// the blocks did, in the same order.
TEST(KrellmarkBattlefieldMatchTest, BarracksPaintedRepairedAndUpgradedAndTreesPartedAlikeOnBoth)
{
    const std::string sandbox = scriptClick(150, 510, 335);
    const std::string server = sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n";
    const std::string client = sandbox + "frame 200 net client Guest\nframe 320 net join\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ server + battlefieldOrders(true), client + battlefieldOrders(false) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, battlefieldMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer)
        EXPECT_EQ(match.run.process(peer).out().find("ScriptCommands::runOrder"), std::string::npos)
            << "every order was queued: " << match.run.process(peer).out();
    match.expectSameTurns(0, 1, battlefieldMatchTurns);
    const std::vector<std::string> work = blockWorkLines(match.run.process(0).out());
    EXPECT_EQ(blockWorkLines(match.run.process(1).out()), work);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string out = match.run.process(peer).out();
        const std::string lines = match.lockstepLines(peer);
        // Both barracks blocks took their paint, each from one player.
        std::set<std::string> painters;
        for (const char* colour : { "painted 200, 40, 10 for player ", "painted 30, 90, 250 for player " }) {
            const std::regex painted(R"(Block::performAction - block \d+ )" + std::string(colour) + R"((\d+))");
            std::smatch found;
            ASSERT_TRUE(std::regex_search(out, found, painted)) << colour;
            painters.insert(found[1].str());
        }
        EXPECT_EQ(painters.size(), 2u);
        // Each barracks was repaired three times, ten hit points a time from below its 1500.
        const std::regex repaired(R"(Block::performAction - block (\d+) repaired by 10 to (\d+) of 1500 hit points)");
        std::map<std::string, std::vector<int>> repairs;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), repaired); it != std::sregex_iterator(); ++it)
            repairs[(*it)[1].str()].push_back(std::stoi((*it)[2].str()));
        ASSERT_EQ(repairs.size(), 2u) << out;
        for (const auto& [block, healed] : repairs) {
            ASSERT_EQ(healed.size(), 3u) << block;
            EXPECT_LT(healed.back(), 1500) << block;
            EXPECT_EQ(healed[1], healed[0] + 10) << block;
            EXPECT_EQ(healed[2], healed[1] + 10) << block;
        }
        // Each tree parted above its trunk base: all its blocks but the base went to a new tree.
        const std::regex parted(R"(BlockStructure::splitDisconnected - (\d+) of the (\d+) blocks of structure \d+ )"
                                R"(\(kind 2\) split off into structure \d+)");
        std::size_t trees = 0;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), parted); it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(std::stoi((*it)[1].str()) + 1, std::stoi((*it)[2].str())) << (*it)[0].str();
            ++trees;
        }
        EXPECT_EQ(trees, 2u) << out;
        // The two players' (the painters') barracks went up to level 2 and stayed there; the
        // computer's stayed at 1.
        const std::regex update(
            R"(>> update commander (\d+) \([^\n]*\n[^\n]*>> update commander barracks \(lv (\d+),)");
        std::map<std::string, std::vector<int>> levels;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), update); it != std::sregex_iterator(); ++it)
            levels[(*it)[1].str()].push_back(std::stoi((*it)[2].str()));
        ASSERT_EQ(levels.size(), 3u);
        for (const auto& [player, seen] : levels) {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), 1) << player;
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << player;
            EXPECT_EQ(seen.back(), painters.contains(player) ? 2 : 1) << player;
        }
        EXPECT_EQ(count(lines, "\t>> action 25 by player "), 2u);
    }
}

// The characters' match. Each program walls in the rally cells of one barracks (x 12 or 68,
// z 8 to 14, two blocks high), so that the squads gathering there climb onto the wall. Beside
// each barracks it sets up a goblock nerve gas turret, a human mortar and a machine gun, which
// poison the squads, knock them back and kill them, and it drops a bomb onto the wall. Both
// heroes are sent to the middle of the field and then at each other's hero, whatever its id, so
// they fight hand to hand.

std::string characterOrders(int wallX, int firstTurn, int turretZ, int bombTurn, int heroX)
{
    std::string lines;
    int turn = firstTurn;
    auto order = [&](int type, int x, int y, int z, int code) {
        lines += heldOrder(turn,
            "commander " + std::to_string(type) + " face " + std::to_string(x) + " " + std::to_string(y) + " "
                + std::to_string(z) + " 0 " + std::to_string(code) + " 0 0 0 0");
        turn += 2;
    };
    for (const int y : { 1, 2 })
        for (int z = 8; z <= 14; ++z)
            order(6, wallX, y, z, 72);
    for (const int x : { 16, 59 }) {
        order(6, x, 1, turretZ, 90);
        order(6, x + 1, 1, turretZ, 94);
        order(6, x - 2, 1, turretZ, 75);
        order(6, x - 3, 1, turretZ, 79);
        order(6, x - 1, 1, turretZ, 85);
    }
    turn = bombTurn;
    order(6, wallX, 3, 11, 86);
    lines += heldOrder(340, "hero 28 face " + std::to_string(heroX) + " 1 12 0 0 0 0 0 0");
    lines += heldOrder(900 + (wallX < 40 ? 0 : 2), "hero 17 enemy-hero 0 0 0 0 0");
    return lines;
}

// Both programs enter the sandbox and meet in a local session, as the turret match does, with
// their players fixed, and build and order as above by forced lockstep orders held for their
// turns; the first starts the sandbox's attacks, also on a fixed turn. So the match is the same
// in every run, on a loaded machine too. Every turn's hash and lockstep lines agree on the two
// programs, both log each kind of character event, both log the same events in the same order
// (the program that stopped first logged a part of the other's), and the two heroes, whose ids
// the programs log as they enter, fight each other in melee. Characters in the air are seen in
// the lockstep lines.
TEST(KrellmarkCharacterMatchTest, CharactersWalkClimbAreKnockedBackPoisonedFightAndDieAlikeOnBoth)
{
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch(
        { characterOrders(12, 60, 8, 900, 40) + heldAttacksStart, characterOrders(68, 61, 16, 901, 41) },
        characterMatchTurns));
    std::vector<std::vector<std::string>> events;
    std::vector<std::map<int, int>> heroes;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string log = match.run.log(peer);
        events.push_back(characterEvents(log));
        for (const char* happened :
            { "climbs face", "is knocked back", "is poisoned", "in melee", "dies at", "walked to the end of its path" })
            EXPECT_NE(log.find(happened), std::string::npos) << happened;
        // The heroes entered the battle on both, once each, and fought each other.
        heroes.push_back(heroIds(log));
        ASSERT_EQ(heroes.back().size(), 2u) << log;
        const int first = heroes.back().begin()->second;
        const int second = heroes.back().rbegin()->second;
        const auto engaged = [&](int attacker, int defender) {
            return log.find("TerrainNPC::engageMelee - character " + std::to_string(attacker) + " engages "
                       + std::to_string(defender) + " in melee")
                != std::string::npos;
        };
        EXPECT_TRUE(engaged(first, second) || engaged(second, first)) << "heroes " << first << " and " << second;
        // The lockstep lines of the same: hits, turns in the air and a strike in melee.
        const std::string lines = match.lockstepLines(peer);
        EXPECT_TRUE(std::regex_search(
            lines, std::regex(R"(>> \d+: take [0-9.]+ damage \(type = \d+, piercing = [0-9.]+\) -- srands = \d+\n)")));
        EXPECT_TRUE(std::regex_search(lines, std::regex(R"(>> \d+: falling -- \d+)")));
        EXPECT_NE(lines.find(">> attack2 - 1, 1, "), std::string::npos) << "a strike in melee";
    }
    EXPECT_EQ(heroes[0], heroes[1]);
    const std::size_t both = std::min(events[0].size(), events[1].size());
    ASSERT_GT(both, 0u);
    for (std::size_t i = 0; i < both; ++i)
        ASSERT_EQ(events[0][i], events[1][i]) << "character event " << i;
    // Each program's action log holds everything the match's characters needed.
    expectLogsReplayToTheMatch(match, characterMatchTurns, true);
}

// Turns of the falls' match: the heroes stand on their pillars from about turn 510, the deletes
// are held for turns 650 and 700, and the heroes are down by 720.
constexpr std::size_t fallsMatchTurns = 800;
// The turns the deletes are held for, the first program's (the second's a turn later): first the
// pillar's top block, on which the hero stands, then the block beneath it.
constexpr int topDeleteTurn = 650;
constexpr int lowerDeleteTurn = 700;
// A fall lasts a few turns: the hero's flight down to the ground is over well within this.
constexpr int fallBound = 30;

// A program's pillar of two blocks on the ground cell (x, 1, z), its hero sent onto the pillar's
// top, then the commander's deletes: the top block first, which is refused while the hero stands
// on it, then the block beneath, which may go; the top block, unsupported, falls and the hero
// loses its ground. `firstTurn` is 60 or 61, one turn apart on the two programs. The second block
// is ordered well after the first is built, as an order names a block that stands when it is read.
std::string pillarOrders(int x, int z, int firstTurn)
{
    const int later = firstTurn % 2;
    const auto face
        = [&](int y) { return " face " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z); };
    return heldOrder(firstTurn, "commander 6" + face(1) + " 0 72 0 0 0 0")
        + heldOrder(firstTurn + 30, "commander 6" + face(2) + " 0 72 0 0 0 0")
        + heldOrder(340 + later, "hero 28" + face(3) + " 0 0 0 0 0 0")
        + heldOrder(topDeleteTurn + later, "commander 8" + face(3) + " 0 0 0 0 0 0")
        + heldOrder(lowerDeleteTurn + later, "commander 8" + face(2) + " 0 0 0 0 0 0");
}

// The turns of a program's lockstep lines in which the character's tick logged it in the air.
std::vector<int> fallingTurns(const std::string& lines, int character)
{
    const std::regex falling("(\\d+)\\t>> " + std::to_string(character) + ": falling -- ");
    std::vector<int> turns;
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), falling); it != std::sregex_iterator(); ++it)
        turns.push_back(std::stoi((*it)[1].str()));
    return turns;
}

// Both programs enter the sandbox and meet in a local session with their players fixed, and each
// builds a pillar of two blocks beside its side of the field (player 1 at x 62, player 2 at x 18,
// z 16) and sends its hero onto it, by forced orders held for their turns. The commander's delete
// of the top block, under the hero, is refused; the delete of the block beneath goes through, the
// top block falls for want of support and the hero with it, for want of ground: both programs log
// each hero's fall from its pillar's top cell once, in the turn after the lower delete and not
// after the refused one, and its landing (it is in the air for a few turns only). Every turn's
// hash and lockstep lines agree, and both log the same character events in the same order.
TEST(KrellmarkCharacterMatchTest, HeroesFallWhenTheBlockUnderTheirsIsDeletedAlikeOnBoth)
{
    struct Pillar {
        int player;
        int x;
        int z;
        int firstTurn;
    };
    const std::vector<Pillar> pillars = { { 1, 62, 16, 60 }, { 2, 18, 16, 61 } };
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(
        match.playSandboxMatch({ pillarOrders(pillars[0].x, pillars[0].z, pillars[0].firstTurn) + heldAttacksStart,
                                   pillarOrders(pillars[1].x, pillars[1].z, pillars[1].firstTurn) },
            fallsMatchTurns));
    std::vector<std::vector<std::string>> events;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string log = match.run.log(peer);
        const std::string lines = match.lockstepLines(peer);
        events.push_back(characterEvents(log));
        const std::map<int, int> heroes = heroIds(log);
        ASSERT_EQ(heroes.size(), 2u) << log;
        for (const Pillar& pillar : pillars) {
            SCOPED_TRACE("player " + std::to_string(pillar.player));
            const auto hero = heroes.find(pillar.player);
            ASSERT_NE(hero, heroes.end());
            const std::string character = "character " + std::to_string(hero->second);
            // The hero stood on the pillar's top, then fell from it once.
            const std::string top = std::to_string(pillar.x) + " 3 " + std::to_string(pillar.z);
            const std::size_t stood = log.find("TerrainNPC::walkStep - " + character
                + " walked to the end of its path at " + std::to_string(pillar.x * 50 + 25) + ", 201, ");
            EXPECT_NE(stood, std::string::npos) << log;
            const std::string fell = "TerrainCharacter::knockBack - " + character + " falls from cell " + top + "\n";
            EXPECT_EQ(count(log, fell), 1u) << log;
            EXPECT_LT(stood, log.find(fell)) << log;
            // In the air only after the lower delete, from the next turn on, and for a few turns.
            const int later = pillar.firstTurn % 2;
            const std::vector<int> falling = fallingTurns(lines, hero->second);
            ASSERT_FALSE(falling.empty());
            EXPECT_EQ(falling.front(), lowerDeleteTurn + later + 1)
                << "not after the refused delete of turn " << topDeleteTurn + later;
            EXPECT_LT(falling.back(), falling.front() + fallBound);
            EXPECT_EQ(falling.back() - falling.front() + 1, static_cast<int>(falling.size())) << "one fall";
        }
    }
    // The program that stopped first logged a part of the other's events.
    const std::size_t both = std::min(events[0].size(), events[1].size());
    ASSERT_GT(both, 0u);
    for (std::size_t i = 0; i < both; ++i)
        ASSERT_EQ(events[0][i], events[1][i]) << "character event " << i;
    // Each program's action log holds everything the falls needed.
    expectLogsReplayToTheMatch(match, fallsMatchTurns, true);
}

// The units of one side in a program's lockstep lines: the ids of the units that start attacks
// with the weapon named, a catalogue item of that side's race only.
std::set<std::string> attackersWith(const std::string& lines, const std::string& weapon)
{
    const std::regex attack(R"(>> (\d+) \([^)]*\): start attack with )" + weapon + " -- ");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), attack); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1].str());
    return ids;
}

// The units killed by the last turn: a unit that was hit and writes nothing after its last hit,
// though more than a think interval of turns follows (a living unit writes a line at every
// think at least, a unit killed leaves the battle at once).
std::set<std::string> killedUnits(const std::string& lines, unsigned long lastTurn)
{
    std::map<std::string, unsigned long> lastLine;
    std::map<std::string, unsigned long> lastHit;
    std::istringstream in(lines);
    for (std::string text; std::getline(in, text);) {
        const std::size_t tab = text.find("\t>> ");
        const std::size_t at = tab + 4;
        if (tab == std::string::npos || at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
            continue;
        const std::size_t end = text.find_first_not_of("0123456789", at);
        if (end == std::string::npos || (text[end] != ':' && text[end] != ' '))
            continue;
        const std::string id = text.substr(at, end - at);
        const unsigned long turn = std::strtoul(text.c_str(), nullptr, 10);
        lastLine[id] = turn;
        if (text.compare(end, 7, ": take ") == 0)
            lastHit[id] = turn;
    }
    std::set<std::string> killed;
    for (const auto& [id, turn] : lastHit)
        if (lastLine[id] == turn && lastTurn > turn + 60)
            killed.insert(id);
    return killed;
}

// Turns of the battle of two races: the goblocks' first sword strike falls near turn 1800.
constexpr std::size_t racesMatchTurns = 2200;

// Two programs meet in a matchmade match, one playing the blockbots, whose units fire arc
// beams (instant hits that strike an area), the other the goblocks, whose squads fight with
// swords. Their players are fixed, the blockbots' the first, so the battle is the same in every
// run. Both programs execute the same turns with the same hashes and lockstep lines, which show
// both sides' attacks, the beams' area blows, the swords' delayed strikes and units killed, and
// name every weapon by its own name.
TEST(KrellmarkBattleMatchTest, GoblockSwordsAndBlockbotArcBeamsStrikeAndKillAlikeOnBothPrograms)
{
    const std::string matchmake = "frame 300 net matchmake 2 2 5\n";
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ "frame 100 race 3\n" + matchmake, "frame 100 race 1\n" + matchmake },
        { "G:0000000000000000001", "G:0000000000000000002" }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, racesMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    match.expectSameTurns(0, 1, racesMatchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string all = match.lockstepLines(peer);
        // The turns both programs executed.
        std::string lines;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line) && std::strtoul(line.c_str(), nullptr, 10) < racesMatchTurns;)
            lines += line + "\n";
        const std::set<std::string> swords = attackersWith(lines, R"(Sword \(29\))");
        const std::set<std::string> beams = attackersWith(lines, R"(Arc Beam \(55\))");
        ASSERT_GE(swords.size(), 1U);
        ASSERT_GE(beams.size(), 2U);
        EXPECT_EQ(lines.find("Equippable"), std::string::npos) << "a weapon named by a counter";
        // The beams blow an area where they hit; a sword strikes after its delay.
        EXPECT_GE(count(lines, ": finish attack1 with Arc Beam (55) "), 1U);
        EXPECT_GE(count(lines, ">> apply force to area: "), 1U);
        EXPECT_GE(count(lines, ": finish attack3 with Sword (29) -- "), 1U);
        // Units are killed, among them a goblock that struck.
        const std::set<std::string> killed = killedUnits(lines, racesMatchTurns);
        EXPECT_GE(killed.size(), 4U);
        EXPECT_TRUE(std::any_of(swords.begin(), swords.end(), [&](const std::string& id) {
            return killed.count(id) != 0;
        })) << "a goblock that struck is killed";
    }
}

TEST(KrellmarkMatchKillTest, OfTwoProgramsTheOneLeftEndsItsMatchWithTooFewPlayersAndItsAlert)
{
    MatchRun match;
    ASSERT_TRUE(startMatch(match, 2));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, turnsBeforeKill)) << match.run.report();
    match.run.process(1).signal(SIGKILL);
    ASSERT_TRUE(match.run.process(1).waitForExit());
    EXPECT_EQ(match.run.process(1).killedBy(), SIGKILL);
    ASSERT_TRUE(match.run.waitForLog(0, allPlayersGone)) << match.run.report();
    const std::string log = match.run.log(0);
    EXPECT_NE(log.find("IGameNetwork::disconnect - leaving the match with reason 45"), std::string::npos) << log;
    match.run.process(0).signal(SIGTERM);
    ASSERT_TRUE(match.run.process(0).waitForExit());
    EXPECT_EQ(match.run.process(0).exitCode(), 0);
}

TEST(KrellmarkMatchKillTest, OfThreeProgramsTheTwoLeftPlayOnAfterTheSameDepartureOfTheKilledOne)
{
    MatchRun match;
    ASSERT_TRUE(startMatch(match, 3));
    ASSERT_TRUE(match.waitForTurns({ 0, 1, 2 }, turnsBeforeKill)) << match.run.report();
    for (std::size_t peer = 0; peer < 3; ++peer)
        EXPECT_NE(match.run.log(peer).find(seedOfThree), std::string::npos) << match.run.log(peer);
    const std::size_t killedAt = match.hashLines(2).size();
    match.run.process(2).signal(SIGKILL);
    ASSERT_TRUE(match.run.process(2).waitForExit());
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, killedAt + turnsAfterKill)) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string log = match.run.log(peer);
        EXPECT_NE(log.find(" has been disconnected."), std::string::npos) << log;
        EXPECT_EQ(log.find("IGameNetwork::disconnect"), std::string::npos) << log;
    }
    // Equal hashes after the departure: both executed it at the same turn.
    match.expectSameTurns(0, 1, killedAt + turnsAfterKill);
    for (std::size_t peer = 0; peer < 2; ++peer)
        match.run.process(peer).signal(SIGTERM);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        ASSERT_TRUE(match.run.process(peer).waitForExit());
        EXPECT_EQ(match.run.process(peer).exitCode(), 0);
    }
}

// Where the HUD of the battle draws on the 1024 x 768 view (y down): the mode row in the lower
// right corner (Hero, Build) with the hero's weapon toggle before it, and the key table's "1"
// (the build list's first entry) and "Pause".
constexpr int hudHeroToggleX = 892;
constexpr int hudBuildToggleX = 975;
constexpr int hudWeaponToggleX = 688;
constexpr int hudModeRowY = 715;
constexpr int hudFirstListKey = 32;
constexpr int hudPauseKey = 75;
// The busy program's input, from the battle's turns on: Build mode, its list's first entry by
// key, Hero mode, the weapon toggle (the one record the HUD files), then the pause window, open
// from turn 210 to turn 700, while the hero walks and the squads leave their barracks (from
// about turn 570) and fight. A picture of the open window is taken at turn 400. Each tap waits
// until its button is ready (the hero panel slides in before its weapon toggle takes a tap; a
// program far behind its peer runs many turns in one frame), and the picture until the window
// has opened. A key that falls due in the frame of a tap could come first (the pause window's
// cover would take the tap), so the keys wait as well, for the Build toggle ready again and for
// the pause window still closed: a wait is asked only once the input before it has run.
constexpr int hudBuildTurn = 100;
constexpr int hudListKeyTurn = 130;
constexpr int hudHeroTurn = 160;
constexpr int hudWeaponTurn = 190;
constexpr int hudPointerAwayTurn = 200;
constexpr int hudPauseOpenTurn = 210;
// While the window is open the hero walks, by the order held for this turn, to the ground cell
// (62, 1, 16) near its barracks.
constexpr int hudHeroOrderTurn = 230;
constexpr const char* hudHeroOrder = "hero 28 face 62 1 16 0 0 0 0 0 0";
constexpr int hudPictureTurn = 400;
constexpr int hudPauseCloseTurn = 700;
constexpr std::size_t hudMatchTurns = 800;
// The record type of the weapon toggle.
constexpr std::uint8_t weaponRecordType = 11;
// Where the picture shows the pause window's row of buttons along the top, beside their labels:
// "QUIT" and "OPTIONS" in the buttons' grey-green, the close corner "X" in its red; each colour
// stands this much above the other two channels (grey terrain, the dark sky and the HUD show
// neither there).
constexpr int hudQuitX = 500;
constexpr int hudOptionsX = 615;
constexpr int hudCloseX = 790;
constexpr int hudButtonRowY = 36;
constexpr int hudTintMargin = 12;

namespace {

// The wait for the mode row's button at x.
std::string hudButtonAt(int x)
{
    return "button " + std::to_string(x) + " " + std::to_string(hudModeRowY);
}

} // namespace

// Two programs meet in a matchmade co-op match with their players fixed, the first with a hero
// from the sandbox lobby. The first program's HUD is busy - Build mode, a list entry chosen,
// Hero mode, the weapon toggle and the pause window open for 490 turns, which shows the unit
// cards with their models - while the other's is idle. In a networked match neither Build mode
// nor the pause window holds the world: both programs execute the same turns with the same hashes
// and lockstep lines throughout (the cards' models, which the busy program alone makes, are no
// part of the match), no turn of either action log stands still, both logs hold the same
// records, among them the busy HUD's weapon record, which both programs carry out, the hero
// walks to its cell and the squads are sent while the window is open. The picture shows the
// window open.
TEST(KrellmarkHudMatchTest, OneProgramsBusyHudAndTheOthersIdleOneExecuteTheSameTurns)
{
    const TempFolder pictures;
    const std::string picture = pictures.path("busy.png");
    const std::string matchmake = "frame 300 net matchmake 2 2 5\n";
    const std::string busy = scriptClick(150, 510, 335) + matchmake + heldOrder(hudHeroOrderTurn, hudHeroOrder)
        + matchReadyTapOnTurn(hudBuildTurn, hudBuildToggleX, hudModeRowY)
        + matchWaitOnTurn(hudListKeyTurn, hudButtonAt(hudBuildToggleX)) + matchKeyOnTurn(hudListKeyTurn, hudFirstListKey)
        + matchReadyTapOnTurn(hudHeroTurn, hudHeroToggleX, hudModeRowY)
        + matchReadyTapOnTurn(hudWeaponTurn, hudWeaponToggleX, hudModeRowY)
        + matchWaitOnTurn(hudPointerAwayTurn, "closed PauseWindow") + "turn "
        + std::to_string(hudPointerAwayTurn) + " pointer move 500 400\n" + matchKeyOnTurn(hudPauseOpenTurn, hudPauseKey)
        + matchWaitOnTurn(hudPictureTurn, "window PauseWindow") + "turn " + std::to_string(hudPictureTurn)
        + " screenshot " + picture + "\n" + matchKeyOnTurn(hudPauseCloseTurn, hudPauseKey);
    MatchRun match;
    ASSERT_TRUE(match.startScripts({ busy, matchmake }, { "G:0000000000000000001", "G:0000000000000000002" }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, hudMatchTurns)) << match.run.report();
    const std::vector<std::string> logs = match.run.logs();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    EXPECT_EQ(match.run.process(0).out().find("ScriptCommands::"), std::string::npos)
        << "the hero's order was queued in its turn: " << match.run.process(0).out();
    match.expectSameTurns(0, 1, hudMatchTurns);
    // The hero walked to the end of its path while the window was open, alike on both.
    std::vector<std::vector<std::string>> walks;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        const std::string log = match.run.log(peer);
        const std::map<int, int> heroes = heroIds(log);
        ASSERT_EQ(heroes.count(1), 1u) << log;
        walks.emplace_back();
        for (const std::string& event : characterEvents(log))
            if (event.find("character " + std::to_string(heroes.at(1)) + " walked to the end of its path at ")
                != std::string::npos)
                walks.back().push_back(event);
        ASSERT_FALSE(walks.back().empty()) << log;
    }
    EXPECT_EQ(walks[0].front(), walks[1].front());
    std::vector<std::vector<std::pair<std::int32_t, ActionRecord>>> records(2);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        std::string error;
        const std::optional<ActionLog> log = ActionLog::readFile(match.desyncFile(peer, "actions-"), error);
        ASSERT_TRUE(log.has_value()) << error;
        ASSERT_GE(log->turns.size(), hudMatchTurns);
        for (const ActionLogTurn& turn : log->turns) {
            EXPECT_FALSE(turn.paused) << "turn " << turn.turn << " stood still";
            // The turns both programs executed.
            if (turn.turn < static_cast<std::int32_t>(hudMatchTurns))
                for (const ActionRecord& record : turn.records)
                    records[peer].emplace_back(turn.turn, record);
        }
        const std::string lines = match.lockstepLines(peer);
        EXPECT_NE(lines.find(">> action 11 by player 1 -- "), std::string::npos) << "the busy HUD's record ran";
        // Squads were sent while the window was open.
        const std::regex sent(R"((\d+)\t>> sent squad -- )");
        std::size_t sentInWindow = 0;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), sent); it != std::sregex_iterator(); ++it) {
            const int turn = std::stoi((*it)[1].str());
            sentInWindow += turn > hudPauseOpenTurn && turn < hudPauseCloseTurn ? 1 : 0;
        }
        EXPECT_GE(sentInWindow, 1u);
    }
    EXPECT_EQ(records[0], records[1]);
    const auto weapon = std::count_if(records[0].begin(), records[0].end(),
        [](const auto& filed) { return filed.second.actionType == weaponRecordType && filed.second.player == 1; });
    EXPECT_EQ(weapon, 1) << "one weapon record, the busy HUD's; the busy program's log:\n" << logs[0];
    EXPECT_TRUE(std::all_of(records[0].begin(), records[0].end(), [](const auto& filed) {
        return filed.second.player == 1;
    })) << "the idle program filed nothing";
    // The window stood open over the battle.
    PngPixels shown;
    const std::string bytes = fileText(picture);
    ASSERT_EQ(PngDecoder::decode(
                  std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  PngLayout::Rgba8, shown),
        0);
    ASSERT_EQ(shown.header.width, 1024u);
    ASSERT_EQ(shown.header.height, 768u);
    const auto rgb = [&shown](int x, int y) {
        const std::uint8_t* at
            = shown.pixels.data() + static_cast<std::size_t>(y) * shown.rowBytes + static_cast<std::size_t>(x) * 4;
        return std::array<int, 3> { at[0], at[1], at[2] };
    };
    for (const int x : { hudQuitX, hudOptionsX }) {
        const std::array<int, 3> button = rgb(x, hudButtonRowY);
        EXPECT_GE(button[1] - button[0], hudTintMargin)
            << x << ": " << button[0] << ", " << button[1] << ", " << button[2];
        EXPECT_GE(button[2] - button[0], hudTintMargin)
            << x << ": " << button[0] << ", " << button[1] << ", " << button[2];
    }
    const std::array<int, 3> close = rgb(hudCloseX, hudButtonRowY);
    EXPECT_GE(close[0] - close[1], hudTintMargin) << close[0] << ", " << close[1] << ", " << close[2];
    EXPECT_GE(close[0] - close[2], hudTintMargin) << close[0] << ", " << close[1] << ", " << close[2];
}
