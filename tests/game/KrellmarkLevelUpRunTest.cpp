// Runs the real krellmark program into the sandbox battle with the mouse and sends the local
// hero at the computer's hero: it earns its second level fighting there and its third with the
// kill, and its label shows "Level Up!" once for each. The computer's hero, which levels by
// killing the local squads first, has its own label's text, never the local hero's.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// "Sandbox Mode" on the mode page, the General (first in the lobby's list) and "Play".
const std::string toBattle = scriptClick(30, 510, 335) + scriptClick(60, 280, 200) + scriptClick(80, 660, 557);
// The sandbox's attacks start (the attack window's record), which brings both commanders'
// heroes in; the computer's enters about turn 1500, and from turn 1600 the local hero is sent
// at it. The two fight hand to hand near the computer's barracks until the computer's hero
// falls, about turn 2790; the run ends a little later. Every line is held for its turn, so the
// battle is the same in every run whatever the machine's pace.
constexpr int attacksTurn = 60;
constexpr int attackHeroTurn = 1600;
constexpr int endTurn = 2830;
constexpr int localPlayer = 1;
constexpr int computerPlayer = 2;

std::string levelUpScript()
{
    return toBattle + "turn 40 action at " + std::to_string(attacksTurn) + " 46 1 1 0 0 0 0\n" + "turn "
        + std::to_string(attackHeroTurn - 20) + " order at " + std::to_string(attackHeroTurn)
        + " hero 17 enemy-hero 0 0 0 0 0\n" + "turn " + std::to_string(endTurn) + " lifecycle terminate\n";
}

// The shown level-ups in log order: (player, level).
std::vector<std::pair<int, int>> levelUps(const std::string& log)
{
    static const std::regex shown(
        R"(UnitInfoLabel::updateScreenPosition - "Level Up!" over the hero of player (\d+) at level (\d+))");
    std::vector<std::pair<int, int>> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), shown); it != std::sregex_iterator(); ++it)
        found.emplace_back(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
    return found;
}

// One run for every check (its desync folder has the characters' deaths logged too): the local
// hero's label shows "Level Up!" once for each of its two new levels, the third with the kill
// of the computer's hero, and the computer's hero's label shows its own level once, before the
// local hero has any.
TEST(KrellmarkLevelUpRunTest, EachHerosLabelShowsLevelUpOnceForEachLevelItEarns)
{
    const TempFolder data;
    data.write("levelup.txt", levelUpScript());
    KrellmarkProcess run(data, "levelup", program,
        { "--headless", "--frames", "20000", "--seed", "3", "--script", data.path("levelup.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    EXPECT_EQ(run.out().find("ScriptCommands::runOrder"), std::string::npos) << "the order was queued";
    const std::string log = data.read("data/bug_report.txt");

    const std::vector<std::pair<int, int>> shown = levelUps(log);
    std::vector<int> local;
    std::vector<std::pair<int, int>> others;
    for (const auto& entry : shown) {
        if (entry.first == localPlayer)
            local.push_back(entry.second);
        else
            others.push_back(entry);
    }
    EXPECT_EQ(local, (std::vector<int> { 2, 3 })) << log;
    EXPECT_EQ(others, (std::vector<std::pair<int, int>> { { computerPlayer, 2 } })) << log;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::make_pair(computerPlayer, 2)) << "the computer's hero levels first";

    const std::map<int, int> heroes = heroIds(log);
    ASSERT_TRUE(heroes.contains(localPlayer) && heroes.contains(computerPlayer)) << log;
    const std::size_t death
        = log.find("TerrainCharacter::die - character " + std::to_string(heroes.at(computerPlayer)) + " dies at");
    ASSERT_NE(death, std::string::npos) << log;
    const auto localLevel = [&log](int level) {
        return log.find("\"Level Up!\" over the hero of player " + std::to_string(localPlayer) + " at level "
            + std::to_string(level));
    };
    EXPECT_LT(localLevel(2), death) << "the second level comes from the fight";
    EXPECT_NE(localLevel(3), std::string::npos);
    EXPECT_LT(death, localLevel(3)) << "the third comes with the kill";
}

} // namespace
