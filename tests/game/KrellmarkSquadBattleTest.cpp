// Runs the real krellmark program into the scripted preview battle for 3000 frames: both sides
// send their squads from their barracks, the squads march out and fight each other, and the
// picture shows them at it. Two runs of the same script and seed (run side by side) write the
// same per-turn hashes and lockstep lines.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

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
// more on a loaded machine, and two runs must execute the same turns. The frame cap is far
// above them.
constexpr const char* battleScript = "frame 1 world-preview 0 7\n";
constexpr int pictureTurn = 2946;
// Far above what the run of its thousands of turns takes on a loaded machine.
constexpr std::chrono::seconds battleBound { 1200 * krellmarkSlowdown };

struct BattleRun {
    bool pictured = false;
    PngPixels picture;
    std::string log;
    std::string hashes;
    std::string lines;
};

BattleRun runBattle(const TempFolder& data)
{
    data.write("battle.txt", battleScript + scriptPictureOnTurn(pictureTurn, "out.png"));
    BattleRun run;
    run.pictured = runKrellmarkToEnd(data,
                       { "--frames", "6000", "--seed", "7", "--script", data.path("battle.txt"), "--desync-dir",
                           data.path("desync") },
                       battleBound)
        && readKrellmarkPicture(data, "out.png", run.picture);
    run.log = data.read("bug_report.txt");
    run.hashes = data.read("desync/hashes-1.txt");
    run.lines = data.read("desync/lines-1.txt");
    return run;
}

// What the lockstep lines tell of the battle. Turns are counted by the first commander's
// update, which every turn writes once; the other lines belong to the commander updated last.
struct BattleStory {
    int turns = 0;
    std::map<std::string, std::vector<int>> squadsSent;
    std::optional<int> firstAttack;
    std::set<std::string> decided;
    std::set<std::string> attacked;
    std::set<std::string> hit;
};

BattleStory readStory(const std::string& lines)
{
    static const std::regex commander(R"(^>> update commander (\d+) \()");
    static const std::regex attack(R"(^>> (\d+) \([^)]*\): start attack with )");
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

} // namespace

TEST(KrellmarkSquadBattleTest, BothSidesSquadsMarchOutAndFightAndTwoRunsWriteTheSameHashLog)
{
    const TempFolder data;
    const TempFolder again;
    BattleRun second;
    std::thread other([&again, &second] { second = runBattle(again); });
    const BattleRun run = runBattle(data);
    other.join();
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
    // The attackers are the squads' units, which think, and units that attack are hit in turn:
    // the only attackers on the field are the other side's units.
    std::size_t thinkers = 0;
    std::size_t hitBack = 0;
    for (const std::string& id : story.attacked) {
        thinkers += story.decided.count(id);
        hitBack += story.hit.count(id);
    }
    EXPECT_EQ(thinkers, story.attacked.size());
    EXPECT_GE(hitBack, story.attacked.size() / 2) << "the squads fight each other";

    const auto width = static_cast<int>(run.picture.header.width);
    const auto height = static_cast<int>(run.picture.header.height);
    expectMatchesGolden("program_squad_battle", width, height, bottomRowFirst(run.picture), 3, 512);

    // The second run hashed every turn alike and wrote the same lines.
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
    EXPECT_EQ(second.lines, run.lines);
}
