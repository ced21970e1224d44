// Two and three krellmark programs play one match through the GameKit stand-in: they agree on
// the players and the seed, show the battle and execute the same turns with the same per-turn
// hashes and lockstep lines, also when unreliable messages are lost and delayed, when one
// program's commander and hero carry out orders, and when both build turrets of every kind,
// target lights and bombs that fire and explode in a sandbox match; a program killed in the
// match leaves the others playing on (or, of two, ends the match of the other).
#include "GameCenterRun.h"
#include "game/multiplayer/LockstepLineComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A run whose programs write their hash logs and lockstep lines into their own desync folders.
class MatchRun {
public:
    // Starts one program for each script, each with its own desync folder.
    bool startScripts(const std::vector<std::string>& scripts)
    {
        for (std::size_t peer = 0; peer < scripts.size(); ++peer) {
            const std::string folder = desync_.path("peer" + std::to_string(peer));
            if (!run.start(scripts[peer], { "--desync-dir", folder }).started())
                return false;
        }
        return true;
    }

    // Starts `players` programs of one match.
    bool start(int players, const std::vector<std::string>& environment = {}, const std::string& matchmakeEnd = "")
    {
        for (int peer = 0; peer < players; ++peer) {
            const std::string folder = desync_.path("peer" + std::to_string(peer));
            if (!run.start(matchScript(players, peer, matchmakeEnd), { "--desync-dir", folder }, environment).started())
                return false;
        }
        return true;
    }

    // The program's file whose name starts with `prefix` ("hashes-", "lines-"): one each,
    // named by its player number.
    std::string desyncFile(std::size_t peer, const std::string& prefix) const
    {
        const std::filesystem::path folder = desync_.path("peer" + std::to_string(peer));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                return entry.path().string();
        return {};
    }
    std::vector<std::string> hashLines(std::size_t peer) const
    {
        const std::string path = desyncFile(peer, "hashes-");
        return path.empty() ? std::vector<std::string>() : splitLines(fileText(path));
    }

    // Waits until every listed program has executed at least `turns` turns.
    bool waitForTurns(const std::vector<std::size_t>& peers, std::size_t turns)
    {
        return waitUntil(
            [&] {
                return std::all_of(
                    peers.begin(), peers.end(), [&](std::size_t peer) { return hashLines(peer).size() >= turns; });
            },
            krellmarkStartBound + std::chrono::seconds(turns / 10));
    }

    // The two programs' hash logs are equal line for line over the turns both executed (at
    // least `atLeast`), and so are their lockstep lines.
    void expectSameTurns(std::size_t first, std::size_t second, std::size_t atLeast) const
    {
        const std::vector<std::string> one = hashLines(first);
        const std::vector<std::string> two = hashLines(second);
        const std::size_t both = std::min(one.size(), two.size());
        ASSERT_GE(both, atLeast);
        for (std::size_t line = 0; line < both; ++line)
            ASSERT_EQ(one[line], two[line]) << "hash line " << line << " of programs " << first << " and " << second;
        const auto difference = compareLockstepLines(
            splitLines(fileText(desyncFile(first, "lines-"))), splitLines(fileText(desyncFile(second, "lines-"))));
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;
    }

    GameCenterRun run;

private:
    TempFolder desync_;
};

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class KrellmarkMatchTest : public ::testing::TestWithParam<bool> { };

} // namespace

// With and without lost and delayed unreliable messages.
TEST_P(KrellmarkMatchTest, TwoProgramsAgreeOnTheMatchAndExecuteTheSameTurns)
{
    MatchRun match;
    ASSERT_TRUE(match.start(2, GetParam() ? std::vector<std::string> { lossAndDelay } : std::vector<std::string> {}));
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
    ASSERT_TRUE(match.start(players, {}, " host"));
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
// forced, as the orders are: an unforced one is refused while the queue runs a full window
// ahead of the executing turn, which a program waiting for a slow peer reaches.
TEST(KrellmarkHeroMatchTest, OneProgramsHeroAndCommanderOrdersRunAlikeOnBothPrograms)
{
    const std::string enterLobby = scriptClick(150, 510, 335);
    const std::string orders = "turn 100 order commander 6 face 20 1 12 0 72 0 0 0 0\n"
                               "turn 105 order commander 8 face 20 1 12 0 0 0 0 0 0\n"
                               "turn 110 action 13 1 1 0 0 0 0\n"
                               "turn 200 order hero 35 none 0 0 0 0 0\n"
                               "turn 450 order hero 35 none 0 0 0 0 0\n";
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
        const std::string lines = fileText(match.desyncFile(peer, "lines-"));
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
        lines += "turn " + std::to_string(turn) + " order commander 6 face " + std::to_string(x) + " 1 "
            + std::to_string(atZ) + " 0 " + std::to_string(code) + " 0 0 0 0\n";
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

// The start of the sandbox's attacks, the record its attack options window files.
constexpr const char* attacksStart = "turn 300 action 46 1 1 0 0 0 0\n";

// Both programs enter the sandbox, where building is free and needs no barracks level, by a
// scripted click on its mode button, and meet in a local session (matchmaking would start a
// co-op game); both build turrets of every kind, target lights and bombs by lockstep orders,
// forced as the hero match's are, and one files the attack record that starts the sandbox's
// attacks. Every kind fires at the squads leaving the enemy's barracks and the bombs explode.
// Every turn's hash and lockstep lines agree on the two programs.
TEST(KrellmarkTurretMatchTest, TurretsLightsAndBombsOfBothProgramsFireAndExplodeAlikeOnBoth)
{
    const std::string sandbox = scriptClick(150, 510, 335);
    const std::string server = sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n";
    const std::string client = sandbox + "frame 200 net client Guest\nframe 320 net join\n";
    MatchRun match;
    ASSERT_TRUE(
        match.startScripts({ server + turretOrders(8, 60, 3) + attacksStart, client + turretOrders(16, 61, 21) }));
    ASSERT_TRUE(match.waitForTurns({ 0, 1 }, turretMatchTurns)) << match.run.report();
    ASSERT_TRUE(match.run.stopAll()) << match.run.report();
    for (std::size_t peer = 0; peer < 2; ++peer)
        EXPECT_EQ(match.run.process(peer).out().find("ScriptCommands::runOrder"), std::string::npos)
            << "every order was queued: " << match.run.process(peer).out();
    match.expectSameTurns(0, 1, turretMatchTurns);
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = fileText(match.desyncFile(peer, "lines-"));
        // Both players' orders of every code ran.
        for (const char* code : { "75", "85", "79", "78", "114", "116", "126", "129", "141", "27", "86" }) {
            const std::regex built(std::string(R"(>> action 6 by player (\d+) -- params = )") + code + R"(\.000000)");
            std::set<std::string> players;
            for (auto it = std::sregex_iterator(lines.begin(), lines.end(), built); it != std::sregex_iterator(); ++it)
                players.insert((*it)[1].str());
            EXPECT_EQ(players.size(), 2u) << code;
        }
        // The attacks start when the sandbox's attack record runs; from then on the machine gun,
        // the mortar and the electro orb fire (a started attack that is not refused: its next
        // line is none of the refusals) and the orbital lasers strike, with a radius and force
        // that grow together with the number of lasers taking part. Whether a squad comes
        // within the flame thrower's short reach turns on the turns the forced orders land in,
        // which the programs' pace decides, so only its build is asserted.
        std::smatch started;
        ASSERT_TRUE(std::regex_search(lines, started, std::regex(R"((\d+)\t>> action 46 by player \d+ -- )")));
        const int attacksFrom = std::stoi(started[1].str());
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

TEST(KrellmarkMatchKillTest, OfTwoProgramsTheOneLeftEndsItsMatchWithTooFewPlayersAndItsAlert)
{
    MatchRun match;
    ASSERT_TRUE(match.start(2));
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
    ASSERT_TRUE(match.start(3));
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
