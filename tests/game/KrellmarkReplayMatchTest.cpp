// Two krellmark programs play a characters' match through the GameKit stand-in, and a third
// program replays each one's action log offline: the replay writes, turn for turn, the hash log
// the live programs wrote, the same lockstep lines and the same character events, so that the
// log holds everything the match's characters needed (every player's records and set-ups)
// while they walked, climbed, fell, were knocked back, poisoned, hit, engaged in melee and died,
// and while heroes fell for want of ground.
#include "GameCenterRun.h"
#include "game/multiplayer/LockstepLineComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns of the characters' match: the heroes are sent at each other at turn 900 and fight from
// about turn 910; the first squads die well before turn 1100.
constexpr std::size_t characterMatchTurns = 1600;
// Turns of the falls' match: the deletes are held for turns 650 and 700, and the heroes are
// down by 720.
constexpr std::size_t fallsMatchTurns = 800;
constexpr std::size_t programs = 2;

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The orders and records are each held for their own turn ("order at", "action at") and read at
// turn 20, far ahead of the queue's window, so each runs in its own turn whatever the programs'
// pace: the match is the same on every machine.
constexpr int orderLead = 20;
constexpr int heldReadTurn = 20;

std::string heldLine(int turn, const std::string& what, const std::string& line)
{
    return "turn " + std::to_string(std::min(turn - orderLead, heldReadTurn)) + " " + what + " at "
        + std::to_string(turn) + " " + line + "\n";
}

std::string heldOrder(int turn, const std::string& order)
{
    return heldLine(turn, "order", order);
}

// The start of the sandbox's attacks, the record its attack options window files.
const std::string heldAttacksStart = heldLine(300, "action", "46 1 1 0 0 0 0");

// Each program walls in the rally cells of one barracks (x 12 or 68, z 8 to 14, two blocks
// high), so that the squads gathering there climb onto the wall; beside each barracks it sets up
// a goblock nerve gas turret, a human mortar and a machine gun, which poison the squads, knock
// them back and kill them, and it drops a bomb onto the wall. Both heroes are sent to the middle
// of the field and then at each other's hero, whatever its id, so they fight hand to hand.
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

// A program's pillar of two blocks on the ground cell (x, 1, z), its hero sent onto the pillar's
// top, then the commander's deletes: the top block first, which is refused while the hero stands
// on it, then the block beneath, which may go; the top block, unsupported, falls and the hero
// loses its ground. `firstTurn` is 60 or 61, one turn apart on the two programs.
std::string pillarOrders(int x, int z, int firstTurn)
{
    constexpr int topDeleteTurn = 650;
    constexpr int lowerDeleteTurn = 700;
    const int later = firstTurn % 2;
    const auto face
        = [&](int y) { return " face " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z); };
    return heldOrder(firstTurn, "commander 6" + face(1) + " 0 72 0 0 0 0")
        + heldOrder(firstTurn + 30, "commander 6" + face(2) + " 0 72 0 0 0 0")
        + heldOrder(340 + later, "hero 28" + face(3) + " 0 0 0 0 0 0")
        + heldOrder(topDeleteTurn + later, "commander 8" + face(3) + " 0 0 0 0 0 0")
        + heldOrder(lowerDeleteTurn + later, "commander 8" + face(2) + " 0 0 0 0 0 0");
}

const std::regex hitLine(R"(>> \d+: take [0-9.]+ damage \(type = \d+, piercing = [0-9.]+\) -- srands = \d+\n)");
const std::regex fallingLine(R"(>> \d+: falling -- \d+)");
constexpr const char* meleeStrikeLine = ">> attack2 - 1, 1, ";

// Every behaviour of the characters' match is in the log and the lockstep lines of one run: the
// events' kinds as logged, and the lines of a hit, of a turn in the air and of a strike in melee.
void expectCharacterBehaviours(const std::string& log, const std::string& lines)
{
    for (const char* kind :
        { "climbs face", "is knocked back", "is poisoned", "in melee", "dies at", "walked to the end of its path" })
        EXPECT_NE(log.find(kind), std::string::npos) << kind;
    EXPECT_TRUE(std::regex_search(lines, hitLine)) << "a hit";
    EXPECT_TRUE(std::regex_search(lines, fallingLine)) << "a character in the air";
    EXPECT_NE(lines.find(meleeStrikeLine), std::string::npos) << "a strike in melee";
}

// Both heroes of the falls' match fell from their pillars' tops, and were seen in the air.
void expectFalls(const std::string& log, const std::string& lines)
{
    for (const char* top : { " falls from cell 62 3 16\n", " falls from cell 18 3 16\n" })
        EXPECT_NE(log.find(top), std::string::npos) << top;
    EXPECT_TRUE(std::regex_search(lines, fallingLine)) << "a character in the air";
}

// A two-program match whose logs are replayed: the two programs' scripts after the way into
// the sandbox's local session, the turns both play, and what every run of it must show.
struct ReplayedMatch {
    const char* name;
    std::string orders[programs];
    std::size_t turns;
    void (*expectBehaviours)(const std::string& log, const std::string& lines);
};

const ReplayedMatch replayedMatches[] = {
    { "Characters", { characterOrders(12, 60, 8, 900, 40) + heldAttacksStart, characterOrders(68, 61, 16, 901, 41) },
        characterMatchTurns, expectCharacterBehaviours },
    // Player 1 builds at x 62, player 2 at x 18, both at z 16.
    { "Falls", { pillarOrders(62, 16, 60) + heldAttacksStart, pillarOrders(18, 16, 61) }, fallsMatchTurns,
        expectFalls },
};

class KrellmarkCharacterMatchReplayTest : public ::testing::TestWithParam<std::size_t> { };

// The file in `folder` whose name starts with `prefix` ("hashes-", "lines-", "actions-"),
// named by the local player's number; empty when there is none.
std::string fileStartingWith(const std::string& folder, const std::string& prefix)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path().string();
    return {};
}

// Waits until each folder's hash log holds at least `turns` lines.
bool waitForTurns(const std::vector<std::string>& folders, std::size_t turns)
{
    return waitUntil(
        [&] {
            return std::all_of(folders.begin(), folders.end(), [&](const std::string& folder) {
                const std::string hashes = fileStartingWith(folder, "hashes-");
                return !hashes.empty() && splitLines(fileText(hashes)).size() >= turns;
            });
        },
        krellmarkStartBound + std::chrono::seconds(turns / 10));
}

} // namespace

// Both programs enter the sandbox by a scripted click on its mode button and meet in a local
// session with their players fixed; they build and order as above by forced lockstep orders
// held for their turns, and the first holds the start of the sandbox's attacks for turn 300.
// The two programs agree on every turn's hash and lockstep lines, and each shows the match's
// behaviours. Then each program's action log is replayed offline by a program of its own, from
// an empty data folder: the replay starts the recorded sandbox battle from the log's set-ups,
// files every recorded record and writes exactly the recorded turns, with the live programs'
// hashes line for line, their lockstep lines and the live program's character events in the
// same order.
TEST_P(KrellmarkCharacterMatchReplayTest, EachProgramsLogReplaysToTheLiveHashesLinesAndEvents)
{
    const ReplayedMatch& match = replayedMatches[GetParam()];
    const std::string sandbox = scriptClick(150, 510, 335);
    const std::string server = sandbox + "frame 200 net server Warden\nframe 440 net accept\nframe 560 net begin\n";
    const std::string client = sandbox + "frame 200 net client Guest\nframe 320 net join\n";
    const std::string scripts[programs] = { server + match.orders[0], client + match.orders[1] };
    const char* const playerIds[programs] = { "G:0000000000000000001", "G:0000000000000000002" };
    const TempFolder desync;
    GameCenterRun run;
    std::vector<std::string> live;
    for (std::size_t peer = 0; peer < programs; ++peer) {
        live.push_back(desync.path("peer" + std::to_string(peer)));
        ASSERT_TRUE(run.start(scripts[peer], { "--desync-dir", live.back() }, {}, playerIds[peer]).started());
    }
    ASSERT_TRUE(waitForTurns(live, match.turns)) << run.report();
    ASSERT_TRUE(run.stopAll()) << run.report();

    // The live match: equal hashes and lockstep lines over the turns both executed, every order
    // queued in its turn, every behaviour shown.
    std::vector<std::vector<std::string>> hashes;
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> logs;
    for (std::size_t peer = 0; peer < programs; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        EXPECT_EQ(run.process(peer).out().find("ScriptCommands::"), std::string::npos)
            << "every order was queued in its turn: " << run.process(peer).out();
        hashes.push_back(splitLines(fileText(fileStartingWith(live[peer], "hashes-"))));
        ASSERT_GE(hashes.back().size(), match.turns);
        lines.push_back(splitLines(fileText(fileStartingWith(live[peer], "lines-"))));
        logs.push_back(run.log(peer));
        match.expectBehaviours(logs.back(), fileText(fileStartingWith(live[peer], "lines-")));
    }
    const std::size_t bothLive = std::min(hashes[0].size(), hashes[1].size());
    for (std::size_t turn = 0; turn < bothLive; ++turn)
        ASSERT_EQ(hashes[0][turn], hashes[1][turn]) << "hash line " << turn << " of the live programs";
    const auto liveDifference = compareLockstepLines(lines[0], lines[1]);
    ASSERT_FALSE(liveDifference.has_value())
        << "turn " << liveDifference->turn << ": " << liveDifference->first << " against " << liveDifference->second;

    // Both replays at once, each from an empty data folder into its own desync folder.
    const TempFolder replays;
    std::vector<std::unique_ptr<KrellmarkProcess>> replayRuns;
    for (std::size_t peer = 0; peer < programs; ++peer) {
        const std::string actions = fileStartingWith(live[peer], "actions-");
        ASSERT_FALSE(actions.empty());
        const std::string folder = replays.path("replay" + std::to_string(peer));
        replayRuns.push_back(std::make_unique<KrellmarkProcess>(replays, "replay" + std::to_string(peer),
            gameCenterProgram,
            std::vector<std::string> {
                "--headless", "--replay", actions, "--desync-dir", folder + "/desync", "--data-dir", folder + "/data" },
            environmentWith({ "DISPLAY", "WAYLAND_DISPLAY" }, { "ALSOFT_DRIVERS=null", "EGL_PLATFORM=surfaceless" })));
    }
    for (std::size_t peer = 0; peer < programs; ++peer) {
        SCOPED_TRACE("replay of program " + std::to_string(peer));
        KrellmarkProcess& replay = *replayRuns[peer];
        ASSERT_TRUE(replay.started());
        ASSERT_TRUE(replay.waitForExit(krellmarkStopBound + std::chrono::seconds(match.turns / 10)));
        ASSERT_EQ(replay.exitCode(), 0) << replay.err();
        const std::string folder = replays.path("replay" + std::to_string(peer));
        const std::string log = fileText(folder + "/data/bug_report.txt");
        EXPECT_NE(log.find("ReplayRun::runFrame - starting the recorded match: game type 2, scenario 0, 2 players"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("not filed"), std::string::npos) << "every recorded record was filed";
        EXPECT_NE(log.find(", 0 records refused"), std::string::npos) << log;

        // The replay numbers its files by the recorded local player, as the program did.
        const std::string replayedHashes
            = folder + "/desync/" + std::filesystem::path(fileStartingWith(live[peer], "hashes-")).filename().string();
        const std::vector<std::string> replayed = splitLines(fileText(replayedHashes));
        ASSERT_EQ(replayed.size(), hashes[peer].size()) << "one hash line for every recorded turn";
        for (std::size_t turn = 0; turn < replayed.size(); ++turn)
            ASSERT_EQ(replayed[turn], hashes[peer][turn]) << "hash line " << turn;
        // And so the other live program's, over the turns it executed.
        const std::size_t other = 1 - peer;
        for (std::size_t turn = 0; turn < std::min(replayed.size(), hashes[other].size()); ++turn)
            ASSERT_EQ(replayed[turn], hashes[other][turn]) << "hash line " << turn << " of the other program";

        const std::string replayedLinesText = fileText(
            folder + "/desync/" + std::filesystem::path(fileStartingWith(live[peer], "lines-")).filename().string());
        const std::vector<std::string> replayedLines = splitLines(replayedLinesText);
        const auto difference = compareLockstepLines(lines[peer], replayedLines);
        EXPECT_FALSE(difference.has_value())
            << "turn " << difference->turn << ": " << difference->first << " against " << difference->second;
        match.expectBehaviours(log, replayedLinesText);

        // The replay's character events are the live program's, in the same order, up to where
        // the one that stopped first ends.
        const std::vector<std::string> liveEvents = characterEvents(logs[peer]);
        const std::vector<std::string> replayedEvents = characterEvents(log);
        const std::size_t both = std::min(liveEvents.size(), replayedEvents.size());
        ASSERT_GT(both, 0u);
        for (std::size_t i = 0; i < both; ++i)
            ASSERT_EQ(replayedEvents[i], liveEvents[i]) << "character event " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Matches, KrellmarkCharacterMatchReplayTest,
    ::testing::Range<std::size_t>(0, std::size(replayedMatches)),
    [](const ::testing::TestParamInfo<std::size_t>& info) { return std::string(replayedMatches[info.param].name); });
