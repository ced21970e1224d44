// Runs the real krellmark program into the scripted preview battle: both sides send their squads
// from their barracks, the squads march out and fight each other. In the first run the picture
// shows them at it; in the second the local commander plays the goblocks against the preview
// computer's humans, so goblock squads, which fight with swords, and human squads, which shoot,
// fight each other. Two runs of the same script and seed (run side by side) write the same
// per-turn hashes and lockstep lines.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The battle's input, its picture and the runs' ends count its turns, not frames: the battle
// starts once the resources have loaded on a thread of their own, which may take a few frames
// more on a loaded machine, and two runs must execute the same turns. The frame caps are far
// above them.
constexpr const char* battleScript = "frame 1 world-preview 0 7\n";
constexpr int pictureTurn = 2946;
constexpr const char* battleFrameCap = "6000";
// The race line comes once the catalogues have loaded with the resources (on a thread of their
// own, some seconds after the start), and the preview a frame after it: the preview is set up
// when the resources are in and after its line, so the local commander plays the goblocks when
// its battlefield is set up. A race line refused for want of the catalogues is logged in the
// program's output, which the test reads. The goblocks' squads reach the humans' and strike with
// their swords from about turn 830.
constexpr const char* raceBattleScript = "frame 300 race 1\n"
                                         "frame 301 world-preview 0 7\n";
constexpr int raceBattleLastTurn = 2000;
constexpr const char* raceBattleFrameCap = "8000";
// Far above what the run of its thousands of turns takes on a loaded machine.
constexpr std::chrono::seconds battleBound { 1200 * krellmarkSlowdown };

struct BattleRun {
    bool ended = false;
    // The picture the script wrote to "out.png", when it wrote one.
    bool pictured = false;
    PngPixels picture;
    std::string out;
    std::string log;
    std::string hashes;
    std::string lines;
};

BattleRun runBattle(const TempFolder& data, const std::string& script, const char* frameCap)
{
    data.write("battle.txt", script);
    BattleRun run;
    run.ended = runKrellmarkToEnd(data,
        { "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--desync-dir",
            data.path("desync") },
        battleBound);
    run.pictured = run.ended && readKrellmarkPicture(data, "out.png", run.picture);
    run.out = data.read("krellmark.out");
    run.log = data.read("bug_report.txt");
    run.hashes = data.read("desync/hashes-1.txt");
    run.lines = data.read("desync/lines-1.txt");
    return run;
}

// Two runs of the same script side by side.
std::pair<BattleRun, BattleRun> runBattleTwice(const std::string& script, const char* frameCap)
{
    const TempFolder data;
    const TempFolder again;
    BattleRun second;
    std::thread other([&] { second = runBattle(again, script, frameCap); });
    BattleRun first = runBattle(data, script, frameCap);
    other.join();
    return { std::move(first), std::move(second) };
}

// What the lockstep lines tell of the battle. Turns are counted by the first commander's
// update, which every turn writes once; the other lines belong to the commander updated last:
// the turns of the squads each commander sent, the first attack's turn, the units that started
// attacks (also by their model and weapon), and the units that decided and that were hit.
struct BattleStory {
    int turns = 0;
    std::map<std::string, std::vector<int>> squadsSent;
    std::optional<int> firstAttack;
    std::set<std::string> attacked;
    std::map<std::string, std::set<std::string>> attackersWith;
    std::set<std::string> decided;
    std::set<std::string> hit;
};

BattleStory readStory(const std::string& lines)
{
    static const std::regex commander(R"(^>> update commander (\d+) \()");
    static const std::regex attack(R"(^>> (\d+) \(([^)]*?)(?:\.pmb2)?\): start attack with (.+?) -- )");
    static const std::regex decision(R"(^>> (\d+): made decision, weapon type = )");
    static const std::regex damage(R"(^>> (\d+): take [0-9.]+ damage )");
    BattleStory story;
    int turn = -1;
    std::string updated;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        const std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
        std::smatch found;
        if (std::regex_search(text, found, commander)) {
            updated = found[1].str();
            if (updated == "1")
                ++turn;
        } else if (text.starts_with(">> sent squad -- ")) {
            story.squadsSent[updated].push_back(turn);
        } else if (std::regex_search(text, found, attack)) {
            story.attacked.insert(found[1].str());
            story.attackersWith[found[2].str() + " " + found[3].str()].insert(found[1].str());
            if (!story.firstAttack)
                story.firstAttack = turn;
        } else if (std::regex_search(text, found, decision)) {
            story.decided.insert(found[1].str());
        } else if (std::regex_search(text, found, damage)) {
            story.hit.insert(found[1].str());
        }
    }
    story.turns = turn + 1;
    return story;
}

// The attackers think (they are the squads' units), and at least `hitBack` of them were hit in
// turn: the only attackers on the field are the other side's units.
void expectSquadsFightEachOther(const BattleStory& story, const std::set<std::string>& attackers, std::size_t hitBack)
{
    std::size_t thinkers = 0;
    std::size_t hit = 0;
    for (const std::string& id : attackers) {
        thinkers += story.decided.count(id);
        hit += story.hit.count(id);
    }
    EXPECT_EQ(thinkers, attackers.size());
    EXPECT_GE(hit, hitBack) << "the squads fight each other";
}

} // namespace

TEST(KrellmarkSquadBattleTest, BothSidesSquadsMarchOutAndFightAndTwoRunsWriteTheSameHashLog)
{
    const auto [run, second]
        = runBattleTwice(battleScript + scriptPictureOnTurn(pictureTurn, "out.png"), battleFrameCap);
    ASSERT_TRUE(run.pictured) << run.log;
    ASSERT_TRUE(second.pictured) << second.log;

    const BattleStory story = readStory(run.lines);
    ASSERT_GT(story.turns, 2500) << "the battle played its turns";
    // Each side sent a squad every spawn time of its rank-one type from the same turn on.
    ASSERT_EQ(story.squadsSent.size(), 2U);
    const std::vector<int>& first = story.squadsSent.at("1");
    EXPECT_GE(first.size(), 4U);
    EXPECT_EQ(story.squadsSent.at("2"), first);
    // Nobody attacks before the first squads are out; then they find their enemies.
    ASSERT_TRUE(story.firstAttack.has_value()) << "no attack started";
    ASSERT_FALSE(first.empty());
    EXPECT_GT(*story.firstAttack, first.front());
    EXPECT_GE(story.attacked.size(), 10U);
    // Units that attack are hit in turn.
    expectSquadsFightEachOther(story, story.attacked, story.attacked.size() / 2);

    const auto width = static_cast<int>(run.picture.header.width);
    const auto height = static_cast<int>(run.picture.header.height);
    expectMatchesGolden("program_squad_battle", width, height, bottomRowFirst(run.picture), 3, 512);

    // The second run hashed every turn alike and wrote the same lines.
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
    EXPECT_EQ(second.lines, run.lines);
}

// The local commander plays the goblocks, the preview's computer commander the humans: both send
// squads, goblock units strike with their swords and human units fire their machine guns (or
// fight bare-handed in melee), each race's attackers think and are hit by the other's.
TEST(KrellmarkSquadBattleTest, GoblockAndHumanSquadsMarchOutAndFightAndTwoRunsWriteTheSameHashLog)
{
    const auto [run, second] = runBattleTwice(
        raceBattleScript + std::string("turn ") + std::to_string(raceBattleLastTurn) + " lifecycle terminate\n",
        raceBattleFrameCap);
    ASSERT_TRUE(run.ended) << run.out;
    ASSERT_TRUE(second.ended) << second.out;
    EXPECT_EQ(run.out.find("FlowScriptCommands::runRace"), std::string::npos) << "the race was taken: " << run.out;
    const BattleStory story = readStory(run.lines);
    EXPECT_EQ(static_cast<int>(std::count(run.hashes.begin(), run.hashes.end(), '\n')), raceBattleLastTurn + 1)
        << "the battle played its turns";

    // Both commanders, the local goblock one and the computer's human one, sent squads.
    ASSERT_EQ(story.squadsSent.size(), 2U);
    for (const auto& [commander, turns] : story.squadsSent)
        EXPECT_GE(turns.size(), 3U) << "commander " << commander;
    // Goblock units struck with their swords and human units fired their machine guns, and
    // nobody else attacked with anything but the humans' bare hands in melee.
    const std::string sword = "goblock_creep Sword (29)";
    const std::string gun = "human_creep Machine Gun (3)";
    const auto attackersWith = [&](const std::string& weapon) {
        const auto found = story.attackersWith.find(weapon);
        return found == story.attackersWith.end() ? std::set<std::string>() : found->second;
    };
    const std::set<std::string> swords = attackersWith(sword);
    const std::set<std::string> guns = attackersWith(gun);
    EXPECT_GE(swords.size(), 3U);
    EXPECT_GE(guns.size(), 3U);
    for (const auto& [weapon, ids] : story.attackersWith)
        EXPECT_TRUE(weapon == sword || weapon == gun || weapon == "human_creep Bare Hands (-1)") << weapon;
    for (const std::set<std::string>* side : { &swords, &guns })
        expectSquadsFightEachOther(story, *side, 1);

    // The second run hashed every turn alike and wrote the same lines.
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
    EXPECT_EQ(second.lines, run.lines);
}
