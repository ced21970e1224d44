// Two krellmark programs meet in a sandbox local session, and the second program's player, the
// remote player of the first, plays the Engineer: its hero works a resource block until the work
// completes and places a Turret Kit, by orders held for their turns. Each of the two builds is
// filed once, by the program whose hero it is, and carried out alike on both programs.
#include "KrellmarkSavedStore.h"
#include "MatchRun.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/UnitTypeIds.h"
#include "game/world/Block.h"
#include "game/world/PowerGridBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The resource block the client's commander builds on the ground cell (6, 1, 14), behind its
// barracks (x 9 to 11, z 11 to 13), away from where its squads gather and walk, in the turn held
// for it (sandbox building is free), and the turn the hero is sent onto the block. The sandbox's
// heroes enter the battle with the attacks, which the server's record starts at turn 300.
constexpr int depositTurn = 60;
constexpr int workOrderTurn = 340;
// The hero reaches the block and works it for ten idle seconds: the work completes near turn
// 760. A work whose build was refused would start again at once and file its build again some
// 300 turns later, well within the match.
// The Turret Kit (the Engineer's second ability, order 36) costs 40 points, the cap of a level 1
// hero, which the points reach near turn 1010; it is placed on the top of the ground cell
// (4, 1, 14), two cells from the hero. The second order comes when the points paid for the first
// have grown back only a little: it is refused.
constexpr int kitTurn = 1100;
constexpr int secondKitTurn = 1200;
constexpr float kitCost = 40.0f;
constexpr std::size_t heroWorkMatchTurns = 1300;

std::string clientOrders()
{
    return heldGroundBuild(depositTurn, BlockType::rareMineralDeposit, 6, 14)
        + heldOrder(workOrderTurn, "hero 28 face 6 2 14 0 0 0 0 0 0")
        + heldOrder(kitTurn, "hero 36 face 4 1 14 0 0 0 0 0 0")
        + heldOrder(secondKitTurn, "hero 36 face 4 1 14 0 0 0 0 0 0");
}

// The saved profile of a first start with the Engineer unlocked (bought in the store otherwise),
// as the main file of the data folder holds it.
std::string engineerProfile()
{
    return firstStartStoreWith(
        { { savedProfileKey + "units", "1" }, { savedProfileKey + "unit0.type", std::to_string(HERO_ENGINEER) },
            { savedProfileKey + "unit0.unlocked", "1" } });
}

struct Filed {
    int turn;
    std::string player;
    int buildable;
};

// The lockstep lines' hero builds (records of type 7) in the order run.
std::vector<Filed> heroBuilds(const std::string& lines)
{
    static const std::regex build(R"((\d+)\t>> action 7 by player (\d+) -- params = (-?\d+)\.)");
    std::vector<Filed> builds;
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), build); it != std::sregex_iterator(); ++it)
        builds.push_back({ std::stoi((*it)[1].str()), (*it)[2].str(), std::stoi((*it)[3].str()) });
    return builds;
}

} // namespace

// The client enters the sandbox with the Engineer chosen by its hero line (its profile has it
// unlocked) and joins the server's session; the server starts the attacks, with which the heroes
// enter. Both programs execute the same turns, and the lockstep lines of both hold two hero
// builds, each filed once and by the client's player alone: the human resource node on the
// worked block when the work completes (only once: the work is not taken up again), and the
// kit's machine gun. The kit's first order pays its 40 points and the turret stands from that
// build's turn, the one turret of the match; the second order, short of the points, places none.
TEST(KrellmarkHeroWorkMatchTest, ARemotePlayersHeroWorksAResourceBlockAndPlacesATurretKitAlikeOnBoth)
{
    const std::string profile = engineerProfile();
    ASSERT_FALSE(profile.empty());
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch({ heldAttacksStart, clientOrders() }, heroWorkMatchTurns,
        { { DataManager::mainFileName, profile } }, "frame 180 hero " + std::to_string(HERO_ENGINEER) + "\n"));

    const std::optional<EnteredHero> engineer = enteredHero(match.run.log(1), "Engineer");
    ASSERT_TRUE(engineer.has_value()) << match.run.log(1);
    const std::string player = engineer->player;
    const std::string hero = engineer->character;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::optional<EnteredHero> same = enteredHero(match.run.log(peer), "Engineer");
        ASSERT_TRUE(same.has_value()) << match.run.log(peer);
        EXPECT_EQ(same->player, player);
        EXPECT_EQ(same->character, hero);

        // The turns both programs executed.
        const std::string lines = match.lockstepLinesBefore(peer, heroWorkMatchTurns);
        EXPECT_NE(lines.find("\t>> action 28 by player " + player + " -- "), std::string::npos)
            << "the client filed the hero's order";

        const std::vector<Filed> builds = heroBuilds(lines);
        std::string filed;
        for (const Filed& build : builds)
            filed += " " + std::to_string(build.buildable) + " by " + build.player + " in turn "
                + std::to_string(build.turn) + ";";
        ASSERT_EQ(builds.size(), 2u) << filed;
        const Filed& node = builds[0];
        const Filed& kit = builds[1];
        EXPECT_EQ(node.player, player);
        EXPECT_EQ(kit.player, player);
        EXPECT_EQ(node.buildable, PowerGridBlock::humanGeneratorType) << "the worked block's node";
        EXPECT_GT(node.turn, workOrderTurn);
        EXPECT_LT(node.turn, kitTurn);
        EXPECT_EQ(kit.buildable, BLOCK_HIDDEN_MACHINE_GUN) << "the kit's turret";
        EXPECT_GE(kit.turn, kitTurn);
        EXPECT_LT(kit.turn, secondKitTurn);

        // Both kit orders were tried; the first with its points, the second short of them.
        const std::regex use(
            ">> " + hero + R"(: use ability Turret Kit \(\d+\) \.\.\. cd = [0-9.]+, points = ([0-9.]+) )");
        std::vector<float> points;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), use); it != std::sregex_iterator(); ++it)
            points.push_back(std::stof((*it)[1].str()));
        ASSERT_EQ(points.size(), 2u);
        EXPECT_GE(points[0], kitCost);
        EXPECT_LT(points[1], kitCost) << "the first placement paid";
        EXPECT_EQ(count(lines, ">> " + hero + ": using ability Turret Kit "), 1u);

        // One turret in the match, the kit's, standing from its build's turn on.
        const std::regex turret(R"((\d+)\t>> turret (\d+) )");
        std::set<std::string> turrets;
        int firstSeen = -1;
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), turret); it != std::sregex_iterator(); ++it) {
            turrets.insert((*it)[2].str());
            if (firstSeen < 0)
                firstSeen = std::stoi((*it)[1].str());
        }
        EXPECT_EQ(turrets.size(), 1u);
        EXPECT_EQ(firstSeen, kit.turn);
    }
}
