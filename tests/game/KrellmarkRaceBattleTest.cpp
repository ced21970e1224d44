// Runs the real krellmark program into the scripted preview battle with the local commander
// playing the goblocks: the preview's computer commander plays the humans, so goblock squads,
// which fight with swords, and human squads, which shoot, march out of their barracks and fight
// each other. The lockstep lines show both races' squads sent, their units' decisions and the
// attacks of both races' weapons; two runs of the same script and seed (run side by side) write
// the same per-turn hashes and lockstep lines.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The race line comes once the catalogues have loaded with the resources (on a thread of their
// own, some seconds after the start), and the preview a frame after it: the preview is set up
// when the resources are in and after its line, so the local commander plays the goblocks when
// its battlefield is set up. A race line refused for want of the catalogues is logged in the
// program's output, which the test reads. The battle's end counts its turns, not frames; the
// frame cap is far above them. The goblocks' squads reach the humans' and strike with their
// swords from about turn 830.
constexpr const char* battleScript = "frame 300 race 1\n"
                                     "frame 301 world-preview 0 7\n";
constexpr int lastTurn = 2000;
constexpr const char* frameCap = "8000";
// Far above what the run of its thousands of turns takes on a loaded machine.
constexpr std::chrono::seconds battleBound { 1200 * krellmarkSlowdown };

struct BattleRun {
    bool ended = false;
    std::string out;
    std::string hashes;
    std::string lines;
};

BattleRun runBattle(const TempFolder& data)
{
    data.write("battle.txt", battleScript + std::string("turn ") + std::to_string(lastTurn) + " lifecycle terminate\n");
    BattleRun run;
    run.ended = runKrellmarkToEnd(data,
        { "--frames", frameCap, "--seed", "7", "--script", data.path("battle.txt"), "--desync-dir",
            data.path("desync") },
        battleBound);
    run.out = data.read("krellmark.out");
    run.hashes = data.read("desync/hashes-1.txt");
    run.lines = data.read("desync/lines-1.txt");
    return run;
}

// What the lockstep lines tell of the battle: the turns of the squads each commander sent (the
// lines after a commander's update belong to it), the units that started attacks with each
// weapon by their model, and the units that decided and that were hit.
struct BattleStory {
    std::map<std::string, std::vector<int>> squadsSent;
    std::map<std::string, std::set<std::string>> attackers;
    std::set<std::string> decided;
    std::set<std::string> hit;
};

BattleStory readStory(const std::string& lines)
{
    static const std::regex commander(R"(^(\d+)\t>> update commander (\d+) \()");
    static const std::regex attack(R"(^\d+\t>> (\d+) \(([a-z_]+)\.pmb2\): start attack with ([^-]+) -- )");
    static const std::regex decision(R"(^\d+\t>> (\d+): made decision, weapon type = )");
    static const std::regex damage(R"(^\d+\t>> (\d+): take [0-9.]+ damage )");
    BattleStory story;
    std::string updated;
    int turn = -1;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::smatch found;
        if (std::regex_search(line, found, commander)) {
            turn = std::stoi(found[1].str());
            updated = found[2].str();
        } else if (line.find("\t>> sent squad -- ") != std::string::npos) {
            story.squadsSent[updated].push_back(turn);
        } else if (std::regex_search(line, found, attack)) {
            story.attackers[found[2].str() + " " + found[3].str()].insert(found[1].str());
        } else if (std::regex_search(line, found, decision)) {
            story.decided.insert(found[1].str());
        } else if (std::regex_search(line, found, damage)) {
            story.hit.insert(found[1].str());
        }
    }
    return story;
}

} // namespace

TEST(KrellmarkRaceBattleTest, GoblockAndHumanSquadsMarchOutAndFightAndTwoRunsWriteTheSameHashLog)
{
    const TempFolder data;
    const TempFolder again;
    BattleRun second;
    std::thread other([&again, &second] { second = runBattle(again); });
    const BattleRun run = runBattle(data);
    other.join();
    ASSERT_TRUE(run.ended) << run.out;
    ASSERT_TRUE(second.ended) << second.out;
    EXPECT_EQ(run.out.find("FlowScriptCommands::runRace"), std::string::npos) << "the race was taken: " << run.out;
    ASSERT_GT(run.hashes.size(), 0U);
    EXPECT_EQ(static_cast<int>(std::count(run.hashes.begin(), run.hashes.end(), '\n')), lastTurn + 1)
        << "the battle played its turns";

    const BattleStory story = readStory(run.lines);
    // Both commanders, the local goblock one and the computer's human one, sent squads.
    ASSERT_EQ(story.squadsSent.size(), 2U);
    for (const auto& [commander, turns] : story.squadsSent)
        EXPECT_GE(turns.size(), 3U) << "commander " << commander;
    // Goblock units struck with their swords and human units fired their machine guns, and
    // nobody else attacked with anything but the humans' bare hands in melee.
    const std::string sword = "goblock_creep Sword (29)";
    const std::string gun = "human_creep Machine Gun (3)";
    const std::set<std::string> swords = story.attackers.contains(sword) ? story.attackers.at(sword) : std::set<std::string>();
    const std::set<std::string> guns = story.attackers.contains(gun) ? story.attackers.at(gun) : std::set<std::string>();
    EXPECT_GE(swords.size(), 3U);
    EXPECT_GE(guns.size(), 3U);
    for (const auto& [weapon, ids] : story.attackers)
        EXPECT_TRUE(weapon == sword || weapon == gun || weapon == "human_creep Bare Hands (-1)")
            << weapon;
    // The attackers are the squads' units, which think, and each race's attackers are hit: the
    // only attackers on the field are the other race's units.
    for (const std::set<std::string>* side : { &swords, &guns }) {
        std::size_t thinkers = 0;
        std::size_t hitBack = 0;
        for (const std::string& id : *side) {
            thinkers += story.decided.count(id);
            hitBack += story.hit.count(id);
        }
        EXPECT_EQ(thinkers, side->size());
        EXPECT_GE(hitBack, 1U) << "the squads fight each other";
    }

    // The second run hashed every turn alike and wrote the same lines.
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
    EXPECT_EQ(second.lines, run.lines);
}
